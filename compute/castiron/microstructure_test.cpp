// MT-SK microstructure kinetics of one cast cell on known cooling curves.
#include "compute/castiron/castiron.h"
#include "compute/heat/heatharness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::compute;

namespace {

// The nucleation and growth laws of these cases: law 1 for both, at most 10⁵ nuclei around
// 5 K of undercooling (deviation 1).
void Laws(MtskSettings& s) {
    s.NucleationLawId = 1;
    s.MaxNucleiDensity = 1e5f;
    s.NucleationUndercooling = 5.0f;
    s.NucleationDeviation = 1.0f;
    s.NucleationOffset = MtskNucleationOffset(s);
    s.GrowthLawId = 1;
    s.GrowthFactor1 = 1e-4f;
    s.GrowthFactor2 = 1e-5f;
}

// One cast node with C = 1 (enthalpy = temperature): liquidus 1000, solidus 900, no invariant.
struct Cell {
    HeatHarness h{3, 3, 3, 1.0f, 2, 2};
    MtskSettings s;
    std::vector<float> radius, density;
    int32_t n, c;
    Cell() {
        HeatModel& m = h.model;
        m.Alloy.LiquidusEnthalpy = 1000.0f;
        m.Alloy.SolidusEnthalpy = 900.0f;
        m.Alloy.SolidusRel = 900.0f;
        m.Alloy.SolidusCapacity = m.Alloy.LiquidusCapacity = 1.0f;
        n = m.G.Node(2, 2, 2);
        c = m.G.GridToCell[n];
        radius.assign(size_t(m.G.NCELL) + 1, 0.0f);
        density.assign(size_t(m.G.NCELL) + 1, 0.0f);
        s.GrainRadius = radius.data();
        s.GrainDensity = density.data();
        Laws(s);
        m.S.TimeStep = 0.1f;
        s.MicroSubStep = 0.02f;
        h.active[size_t(n)] = 1;
        h.capacity[size_t(n)] = 1.0f;
        h.temperature[size_t(n)] = 1000.0f;
        h.fluidFraction[size_t(c)] = 1.0f; // a cell of melt: the kinetics pass over empty ones
    }
    // One step cooling the cell's enthalpy by dh.
    void Cool(float dh) {
        h.enthalpy[size_t(n)] = h.capacity[size_t(n)] * h.temperature[size_t(n)];
        h.temperature[size_t(n)] = (h.enthalpy[size_t(n)] - dh) / h.capacity[size_t(n)];
        CalMicroStructure(h.model, s);
    }
    float Enthalpy() const { return h.capacity[size_t(n)] * h.temperature[size_t(n)]; }
};

double Phi(double x) {
    return 0.5 * (1.0 + std::erf(x / std::sqrt(2.0)));
}

} // namespace

TEST(MtskLaws, AgreeWithTheirDefinitions) {
    MtskSettings s;
    s.MaxNucleiDensity = 1e5f;
    s.NucleationUndercooling = 5.0f;
    s.NucleationDeviation = 1.5f;
    for (int law : {1, 2, 3}) {
        s.NucleationLawId = law;
        s.NucleationOffset = MtskNucleationOffset(s);
        for (float dT : {0.5f, 3.0f, 5.0f, 8.0f, 20.0f}) {
            double want;
            if (law == 1)
                want = 1e5 * (Phi((dT - 5.0) / 1.5) - Phi(-5.0 / 1.5)); // the activated part of a Gaussian
            else if (law == 2)
                want = 0.5e5 * (std::tanh((dT - 5.0) / 1.875) - std::tanh(-5.0 / 1.875));
            else
                want = 1e5 * std::pow(double(dT), 5.0);
            EXPECT_NEAR(MtskNucleiDensity(s, dT), want, 1e-5 * std::fabs(want) + 0.05) << law << " " << dT;
        }
        EXPECT_NEAR(MtskNucleiDensity(s, 0.0f), law == 3 ? 0.0 : 0.0, 0.05) << law;
    }
    s.GrowthLawId = 1;
    s.GrowthFactor1 = 2.0f;
    s.GrowthFactor2 = 0.5f;
    EXPECT_FLOAT_EQ(MtskGrowthVelocity(s, 4.0f), (2.0f + 0.5f * 4.0f) * 16.0f);
    s.GrowthLawId = 7;
    EXPECT_FLOAT_EQ(MtskGrowthVelocity(s, 4.0f), 2.0f * std::pow(4.0f, 0.5f));
}

TEST(CalMicroStructure, SolidifiesAlongACoolingCurveWithinTheEquilibriumLimit) {
    Cell cell;
    float fsPrev = 0.0f, nPrev = 0.0f;
    for (int step = 0; step < 200 && cell.Enthalpy() > 880.0f; ++step) {
        cell.Cool(1.0f);
        const float fs = cell.h.solidFraction[size_t(cell.c)];
        const float limit = std::min(std::max((1000.0f - cell.Enthalpy()) / 100.0f, 0.0f), 1.0f);
        EXPECT_LE(fs, limit + 1e-5f) << step;
        EXPECT_GE(fs, fsPrev) << step;
        if (fs > 1e-10f) {
            EXPECT_GE(cell.density[size_t(cell.c)], nPrev) << step;
        }
        fsPrev = fs;
        nPrev = cell.density[size_t(cell.c)];
        // The temperature is the enthalpy over the capacity of the new solid fraction.
        EXPECT_FLOAT_EQ(cell.h.capacity[size_t(cell.n)], 1.0f);
    }
    EXPECT_EQ(fsPrev, 1.0f); // cooled to the solidus enthalpy: all solid
    EXPECT_GT(nPrev, 0.0f);
    EXPECT_GT(cell.radius[size_t(cell.c)], 0.0f);
}

