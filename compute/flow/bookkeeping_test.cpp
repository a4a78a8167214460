#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/teamsize.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

// A box with the per-node heat fields and wet flags of the bookkeeping.
struct WetBox : StageBox {
    std::vector<int16_t> wet;
    std::vector<float> xc, yc, zc;
    WetBox(int nx, int ny, int nz) : StageBox(nx, ny, nz, 1.0f, 1) {
        wet.assign(ngrid + 1, 0);
        FlowFilling.WetFlag = wet.data();
        for (auto* c : {&xc, &yc, &zc}) c->assign(std::max({imax, jmax, kmax}) + 1, 0.0f);
        for (size_t i = 1; i < xc.size(); ++i) xc[i] = yc[i] = zc[i] = float(i) - 1.5f;
        VolumeGates.CellCentreX = xc.data();
        VolumeGates.CellCentreY = yc.data();
        VolumeGates.CellCentreZ = zc.data();
        FlowFilling.LiquidHeatContent = 5000.0f;
        FlowFilling.SolidHeatContent = 1000.0f;
        FlowFilling.VoidDensity = 0.001f;
        FlowFilling.VoidHeatCapacity = 0.24f;
        FlowSet.AnalysisRunMode = 2;
        for (float& t : temp) t = 20.0f;
        for (float& r : rhocp) r = 1.0f;
    }
};

TEST(SetNewVar, NewlyWetCellsTakeTheirInflowAndNeighbourValues) {
    const ScopedTeamMinCells team(0);  // a small box, through the team all the same
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        WetBox box(6, 3, 3);
        const int k = 3, j = 3;
        for (int i = 2; i <= 7; ++i) box.F[box.Cell(i, j, k)] = box.fold[box.Cell(i, j, k)] = 0.0f;
        // (3): melt came from (2) through its -x face and from (3, 3, 4) above.
        const int a = box.Cell(2, j, k), b = box.Cell(3, j, k), top = box.Cell(3, j, 4);
        box.F[a] = box.fold[a] = 1.0f;
        box.temp[a] = 700.0f;
        box.temp[top] = 600.0f;
        box.F[b] = 0.4f;
        box.uold[a] = 0.3f;               // +x flux out of (2) into (3)
        box.wold[b] = -0.1f;              // -z flux from above into (3)
        box.solute[box.Cell(2, j, k)] = 0.05f;
        // (5): no inflow, a marked neighbour below with Fold 0.5.
        const int c5 = box.Cell(5, j, k), below5 = box.Cell(5, j, 2);
        box.F[c5] = 0.2f;
        box.fold[below5] = 0.5f;
        box.temp[below5] = 650.0f;
        for (int n = 1; n <= box.ngrid; ++n) box.fold[n] = box.entityOfNode[n] == 1 && n != b && n != c5 &&
                                                            box.Cell(4, j, k) != n && box.Cell(6, j, k) != n &&
                                                            box.Cell(7, j, k) != n ? std::max(box.fold[n], 1.0f) : box.fold[n];
        box.fold[below5] = 0.5f;
        // (7): no inflow and every neighbour's Fold... a closed box around it except (6), newly wet too.
        box.RebuildLists();
        SetNewVar();
        const float w1 = 0.3f, w2 = 0.1f;
        EXPECT_FLOAT_EQ(box.temp[b], (w1 * 700.0f + w2 * 600.0f) / (w1 + w2 + 1e-10f));
        EXPECT_FLOAT_EQ(box.heat[b], box.rhocp[b] * box.temp[b]);
        EXPECT_NEAR(box.solid[b], std::clamp((5000.0f - box.heat[b]) / 4000.0f, 0.0f, 1.0f), 1e-6f);
        EXPECT_NEAR(box.solute[b], 0.05f * w1 / (w1 + w2), 1e-7f);
        EXPECT_GT(box.temp[c5], 20.0f);  // the marked neighbours' Fold weights, not 0 K
        EXPECT_NE(box.temp[c5], 0.0f);
    }
    omp_set_num_threads(2);
}

