// The solid fraction of a cast node from its heat content: one rule for the heat solves, the
// property routines, the flow's bookkeeping and the modules.
#pragma once

#include <algorithm>

namespace tn::compute {

// (Hl − h)/(Hl − Hs) clamped to 0..1, Hl and Hs the alloy's heat contents at its liquidus and
// solidus. A material table that puts no heat between them (no latent heat and no freezing
// range, Hl = Hs) would make it 0/0: such an alloy freezes at one heat content, solid below Hl
// and liquid from it on. The set-up says so in the run log.
inline float EnthalpySolidFraction(float hl, float hs, float h) {
    const float range = hl - hs;
    if (!(range > 0.0f)) return h < hl ? 1.0f : 0.0f;
    return std::min(std::max((hl - h) / range, 0.0f), 1.0f);
}

} // namespace tn::compute
