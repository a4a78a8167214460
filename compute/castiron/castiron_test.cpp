// Set-up of the Cast Iron Module and its transformation kinetics.
#include "compute/castiron/castiron_test.h"
#include "compute/castiron/castiron.h"
#include "compute/castiron/castironmodules.h"
#include "compute/input/inputstate.h"
#include "compute/input/modulesettings.h"
#include "compute/state/fieldstore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tn::compute;
using tn::compute::testkit::IronBox;

TEST(SetupCastIronParameters, DefaultCompositionGivesTheCharacteristicTemperatures) {
    CastIronState st;
    std::vector<float> d(5, 9.0f), x(5, 9.0f), m1(5, 9.0f), m2(5, 9.0f), m3(5, 9.0f), rate(5, 9.0f),
        met(5, 9.0f);
    st.F.InclusionDiameter = d.data();
    st.F.StableEutecticProgress = x.data();
    st.F.StableEutecticStart = m1.data();
    st.F.MetastableEutecticStart = m2.data();
    st.F.EutectoidStart = m3.data();
    st.F.CoolingRate850 = rate.data();
    st.F.MeltEntryTime = met.data();
    SetupCastIronParameters(st, -273.0f, 4);
    const CastIronRecord& r = st.R;
    EXPECT_NEAR(r.StableEutecticTemperature, 1162.46f + 273.0f, 1e-3f);
    EXPECT_NEAR(r.MetastableEutecticTemperature, 1116.14f + 273.0f, 1e-3f);
    EXPECT_NEAR(r.EutectoidTemperature, 771.845f + 273.0f, 1e-3f);
    EXPECT_NEAR(r.StableStartTemperature, r.StableEutecticTemperature - 2.5f, 1e-3f);
    EXPECT_NEAR(r.EutectoidReferenceTime, 4.5f, 1e-3f); // the manganese bracket is 1 at Mn 0.03
    EXPECT_NEAR(r.EutecticCarbon, 2.1f - 0.216f * 2.13f, 1e-6f);
    EXPECT_FLOAT_EQ(r.GraphiteFractionEutectoidMax, 1.17f * r.GraphiteFractionEutectoid);
    EXPECT_FLOAT_EQ(r.ReferenceNucleationDensity, 8731.0f);
    for (int c = 0; c <= 4; ++c) {
        EXPECT_EQ(d[size_t(c)], 1.33f);
        EXPECT_EQ(x[size_t(c)], 0.0f);
        EXPECT_EQ(m1[size_t(c)], -1.0f);
        EXPECT_EQ(m3[size_t(c)], -1.0f);
        EXPECT_EQ(rate[size_t(c)], -1.0f);
        EXPECT_EQ(met[size_t(c)], 0.0f);
    }
    // On another reference the temperatures move with it.
    SetupCastIronParameters(st, 0.0f, 4);
    EXPECT_NEAR(st.R.StableEutecticTemperature, 1162.46f, 1e-3f);
}

