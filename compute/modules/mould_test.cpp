// Mould erosion with sand tracing, the misrun check and thermal stress.
#include "compute/modules/secondary.h"
#include "compute/modules/secondaryfixtures_test.h"

#include "platform/base/debuglog.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>

namespace tn::compute {
namespace {

using testkit::ErosionFixture;
using testkit::SecBox;
using testkit::StressFixture;

// Cell (3,2,2) of a full row between mould cells (entity 2) at x 2 and 4.
void BetweenMouldCells(SecBox& b) {
    b.Set(2, 2, 2, 2, -1);
    b.Set(4, 2, 2, 2, -1);
    b.FillAll(1.0f);
}

TEST(MoldErosion, WallChecksTakeTheApproachComponentsInTheirOrder) {
    SecBox b(3, 1, 1, 1.0f);
    BetweenMouldCells(b);
    ErosionFixture f(b);
    Sec.TimeStep = 0.5f;
    std::fill(b.T.begin(), b.T.end(), 900.0f);
    const std::size_t P = b.C(3, 2, 2), west = b.C(2, 2, 2), east = b.C(4, 2, 2);
    // Centre u = (U[P] + U[P−i]) / 2 < 0: the −x wall sees −U[P]; the +x check then tests
    // U[P] > 0 and takes U[P−i].
    b.U[P] = 4.0f;
    b.U[west] = -10.0f;
    UpdateMoldErosion();
    // Normal impact: θ = π/2, E = dt · s · θ.
    EXPECT_EQ(f.impact[west], 0.0f) << "−U[P] = −4 leaves the wall: no wear, never negative wear";
    EXPECT_EQ(f.impact[east], 0.0f) << "U[P−i] = −10 leaves the +x wall";
    b.U[P] = -4.0f;
    b.U[west] = -10.0f;
    UpdateMoldErosion();
    const float normal = 0.5f * 4.0f * 1.5707963f;
    EXPECT_NEAR(f.impact[west], normal, 1e-5f);
    EXPECT_NEAR(f.impact[P], normal, 1e-5f) << "the cast cell gets the same increment";
    EXPECT_NEAR(f.impact[east], 0.0f, 1e-7f);
}

TEST(MoldErosion, FlowAlongAWallAndClosedCellsErodeNothing) {
    SecBox b(2, 2, 2, 1.0f);
    b.Set(2, 2, 2, 2, -1);
    b.FillAll(1.0f);
    ErosionFixture f(b);
    Sec.TimeStep = 0.1f;
    std::fill(b.T.begin(), b.T.end(), 900.0f);
    // Cell (3,2,2) has the wall at −x; its flow runs along y only.
    std::fill(b.V.begin(), b.V.end(), 30.0f);
    UpdateMoldErosion();
    EXPECT_EQ(f.impact[b.C(2, 2, 2)], 0.0f);
    // Grazing impact: θ → 0 and the increment with it.
    std::fill(b.V.begin(), b.V.end(), 1000.0f);
    b.U[b.C(3, 2, 2)] = -0.001f;
    b.U[b.C(2, 2, 2)] = -0.001f;
    UpdateMoldErosion();
    EXPECT_LT(f.impact[b.C(2, 2, 2)], 1e-5f * 0.1f * 1000.0f * 1.5707963f);
    // A cast cell that is not open adds nothing.
    std::fill(f.impact.begin(), f.impact.end(), 0.0f);
    b.state[b.C(3, 2, 2)] = 0;
    b.U[b.C(3, 2, 2)] = -50.0f;
    UpdateMoldErosion();
    EXPECT_EQ(f.impact[b.C(2, 2, 2)], 0.0f);
}

// A jet onto a mould floor slows to 0 at the floor: its approach is read 1 cm above the floor,
// so the wear is the same whatever cells the column is cut into (read at the first cell's top
// face, cells a quarter as high wore the floor a quarter as much).
TEST(MoldErosion, AJetIsReadAtTheReachWhateverTheCell) {
    const float S = 80.0f, dt = 0.01f;
    for (const float h : {0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "cells " << h << " cm");
        const int n = static_cast<int>(std::lround(1.5f / h));
        SecBox b(1, 1, n + 1, h);
        b.Set(2, 2, 2, 2, -1); // the floor
        b.FillAll(1.0f);
        ErosionFixture f(b);
        Sec.TimeStep = dt;
        std::fill(b.T.begin(), b.T.end(), 900.0f);
        // W of cell k is its top face, (k − 2) h above the floor.
        for (int k = 3; k <= n + 2; ++k) b.W[b.C(2, 2, k)] = -S * float(k - 2) * h;
        UpdateMoldErosion();
        EXPECT_NEAR(f.impact[b.C(2, 2, 2)], dt * S * 1.5707963f, 1e-4f * dt * S);
    }
}

TEST(MoldErosion, AWallCellSharedByTwoCandidatesGetsBothIncrementsOnAnyThreadCount) {
    // Mould cell (4,2,2) between cast cells (3,2,2) and (5,2,2), both flowing into it.
    SecBox b(5, 1, 1, 1.0f);
    b.Set(4, 2, 2, 2, -1);
    b.FillAll(1.0f);
    ErosionFixture f(b);
    Sec.TimeStep = 0.1f;
    std::fill(b.T.begin(), b.T.end(), 900.0f);
    b.U[b.C(2, 2, 2)] = 20.0f, b.U[b.C(3, 2, 2)] = 20.0f; // into the wall from −x
    b.U[b.C(4, 2, 2)] = -30.0f, b.U[b.C(5, 2, 2)] = -30.0f; // into the wall from +x
    std::vector<float> results;
    for (const int threads : {1, 4}) {
        std::fill(f.impact.begin(), f.impact.end(), 0.0f);
        omp_set_num_threads(threads);
        UpdateMoldErosion();
        results.push_back(f.impact[b.C(4, 2, 2)]);
    }
    omp_set_num_threads(omp_get_num_procs());
    const float expect = 0.1f * 20.0f * 1.5707963f + 0.1f * 30.0f * 1.5707963f;
    EXPECT_NEAR(results[0], expect, 1e-5f);
    EXPECT_EQ(results[0], results[1]);
}

TEST(SandTracing, ACellReleasesEveryWholeGrainItsWearOwesAtOnce) {
    SecBox b(3, 1, 1, 1.0f);
    b.Set(2, 2, 2, 2, -1);
    b.Set(4, 2, 2, 3, -1);
    b.FillAll(1.0f);
    ErosionFixture f(b);
    b.SetDensity(2, 1.6f);
    b.SetDensity(3, 2.6f);
    f.sand.CriticalImpact = 2.0f;
    f.sand.StandardDiameter = 0.05f; // 0.5 mm
    const std::size_t P = b.C(3, 2, 2);
    f.impact[P] = 5.0f;
    f.impact[b.C(2, 2, 2)] = 1.0f;
    f.impact[b.C(4, 2, 2)] = 1.0f; // equal impact: the +x wall comes first
    // Two and a half grains' wear: two grains in this step, the half kept for later.
    TraceSandStep();
    ASSERT_EQ(SandSet.Count(), 2);
    EXPECT_EQ(f.released[P], 5.0f);
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 2);
    EXPECT_EQ(SandSet.grains[0].diameter, 0.05f);
    EXPECT_EQ(SandSet.grains[0].density, 2.6f);
    EXPECT_EQ(SandSet.positions[0], 3.5f);
    // Three quarters more and the half kept make one grain more. Without a wall of positive
    // impact the grain takes the mould's density, never 0.
    Sec.MouldEntity = 2;
    f.impact[b.C(2, 2, 2)] = f.impact[b.C(4, 2, 2)] = 0.0f;
    f.impact[P] = 6.5f;
    TraceSandStep();
    ASSERT_EQ(SandSet.Count(), 3);
    EXPECT_EQ(SandSet.grains[2].density, 1.6f);
    // A dry candidate releases nothing.
    b.F[P] = 0.0f;
    f.impact[P] = 100.0f;
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 3);
}

