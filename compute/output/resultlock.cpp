#include "compute/output/resultlock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

} // namespace

ResultFolderLock LockResultFolder(const std::filesystem::path& resultFolder, const std::string& projectName) {
    ResultFolderLock r;
    std::error_code ec;
    std::filesystem::create_directory(resultFolder, ec);
    const std::filesystem::path file = resultFolder / (projectName + ".lock");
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
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the holder's name is missing for a second solver.
    }
    r.fd = fd;
    return r;
}

void UnlockResultFolder(ResultFolderLock& lock) {
    if (lock.fd < 0) return;
    struct flock fl = WholeFile(F_UNLCK);
    ::fcntl(lock.fd, F_OFD_SETLK, &fl);
    ::close(lock.fd);
    lock.fd = -1;
}

} // namespace tn::compute
