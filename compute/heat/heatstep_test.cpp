#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tn::compute {
namespace {

TEST(HeatStepFactor, WorkedNumbers) {
    struct Case {
        float factor;
        int iterations;
        int mtsk;
        int met;      // the solve converged (criterion or precision floor)
        float error;  // the step's error ratio, 0 not measured
        float target; // its target
        float finish; // time left to the solidus, 0 none
        float step;
        float want;
        float cooled = 0.0f;  // time left to the end temperature, 0 none
        float elapsed = 0.0f; // the run's time
    };
    const Case cases[] = {
        {10.0f, 49, 0, 1, 0, 0, 0, 0, 11.0f},               // not measured, fewer than 50 iterations: ×1.1
        {10.0f, 50, 0, 1, 0, 0, 0, 0, 10.0f},               // exactly 50: unchanged
        {10.0f, 51, 0, 1, 0, 0, 0, 0, 9.0f},                // more: ×0.9
        {195.0f, 10, 0, 1, 0, 0, 0, 0, 200.0f},             // 214.5 capped at 200
        {0.95f, 80, 0, 1, 0, 0, 0, 0, 0.9f},                // 0.855 raised to 0.9
        {20.0f, 10, 1, 1, 0, 0, 0, 0, 10.0f},               // MT-SK cap
        {10.0f, 12, 0, 0, 0, 0, 0, 0, 9.0f},                // not converged in few iterations: ×0.9
        {10.0f, 12, 0, 0, 0.001f, 0.01f, 0, 0, 9.0f},       // not converged: a small error does not help
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 0, 0, 15.0f},      // far below the target: at most ×1.5
        {10.0f, 50, 0, 1, 0.001f, 0.01f, 0, 0, 10.0f},      // 50 iterations: no growth
        {10.0f, 12, 0, 1, 0.0075f, 0.01f, 0, 0, 12.0f},     // scaled to 0.9 of the target: ×1.2
        {10.0f, 12, 0, 1, 0.018f, 0.01f, 0, 0, 5.0f},       // twice the target: ×0.5
        {10.0f, 12, 0, 1, 0.5f, 0.01f, 0, 0, 5.0f},         // far above: still only halved
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 3.0f, 2.0f, 7.5f}, // a step of 2 s with 3 s left: 1.5 s next
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 100.0f, 2.0f, 15.0f}, // the end far off: no bound
        {1.0f, 12, 0, 1, 0.001f, 0.01f, 0.01f, 1.0f, 0.9f},    // the floor holds at the end too
        // A step of 2 s with 1.5 s left to the end temperature: 1.53 s next, so the run ends
        // in it; the nearer of the two ends holds.
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 0, 2.0f, 7.65f, 1.5f},
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 2.0f, 2.0f, 5.0f, 3.0f},
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 0, 2.0f, 15.0f, 100.0f}, // far off: no bound
        // 1.5 s left to the solidus 1000 s into the run (under 0.2 %): the step past it.
        {10.0f, 12, 0, 1, 0.001f, 0.01f, 1.5f, 2.0f, 7.65f, 0.0f, 1000.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AdaptHeatStepFactor(c.factor, c.iterations, c.mtsk, c.met, c.error, c.target,
                                            c.finish, c.step, c.cooled, c.elapsed),
                        c.want)
            << c.factor << " " << c.iterations << " met " << c.met << " error " << c.error << " finish "
            << c.finish;
    // The target follows the criterion's fourth root: 0.015 at the default 0.01.
    EXPECT_NEAR(HeatStepErrorTarget(0.01f), 0.015f, 1e-4f);
    EXPECT_NEAR(HeatStepErrorTarget(1e-6f) / HeatStepErrorTarget(1e-5f), 0.5623f, 1e-3f);
}

