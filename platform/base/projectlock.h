// The model project's lock: the set-up program holds an exclusive open-file-description lock
// over the whole project file while the project is open; other programs ask before they read
// it as a finished model.
#pragma once

#include <filesystem>

// Opens `path` only to lock it and takes an exclusive lock over its whole length. The
// descriptor, or -1 when the file cannot be opened or another open file description holds a
// lock on it.
int LockProjectFile(const std::filesystem::path& path);
void UnlockProjectFile(int fd);
// True when some other open file description (in this or another process) holds a lock on
// the file; false for a missing file.
bool IsProjectFileLockedElsewhere(const std::filesystem::path& path);