TEST(CalMicroStructure, FasterCoolingNucleatesMoreGrains) {
    float grains[2];
    for (int r = 0; r < 2; ++r) {
        Cell cell;
        const float rate = r == 0 ? 0.5f : 5.0f;
        for (int step = 0; step < 2000 && cell.h.solidFraction[size_t(cell.c)] < 1.0f; ++step)
            cell.Cool(rate);
        grains[r] = cell.density[size_t(cell.c)];
    }
    EXPECT_GT(grains[1], grains[0]);
    EXPECT_LE(grains[1], 1e5f * 1.0001f);
}

TEST(CalMicroStructure, RemeltingClearsSolidGrainsAndRadius) {
    Cell cell;
    cell.h.solidFraction[size_t(cell.c)] = 0.4f;
    cell.density[size_t(cell.c)] = 100.0f;
    cell.radius[size_t(cell.c)] = 0.01f;
    cell.h.enthalpy[size_t(cell.n)] = 990.0f;
    cell.h.temperature[size_t(cell.n)] = 1010.0f;
    CalMicroStructure(cell.h.model, cell.s);
    EXPECT_EQ(cell.h.solidFraction[size_t(cell.c)], 0.0f);
    EXPECT_EQ(cell.density[size_t(cell.c)], 0.0f);
    EXPECT_EQ(cell.radius[size_t(cell.c)], 0.0f);
    // Inactive nodes are left alone.
    cell.h.solidFraction[size_t(cell.c)] = 0.4f;
    cell.h.active[size_t(cell.n)] = 0;
    CalMicroStructure(cell.h.model, cell.s);
    EXPECT_EQ(cell.h.solidFraction[size_t(cell.c)], 0.4f);
}

TEST(CalMicroStructure, AnEmptyCastCellGrowsNoGrainsFromTheAirsCapacity) {
    // The empty top of a pouring basin after filling: active, cooling, with the air's capacity
    // (a thousandth of the melt's). Read as melt it would be thousands of kelvin undercooled.
    Cell cell;
    cell.h.fluidFraction[size_t(cell.c)] = 0.0f;
    cell.h.capacity[size_t(cell.n)] = 2.9e-4f;
    cell.h.temperature[size_t(cell.n)] = 600.0f;
    cell.Cool(0.01f);
    EXPECT_TRUE(std::isfinite(cell.h.temperature[size_t(cell.n)]));
    EXPECT_EQ(cell.density[size_t(cell.c)], 0.0f);
    EXPECT_EQ(cell.h.solidFraction[size_t(cell.c)], 0.0f);
}

TEST(CalMicroStructure, InvariantScalesTheUndercoolingBelowTheSolidus) {
    // With an invariant fraction, a cell below the solidus temperature still grows: the
    // undercooling is the remaining liquid's share (at least 1 %) of Ts − T.
    Cell cell;
    HeatModel& m = cell.h.model;
    cell.s.InvariantSolidFraction = 0.6f;
    m.Alloy.InvariantEnthalpy = 950.0f;
    m.Alloy.InvariantCapacity = 1.0f;
    m.Alloy.SolidusRel = 960.0f;
    for (int step = 0; step < 100 && cell.Enthalpy() > 905.0f; ++step)
        cell.Cool(1.0f);
    EXPECT_GT(cell.h.solidFraction[size_t(cell.c)], 0.6f);
}

TEST(MtskCellUpdate, SubStepsStayWithinTheirLimitsAndGrainsFollowTheLargestUndercooling) {
    // A known cooling curve: 0.5 per 0.1 s from the liquidus to below the solidus, law 1
    // (Gaussian nucleation), and the grain density is the law at the largest undercooling met.
    AlloyEnthalpy a;
    a.LiquidusEnthalpy = 1000.0f;
    a.SolidusEnthalpy = 900.0f;
    a.SolidusRel = 900.0f;
    a.SolidusCapacity = a.LiquidusCapacity = 1.0f;
    MtskSettings s;
    Laws(s);
    s.MicroSubStep = 0.02f;
    MtskCell cell;
    cell.h1 = 1000.0f;
    MtskTrace trace;
    for (int step = 0; step < 400 && cell.fs < 1.0f; ++step) {
        cell.h0 = cell.h1; // the enthalpy the last step left
        cell.h1 = cell.h0 - 0.5f;
        MtskCellUpdate(a, s, 0.1f, cell, &trace);
    }
    EXPECT_EQ(cell.fs, 1.0f);
    EXPECT_LE(trace.largestSubStep, 0.02f);
    EXPECT_LE(trace.largestGrowth, 0.1f + 1e-6f);
    EXPECT_GT(trace.subSteps, 400);
    EXPECT_GT(trace.largestUndercooling, 0.0f);
    EXPECT_FLOAT_EQ(cell.N, MtskNucleiDensity(s, trace.largestUndercooling));
    const double want = 1e5 * (Phi((double(trace.largestUndercooling) - 5.0) / 1.0) - Phi(-5.0));
    EXPECT_NEAR(cell.N, want, 1e-4 * want);
}
