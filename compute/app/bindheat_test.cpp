// The run's heat model over a real field store: a mesh read by the mesh reader, flow cells
// and field store built by the initialisation, and the heat entries of the run calls driven in
// the order of the solidification-only loop.
#include "compute/app/bindheat.h"
#include "compute/app/demoproject_test.h"
#include "compute/app/bindviews.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/fill/fillrate.h"
#include "compute/heat/channels.h"
#include "compute/heat/heatfields.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/flowinit.h"
#include "compute/init/inithooks.h"
#include "compute/init/setupsolver.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/testwriter_test.h"
#include "compute/output/packjobs.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

PropertyTable Table(std::vector<float> x, std::vector<float> y, float low = kTemperatureLowBound) {
    PropertyTable t;
    t.dependency = 3;
    t.count = static_cast<int32_t>(x.size());
    t.x.push_back(low);
    t.y.push_back(y.front());
    t.x.insert(t.x.end(), x.begin(), x.end());
    t.y.insert(t.y.end(), y.begin(), y.end());
    t.x.push_back(1e10f);
    t.y.push_back(y.back());
    return t;
}
PropertyTable Const(float v) { return Table({20.0f}, {v}); }

// A 3×3×3 cast block (entity 1, A356-like) in a steel die block of 7×7×7 cells of 1 cm, the
// domain faces adiabatic: the heat of the cast and the die together stays what it was. The
// die's capacity is constant and the alloy may take the two-point form (constant Cs and Cl
// outside its freezing range), so that Σ Cm·T·V is the heat content itself.
struct SolidificationRun {
    InputState s;
    TempProject p{"bindheat"};
    std::vector<int32_t> castNodes;

