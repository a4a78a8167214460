// The flow and fill kernels on a run's own arrays: a small box read through the mesh reader and
// set up by the input driver's grid steps (gate cells, cell map, fractions, states, contacts,
// field store, gate face cells), then run through the run-loop wiring. Only the heat, process
// and output callees of the loop are stood in for.
#include "compute/app/bindflow.h"
#include "compute/app/bindviews.h"

#include "compute/app/demoproject_test.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/fill/balance.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/fill/gatecells.h"
#include "compute/flow/flowstage.h"
#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/output/packjobs.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace tn::compute {
namespace {

using test::MeshModel;
using test::TempProject;

constexpr int NX = 4, NY = 3, NZ = 6; // interior cells of 1 cm
constexpr float kRho = 2.4f;           // g/cm3
constexpr float kGate = 10.0f;         // cm/s, upwards through the Z- face

// A closed box of cast cells with (optionally) a velocity gate under cells i = 2..3, j = 2..3.
struct RunBox {
    TempProject project{"bindflow"};
    std::vector<std::string> calls;
    std::vector<double> balanceError;  // |melt - poured| after each balance, cm3
    std::vector<float> inflow;         // the gates' inflow rate of each step, cm3/s

    // gate: a velocity gate under the box; volumeGate: instead a gate entity (type 16) of two
    // cells at the bottom corner that feeds upwards.
    explicit RunBox(bool gate, bool volumeGate = false) {
        clear_memory(); // a store left by an earlier test is not this run's
        InputState& s = RunInput();
        s = InputState{};
        MeshModel m;
        m.resize(NX, NY, NZ, 1);
        m.entities = {{1, 1, 1, "Cavity", "part", 0x0000FF}, {2, 2, 0, "Mould", "sand", 0x204060}};
        if (volumeGate) {
            m.entities.push_back({3, 1, 16, "Gate", "inlet", 0x00FF00});
            m.at(0, 0, 0) = m.at(1, 0, 0) = 3;
        }
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(test::Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = 1;
        s.Control.SolvingScheme = 1;
        s.Control.FillingMaxIterations = 500;
        s.Control.FillingTolerance = 1e-5f;
        // A step weight that keeps the transport's Courant number below 1 to the end: with the
        // default 0.9 the step may nearly double once the first 100 steps are past, and the
        // transport then clips melt that the next balance puts back a step later.
        s.Control.VofTimeWeight = 0.3f;
        s.Models.Gravity.G[2] = -980.0f;
        s.Run.BodyForce[2] = -980.0f;
        s.End.EndType = 1; // the run ends with its filling
        s.End.FillingEndFraction = 0.996f;
        s.Inflow.Gates.assign(12, GateRecord{});
        s.Inflow.Conditions.assign(2, GateCondition{});
        s.Modules.GateConditionKind.assign(2, 0);
        if (gate) {
            s.Inflow.GateCount = 1;
            GateRecord& r = s.Inflow.Gates[1];
            r.Active = true;
            r.Direction = 5.0f; // Z-
            r.Extent[0] = 1, r.Extent[1] = 1, r.Extent[2] = 2, r.Extent[3] = 2;
            GateCondition& c = s.Inflow.Conditions[1];
            for (PropertyTable& t : c.Flow) t = PropertyTable{0, 1, {-1e-10f, 0.0f, 1e10f}, {0.0f, 0.0f, 0.0f}};
            c.Flow[2].y = {kGate, kGate, kGate};
        }
        if (volumeGate) {
            s.Process.VolumeGateCount = 1;
            s.Process.VolumeGates.assign(2, GateEntityRecord{});
            GateEntityRecord& r = s.Process.VolumeGates[1];
            r.Entity = 3;
            r.FlowKind = 0;
            r.GateNumber = int16_t(s.Inflow.GateCount + 1);
            r.Flag = 1;
            r.Direction[2] = 1.0f;
            r.FaceCode = 5; // +z
            r.Flow = PropertyTable{0, 1, {-1e-10f, 0.0f, 1e10f}, {kGate, kGate, kGate}};
            r.FlowStop = 1e10f;
            r.Thermal = PropertyTable{0, 1, {-273.0f, 0.0f, 1e10f}, {700.0f, 700.0f, 700.0f}};
            s.Modules.VolumeGateFlowKind.assign(2, 0);
        }
        // The input driver's grid steps, in its order.
        BuildCastEntityList(s);
        InitGateCells(s);
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        GridReportInputs report;
        report.GateEntityCount = s.Process.VolumeGateCount;
        AllocateFieldsAndReportGrid(s, project.paths(), false, report);
        BuildGateFaceCells(s);

        ProjectName = "P";
        ProjectFolder = project.dir().string();
        ResultFolder = (project.dir() / "P_Res").string();
        InstallRunHooks();
        // Stand-ins for the heat, process and output callees (other areas of the solver).
        // The process set-up primes the volume gates' cells; the other process callees are stood in for.
        if (!volumeGate) RunCalls.InitProcessModules = [] {};
        RunCalls.SetIniTemp = [] {};
        RunCalls.SetIniProperties = [] {
            for (int32_t n = 0; n <= FieldSizes.NGRID; ++n) Density[n] = kRho;
            for (int32_t c = 0; c <= FieldSizes.NCELL; ++c) Viscosity[c] = 0.01f;
        };
        RunCalls.SpecialModule_First = [] {};
        RunCalls.CheckDiskSpaceForProgressResult = [](int) {};
        RunCalls.PrintTQRVer010002 = [](int) {};
        RunCalls.CheckDiskSpaceForHistoryResult = [](int) {};
        RunCalls.WriteHistoryResultFile = [](int, int) {};
        RunCalls.RunBackPressureTool = [](int) {};
        RunCalls.ProcessInterrupt = [] {};
        FillHooks.write_filling_event = [](const float*, const float*) {};
        FillHooks.RunLogLine = [](const char*) {};
        FillHooks.OpenAuxResultFileMarked = [](int) {};
        FillHooks.CheckDiskSpaceForProgressResult = [](int) {};
        FillHooks.PrintTQRVer010002 = [](int) {};
        FillHooks.WriteStepOutputs = [] {};
        FillHooks.WriteSensorFile = [] {};
        FlowHooks.write_filling_event = [](float*, float*) {};
        FlowHooks.RunLog = [](const char*) {};
    }
    ~RunBox() {
        InstallRunHooks();
        clear_memory();
    }

    static int32_t Cell(int i, int j, int k) { return FlowCells.GridToCell[MeshGrid.ijk(i, j, k)]; }
    // Melt in the cast cells but the gate entity's (cm3), in double.
    static double Melt() {
        double v = 0.0;
        for (int k = 2; k <= MeshGrid.KM1; ++k)
            for (int j = 2; j <= MeshGrid.JM1; ++j)
                for (int i = 2; i <= MeshGrid.IM1; ++i) {
                    if (RunInput().Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(i, j, k))] == 3) continue;
                    const int32_t c = Cell(i, j, k);
                    v += double(FluidFraction[c]) * FlowCells.CellVolume[c];
                }
        return v;
    }
};

