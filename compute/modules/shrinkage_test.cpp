// Gravity shrinkage and feeding, the retained melt and the shrinkage volume on small casts
// built with the heat harness, and a whole solidification through the heat step's hook.
#include "compute/heat/enthalpy.h"
#include "compute/heat/heatstep.h"
#include "compute/heat/properties.h"
#include "compute/modules/moduletestkit.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <random>

namespace tn::compute {
namespace {

// Five cast cells of 1 cm³ in one column along z (k = 2..6), liquid and full.
struct Column : ::testing::Test {
    HeatHarness h{3, 3, 7, 1.0f, 2, 6};
    ModuleFields f{h};
    HeatModel& m = h.model;
    SolidModules& sm = *f.sm;

    void SetUp() override {
        h.SetTemperatures(700.0f, 20.0f, 20.0f);
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            h.cellTemperature[c] = h.temperature[m.G.Node(2, 2, c + 1)];
        m.S.FillingFinished = 1;
        m.S.GravityCriticalFs = 0.5f;
        m.S.HeatStepFactor = 0.9f;
        m.Alloy.SolidusEnthalpy = 100.0f;
        m.Alloy.LiquidusEnthalpy = 200.0f;
        sm.ShrinkageRatio[1] = 1.0f;
    }
    float& ff(int k) { return h.fluidFraction[f.Cell(2, 2, k)]; }
    float& fs(int k) { return h.solidFraction[f.Cell(2, 2, k)]; }
    float& fs0(int k) { return f.previous[f.Cell(2, 2, k)]; }
    float Melt() const {
        float v = 0.0f;
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            v += h.fluidFraction[c] * f.volume[c];
        return v;
    }
};

TEST_F(Column, FeedingDrainsThePocketFromTheTopAlongGravity) {
    struct Case {
        float gz, S, fs, beta, cool;
        float ff[5]; // k = 2..6
    } cases[] = {
        {-981.0f, 1.0f, 0.3f, 0.0f, 0.0f, {1, 1, 1, 0.5f, 0}},      // deficit 1.5 from the top
        {981.0f, 1.0f, 0.3f, 0.0f, 0.0f, {0, 0.5f, 1, 1, 1}},       // gravity up: from the lowest index
        {-981.0f, 4.0f, 0.3f, 0.0f, 0.0f, {0, 0, 0, 0, 0}},         // more than all liquid: the rest is lost
        {-981.0f, 0.0f, 0.0f, 1e-3f, 100.0f, {1, 1, 1, 1, 0.5f}},   // liquid contraction 5 × 0.1
    };
    for (const Case& c : cases) {
        SetUp();
        sm.GravityZ = c.gz;
        sm.ShrinkageRatio[1] = c.S;
        sm.Expansion[1] = MakeTable({20.0f}, {c.beta});
        for (int k = 2; k <= 6; ++k) {
            fs(k) = c.fs;
            fs0(k) = 0.0f;
            h.cellTemperature[f.Cell(2, 2, k)] += c.cool;
        }
        CalShrinkage(m, sm);
        for (int k = 2; k <= 6; ++k) {
            EXPECT_NEAR(ff(k), c.ff[k - 2], 1e-5f) << "gz " << c.gz << " S " << c.S << " k " << k;
            if (c.ff[k - 2] == 0.0f) {
                const int32_t n = m.G.Node(2, 2, k), cell = f.Cell(2, 2, k);
                EXPECT_EQ(h.wetFlag[cell], 0);
                EXPECT_EQ(fs(k), 0.0f);
                EXPECT_FLOAT_EQ(h.temperature[n], 20.0f - m.S.ReferenceTemperature); // the cycle's ambient
                EXPECT_EQ(h.enthalpy[n], m.Alloy.SolidusEnthalpy);
            }
        }
    }
}

TEST_F(Column, ClosedPocketKeepsItsDeficitAsPorosity) {
    // Every cell passed the critical fraction this step: D = 5 × 0.8 × (0.5 − 0.4) × 0.5 = 0.2
    // against M = 4 scales every cell by 0.95.
    sm.ShrinkageRatio[1] = 0.5f;
    for (int k = 2; k <= 6; ++k) {
        ff(k) = 0.8f;
        fs(k) = 0.6f;
        fs0(k) = 0.4f;
    }
    CalShrinkage(m, sm);
    for (int k = 2; k <= 6; ++k)
        EXPECT_NEAR(ff(k), 0.76f, 1e-6f);
}

TEST_F(Column, MushyHoleIsToppedUpAndFedByItsPocket) {
    // The top cell is partly filled and past the critical fraction, beside liquid and with no
    // empty cast cell: it becomes full and the pocket feeds its 0.4 cm³ from the next cell.
    sm.ShrinkageRatio[1] = 0.0f;
    ff(6) = 0.6f;
    fs(6) = 0.6f;
    fs0(6) = 0.4f;
    CalShrinkage(m, sm);
    EXPECT_EQ(ff(6), 1.0f);
    EXPECT_NEAR(ff(5), 0.6f, 1e-6f);
    EXPECT_EQ(ff(4), 1.0f);
}

TEST_F(Column, AHoleThePocketCannotPayForKeepsTheRest) {
    // Only 0.1 cm³ of liquid is left below the hole: the hole is topped up by that much and
    // no melt is created.
    sm.ShrinkageRatio[1] = 0.0f;
    for (int k = 2; k <= 4; ++k)
        fs(k) = fs0(k) = 1.0f;
    ff(5) = 0.1f;
    ff(6) = 0.6f;
    fs(6) = 0.6f;
    fs0(6) = 0.4f;
    const float before = Melt();
    CalShrinkage(m, sm);
    EXPECT_EQ(ff(5), 0.0f);
    EXPECT_NEAR(ff(6), 0.7f, 1e-6f);
    EXPECT_NEAR(Melt(), before, 1e-6f);
}

TEST_F(Column, NothingIsFedBeforeTheEndOfFillingOrWithTheModelOff) {
    for (int variant = 0; variant < 2; ++variant) {
        SetUp();
        if (variant == 0) m.S.FillingFinished = 0;
        if (variant == 1) sm.GravityShrinkageOn = 0;
        for (int k = 2; k <= 6; ++k)
            fs(k) = 0.3f;
        CalShrinkage(m, sm);
        EXPECT_EQ(Melt(), 5.0f) << variant;
    }
}

TEST_F(Column, SubstepsFollowTheStepFactorAndRestoreBothFractions) {
    struct Case {
        float factor;
        int n;
    } counts[] = {{12.0f, 3}, {5.0f, 1}, {1000.0f, 100}, {0.9f, 1}};
    for (const Case& c : counts) {
        m.S.HeatStepFactor = c.factor;
        EXPECT_EQ(ShrinkageSubstepCount(m, sm), c.n) << c.factor;
    }
    sm.ShrinkageSubsteps = 0;
    EXPECT_EQ(ShrinkageSubstepCount(m, sm), 1);
    sm.ShrinkageSubsteps = 1;

    // The cells cool from H = 250 to 150 (Hs 100, Hl 200) over three sub-steps.
    m.S.HeatStepFactor = 12.0f;
    m.S.GravityCriticalFs = 0.6f;
    for (int k = 2; k <= 6; ++k) {
        const int32_t n = m.G.Node(2, 2, k), c = f.Cell(2, 2, k);
        h.capacity[n] = 1.0f;
        h.temperature[n] = 150.0f;
        h.cellTemperature[c] = 250.0f;
        fs(k) = 0.25f;
        fs0(k) = 0.0f;
    }
    const std::vector<float> solid = h.solidFraction, previous = f.previous;
    CalShrinkage(m, sm);
    EXPECT_EQ(h.solidFraction, solid);
    EXPECT_EQ(f.previous, previous);
    // Sub-step 2 forms 1/6 solid, sub-step 3 another 1/3 of the cells still full.
    EXPECT_LT(Melt(), 5.0f - 0.8f);
    EXPECT_LT(ff(6), ff(2));
}

// A 4 × 4 × 4 cast (cells of 1 cm³) inside a mould.
struct Block : ::testing::Test {
    HeatHarness h{6, 6, 6, 1.0f, 2, 5};
    ModuleFields f{h};
    HeatModel& m = h.model;
    SolidModules& sm = *f.sm;
    void SetUp() override {
        h.SetTemperatures(600.0f, 20.0f, 20.0f);
        sm.RetainedMeltCriticalFs = 0.5f;
        // All solid, except what a test makes liquid.
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            h.solidFraction[c] = f.previous[c] = 1.0f;
    }
    void Liquid(int i, int j, int k) {
        const int32_t c = f.Cell(i, j, k);
        h.solidFraction[c] = f.previous[c] = 0.0f;
    }
};

TEST_F(Block, RetainedMeltOfACubeAndTheStartValues) {
    // The set-up's start: the whole cast, 64 cm³ with 96 faces towards the mould.
    EXPECT_EQ(f.retainedV[f.Cell(2, 2, 2)], 64.0f);
    EXPECT_EQ(f.retainedA[f.Cell(2, 2, 2)], 96.0f);
    EXPECT_EQ(f.width[f.Cell(3, 3, 3)], 1.0f);
    for (int k = 3; k <= 4; ++k)
        for (int j = 3; j <= 4; ++j)
            for (int i = 3; i <= 4; ++i)
                Liquid(i, j, k);
    CalRetainedMelt(m, sm);
    EXPECT_EQ(f.retainedV[f.Cell(3, 4, 3)], 8.0f);
    EXPECT_EQ(f.retainedA[f.Cell(3, 4, 3)], 24.0f);
    EXPECT_EQ(f.retainedV[f.Cell(2, 3, 3)], 64.0f); // solid cells keep their values

    // Not wetted: nothing is written.
    SetUp();
    f.Bind();
    Liquid(3, 3, 3);
    h.wetFlag[f.Cell(3, 3, 3)] = 0;
    CalRetainedMelt(m, sm);
    EXPECT_EQ(f.retainedV[f.Cell(3, 3, 3)], 64.0f);
}

TEST_F(Block, CoolingFacesOfARetainedPocket) {
    // One liquid cell; its neighbour along +x is empty (a cooling face) or holds a trace of
    // melt that is still liquid but not wetted (no cooling face, and no volume).
    struct Case {
        float ff;
        float area;
    } cases[] = {{0.0f, 6.0f}, {1e-5f, 5.0f}};
    for (const Case& c : cases) {
        SetUp();
        Liquid(3, 3, 3);
        const int32_t nb = f.Cell(4, 3, 3);
        h.fluidFraction[nb] = c.ff;
        h.solidFraction[nb] = f.previous[nb] = 0.0f;
        h.wetFlag[nb] = 0;
        CalRetainedMelt(m, sm);
        EXPECT_EQ(f.retainedV[f.Cell(3, 3, 3)], 1.0f) << c.ff;
        EXPECT_EQ(f.retainedA[f.Cell(3, 3, 3)], c.area) << c.ff;
    }
}

// The Shrinkage Volume Module on the five-cell column.
TEST_F(Column, PocketDeficitIsMadeUpByItsOwnLiquidFirst) {
    // Three cells past the gravity fraction form 0.3 cm³ of deficit; the two liquid cells hold
    // 0.5 or 0.2 cm³.
    struct Case {
        float liquidFf, deficit;
    } cases[] = {{0.25f, 0.0f}, {0.1f, 0.1f}};
    for (const Case& c : cases) {
        SetUp();
        for (int k = 2; k <= 6; ++k) {
            const bool liquid = k <= 3;
            ff(k) = liquid ? c.liquidFf : 1.0f;
            fs(k) = liquid ? 0.2f : 0.6f;
            fs0(k) = liquid ? 0.2f : 0.5f;
        }
        InitShrinkageVolume(m, sm);
        std::fill(f.label.begin(), f.label.end(), -1);
        f.label[0] = 0;
        CalLiquidPocketVolume(m, sm, 2, 2, 2, 1, 1.0f);
        EXPECT_NEAR(sm.PocketDeficit[1], c.deficit, 1e-6f) << c.liquidFf;
        EXPECT_NEAR(sm.PocketLiquid[1], 2.0f * c.liquidFf, 1e-6f);
        EXPECT_NEAR(sm.PocketMelt[1], 3.0f + 2.0f * c.liquidFf, 1e-6f);
    }
}

// A column of five 1 cm³ cells inside the mould: three cells past the gravity fraction give
// 0.3 cm³ of deficit, two liquid cells below them hold 0.5 cm³. Air above the top cell lets the
// pocket draw melt through its surface, and its liquid makes the deficit up; shut in by the
// mould, the liquid only moves the void, so the whole deficit is unfed. A run that ends with
// the pocket still open writes what it has gathered.
TEST(ShrinkageVolume, AClosedPocketCountsItsWholeDeficitAndARunsEndWritesIt) {
    for (const bool air : {false, true}) {
        HeatHarness h{5, 5, 10, 1.0f, 3, 3};
        for (int k = 3; k <= 7; ++k)
            h.entityOfNode[static_cast<std::size_t>(h.model.G.Node(3, 3, k))] = 1;
        if (air) h.entityOfNode[static_cast<std::size_t>(h.model.G.Node(3, 3, 8))] = 0;
        h.Rebuild();
        ModuleFields f{h};
        HeatModel& m = h.model;
        SolidModules& sm = *f.sm;
        h.SetTemperatures(700.0f, 20.0f, 20.0f);
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            h.cellTemperature[c] = 700.0f - m.S.ReferenceTemperature;
        m.S.FillingFinished = 1;
        m.S.GravityCriticalFs = 0.5f;
        m.S.HeatStepFactor = 0.9f;
        sm.ShrinkageRatio[1] = 1.0f;
        sm.ShrinkageVolumeOn = 1;
        for (int k = 3; k <= 7; ++k) {
            const int32_t c = f.Cell(3, 3, k);
            const bool liquid = k <= 4;
            h.fluidFraction[c] = liquid ? 0.25f : 1.0f;
            h.solidFraction[c] = liquid ? 0.2f : 0.6f;
            f.previous[c] = liquid ? 0.2f : 0.5f;
        }
        InitShrinkageVolume(m, sm);
        CalShrinkageVolume(m, sm);
        ASSERT_EQ(sm.PocketCount, 1) << air;
        EXPECT_NEAR(sm.PocketLiquid[1], 0.5f, 1e-6f) << air;
        EXPECT_NEAR(sm.PocketDeficit[1], air ? 0.0f : 0.3f, 1e-6f) << air;
        FinishShrinkageVolume(m, sm);
        for (int k = 3; k <= 7; ++k)
            EXPECT_NEAR(f.shrinkVolume[f.Cell(3, 3, k)], air ? 0.0f : 0.3f, 1e-6f) << air << " k " << k;
    }
}

TEST_F(Column, SplitPocketsInheritByMeltAndAVanishedPocketWritesItsCells) {
    sm.ShrinkageVolumeOn = 1;
    m.S.GravityCriticalFs = 0.9f;
    InitShrinkageVolume(m, sm);
    EXPECT_EQ(sm.PocketCount, 1);
    // The casting was one pocket with 2 cm³ of unfed shrinkage; the middle cell solidifies and
    // leaves a lower pocket of 30 cm³ melt (k = 2, 3) and an upper one of 10 cm³ (k = 5, 6).
    sm.PocketShrinkage[1] = 2.0f;
    const float vol[5] = {20.0f, 10.0f, 1.0f, 4.0f, 6.0f};
    for (int k = 2; k <= 6; ++k) {
        f.volume[f.Cell(2, 2, k)] = vol[k - 2];
        fs(k) = fs0(k) = 0.1f;
    }
    fs(4) = fs0(4) = 1.0f;
    CalShrinkageVolume(m, sm);
    ASSERT_EQ(sm.PocketCount, 2);
    EXPECT_NEAR(sm.PocketShrinkage[1], 1.5f, 1e-6f);
    EXPECT_NEAR(sm.PocketShrinkage[2], 0.5f, 1e-6f);
    for (int k = 2; k <= 6; ++k)
        EXPECT_EQ(f.shrinkVolume[f.Cell(2, 2, k)], 0.0f);

    // The upper pocket solidifies: it has no successor, so its cells take its 0.5 cm³; the
    // lower one goes on.
    fs(5) = fs0(5) = fs(6) = fs0(6) = 1.0f;
    CalShrinkageVolume(m, sm);
    ASSERT_EQ(sm.PocketCount, 1);
    EXPECT_NEAR(f.shrinkVolume[f.Cell(2, 2, 5)], 0.5f, 1e-6f);
    EXPECT_NEAR(f.shrinkVolume[f.Cell(2, 2, 6)], 0.5f, 1e-6f);
    EXPECT_EQ(f.shrinkVolume[f.Cell(2, 2, 2)], 0.0f);
    EXPECT_NEAR(sm.PocketShrinkage[1], 1.5f, 1e-6f);

    // A written cell keeps its value; when no liquid is left anywhere the last pocket writes.
    fs(2) = fs0(2) = fs(3) = fs0(3) = 1.0f;
    f.shrinkVolume[f.Cell(2, 2, 3)] = 7.0f;
    CalShrinkageVolume(m, sm);
    EXPECT_EQ(sm.PocketCount, 0);
    EXPECT_NEAR(f.shrinkVolume[f.Cell(2, 2, 2)], 1.5f, 1e-6f);
    EXPECT_EQ(f.shrinkVolume[f.Cell(2, 2, 3)], 7.0f);
    EXPECT_NEAR(f.shrinkVolume[f.Cell(2, 2, 5)], 0.5f, 1e-6f);
}

// Labels the pocket tables do not reach (labels and counts out of step, as a resume that
// restored the labels without their tables left them) index nothing: no read past the tables,
// and a label beyond them passes no shrinkage on.
TEST_F(Column, LabelsBeyondThePocketTablesIndexNothing) {
    sm.ShrinkageVolumeOn = 1;
    m.S.GravityCriticalFs = 0.9f;
    InitShrinkageVolume(m, sm);
    for (int k = 2; k <= 6; ++k) {
        f.volume[f.Cell(2, 2, k)] = 1.0f;
        fs(k) = fs0(k) = 0.1f;
    }
    fs(4) = fs0(4) = 1.0f;
    CalShrinkageVolume(m, sm);
    ASSERT_EQ(sm.PocketCount, 2);
    // The tables of one pocket under the labels of two.
    sm.PocketCount = 1;
    for (auto* t : {&sm.PocketMelt, &sm.PocketShrinkage, &sm.PocketDeficit, &sm.PocketLiquid})
        t->assign(2, 0.0f);
    sm.PocketShrinkage[1] = 3.0f;
    fs(5) = fs0(5) = fs(6) = fs0(6) = 1.0f;
    CalShrinkageVolume(m, sm);
    for (int k = 5; k <= 6; ++k) EXPECT_EQ(f.shrinkVolume[f.Cell(2, 2, k)], 0.0f) << k;
}

// A cast cube solidifying in a mould through HeatWS, the shrinkage stage on its hook.
struct Solidifying {
    HeatHarness h{10, 10, 10, 1.0f, 3, 7};
    ModuleFields f{h};
    HeatModel& m = h.model;
    SolidModules& sm = *f.sm;

