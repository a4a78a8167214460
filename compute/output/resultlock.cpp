#include "compute/output/resultlock.h"
#include "platform/base/fileio.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tn::compute {
namespace {

struct flock WholeFile(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    fl.l_pid = 0;
    return fl;
}

long ReadPid(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    return std::strtol(text, nullptr, 10);
}

// True when `fd` is the file `name` names in `folder` now (the entry itself, never a link's target).
bool StillNamed(int fd, int folder, const std::string& name) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Why the opened lock file is not one this process may empty and write: the folder may be
// shared, and a name planted there (a FIFO, a hard link to a file elsewhere) must not be
// written through. Empty when it is a plain file of its own.
std::string WhyNotALockFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "it is no regular file";
    if (st.st_nlink > 1) return "it has other names (a hard link)";
    return {};
}

} // namespace

ResultFolderLock LockResultFolder(const std::filesystem::path& resultFolder, const std::string& projectName) {
    ResultFolderLock r;
    MakeFolders(resultFolder);
    const std::string name = projectName + ".lock";
    const std::filesystem::path file = resultFolder / name;
    // The folder is opened once and the lock opened in it without following a link: a link
    // planted at the lock's name (the folder may be shared) would have the pid written over
    // whatever it points to.
    std::string why;
    const int folder = OpenSaveFolder(resultFolder, FileAccess::Shared, &why);
    if (folder < 0) {
        r.error = "the result folder " + resultFolder.string() + " cannot be opened: " + why;
        return r;
    }
    // A holder that ends removes its file: a lock taken on that file is dropped and the name
    // opened again (invariant 2). Each round needs a holder that ended, so rounds are few.
    for (int round = 0;; ++round) {
        // direct-write: by descriptor in the folder OpenSaveFolder opened
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int err = errno;
            struct stat st {};
            // ELOOP, or EACCES where the kernel guards links in sticky folders.
            if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                r.error = "the lock file " + file.string() +
                          " is a symbolic link, and the solver never writes through one (remove it)";
            else
                r.error = "the lock file " + file.string() + " cannot be opened: " + std::strerror(err);
            ::close(folder);
            return r;
        }
        if (const std::string why = WhyNotALockFile(fd); !why.empty()) {
            r.error = "the lock file " + file.string() + " is not the solver's: " + why + " (remove it)";
            ::close(fd);
            ::close(folder);
            return r;
        }
        struct flock fl = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
            const int err = errno;
            if (err == EAGAIN || err == EACCES) {
                // The holder writes its id right after it took the lock: give it a moment.
                for (int i = 0; i < 20 && r.holderPid == 0; ++i) {
                    r.holderPid = ReadPid(fd);
                    if (r.holderPid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                r.error = "another solver is running on this project";
            } else {
                r.error = "the lock file " + file.string() + " cannot be locked: " + std::strerror(err);
            }
            ::close(fd);
            ::close(folder);
            return r;
        }
        if (!StillNamed(fd, folder, name)) {
            ::close(fd);
            if (round < 100) continue;
            r.error = "the lock file " + file.string() + " keeps being removed";
            ::close(folder);
            return r;
        }
        const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            // The lock holds all the same; only the holder's name is missing for a second solver.
        }
        r.fd = fd;
        r.folder = folder;
        r.file = file;
        return r;
    }
}

void UnlockResultFolder(ResultFolderLock& lock) {
    if (lock.fd < 0) return;
    struct flock fl = WholeFile(F_UNLCK);
    ::fcntl(lock.fd, F_OFD_SETLK, &fl);
    ::close(lock.fd);
    lock.fd = -1;
    if (lock.folder >= 0) ::close(lock.folder);
    lock.folder = -1;
}

void RemoveResultFolderLock(ResultFolderLock& lock) {
    if (lock.fd < 0) return;
    // Invariant 1: removed while held; a solver that opened it meanwhile finds it gone.
    const std::string name = lock.file.filename().string();
    if (StillNamed(lock.fd, lock.folder, name)) ::unlinkat(lock.folder, name.c_str(), 0);
    UnlockResultFolder(lock);
}

} // namespace tn::compute
