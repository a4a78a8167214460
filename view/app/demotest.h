// The demo's result for the tests that start tnview as a process: a copy of the whole-demo
// run (TN_DEMO_RUN) and saved states on it.
#pragma once

#include "view/document/state.h"

#include <filesystem>
#include <string>

namespace tn::view::test {

// Copies the demo run into `to`; the copy's result project, empty when the run has none.
inline std::string CopyDemoResult(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    fs::copy(fs::path(TN_DEMO_RUN), to, fs::copy_options::recursive);
    for (const char* e : {".rltx", ".rlt"}) {
        const fs::path project = to / "demo_Res" / ("demo" + std::string(e));
        if (fs::exists(project)) return project.string();
    }
    return {};
}

// A state of `project` showing final result `type` over the first three frames at 320 x 240,
// saved to `path` (its folder made); false when it was not saved.
inline bool SaveDemoState(const std::filesystem::path& path, const std::string& project, int type) {
    CState s;
    s.m_docState.path = project;
    s.m_resState.mainType = 0;
    s.m_resState.resType = type;
    s.m_aniState.frameBegin = 1;
    s.m_aniState.frameEnd = 3;
    s.m_winState.width = 320;
    s.m_winState.height = 240;
    std::filesystem::create_directories(path.parent_path());
    s.SetFilePath(path.string());
    return s.SaveFile(path.string()) == 1;
}

} // namespace tn::view::test
