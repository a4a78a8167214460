#include "compute/output/projectfile.h"

#include "platform/base/fileio.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>

namespace tn::compute {

std::filesystem::path ProjectPaths::Resolve(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute() || projectFolder.empty()) return p;
    return std::filesystem::path(projectFolder) / p;
}

std::string MakeProjectFileName(const ProjectPaths& paths, int type, int /*cycle*/) {
    if (paths.projectName.empty()) return {};
    const char* ext = nullptr;
    switch (type) {
    case kFileRunLog: ext = ".inf"; break;
    case kFileResultProject: ext = paths.compressed ? ".rltx" : ".rlt"; break;
    case kFileRestart: ext = ".mid"; break;
    case kFilePlungerLog: ext = ".plg"; break;
    default: return {};
    }
    return paths.resultFolder + "/" + paths.projectName + ext;
}

std::FILE* OpenProjectFile(const ProjectPaths& paths, int type, const char* mode, int cycle) {
    const std::string name = MakeProjectFileName(paths, type, cycle);
    if (name.empty() || mode == nullptr) return nullptr;
    // stdio on Linux knows no text mode: "wt" and "at" are "w" and "a".
    std::string m;
    for (const char* c = mode; *c; ++c)
        if (*c != 't') m += *c;
    return OpenInPlace(OpenStagedPath(paths.Resolve(name)), m.c_str());
}

namespace {

struct Staging {
    std::mutex lock;
    std::filesystem::path target, temp;
};
Staging& Staged() {
    static Staging s;
    return s;
}

} // namespace

std::FILE* BeginResultProject(const ProjectPaths& paths) {
    AbandonResultProject();
    const std::string name = MakeProjectFileName(paths, kFileResultProject);
    if (name.empty()) return nullptr;
    const std::filesystem::path target = paths.Resolve(name);
    std::random_device rd;
    std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd() ^ static_cast<uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The suffix of every temporary the suite writes beside a target (".tmp" and six hex
        // digits), which the next run in the folder clears when a writer was killed.
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".tmp%06llx", static_cast<unsigned long long>(rng() & 0xFFFFFF));
        std::filesystem::path temp = target;
        temp += suffix;
        std::error_code ec;
        if (std::filesystem::exists(temp, ec)) continue;
        std::FILE* f = OpenInPlace(temp, "wx");
        if (!f) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        Staging& s = Staged();
        std::lock_guard g(s.lock);
        s.target = target;
        s.temp = temp;
        return f;
    }
    return nullptr;
}

bool CommitResultProject(std::string* error) {
    Staging& s = Staged();
    std::lock_guard g(s.lock);
    if (s.temp.empty()) return true;
    // The bytes reach the disk before the name does.
    if (std::FILE* f = OpenInPlace(s.temp, "ab")) {
        Flush(f);
        std::fclose(f);
    }
    // Renamed within the folder walked once, never through a link on its path.
    const int folder = OpenSaveFolder(s.target.parent_path(), FileAccess::Shared);
    const bool ok =
        folder >= 0 && RenameAt(folder, s.temp.filename().c_str(), folder, s.target.filename().c_str()) == 0;
    if (folder >= 0) ::close(folder);
    if (!ok) {
        if (error) *error = s.target.string() + ": the result project cannot be put in place: " + std::strerror(errno);
        ::unlink(s.temp.c_str());
    }
    s.temp.clear();
    s.target.clear();
    return ok;
}

void AbandonResultProject() {
    Staging& s = Staged();
    std::lock_guard g(s.lock);
    if (!s.temp.empty()) ::unlink(s.temp.c_str());
    s.temp.clear();
    s.target.clear();
}

bool ResultProjectStaged() {
    Staging& s = Staged();
    std::lock_guard g(s.lock);
    return !s.temp.empty();
}

std::filesystem::path OpenStagedPath(const std::filesystem::path& file) {
    Staging& s = Staged();
    std::lock_guard g(s.lock);
    if (!s.temp.empty() && file.lexically_normal() == s.target.lexically_normal()) return s.temp;
    return file;
}

}  // namespace tn::compute
