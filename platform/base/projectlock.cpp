// The project lock: an exclusive open-file-description lock (F_OFD_SETLK) over the whole
// file, on a descriptor opened only to hold it. OFD locks belong to the descriptor, not to
// the process, so a second descriptor of this same program conflicts too, and closing any
// other descriptor of the file does not drop the lock (as a process-wide POSIX lock would).
#include "platform/base/projectlock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct flock WholeFile(short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // to the end, whatever the length becomes
    fl.l_pid = 0;
    return fl;
}

} // namespace

int LockProjectFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // A write lock needs a descriptor open for writing; a read-only file gets a read lock,
    // which still keeps every writer of the suite out.
    const int use = fd >= 0 ? fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (use < 0) return -1;
    struct flock fl = WholeFile(fd >= 0 ? F_WRLCK : F_RDLCK);
    if (::fcntl(use, F_OFD_SETLK, &fl) != 0) {
        ::close(use);
        return -1;
    }
    return use;
}

void UnlockProjectFile(int fd) {
    if (fd < 0) return;
    struct flock fl = WholeFile(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
    ::close(fd);
}

bool IsProjectFileLockedElsewhere(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock fl = WholeFile(F_WRLCK);
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

