#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"

#include <gtest/gtest.h>

#include <utility>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

TEST(MomentumPrep, EmptyCellsTakeTheirWetNeighboursProperties) {
    FlowBox box(3, 3, 3);
    box.FillBy([](int, int, int k) { return k <= 2 ? 1.0f : 0.0f; });
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j) {
            box.visc[box.Cell(i, j, 2)] = float(i);
            box.dens[box.Node(i, j, 2)] = 10.0f * float(j);
            box.visc[box.Cell(i, j, 3)] = -1.0f;
            box.dens[box.Node(i, j, 3)] = -1.0f;
        }
    // (2,2,3): its only wet neighbour lies behind a face open 1e-6.
    box.az[box.Cell(2, 2, 2)] = 1.0e-6f;
    box.RebuildLists();
    SetPropV();
    EXPECT_EQ(box.visc[box.Cell(3, 4, 3)], 3.0f);
    EXPECT_EQ(box.dens[box.Node(3, 4, 3)], 40.0f);
    EXPECT_EQ(box.visc[box.Cell(2, 2, 3)], -1.0f);
    EXPECT_EQ(box.dens[box.Node(2, 2, 3)], -1.0f);
    EXPECT_EQ(box.visc[box.Cell(3, 3, 4)], 0.0f);  // no wet neighbour: unchanged
}

// A 3^3 box whose top layer (k = 4) is closed: its nodes are wall cells above the melt.
struct Lid : FlowBox {
    int wall, below;
    explicit Lid(int lidEntity = 2) : FlowBox(3, 3, 3) {
        for (int i = 2; i <= 4; ++i)
            for (int j = 2; j <= 4; ++j) Close(i, j, 4, lidEntity);
        FillBy([](int, int, int) { return 1.0f; });
        wall = Cell(3, 3, 4);
        below = Cell(3, 3, 3);
        for (size_t n = 0; n < U.size(); ++n) U[n] = 2.0f, V[n] = -3.0f, W[n] = 5.0f;
        for (size_t n = 0; n < uc.size(); ++n) uc[n] = 1.0f, vc[n] = 2.0f, wc[n] = 3.0f;
        RebuildLists();
    }
};

TEST(MomentumPrep, WallLayerTakesTheSlipShareOfTheMelt) {
    // The staggered solver (centred 0) leaves the cell-centred values alone.
    for (auto [beta, centred] : {std::pair{0.4f, 1}, {0.0f, 1}, {0.4f, 0}}) {
        SCOPED_TRACE(testing::Message() << beta << " centred " << centred);
        Lid box;
        FlowSet.SlipFactor = beta;
        FlowSet.CellCenteredSolver = centred;
        SlipWall();
        EXPECT_FLOAT_EQ(box.U[box.wall], beta * 2.0f);   // +x of the wall cell is closed
        EXPECT_FLOAT_EQ(box.V[box.wall], beta * -3.0f);
        EXPECT_EQ(box.W[box.below], 0.0f);                // the face between melt and wall
        EXPECT_EQ(box.W[box.wall], 0.0f);
        EXPECT_FLOAT_EQ(box.uc[box.wall], centred ? beta * 1.0f : 1.0f);
        EXPECT_FLOAT_EQ(box.vc[box.wall], centred ? beta * 2.0f : 2.0f);
        EXPECT_EQ(box.wc[box.wall], centred ? 0.0f : 3.0f);
        // x = IM1 edge cell: its +x neighbour is the closed ghost, so U is set there too.
        EXPECT_FLOAT_EQ(box.U[box.Cell(4, 3, 4)], beta * 2.0f);
    }
}

TEST(MomentumPrep, PistonWallKeepsItsFacesAndGateEntitiesAreSkipped) {
    {
        Lid box;
        FlowSet.PlungerEntity = 2;
        SlipWall();
        EXPECT_EQ(box.W[box.below], 5.0f);
        EXPECT_FLOAT_EQ(box.U[box.wall], 0.8f);
        EXPECT_EQ(box.wc[box.wall], 3.0f);
    }
    {
        Lid box(3);  // gate entity
        SlipWall();
        EXPECT_EQ(box.W[box.below], 5.0f);
        EXPECT_EQ(box.U[box.wall], 2.0f);
        EXPECT_EQ(box.uc[box.wall], 1.0f);
    }
}

TEST(MomentumPrep, EmptyCellFacesZeroOnlyAfterFilling) {
    for (int filled : {0, 1}) {
        FlowBox box(3, 3, 3);
        box.FillBy([](int, int, int) { return 1.0f; });
        const int e = box.Cell(3, 3, 3);
        box.F[e] = 0.0f;
        for (size_t n = 0; n < box.U.size(); ++n) box.U[n] = box.V[n] = box.W[n] = 1.0f;
        box.RebuildLists();
        FlowSet.Filled = filled;
        SlipWall();
        const float want = filled ? 0.0f : 1.0f;
        EXPECT_EQ(box.U[e], want);
        EXPECT_EQ(box.U[box.Cell(2, 3, 3)], want);
        EXPECT_EQ(box.V[box.Cell(3, 2, 3)], want);
        EXPECT_EQ(box.W[box.Cell(3, 3, 2)], want);
        EXPECT_EQ(box.U[box.Cell(3, 2, 3)], 1.0f);
    }
}

}  // namespace
