// The cast-iron heat step on the heat harness: latent heat of the transformations, step factor,
// the ρ·cp convection and thread independence.
#include "compute/castiron/castiron.h"
#include "compute/castiron/castiron_test.h"
#include "compute/heat/boundary.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

using namespace tn::compute;
using tn::compute::testkit::IronBox;

namespace {

// A 2×2×2 iron block in a mould, in an adiabatic box, cooled by the mould from 1250 °C.
struct CoolingBlock : IronBox {
    CoolingBlock() : IronBox(6, 1.0f, 3, 4) {
        h.SetHtc(1, 2, 0.05f);
        h.SetTemperatures(1250.0f, 200.0f, 20.0f);
        HeatScalars& s = h.model.S;
        s.TimeStep = 0.5f;
        s.HeatTolerance = 1e-9f;
        s.HeatMaxIterations = 5000;
        s.HeatStepFactor = 1.0f;
        SetIniProperties(h.model);
        ConnectCastIronModules(h.model, st);
    }
    void Step() {
        h.model.S.CycleTime += h.model.S.TimeStep;
        HeatWS_Iron(h.model, st);
    }
    // Latent heat released so far (cal): the telescoped sums of the assembly's increments.
    double Latent() const {
        const HeatGrid& g = h.model.G;
        const CastIronRecord& r = st.R;
        double sum = 0.0;
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t c = g.GridToCell[g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q])];
            const float x1 = st.F.StableEutecticProgress[c], x2 = st.F.MetastableEutecticProgress[c];
            const IronPhases p =
                PhaseFractions(r, x1, x2, st.F.GraphiteGrowthProgress[c], st.F.EutectoidProgress[c]);
            sum += double(p.StableEutectic) * r.LatentHeatStable +
                   double(p.Carbide) * r.LatentHeatMetastable + double(p.Ferrite) * r.LatentHeatFerrite;
        }
        return sum; // cells of 1 cm³
    }
};

} // namespace

TEST(HeatWS_Iron, CoolingIronPassesEutecticAndEutectoidReleasingTheKineticsLatentHeat) {
    CoolingBlock b;
    const double h0 = b.Heat();
    const CastIronRecord& r = b.st.R;
    const HeatGrid& g = b.h.model.G;
    const int32_t c = g.GridToCell[g.Node(3, 3, 3)];
    int steps = 0;
    while (b.h.temperature[size_t(g.Node(3, 3, 3))] > r.EutectoidTemperature - 15.0f && steps < 4000) {
        b.Step();
        ++steps;
    }
    ASSERT_LT(steps, 4000);
    for (int q = 0; q < 60; ++q)
        b.Step(); // let the eutectoid run
    // The stable eutectic runs until the metastable one takes over below its temperature.
    EXPECT_GT(b.st.F.StableEutecticProgress[c], 0.5f);
    EXPECT_GE(b.st.F.MetastableEutecticStart[c], b.st.F.StableEutecticStart[c]);
    EXPECT_GE(b.st.F.StableEutecticStart[c], 0.0f);
    EXPECT_GE(b.st.F.EutectoidStart[c], b.st.F.StableEutecticStart[c]);
    EXPECT_GT(b.st.F.CoolingRate850[c], 0.0f);
    EXPECT_GT(b.st.F.EutectoidProgress[c], 0.0f);
    EXPECT_GT(b.st.F.InclusionDiameter[c], 1.33f); // coarsened while liquid
    const IronPhases p =
        PhaseFractions(r, b.st.F.StableEutecticProgress[c], b.st.F.MetastableEutecticProgress[c],
                       b.st.F.GraphiteGrowthProgress[c], b.st.F.EutectoidProgress[c]);
    EXPECT_NEAR(b.h.solidFraction[size_t(c)], p.Solid, 1e-6f);
    EXPECT_GT(p.Solid, 0.99f);
    EXPECT_GT(p.Ferrite, 0.0f);
    // Adiabatic box with constant ρ·cp: the heat gained is the latent heat released.
    const double latent = b.Latent();
    EXPECT_GT(latent, 8.0 * 0.1 * r.LatentHeatStable);
    EXPECT_NEAR(b.Heat() - h0, latent, 2e-3 * latent);
}

