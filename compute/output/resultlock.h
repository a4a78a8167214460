// One solver per project: an advisory lock on the result folder, held for the whole run.
//
// The lock is an exclusive open-file-description lock (F_OFD_SETLK, the kind the
// pre-processor's project document takes on its project file) over "<result folder>/<name>.lock",
// on a descriptor kept open until the process ends; the kernel drops it when the process
// dies, however it dies. The file holds the holder's process id, so a second solver can name
// it. The file is never removed: removing a locked file would let a third solver lock a new
// file of the same name beside the first.
#pragma once

#include <filesystem>
#include <string>

namespace tn::compute {

struct ResultFolderLock {
    int fd = -1;         // the held lock, -1 when not taken
    long holderPid = 0;  // when refused: the process that holds it (0 unknown)
    std::string error;   // when refused or failed: why
};

// Takes the lock of `resultFolder` (created when missing) for `projectName`. On success `fd`
// is the held descriptor and the file names this process. When another process holds it,
// fd is -1, holderPid names that process and nothing in the folder was changed.
ResultFolderLock LockResultFolder(const std::filesystem::path& resultFolder, const std::string& projectName);
// Releases a lock taken above (tests; a run keeps its lock until it exits).
void UnlockResultFolder(ResultFolderLock& lock);

} // namespace tn::compute