TEST(SandTracing, AGrainTakesTheCriticalImpactPerSquareCentimetreOfWall) {
    // 0.5 cm cells: every face of the middle cell is wall (0.25 cm2 each), so a grain needs four
    // critical impacts and a mesh of half the cell size releases the sand of the same wall.
    SecBox b(3, 1, 1, 0.5f);
    BetweenMouldCells(b);
    ErosionFixture f(b);
    f.sand.CriticalImpact = 2.0f;
    const std::size_t P = b.C(3, 2, 2);
    f.impact[P] = 7.9f;
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 0);
    f.impact[P] = 17.0f; // 17 / 8: two grains
    TraceSandStep();
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 2);
    EXPECT_EQ(f.released[P], 17.0f);
}

TEST(SandTracing, FractionsOfAGrainPoolOverTheWall) {
    // Two cells between mould cells, each worn to 0.6 of a grain (a critical impact of 1 over
    // faces of 1 cm2): 1.2 grains over the wall, one released; cell by cell none would be.
    SecBox b(4, 1, 1, 1.0f);
    b.Set(2, 2, 2, 2, -1);
    b.Set(5, 2, 2, 2, -1);
    b.FillAll(1.0f);
    ErosionFixture f(b);
    f.sand.CriticalImpact = 1.0f;
    for (int i = 3; i <= 4; ++i)
        f.impact[b.C(i, 2, 2)] = 0.6f;
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 1);
    // Six tenths more in each: 2.4 grains in all, two released.
    for (int i = 3; i <= 4; ++i)
        f.impact[b.C(i, 2, 2)] = 1.2f;
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 2);
}

