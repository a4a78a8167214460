#include "compute/heat/enthalpy.h"
#include "compute/heat/heatharness.h"
#include "compute/heat/properties.h"
#include "compute/state/solidfraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <omp.h>
#include <string>

namespace tn::compute {
namespace {

// Reference: constant below the first and above the last point, linear between.
float Interp(const std::vector<float>& x, const std::vector<float>& y, float t) {
    if (t <= x.front()) return y.front();
    if (t >= x.back()) return y.back();
    for (std::size_t i = 1; i < x.size(); ++i)
        if (t <= x[i]) return y[i - 1] + (t - x[i - 1]) / (x[i] - x[i - 1]) * (y[i] - y[i - 1]);
    return y.back();
}

TEST(Lookup, MatchesLinearInterpolationIncludingBothEnds) {
    const std::vector<float> x = {100.0f, 200.0f, 400.0f, 700.0f}, y = {1.0f, 3.0f, 2.0f, 5.0f};
    const PropertyTable t = MakeTable(x, y);
    // At and below the low bound x[0] (the old search read v[-1] there), at points, between,
    // beyond the last point.
    for (float v : {-273.0f, -500.0f, -1e9f, 99.0f, 100.0f, 150.0f, 200.0f, 333.0f, 400.0f, 650.0f, 700.0f,
                    701.0f, 1e9f}) {
        EXPECT_NEAR(Lookup(t, v), Interp(x, y, v), 1e-5f) << v;
    }
    const PropertyTable one = MakeTable({50.0f}, {7.0f});
    for (float v : {-300.0f, 50.0f, 1e6f})
        EXPECT_EQ(Lookup(one, v), 7.0f);
}

// Pairs a degree apart through one hint carried from pair to pair (as a span of cast nodes
// takes its capacity curve): each value has Lookup's bits, whether b shares a's interval, lies
// in another, on a point, below the table or past its end, or is NaN.
TEST(Lookup, PairsThroughOneHintKeepEachLookupsBits) {
    const std::vector<float> x = {100.0f, 200.0f, 200.0f, 400.0f, 700.0f}, y = {1.0f, 3.0f, 4.0f, 2.0f, 5.0f};
    const PropertyTable t = MakeTable(x, y), one = MakeTable({50.0f}, {7.0f});
    const float nan = std::nanf("");
    const float pairs[][2] = {{150.0f, 151.0f}, {199.5f, 200.5f}, {199.0f, 200.0f}, {200.0f, 201.0f},
                              {399.5f, 400.5f}, {650.0f, 651.0f}, {699.5f, 700.5f}, {800.0f, 801.0f},
                              {99.5f, 100.5f},  {50.0f, 51.0f},   {150.0f, 149.0f}, {150.0f, nan},
                              {nan, 150.0f},    {-1e9f, 1e9f}};
    HintedLookup hint;
    for (const PropertyTable* table : {&t, &one, &t})
        for (const auto& p : pairs) {
            const float va = hint(*table, p[0]), vb = hint(*table, p[1]);
            const float la = Lookup(*table, p[0]), lb = Lookup(*table, p[1]);
            EXPECT_EQ(std::memcmp(&va, &la, sizeof va), 0) << p[0] << " " << p[1];
            EXPECT_EQ(std::memcmp(&vb, &lb, sizeof vb), 0) << p[0] << " " << p[1];
        }
}

// A run of look-ups through one hint, up and down, across repeated points, outside the table,
// through NaN and from one table to another: each value has its own Lookup's bits.
TEST(Lookup, HintedKeepsEachLookupsBits) {
    const std::vector<float> x = {100.0f, 200.0f, 200.0f, 400.0f, 700.0f}, y = {1.0f, 3.0f, 4.0f, 2.0f, 5.0f};
    const PropertyTable t = MakeTable(x, y), u = MakeTable({0.0f, 300.0f}, {2.0f, 8.0f}),
                        one = MakeTable({50.0f}, {7.0f});
    const float nan = std::nanf("");
    // 200 after 200.5 and 400 after 650: a value on the lower end of the hinted interval.
    const float values[] = {150.0f, 151.0f, 199.5f, 200.0f, 200.5f, 200.0f, 399.0f, 400.0f, 400.5f,
                            650.0f, 400.0f, 700.0f, 700.5f, 800.0f, 150.0f, 99.5f,  100.0f, 100.5f,
                            nan,    150.0f, -1e9f,  1e9f};
    HintedLookup hinted;
    for (const PropertyTable* table : {&t, &u, &t, &one, &t})
        for (float v : values) {
            const float a = hinted(*table, v), b = Lookup(*table, v);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
        }
}

HeatModel ModelWithAlloy(int code) {
    HeatModel m;
    m.Alloy.SolidusCapacity = 0.6f;
    m.Alloy.LiquidusCapacity = 0.8f;
    m.Sf.Model = code;
    m.Sf.Melting = 660.0f;
    m.Sf.Liquidus = 615.0f;
    m.Sf.Solidus = 555.0f;
    m.Sf.Partition = 0.13f;
    m.Sf.Eutectic = 577.0f;
    m.Sf.Graph = MakeTable({0.0f, 0.5f, 1.0f}, {615.0f, 590.0f, 555.0f}, 0.0f);
    return m;
}

TEST(MushyCapacity, SolidFractionModels) {
    const float h = 500.0f, fs = 0.3f;
    struct Case {
        int code;
        float wantT;
    };
    const float fe = 1.0f - std::pow((660.0f - 577.0f) / (660.0f - 615.0f), 1.0f / (0.13f - 1.0f));
    const float a = (1.0f - 0.13f) * fs;
    const Case cases[] = {
        {kSfScheil, 660.0f - std::pow(1.0f - fs, 0.13f - 1.0f) * 45.0f},
        {kSfLever, (615.0f - 660.0f * a) / (1.0f - a)},
        {kSfGraph, 615.0f - 0.3f / 0.5f * 25.0f},
    };
    for (const Case& c : cases) {
        HeatModel m = ModelWithAlloy(c.code);
        std::string err;
        ASSERT_TRUE(PrepareSolidFractionModel(m.Sf, &err)) << err;
        EXPECT_NEAR(MushyCapacity(m, fs, h), h / (c.wantT + 273.0f), 1e-5f) << c.code;
        EXPECT_EQ(MushyCapacity(m, 0.0f, h), 0.8f);
        EXPECT_EQ(MushyCapacity(m, 1.0f, h), 0.6f);
    }
    HeatModel s = ModelWithAlloy(kSfScheil);
    ASSERT_TRUE(PrepareSolidFractionModel(s.Sf, nullptr));
    EXPECT_NEAR(s.Sf.EutecticFraction, fe, 1e-6f);
    // Beyond the eutectic fraction the temperature falls linearly from Te to TS.
    const float f2 = 0.5f * (1.0f + fe);
    EXPECT_NEAR(MushyCapacity(s, f2, h), h / (555.0f + (1.0f - f2) / (1.0f - fe) * 22.0f + 273.0f), 1e-5f);
    HeatModel lin = ModelWithAlloy(kSfLinear);
    EXPECT_FLOAT_EQ(MushyCapacity(lin, 0.25f, h), 0.6f * 0.25f + 0.8f * 0.75f);
}

TEST(MushyCapacity, DividingModelsAreRefusedAtSetUp) {
    struct Case {
        int code;
        float k, tm, te;
    };
    // Te above Tm (or Tm below TL) made Scheil's eutectic fraction the power of a negative
    // number: NaN in every mushy node. Refused now, naming the temperatures.
    const Case cases[] = {{9, 0.13f, 660.0f, 577.0f},         {kSfScheil, 1.0f, 660.0f, 577.0f},
                          {kSfScheil, 0.13f, 615.0f, 577.0f}, {kSfLever, 1.0f, 660.0f, 577.0f},
                          {kSfScheil, 0.13f, 660.0f, 700.0f}, {kSfScheil, 0.13f, 600.0f, 577.0f}};
    const char* why[] = {"unknown model code",
                         "partition coefficient 1",
                         "melting temperature equals the liquidus",
                         "partition coefficient 1",
                         "eutectic temperature 700 C above the melting temperature 660 C",
                         "melting temperature 600 C below the liquidus 615 C"};
    for (std::size_t q = 0; q < std::size(cases); ++q) {
        const Case& c = cases[q];
        HeatModel m = ModelWithAlloy(c.code);
        m.Sf.Partition = c.k;
        m.Sf.Melting = c.tm;
        m.Sf.Eutectic = c.te;
        std::string err;
        EXPECT_FALSE(PrepareSolidFractionModel(m.Sf, &err)) << c.code;
        EXPECT_NE(err.find("refused: " + std::string(why[q])), std::string::npos) << err;
    }
}

// With the reference temperature among the model's temperatures (the two-point form can move
// it there), h / (T(fs) − Tref) divided by zero at T(fs) = Tref and gave a negative capacity
// beside it. The linear capacity stands in where the quotient is no finite positive number.
TEST(MushyCapacity, AReferenceAmongTheModelTemperaturesTakesTheLinearCapacityAtThePole) {
    HeatModel m = ModelWithAlloy(kSfGraph); // T(0.5) = 590 C
    m.S.ReferenceTemperature = 590.0f;
    struct Case {
        float fs, h, want;
    };
    const Case cases[] = {
        {0.5f, 500.0f, 0.6f * 0.5f + 0.8f * 0.5f}, // T(fs) = Tref
        {0.7f, 500.0f, 0.6f * 0.7f + 0.8f * 0.3f}, // below Tref: negative quotient
        {0.3f, 0.0f, 0.6f * 0.3f + 0.8f * 0.7f},   // no heat: a capacity of 0
        {0.3f, 500.0f, 500.0f / 10.0f},            // T(0.3) = 600 C: the quotient stands
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MushyCapacity(m, c.fs, c.h), c.want, 1e-4f * c.want) << c.fs << " " << c.h;
}

TEST(SolidFraction, FromEnthalpyWithAndWithoutHeatBetweenSolidusAndLiquidus) {
    struct Case {
        float hl, hs, h, want;
    };
    const Case cases[] = {
        {200.0f, 100.0f, 150.0f, 0.5f},
        {200.0f, 100.0f, 250.0f, 0.0f},
        {200.0f, 100.0f, 50.0f, 1.0f},
        // Hl = Hs (no latent heat over no freezing range) was 0/0 at Hl: a step there now.
        {100.0f, 100.0f, 99.0f, 1.0f},
        {100.0f, 100.0f, 100.0f, 0.0f},
        {100.0f, 100.0f, 101.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnthalpySolidFraction(c.hl, c.hs, c.h), c.want) << c.hl << " " << c.h;
}

// The set-up's run-log lines for the divisions a material table makes zero.
TEST(MaterialGuardNotes, NameEachZeroDivisorOfTheMaterial) {
    struct Case {
        const char* label;
        int model;
        float tref, hs, hl, fc;
        int feeding;
        const char* note; // null: no line
    };
    const Case cases[] = {
        {"plain alloy", kSfScheil, -273.0f, 100.0f, 200.0f, 0.5f, 1, nullptr},
        {"Hl = Hs", kSfLinear, -273.0f, 100.0f, 100.0f, 0.5f, 0,
         "holds no heat between solidus and liquidus"},
        {"Tref among T(fs)", kSfGraph, 590.0f, 100.0f, 200.0f, 0.5f, 0,
         "reference temperature 590 C lies among"},
        {"Tref among T(fs), linear model", kSfLinear, 590.0f, 100.0f, 200.0f, 0.5f, 0, nullptr},
        {"feeding with fc 0", kSfLinear, -273.0f, 100.0f, 200.0f, 0.0f, 1, "critical solid fraction is 0"},
        {"fc 0 without feeding", kSfLinear, -273.0f, 100.0f, 200.0f, 0.0f, 0, nullptr},
    };
    for (const Case& c : cases) {
        HeatModel m = ModelWithAlloy(c.model);
        ASSERT_TRUE(PrepareSolidFractionModel(m.Sf, nullptr)) << c.label;
        m.Entities.resize(2);
        m.Entities[1].Material = 1;
        m.Entities[1].Density = MakeTable({20.0f}, {2.4f});
        m.Entities[1].SpecificHeat = MakeTable({20.0f}, {0.25f});
        m.S.ReferenceTemperature = c.tref;
        m.Alloy.SolidusEnthalpy = c.hs;
        m.Alloy.LiquidusEnthalpy = c.hl;
        m.S.GravityCriticalFs = c.fc;
        m.S.FeedingFlow = c.feeding;
        const std::string notes = MaterialGuardNotes(m);
        if (c.note == nullptr)
            EXPECT_EQ(notes, "") << c.label;
        else
            EXPECT_NE(notes.find(c.note), std::string::npos) << c.label << ": " << notes;
    }
}

struct Block : ::testing::Test {
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    void SetUp() override {
        std::string log;
        SetupEnthalpyCurves(h.model, log);
        ASSERT_TRUE(PrepareSolidFractionModel(h.model.Sf, nullptr));
        h.SetTemperatures(700.0f, 200.0f, 20.0f);
        SetIniProperties(h.model);
    }
    int32_t CastNode() const { return h.model.G.Node(4, 4, 4); }
    int32_t MouldNode() const { return h.model.G.Node(2, 2, 2); }
};

TEST_F(Block, InitialPropertiesByEntity) {
    const int32_t c = CastNode(), d = MouldNode();
    EXPECT_FLOAT_EQ(h.density[c], 2.4f);
    EXPECT_FLOAT_EQ(h.conductivity[c], 0.2f);
    EXPECT_FLOAT_EQ(h.viscosity[h.gridToCell[c]], 0.01f);
    // Liquid cast node: the curve value at its temperature.
    EXPECT_FLOAT_EQ(h.capacity[c], Lookup(h.model.Entities[1].Curve, 700.0f));
    EXPECT_FLOAT_EQ(h.capacity[d], Lookup(h.model.Entities[2].Curve, 200.0f));
    // Air: one-point specific heat gives ρ1·cp1.
    EXPECT_FLOAT_EQ(h.capacity[1], 0.0012f * 0.24f);
}

TEST_F(Block, EmptyCastNodeTakesAirPropertiesAndKeepsItsCapacity) {
    const int32_t n = CastNode();
    h.fluidFraction[h.gridToCell[n]] = 0.0f;
    const float cm = h.capacity[n];
    std::string err;
    SetProperties(h.model);
    EXPECT_FLOAT_EQ(h.density[n], 0.0012f);
    EXPECT_FLOAT_EQ(h.conductivity[n], 6e-5f);
    EXPECT_FLOAT_EQ(h.viscosity[h.gridToCell[n]], 1.8e-4f);
    EXPECT_EQ(h.capacity[n], cm);
    EXPECT_EQ(h.enthalpy[n], cm * h.temperature[n]);
}

TEST_F(Block, FullyLiquidCastNodeUsesTheCurveNotCl) {
    const int32_t n = CastNode();
    std::string err;
    SetProperties(h.model);
    EXPECT_FLOAT_EQ(h.capacity[n], Lookup(h.model.Entities[1].Curve, 700.0f));
    EXPECT_NE(h.capacity[n], h.model.Alloy.LiquidusCapacity);
}

TEST(TwoPointAlloy, LiquidAndSolidNodesKeepTheirLatentHeat) {
    // Specific heat only inside the freezing range, ρ·cp rising: the two-point form, whose
    // direct ρ·cp curve has no latent heat in it. Liquid nodes keep Cl, solid ones Cs, so the
    // enthalpy of every node is the same before and after an evaluation.
    HeatHarness h{8, 8, 8, 1.0f, 3, 6};
    h.model.Entities[1].SpecificHeat = MakeTable({560.0f, 610.0f}, {0.22f, 0.26f});
    std::string log;
    SetupEnthalpyCurves(h.model, log);
    ASSERT_EQ(h.model.Entities[1].CurveTwoPoint, 1);
    ASSERT_GT(h.model.Entities[1].Curve.count, 0);
    ASSERT_TRUE(PrepareSolidFractionModel(h.model.Sf, nullptr));
    const AlloyEnthalpy& a = h.model.Alloy;
    for (float cast : {700.0f, 400.0f}) {
        h.SetTemperatures(cast, 200.0f, 20.0f);
        const int32_t n = h.model.G.Node(4, 4, 4);
        h.solidFraction[h.gridToCell[n]] = cast > 615.0f ? 0.0f : 1.0f;
        const float expected = cast > 615.0f ? a.LiquidusCapacity : a.SolidusCapacity;
        SetIniProperties(h.model);
        EXPECT_FLOAT_EQ(h.capacity[n], expected) << cast;
        SetProperties(h.model);
        EXPECT_FLOAT_EQ(h.capacity[n], expected) << cast;
        EXPECT_FLOAT_EQ(h.enthalpy[n], expected * h.temperature[n]) << cast;
    }
}

TEST_F(Block, ViscosityModelsAndMisrun) {
    HeatScalars& s = h.model.S;
    s.RunMode = 3;
    s.ViscosityModel = 4;
    h.model.Entities[1].ViscosityModel = 4;
    s.ViscosityParam[0] = 2.0f;
    s.ViscosityParam[1] = 0.5f;
    s.ViscosityRange[0] = 1.0f;
    s.ViscosityRange[1] = 100.0f;
    std::string err;
    SetProperties(h.model);
    // At rest the shear rate is 1e-10, raised to rmin = 1: mu = mu0.
    EXPECT_FLOAT_EQ(h.viscosity[h.gridToCell[CastNode()]], 2.0f);
    // A shear flow u = 4·y (cm/s) gives g = 4 on inner cells: mu = 2·4^-0.5 = 1.
    for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
        if (h.gridToCell[n] != 0) h.velU[h.gridToCell[n]] = 4.0f * static_cast<float>((n - 1) / 8 % 8);
    h.velU[0] = 0.0f;
    EXPECT_NEAR(ViscosityShearRate(h.model, 4, 4, 4), 4.0f, 1e-5f);
    SetProperties(h.model);
    EXPECT_NEAR(h.viscosity[h.gridToCell[h.model.G.Node(4, 4, 4)]], 1.0f, 1e-5f);

    // Misrun type 3: fs at or above the critical fraction gives the factor times the liquidus
    // viscosity.
    s.ViscosityModel = 0;
    s.MisrunModule = 1;
    s.MisrunType = 3;
    s.MisrunViscosityFactor = 50.0f;
    s.GravityCriticalFs = 0.5f;
    const int32_t c = h.gridToCell[CastNode()];
    h.solidFraction[c] = 0.7f;
    SetProperties(h.model);
    const float muL = Lookup(h.model.Entities[1].Viscosity, 615.0f);
    EXPECT_FLOAT_EQ(h.viscosity[c], 50.0f * muL);
}

// With feeding flow the mush thickens towards the critical solid fraction fc by fs / fc; a
// material with fc = 0 made that infinite (a viscosity of 0). Past fc the correction is off,
// and with fc = 0 every mush is past it: the table value.
TEST_F(Block, FeedingViscosityWithACriticalSolidFractionOfZeroKeepsTheTableValue) {
    HeatScalars& s = h.model.S;
    s.RunMode = 3;
    s.FillingFinished = 1;
    s.FeedingFlow = 1;
    h.model.Entities[1].Viscosity = MakeTable({20.0f}, {0.01f}); // feeding flow takes a constant
    const int32_t c = h.gridToCell[CastNode()];
    h.solidFraction[c] = 0.3f;
    const float mu0 = 0.01f;
    s.GravityCriticalFs = 0.5f;
    SetProperties(h.model);
    const float b = 1.0f - (0.5f - std::atan(100.0f * (0.3f - 0.5f)) / 3.14159265358979f) * 0.3f / 0.5f;
    EXPECT_FLOAT_EQ(h.viscosity[c], mu0 / (b * b));
    s.GravityCriticalFs = 0.0f;
    SetProperties(h.model);
    EXPECT_EQ(h.viscosity[c], mu0);
}

TEST_F(Block, UpdateCellPropertiesFindsTheConsistentSolidFraction) {
    const int32_t n = CastNode();
    const float tref = h.model.S.ReferenceTemperature;
    h.temperature[n] = 585.0f - tref;
    UpdateCellProperties(h.model, n);
    const AlloyEnthalpy& a = h.model.Alloy;
    const float fs = h.solidFraction[h.gridToCell[n]];
    EXPECT_GT(fs, 0.0f);
    EXPECT_LT(fs, 1.0f);
    const float hh = h.capacity[n] * h.temperature[n];
    EXPECT_NEAR(fs, (a.LiquidusEnthalpy - hh) / (a.LiquidusEnthalpy - a.SolidusEnthalpy), 1e-4f);
    h.temperature[n] = 500.0f - tref;
    UpdateCellProperties(h.model, n);
    EXPECT_EQ(h.solidFraction[h.gridToCell[n]], 1.0f);
    EXPECT_FLOAT_EQ(h.capacity[n], Lookup(h.model.Entities[1].Curve, 500.0f));
}

TEST_F(Block, OneAndManyThreadsGiveTheSameBits) {
    for (int32_t n = 1; n <= h.model.G.NGRID; ++n)
        h.temperature[n] += static_cast<float>(n % 17) * 3.0f;
    HeatHarness other{8, 8, 8, 1.0f, 3, 6};
    std::string log;
    SetupEnthalpyCurves(other.model, log);
    other.temperature = h.temperature;
    other.fluidFraction = h.fluidFraction;
    other.capacity = h.capacity;
    std::string err;
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    SetProperties(h.model);
    omp_set_num_threads(threads > 1 ? threads : 4);
    SetProperties(other.model);
    omp_set_num_threads(threads);
    EXPECT_EQ(h.capacity, other.capacity);
    EXPECT_EQ(h.enthalpy, other.enthalpy);
    EXPECT_EQ(h.viscosity, other.viscosity);
}

} // namespace
} // namespace tn::compute