// The whole filling loop on the run's arrays: the gate fills the box, the melt in the box
// follows the poured volume every step, and the loop ends with the end of filling.
TEST(BindFlow, GateFillsTheBoxThroughTheFillingLoopWithMeltEqualToPoured) {
    RunBox box(true);
    static RunBox* self;
    self = &box;
    static void (*balance)() = nullptr;
    balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = [] {
        balance();
        self->balanceError.push_back(std::fabs(RunBox::Melt() - double(Balance.POURED_VOLUME)));
        self->inflow.push_back(SolverRun.InflowRate);
    };
    ASSERT_NO_THROW(Hooks.runFillingOnly());

    // The gate cells of the run: four ghost cells under the gate, fed at the gate's speed
    // through its condition tables (4 cm2 at 10 cm/s).
    const double cavity = double(NX * NY * NZ);
    const float rate = 4.0f * kGate;
    EXPECT_EQ(GateCells.Count, 4);
    EXPECT_EQ(Fill.GateCellCount, 4);
    ASSERT_FALSE(box.inflow.empty());
    for (const float q : box.inflow) ASSERT_NEAR(q, rate, 1e-3f);
    EXPECT_NEAR(Filling.CAVITY_VOLUME, cavity, 1e-3);
    for (std::size_t n = 0; n < box.balanceError.size(); ++n)
        ASSERT_LT(box.balanceError[n], 1e-3 * cavity) << "step " << n;
    // Filled: the loop ended on the end of filling, with the box full and nothing lost.
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);
    EXPECT_GE(SolverRun.FillingRate, 0.996f);
    EXPECT_NEAR(RunBox::Melt(), cavity, 0.01 * cavity);
    // Filling ends once the cavity is nearly full and every cell is wet (the last pockets are
    // filled then); the clock agrees with what the gate poured, and the balance books the
    // melt of the fill-up as poured too, so that it holds the melt in the box.
    const double fillUp = double(Filling.FILL_UP_ADDED) - double(Filling.FILL_UP_REMOVED);
    EXPECT_GT(fillUp, 0.0);
    EXPECT_GE(Balance.POURED_VOLUME - fillUp, 0.95 * cavity);
    EXPECT_NEAR(Balance.POURED_VOLUME - fillUp, rate * SolverRun.SimTime, 0.01 * cavity);
    EXPECT_NEAR(Balance.POURED_VOLUME, RunBox::Melt(), 1e-3 * cavity);
}

