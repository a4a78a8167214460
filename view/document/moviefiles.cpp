#include "view/document/moviefiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace tn::view {

bool IsFileLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool locked = false;
    // A flock() lock of another process refuses ours; ours is dropped again at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        locked = errno == EWOULDBLOCK;
    else
        ::flock(fd, LOCK_UN);
    if (!locked) {
        struct flock query;
        std::memset(&query, 0, sizeof query);
        query.l_type = F_WRLCK;
        query.l_whence = SEEK_SET;
        query.l_start = 0;
        query.l_len = 0; // the whole file
        // Open-file-description locks see every other holder, including this process's own
        // record locks taken through another descriptor.
        if (::fcntl(fd, F_OFD_GETLK, &query) == 0) locked = query.l_type != F_UNLCK;
    }
    ::close(fd);
    return locked;
}

bool CanWriteFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    const std::filesystem::path file(path);
    if (std::filesystem::exists(file, ec)) {
        if (std::filesystem::is_directory(file, ec)) return false;
        return !IsFileLocked(path) && ::access(path.c_str(), W_OK) == 0;
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string MakeRenamedPath(const std::string& path, int n) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExt ? path.substr(0, dot) : path;
    const std::string ext = hasExt ? path.substr(dot) : std::string();
    return stem + "_rename_" + std::to_string(n) + ext;
}

std::string FindWritablePath(const std::string& path, int tries, std::string* lastTried) {
    std::string candidate = path;
    for (int n = 0; n <= tries; ++n) {
        if (n > 0) candidate = MakeRenamedPath(path, n);
        if (lastTried) *lastTried = candidate;
        if (CanWriteFile(candidate)) return candidate;
    }
    return {};
}

} // namespace tn::view
