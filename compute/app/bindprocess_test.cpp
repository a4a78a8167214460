// The process state bound to a real run: a mesh read from its bytes, the flow cells, cell
// lists and field store built by the input side, then the run calls as tncompute installs them.
#include "compute/app/bindprocess.h"

#include "compute/app/bindviews.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/fill/balance.h"
#include "compute/init/castcontacts.h"
#include "compute/init/cyclepreset.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

namespace tn::compute {
namespace {

using test::MeshModel;
using test::TempProject;

int g_propCalls = 0;

// A 6 x 4 x 3 box of 1 cm cells: a mould layer (entity 2) at x = 1, the cavity (entity 1) with
// a stopper (entity 3, type 13) across x = 4; filled in the run's own input.
struct BoundRun {
    TempProject p{"bindproc"};
    BoundRun() {
        InstallRunHooks();
        InputState& s = RunInput();
        s = InputState{};
        MeshModel m;
        m.resize(6, 4, 3, 1);
        m.entities.push_back({3, 1, 13, "Stopper", "stopper", 0});
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 4; ++j) m.at(3, j, k) = 3, m.at(0, j, k) = 2;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(test::Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = 1;
        BuildCastEntityList(s);
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        InitSteps.ApplyGatePressureBC = [] {}; // no gate here; the flow binding owns the real one
        InitFlowFields(s, false, false);
        // Settings: a stopper opened after 0.5 s, a gauge void pressure.
        s.Optional.Stoppers.Count = 1;
        s.Optional.Stoppers.Stoppers.resize(2);
        s.Optional.Stoppers.Stoppers[1].Entity = 3;
        s.Optional.Stoppers.Stoppers[1].Mode = 0;
        s.Optional.Stoppers.Stoppers[1].Threshold = 0.5f;
        s.Run.VoidPressure = 500.0f;
        SolverRun = RunWords{};
        SolverRun.RunMode = 1;
        SolverRun.TimeStep = 0.01f;
        BindProcessViews(s);
        ProcHooks.SetPropV = [] { ++g_propCalls; };
    }
    ~BoundRun() {
        clear_memory();
        InstallRunHooks();
    }
    int32_t Cell(int i, int j, int k) const { return FlowCells.GridToCell[FieldSizes.IMAX * (FieldSizes.JMAX * (k - 1) + j - 1) + i]; }
};

TEST(BindProcess, ViewsPointAtTheRunsStoresAndListsFollowTheInitialisation) {
    BoundRun r;
    const InputState& s = RunInput();
    EXPECT_EQ(Proc.CellState, FlowCells.CellState.data());
    EXPECT_EQ(Proc.GridToCell, FlowCells.GridToCell.data());
    EXPECT_EQ(Proc.CastListI, CastCellList.I.data());
    EXPECT_EQ(Proc.OpenCastI, CastCellI);
    EXPECT_EQ(Proc.NCASTCELL, 5 * 4 * 3);
    EXPECT_EQ(Proc.CastCellCount, CellLists.CastCellCount);
    EXPECT_EQ(Proc.EntityOfNode, s.Mesh.EntityOfNode.data());
    EXPECT_EQ(Entities.CellVolume, FlowCells.CellVolume.data());
    EXPECT_EQ(Centrifugal.AreaY, FlowCells.CellFaceFractionY.data());
    EXPECT_EQ(Proc.NCELL, FieldSizes.NCELL);
    // Cell centres from the widths, the first interior cell starting at 0.
    EXPECT_FLOAT_EQ(Centrifugal.CellCentreX[2], 0.5f);
    EXPECT_FLOAT_EQ(Centrifugal.CellCentreX[4], 2.5f);
    EXPECT_EQ(Entities.Nodes[3].size(), 12u);
    EXPECT_FLOAT_EQ(Entities.CastVolume[3], 12.0f);

    // The process set-ups through the run's own call: the stopper closes its cells.
    const int32_t openBefore = CellLists.CastCellCount;
    RunCalls.InitProcessModules();
    EXPECT_EQ(FlowCells.CellState[r.Cell(5, 3, 3)], -3);
    EXPECT_EQ(FlowCells.CellState[r.Cell(3, 2, 2)], 1);

    // The first step after 0.5 s: empty cells at the void pressure, the stopper open, the open
    // list rebuilt and its count handed back to the shared lists.
    g_propCalls = 0;
    SolverRun.SimTime = 0.6f;
    RunCalls.SpecialModule_First();
    EXPECT_EQ(g_propCalls, 1);
    EXPECT_EQ(FlowCells.CellState[r.Cell(5, 3, 3)], 1);
    EXPECT_FLOAT_EQ(Pressure[r.Cell(3, 2, 2)], 500.0f);
    EXPECT_EQ(Proc.CastCellCount, 5 * 4 * 3);
    EXPECT_EQ(CellLists.CastCellCount, Proc.CastCellCount);
    EXPECT_GE(CellLists.CastCellCount, openBefore);
}

// A gate-entity record's inflow cells are its contact planes in every partner group, in
// partner order: here entity 3 read as a gate entity feeding the cavity on both sides, with
// one more group towards an outlet (partner 0) appended to its record.
TEST(BindProcess, GateEntityInflowCellsAreItsContactPlaneGroups) {
    BoundRun r;
    InputState& s = RunInput();
    s.Process.VolumeGateCount = 1;
    s.Process.VolumeGates.resize(2);
    s.Process.VolumeGates[1].Entity = 3;
    s.Process.VolumeGates[1].FaceCode = 1;
    EntityCellRecord& rec = CastContacts.EntityCellList[3];
    const int32_t castPlanes = rec.PlaneTotal();
    ASSERT_GT(castPlanes, 0);
    ++rec.PartnerCount;
    rec.Partners.push_back(0), rec.PartnerSource.push_back(1), rec.PartnerPlaneCount.push_back(1);
    rec.PlaneNode.push_back(0);
    rec.PlaneI.push_back(5), rec.PlaneJ.push_back(5), rec.PlaneK.push_back(4);
    BindProcessViews(s);
    ASSERT_EQ(Proc.GateEntities.size(), 1u);
    const GateEntityInflow& g = Proc.GateEntities[0];
    EXPECT_EQ(g.Kind, 1);
    ASSERT_EQ(g.I.size(), std::size_t(castPlanes) + 1);
    for (std::size_t q = 0; q < g.I.size(); ++q) EXPECT_EQ(g.I[q], 5) << q;
    EXPECT_EQ(g.J.back(), 5);
    EXPECT_EQ(g.K.back(), 4);
    EXPECT_EQ(Entities.GateEntityNumbers, (std::vector<int32_t>{0, 3}));
}

// The fast-flow state of the set-up's table reaches the run loop once melt is pouring in and
// none has left; a state of 2.7 counts as 2 and leaves it off.
TEST(BindProcess, TheStepsFastFlowStateReachesTheRunLoop) {
    struct Case {
        float state, poured, outflow;
        int on;
    } cases[] = {{1.0f, 5.0f, 0.0f, 1}, {2.7f, 5.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0}, {1.0f, 5.0f, 1.0f, 0}};
    for (const Case& c : cases) {
        BoundRun r;
        InputState& s = RunInput();
        s.Modules.FastFlowOn = 1;
        PropertyTable& t = s.Process.FastFlow.Table;
        t.dependency = 0, t.count = 1, t.x = {-1e-10f, 0.0f, 1e10f}, t.y = {c.state, c.state, c.state};
        BindProcessViews(s);
        Balance.POURED_VOLUME = c.poured, Balance.OUTFLOW_VOLUME = c.outflow;
        SolverRun.InflowRate = 2.0f, SolverRun.SimTime = 0.1f;
        RunCalls.SpecialModule_First();
        EXPECT_EQ(SolverRun.FastFlowCurrentlyOn, c.on) << c.state << " " << c.poured << " " << c.outflow;
        Balance.POURED_VOLUME = Balance.OUTFLOW_VOLUME = 0.0f;
    }
}

// A cycle entity preset on the mould reaches the mould's temperatures through the step
// prologue, for the cycle the loop is in.
TEST(BindProcess, CyclePresetsApplyThroughTheStepPrologue) {
    BoundRun r;
    InputState& s = RunInput();
    CycleEntityPresetSettings& p = s.Optional.Presets;
    p.On = 1;
    p.Cycles.resize(3);
    CyclePresetRecord& rec = p.Cycles[2];
    rec.Size(s.Mesh.EntityCount);
    rec.CycleGiven = 1;
    rec.TempGiven[2] = 1, rec.HtFlag2[2] = 1;
    rec.TempTable[2].count = 1, rec.TempTable[2].x = {-1e-10f, 0.0f, 1e10f}, rec.TempTable[2].y = {300.0f, 300.0f, 300.0f};
    BindProcessViews(s);
    static CastHeatValues cast;
    PresetHeat heat;
    heat.Cast = &cast;
    SetProcessPresetHeat(heat);
    SolverRun.RunMode = 3;
    const int32_t mould = FieldSizes.IMAX * (FieldSizes.JMAX + 1) + 2; // node (2, 2, 2)
    Temperature[mould] = 0.0f;
    SolverRun.CurrentCycle = 1; // no presets given for cycle 1
    RunCalls.SpecialModule_First();
    EXPECT_EQ(Temperature[mould], 0.0f);
    SolverRun.CurrentCycle = 2;
    RunCalls.SpecialModule_First();
    EXPECT_FLOAT_EQ(Temperature[mould], 300.0f - s.Run.ReferenceTemperature);
    SetProcessPresetHeat(PresetHeat{});
}

} // namespace
} // namespace tn::compute