// A volume gate at the bottom corner fills the box through the filling loop: the melt in the
// box follows what the gate poured at every step, and the loop ends with the end of filling.
TEST(BindFlow, VolumeGateFillsTheBoxThroughTheFillingLoop) {
    RunBox box(false, true);
    // What an earlier run in this process poured is not this run's.
    Balance.POURED_VOLUME = 50.0f;
    Balance.OUTFLOW_VOLUME = 3.0f;
    static RunBox* self;
    self = &box;
    static void (*balance)() = nullptr;
    balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = [] {
        balance();
        self->balanceError.push_back(std::fabs(RunBox::Melt() - double(Balance.POURED_VOLUME)));
        self->inflow.push_back(SolverRun.InflowRate);
    };
    ASSERT_NO_THROW(Hooks.runFillingOnly());
    // The gate's two cells are not cavity; they are full gate cells while it feeds upwards
    // through their top faces (2 cm2 at 10 cm/s), and the end of filling empties them.
    const double cavity = double(NX * NY * NZ - 2);
    EXPECT_NEAR(Filling.CAVITY_VOLUME, cavity, 1e-3);
    for (const int i : {2, 3}) {
        EXPECT_EQ(FlowCells.CellState[RunBox::Cell(i, 2, 2)], -4);
        EXPECT_EQ(FluidFraction[RunBox::Cell(i, 2, 2)], 0.0f);
    }
    ASSERT_FALSE(box.inflow.empty());
    for (const float q : box.inflow) ASSERT_NEAR(q, 2.0f * kGate, 1e-3f);
    for (std::size_t n = 0; n < box.balanceError.size(); ++n)
        ASSERT_LT(box.balanceError[n], 1e-3 * cavity) << "step " << n;
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);
    EXPECT_NEAR(RunBox::Melt(), cavity, 0.01 * cavity);
}

