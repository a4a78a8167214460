#include "compute/output/projectfile.h"

#include <string>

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
    return std::fopen(paths.Resolve(name).c_str(), m.c_str());
}

}  // namespace tn::compute