    explicit SolidificationRun(bool twoPointAlloy = false, int runMode = 4) {
        // The parallel loops over this small grid are short: on a shared machine, many workers
        // waiting for a core between them make the run crawl. The bits do not depend on it.
        omp_set_num_threads(2);
        MeshModel mm;
        mm.resize(7, 7, 7, 2);
        for (int k = 2; k <= 4; ++k)
            for (int j = 2; j <= 4; ++j)
                for (int i = 2; i <= 4; ++i) mm.at(i, j, k) = 1;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(mm), MeshReadContext{}, s, nullptr, &error)) << error;
        s.Control.AnalysisRunMode = runMode;
        s.Control.HeatTolerance = 1e-9f;
        s.Control.HeatMaxIterations = 500;
        s.Control.HeatRelaxationWorking = 1.0f;
        s.Run.ReferenceTemperature = -273.0f;
        MaterialSettings& m = s.Materials;
        m.EntryCount = 3;
        m.EntityCount = 2;
        m.Entities.resize(3);
        m.Entities[0].Density = Const(0.0012f);
        m.Entities[0].SpecificHeat = Const(0.24f);
        m.Entities[0].Conductivity = Const(6e-5f);
        m.Entities[0].Viscosity = Const(1.8e-4f);
        m.Entities[0].InitialTemperature = 25.0f;
        EntityPropertyRecord& alloy = m.Entities[1];
        alloy.Density = Table({500.0f, 700.0f}, {2.6f, 2.4f});
        alloy.SpecificHeat = twoPointAlloy ? Table({560.0f, 610.0f}, {0.22f, 0.26f}) : Table({20.0f, 800.0f}, {0.23f, 0.26f});
        alloy.Conductivity = Const(0.35f);
        alloy.Viscosity = Const(0.02f);
        alloy.Liquidus = 615.0f;
        alloy.Solidus = 555.0f;
        alloy.LatentHeat = 95.0f;
        alloy.InitialTemperature = 700.0f;
        EntityPropertyRecord& die = m.Entities[2];
        die.Density = Const(7.8f);
        die.SpecificHeat = Const(0.11f);
        die.Conductivity = Const(0.08f);
        die.Viscosity = Const(0.0f);
        die.InitialTemperature = 200.0f;
        m.Htc.assign(9, Const(0.0f));
        m.HtcAt(1, 2) = m.HtcAt(2, 1) = Const(0.05f);
        for (DomainFace& f : s.Inflow.Faces) {
            f.ThermalType = 1;
            f.Thermal = Const(0.0f);
        }
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        // The cast cell list of the contact set-up, k outer, j, i inner.
        CastCellList = CastCellListStore{};
        CastCellList.I.assign(1, 0), CastCellList.J.assign(1, 0), CastCellList.K.assign(1, 0);
        for (int k = 2; k <= MeshGrid.KMAX - 1; ++k)
            for (int j = 2; j <= MeshGrid.JMAX - 1; ++j)
                for (int i = 2; i <= MeshGrid.IMAX - 1; ++i) {
                    const int32_t n = MeshGrid.ijk(i, j, k);
                    if (s.Mesh.EntityOfNode[n] != 1) continue;
                    CastCellList.I.push_back(int16_t(i)), CastCellList.J.push_back(int16_t(j)), CastCellList.K.push_back(int16_t(k));
                    castNodes.push_back(n);
                    FlowCells.WetFlag[FlowCells.GridToCell[n]] = 1;
                    FluidFraction[FlowCells.GridToCell[n]] = 1.0f;
                }
        CastCellList.NCASTCELL = CastCellList.NCASTCELLMIN = int32_t(castNodes.size());
        SolverRun = RunWords{};
        SolverRun.RunMode = runMode;
        SolverRun.HeatOnlyPhase = runMode == 4 ? 1 : 0;
        SolverRun.FillingFinished = runMode == 4 ? 1 : 0;
        SolverRun.ReferenceTemperature = s.Run.ReferenceTemperature;
        SolverRun.HeatTimeWeight = 0.9f;
        SolverRun.AirInitialTemperature = 25.0f;
        ResetRunCalls();
        InstallHeatCalls();
        BindHeatModel(s);
    }
    ~SolidificationRun() {
        RunHeatHooks() = HeatRunHooks{};
        clear_memory();
    }

    // The initial temperatures by entity on the current scale.
    void SetTemperatures() {
        const float tref = s.Run.ReferenceTemperature;
        for (int32_t n = 1; n <= MeshGrid.NGRID; ++n) {
            const int32_t e = s.Mesh.EntityOfNode[n];
            Temperature[n] = s.Materials.Entities[std::size_t(e)].InitialTemperature - tref;
        }
    }
    // The pre-loop of the solidification-only loop as far as heat goes.
    void PreLoop() {
        RunCalls.SetupEnthalpyCurves();
        SetTemperatures();
        RunCalls.SetIniProperties();
        SetupSolverHooks.InitialHeatState();
    }
    // Σ Cm·T·V over the interior nodes of the cast and the die.
    double Heat() const {
        double sum = 0.0;
        for (int k = 2; k < MeshGrid.KMAX; ++k)
            for (int j = 2; j < MeshGrid.JMAX; ++j)
                for (int i = 2; i < MeshGrid.IMAX; ++i) {
                    const int32_t n = MeshGrid.ijk(i, j, k);
                    sum += double(HeatCapacity[n]) * Temperature[n] * s.Mesh.Dx[i] * s.Mesh.Dy[j] * s.Mesh.Dz[k];
                }
        return sum;
    }
    float MinCastSolid() const {
        float f = 1.0f;
        for (int32_t n : castNodes) f = std::min(f, SolidFraction[FlowCells.GridToCell[n]]);
        return f;
    }
    void Step(float dt) {
        SolverRun.TimeStep = dt;
        RunCalls.HeatWS();
        SolverRun.SimTime += dt;
        SolverRun.StepCount += 1;
    }
};

} // namespace

TEST(BindHeat, SolidificationOnlyReachesFullSolidWithHeatKept) {
    SolidificationRun r(true);
    r.PreLoop();
    // The model works on the field store's own arrays.
    const HeatModel& m = RunHeatModel();
    EXPECT_EQ(m.G.Temperature, Temperature);
    EXPECT_EQ(m.G.EffectiveHeatCapacity, HeatCapacity);
    EXPECT_EQ(m.G.NCAST, 27);
    EXPECT_EQ(m.G.NREDNODE + m.G.NBLACKNODE, 7 * 7 * 7);
    for (int32_t n : r.castNodes) ASSERT_EQ(SolidFraction[FlowCells.GridToCell[n]], 0.0f);
    const double h0 = r.Heat();
    const float castTemperature0 = Temperature[r.castNodes[13]];
    int steps = 0;
    bool measured = false;
    while (r.MinCastSolid() < 1.0f && steps < 1000) {
        r.Step(0.5f);
        measured = measured || RunHeatModel().S.HeatStepError > 0.0f;
        ++steps;
    }
    EXPECT_EQ(r.MinCastSolid(), 1.0f) << "after " << steps << " steps";
    EXPECT_LT(steps, 1000);
    EXPECT_NEAR(r.Heat() / h0, 1.0, 1e-5);
    // Every cast node below the solidus, the die warmed from 200 °C, nothing above the melt.
    const float tref = r.s.Run.ReferenceTemperature;
    for (int32_t n : r.castNodes) EXPECT_LE(Temperature[n] + tref, 555.0f + 1e-3f);
    EXPECT_LT(Temperature[r.castNodes[13]], castTemperature0);
    EXPECT_GT(Temperature[MeshGrid.ijk(2, 2, 2)] + tref, 200.0f);
    // The run words saw the implicit steps: iterations counted, the step control at work
    EXPECT_GT(SolverRun.HeatIterationTotal, steps);
    // (here its steps are given, 0.5 s: the control measured their error).
    EXPECT_TRUE(measured);
}

