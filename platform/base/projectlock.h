// The model project's lock: the set-up program holds an exclusive open-file-description lock
// while the project is open; other programs ask before they read it as a finished model.
//
// The lock is not taken on the project file itself: anyone who may read that file could hold a
// lock on it too (a read lock needs nothing more) and so keep the user's set-up program from
// saving. It is taken on a side file of the user's own, "<name>-<key>.lock" in the user's lock
// folder (<config>/Tarnovalis/locks, 0700; the key is the project file's absolute path), made
// 0600: only the user's own programs (and root) can open it, and they all find it by the same
// key. Its file is removed when the lock is given up.
#pragma once

#include <filesystem>

// Takes the exclusive lock of the project at `path` (an existing file). The descriptor, or -1
// when the project is missing, another open file description holds its lock, or the user has
// no lock folder.
int LockProjectFile(const std::filesystem::path& path);
void UnlockProjectFile(int fd);
// True when some other open file description (in this or another process of the user) holds
// the project's lock; false for a missing file.
bool IsProjectFileLockedElsewhere(const std::filesystem::path& path);
// The side file that holds the lock of the project at `path`; empty without a lock folder.
std::filesystem::path ProjectLockFile(const std::filesystem::path& path);

// A program's one-instance lock at `file` (its folder is made, and kept, the user's alone):
// an exclusive lock on a 0600 file of the user's own. A file there that is not one (another
// owner, open to others, a link) is replaced first: whoever may have opened it holds nothing
// on the new one. The descriptor, or -1 when another instance holds the lock or the file cannot
// be made.
int LockInstanceFile(const std::filesystem::path& file);

// The lock a solver holds on its result folder for the whole of a run of `setupPath`
// ("<set-up folder>/<name>_Res/<name>.lock", the same kind of lock, with the holder's process
// id as the file's text): the batch runner asks it before it starts a run of its own.
std::filesystem::path ResultLockPath(const std::filesystem::path& setupPath);
// The process that holds that lock: its id; 0 when the file is missing or nobody holds it; -1
// when it is held but its text names no process that lives. Only a write lock counts (the
// solver's): a read lock is all that someone who may merely read the file can take.
long ResultLockHolder(const std::filesystem::path& setupPath);
