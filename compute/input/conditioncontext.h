// What every condition reader works with: the set-up file, the state it fills, the project's
// paths for the run log and side files, and the XML companion's root.
#pragma once

#include "compute/input/infolog.h"
#include "compute/input/inputstate.h"
#include "compute/input/setupreader.h"

#include <cstring>

class CElem;

namespace tn::compute {

struct ProjectPaths;

// What every section reader works with.
struct ConditionContext {
    SetupReader* in = nullptr;
    InputState* state = nullptr;
    const ProjectPaths* paths = nullptr; // null: no run log
    bool restarting = false;
    const CElem* xml = nullptr;          // root of the XML companion, or null
    bool companionChecked = false;       // the companion was looked for: a null xml means none
    // Files the readers create beside the results are retried this often, this far apart.
    int fileRetries = 10;
    int fileRetryDelayMs = 1000;

    // The section echo: mode 1 (silent on restart).
    InfoLog Log() const { return InfoLog(paths, 1, restarting); }
    // True when the set-up file's version tag sorts below `tag`.
    bool VersionBelow(const char* tag) const { return std::strcmp(state->Header.VersionTag, tag) < 0; }
};

}  // namespace tn::compute
