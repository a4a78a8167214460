#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

// A 3^3 box full of melt with its centre cell (3,3,3) partly filled; tests empty or close
// neighbours around it.
struct Centre : FlowBox {
    int c, xm, xp, ym, yp, zm, zp;
    explicit Centre(float h = 1.0f) : FlowBox(3, 3, 3, h) {
        FillBy([](int, int, int) { return 1.0f; });
        c = Cell(3, 3, 3);
        xm = Cell(2, 3, 3), xp = Cell(4, 3, 3), ym = Cell(3, 2, 3), yp = Cell(3, 4, 3);
        zm = Cell(3, 3, 2), zp = Cell(3, 3, 4);
        F[c] = 0.5f;
        OnlySurfaceCell(3, 3, 3);
    }
    float Divergence() const {
        return (U[c] - U[xm]) / dx[3] + (V[c] - V[ym]) / dy[3] + (W[c] - W[zm]) / dz[3];
    }
};

TEST(SurfaceVelocity, ConservedOneFaceTakesTheWholeBalance) {
    Centre b(0.5f);
    b.F[b.xp] = 0.0f;
    b.U[b.xm] = 1.0f;
    b.V[b.c] = 1.0f;   // Dy = 2
    b.W[b.c] = 1.5f;   // Dz = 3
    BC_S_SMAC();
    EXPECT_FLOAT_EQ(b.U[b.c], -1.5f);
    EXPECT_NEAR(b.Divergence(), 0.0f, 1e-6f);
}