TEST(SetupCastIronParameters, MagnesiumTable) {
    CastIronRecord r;
    const struct {
        float mg, value;
    } cases[] = {{0.0f, 0.18f},   {0.0005f, 0.18f}, {0.001f, 0.18f}, {0.0035f, 0.20f},
                 {0.033f, 0.95f}, {0.04f, 0.99f},   {0.5f, 0.99f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MagnesiumTableValue(r, c.mg), c.value, 1e-5f) << c.mg;
    r.MgTableCount = 1;
    EXPECT_EQ(MagnesiumTableValue(r, 0.5f), r.MgTableY[1]);
}

TEST(MakeCastIronRecord, RefusesInclusionValuesThatDivideByZero) {
    CastIronSettings in;
    in.Enabled = 1;
    in.GraphiteType = 1;
    CastIronRecord r;
    std::string error;
    ASSERT_TRUE(MakeCastIronRecord(in, r, &error));
    EXPECT_FLOAT_EQ(r.ManganeseReference, 5.2384162f);
    in.GraphiteType = 2;
    ASSERT_TRUE(MakeCastIronRecord(in, r, &error));
    EXPECT_FLOAT_EQ(r.ManganeseReference, 2.208f);
    in.InclusionOS = 0.0f;
    EXPECT_FALSE(MakeCastIronRecord(in, r, &error));
    EXPECT_NE(error.find("O_S"), std::string::npos) << error;
    in.InclusionOS = 70.0f;
    in.InclusionDiameter = -1.0f;
    EXPECT_FALSE(MakeCastIronRecord(in, r, &error));
    EXPECT_NE(error.find("D0"), std::string::npos) << error;
    in.Enabled = 0; // a module that is off is not judged
    EXPECT_TRUE(MakeCastIronRecord(in, r, &error));
}

TEST(JmakStep, FollowsItsClosedFormAndNeverPassesOne) {
    const float x0 = 0.05f, tau = 2.0f, dt = 1e-3f;
    float x = x0;
    double t = tau;
    for (int s = 0; s < 20000; ++s) {
        x = JmakStep(x, x0, tau, dt);
        t += dt;
        if (s % 2000 == 1999) {
            const double exact = 1.0 - std::pow(1.0 - x0, std::sqrt(t / tau));
            EXPECT_NEAR(x, exact, 2e-3) << t;
        }
    }
    // Below its start fraction the rate is the one at x0; a huge step stops at 1.
    EXPECT_NEAR(JmakStep(0.0f, x0, tau, dt), JmakStep(x0, x0, tau, dt) - x0, 1e-9f);
    EXPECT_EQ(JmakStep(0.5f, x0, tau, 1e6f), 1.0f);
    EXPECT_EQ(JmakStep(1.0f, x0, tau, 1.0f), 1.0f);
}

namespace {

// One cast cell in a mould, its temperature set directly.
struct OneCell : IronBox {
    int32_t n, c;
    OneCell() : IronBox(5, 1.0f, 3, 3) {
        h.SetTemperatures(1300.0f, 1300.0f, 20.0f);
        n = h.model.G.Node(3, 3, 3);
        c = h.model.G.GridToCell[n];
        h.model.S.TimeStep = 0.1f;
        h.model.S.CycleTime = 10.0f;
    }
    void At(float celsius) { h.temperature[size_t(n)] = celsius - h.model.S.ReferenceTemperature; }
};

} // namespace

TEST(CalSGITrans, EachLawRunsOnlyInItsTemperatureRange) {
    const CastIronRecord base = OneCell().st.R;
    const float tref = -273.0f;
    const struct {
        const char* what;
        float t;         // solver scale
        float metStart;  // the metastable marker of the cell
        int advances[4]; // X1..X4
    } cases[] = {
        {"liquid", base.StableStartTemperature + 0.5f, -1.0f, {0, 0, 0, 0}},
        {"stable eutectic", base.StableStartTemperature - 1.0f, -1.0f, {1, 0, 0, 0}},
        {"stable stopped by a started metastable", base.StableStartTemperature - 1.0f, 3.0f, {0, 0, 0, 0}},
        {"metastable and growth", base.MetastableStartTemperature - 5.0f, -1.0f, {0, 1, 1, 0}},
        {"eutectoid", base.EutectoidTemperature - 20.0f, -1.0f, {0, 1, 0, 1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        OneCell b;
        b.At(k.t + tref);
        b.fields[0][size_t(b.c)] = 0.5f; // some stable eutectic, so the growth laws have graphite
        b.st.F.MetastableEutecticStart[b.c] = k.metStart;
        float before[4];
        for (int q = 0; q < 4; ++q)
            before[q] = b.fields[size_t(q)][size_t(b.c)];
        CalSGITrans(b.h.model, b.st);
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(b.fields[size_t(q + 4)][size_t(b.c)], before[q]); // the start-of-step copy
            if (k.advances[q])
                EXPECT_GT(b.fields[size_t(q)][size_t(b.c)], before[q]) << q;
            else
                EXPECT_EQ(b.fields[size_t(q)][size_t(b.c)], before[q]) << q;
        }
    }
    // Exactly at the eutectoid temperature the undercooling guard leaves no progress.
    OneCell e;
    e.At(e.st.R.EutectoidTemperature + tref);
    e.fields[0][size_t(e.c)] = 1.0f;
    CalSGITrans(e.h.model, e.st);
    EXPECT_LT(e.fields[3][size_t(e.c)], 1e-6f);
}

TEST(CalSGITrans, KineticsDoNotDependOnTheReferenceTemperature) {
    // The same absolute temperature on two solver scales gives the same progress.
    float x[2][4];
    for (int s = 0; s < 2; ++s) {
        OneCell b;
        const float tref = s == 0 ? -273.0f : -200.0f;
        b.h.model.S.ReferenceTemperature = tref;
        SetupCastIronParameters(b.st, tref, b.h.model.G.NCELL);
        b.fields[0][size_t(b.c)] = 0.3f;
        for (float celsius : {1158.0f, 1110.0f, 900.0f, 740.0f}) {
            b.At(celsius);
            CalSGITrans(b.h.model, b.st);
        }
        for (int q = 0; q < 4; ++q)
            x[s][q] = b.fields[size_t(q)][size_t(b.c)];
    }
    for (int q = 0; q < 4; ++q)
        EXPECT_NEAR(x[0][q], x[1][q], 1e-4f * std::max(1.0f, x[0][q])) << q;
}

TEST(CalIronTime, StayTimeCoarseningMarkersAndCoolingRate) {
    OneCell b;
    const CastIronRecord& r = b.st.R;
    const float now = b.h.model.S.CycleTime;
    float* met = b.st.F.MeltEntryTime;
    // Liquid: the inclusions coarsen with the stay time; entry later than now counts as 0.
    b.At(1300.0f);
    met[b.c] = 4.0f;
    CalIronTime(b.h.model, b.st);
    EXPECT_FLOAT_EQ(b.st.F.InclusionDiameter[b.c],
                    std::pow(r.WagnerConstant * 6.0f + std::pow(1.33f, 3.0f), 1.0f / 3.0f));
    met[b.c] = 20.0f;
    CalIronTime(b.h.model, b.st);
    EXPECT_FLOAT_EQ(b.st.F.InclusionDiameter[b.c], 1.33f);
    // Cooling through every temperature at once sets every marker to the stay time, once.
    met[b.c] = 0.0f;
    b.h.oldTemperature[size_t(b.n)] = 900.0f + 273.0f;
    b.At(840.0f);
    b.h.temperature[size_t(b.n)] = std::min(b.h.temperature[size_t(b.n)], r.EutectoidTemperature);
    const float t = b.h.temperature[size_t(b.n)];
    CalIronTime(b.h.model, b.st);
    EXPECT_EQ(b.st.F.StableEutecticStart[b.c], now);
    EXPECT_EQ(b.st.F.MetastableEutecticStart[b.c], now);
    EXPECT_EQ(b.st.F.EutectoidStart[b.c], now);
    EXPECT_FLOAT_EQ(b.st.F.CoolingRate850[b.c], (900.0f + 273.0f - t) / 0.1f);
    b.h.model.S.CycleTime = 30.0f;
    b.h.oldTemperature[size_t(b.n)] = 0.0f;
    CalIronTime(b.h.model, b.st);
    EXPECT_EQ(b.st.F.StableEutecticStart[b.c], now);
    EXPECT_FLOAT_EQ(b.st.F.CoolingRate850[b.c], (900.0f + 273.0f - t) / 0.1f);
    // Running empty resets the cell; when it fills again it records anew.
    b.h.fluidFraction[size_t(b.c)] = 0.0f;
    CalIronTime(b.h.model, b.st);
    EXPECT_EQ(b.st.F.StableEutecticStart[b.c], -1.0f);
    EXPECT_EQ(b.st.F.CoolingRate850[b.c], -1.0f);
    EXPECT_EQ(b.st.F.InclusionDiameter[b.c], 1.33f);
}

TEST(PhaseFractions, SplitTheSolidIntoGraphiteFerriteAndPearlite) {
    CastIronState st;
    SetupCastIronParameters(st, -273.0f, 0);
    const CastIronRecord& r = st.R;
    const IronPhases liquid = PhaseFractions(r, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(liquid.Solid, 0.0f);
    const IronPhases carbide = PhaseFractions(r, 0.5f, 0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(carbide.Carbide, (1.0f - 0.125f) * 0.125f);
    EXPECT_FLOAT_EQ(carbide.Solid, 0.125f + (1.0f - 0.125f) * 0.125f);
    // Before the eutectoid no ferrite; after it graphite has grown to its eutectoid maximum.
    const IronPhases before = PhaseFractions(r, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(before.Ferrite, 0.0f, 1e-6f);
    EXPECT_NEAR(before.Graphite, r.GraphiteFractionEutectoid, 1e-5f);
    const IronPhases after = PhaseFractions(r, 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(after.Graphite, r.GraphiteFractionEutectoidMax, 1e-5f);
    EXPECT_NEAR(after.Graphite + after.Ferrite + after.Pearlite, 1.0f, 1e-5f);
    const IronPhases half = PhaseFractions(r, 1.0f, 0.0f, 1.0f, 0.5f);
    EXPECT_GT(half.Ferrite, 0.0f);
    EXPECT_NEAR(half.Graphite + half.Ferrite + half.Pearlite, 1.0f, 1e-5f);
}

TEST(PrepareCastIronRun, BuildsTheRunStateFromTheSettingsAndTheFieldStore) {
    InputState in;
    in.Optional.CastIron.Enabled = 1;
    in.Optional.CastIron.GraphiteType = 1;
    in.Control.HeatTimeWeight = 0.8f;
    in.Models.Microstructure.NucleiFunction = 1;
    in.Models.Microstructure.MaxNucleiDensity = 1000.0f;
    in.Models.Microstructure.Undercooling = 4.0f;
    in.Models.Microstructure.StdDeviation = 2.0f;
    std::vector<std::vector<float>> store(14, std::vector<float>(6, 5.0f));
    float** fields[14] = {&CastIronField01, &CastIronField02, &CastIronField03, &CastIronField04,
                          &CastIronField05, &CastIronField06, &CastIronField07, &CastIronField08,
                          &CastIronField09, &CastIronField10, &CastIronField11, &CastIronField12,
                          &CastIronField13, &StayTimeField};
    for (int q = 0; q < 14; ++q)
        *fields[q] = store[size_t(q)].data();
    CastIronState st;
    std::string error;
    ASSERT_TRUE(PrepareCastIronRun(in, -273.0f, 5, 2, st, &error)) << error;
    EXPECT_NEAR(st.R.EutectoidTemperature, 771.845f + 273.0f, 1e-3f);
    EXPECT_EQ(st.F.EutectoidStart, CastIronField11);
    EXPECT_EQ(store[10][3], -1.0f);
    EXPECT_EQ(store[12][3], 1.33f);
    EXPECT_EQ(store[13][3], 0.0f);
    EXPECT_EQ(st.HeatStepFactorInput, 0.8f);
    // The offset is the law's density at zero undercooling: the law starts from 0 there.
    EXPECT_NEAR(MtskNucleiDensity(st.Mtsk, 0.0f), 0.0f, 1e-3f);
    EXPECT_LT(st.Mtsk.NucleationOffset, 0.0f);
    in.Optional.CastIron.InclusionOS = -5.0f;
    EXPECT_FALSE(PrepareCastIronRun(in, -273.0f, 5, 2, st, &error));
    EXPECT_NE(error.find("O_S"), std::string::npos);
    for (float** a : fields)
        *a = nullptr;
}
