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

// The result project of a run is assembled beside its target and renamed over it only when
// complete, so a run killed while it writes the head leaves the previous file whole.
//   Idle -BeginResultProject-> Staged -CommitResultProject-> Idle (target replaced)
//                                     -AbandonResultProject-> Idle (temporary removed)
// While staged, every open of the target (OpenStagedPath) opens the temporary instead.
// Returns the temporary opened for writing, null when it cannot be created.
std::FILE* BeginResultProject(const ProjectPaths& paths);
// Renames the temporary over the target; true when nothing was staged. False with `error`.
bool CommitResultProject(std::string* error = nullptr);
void AbandonResultProject();
bool ResultProjectStaged();
// `file` itself, or the staged temporary when `file` is the staged target.
std::filesystem::path OpenStagedPath(const std::filesystem::path& file);

}  // namespace tn::compute
