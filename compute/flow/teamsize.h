// The smallest loop a team of threads is woken for in the flow stage's kernels.
#pragma once

#include <cstdint>

namespace tn::compute {

// Loops over fewer cells run on the calling thread: waking a team (the solver's threads wait
// passively) costs more than the loop brings. Measured with tn_flow_bench's BM_TeamCrossover,
// see compute/app/BENCHMARKS.md. Each cell's result is the same either way.
constexpr int32_t kTeamMinCells = 4096;

inline bool RunParallel(int32_t cells) { return cells > kTeamMinCells; }

}  // namespace tn::compute
