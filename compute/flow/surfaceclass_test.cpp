#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>

#include <array>
#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

// Neighbour order W, E, S, N, B, T around the centre cell (3,3,3) of a 3^3 box.
struct OrientCase {
    const char* name;
    std::array<float, 6> F;
    // Velocities on the shared faces: U[W], U[P], V[S], V[P], W[B], W[P].
    std::array<float, 6> vel;
    int expected;
};

const OrientCase kOrient[] = {
    {"surrounded by melt", {1, 0.5f, 1, 1, 0.3f, 1}, {1, 1, 1, 1, 1, 1}, 7},
    {"one full neighbour wins whatever the velocities", {0, 0.5f, 0, 0, 1, 0}, {5, -5, 5, -5, 0, 0}, 5},
    {"equal inflows on two axes tie", {0.5f, 0, 0, 0, 0.5f, 0}, {1, 0, 0, 0, 1, 0}, 7},
    {"equal inflows from W and E: W by order", {0.5f, 0.5f, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0}, 1},
    {"no velocity: largest fraction, order breaks the tie", {0, 0.5f, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0}, 4},
    {"only outflow: largest magnitude", {0, 1, 0, 1, 0, 0}, {0, 2, 0, 1, 0, 0}, 2},
    {"inflow from T", {0, 0.5f, 0, 0, 0, 0.5f}, {0, 0, 0, 0, 0, -3}, 6},
};

TEST(PetaCal, OrientationOfAPartlyFilledCell) {
    for (const auto& tc : kOrient) {
        SCOPED_TRACE(tc.name);
        FlowBox box(3, 3, 3);
        const int p = box.Cell(3, 3, 3);
        const int nb[6] = {box.Cell(2, 3, 3), box.Cell(4, 3, 3), box.Cell(3, 2, 3),
                           box.Cell(3, 4, 3), box.Cell(3, 3, 2), box.Cell(3, 3, 4)};
        box.F[p] = 0.5f;
        for (int d = 0; d < 6; ++d) box.F[nb[d]] = tc.F[d];
        box.U[nb[0]] = tc.vel[0];
        box.U[p] = tc.vel[1];
        box.V[nb[2]] = tc.vel[2];
        box.V[p] = tc.vel[3];
        box.W[nb[4]] = tc.vel[4];
        box.W[p] = tc.vel[5];
        box.RebuildLists();
        box.OnlySurfaceCell(3, 3, 3);
        PetaCal();
        EXPECT_EQ(box.flag[p], tc.expected);
    }
}

TEST(PetaCal, MeltContentPassFollowsTheObstacleSetting) {
    for (int obstacle : {0, 1}) {
        SCOPED_TRACE(obstacle);
        FlowBox box(3, 3, 3);
        box.FillBy([](int, int, int) { return 1.0f; });
        const int solid = box.Cell(2, 2, 2), full = box.Cell(3, 3, 3), empty = box.Cell(4, 4, 4);
        box.cellState[solid] = -2;
        box.flag[solid] = 5;
        box.flag[full] = 3;  // was a surface cell, now full
        box.F[empty] = 0.0f;
        FlowSet.SolidCellObstacle = obstacle;
        box.RebuildLists();
        PetaCal();
        EXPECT_EQ(box.flag[full], 0);
        EXPECT_EQ(box.flag[empty], 8);
        EXPECT_EQ(box.flag[solid], obstacle == 1 ? 0 : 5);
    }
}

TEST(PetaCal, OneAndManyThreadsAgree) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    FlowBox box(12, 10, 9);
    box.FillBy([](int i, int j, int k) { return k < 5 ? 1.0f : (k == 5 ? 0.1f * float((i + j) % 9) : 0.0f); });
    for (size_t n = 0; n < box.U.size(); ++n) {
        box.U[n] = float(int(n * 7 % 13) - 6) * 0.25f;
        box.V[n] = float(int(n * 5 % 11) - 5) * 0.5f;
        box.W[n] = float(int(n * 3 % 7) - 3);
    }
    box.RebuildLists();
    ASSERT_GT(FlowLists.PartialCellCount, 10);
    omp_set_num_threads(1);
    PetaCal();
    const auto one = box.flag;
    std::fill(box.flag.begin(), box.flag.end(), int8_t(8));
    omp_set_num_threads(8);
    PetaCal();
    EXPECT_EQ(one, box.flag);
    omp_set_num_threads(2);
}

}  // namespace
