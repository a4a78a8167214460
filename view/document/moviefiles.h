// Where a movie or picture may be written: whether a file is in use by another program, and
// the "_rename_" names a recording falls back to when it is.
//
// "In use" means another process holds an advisory lock on the file (flock or a POSIX record
// lock over any part of it), as programs that keep a movie open for playing or writing do on
// Linux; opening a file here would succeed whatever others do, so it proves nothing. Nothing
// in this file creates, truncates or changes a file.
#pragma once

#include <string>

namespace tn::view {

// True when the file exists and another process holds an advisory lock on it.
bool IsFileLocked(const std::string& path);
// True when a movie could be written to `path` now: not locked, and the file (when it exists)
// or else its folder writable.
bool CanWriteFile(const std::string& path);
// The path with "_rename_<n>" appended to its file title (before the last extension).
std::string MakeRenamedPath(const std::string& path, int n);
// `path` when it can be written, else the first of MakeRenamedPath(path, 1 .. tries) that can.
// Empty when none can (an unwritable folder): the caller says so, naming the last path tried
// in *lastTried.
std::string FindWritablePath(const std::string& path, int tries = 100, std::string* lastTried = nullptr);

} // namespace tn::view