TEST(HeatWS_Iron, StepFactorRules) {
    const struct {
        const char* what;
        float factor, solidified, theta;
        int runMode, mtsk;
        float expected;
        float tolerance = 1e30f; // met on its first iteration
    } cases[] = {
        {"grows by 1.1 below 50 iterations", 1.0f, 0.0f, 1.0f, 4, 0, 1.1f},
        {"stopped by its iteration limit: shrinks by 0.9", 1.9f, 0.0f, 1.0f, 4, 0, 1.71f, 0.0f},
        {"capped by TimeWeightFactor1", 1.9f, 0.0f, 1.0f, 4, 0, 2.0f},
        {"solidified: the cap becomes TimeWeightFactor2", 1.9f, 1.0f, 1.0f, 4, 0, 2.09f},
        {"MT-SK cap 10", 30.0f, 1.0f, 1.0f, 4, 1, 5.0f},
        {"explicit: no adaptation", 1.5f, 0.0f, 0.0f, 4, 0, 1.5f},
        {"heat-only run mode 3 restarts from the input", 100.0f, 0.0f, 1.0f, 3, 0, 1.65f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CoolingBlock b;
        HeatScalars& s = b.h.model.S;
        s.HeatMaxIterations = 1; // two iterations at most: below 50
        s.HeatTolerance = k.tolerance;
        s.HeatStepFactor = k.factor;
        s.SolidifiedRatio = k.solidified;
        s.HeatImplicitness = k.theta;
        s.RunMode = k.runMode;
        s.MtskModel = k.mtsk;
        b.st.HeatStepFactorInput = 1.5f;
        b.Step();
        EXPECT_NEAR(s.HeatStepFactor, k.expected, 1e-5f);
    }
    // The MT-SK cap of 10 shows once the weight cap allows it.
    CoolingBlock b;
    b.st.R.TimeWeightFactor1 = 50.0f;
    b.h.model.S.HeatMaxIterations = 1;
    b.h.model.S.HeatTolerance = 1e30f;
    b.h.model.S.MtskModel = 1;
    b.h.model.S.HeatStepFactor = 30.0f;
    b.Step();
    EXPECT_FLOAT_EQ(b.h.model.S.HeatStepFactor, 10.0f);
}

TEST(SetFD_ESH, ConvectionCarriesDensityTimesSpecificHeat) {
    CoolingBlock b;
    HeatScalars& s = b.h.model.S;
    s.RunMode = 3;
    s.SolidificationOnly = 0;
    for (float& u : b.h.velU)
        u = 2.0f;
    SetProperties(b.h.model);
    const HeatGrid& g = b.h.model.G;
    const int32_t n = g.Node(4, 3, 3), c = g.GridToCell[n], cw = g.GridToCell[n - 1];
    ASSERT_NE(cw, 0);
    // An effective capacity unlike ρ·cp shows which one the coefficients carry.
    b.h.capacity[size_t(n)] = b.h.capacity[size_t(n - 1)] = 3.0f;
    SetFD(b.h.model);
    EXPECT_FLOAT_EQ(b.h.coefW[size_t(c)], 3.0f * 2.0f / 1.0f);
    SetFD_ESH(b.h.model);
    // Between two iron nodes of equal width the face capacity is the nodes' ρ·cp.
    EXPECT_FLOAT_EQ(b.h.coefW[size_t(c)], 7.0f * 0.2f * 2.0f / 1.0f);
    EXPECT_EQ(b.h.coefE[size_t(c)], 0.0f); // the mould beyond takes no melt
}

TEST(HeatWS_Iron, OneAndEightThreadsGiveTheSameBits) {
    std::vector<float> t[2], x[2];
    for (int r = 0; r < 2; ++r) {
        omp_set_num_threads(r == 0 ? 1 : 8);
        CoolingBlock b;
        for (int q = 0; q < 40; ++q)
            b.Step();
        t[r] = b.h.temperature;
        x[r] = b.fields[0];
    }
    omp_set_num_threads(2);
    EXPECT_EQ(t[0], t[1]);
    EXPECT_EQ(x[0], x[1]);
}