TEST(BindHeat, TwoPointAlloyMovesTheReferenceTemperatureEverywhere) {
    SolidificationRun r(true);
    RunCalls.SetupEnthalpyCurves();
    const float tref = RunHeatModel().S.ReferenceTemperature;
    EXPECT_NE(tref, -273.0f);
    EXPECT_EQ(RunHeatModel().Entities[1].CurveTwoPoint, 1);
    EXPECT_EQ(SolverRun.ReferenceTemperature, tref);
    EXPECT_EQ(r.s.Run.ReferenceTemperature, tref);
    EXPECT_EQ(Filling.TREF, tref);
    // Hl − Hs = ρ(mid)·L + (Cs + Cl)/2·(TL − TS) on the moved scale.
    const AlloyEnthalpy& a = RunHeatModel().Alloy;
    const float rhoMid = 2.6f - 0.2f * 85.0f / 200.0f; // ρ at (TL + TS)/2
    EXPECT_NEAR(a.LiquidusEnthalpy - a.SolidusEnthalpy,
                rhoMid * 95.0f + (a.SolidusCapacity + a.LiquidusCapacity) / 2 * 60.0f, 1e-2f);
    EXPECT_FLOAT_EQ(a.LiquidusRel, 615.0f - tref);
    // The initial state on the moved scale: the melt liquid, the heat content Cl·T.
    r.SetTemperatures();
    RunCalls.SetIniProperties();
    SetupSolverHooks.InitialHeatState();
    const int32_t n = r.castNodes[0];
    EXPECT_EQ(SolidFraction[FlowCells.GridToCell[n]], 0.0f);
    EXPECT_FLOAT_EQ(HeatContent[n], a.LiquidusCapacity * (700.0f - tref));
}

TEST(BindHeat, ModuleHooksRunOnlyWithTheirModule) {
    int calls = 0;
    {
        // Shrinkage on without its routine: the step names what is missing.
        SolidificationRun r;
        r.s.Run.ShrinkageModelMode = 1;
        BindHeatModel(r.s);
        r.PreLoop();
        try {
            r.Step(0.1f);
            ADD_FAILURE() << "no fault";
        } catch (const RunFault& f) {
            EXPECT_STREQ(f.what(), "CalShrinkage is not available in this build.");
        }
        // With the routine connected it runs once per step on the run's model.
        RunHeatHooks().Module.CalShrinkage = [&calls](HeatModel& m) {
            EXPECT_EQ(&m, &RunHeatModel());
            ++calls;
        };
        BindHeatModel(r.s);
        r.Step(0.1f);
        r.Step(0.1f);
        EXPECT_EQ(calls, 2);
        // A cast-iron step without the module's routine.
        try {
            RunCalls.HeatWS_Iron();
            ADD_FAILURE() << "no fault";
        } catch (const RunFault& f) {
            EXPECT_STREQ(f.what(), "HeatWS_Iron is not available in this build.");
        }
    }
    // Modules off: the hook stays uncalled (the first test runs with every hook empty).
    calls = 0;
    SolidificationRun r;
    RunHeatHooks().Module.CalShrinkage = [&calls](HeatModel&) { ++calls; };
    BindHeatModel(r.s);
    r.PreLoop();
    r.Step(0.1f);
    EXPECT_EQ(calls, 0);
}

TEST(BindHeat, AnEntityWithoutItsMaterialEndsTheFirstHeatStageNamingIt) {
    SolidificationRun r;
    r.s.Materials.Entities.resize(2); // the die (entity 2) loses its record
    r.s.Materials.EntryCount = 2;
    ASSERT_NO_THROW(BindHeatModel(r.s)); // a run whose heat stages are stood in for still starts
    try {
        RunCalls.SetupEnthalpyCurves();
        ADD_FAILURE() << "no fault";
    } catch (const RunFault& f) {
        EXPECT_STREQ(f.what(), "entity 2 has no material record");
    }
}