TEST(SurfaceVelocity, ConservedTwoFacesShareTheThirdAxis) {
    Centre b(0.5f);
    b.F[b.xm] = 0.0f;
    b.F[b.ym] = 0.0f;
    b.U[b.c] = 0.4f;
    b.V[b.c] = -0.2f;
    b.W[b.c] = 1.0f;  // Dz = 2
    BC_S_SMAC();
    EXPECT_FLOAT_EQ(b.U[b.xm], 0.4f + 0.5f * 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(b.V[b.ym], -0.2f + 0.5f * 2.0f * 0.5f);
    EXPECT_NEAR(b.Divergence(), 0.0f, 1e-6f);
}

TEST(SurfaceVelocity, ConservedRowsLeaveNoDivergence) {
    // Masks of one pair, two pairs, and a pair with a single face whose opposite is open.
    const std::vector<std::vector<int>> emptySets = {{0, 1}, {0, 1, 2, 3}, {0, 1, 3}};
    for (const auto& set : emptySets) {
        Centre b;
        const int nb[6] = {b.xp, b.xm, b.yp, b.ym, b.zp, b.zm};
        for (int f : set) b.F[nb[f]] = 0.0f;
        b.U[b.c] = 0.3f, b.U[b.xm] = -0.1f, b.V[b.c] = 0.7f, b.V[b.ym] = 0.2f, b.W[b.c] = 0.9f,
        b.W[b.zm] = -0.4f;
        BC_S_SMAC();
        EXPECT_NEAR(b.Divergence(), 0.0f, 1e-6f) << set.size();
    }
}

TEST(SurfaceVelocity, NothingChangesForAllOrNoEmptyNeighboursOrOnTheBoundaryPlane) {
    {
        Centre b;
        for (int q : {b.xp, b.xm, b.yp, b.ym, b.zp, b.zm}) b.F[q] = 0.0f;
        b.U[b.c] = 0.3f, b.V[b.ym] = 0.2f;
        const auto u = b.U, v = b.V, w = b.W;
        BC_S_SMAC();
        BC_S_MIX();
        EXPECT_EQ(u, b.U);
        EXPECT_EQ(v, b.V);
        EXPECT_EQ(w, b.W);
    }
    {
        // i = IM1: the open ghost beyond x+ is empty but never a free-surface face.
        Centre b;
        b.OnlySurfaceCell(4, 3, 3);
        b.OpenGhost(5, 3, 3, 3);
        b.F[b.Cell(5, 3, 3)] = 0.0f;
        b.F[b.Cell(4, 3, 3)] = 0.5f;
        b.U[b.Cell(3, 3, 3)] = 0.8f;
        b.V[b.Cell(4, 3, 3)] = 0.5f;
        const auto u = b.U;
        BC_S_SMAC();
        BC_S();
        EXPECT_EQ(u, b.U);
    }
    {
        Centre b;
        b.F[b.xp] = 0.0f;
        b.U[b.xm] = 1.0f;
        FlowSet.SurfScheme = 2;
        FlowSet.Filled = 1;
        ApplySurfaceVelocityCondition();
        EXPECT_EQ(b.U[b.c], 0.0f);
        FlowSet.Filled = 0;
        ApplySurfaceVelocityCondition();
        EXPECT_EQ(b.U[b.c], 1.0f);
    }
    {
        Centre b;
        FlowLists.PartialCellCount = 0;
        b.U[b.c] = 0.25f;
        const auto u = b.U;
        BC_S_SMAC();
        EXPECT_EQ(u, b.U);
    }
}

TEST(SurfaceVelocity, GateCellFaceClosedUnlessInflowExceptInTheNonConservedScheme) {
    for (int scheme : {1, 2, 3}) {
        SCOPED_TRACE(scheme);
        Centre b;
        b.F[b.xp] = 0.0f;
        b.cellState[b.xp] = 4;
        b.F[b.yp] = 0.0f;  // a second empty face so that the gate face matters
        b.U[b.xm] = 0.7f;
        b.V[b.ym] = 0.1f;
        FlowSet.SurfScheme = scheme;
        ApplySurfaceVelocityCondition();
        // Conserved and mixed: the gate face is closed and left alone; non-conserved: it is open
        // and x+ extrapolates across the cell.
        EXPECT_FLOAT_EQ(b.U[b.c], scheme == 2 ? 0.7f : 0.0f);
    }
}

TEST(SurfaceVelocity, VolumeGateCellHoldingMeltOpensItsFace) {
    for (int gates : {0, 1}) {
        SCOPED_TRACE(gates);
        Centre b;
        b.F[b.xp] = 0.0f;
        b.cellState[b.xm] = -4;
        b.U[b.xm] = 0.6f;
        b.V[b.c] = 1.0f;  // Dy = 1
        FlowSet.VolumeGateCount = gates;
        BC_S();
        // Open x-: extrapolation across the cell; closed: one-sided balance.
        EXPECT_FLOAT_EQ(b.U[b.c], gates ? 0.6f : 0.6f - 1.0f);
    }
}

TEST(SurfaceVelocity, NonConservedAndMixedSchemes) {
    {
        Centre b;  // x+, y+ empty, x-, y- closed: two one-sided faces change nothing
        b.F[b.xp] = b.F[b.yp] = 0.0f;
        b.cellState[b.xm] = b.cellState[b.ym] = -1;
        b.U[b.xm] = 0.5f, b.W[b.c] = 1.0f;
        const auto u = b.U, v = b.V;
        BC_S();
        EXPECT_EQ(u, b.U);
        EXPECT_EQ(v, b.V);
        b.cellState[b.xm] = 1;  // x- now open onto melt
        BC_S();
        EXPECT_FLOAT_EQ(b.U[b.c], 0.5f);
    }
    for (bool fullNeighbour : {true, false}) {
        SCOPED_TRACE(fullNeighbour);
        Centre b;
        b.F[b.xp] = b.F[b.yp] = 0.0f;
        b.cellState[b.xm] = b.cellState[b.ym] = -1;
        b.F[b.zm] = b.F[b.zp] = fullNeighbour ? 1.0f : 0.5f;
        b.W[b.c] = 1.0f;  // Dz = 1
        FlowSet.Filled = 1;
        BC_S_MIX();
        // Full neighbour: non-conserved, nothing; else conserved, x+ = -0.5·Dz·dx.
        EXPECT_FLOAT_EQ(b.U[b.c], fullNeighbour ? 0.0f : -0.5f);
        EXPECT_FLOAT_EQ(b.V[b.c], fullNeighbour ? 0.0f : -0.5f);
    }
}

}  // namespace
