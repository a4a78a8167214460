// Names and opening of the files the solver writes beside a project.
//
// Every result file lives in the project's result folder, "<base path>_Res", and is named
// after the project: "<result folder>/<project name><extension>". The paths are kept once
// per run in ProjectPaths, formed by the input driver (MakeProjectPaths).
//
// Relative paths (the base path and the result folder are relative, as the project is
// addressed by its name) are resolved against the project folder, which plays the part of
// the current directory without changing the process's working directory.
//
// | file type | file                         |
// |-----------|------------------------------|
// | 4         | run log ".inf"               |
// | 5         | result project ".rltx"/".rlt" (compressed project / plain) |
// | 6         | restart file ".mid"          |
// | 7         | plunger log ".plg"           |
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace tn::compute {

enum ProjectFileType {
    kFileProgress = 1,
    kFileHistory = 2,
    kFileRunLog = 4,
    kFileResultProject = 5,
    kFileRestart = 6,
    kFilePlungerLog = 7,
};

// The project's paths for one run (UTF-8, joined with '/').
struct ProjectPaths {
    std::string projectName;   // file name without extension
    std::string projectFolder; // folder of the project; relative paths resolve against it
    std::string basePath;      // := projectName; set-up, companion and side files derive from it
    std::string resultFolder;  // basePath + "_Res"
    bool compressed = false;   // a ".prpx"/".gscx" project

    // `path` as the file system sees it: relative paths are taken inside the project folder.
    std::filesystem::path Resolve(const std::string& path) const;
};

// "<result folder>/<project name><ext>" for types 4 to 7; empty for any other type or
// when no project name is set. The cycle number is not part of these names (-1 = none).
std::string MakeProjectFileName(const ProjectPaths& paths, int type, int cycle = -1);

// Opens a project file of the result folder with a stdio mode ("wt", "at", "rb" ...).
// Null when the name cannot be formed or the open fails; the caller closes the stream.
std::FILE* OpenProjectFile(const ProjectPaths& paths, int type, const char* mode, int cycle = -1);

}  // namespace tn::compute
