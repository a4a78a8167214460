// Small file rules of saved post states (.sta) shared by the state batch dialog, the batch
// run and the report step.
#pragma once

#include <string>

namespace tn::view {

class CState;

// Loads the state file into a fresh state (its folder the file's folder) and, when that
// succeeds, copies it into `state` (when given). 1 on success; 0 with `state` unchanged.
int LoadStateFile(CState* state, const std::string& path);
// The state's path with the extension ".avi" (same folder and name).
std::string MovieBesideState(const std::string& statePath);
// The state's own snapshot: the state's path with the extension ".jpg".
std::string ImageBesideState(const std::string& statePath);

} // namespace tn::view
