// The benchmarks' counts of regions, barriers and item-team loops (teamcount.h).
#include "compute/app/teamcount.h"

#include "compute/state/itemteam.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>

namespace tn::compute {
namespace {

TEST(TeamCount, CountsTheSolverThreadsRegionsBarriersAndItemLoops) {
    omp_set_num_threads(4);
    int sink[64] = {};
    TeamCounts t0 = TeamCountsNow();
    // One region: a loop's barrier, a loop without one, an explicit barrier; each counted once,
    // not once a thread.
#pragma omp parallel
    {
#pragma omp for schedule(static)
        for (int i = 0; i < 64; ++i) sink[i] += i;
#pragma omp for schedule(static) nowait
        for (int i = 0; i < 64; ++i) sink[i] += 1;
#pragma omp barrier
    }
    TeamCounts d = TeamCountsNow() - t0;
    EXPECT_EQ(d.regions, 1);
    EXPECT_EQ(d.barriers, 2);
    // A region its `if` keeps on one thread waits for nobody.
    t0 = TeamCountsNow();
    const bool team = sink[0] < 0;
#pragma omp parallel if (team)
    {
#pragma omp for schedule(static)
        for (int i = 0; i < 64; ++i) sink[i] += 1;
    }
    d = TeamCountsNow() - t0;
    EXPECT_EQ(d.regions, 0);
    EXPECT_EQ(d.barriers, 0);
    // A loop on an item team of more than one thread.
    ItemTeam items(3, 100);
    std::atomic<int> done{0};
    t0 = TeamCountsNow();
    items.Run(10, [&](int64_t, int) { done.fetch_add(1); });
    d = TeamCountsNow() - t0;
    EXPECT_EQ(done.load(), 10);
    EXPECT_EQ(d.itemLoops, 1);
    EXPECT_EQ(d.regions + d.barriers, 0);
}

} // namespace
} // namespace tn::compute
