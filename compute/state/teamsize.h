// The smallest loop a team of threads is woken for in the solver's kernels (flow and heat).
#pragma once

#include <cstdint>

namespace tn::compute {

// Loops over fewer cells (or heat nodes) run on the calling thread: waking a team (the
// solver's threads wait passively) costs more than the loop brings. Measured with tn_team_bench (BENCHMARKS.md): on a
// shared machine a team of four paid only from 32 k to 64 k cells. Each cell's result is the
// same either way.
constexpr int32_t kTeamMinCells = 32768;

// The threshold in force: tests lower it to run their small boxes through a team.
inline int32_t& TeamMinCells() {
    static int32_t cells = kTeamMinCells;
    return cells;
}
inline bool RunParallel(int32_t cells) { return cells > TeamMinCells(); }

// Sets the threshold for its lifetime.
struct ScopedTeamMinCells {
    int32_t saved;
    explicit ScopedTeamMinCells(int32_t cells) : saved(TeamMinCells()) { TeamMinCells() = cells; }
    ~ScopedTeamMinCells() { TeamMinCells() = saved; }
    ScopedTeamMinCells(const ScopedTeamMinCells&) = delete;
    ScopedTeamMinCells& operator=(const ScopedTeamMinCells&) = delete;
};

}  // namespace tn::compute
