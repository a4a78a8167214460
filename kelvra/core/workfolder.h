// The calculation's work folder: <temp>/Kelvra/<random>/, made by mkdtemp (mode 0700, a name
// nobody can guess) in a Kelvra folder that must be the user's own real folder, and deleted
// with everything in it without following a link out of it.
#pragma once

#include <string>

namespace kelvra {

// The new folder's path, ending with '/'; empty (the cause in `error`) when it cannot be made.
std::string MakeWorkFolder(std::string* error = nullptr);
// Deletes `folder` (a path MakeWorkFolder gave, with or without the final '/') and all it
// holds; links inside are removed, never followed. Only a folder directly inside the Kelvra
// folder is touched: false for any other path.
bool DeleteWorkFolder(const std::string& folder);
// <temp>/Kelvra ($TMPDIR, else /tmp), without a final '/'.
std::string WorkFolderBase();

} // namespace kelvra