    Solidifying() {
        h.model.Entities[1].Density = MakeTable({20.0f}, {2.5f});
        h.model.Entities[2].Density = MakeTable({20.0f}, {7.8f});
        h.SetHtc(1, 2, 0.02f);
        std::string log;
        SetupEnthalpyCurves(m, log);
        f.Bind();
        h.SetTemperatures(640.0f, 20.0f, 20.0f);
        for (int32_t n = 1; n <= m.G.NGRID; ++n)
            if (h.gridToCell[n] != 0) UpdateCellProperties(m, n);
        SetIniProperties(m);
        HeatScalars& s = m.S;
        s.TimeStep = 0.5f;
        s.HeatTolerance = 1e-7f;
        s.HeatMaxIterations = 300;
        s.ShrinkageModel = 1;
        s.FillingFinished = 1;
        s.GravityCriticalFs = 0.5f;
        sm.ShrinkageRatio[1] = 0.06f;
        sm.ShrinkageVolumeOn = 1;
        InitShrinkageVolume(m, sm);
    }
    float Melt() const {
        double v = 0.0;
        for (int32_t c = 1; c <= m.G.NCELL; ++c)
            v += static_cast<double>(h.fluidFraction[c]) * f.volume[c];
        return static_cast<float>(v);
    }
    // Steps until every cell passed the critical fraction; the cell events refresh the
    // previous solid fraction after each step.
    int Run(int limit) {
        int steps = 0;
        for (; steps < limit; ++steps) {
            HeatWS(m);
            f.previous = h.solidFraction;
            m.S.CycleTime += m.S.TimeStep;
            m.S.StepNumber += 1;
            bool liquid = false;
            for (int32_t c = 1; c <= m.G.NCELL; ++c)
                liquid = liquid || (h.fluidFraction[c] > 0.0f && h.solidFraction[c] < m.S.GravityCriticalFs);
            if (!liquid) break;
        }
        return steps;
    }
};

TEST(Feeding, ASolidifyingCubeOpensItsCavityAtTheTopAndLosesItsShrinkage) {
    Solidifying s;
    const float before = s.Melt();
    const int steps = s.Run(4000);
    ASSERT_LT(steps, 4000);
    const float lost = before - s.Melt();
    // Up to the critical fraction every fed cell shrinks by S·fc of its melt: the lost volume
    // lies between that share of the melt left and of the melt poured.
    const float share = 0.06f * 0.5f;
    EXPECT_GT(lost, share * s.Melt() * 0.98f);
    EXPECT_LT(lost, share * before * 1.001f);
    // The cavity is at the top: the top layer lost more than the bottom one.
    float top = 0.0f, bottom = 0.0f;
    for (int j = 3; j <= 7; ++j)
        for (int i = 3; i <= 7; ++i) {
            top += s.h.fluidFraction[s.f.Cell(i, j, 7)];
            bottom += s.h.fluidFraction[s.f.Cell(i, j, 3)];
        }
    EXPECT_LT(top, bottom - 0.5f);
    EXPECT_EQ(bottom, 25.0f);
    // The retained melt was followed while the cube froze.
    EXPECT_LT(s.f.retainedV[s.f.Cell(5, 5, 5)], 125.0f);
}

TEST(Feeding, OneAndEightThreadsGiveTheSameBits) {
    std::vector<float> ff[2], rv[2], ra[2], sv[2], sfr[2];
    for (int run = 0; run < 2; ++run) {
        omp_set_num_threads(run == 0 ? 1 : 8);
        Solidifying s;
        // Scattered solid keeps many pockets open at once.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int32_t c = 1; c <= s.m.G.NCELL; ++c)
            if (u(rng) < 0.3f) s.h.solidFraction[c] = s.f.previous[c] = 0.8f;
        s.m.S.HeatStepFactor = 20.0f;
        s.Run(60);
        ff[run] = s.h.fluidFraction;
        rv[run] = s.f.retainedV;
        ra[run] = s.f.retainedA;
        sv[run] = s.f.shrinkVolume;
        sfr[run] = s.h.solidFraction;
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(std::memcmp(ff[0].data(), ff[1].data(), ff[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(rv[0].data(), rv[1].data(), rv[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(ra[0].data(), ra[1].data(), ra[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(sv[0].data(), sv[1].data(), sv[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(sfr[0].data(), sfr[1].data(), sfr[0].size() * sizeof(float)), 0);
}

} // namespace
} // namespace tn::compute

namespace tn::compute {
namespace {

TEST(Connect, HooksShareOneStateAndNameAFieldTheRunDidNotBind) {
    HeatHarness h{5, 5, 5, 1.0f, 2, 4};
    ConnectSolidificationModules(h.model);
    SolidModules* first = SolidificationModules(h.model);
    ASSERT_NE(first, nullptr);
    ConnectSolidificationModules(h.model);
    EXPECT_EQ(SolidificationModules(h.model), first);

    h.SetTemperatures(600.0f, 20.0f, 20.0f);
    try {
        h.model.Hooks.CalShrinkage(h.model);
        FAIL() << "ran without its fields";
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "CalShrinkage: PreviousSolidFraction is not bound.");
    }
    h.model.S.SoluteCount = 2;
    h.model.G.SoluteConcentration = h.temperature.data();
    first->CellVolume = h.temperature.data();
    first->PartitionCoefficient = {0.0f, 0.5f};
    EXPECT_THROW(h.model.Hooks.CalSpecWS(h.model, 1), RunFault);
}

} // namespace
} // namespace tn::compute
