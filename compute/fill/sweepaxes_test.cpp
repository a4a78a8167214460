#include "compute/fill/fillbox_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

struct SweepCase {
    const char* name;
    float g[3];
    int shrink;
    int axis, start, end, step; // start/end as 'N' for the marching axis's count: -1
};

// Grid 4 x 5 x 6 interior: IMAX 6, JMAX 7, KMAX 8.
const SweepCase kSweep[] = {
    {"down z", {0, 0, -981}, 1, 3, 8, 2, -1},
    {"down x", {-981, 0, 0}, 1, 1, 6, 2, -1},
    {"nearly down z (0.5 %)", {5, 0, -981}, 1, 3, 8, 2, -1},
    {"tilted: z frame, descending", {500, 0, -981}, 1, 3, 8, 2, -1},
    {"diagonal with zero sum", {981, -981, 0}, 1, 3, 8, 2, -1},
    {"setting off: z frame", {-981, 0, 0}, 0, 3, 8, 2, -1},
    {"up y", {0, 981, 0}, 1, 2, 1, 6, 1},
    // The march follows gz, not the sum of the components (which is positive here).
    {"tilted steeply: still descending", {2000, 0, -981}, 1, 3, 8, 2, -1},
};

TEST(SelectGravitySweepAxes, FramesForGravityCases) {
    for (const auto& c : kSweep) {
        SCOPED_TRACE(c.name);
        FillBox box(4, 5, 6);
        RunGravity()[0] = c.g[0], RunGravity()[1] = c.g[1], RunGravity()[2] = c.g[2];
        Fill.GravityShrinkOn = c.shrink;
        SelectGravitySweepAxes();
        EXPECT_EQ(Sweep.SWEEP_AXIS, c.axis);
        EXPECT_EQ(Sweep.SWEEP_START, c.start);
        EXPECT_EQ(Sweep.SWEEP_END, c.end);
        EXPECT_EQ(Sweep.SWEEP_STEP, c.step);
        const int n[3] = {6, 7, 8}, s[3] = {1, 6, 42};
        const int a3 = c.axis - 1, a1 = (a3 + 1) % 3, a2 = (a3 + 2) % 3;
        EXPECT_EQ(Sweep.SWEEP_N1, n[a1]);
        EXPECT_EQ(Sweep.SWEEP_S1, s[a1]);
        EXPECT_EQ(Sweep.SWEEP_N2, n[a2]);
        EXPECT_EQ(Sweep.SWEEP_S2, s[a2]);
        EXPECT_EQ(Sweep.SWEEP_N3, n[a3]);
        EXPECT_EQ(Sweep.SWEEP_S3, s[a3]);
        EXPECT_EQ(Sweep.SWEEP_PLANE, n[a1] * n[a2]);
    }
}

} // namespace
