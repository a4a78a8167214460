#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"

#include "compute/state/teamsize.h"

#include <gtest/gtest.h>
#include <omp.h>

using namespace tn::compute;
using tn::compute::testkit::FlowBox;

namespace {

TEST(DomainFaces, BorderCellsTakeTheMeanOfTheirOpenNeighbours) {
    FlowBox box(3, 3, 3);
    box.Close(3, 3, 3);        // a core in the middle
    box.Close(2, 2, 2);        // a closed corner whose open neighbours are state 0 only
    const int core = box.Cell(3, 3, 3), corner = box.Cell(2, 2, 2);
    box.cellState[box.Cell(3, 2, 2)] = 0;
    box.cellState[box.Cell(2, 3, 2)] = 0;
    box.cellState[box.Cell(2, 2, 3)] = 0;
    const int nb[6] = {box.Cell(2, 3, 3), box.Cell(4, 3, 3), box.Cell(3, 2, 3),
                       box.Cell(3, 4, 3), box.Cell(3, 3, 2), box.Cell(3, 3, 4)};
    for (int d = 0; d < 6; ++d) {
        box.P[nb[d]] = float(d + 1);
        box.F[nb[d]] = 0.5f;
    }
    box.F[corner] = box.P[corner] = 9.0f;
    const int solid = box.Cell(4, 4, 4);  // a cast cell closed by solidification keeps its values
    box.cellState[solid] = -2;
    box.F[solid] = 0.25f;
    box.P[solid] = 7.0f;
    box.RebuildLists();
    ASSERT_EQ(FlowLists.WallCellCount, 3);
    BC_D();
    EXPECT_NEAR(box.P[core], 3.5f, 1e-6f);
    EXPECT_NEAR(box.F[core], 0.5f, 1e-6f);
    EXPECT_EQ(box.F[corner], 0.0f);
    EXPECT_EQ(box.P[corner], 0.0f);
    EXPECT_EQ(box.F[solid], 0.25f);
    EXPECT_EQ(box.P[solid], 7.0f);
}

TEST(DomainFaces, CodedFaces) {
    FlowBox box(3, 3, 3);
    FlowSet.CellCenteredSolver = 0;
    box.FillBy([](int, int, int) { return 1.0f; });
    for (size_t n = 0; n < box.U.size(); ++n) {
        box.U[n] = 1.0f + float(n % 5);
        box.V[n] = 2.0f;
        box.W[n] = 3.0f;
        box.P[n] = 10.0f + float(n % 3);
        box.uc[n] = 4.0f;
    }
    // X+ (i = 5): (j,k) = (3,3) a wall never opened, (2,3) a closed gate (code 0, cast
    // ghost), (4,3) an open outlet, (3,2) an open gate.
    auto code = [&](int j, int k) -> int32_t& { return box.fcXp[j + box.jmax * (k - 1)]; };
    box.OpenGhost(5, 2, 3, 4);
    box.OpenGhost(5, 4, 3, 3);
    box.OpenGhost(5, 3, 2, 4);
    code(4, 3) = 3;
    code(3, 2) = 4;
    const int wallC = box.Cell(4, 3, 3);
    const int closedG = box.Cell(5, 2, 3), closedC = box.Cell(4, 2, 3);
    const int outG = box.Cell(5, 4, 3), outC = box.Cell(4, 4, 3), outC2 = box.Cell(3, 4, 3);
    const int gateG = box.Cell(5, 3, 2);
    box.F[gateG] = 0.3f;
    box.rhocp[box.Node(4, 4, 3)] = 5.0f;
    box.dens[box.Node(4, 4, 3)] = 6.0f;
    const float gateU = box.U[gateG], gateP = box.P[gateG], outC2U = box.U[outC2];
    const auto uc = box.uc;
    box.RebuildLists();
    BC_D();
    EXPECT_EQ(box.U[wallC], 0.0f);                 // wall node: inner normal velocity zero
    EXPECT_EQ(box.U[box.Cell(5, 3, 3)], 1.0f + float(box.Cell(5, 3, 3) % 5));  // ghost not written
    EXPECT_EQ(box.U[closedC], 0.0f);               // closed gate: frictionless wall
    EXPECT_EQ(box.U[closedG], 0.0f);
    EXPECT_EQ(box.P[closedG], box.P[closedC]);
    EXPECT_EQ(box.U[outC], outC2U);                // open outlet: zero gradient
    EXPECT_EQ(box.U[outG], outC2U);
    EXPECT_EQ(box.dens[box.Node(5, 4, 3)], 6.0f);
    EXPECT_EQ(box.rhocp[box.Node(5, 4, 3)], 0.0f); // run mode 1: no heat capacity copy
    EXPECT_EQ(box.U[gateG], gateU);                // open gate untouched
    EXPECT_EQ(box.P[gateG], gateP);
    EXPECT_EQ(box.F[gateG], 0.3f);
    EXPECT_EQ(box.uc, uc);                         // no cell-centred pass

    FlowSet.AnalysisRunMode = 3;
    FlowSet.CellCenteredSolver = 1;
    BC_D();
    EXPECT_EQ(box.rhocp[box.Node(5, 4, 3)], 5.0f);
    EXPECT_EQ(box.uc[outG], box.uc[outC]);
    EXPECT_EQ(box.uc[closedG], 0.0f);
    EXPECT_EQ(box.vc[closedG], box.vc[closedC]);
}

TEST(DomainFaces, SymmetryFaceMirrorsAllButGateNodes) {
    FlowBox box(3, 3, 3, 1.0f, 2);
    FlowSet.FaceSymmetry[2] = 1;  // Y-
    box.FillBy([](int i, int, int k) { return 0.1f * float(i + k); });
    for (int k = 1; k <= box.kmax; ++k)
        for (int i = 1; i <= box.imax; ++i) {
            box.OpenGhost(i, 1, k, 2);
            const int a = box.Cell(i, 2, k);
            box.U[a] = float(i);
            box.V[box.Cell(i, 1, k)] = 9.0f;
            box.uc[a] = 1.5f, box.vc[a] = 2.5f;
            box.temp[box.Node(i, 2, k)] = 100.0f + float(i);
            box.solute[a] = 0.5f;
            box.solute[box.ngrid + a] = 0.75f;
        }
    box.fcYm[3 + box.imax * (3 - 1)] = 4;  // a gate at (i,k) = (3,3)
    box.RebuildLists();
    BC_D();
    for (int k = 1; k <= box.kmax; ++k)
        for (int i = 1; i <= box.imax; ++i) {
            SCOPED_TRACE(testing::Message() << i << "," << k);
            const int g = box.Cell(i, 1, k), a = box.Cell(i, 2, k);
            if (i == 3 && k == 3) {
                EXPECT_EQ(box.V[g], 9.0f);
                continue;
            }
            EXPECT_EQ(box.temp[box.Node(i, 1, k)], box.temp[box.Node(i, 2, k)]);
            const bool innerCast = i > 1 && i < box.imax && k > 1 && k < box.kmax;
            if (!innerCast) {
                EXPECT_EQ(box.V[g], 9.0f);  // ghost cell not resolved
                continue;
            }
            EXPECT_EQ(box.V[g], 0.0f);
            EXPECT_EQ(box.U[g], box.U[a]);
            EXPECT_EQ(box.F[g], box.F[a]);
            EXPECT_EQ(box.solute[box.ngrid + g], 0.75f);
            EXPECT_EQ(box.vc[g], -2.5f);
            EXPECT_EQ(box.uc[g], 1.5f);
        }
}

TEST(DomainFaces, UpperSymmetryFaceZeroesTheInnerNormalEvenWithoutAGhost) {
    FlowBox box(3, 3, 3);
    FlowSet.FaceSymmetry[5] = 1;  // Z+
    box.Close(3, 3, 4);           // inner node not cast
    for (auto& w : box.W) w = 1.0f;
    box.RebuildLists();
    BC_D();
    EXPECT_EQ(box.W[box.Cell(3, 3, 4)], 0.0f);
    EXPECT_EQ(box.W[box.Cell(3, 3, 5)], 1.0f);
    EXPECT_EQ(box.W[box.Cell(2, 2, 5)], 0.0f);  // a cast inner node resolves its ghost
    EXPECT_EQ(box.W[box.Cell(2, 2, 4)], 0.0f);
}

// Nodes outside the flow cells share cell 0. On an upper face the wall nodes zero its normal
// velocity, and an outlet whose cell behind is cell 0 copies that velocity: it must see the
// zero only when a wall node came before it in node order, on one thread or a team alike.
TEST(DomainFaces, OutletBehindCellZeroSeesTheWallZeroInNodeOrder) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    const int threads = omp_get_max_threads();
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        omp_set_num_threads(n);
        FlowBox box(3, 3, 3);
        FlowSet.CellCenteredSolver = 0;
        for (size_t c = 0; c < box.U.size(); ++c) box.U[c] = box.V[c] = 2.0f;
        box.U[0] = 7.0f;
        box.V[0] = 5.0f;
        // X+ (nodes in the order (j, k) = (2, 2), (3, 2), ..., k the slower): a wall node with no
        // inner cell, then, two rows on, an outlet with no cell behind.
        box.gridToCell[box.Node(4, 2, 2)] = 0;
        box.OpenGhost(5, 3, 4, 3);
        box.fcXp[3 + box.jmax * (4 - 1)] = 3;
        box.gridToCell[box.Node(3, 3, 4)] = 0;
        // Y+ ((i, k) = (2, 2), (3, 2), ...): the outlet first, the wall node two rows on.
        box.OpenGhost(2, 5, 2, 3);
        box.fcYp[2 + box.imax * (2 - 1)] = 3;
        box.gridToCell[box.Node(2, 3, 2)] = 0;
        box.gridToCell[box.Node(3, 4, 4)] = 0;
        box.RebuildLists();
        BC_D();
        EXPECT_EQ(box.U[box.Cell(4, 3, 4)], 0.0f);
        EXPECT_EQ(box.U[box.Cell(5, 3, 4)], 0.0f);
        EXPECT_EQ(box.U[0], 0.0f);
        EXPECT_EQ(box.V[box.Cell(2, 4, 2)], 5.0f);
        EXPECT_EQ(box.V[box.Cell(2, 5, 2)], 5.0f);
        EXPECT_EQ(box.V[0], 0.0f);
    }
    omp_set_num_threads(threads);
}

}  // namespace
