// The project lock: an exclusive open-file-description lock (F_OFD_SETLK) over the whole
// file, on a descriptor opened only to hold it. OFD locks belong to the descriptor, not to
// the process, so a second descriptor of this same program conflicts too, and closing any
// other descriptor of the file does not drop the lock (as a process-wide POSIX lock would).
#include "platform/base/projectlock.h"

#include "platform/base/settings.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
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

// Whether `folder` is a real folder of the user's own; one that others may enter loses their
// bits (the user's lock files must not be reachable by anyone else).
bool PrivateFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

// True when `fd` is the file `file` names now (the entry itself, never a link's target).
bool StillNamed(int fd, const std::filesystem::path& file) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// An exclusive lock on `file`, a 0600 regular file of the user's with one name, in a private
// folder. Anything else at the name is replaced by such a file first.
int LockPrivateFile(const std::filesystem::path& file) {
    for (int round = 0; round < 100; ++round) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            st.st_nlink != 1 || (st.st_mode & 077) != 0) {
            // Not a lock file of the user's alone: whoever could open it may hold a lock on it.
            if (fd >= 0) ::close(fd);
            if (::unlink(file.c_str()) != 0 && errno != ENOENT) return -1;
            fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return -1;
            }
        }
        struct flock fl = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
            ::close(fd);
            return -1;
        }
        // A holder that gave up its lock removed the name: the lock taken is on that old file.
        if (StillNamed(fd, file)) return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

namespace {

// The user's lock folder, made 0700 (and made so again when it is the user's own); empty when
// there is none or it is not a real folder of the user's that nobody else may enter.
std::filesystem::path LockFolder() {
    const std::filesystem::path config = tn::ConfigFolder();
    if (config.empty()) return {};
    const std::filesystem::path folder = config / "Tarnovalis" / "locks";
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
    return PrivateFolder(folder) ? folder : std::filesystem::path();
}

// 64-bit FNV-1a: stable across programs and builds, so every program finds the same file.
std::string KeyOf(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

} // namespace

std::filesystem::path ProjectLockFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return {};
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (!ec) absolute = canonical;
    const std::filesystem::path folder = LockFolder();
    if (folder.empty()) return {};
    std::string name = absolute.filename().string();
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.size() > 100) name.resize(100);
    return folder / (name + "-" + KeyOf(absolute.string()) + ".lock");
}

int LockProjectFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return -1;
    const std::filesystem::path side = ProjectLockFile(path);
    return side.empty() ? -1 : LockPrivateFile(side);
}

void UnlockProjectFile(int fd) {
    if (fd < 0) return;
    // Removed while still held, and only when the name is still this file: a process that
    // opened the name meanwhile finds its lock on a file that lost its name and opens it anew.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n > 0) {
        target[n] = 0;
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(target, &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            ::unlink(target);
    }
    struct flock fl = WholeFile(F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
    ::close(fd);
}

bool IsProjectFileLockedElsewhere(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    const std::filesystem::path side = ProjectLockFile(path);
    if (side.empty()) return false;
    const int fd = ::open(side.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    struct flock fl = WholeFile(F_WRLCK);
    const bool locked = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                        ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

int LockInstanceFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        ::mkdir(folder.c_str(), 0700);
        if (!PrivateFolder(folder)) return -1;
    }
    return LockPrivateFile(file);
}

std::filesystem::path ResultLockPath(const std::filesystem::path& setupPath) {
    const std::string name = setupPath.stem().string();
    return setupPath.parent_path() / (name + "_Res") / (name + ".lock");
}

long ResultLockHolder(const std::filesystem::path& setupPath) {
    // Never through a link planted at the name: only the solver's own file is read.
    const int fd = ::open(ResultLockPath(setupPath).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    struct flock fl = WholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_WRLCK;
    char text[32] = {};
    const ssize_t n = held ? ::pread(fd, text, sizeof text - 1, 0) : 0;
    ::close(fd);
    if (!held) return 0;
    // The holder writes its id right after it took the lock; OFD locks name no process.
    const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno != EPERM)) return -1;
    return pid;
}