// At the end of filling in run mode 3 the filling stage closes the empty cells through the
// flow kernels; they act on its decision, not on the run words of the step's start.
TEST(BindFlow, EndOfFillingReachesTheCellStatesTheFillingStageAsksFor) {
    RunBox box(false);
    InputState& s = RunInput();
    s.Control.AnalysisRunMode = 3;
    SolverRun = RunWords{};
    SolverRun.RunMode = 3;
    SolverRun.Gravity[2] = -980.0f;
    BindFlowViews(s);
    RunCalls.InitFlowFields();
    // The lower half holds melt, the upper half is empty.
    for (int k = 2; k <= MeshGrid.KM1; ++k)
        for (int j = 2; j <= MeshGrid.JM1; ++j)
            for (int i = 2; i <= MeshGrid.IM1; ++i) FluidFraction[RunBox::Cell(i, j, k)] = k <= 4 ? 1.0f : 0.0f;
    ASSERT_EQ(SolverRun.FillingFinished, 0);
    Filling.FILLED = 1;
    FillHooks.SetBetanCavity();
    EXPECT_EQ(FlowCells.CellState[RunBox::Cell(2, 2, MeshGrid.KM1)], -1);
    EXPECT_GE(FlowCells.CellState[RunBox::Cell(2, 2, 2)], 0);
}

// A full box at rest after filling, on the cell-centred and the staggered path: the flow
// stages keep the hydrostatic pressure and no velocity appears.
TEST(BindFlow, MeltAtRestKeepsHydrostaticPressureOnTheRunArrays) {
    for (const int cellCentred : {1, 0}) {
        SCOPED_TRACE(cellCentred ? "cell-centred" : "staggered");
        RunBox box(false);
        InputState& s = RunInput();
        s.Optional.Options.CellCenteredSolver = cellCentred;
        s.Control.FillingTolerance = 1e-7f;
        s.Control.FillingMaxIterations = 20000;
        // The pre-loop part of a run with a full box at rest.
        RunCalls.SetIniProperties();
        for (int32_t c = 1; c <= FieldSizes.NCELL; ++c)
            if (FlowCells.CellState[c] > 0) FluidFraction[c] = FluidFractionOld[c] = 1.0f;
        SolverRun = RunWords{};
        SolverRun.RunMode = 1;
        SolverRun.FillingFinished = 1;
        SolverRun.CellCenteredSolver = cellCentred;
        SolverRun.SurfaceVelocityScheme = 1;
        SolverRun.Gravity[2] = -980.0f;
        SolverRun.TimeStep = 0.01f;
        BindFlowViews(s);
        RunCalls.InitFlowFields();
        RunCalls.Chkfield();
        RunCalls.PetaCal();
        for (int step = 0; step < 5; ++step) {
            SolverRun.TimeStep = 0.01f;
            RunCalls.CalFlow();
        }
        float umax = 0.0f;
        for (int32_t c = 1; c <= FieldSizes.NCELL; ++c)
            if (FlowCells.CellState[c] > 0)
                umax = std::max({umax, std::fabs(VelocityU[c]), std::fabs(VelocityV[c]), std::fabs(VelocityW[c])});
        // No spurious flow beyond the solve's tolerance: a small share of one step's free fall.
        EXPECT_LT(umax, 2e-3f * 980.0f * 0.01f);
        // Δp = ρ·g·Δz between layers (1 cm apart), in every column.
        for (int k = 2; k < MeshGrid.KM1; ++k)
            for (int j = 2; j <= MeshGrid.JM1; ++j)
                for (int i = 2; i <= MeshGrid.IM1; ++i) {
                    const float dp = Pressure[RunBox::Cell(i, j, k)] - Pressure[RunBox::Cell(i, j, k + 1)];
                    ASSERT_NEAR(dp, kRho * 980.0f, 0.002f * kRho * 980.0f) << i << " " << j << " " << k;
                }
    }
}

} // namespace
} // namespace tn::compute

