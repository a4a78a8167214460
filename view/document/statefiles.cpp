#include "view/document/statefiles.h"

#include "view/document/state.h"

#include <filesystem>

namespace tn::view {

int LoadStateFile(CState* state, const std::string& path) {
    CState fresh;
    fresh.SetFilePath(path);
    if (fresh.LoadFile(path) != 1) return 0;
    if (state) *state = fresh;
    if (state) state->m_folder = fresh.m_folder;
    return 1;
}

std::string MovieBesideState(const std::string& statePath) {
    return std::filesystem::path(statePath).replace_extension(".avi").string();
}

std::string ImageBesideState(const std::string& statePath) {
    return std::filesystem::path(statePath).replace_extension(".jpg").string();
}

} // namespace tn::view
