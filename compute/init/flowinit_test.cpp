#include "compute/init/flowinit.h"

#include "compute/init/fieldalloc.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// 3x3x3 interior: a cast row along x at (j, k) = (3, 3) through both x faces; the ghost node
// before it carries melt (as the gate set-up marks it).
struct Fixture {
    InputState s;
    TempProject p{"flowinit"};
    std::vector<std::string> calls;
    Fixture() {
        MeshModel m;
        m.resize(3, 3, 3, 2);
        for (int i = 0; i < 3; ++i) m.at(i, 1, 1) = 1;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Mesh.EntityOfNode[MeshGrid.ijk(1, 3, 3)] = 1;
        s.Control.AnalysisRunMode = 3;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        CastCellList = CastCellListStore{};
        CastCellList.NCASTCELL = CastCellList.NCASTCELLMIN = 3;
        CastCellList.I = {0, 2, 3, 4}, CastCellList.J = {0, 3, 3, 3}, CastCellList.K = {0, 3, 3, 3};
        FluidFraction[cell(3, 3, 3)] = EmptyFractionLimit; // partly filled, not fluid
        FluidFraction[cell(4, 3, 3)] = 1.0f;                // fluid, full
        InitSteps = InitHooks{};
        InitSteps.ApplyGatePressureBC = [this] { calls.push_back("ApplyGatePressureBC"); };
    }
    ~Fixture() { clear_memory(); }
    static int cell(int i, int j, int k) { return FlowCells.GridToCell[MeshGrid.ijk(i, j, k)]; }
    void Gate(int dir, int a1, int b1, int a2, int b2) {
        InflowSettings& in = s.Inflow;
        in.Gates.resize(std::max<std::size_t>(in.Gates.size(), 12));
        GateRecord& g = in.Gates[++in.GateCount];
        g.Direction = float(dir);
        g.Extent[0] = float(a1), g.Extent[1] = float(b1), g.Extent[2] = float(a2), g.Extent[3] = float(b2);
    }
};

} // namespace

TEST(FlowInit, CellListsOfAFillingRun) {
    Fixture f;
    InitFlowFields(f.s, false, false);
    EXPECT_EQ(CellLists.CastCellCount, 3);
    EXPECT_EQ(CellLists.FluidCellCount, 1);
    EXPECT_EQ(FluidCellI[1], 4);
    EXPECT_EQ(CellLists.PartialCellCount, 1); // F = FEmpty only
    EXPECT_EQ(PartialCellI[1], 3);
    // Interior non-cast nodes beside the row (it reaches both x faces): 3 cells × 4 sides.
    EXPECT_EQ(CellLists.WallCellCount, 12);
    EXPECT_EQ(f.calls, std::vector<std::string>{"ApplyGatePressureBC"});
}

TEST(FlowInit, FaceCodesOfSymmetryGatesAndOutlets) {
    Fixture f;
    f.s.Inflow.Faces[4].Symmetric = 1; // Z-
    f.Gate(1, 2, 2, 2, 2);             // X- at (j, k) = (3, 3): the cast ghost node
    f.Gate(1, 1, 1, 1, 1);             // X- at (2, 2): a mould cell, no inflow
    f.s.Hpdc.OutletCount = 1;
    f.s.Hpdc.Outlets.resize(2);
    const int out[6] = {0, 2, 2, 2, 2, 2}; // X+ at (3, 3)
    std::copy(out, out + 6, f.s.Hpdc.Outlets[1].Extent);
    // X+ ghost node carries melt as well.
    FlowCells.CellState[Fixture::cell(MeshGrid.IMAX, 3, 3)] = 1;
    InitFlowFields(f.s, false, true);
    const int x = 3 + MeshGrid.JMAX * 2;
    EXPECT_EQ(FaceCodeXMin[x], 4);
    EXPECT_EQ(FlowCells.CellState[Fixture::cell(1, 3, 3)], 4);
    EXPECT_EQ(FaceCodeXMin[2 + MeshGrid.JMAX], 0);
    EXPECT_EQ(FaceCodeXMax[x], 3);
    for (int e = 1; e <= MeshGrid.IMAX * MeshGrid.JMAX; ++e) EXPECT_EQ(FaceCodeZMin[e], 2);
    EXPECT_EQ(FaceCodeZMax[7], 0);
    EXPECT_TRUE(f.calls.empty()); // filling finished: no gate pressure
}

TEST(FlowInit, GateAndOutletOnOneEntryGiveTheOutletCode) {
    Fixture f;
    f.Gate(1, 2, 2, 2, 2);
    f.s.Hpdc.OutletCount = 1;
    f.s.Hpdc.Outlets.resize(2);
    const int out[6] = {0, 1, 2, 2, 2, 2};
    std::copy(out, out + 6, f.s.Hpdc.Outlets[1].Extent);
    InitFlowFields(f.s, false, false);
    EXPECT_EQ(FaceCodeXMin[3 + MeshGrid.JMAX * 2], 3);
}

TEST(FlowInit, MissingStepsEndTheRunByName) {
    Fixture f;
    InitSteps.ApplyGatePressureBC = nullptr;
    try {
        InitFlowFields(f.s, false, false);
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "ApplyGatePressureBC is not available in this build.");
    }
    // An initial distribution stores the first progress frame through the result writer.
    f.s.Optional.InitDistribution.Enabled = 1;
    std::vector<std::string> calls;
    InitSteps.CheckDiskSpaceForProgressResult = [&](int k) { calls.push_back("disk" + std::to_string(k)); };
    InitSteps.PrintTQRVer010002 = [&](int k) { calls.push_back("tqr" + std::to_string(k)); };
    InitSteps.ApplyGatePressureBC = [&] { calls.push_back("gate"); };
    InitFlowFields(f.s, false, false);
    EXPECT_EQ(calls, (std::vector<std::string>{"disk2", "tqr0", "gate"}));
    EXPECT_EQ(CellLists.InitialFrameFlag, 1);
}