// Te above Tm made Scheil's eutectic fraction NaN, and every mushy node's capacity with it; the
// run now refuses the material at its first heat stage, naming it and the temperatures.
TEST(BindHeat, ASolidFractionModelTheMaterialCannotTakeEndsTheFirstHeatStageNamingIt) {
    SolidificationRun r;
    r.s.Materials.Entities[1].Name = "A356 test\n";
    AdvancedSolidFractionSettings& a = r.s.Optional.AdvSolid;
    a.On = 1;
    a.Model = 1;
    a.Melting = 660.0f;
    a.Partition = 0.13f;
    a.Eutectic = 700.0f;
    BindHeatModel(r.s);
    try {
        RunCalls.SetupEnthalpyCurves();
        ADD_FAILURE() << "no fault";
    } catch (const RunFault& f) {
        EXPECT_STREQ(f.what(),
                     "The cast material \"A356 test\" (entity 1): solid fraction model SCHEIL refused: "
                     "eutectic temperature 700 C above the melting temperature 660 C.");
    }
}

TEST(BindHeat, InitialTemperaturesTakeTheFaceConditionsInAFillingOnlyRun) {
    // A filling-only run has no heat links, capacities or sources: the faces still set the
    // outer layer's temperatures, which the viscosity and density are read at.
    SolidificationRun r(false, 1);
    ASSERT_EQ(HeatCoefIMinus, nullptr);
    ASSERT_EQ(HeatCapacity, nullptr);
    r.s.Inflow.Faces[0].ThermalType = 2;
    r.s.Inflow.Faces[0].Thermal = Table({0.0f}, {300.0f}, kTimeLowBound);
    r.s.Inflow.Faces[0].Thermal.dependency = 0;
    r.s.Inflow.Faces[5].ThermalType = 3; // a heat flux has nowhere to go
    r.s.Inflow.Faces[5].Thermal = Table({0.0f}, {1.0f}, kTimeLowBound);
    r.s.Inflow.Faces[5].Thermal.dependency = 0;
    BindHeatModel(r.s);
    r.SetTemperatures();
    InitSteps.ApplyThermalDomainBC();
    const float tref = r.s.Run.ReferenceTemperature;
    EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(1, 4, 4)] + tref, 300.0f);
    EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(9, 4, 4)], Temperature[MeshGrid.ijk(8, 4, 4)]); // adiabatic
    RunCalls.SetIniProperties();
    EXPECT_FLOAT_EQ(Density[MeshGrid.ijk(2, 4, 4)], 7.8f);
}

// The demo casting (A356 plate with its sprue, runner and ingate in resin-bonded sand) written
// by makedemo in heat-only mode, read by the solver's own input step and run through the
// solidification-only loop with every stage of the build: it solidifies, no node leaves the
// range between the ambient and the pouring temperature, and the heat of cast and mould only
// falls (the box faces lose heat to the ambient, nothing adds any). Run by the
// BindHeatDemoSolidification CTest, which names makedemo in TN_HEAT_DEMO_MAKER.
TEST(BindHeatDemo, DemoCastingSolidifiesThroughTheInputAndTheSolidificationLoop) {
    const char* maker = std::getenv("TN_HEAT_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_HEAT_DEMO_MAKER names no makedemo";
    omp_set_num_threads(2);
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_bindheat_demo", {"--run-mode", "4"}, dir));
    ASSERT_EQ(RunInput().Control.AnalysisRunMode, 4);

    struct Record {
        double heat;
        float lo, hi;
    };
    static std::vector<Record> steps;
    steps.clear();
    static void (*heatStep)() = nullptr;
    heatStep = RunCalls.HeatWS;
    RunCalls.HeatWS = [] {
        heatStep();
        const InputState& in = RunInput();
        const float tref = in.Run.ReferenceTemperature;
        Record r{0.0, 1e10f, -1e10f};
        for (int k = 2; k < MeshGrid.KMAX; ++k)
            for (int j = 2; j < MeshGrid.JMAX; ++j)
                for (int i = 2; i < MeshGrid.IMAX; ++i) {
                    const int32_t n = MeshGrid.ijk(i, j, k);
                    if (in.Mesh.EntityOfNode[std::size_t(n)] == 0) continue;
                    r.heat += double(HeatCapacity[n]) * Temperature[n] * in.Mesh.Dx[std::size_t(i)] *
                              in.Mesh.Dy[std::size_t(j)] * in.Mesh.Dz[std::size_t(k)];
                    r.lo = std::min(r.lo, Temperature[n] + tref);
                    r.hi = std::max(r.hi, Temperature[n] + tref);
                }
        steps.push_back(r);
    };
    ASSERT_NO_THROW(Hooks.runSolidificationOnly());
    ASSERT_GT(steps.size(), 10u);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);
    EXPECT_GE(SolverRun.SolidifiedFraction, 0.99f);
    for (std::size_t n = 0; n < steps.size(); ++n) {
        ASSERT_GE(steps[n].lo, 25.0f - 1.0f) << "step " << n;
        ASSERT_LE(steps[n].hi, 700.0f + 1.0f) << "step " << n;
        // A liquid cast node takes its capacity from the curve at the temperature the solve
        // left (the capacity lags one step), which moves the sum by about 1e-4 of it in a step;
        // heat from nowhere, such as a latent heat dropped, moves it by far more.
        if (n > 0) {
            ASSERT_LE(steps[n].heat, steps[n - 1].heat * (1.0 + 1e-3)) << "step " << n;
        }
    }
    EXPECT_LT(steps.back().heat, steps.front().heat);
    // The alloy's liquidus: no cast node above it at the end.
    const InputState& in = RunInput();
    const int32_t cast = in.Cast.CastEntityList.size() > 1 ? in.Cast.CastEntityList[1] : 1;
    const float tl = in.Materials.Entities[std::size_t(cast)].Liquidus;
    for (int32_t l = 1; l <= CastCellList.NCASTCELL; ++l) {
        const int32_t n = MeshGrid.ijk(CastCellList.I[std::size_t(l)], CastCellList.J[std::size_t(l)], CastCellList.K[std::size_t(l)]);
        ASSERT_LE(Temperature[n] + in.Run.ReferenceTemperature, tl) << "cast node " << n;
    }
    test::EndDemoRun(dir);
}

