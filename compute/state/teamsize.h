// The smallest loop a team of threads is woken for in the solver's kernels (flow and heat).
#pragma once

#include <cstdint>

namespace tn::compute {

// Loops over fewer cells (or heat nodes) run on the calling thread: starting a team costs more
// than the loop brings. The solver's threads spin briefly before they sleep (threads.h), so a
// team that is started region after region within that spin costs about a microsecond, not the
// tens of a futex wake. Measured with tn_team_bench (BENCHMARKS.md): a team of four then pays
// from about 1 k cells on a free machine; 4 k leaves room for a machine whose cores are shared.
// Each cell's result is the same either way.
constexpr int32_t kTeamMinCells = 4096;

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
