// The calculation's work folder: <temp>/Kelvra-<random>/, made by mkdtemp (mode 0700, a name
// nobody can guess or take first), and deleted with everything in it without following a link
// out of it. No folder is shared between users: a fixed name in the shared temporary folder
// would let the first user to make it shut every other one out.
#pragma once

#include <string>

namespace kelvra {

// The new folder's path, ending with '/'; empty (the cause in `error`) when it cannot be made.
std::string MakeWorkFolder(std::string* error = nullptr);
// Deletes `folder` (a path MakeWorkFolder gave, with or without the final '/') and all it
// holds; links inside are removed, never followed. Only a real folder of this user's, named
// as MakeWorkFolder names them, directly in the temporary folder is touched: false otherwise.
bool DeleteWorkFolder(const std::string& folder);
// The folder work folders are made in ($TMPDIR, else /tmp), without a final '/'.
std::string WorkFolderBase();

} // namespace kelvra
