// The solidification modules and the Cast Iron Module through the run's real wiring: the demo
// casting (makedemo, heat only) read by the solver input, a module switched on in the input
// afterwards, and the solidification loop of the run control.
#include "compute/app/demoproject_test.h"
#include "compute/app/bindmodules.h"
#include "compute/app/bindheat.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/castiron/castiron.h"
#include "compute/fill/fillrate.h"
#include "compute/flow/flowstage.h"
#include "compute/heat/heatfields.h"
#include "compute/init/cyclepreset.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/modules/solidmodules.h"
#include "compute/output/outputstate.h"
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
#include <vector>

#include <unistd.h>

using namespace tn::compute;

namespace {

// The demo project made once per test, its input read through the run hooks.
struct DemoRun {
    std::filesystem::path dir;
    bool ready = false;

    explicit DemoRun(const char* tag) {
        const char* maker = std::getenv("TN_MODULES_DEMO_MAKER");
        if (!maker) return;
        omp_set_num_threads(2);
        const auto read = test::ReadDemoProject(maker, std::string("tn_bindmodules_") + tag, {"--run-mode", "4"}, dir);
        if (!read) {
            ADD_FAILURE() << read.message();
            return;
        }
        ready = RunInput().Control.AnalysisRunMode == 4;
    }
    ~DemoRun() {
        clear_memory();
        InstallRunHooks();
        WaitPackingJobsDone(std::chrono::seconds(60));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

int32_t CastEntity(const InputState& in) { return in.Cast.CastEntityList.size() > 1 ? in.Cast.CastEntityList[1] : 1; }

struct CastSums {
    double volume = 0.0, drained = 0.0, pocketVolume = 0.0;
};

CastSums SumCast(const InputState& in) {
    CastSums s;
    for (int32_t l = 1; l <= CastCellList.NCASTCELL; ++l) {
        const int32_t n = MeshGrid.ijk(CastCellList.I[std::size_t(l)], CastCellList.J[std::size_t(l)], CastCellList.K[std::size_t(l)]);
        const int32_t e = in.Mesh.EntityOfNode[std::size_t(n)];
        if (e < 1 || std::size_t(e) >= in.Mesh.EntityMaterial.size() || in.Mesh.EntityMaterial[std::size_t(e)] != 1) continue;
        const int32_t c = FlowCells.GridToCell[std::size_t(n)];
        const double v = FlowCells.CellVolume[std::size_t(c)];
        s.volume += v;
        s.drained += (1.0 - FluidFraction[c]) * v;
        if (Out.ShrinkageVolume) s.pocketVolume += Out.ShrinkageVolume[c];
    }
    return s;
}

}  // namespace

// Shrinkage with feeding, retained melt and the shrinkage-volume pockets switched on after the
// input step (the field store was sized without them): the loop runs to its end, the modules
// run in every heat step over bound arrays, and the fed volume is the alloy's shrinkage.
TEST(BindModulesDemo, ShrinkageModulesRunThroughTheSolidificationLoop) {
    DemoRun demo("shrink");
    if (!std::getenv("TN_MODULES_DEMO_MAKER")) GTEST_SKIP() << "TN_MODULES_DEMO_MAKER names no makedemo";
    ASSERT_TRUE(demo.ready);
    InputState& in = RunInput();
    const int32_t cast = CastEntity(in);
    in.Run.ShrinkageModelMode = 1;
    in.Run.GravityShrinkageOn = 1;
    in.Switches.ShrinkageVolumeOn = 1;
    in.Materials.Entities[std::size_t(cast)].ShrinkageVolume = 0.06f; // the reader keeps the ratio
    if (std::abs(in.Models.Gravity.G[0]) + std::abs(in.Models.Gravity.G[1]) + std::abs(in.Models.Gravity.G[2]) < 1e-6f)
        in.Models.Gravity.G[2] = -981.0f;

    struct Step {
        int32_t pockets;
        double drained, meltVolume;
    };
    static std::vector<Step> steps;
    steps.clear();
    static void (*heatStep)() = nullptr;
    heatStep = RunCalls.HeatWS;
    RunCalls.HeatWS = [] {
        heatStep();
        SolidModules* sm = SolidificationModules(RunHeatModel());
        ASSERT_NE(sm, nullptr);
        const CastSums s = SumCast(RunInput());
        double melt = 0.0;
        for (int32_t c = 1; c <= FieldSizes.NCELL; ++c) melt = std::max(melt, double(sm->RetainedMeltVolume[c]));
        steps.push_back({sm->PocketCount, s.drained, melt});
    };
    ASSERT_NO_THROW(Hooks.runSolidificationOnly());
    ASSERT_GT(steps.size(), 5u);
    EXPECT_EQ(SolverRun.EndConditionMet, 1);

    // The cycle presets got the cast alloy's heat values of the enthalpy curves.
    const PresetHeat& preset = RunPresetHeat();
    ASSERT_NE(preset.Cast, nullptr);
    ASSERT_NE(preset.Curves, nullptr);
    EXPECT_EQ(preset.Cast->LiquidusHeatContent, RunHeatModel().Alloy.LiquidusEnthalpy);
    EXPECT_EQ(preset.Curves->size(), RunHeatModel().Entities.size());

    // The retained melt starts as the whole casting (every cell of cast material).
    const CastSums end = SumCast(in);
    EXPECT_NEAR(steps.front().meltVolume, end.volume, 1e-3 * end.volume);
    // Pockets were followed while the casting froze.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const Step& s) { return s.pockets >= 1; }));
    // Feeding drained melt, never more than the solid's shrinkage and the melt's contraction
    // can ask for; what was not fed is porosity, not lost volume.
    EXPECT_GT(end.drained + end.pocketVolume, 0.0);
    for (std::size_t n = 1; n < steps.size(); ++n) ASSERT_GE(steps[n].drained, steps[n - 1].drained - 1e-6) << "step " << n;
    const float ratio = 0.06f;
    EXPECT_LE(end.drained, (ratio + 0.02) * end.volume);
}

// A Cast Iron Module whose inclusion content would divide by zero ends the run at set-up,
// naming the item, before any heat step.
TEST(BindModulesDemo, CastIronRefusalEndsTheRunAtSetUp) {
    DemoRun demo("iron");
    if (!std::getenv("TN_MODULES_DEMO_MAKER")) GTEST_SKIP() << "TN_MODULES_DEMO_MAKER names no makedemo";
    ASSERT_TRUE(demo.ready);
    InputState& in = RunInput();
    in.Optional.CastIron.Enabled = 1;
    in.Optional.CastIron.InclusionOS = 0.0f;
    static int heatSteps = 0;
    heatSteps = 0;
    static void (*heatStep)() = nullptr;
    heatStep = RunCalls.HeatWS;
    RunCalls.HeatWS = [] {
        ++heatSteps;
        heatStep();
    };
    try {
        Hooks.runSolidificationOnly();
        FAIL() << "the run went on";
    } catch (const RunFault& e) {
        EXPECT_NE(std::string(e.what()).find("O_S"), std::string::npos) << e.what();
    }
    EXPECT_EQ(heatSteps, 0);
}

// The Cast Iron Module switched on after the input step (the store has none of its fields):
// the loop's heat step is the cast-iron one, over arrays set up from the record, and the flow
// bookkeeping and the results see the same arrays and temperatures.
TEST(BindModulesDemo, CastIronHeatStepRunsThroughTheSolidificationLoop) {
    DemoRun demo("ironrun");
    if (!std::getenv("TN_MODULES_DEMO_MAKER")) GTEST_SKIP() << "TN_MODULES_DEMO_MAKER names no makedemo";
    ASSERT_TRUE(demo.ready);
    InputState& in = RunInput();
    in.Optional.CastIron.Enabled = 1;
    static int ironSteps = 0, plainSteps = 0;
    ironSteps = plainSteps = 0;
    static void (*ironStep)() = nullptr;
    static void (*plainStep)() = nullptr;
    ironStep = RunCalls.HeatWS_Iron;
    plainStep = RunCalls.HeatWS;
    RunCalls.HeatWS = [] {
        ++plainSteps;
        plainStep();
    };
    RunCalls.HeatWS_Iron = [] {
        ironStep();
        ++ironSteps;
    };
    ASSERT_NO_THROW(Hooks.runSolidificationOnly());
    EXPECT_GE(ironSteps, 1);
    EXPECT_EQ(plainSteps, 0);

    const CastIronState& ci = CastIronRun();
    const float tref = in.Run.ReferenceTemperature;
    EXPECT_EQ(ci.R.Enabled, 1);
    // 1154 + 4·Si − 2·Mn °C on the solver scale.
    EXPECT_NEAR(FlowFilling.CastIronLimit[0] + tref, 1154.0f + 4.0f * ci.R.Silicon - 2.0f * ci.R.Manganese, 1e-3f);
    EXPECT_EQ(FlowFilling.CastIronLimit[1], ci.R.MetastableEutecticTemperature);
    EXPECT_EQ(FlowFilling.CastIronLimit[2], ci.R.EutectoidTemperature);
    EXPECT_EQ(FlowFilling.CastIronOn, 1);
    ASSERT_NE(ci.F.InclusionDiameter, nullptr);
    EXPECT_EQ(Out.InclusionDiameter, ci.F.InclusionDiameter);
    EXPECT_EQ(Out.StableEutecticProgress, ci.F.StableEutecticProgress);
    EXPECT_EQ(Out.R.CastIronFields[0], ci.F.StableEutecticStart);
    // The demo's melt is far below the iron's eutectic: the stable eutectic has started in
    // the cast cells (a start time, not the set-up's -1) and every temperature stays finite.
    int started = 0;
    for (int32_t c = 1; c <= FieldSizes.NCELL; ++c) started += ci.F.StableEutecticStart[c] >= 0.0f ? 1 : 0;
    EXPECT_GT(started, 0);
    for (int32_t n = 1; n <= FieldSizes.NGRID; ++n) ASSERT_TRUE(std::isfinite(Temperature[n])) << "node " << n;
}