TEST(HeatStepFactor, FastFlowPasses) {
    struct Case {
        int active;
        int step;
        float jump;
        int want;
        float dt = 1.0f;
    };
    const Case cases[] = {
        {1, 10, 3.5f, 3},   // 3.5·dt on a step divisible by 5
        {1, 10, 40.0f, 10}, // capped at 2·level
        {1, 10, 0.5f, 0},   // a jump below dt: the normal sequence
        {1, 11, 3.5f, 0},   // step not divisible by the level
        {0, 10, 3.5f, 0},   // fast flow not in force
        {1, 10, 1.0f, 1},
        // The float quotient 0.5f / 0.1f is 5; the double one of the same floats 4.9999999
        // gave 4 passes.
        {1, 10, 0.5f, 5, 0.1f},
    };
    for (const Case& c : cases) {
        HeatScalars s;
        s.FastFlowActive = c.active;
        s.FastFlowLevel = 5;
        s.StepNumber = c.step;
        s.TimeStep = c.dt;
        s.FastFlowTimeJump = c.jump;
        EXPECT_EQ(FastFlowPassCount(s), c.want) << c.step << " " << c.jump;
    }
    HeatScalars off;
    off.FastFlowActive = 1;
    off.StepNumber = 2147483647;
    off.FastFlowLevel = 2147483647;
    off.TimeStep = 1.0f;
    off.FastFlowTimeJump = 1e9f;
    EXPECT_EQ(FastFlowPassCount(off), 1000000000); // 2·level does not overflow
}

// A small cast-in-mould run whose other-area stages are recording doubles.
struct Step : ::testing::Test {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    std::vector<std::string> calls;
    void SetUp() override {
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        h.SetHtc(1, 2, 0.1f);
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
        HeatScalars& s = h.model.S;
        s.TimeStep = 0.5f;
        s.HeatStepFactor = 10.0f;
        HeatHooks& k = h.model.Hooks;
        k.CalShrinkage = [&](HeatModel&) { calls.push_back("CalShrinkage"); };
        k.SetupSoluteBoundaries = [&](HeatModel&) { calls.push_back("SetupSoluteBoundaries"); };
        k.CalSpecWS = [&](HeatModel&, int sol) { calls.push_back("CalSpecWS " + std::to_string(sol)); };
        k.CalHeatWS_FastFlow = [&](HeatModel& m) {
            calls.push_back("CalHeatWS_FastFlow");
            m.S.HeatIterations = 7;
        };
        k.CalMicroStructure = [&](HeatModel&) { calls.push_back("CalMicroStructure"); };
    }
};

TEST_F(Step, ChoiceOfTheSolveAndTheFactor) {
    HeatScalars& s = h.model.S;
    struct Case {
        int solOnly, filled, air, mtsk;
        float relaxIn;
        bool implicit;
        float relax;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 1.3f, true, 1.3f},  // heat only: the input's relaxation
        {0, 1, 1, 0, 1.3f, true, 1.0f},  // air in the cast after filling: implicit, ω = 1
        {0, 1, 0, 0, 1.3f, false, 1.0f}, // filling finished without air calculation: Jacobi
        {0, 0, 1, 0, 1.3f, false, 1.0f}, // filling: Jacobi
        {0, 0, 0, 1, 1.3f, true, 1.0f},  // MT-SK always implicit
    };
    for (const Case& c : cases) {
        s.SolidificationOnly = c.solOnly;
        s.FillingFinished = c.filled;
        s.AirInCastTemperature = c.air;
        s.MtskModel = c.mtsk;
        s.HeatRelaxationInput = c.relaxIn;
        s.RunMode = c.solOnly ? 4 : 3;
        s.HeatStepFactor = 20.0f;
        calls.clear();
        HeatWS(h.model);
        EXPECT_EQ(s.HeatImplicitness, c.implicit ? 1.0f : 0.0f);
        EXPECT_EQ(s.HeatRelaxation, c.relax);
        if (!c.implicit) {
            EXPECT_EQ(s.HeatStepFactor, 20.0f); // a Jacobi step keeps the factor
        }
        if (c.mtsk) {
            EXPECT_LE(s.HeatStepFactor, 10.0f);
            EXPECT_EQ(calls, std::vector<std::string>{"CalMicroStructure"});
        }
    }
}

