#include "compute/output/resultlock.h"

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

// True when `fd` is the file `file` names now.
bool StillNamed(int fd, const std::filesystem::path& file) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

ResultFolderLock LockResultFolder(const std::filesystem::path& resultFolder, const std::string& projectName) {
    ResultFolderLock r;
    std::error_code ec;
    std::filesystem::create_directory(resultFolder, ec);
    const std::filesystem::path file = resultFolder / (projectName + ".lock");
    // A holder that ends removes its file: a lock taken on that file is dropped and the name
    // opened again (invariant 2). Each round needs a holder that ended, so rounds are few.
    for (int round = 0;; ++round) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            r.error = "the lock file " + file.string() + " cannot be opened: " + std::strerror(errno);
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
            return r;
        }
        if (!StillNamed(fd, file)) {
            ::close(fd);
            if (round < 100) continue;
            r.error = "the lock file " + file.string() + " keeps being removed";
            return r;
        }
        const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            // The lock holds all the same; only the holder's name is missing for a second solver.
        }
        r.fd = fd;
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
}

void RemoveResultFolderLock(ResultFolderLock& lock) {
    if (lock.fd < 0) return;
    // Invariant 1: removed while held; a solver that opened it meanwhile finds it gone.
    if (StillNamed(lock.fd, lock.file)) ::unlink(lock.file.c_str());
    UnlockResultFolder(lock);
}

} // namespace tn::compute