namespace tn::compute {
namespace {

// The demo casting (sprue, runner, ingate, plate in sand) written by makedemo in filling-only
// mode, read by the solver's own input step and filled through the filling-only loop: the
// velocity gate pours at its speed over its area, the cast's melt follows what was poured at
// every step, and the loop ends with the end of filling. Run by the BindFlowDemoFilling CTest,
// which names makedemo in TN_FLOW_DEMO_MAKER; the heat callees of the loop are stood in for.
TEST(BindFlowDemo, DemoCastingFillsThroughTheInputAndTheFillingLoop) {
    const char* maker = std::getenv("TN_FLOW_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_FLOW_DEMO_MAKER names no makedemo";
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_bindflow_demo", {"--run-mode", "1"}, dir));
    InputState& s = RunInput();
    ASSERT_EQ(s.Control.AnalysisRunMode, 1);
    ASSERT_EQ(s.Inflow.GateCount, 1);
    test::StandInHeatCallees();
    static std::vector<double> error, inflow;
    error.clear(), inflow.clear();
    static void (*balance)() = nullptr;
    balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = [] {
        balance();
        double melt = 0.0;
        for (int32_t l = 1; l <= CastCellList.NCASTCELL; ++l) {
            const int32_t c = FlowCells.GridToCell[std::size_t(
                MeshGrid.ijk(CastCellList.I[std::size_t(l)], CastCellList.J[std::size_t(l)], CastCellList.K[std::size_t(l)]))];
            melt += double(FluidFraction[c]) * FlowCells.CellVolume[std::size_t(c)];
        }
        error.push_back(melt - double(Balance.POURED_VOLUME));
        inflow.push_back(SolverRun.InflowRate);
    };
    ASSERT_NO_THROW(Hooks.runFillingOnly());
    // 50 cm/s over the 20 mm square gate.
    ASSERT_GT(inflow.size(), 20u);
    for (const double q : inflow) ASSERT_NEAR(q, 200.0, 0.01);
    const double cavity = Filling.CAVITY_VOLUME;
    EXPECT_NEAR(cavity, 352.0, 1.0); // plate, ingate, runner and sprue at 10 mm cells
    // The cast's melt follows what was poured at every step: exactly but for the few steps in
    // which the falling jet splashes in the runner, which the balance's correction closes
    // again within a few steps.
    int off = 0;
    for (std::size_t n = 0; n < error.size(); ++n) {
        ASSERT_LT(std::fabs(error[n]), 0.01 * cavity) << "step " << n;
        off += std::fabs(error[n]) > 1e-3 * cavity;
    }
    EXPECT_LT(off, 10);
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);
    // What the gate poured and what the end-of-filling fill-up added (the balance books both)
    // make the cavity.
    const double fillUp = double(Filling.FILL_UP_ADDED) - double(Filling.FILL_UP_REMOVED);
    EXPECT_GE(Balance.POURED_VOLUME - fillUp, 0.95 * cavity);
    EXPECT_NEAR(Balance.POURED_VOLUME - fillUp, 200.0 * SolverRun.SimTime, 0.01 * cavity);
    EXPECT_NEAR(Balance.POURED_VOLUME, cavity, 1e-3 * cavity);
    test::EndDemoRun(dir);
}

} // namespace
} // namespace tn::compute