TEST(SetNewVar, AWetCellWithNoInflowAndNoMarkedNeighbourTakesItsWetNeighboursMean) {
    WetBox box(3, 3, 3);
    for (float& f : box.F) f = 0.0f;
    for (float& f : box.fold) f = 0.0f;
    const int c = box.Cell(3, 3, 3), e = box.Cell(4, 3, 3), lone = box.Cell(2, 2, 2);
    box.F[c] = 0.3f;
    box.F[e] = 0.2f;  // newly wet too: read with its value before the pass
    box.temp[e] = 500.0f;
    box.temp[c] = 80.0f;
    box.F[lone] = 0.1f;  // no wet neighbour at all: keeps its values
    box.temp[lone] = 77.0f;
    box.RebuildLists();
    SetNewVar();
    EXPECT_FLOAT_EQ(box.temp[c], 500.0f);
    EXPECT_FLOAT_EQ(box.temp[e], 80.0f);
    EXPECT_FLOAT_EQ(box.temp[lone], 77.0f);
}

TEST(Chkfield, ListsWetFlagsEmptyCellsAndCellCentredInflow) {
    const ScopedTeamMinCells team(0);  // the newly wet cells listed and carried on the team
    WetBox box(4, 3, 3);
    for (int n = 1; n <= box.ngrid; ++n)
        if (box.entityOfNode[n] == 1) box.F[n] = box.fold[n] = 1.0f;
    const int empty = box.Cell(5, 4, 4), closedWet = box.Cell(2, 2, 2), fresh = box.Cell(4, 3, 3), src = box.Cell(3, 3, 3);
    box.F[empty] = 0.0f;
    box.cellState[closedWet] = -2;
    box.fold[fresh] = 0.0f;
    box.uold[src] = 0.5f;
    box.uc[src] = 3.0f, box.vc[src] = -1.0f, box.wc[src] = 2.0f;
    box.uc[fresh] = box.vc[fresh] = box.wc[fresh] = 9.0f;
    FlowStage.TurbulenceOn = 1;
    std::vector<float> k(box.ngrid + 1, 5.0f), eps(box.ngrid + 1, 5.0f);
    TurbulentKineticEnergy = k.data();
    TurbDissipation = eps.data();
    FlowSet.CellCenteredSolver = 1;
    box.RebuildLists();
    Chkfield();
    EXPECT_EQ(FlowLists.FluidCellCount, 4 * 3 * 3 - 2);
    EXPECT_EQ(box.wet[empty], 0);
    EXPECT_EQ(box.wet[closedWet], 1);
    EXPECT_FLOAT_EQ(box.rhocp[empty], 0.001f * 0.24f);
    EXPECT_EQ(k[empty], 1e-10f);
    EXPECT_EQ(eps[empty], 1e-6f);
    EXPECT_FLOAT_EQ(box.uc[fresh], 3.0f);
    EXPECT_FLOAT_EQ(box.vc[fresh], -1.0f);
    EXPECT_FLOAT_EQ(box.wc[fresh], 2.0f);
    for (int l = 1; l <= FlowLists.FluidCellCount; ++l)
        EXPECT_NE(box.Node(box.fluidI[l], box.fluidJ[l], box.fluidK[l]), closedWet);
}

int gEvents = 0;
void CountEvent(float*, float*) { ++gEvents; }
std::vector<std::string> gLog;
void RecordLog(const char* line) { gLog.emplace_back(line); }

// A 3-wide box split by a wall at i = 3; the melt of the pour lies in the top three layers of
// the left part.
struct PourBox : WetBox {
    PourBox() : WetBox(3, 3, 6) {
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j) Close(3, j, k);
        for (int k = 4; k <= 6; ++k)
            for (int j = 2; j < jmax; ++j) {
                const int n = Node(2, j, k);
                F[n] = 0.8f;
                temp[n] = 700.0f;
            }
        RebuildLists();
        FlowFilling.CavityBox[0] = 2, FlowFilling.CavityBox[1] = imax - 1;
        FlowFilling.CavityBox[2] = 2, FlowFilling.CavityBox[3] = jmax - 1;
        FlowFilling.CavityBox[4] = 2, FlowFilling.CavityBox[5] = kmax - 1;
        FlowFilling.CavityVolume = 2 * 3 * 6;
        FlowHooks.write_filling_event = &CountEvent;
        FlowHooks.RunLog = &RecordLog;
        for (float& r : rhocp) r = 10.0f;  // a liquid pool: heat content above the liquidus
    }
};

