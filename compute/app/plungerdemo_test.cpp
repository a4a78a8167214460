// A die-casting shot through the solver's input and the filling-with-heat loop: makedemo's
// --plunger project (a three-quarters full sleeve, a piston pushing along +x by a speed table
// over the stroke, a cooling channel running into the piston).
// First: the flow headers declare a variable named like the outlet record type, which
// hides the type from headers parsed after them.
#include "compute/init/processconditions.h"

#include "compute/app/bindheat.h"
#include "compute/app/demoproject_test.h"
#include "compute/app/runloops.h"
#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/fill/balance.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/heat/channels.h"
#include "compute/heat/properties.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/output/packjobs.h"
#include "compute/state/fieldstore.h"
#include "compute/state/processfields.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tn::compute {
namespace {

struct ShotStep {
    double time;
    float stroke;
    double melt, front, plate;
    float end[3], endIndex[3];
};

std::vector<ShotStep> g_steps;
void (*g_balance)() = nullptr;

// After each step's melt balance: the melt of the cast entities' cells, the part of the piston
// front cells the piston covers (cast cells only), the melt in the plate (entity 3) and the
// cooling channel's reference end of its distance stage (stage 2).
void Record() {
    g_balance();
    const InputState& in = RunInput();
    const PlungerFaceState& p = Fill.Plunger;
    const auto cast = [&](int32_t n) {
        return in.Mesh.EntityMaterial[std::size_t(in.Mesh.EntityOfNode[std::size_t(n)])] == 1;
    };
    ShotStep s{};
    s.time = SolverRun.SimTime;
    s.stroke = p.PLUNGER_STROKE;
    for (int32_t l = 1; l <= CastCellList.NCASTCELL; ++l) {
        const int32_t n = MeshGrid.ijk(CastCellList.I[std::size_t(l)], CastCellList.J[std::size_t(l)],
                                       CastCellList.K[std::size_t(l)]);
        const int32_t c = FlowCells.GridToCell[std::size_t(n)];
        const double v = double(FluidFraction[c]) * FlowCells.CellVolume[std::size_t(c)];
        if (cast(n)) s.melt += v;
        if (in.Mesh.EntityOfNode[std::size_t(n)] == 3) s.plate += v;
    }
    for (int r = 1; r <= p.NPLUNGERFACE; ++r) {
        const int32_t n = p.PlungerFaceBase[std::size_t(r)] + p.PlungerFaceAxis[std::size_t(r)];
        if (cast(n))
            s.front += double(FluidFraction[FlowCells.GridToCell[std::size_t(n)]]) *
                       p.PlungerFaceCover[std::size_t(r)] * p.PlungerFaceArea[std::size_t(r)];
    }
    const ChannelRecord& ch = in.Channels.Channels[1];
    for (int a = 0; a < 3; ++a) {
        s.end[a] = ch.Work[a][2];
        s.endIndex[a] = ch.Work[3 + a][2];
    }
    g_steps.push_back(s);
}

// Piston speed of the project's table by stroke (cm, cm/s): 20 at 0, 50 from 3 on.
float SpeedAt(float stroke) {
    return stroke <= 3.0f ? 20.0f + stroke / 3.0f * 30.0f : 50.0f;
}

// The BindProcessDemoPlunger CTest names makedemo in TN_PROCESS_DEMO_MAKER.
TEST(PlungerDemo, ShotPushesTheSleeveMeltIntoTheCavity) {
    const char* maker = std::getenv("TN_PROCESS_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_PROCESS_DEMO_MAKER names no makedemo";
    omp_set_num_threads(2);
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_plunger_demo", {"--plunger"}, dir));
    InputState& in = RunInput();
    ASSERT_EQ(in.Control.AnalysisRunMode, 2);
    ASSERT_EQ(in.Modules.PlungerCount, 1);
    const PlungerSettings& ps = in.Hpdc.Plunger;
    ASSERT_EQ(ps.Mode, 1);
    EXPECT_NEAR(ps.FillRate, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(ps.MaxStroke, 6.0f);
    // The channel's switch is a distance table along -x, as the heat stage reads it.
    ASSERT_EQ(in.Channels.ChannelCount, 1);
    const ChannelRecord& ch = in.Channels.Channels[1];
    ASSERT_GE(ch.Kind.size(), 3u);
    ASSERT_EQ(ch.Kind[2], 4);
    ASSERT_EQ(ch.StageTables[2].dependency, 6);

    g_steps.clear();
    g_balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = &Record;
    ASSERT_NO_THROW(Hooks.runFillingWithHeat());
    ASSERT_GT(g_steps.size(), 20u);
    const double poured = Balance.POURED_VOLUME;
    EXPECT_NEAR(poured, 0.5 * 72.0, 0.05); // half the 80 x 30 x 30 mm sleeve
    const float start = PlungerMotion.PlungerStartTime;
    EXPECT_NEAR(start, 0.05f, 1e-6f);

    std::size_t first = 0, done = 0; // first step that moved the piston, first at full stroke
    for (std::size_t n = 0; n < g_steps.size(); ++n) {
        const ShotStep& s = g_steps[n];
        SCOPED_TRACE(testing::Message() << "step " << n << " at " << s.time);
        // The melt follows what was poured (the covered part of the front cells is the
        // piston's): exactly while the piston waits and after its stroke; while the full
        // sleeve squeezes the melt into the plate the transport loses some each step, which
        // the balance's correction gives back over the next steps.
        const bool shot = s.stroke > 0.0f && s.stroke < ps.MaxStroke;
        ASSERT_NEAR(s.melt - s.front, poured, (shot ? 0.15 : 1e-3) * poured);
        if (s.stroke == 0.0f) {
            EXPECT_LE(s.time, start + 1e-6);
            EXPECT_EQ(s.plate, 0.0);
            continue;
        }
        if (first == 0) first = n;
        // The piston advances by the speed table at its stroke, up to the full stroke.
        const ShotStep& b = g_steps[n - 1];
        const double dt = s.time - b.time;
        if (s.stroke < ps.MaxStroke)
            ASSERT_NEAR(s.stroke - b.stroke, SpeedAt(b.stroke) * dt, 1e-4 + 1e-5 * s.stroke);
        else if (done == 0)
            done = n;
        ASSERT_LE(s.stroke, ps.MaxStroke);
        // Each step travels at most half a cell: the time-step control follows the piston.
        EXPECT_LE(s.stroke - b.stroke, 0.5f + 1e-4f);
    }
    ASSERT_GT(first, 0u);
    ASSERT_GT(done, first);
    EXPECT_FLOAT_EQ(g_steps.back().stroke, ps.MaxStroke);
    // The sleeve's melt went into the cavity: all of it but the 20 mm biscuit (18 cm3).
    EXPECT_NEAR(g_steps.back().plate, poured - 18.0, 0.02 * poured);
    // Filling ends three stroke durations after the first step that found the stroke done,
    // with the cavity part full.
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    const float end = PlungerMotion.PlungerEndTime;
    const double found = (double(end) + 3.0 * start) / 4.0;
    EXPECT_GE(found, g_steps[done].time - 1e-5);
    EXPECT_LE(found, g_steps[std::min(done + 2, g_steps.size() - 1)].time + 1e-5);
    EXPECT_LE(g_steps.back().time, double(end) + 1e-5);
    EXPECT_GT(SolverRun.SimTime, double(end));
    // The channel's tip went forward with the piston by the stroke (ten cells of 10 mm hold
    // 6 cm), across the axis it stays; the heat stage measured from there.
    const ShotStep& a = g_steps.front();
    const ShotStep& z = g_steps.back();
    EXPECT_NEAR(z.end[0] - a.end[0], ps.MaxStroke, 1e-4f);
    EXPECT_EQ(z.endIndex[0] - a.endIndex[0], 6.0f);
    for (int q = 1; q <= 2; ++q) {
        EXPECT_EQ(z.end[q], a.end[q]);
        EXPECT_EQ(z.endIndex[q], a.endIndex[q]);
    }
    // The heat stage measures the channel's coefficient from the moved tip: at the tip node,
    // half a cell behind the tip face, the table's value at 0.5 cm.
    const HeatModel& heat = RunHeatModel();
    ASSERT_GE(heat.Ch.CurrentInterval.size(), 2u);
    EXPECT_EQ(heat.Ch.CurrentInterval[1], 2);
    EXPECT_EQ(heat.Ch.CurrentMode[1], 4);
    const int tip = int(z.endIndex[0]), j = int(z.endIndex[1]), k = int(z.endIndex[2]);
    EXPECT_FLOAT_EQ(ChannelTableValue(heat, 1, tip, j, k), Lookup(ch.StageTables[2], 0.5f));
    EXPECT_NE(Lookup(ch.StageTables[2], 0.5f), Lookup(ch.StageTables[2], 6.5f));
    test::EndDemoRun(dir);
}

// ---- Casting cycles: the piston goes back between shots ---------------------------------------

struct CycleShot {
    std::vector<int32_t> entityOfNode; // at the cycle's plunger set-up
    std::vector<int32_t> faceAxis;     // piston front per face line, after the set-up
    double poured = 0.0;
    double worstBalance = 0.0; // largest |melt - front - poured| / poured outside the stroke
    double plateAtEnd = 0.0;   // melt in the plate at the last step of the shot
    float stroke = 0.0f;
    std::size_t firstStep = 0; // its first entry in g_steps
};
std::vector<CycleShot> g_cycles;
void (*g_setUp)() = nullptr;
void (*g_reset)() = nullptr;
bool g_resetChecked = false;

void CycleSetUp() {
    CycleShot c;
    c.entityOfNode = RunInput().Mesh.EntityOfNode;
    g_setUp();
    const PlungerFaceState& p = Fill.Plunger;
    c.faceAxis.assign(p.PlungerFaceAxis.begin() + 1, p.PlungerFaceAxis.begin() + 1 + p.NPLUNGERFACE);
    c.poured = Balance.POURED_VOLUME;
    c.firstStep = g_steps.size();
    g_cycles.push_back(c);
}

void CycleBalance() {
    if (g_cycles.empty() || SolverRun.FillingFinished != 0) return g_balance();
    Record();
    const ShotStep& s = g_steps.back();
    CycleShot& c = g_cycles.back();
    c.stroke = s.stroke;
    c.plateAtEnd = s.plate;
    const bool shot = s.stroke > 0.0f && s.stroke < Fill.Plunger.PLUNGER_MAX_STROKE;
    if (!shot) c.worstBalance = std::max(c.worstBalance, std::fabs(s.melt - s.front - c.poured) / c.poured);
}

// The reset between the cycles: every line of the piston starts the next shot at the
// temperature of its front cell, the face that met the melt.
void CycleReset() {
    g_reset();
    const InputState& in = RunInput();
    const RunPlungerViews& r = RunPlunger;
    ASSERT_FALSE(r.FaceNodeBase.empty());
    ASSERT_EQ(SolverRun.PlungerFaceDirection, 1); // +x: the piston lies at lower i
    int written = 0;
    for (std::size_t c = 0; c < r.FaceNodeBase.size(); ++c) {
        const int32_t front = r.FaceNodeBase[c] + r.PistonSideIndex[c];
        ASSERT_EQ(in.Mesh.EntityOfNode[std::size_t(front)], r.PistonEntity);
        for (int32_t i = r.PistonSideIndex[c] - 1; i >= 1; --i) {
            const int32_t n = r.FaceNodeBase[c] + i;
            if (in.Mesh.EntityOfNode[std::size_t(n)] != r.PistonEntity) break;
            ASSERT_EQ(Temperature[n], Temperature[front]) << "line " << c << " at i " << i;
            ++written;
        }
    }
    EXPECT_GT(written, 0);
    g_resetChecked = true;
}

TEST(PlungerDemo, EveryCycleShootsFromTheStartWithTheSleeveRefilled) {
    const char* maker = std::getenv("TN_PROCESS_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_PROCESS_DEMO_MAKER names no makedemo";
    omp_set_num_threads(2);
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_plunger_cycles", {"--plunger", "--cycles", "2"}, dir));
    ASSERT_EQ(RunInput().Modules.PlungerCount, 1);
    g_steps.clear();
    g_cycles.clear();
    g_resetChecked = false;
    g_setUp = RunCalls.InitPlungerInlet;
    RunCalls.InitPlungerInlet = &CycleSetUp;
    g_reset = RunCalls.ResetPlungerForCycle;
    RunCalls.ResetPlungerForCycle = &CycleReset;
    g_balance = RunCalls.UpdateMeltVolumeBalance;
    RunCalls.UpdateMeltVolumeBalance = &CycleBalance;
    ASSERT_NO_THROW(Hooks.runCyclicCasting());
    EXPECT_TRUE(g_resetChecked);
    ASSERT_EQ(g_cycles.size(), 2u);
    const CycleShot &a = g_cycles[0], &b = g_cycles[1];
    // The piston stands where it stood before the first shot, the sleeve and the plate hold
    // their own cells again, and the set-up fills the sleeve with the same charge.
    EXPECT_EQ(b.faceAxis, a.faceAxis);
    // Every node belongs to the entity it belonged to before the first shot: sleeve, plate,
    // piston and the cooling channel the piston carried.
    int differ = 0;
    for (std::size_t n = 0; n < a.entityOfNode.size(); ++n) differ += a.entityOfNode[n] != b.entityOfNode[n];
    EXPECT_EQ(differ, 0);
    const InputState& in = RunInput();
    EXPECT_NEAR(a.poured, 0.5 * 72.0, 0.05);
    EXPECT_DOUBLE_EQ(b.poured, a.poured);
    // The piston's cooling channel starts the second shot where it started the first: its
    // distance table measures from the tip the piston carried back.
    ASSERT_LT(b.firstStep, g_steps.size());
    const ShotStep &a0 = g_steps[a.firstStep], &b0 = g_steps[b.firstStep];
    ASSERT_EQ(a0.stroke, 0.0f);
    ASSERT_EQ(b0.stroke, 0.0f);
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(b0.end[q], a0.end[q]) << "axis " << q;
        EXPECT_EQ(b0.endIndex[q], a0.endIndex[q]) << "axis " << q;
    }
    // Each shot runs its full stroke, keeps melt = poured outside the stroke and ends with the
    // sleeve's melt in the plate but the biscuit.
    for (const CycleShot* c : {&a, &b}) {
        EXPECT_FLOAT_EQ(c->stroke, in.Hpdc.Plunger.MaxStroke);
        EXPECT_LT(c->worstBalance, 1e-3);
        EXPECT_NEAR(c->plateAtEnd, c->poured - 18.0, 0.02 * c->poured);
    }
    test::EndDemoRun(dir);
}

// ---- A shot stopped mid-stroke and resumed from its restart ------------------------------------

float g_stopEnd[6], g_setUpEnd[6], g_resumedEnd[6];
float g_stopStroke = 0.0f;
void (*g_restore)() = nullptr;

void ChannelEnd(float out[6]) {
    const ChannelRecord& ch = RunInput().Channels.Channels[1];
    for (int a = 0; a < 6; ++a) out[a] = ch.Work[a][2];
}

TEST(PlungerDemo, ShotStoppedMidStrokeResumesWithTheMovedChannelEnd) {
    const char* maker = std::getenv("TN_PROCESS_DEMO_MAKER");
    if (!maker) GTEST_SKIP() << "TN_PROCESS_DEMO_MAKER names no makedemo";
    omp_set_num_threads(2);
    std::filesystem::path dir;
    ASSERT_TRUE(test::ReadDemoProject(maker, "tn_plunger_resume", {"--plunger"}, dir));
    ChannelEnd(g_setUpEnd);
    // Stop with a restart save once the piston has gone 2 cm: the channel's tip has moved.
    RunCalls.ProcessInterrupt = [] {
        if (Fill.Plunger.PLUNGER_STROKE < 2.0f) return;
        ChannelEnd(g_stopEnd);
        g_stopStroke = Fill.Plunger.PLUNGER_STROKE;
        Hooks.checkDiskSpaceForRestart(1);
        Hooks.writeRestartFile();
        throw RunFault("stopped with a restart save");
    };
    EXPECT_THROW(Hooks.runFillingWithHeat(), RunFault);
    ASSERT_GE(g_stopStroke, 2.0f);
    ASSERT_GE(g_stopEnd[0] - g_setUpEnd[0], 1.0f);
    ASSERT_TRUE(WaitPackingJobsDone(std::chrono::seconds(60)));

    // Resume in the same folder: the input places the channel on its set-up cells, the restart
    // on the cells the piston carried it to.
    clear_memory();
    ProjectName = "demo";
    ProjectFolder = dir.string();
    ResultFolder = (dir / "demo_Res").string();
    CompressedProject = 1;
    RestartRun = 1;
    InstallRunHooks();
    ASSERT_NO_THROW(Hooks.readSolverInput());
    g_restore = RunCalls.RestoreStateAfterRestart;
    RunCalls.RestoreStateAfterRestart = [] {
        g_restore();
        ChannelEnd(g_resumedEnd);
    };
    std::fill(g_resumedEnd, g_resumedEnd + 6, -1.0f);
    RunCalls.ProcessInterrupt = [] { throw RunFault("one step is enough"); };
    EXPECT_THROW(Hooks.runFillingWithHeat(), RunFault);
    for (int a = 0; a < 6; ++a) EXPECT_EQ(g_resumedEnd[a], g_stopEnd[a]) << "component " << a;
    RestartRun = 0;
    test::EndDemoRun(dir);
}

} // namespace
} // namespace tn::compute