TEST(SandTracing, ACriticalImpactOfZeroReleasesNothingAndSaysSo) {
    SecBox b(3, 1, 1, 1.0f);
    b.Set(2, 2, 2, 2, -1);
    b.FillAll(1.0f);
    ErosionFixture f(b);
    static std::string log;
    log.clear();
    Sec.RunLog = [](const std::string& line) { log += line + "\n"; };
    f.sand.CriticalImpact = 0.0f;
    f.impact[b.C(3, 2, 2)] = 1.0f;
    TraceSandStep();
    TraceSandStep();
    EXPECT_EQ(SandSet.Count(), 0);
    EXPECT_NE(log.find("releases no grains"), std::string::npos);
    EXPECT_EQ(log.find("releases no grains"), log.rfind("releases no grains")) << "once a run";
}

// The misrun fixture: a row of cast cells along x, an inlet cell (state 4) before the first.
struct MisrunFixture {
    MisrunSettings st;
    int32_t front = 0, sealed = 0;
    explicit MisrunFixture(SecBox& b) {
        b.Bind();
        MisrunCheck.Settings = &st;
        MisrunCheck.frontFrozen = &front;
        MisrunCheck.regionsSealed = &sealed;
        st.MinFillingRate = 0.5f;
        Sec.GravityCriticalFs = 0.7f;
    }
};

TEST(Misrun, FlagsOfTheFrontAndOfTheSealedRegions) {
    SecBox b(4, 1, 1, 1.0f);
    b.FillAll(1.0f);
    b.F[b.C(5, 2, 2)] = 0.0f; // the empty end of the row
    b.state[b.C(1, 2, 2)] = 4; // an inlet before the first cell, full of melt
    b.F[b.C(1, 2, 2)] = 1.0f;
    MisrunFixture f(b);
    // At the minimum filling rate nothing happens.
    Sec.FillingRate = 0.5f;
    UpdateMisrun();
    EXPECT_EQ(f.front, 0);
    EXPECT_EQ(f.sealed, 0);
    // Just above it: no partially filled cell, so the front is frozen; the inlet's region
    // still reaches the empty cell through an open face.
    Sec.FillingRate = 0.5001f;
    UpdateMisrun();
    EXPECT_EQ(f.front, 1);
    EXPECT_EQ(f.sealed, 0);
    // Closing that face seals the region.
    b.ax[b.C(4, 2, 2)] = 1e-7f;
    UpdateMisrun();
    EXPECT_EQ(f.sealed, 1);
}

// The normal end of filling read as a misrun: the last cells partly filled, none empty.
TEST(Misrun, AFilledCavityOrALiquidFrontFillingItsLastCellsIsNoMisrun) {
    SecBox b(4, 1, 1, 1.0f);
    b.FillAll(1.0f);
    b.state[b.C(1, 2, 2)] = 4; // the inlet, full of melt
    b.F[b.C(1, 2, 2)] = 1.0f;
    MisrunFixture f(b);
    Sec.FillingRate = 1.0f;
    UpdateMisrun();
    EXPECT_EQ(f.front + f.sealed, 0) << "every cell full";
    b.F[b.C(5, 2, 2)] = 0.6f; // the liquid front in the inlet's region, no empty cell anywhere
    Sec.FillingRate = 0.99f;
    UpdateMisrun();
    EXPECT_EQ(f.front + f.sealed, 0);
    b.SF[b.C(5, 2, 2)] = 0.8f; // frozen there: the cavity stops filling
    UpdateMisrun();
    EXPECT_EQ(f.front, 1);
    EXPECT_EQ(f.sealed, 1);
}

TEST(Misrun, ARegionWithoutAnInletNeverKeepsTheCastingOpen) {
    SecBox b(4, 1, 1, 1.0f);
    b.FillAll(1.0f);
    b.F[b.C(5, 2, 2)] = 0.0f;
    MisrunFixture f(b);
    Sec.FillingRate = 0.9f;
    UpdateMisrun();
    EXPECT_EQ(f.sealed, 1) << "it borders an empty cell but touches no inlet";
    // A stopper cell takes part only while it is open.
    f.sealed = 0;
    b.entityType[1] = 13;
    b.state[b.C(1, 2, 2)] = 4;
    b.state[b.C(2, 2, 2)] = -1;
    UpdateMisrun();
    EXPECT_EQ(f.sealed, 1) << "the closed stopper cell cuts the inlet off";
}

