#include "platform/base/pathhelp.h"

#include "platform/base/process.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

namespace tn {

namespace {

std::string Slashes(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// The components of a path with "." dropped and ".." folded into its parent; ".." that would
// climb above the root of an absolute path is dropped, as the shell does.
std::vector<std::string> Components(const std::string& path, bool absolute) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }
    return parts;
}

std::size_t Deliver(const std::string& text, char* dest, std::size_t capacity) {
    const std::size_t size = text.size() + 1;
    if (dest && capacity >= size) std::memcpy(dest, text.c_str(), size);
    return size;
}

} // namespace

int IsRelativePath(std::string_view path) {
    if (path.empty()) return 2;
    return (path.front() == '/' || path.front() == '\\') ? 0 : 1;
}

std::string MakeRelativePath(std::string_view file, std::string_view folder) {
    if (IsRelativePath(file) != 0 || IsRelativePath(folder) != 0) return {};
    std::vector<std::string> to = Components(Slashes(file), true);
    std::vector<std::string> from = Components(Slashes(folder), true);
    size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common])
        ++common;
    // The file itself is never a folder to climb out of.
    if (common == to.size() && !to.empty()) --common;
    std::string rel;
    for (size_t k = common; k < from.size(); ++k)
        rel += rel.empty() ? ".." : "/..";
    for (size_t k = common; k < to.size(); ++k) {
        if (!rel.empty()) rel += '/';
        rel += to[k];
    }
    if (rel.empty()) return {};
    if (rel.compare(0, 2, "..") != 0) rel = "./" + rel;
    return rel;
}

std::size_t MakeRelativePath(std::string_view file, std::string_view folder, char* dest,
                             std::size_t capacity) {
    std::string rel = MakeRelativePath(file, folder);
    return rel.empty() ? 0 : Deliver(rel, dest, capacity);
}

std::string MakeAbsolutePath(std::string_view relative, std::string_view baseFile) {
    if (IsRelativePath(baseFile) != 0 || IsRelativePath(relative) != 1) return {};
    std::string base = Slashes(baseFile);
    std::string folder = base.substr(0, base.rfind('/') + 1);
    std::vector<std::string> parts = Components(folder + Slashes(relative), true);
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

std::size_t MakeAbsolutePath(std::string_view relative, std::string_view baseFile, char* dest,
                             std::size_t capacity) {
    std::string abs = MakeAbsolutePath(relative, baseFile);
    return abs.empty() ? 0 : Deliver(abs, dest, capacity);
}

int FileExists(std::string_view path) {
    if (path.empty()) return 0;
    std::string p = Slashes(path);
    size_t slash = p.rfind('/');
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name.find_first_of("*?[") == std::string::npos) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 ? 1 : 0;
    }
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int found = 0;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (::fnmatch(name.c_str(), e->d_name, FNM_NOESCAPE) == 0) {
            found = 1;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string GetProgramFolder() {
    std::string dir = ProgramDir().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string FolderOf(std::string_view path) {
    std::string p = Slashes(path);
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

namespace {

// An absolute `path` with "." and ".." taken out and every symbolic link replaced by its
// target, a link whose target does not exist (yet) as well; empty after 40 links (a loop).
std::filesystem::path ResolveAll(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::deque<fs::path> rest(path.begin(), path.end());
    rest.pop_front(); // the root
    fs::path out = "/";
    int links = 0;
    while (!rest.empty()) {
        const fs::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            out = out.parent_path();
            continue;
        }
        const fs::path next = out / part;
        std::error_code ec;
        if (!fs::is_symlink(next, ec)) {
            out = next;
            continue;
        }
        const fs::path target = fs::read_symlink(next, ec);
        if (ec || ++links > 40) return {};
        auto from = target.begin();
        if (target.is_absolute()) {
            out = "/";
            ++from;
        }
        rest.insert(rest.begin(), from, target.end());
    }
    return out;
}

} // namespace

int ResolvesInside(std::string_view path, std::string_view folder) {
    if (IsRelativePath(path) != 0 || IsRelativePath(folder) != 0) return 0;
    const std::filesystem::path p = ResolveAll(std::string(path)), f = ResolveAll(std::string(folder));
    if (p.empty() || f.empty()) return 0;
    // Compared name by name, so "/a/bc" is not inside "/a/b".
    auto pi = p.begin(), fi = f.begin();
    for (; fi != f.end(); ++fi, ++pi)
        if (pi == p.end() || *pi != *fi) return 0;
    return pi != p.end() ? 1 : 0;
}

} // namespace tn