namespace tn::compute {
namespace {

// The demo casting fed by a volume gate (makedemo --volume-gate: a gate entity on the sprue,
// inside a mould closed on top), read by the solver's own input step and filled through the
// filling-only loop: the gate pours at its speed over its contact faces with the sprue, the
// cast's melt follows what was poured, and the loop ends with the end of filling. Run by the
// BindFlowDemoVolumeGate CTest, which names makedemo in TN_FLOW_DEMO_MAKER.
TEST(BindFlowVolumeGateDemo, VolumeGateFillsTheDemoCastingThroughTheInputAndTheFillingLoop) {
    const char* maker = std::getenv("TN_FLOW_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_FLOW_DEMO_MAKER names no makedemo";
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_bindflow_volgate", {"--run-mode", "1", "--volume-gate"}, dir));
    InputState& s = RunInput();
    ASSERT_EQ(s.Inflow.GateCount, 0);
    ASSERT_EQ(s.Process.VolumeGateCount, 1);
    const int gateEntity = s.Process.VolumeGates[1].Entity;
    ASSERT_EQ(s.Mesh.EntityType[std::size_t(gateEntity)], 16);
    EXPECT_EQ(s.Process.VolumeGates[1].FaceCode, 6); // downwards into the sprue
    test::StandInHeatCallees();
    static int gate;
    gate = gateEntity;
    struct Sample {
        double time, melt, poured, inflow, gateMelt;
    };
    static std::vector<Sample> samples;
    samples.clear();
    static void (*balance)() = nullptr;
    balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = [] {
        balance();
        // The cast's melt apart from the gate's own cells, which stay full while it feeds.
        double melt = 0.0, gateMelt = 0.0;
        for (int32_t l = 1; l <= CastCellList.NCASTCELL; ++l) {
            const int32_t n = MeshGrid.ijk(CastCellList.I[std::size_t(l)], CastCellList.J[std::size_t(l)],
                                           CastCellList.K[std::size_t(l)]);
            const int32_t c = FlowCells.GridToCell[std::size_t(n)];
            const double v = double(FluidFraction[c]) * FlowCells.CellVolume[std::size_t(c)];
            (RunInput().Mesh.EntityOfNode[std::size_t(n)] == gate ? gateMelt : melt) += v;
        }
        samples.push_back({SolverRun.SimTime, melt, double(Balance.POURED_VOLUME), double(SolverRun.InflowRate), gateMelt});
    };
    ASSERT_NO_THROW(Hooks.runFillingOnly());

    const double cavity = Filling.CAVITY_VOLUME;
    EXPECT_NEAR(cavity, 352.0, 1.0); // the demo's cavity; the gate entity is not part of it
    ASSERT_GT(samples.size(), 20u);
    const double gateVolume = samples.front().gateMelt;
    EXPECT_NEAR(gateVolume, 2.0 * 2.0 * 2.0, 1e-3); // 20 x 20 x 20 mm, full while it feeds
    // Every step: the gate pours 50 cm/s over its 20 mm square contact with the sprue, keeps
    // its cells full, and the cast's melt follows what it poured, exactly but for the steps in
    // which the falling jet splashes in the runner (as with the demo's top gate), which the
    // balance's correction closes again within a few steps.
    int off = 0;
    double worst = 0.0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const Sample& q = samples[n];
        ASSERT_NEAR(q.inflow, 200.0, 0.01) << "step " << n;
        ASSERT_NEAR(q.gateMelt, gateVolume, 1e-3) << "step " << n;
        ASSERT_NEAR(q.poured, 200.0 * q.time, 0.01 * cavity) << "step " << n;
        const double error = std::fabs(q.melt - q.poured);
        ASSERT_LT(error, 0.01 * cavity) << "step " << n << " at " << q.time << " s";
        worst = std::max(worst, error);
        off += error > 1e-3 * cavity;
    }
    EXPECT_LT(off, 10) << samples.size() << " steps, worst " << worst << " cm3";
    // The frames the demo checker reads (every 10 % of filling) hold the poured melt within 2 %.
    for (int k = 1; k <= 9; ++k) {
        const double at = 0.1 * k * cavity;
        auto q = std::find_if(samples.begin(), samples.end(), [&](const Sample& x) { return x.poured >= at; });
        ASSERT_NE(q, samples.end());
        EXPECT_LE(std::fabs(q->melt - q->poured), 0.02 * q->poured) << k * 10 << " %";
    }
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);
    EXPECT_GE(Balance.POURED_VOLUME, 0.95 * cavity);
    test::EndDemoRun(dir);
}

} // namespace
} // namespace tn::compute