TEST_F(Step, StagesOfOtherAreasRunInOrderAndMissingOnesEndTheRun) {
    HeatScalars& s = h.model.S;
    s.SolidificationOnly = 0;
    s.RunMode = 3;
    s.ShrinkageModel = 1;
    s.SoluteCount = 2;
    std::vector<float> conc(2 * (static_cast<std::size_t>(h.model.G.NCELL) + 1), 0.7f);
    h.model.G.SoluteConcentration = conc.data();
    // Empty one cast cell: its solutes are cleared, its mass solid fraction is 0.
    const int32_t c = h.gridToCell[h.model.G.Node(4, 4, 4)];
    h.fluidFraction[c] = 0.0f;
    h.solidFraction[h.gridToCell[h.model.G.Node(5, 5, 5)]] = 0.5f;
    HeatWS(h.model);
    EXPECT_EQ(calls, (std::vector<std::string>{"CalShrinkage", "SetupSoluteBoundaries", "CalSpecWS 1",
                                               "CalSpecWS 2"}));
    EXPECT_EQ(conc[c], 0.0f);
    EXPECT_EQ(conc[h.model.G.NCELL + c], 0.0f);
    EXPECT_EQ(h.massSolid[c], 0.0f);

    // Fast flow: three passes of the fast-flow iterations, their counts summed.
    calls.clear();
    s.ShrinkageModel = 0;
    s.SoluteCount = 0;
    s.FastFlowActive = 1;
    s.FastFlowLevel = 5;
    s.StepNumber = 5;
    s.FastFlowTimeJump = 3.5f * s.TimeStep;
    HeatWS(h.model);
    EXPECT_EQ(calls, std::vector<std::string>(3, "CalHeatWS_FastFlow"));
    EXPECT_EQ(s.HeatIterations, 21);

    s.FastFlowActive = 0;
    s.ShrinkageModel = 1;
    h.model.Hooks.CalShrinkage = nullptr;
    try {
        HeatWS(h.model);
        FAIL() << "no fault";
    } catch (const RunFault& f) {
        EXPECT_STREQ(f.what(), "CalShrinkage is not available in this build.");
    }
}

TEST_F(Step, VariableAirTemperatureOfEmptyCastCells) {
    HeatScalars& s = h.model.S;
    s.VariableAirTemperature = 1;
    s.SolidificationOnly = 0;
    h.model.Entities[1].AirTable = MakeTable({0.0f}, {55.0f}, -1e-10f);
    const int32_t n = h.model.G.Node(4, 4, 4);
    h.fluidFraction[h.gridToCell[n]] = 0.0f;
    const float cm = h.capacity[n];
    s.CycleTime = 123.0f;
    EXPECT_EQ(EntityAirTemperature(h.model, 1), 55.0f);
    // A table over time.
    h.model.Entities[1].AirTable = MakeTable({0.0f, 100.0f}, {20.0f, 120.0f}, -1e-10f);
    h.model.Entities[1].AirTable.dependency = 0;
    s.CycleTime = 50.0f;
    EXPECT_FLOAT_EQ(EntityAirTemperature(h.model, 1), 70.0f);
    s.RunMode = 2;
    HeatWS(h.model);
    EXPECT_FLOAT_EQ(h.model.Entities[1].AirTemperature, 70.0f);
    // The empty cell is inactive in the Jacobi solve: it keeps the air state.
    EXPECT_FLOAT_EQ(h.temperature[n], 70.0f - s.ReferenceTemperature);
    EXPECT_FLOAT_EQ(h.capacity[n], s.AirSpecificHeat * s.AirDensity);
    EXPECT_NE(h.capacity[n], cm);
}

} // namespace
} // namespace tn::compute
