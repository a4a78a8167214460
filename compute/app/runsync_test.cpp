// The copies of the run words into each area and back: what an area decides (a cut step, the
// filled flag, an end reached) must come back to the loop, or the loop never ends.
#include "compute/app/runsync.h"

#include "compute/app/runloops.h"
#include "compute/fill/fillrate.h"
#include "compute/heat/heatfields.h"
#include "compute/output/outputstate.h"
#include "compute/state/processfields.h"

#include <gtest/gtest.h>

namespace tn::compute {
namespace {

void StepWords() {
    SolverRun = RunWords{};
    SolverRun.SimTime = 1.25f;
    SolverRun.TimeStep = 0.01f;
    SolverRun.StepCount = 42;
    SolverRun.RunMode = 5;
    SolverRun.FillingRate = 0.5f;
    SolverRun.Gravity[2] = -980.0f;
}

TEST(RunSync, FillEndsTheLoopByItsEndFlagOrByFillingInAFillingOnlyRun) {
    struct Case {
        int runMode, filled, runEnd, expectEnd;
    } cases[] = {{1, 1, 0, 1}, {1, 0, 0, 0}, {5, 1, 0, 0}, {5, 1, 1, 1}, {2, 0, 1, 1}};
    for (const Case& c : cases) {
        StepWords();
        SolverRun.RunMode = c.runMode;
        SyncRunToFill();
        EXPECT_EQ(Proc.SimTime, 1.25);
        EXPECT_EQ(Proc.Gravity[2], -980.0f);
        EXPECT_EQ(Filling.NSTEP, 42);
        Filling.FILLED = c.filled;
        Filling.RUN_END = c.runEnd;
        Filling.FILL_RATE = c.filled ? 1.0f : 0.6f;
        Filling.FILL_END_TIME = c.filled ? 1.2f : 0.0f;
        SyncFillToRun();
        EXPECT_EQ(SolverRun.EndConditionMet, c.expectEnd) << c.runMode << " " << c.filled << " " << c.runEnd;
        EXPECT_EQ(SolverRun.FillingFinished, c.filled);
        EXPECT_EQ(SolverRun.FillingRate, c.filled ? 1.0f : 0.6f);
        EXPECT_EQ(SolverRun.FillEndTime, c.filled ? 1.2f : 1e10f);
    }
    Filling = FillingState{};
}

TEST(RunSync, HeatAndOutputSeeTheStepAndGiveBackTheSolidFraction) {
    StepWords();
    SolverRun.FillingFinished = 1;
    HeatScalars s;
    SyncRunToHeat(s);
    EXPECT_EQ(s.StepNumber, 42);
    EXPECT_EQ(s.TimeStep, 0.01f);
    EXPECT_EQ(s.FillingFinished, 1);
    s.SolidifiedRatio = 0.75f;
    s.HeatIterationTotal = 99;
    SyncHeatToRun(s);
    EXPECT_EQ(SolverRun.SolidifiedFraction, 0.75f);
    EXPECT_EQ(SolverRun.HeatIterationTotal, 99);
    SyncRunToOutput();
    EXPECT_EQ(Out.StepNumber, 42);
    EXPECT_EQ(Out.SolidifiedRatio, 0.75f);
    EXPECT_EQ(Out.FillingFinished, 1);
    Out.ProgressFrameCount = 3;
    SyncOutputToRun();
    EXPECT_EQ(SolverRun.ProgressWritten, 3);
}

} // namespace
} // namespace tn::compute