// The demo with a heating channel under the plate on a thermostat (on at or below 30 C, off
// from 50 C) whose reference sensor sits in the sand between them, on a grid of 12, 9 and 7 mm
// cells, run through the solidification-only loop. The set-up gives the sensor's cell as the
// padded grid's 0-based indices; the thermostat must switch on that cell's temperature. Before,
// the heat step took those numbers as 1-based grid indices and watched the cell one lower on
// every axis, which the plate warms later: the channel stayed on steps after its sensor had
// passed 50 C.
TEST(BindHeatDemo, ThermostatSwitchesOnTheTemperatureOfItsSensorCell) {
    const char* maker = std::getenv("TN_HEAT_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_HEAT_DEMO_MAKER names no makedemo";
    omp_set_num_threads(2);
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_bindheat_thermostat",
                                      {"--run-mode", "4", "--thermostat-channel", "--cell-sizes", "12,9,7"}, dir));
    const InputState& in = RunInput();
    ASSERT_EQ(in.Channels.ChannelCount, 1);
    ASSERT_EQ(in.Channels.Channels[1].Control, 3);
    ASSERT_EQ(in.Models.Sensors.Count, 1);
    const int i = in.Models.Sensors.I[1], j = in.Models.Sensors.J[1], k = in.Models.Sensors.K[1];
    // The sensor's own cell and the one the fault watched.
    static int32_t intended, lower;
    intended = MeshGrid.ijk(i + 1, j + 1, k + 1);
    lower = MeshGrid.ijk(i, j, k);
    ASSERT_NE(in.Mesh.EntityOfNode[std::size_t(intended)], 0);

    struct Step {
        float intended, lower; // sensor temperatures the step starts from (C)
        int32_t on;            // the channel's state the step decided
    };
    static std::vector<Step> steps;
    steps.clear();
    static void (*heatStep)() = nullptr;
    heatStep = RunCalls.HeatWS;
    RunCalls.HeatWS = [] {
        const float tref = RunInput().Run.ReferenceTemperature;
        Step s{Temperature[intended] + tref, Temperature[lower] + tref, -1};
        heatStep();
        s.on = RunHeatModel().Ch.On[1];
        steps.push_back(s);
    };
    ASSERT_NO_THROW(Hooks.runSolidificationOnly());
    RunCalls.HeatWS = heatStep;
    ASSERT_GT(steps.size(), 10u);

    // The heating thermostat from its state before each step and the sensor cell's temperature.
    int32_t state = 0;
    bool switchedOff = false, apart = false;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const int32_t next = ThermostatState(state, steps[n].intended, 50.0f, 30.0f);
        EXPECT_EQ(steps[n].on, next) << "step " << n << ": sensor cell at " << steps[n].intended << " C";
        if (ThermostatState(state, steps[n].lower, 50.0f, 30.0f) != next) apart = true;
        switchedOff = switchedOff || (state == 1 && next == 0);
        state = next;
    }
    EXPECT_EQ(steps.front().on, 1); // the sand starts at 25 C
    EXPECT_TRUE(switchedOff) << "the sensor never reached 50 C";
    // The fixture tells the two cells apart: watching the lower one switches at another step.
    EXPECT_TRUE(apart);
    test::EndDemoRun(dir);
}
