#include "kelvra/core/workfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {
namespace {

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // Depth first: a folder is empty when it comes; links are removed as links.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

} // namespace

std::string WorkFolderBase() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Kelvra";
}

std::string MakeWorkFolder(std::string* error) {
    const std::string base = WorkFolderBase();
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = base + ": " + std::strerror(errno);
        return {};
    }
    // Another user could have made it first in a shared /tmp, or planted a link there.
    struct stat st {};
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        if (error) *error = base + " is not a folder of this user's own";
        return {};
    }
    std::string name = base + "/XXXXXX";
    if (!::mkdtemp(name.data())) {
        if (error) *error = base + ": " + std::strerror(errno);
        return {};
    }
    return name + "/";
}

bool DeleteWorkFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(WorkFolderBase(), ec);
    const std::filesystem::path parent = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ec);
    struct stat st {};
    if (path.empty() || ec || parent != base || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ::lstat(path.c_str(), &st) != 0;
}

} // namespace kelvra
