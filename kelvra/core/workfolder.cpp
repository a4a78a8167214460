#include "kelvra/core/workfolder.h"

#include "platform/base/fileio.h"

#include <cstdlib>
#include <filesystem>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {
namespace {

constexpr char kPrefix[] = "Kelvra-";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // Depth first: a folder is empty when it comes; links are removed as links.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

// "Kelvra-" and mkdtemp's six characters.
bool isWorkFolderName(const std::string& name) {
    if (name.size() != kPrefixLength + 6 || name.compare(0, kPrefixLength, kPrefix) != 0) return false;
    for (std::size_t i = kPrefixLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

} // namespace

std::string WorkFolderBase() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

std::string MakeWorkFolder(std::string* error) {
    // mkdtemp's promise (0700, a fresh name nobody could take first), with the way to the
    // temporary folder walked so that no other user's link on it is followed.
    const std::string base = WorkFolderBase();
    std::string why;
    const std::filesystem::path made = tn::MakeUniqueFolder(base, kPrefix, &why);
    if (made.empty()) {
        if (error) *error = why;
        return {};
    }
    return made.string() + "/";
}

bool DeleteWorkFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty()) return false;
    const std::filesystem::path p(path);
    if (!isWorkFolderName(p.filename().string())) return false;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(WorkFolderBase(), ec);
    if (ec) return false;
    const std::filesystem::path parent = std::filesystem::weakly_canonical(p.parent_path(), ec);
    struct stat st {};
    if (ec || parent != base || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return ::lstat(path.c_str(), &st) != 0;
}

} // namespace kelvra
