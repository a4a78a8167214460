// The fast-flow passes: one sweep of an isolated node, the iteration limits, agreement with
// the ordinary implicit step on a cast cooling in its mould, and the microstructure hook.
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"
#include "compute/modules/moduletestkit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tn::compute {
namespace {

TEST(FastFlow, IsolatedNodesReachBOverTheDiagonalInOneSweep) {
    HeatHarness h{5, 5, 5, 1.0f, 2, 4};
    HeatModel& m = h.model;
    ConnectSolidificationModules(m);
    HeatScalars& s = m.S;
    s.HeatImplicitness = 1.0f;
    s.HeatRelaxation = 1.0f;
    s.TimeStep = 0.5f;
    s.HeatTolerance = 1e-3f; // above the rounding of the second sweep
    s.HeatMaxIterations = 50;
    s.HeatResidualReference = 1.0;
    s.HeatIterationTotal = 0;
    for (int32_t n = 1; n <= m.G.NGRID; ++n) {
        h.capacity[n] = 2.0f;
        h.diagonal[n] = -0.4f;
        h.source[n] = 3.0f + 0.01f * static_cast<float>(n);
        h.temperature[n] = 100.0f;
        h.active[n] = 1;
    }
    m.Hooks.CalHeatWS_FastFlow(m);
    for (int32_t n : {m.G.Node(2, 2, 2), m.G.Node(3, 4, 2), m.G.Node(4, 4, 4)})
        EXPECT_FLOAT_EQ(h.temperature[n], h.source[n] / (2.0f + 0.4f * 0.5f));
    EXPECT_EQ(s.HeatIterations, 2); // the second sweep changes nothing
    EXPECT_EQ(s.HeatIterationTotal, 2);

    // No sweep at all below one iteration; one is still counted.
    s.HeatMaxIterations = 0;
    h.temperature[m.G.Node(3, 3, 3)] = 7.0f;
    m.Hooks.CalHeatWS_FastFlow(m);
    EXPECT_EQ(h.temperature[m.G.Node(3, 3, 3)], 7.0f);
    EXPECT_EQ(s.HeatIterations, 1);
    EXPECT_EQ(s.HeatIterationTotal, 3);
}

// A mushy cast block in a mould cooling for ten steps, either by the ordinary implicit step
// or by one fast-flow pass a step (the same assembly, swept in k, j, i order).
struct Cooling {
    HeatHarness h{10, 10, 10, 1.0f, 4, 7};
    HeatModel& m = h.model;
    explicit Cooling(bool fast, bool kinetics = false) {
        ConnectSolidificationModules(m);
        m.Entities[1].Density = MakeTable({20.0f}, {2.5f});
        m.Entities[2].Density = MakeTable({20.0f}, {7.8f});
        h.SetHtc(1, 2, 0.1f);
        std::string log;
        SetupEnthalpyCurves(m, log);
        h.SetTemperatures(620.0f, 300.0f, 20.0f);
        for (int32_t n = 1; n <= m.G.NGRID; ++n)
            if (h.gridToCell[n] != 0) UpdateCellProperties(m, n);
        SetIniProperties(m);
        HeatScalars& s = m.S;
        s.TimeStep = 0.5f;
        s.HeatTolerance = 1e-9f;
        s.HeatMaxIterations = 1000;
        s.MtskModel = kinetics ? 1 : 0;
        if (fast) {
            s.FastFlowActive = 1;
            s.FastFlowLevel = 1;
            s.FastFlowTimeJump = s.TimeStep;
        }
    }
    void Steps(int n) {
        for (int q = 0; q < n; ++q) {
            HeatWS(m);
            m.S.CycleTime += m.S.TimeStep;
            m.S.StepNumber += 1;
        }
    }
};

TEST(FastFlow, OnePassAStepMatchesTheOrdinaryImplicitStep) {
    Cooling ordinary(false), fast(true);
    ordinary.Steps(10);
    fast.Steps(10);
    EXPECT_NEAR(fast.h.TotalHeat() / ordinary.h.TotalHeat(), 1.0, 2e-6);
    float worst = 0.0f, worstFs = 0.0f;
    for (int32_t n = 1; n <= fast.m.G.NGRID; ++n)
        worst = std::max(worst, std::fabs(fast.h.temperature[n] - ordinary.h.temperature[n]));
    for (std::size_t c = 1; c < fast.h.solidFraction.size(); ++c)
        worstFs = std::max(worstFs, std::fabs(fast.h.solidFraction[c] - ordinary.h.solidFraction[c]));
    EXPECT_LT(worst, 0.02f);
    EXPECT_LT(worstFs, 1e-3f);
    // The cast did solidify in part, so the latent path was taken.
    EXPECT_GT(fast.h.solidFraction[fast.h.gridToCell[fast.m.G.Node(4, 4, 4)]], 0.05f);
}

TEST(FastFlow, KineticsPassesEndWithTheMicrostructure) {
    Cooling fast(true, true);
    int calls = 0;
    fast.m.Hooks.CalMicroStructure = [&](HeatModel&) { ++calls; };
    fast.m.S.FastFlowTimeJump = 3.5f * fast.m.S.TimeStep;
    fast.m.S.FastFlowLevel = 5;
    fast.m.S.StepNumber = 5;
    HeatWS(fast.m);
    EXPECT_EQ(calls, 3); // three passes, each ending with the microstructure
}

} // namespace
} // namespace tn::compute
