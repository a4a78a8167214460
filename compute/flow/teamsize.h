// The smallest loop a team of threads is woken for in the flow stage's kernels.
#pragma once

#include <cstdint>

namespace tn::compute {

// Loops over fewer cells run on the calling thread: waking a team (the solver's threads wait
// passively) costs more than the loop brings. Measured with tn_team_bench (BENCHMARKS.md): on a
// shared machine a team of four paid only from 32 k to 64 k cells. Each cell's result is the
// same either way.
constexpr int32_t kTeamMinCells = 32768;

inline bool RunParallel(int32_t cells) { return cells > kTeamMinCells; }

}  // namespace tn::compute