TEST(ThermalStress, AClampedBlockCarriesTheFullThermalStressOnEveryAxis) {
    SecBox b(4, 3, 3);
    b.FillAll(1.0f);
    b.Bind();
    StressFixture s(b);
    ThermalStressModule();
    const float expect = -s.E * s.alpha * s.dT / (1.0f - 2.0f * s.nu);
    for (int i = 2; i <= 5; ++i) {
        EXPECT_NEAR(s.Sxx(i, 3, 3), expect, 1e-4f * expect);
        EXPECT_NEAR(s.Syy(i, 3, 3), expect, 1e-4f * expect);
        EXPECT_NEAR(s.Szz(i, 3, 3), expect, 1e-4f * expect);
        EXPECT_NEAR(s.Mises(i, 3, 3), 0.0f, 1e-3f * expect) << "equal normal stresses";
    }
}

TEST(ThermalStress, AFreeBlockIsStressFree) {
    // The outer layer of the box is cast but empty: every face of the wet block is free.
    SecBox b(6, 5, 5);
    b.ForInterior([&](int i, int j, int k) {
        const bool inner = i > 2 && i < 7 && j > 2 && j < 6 && k > 2 && k < 6;
        b.F[b.C(i, j, k)] = inner ? 1.0f : 0.0f;
    });
    b.Bind();
    StressFixture s(b);
    ThermalStressModule();
    const float scale = s.E * s.alpha * std::fabs(s.dT) / (1.0f - 2.0f * s.nu);
    for (int i = 3; i <= 6; ++i)
        for (int k = 3; k <= 5; ++k) {
            EXPECT_NEAR(s.Sxx(i, 4, k), 0.0f, 1e-3f * scale) << i << " " << k;
            EXPECT_NEAR(s.Syy(i, 4, k), 0.0f, 1e-3f * scale) << i << " " << k;
            EXPECT_NEAR(s.Szz(i, 4, k), 0.0f, 1e-3f * scale) << i << " " << k;
        }
    // It shrank freely: the displacement across it is α ΔT times its length.
    const float length = b.x[6] - b.x[2];
    const float moved = s.f[3][b.C(6, 4, 4)] - s.f[3][b.C(2, 4, 4)];
    EXPECT_NEAR(moved, s.alpha * s.dT * length, 1e-3f * std::fabs(s.alpha * s.dT * length));
}

TEST(ThermalStress, ABarClampedAtItsEndsCarriesEAlphaDeltaTAlongIt) {
    // A bar along x with walls at both ends and empty cast cells around its sides.
    SecBox b(5, 3, 3);
    b.ForInterior([&](int i, int j, int k) { b.F[b.C(i, j, k)] = j == 3 && k == 3 ? 1.0f : 0.0f; });
    b.Bind();
    StressFixture s(b);
    ThermalStressModule();
    const float expect = -s.E * s.alpha * s.dT;
    for (int i = 2; i <= 6; ++i) {
        EXPECT_NEAR(s.Sxx(i, 3, 3), expect, 2e-3f * expect) << i;
        EXPECT_NEAR(s.Syy(i, 3, 3), 0.0f, 2e-3f * expect) << i;
        EXPECT_NEAR(s.Szz(i, 3, 3), 0.0f, 2e-3f * expect) << i;
    }
}

TEST(ThermalStress, APoissonRatioOfAHalfOrMoreStaysFinite) {
    SecBox b(3, 3, 3);
    b.FillAll(1.0f);
    b.Bind();
    StressFixture s(b);
    s.st.PoissonRatio.y = {0.5f, 0.5f, 0.5f};
    ThermalStressModule();
    EXPECT_TRUE(std::isfinite(s.Sxx(3, 3, 3)));
    EXPECT_NEAR(s.f[7][b.C(3, 3, 3)], 0.499f, 1e-6f);
    // A cell that empties has no stress afterwards; its displacement stays.
    s.f[3][b.C(3, 3, 3)] = 0.25f;
    b.F[b.C(3, 3, 3)] = 0.0f;
    b.Bind();
    ThermalStressModule();
    EXPECT_EQ(s.Sxx(3, 3, 3), 0.0f);
    EXPECT_EQ(s.Mises(3, 3, 3), 0.0f);
    EXPECT_NEAR(s.f[3][b.C(3, 3, 3)], 0.25f, 1e-2f) << "its displacement is kept, not cleared";
}

} // namespace
} // namespace tn::compute
