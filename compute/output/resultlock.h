// One solver per project: an advisory lock on the result folder, held for the whole run.
//
// The lock is an exclusive open-file-description lock (F_OFD_SETLK, the kind the
// pre-processor's project document takes on its project file) over "<result folder>/<name>.lock",
// on a descriptor kept open until the process ends; the kernel drops it when the process
// dies, however it dies. The file holds the holder's process id, so a second solver can name
// it.
//
// The lock is the kernel's, not the file's presence: a run that ends cleanly removes the file
// while it still holds the lock, and a run killed leaves it for the next to lock again.
// Invariants:
//   1. Only the holder removes the file, and only while holding the lock.
//   2. A lock counts only when it is taken on the file the name still names: a solver that
//      locked a file removed meanwhile (its holder ended between our open and our lock) drops
//      it and starts over, so two solvers never hold locks on two files of one name.
//   3. The file is opened in the folder without following a link, and only a plain file with
//      one name is emptied and written: a name planted by someone else is refused, naming it.
#pragma once

#include <filesystem>
#include <string>

namespace tn::compute {

struct ResultFolderLock {
    int fd = -1;         // the held lock, -1 when not taken
    int folder = -1;     // the result folder (O_PATH), open while the lock is held
    long holderPid = 0;  // when refused: the process that holds it (0 unknown)
    std::string error;   // when refused or failed: why
    std::filesystem::path file; // the lock file, when taken
};

// Takes the lock of `resultFolder` (created when missing) for `projectName`. On success `fd`
// is the held descriptor and the file names this process. When another process holds it,
// fd is -1, holderPid names that process and nothing in the folder was changed.
ResultFolderLock LockResultFolder(const std::filesystem::path& resultFolder, const std::string& projectName);
// Releases a lock taken above, leaving the file (tests).
void UnlockResultFolder(ResultFolderLock& lock);
// Removes the lock file and then releases the lock: a run's clean end. Nothing happens when
// the lock is not held.
void RemoveResultFolderLock(ResultFolderLock& lock);

} // namespace tn::compute
