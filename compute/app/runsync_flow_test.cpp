// The flow kernels' copy of the run words: a step the flow stage cuts comes back to the loop
// with the clock the stage moved.
#include "compute/app/runsync.h"

#include "compute/app/runloops.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"

#include <gtest/gtest.h>

namespace tn::compute {
namespace {

TEST(RunSync, FlowTakesTheStepAndGivesBackACutStepWithItsClock) {
    SolverRun = RunWords{};
    SolverRun.SimTime = 1.25f;
    SolverRun.TimeStep = 0.01f;
    SolverRun.RunMode = 5;
    SyncRunToFlow();
    EXPECT_EQ(FlowSet.TimeStep, 0.01f);
    EXPECT_EQ(GateFlow.SimTime, 1.25);
    EXPECT_EQ(FlowSet.AnalysisRunMode, 5);
    EXPECT_EQ(FlowSet.Filled, 0);
    // The flow stage halves the step and moves its clock back by the difference.
    FlowSet.TimeStep = 0.005f;
    GateFlow.SimTime = 1.245;
    FlowSet.Filled = 1;
    GateFlow.InflowRate = 12.0f;
    PressureIter.IterationCount = 7;
    SyncFlowToRun();
    EXPECT_EQ(SolverRun.TimeStep, 0.005f);
    EXPECT_FLOAT_EQ(SolverRun.SimTime, 1.245f);
    EXPECT_EQ(SolverRun.FillingFinished, 1);
    EXPECT_EQ(SolverRun.InflowRate, 12.0f);
    EXPECT_EQ(SolverRun.StepPressureIterations, 7);
}

// The next step is bounded by the time tables of the face gates and of the volume gates alike
// (a volume gate's table interval of 2 s gives 0.4 s, its fifth), and by a moving gate sphere.
TEST(RunSync, VolumeGateTablesBoundTheNextStepLikeTheFaceGates) {
    const struct {
        float face, volume, limit;
    } cases[] = {{1.0e10f, 0.4f, 0.4f}, {0.2f, 0.4f, 0.2f}, {1.0e10f, 1.0e10f, 1.0e10f}};
    for (const auto& c : cases) {
        SolverRun = RunWords{};
        GateFlow.GateTimeStepCap = c.face;
        VolumeGates.TableStepCap = c.volume;
        SyncFlowToRun();
        EXPECT_EQ(SolverRun.GateTableStepLimit, c.limit) << c.face << " " << c.volume;
    }
    GateFlow.GateTimeStepCap = VolumeGates.TableStepCap = 1.0e10f;
    // The step limit of a gate sphere moving with the mould reaches the static-gate limit.
    VolumeGates.RotatingGateStepCap = 0.025f;
    SyncFlowToRun();
    EXPECT_EQ(SolverRun.StaticGateStepLimit, 0.025f);
    VolumeGates.RotatingGateStepCap = 1.0e10f;
}

} // namespace
} // namespace tn::compute
