#include "platform/base/updater.h"

#include "platform/base/fileio.h"
#include "platform/base/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tn {

namespace {

// Why `file` (or its folder) could have been changed by someone other than the user or root;
// empty when neither could. The updater runs at every start with the user's rights, so it and
// what it reads are held to the plug-ins' rule. No link at the file itself is followed.
std::string WhyNotTrustedFile(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return folder.string() + ": " + std::strerror(errno);
    std::string why = WhyNotTrusted(dirFd, true);
    if (!why.empty()) {
        ::close(dirFd);
        return "in the folder " + folder.lexically_normal().string() + ", which is " + why;
    }
    const int fd = ::openat(dirFd, file.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    why = fd < 0 ? (errno == ELOOP ? std::string("a symbolic link") : std::strerror(errno))
                 : WhyNotTrusted(fd, false);
    if (fd >= 0) ::close(fd);
    ::close(dirFd);
    return why;
}

} // namespace

int RunUpdater(const std::filesystem::path& programPath, const std::string& updater,
               const std::string& config, std::string* refused) {
    std::filesystem::path dir = programPath.parent_path();
    std::filesystem::path updaterPath = dir / updater;
    std::filesystem::path configPath = dir / config;
    std::error_code ec;
    auto there = [&ec](const std::filesystem::path& p) {
        return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
    };
    if (!there(updaterPath) || !there(configPath)) return 0;
    for (const std::filesystem::path& p : {updaterPath, configPath}) {
        const std::string why = WhyNotTrustedFile(p);
        if (why.empty()) continue;
        if (refused)
            *refused = "The updater " + updaterPath.lexically_normal().string() +
                       " is not started: " + p.lexically_normal().string() + " is " + why + ".";
        return 0;
    }
    // An argument vector, never a shell line: paths with blanks or quotes pass unchanged.
    if (!StartDetached(updaterPath, {configPath.string(), "-app", programPath.string()})) return 0;
    return 1;
}

int LaunchUpdater(const std::filesystem::path& programPath, std::string* refused) {
    return RunUpdater(programPath, "../common/tnupdater", "../common/config.xml", refused);
}

} // namespace tn