TEST(UpdateFillingState, MeltSettlesIntoALevelPoolAndCarriesItsValues) {
    gEvents = 0;
    gLog.clear();
    PourBox box;
    const float poured = 9 * 0.8f;
    UpdateFillingState();
    EXPECT_FLOAT_EQ(GateFlow.PouredVolume, poured);
    EXPECT_EQ(FlowSet.Filled, 0);
    EXPECT_NEAR(FlowFilling.FillingRate, poured / 36.0f, 1e-6f);
    // Gravity -z: the first level covers both parts of the bottom layer (6 cells), the second
    // exceeds the poured volume and is trimmed to match it.
    double total = 0.0;
    for (int j = 2; j < box.jmax; ++j)
        for (int i : {2, 4}) {
            EXPECT_EQ(box.F[box.Node(i, j, 2)], 1.0f);
            EXPECT_NEAR(box.F[box.Node(i, j, 3)], (poured - 6.0f) / 6.0f, 1e-4f);
            for (int k = 4; k < box.kmax; ++k) EXPECT_EQ(box.F[box.Node(i, j, k)], 0.0f);
            for (int k = 2; k < box.kmax; ++k) total += box.F[box.Node(i, j, k)];
        }
    EXPECT_NEAR(total, poured, 1e-4);
    EXPECT_EQ(gEvents, 1);
    // The left part reaches the old melt through a chain of covered cells: sweep after sweep.
    EXPECT_FLOAT_EQ(box.temp[box.Node(2, 3, 2)], 700.0f);
    EXPECT_FLOAT_EQ(box.temp[box.Node(2, 2, 3)], 700.0f);
    // The right part has no wet neighbour: the pool's mean, counted and logged.
    EXPECT_FLOAT_EQ(box.temp[box.Node(4, 3, 2)], 700.0f);
    EXPECT_EQ(FlowFilling.UnreachedCells, 6);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(FlowLists.FluidCellCount, 12);
}

TEST(SetGateSoluteConcentrations, GateCellsAndVolumeGatesTakeThePoursValues) {
    WetBox box(3, 3, 3);
    std::vector<float> rec(16, 0.0f);
    rec[1] = 5;  // z-min, i 1..2, j 1..1 (interior numbers)
    rec[2] = 1, rec[4] = 2, rec[3] = 1, rec[5] = 1;
    box.fcZm[2 + box.imax * 1] = 4;
    box.fcZm[3 + box.imax * 1] = 4;
    std::vector<FlowGate> gates(2);
    gates[1].Record = rec.data();
    GateFlow.GateCount = 1;
    GateFlow.Gates = gates.data();
    const std::vector<float> pours{0, 0.1f, 0.2f};  // solute 1, pours 1 and 2
    FlowFilling.PourCount = 2;
    FlowFilling.SolutePour = pours.data();
    std::vector<int32_t> nodes{0, box.Node(4, 4, 4)};
    std::vector<VolumeGate> vgs(3);
    for (int r : {1, 2}) {
        vgs[r].Cells.NodeCount = 1;
        vgs[r].Cells.Nodes = nodes.data();
    }
    vgs[1].Control = 0;
    vgs[1].StopValue = 1.0f;
    GateFlow.SimTime = 2.0;  // gate 1 ended by time
    VolumeGates.Count = 1;
    VolumeGates.Gates = vgs.data();
    SetGateSoluteConcentrations(2);
    EXPECT_EQ(box.solute[box.Cell(2, 2, 1)], 0.2f);
    EXPECT_EQ(box.solute[box.Cell(3, 2, 1)], 0.2f);
    EXPECT_EQ(box.solute[box.Cell(4, 2, 1)], 0.0f);
    EXPECT_EQ(box.solute[box.Node(4, 4, 4)], 0.0f);
    vgs[1].StopValue = 5.0f;
    SetGateSoluteConcentrations(1);
    EXPECT_EQ(box.solute[box.Node(4, 4, 4)], 0.1f);
}

}  // namespace
