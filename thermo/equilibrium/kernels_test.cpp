#include "thermo/equilibrium/kernels.h"

#include "thermo/db/testtext.h"
#include "thermo/db/thermodb.h"
#include "thermo/equilibrium/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace tn::thermo;
using tn::thermo::testkit::ints;

namespace {

void loadText(std::string text, const std::string& path) {
    DatabaseError error;
    std::string console;
    ASSERT_TRUE(parseThermoDatabase(text.data(), text.size(), path, thermoTables, error, console)) << error.message;
}

void loadFixture(const std::string& name) {
    const std::string path = std::string(TN_THERMO_DB_TESTDATA) + "/" + name + ".txt";
    std::ifstream in(path, std::ios::binary);
    loadText({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, "/d/" + name + ".db");
}

void near(double actual, double expected, double relative, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), relative * std::max(1.0, std::fabs(expected))) << what << ": " << actual
                                                                                              << " vs " << expected;
}

} // namespace

TEST(TemperatureBasis, WorkedValueAtOneThousandKelvin) {
    TemperatureBasis b;
    buildTemperatureBasis(1000.0, b, 6);
    double g = 0.0;
    for (int t = 1; t <= 6; ++t)
        g += b.row[1][t];
    EXPECT_DOUBLE_EQ(g, 1.0 + 1000.0 + 1000.0 * std::log(1000.0) + 1e6 + 0.001 + 1e9);
    for (int t = 7; t <= 15; ++t)
        EXPECT_EQ(b.row[1][t], 0.0) << t;
}

// Rows 3 and 5 are the first and second temperature derivatives of row 1, rows 2 and 4
// follow from them; checked against central differences for every term, the extra powers
// included.
TEST(TemperatureBasis, DerivativesMatchCentralDifferences) {
    const int exponents[] = {0, 2, -1, 5, -3, 10};
    std::memcpy(thermoTables.extraPowerExponent, exponents, sizeof exponents);
    for (double T : {298.15, 1000.0, 2900.0}) {
        TemperatureBasis b, up, down;
        const double h = T * 1e-5;
        buildTemperatureBasis(T, b, 14);
        buildTemperatureBasis(T + h, up, 14);
        buildTemperatureBasis(T - h, down, 14);
        for (int t = 1; t <= 14; ++t) {
            const std::string what = "term " + std::to_string(t) + " at " + std::to_string(T);
            const double scale = std::fabs(b.row[1][t]) / T + std::fabs(b.row[3][t]) + 1e-300;
            EXPECT_LE(std::fabs((up.row[1][t] - down.row[1][t]) / (2 * h) - b.row[3][t]), 1e-7 * scale) << what;
            const double scale5 = std::fabs(b.row[3][t]) / T + std::fabs(b.row[5][t]) + 1e-300;
            EXPECT_LE(std::fabs((up.row[3][t] - down.row[3][t]) / (2 * h) - b.row[5][t]), 1e-6 * scale5) << what;
            near(b.row[2][t], b.row[1][t] - T * b.row[3][t], 1e-12, what);
            near(b.row[4][t], -T * b.row[5][t], 1e-12, what);
        }
        EXPECT_DOUBLE_EQ(b.row[1][10], T * T);
        EXPECT_DOUBLE_EQ(b.row[1][14], std::pow(T, 10));
    }
    std::memset(thermoTables.extraPowerExponent, 0, sizeof thermoTables.extraPowerExponent);
}

TEST(CompositionFactor, WorkedValues) {
    CompositionFactor f;
    const double rk[] = {0, 0.7, 0.3};
    const int rkOrder[] = {0, 2, -1};
    compositionFactor(rk, rkOrder, 2, f);
    EXPECT_DOUBLE_EQ(f.f, 0.0336);
    const double three[] = {0, 0.2, 0.3, 0.4};
    const int ternary[] = {0, 2, 1, 1};
    compositionFactor(three, ternary, 3, f);
    EXPECT_DOUBLE_EQ(f.f, 0.024 * (0.2 + 0.1 / 3.0));
    const double tiny[] = {0, 1e-10, 1e-10};
    const int plain[] = {0, 1, 1};
    compositionFactor(tiny, plain, 2, f);
    EXPECT_EQ(f.f, 0.0);
    const double one[] = {0, 0.42};
    compositionFactor(one, plain, 1, f);
    EXPECT_EQ(f.f, 0.42);
    EXPECT_EQ(f.df[1], 1.0);
}

// Every form's first and second derivatives against central differences of its own value
// and first derivatives.
TEST(CompositionFactor, DerivativesMatchCentralDifferences) {
    struct Case {
        int n;
        int o[5];
    };
    const Case cases[] = {{2, {0, 1, 1}},     {2, {0, 1, -1}},      {2, {0, 2, -1}},   {2, {0, 3, -1}},
                          {2, {0, -1, 2}},    {2, {0, 0, -1}},      {3, {0, 2, 1, 1}}, {3, {0, 3, 2, 1}},
                          {4, {0, 2, 2, 1, 3}}, {3, {0, 1, 1, 1}}, {2, {0, 4, 1}}};
    const double y0[] = {0, 0.31, 0.27, 0.22, 0.12};
    compositionDerivatives = true;
    for (const Case& c : cases) {
        std::string what = "n " + std::to_string(c.n) + " o";
        for (int i = 1; i <= c.n; ++i)
            what += " " + std::to_string(c.o[i]);
        CompositionFactor f;
        compositionFactor(y0, c.o, c.n, f);
        const double h = 1e-6;
        for (int k = 1; k <= c.n; ++k) {
            double up[5], down[5];
            std::memcpy(up, y0, sizeof up);
            std::memcpy(down, y0, sizeof down);
            up[k] += h;
            down[k] -= h;
            CompositionFactor fu, fd;
            compositionFactor(up, c.o, c.n, fu);
            compositionFactor(down, c.o, c.n, fd);
            EXPECT_NEAR((fu.f - fd.f) / (2 * h), f.df[k], 1e-8) << what << " df" << k;
            for (int q = 1; q <= c.n; ++q)
                EXPECT_NEAR((fu.df[q] - fd.df[q]) / (2 * h), f.d2f[k][q], 1e-7) << what << " d2f" << k << q;
        }
    }
    // With the switch off the general form leaves its derivatives 0; the marked form does not.
    compositionDerivatives = false;
    CompositionFactor f;
    compositionFactor(y0, cases[6].o, 3, f);
    EXPECT_GT(f.f, 0.0);
    EXPECT_EQ(f.df[1], 0.0);
    EXPECT_EQ(f.d2f[1][2], 0.0);
    compositionFactor(y0, cases[2].o, 2, f);
    EXPECT_NE(f.df[1], 0.0);
}

TEST(MagneticFunction, ContinuousAtTauOneWithMatchingDerivatives) {
    for (double p : {0.28, 0.4}) {
        double g, dg, d2g, gh, dgh, d2gh;
        magneticFunction(1.0, p, g, dg, d2g);
        magneticFunction(std::nextafter(1.0, 2.0), p, gh, dgh, d2gh);
        EXPECT_NEAR(g, gh, 1e-9) << p;
        EXPECT_NEAR(dg, dgh, 1e-9) << p;
        // Exactly 1 is the low-temperature branch.
        const double A = 0.4604444444 + 0.7318935837 * (1 / p - 1);
        EXPECT_DOUBLE_EQ(g, 1 - (0.5642857143 / p + 0.953722334 * (1 / p - 1) * (1 / 6.0 + 1 / 135.0 + 1 / 600.0)) / A);
        for (double tau : {0.2, 0.7, 0.995, 1.005, 1.6, 4.0}) {
            const double h = 1e-6;
            double gu, dgu, d2gu, gd, dgd, d2gd;
            magneticFunction(tau, p, g, dg, d2g);
            magneticFunction(tau + h, p, gu, dgu, d2gu);
            magneticFunction(tau - h, p, gd, dgd, d2gd);
            EXPECT_NEAR((gu - gd) / (2 * h), dg, 1e-7 * std::max(1.0, std::fabs(dg))) << tau;
            EXPECT_NEAR((dgu - dgd) / (2 * h), d2g, 1e-6 * std::max(1.0, std::fabs(d2g))) << tau;
        }
    }
}

class MagneticPhases : public ::testing::Test {
protected:
    void SetUp() override {
        loadFixture("ALFE");
        EquilibriumState& st = equilibriumState;
        st.temperature = 800.0;
        for (int s = 1; s <= 3; ++s)
            st.speciesEquation[s] = s;
    }
    void pack(double al, double fe, double va) {
        equilibriumState.siteFraction[1] = al;
        equilibriumState.siteFraction[2] = fe;
        equilibriumState.siteFraction[3] = va;
    }
};

TEST_F(MagneticPhases, CurieTemperatureAndMomentOfTheAlFePhases) {
    MagneticProperties m;
    pack(0.3, 0.7, 1.0);
    magneticProperties(3, 0, nullptr, m); // BCC_A2
    EXPECT_DOUBLE_EQ(m.Tc, 0.7 * 1043.0);
    EXPECT_DOUBLE_EQ(m.beta, 0.7 * 2.22);
    EXPECT_EQ(m.sigma, 1.0);
    EXPECT_DOUBLE_EQ(m.tau, 800.0 / m.Tc);
    double g, dg, d2g;
    magneticFunction(m.tau, 0.4, g, dg, d2g);
    EXPECT_EQ(m.g, g);
    EXPECT_EQ(m.d2g, d2g);

    // The same from given values, the partner phase's form.
    const double given[] = {0, 0.3, 0.7, 1.0};
    MagneticProperties fromGiven;
    magneticProperties(3, 0, given, fromGiven);
    EXPECT_EQ(std::memcmp(&m, &fromGiven, sizeof m), 0);

    // FCC iron is antiferromagnetic: Tc -201 and beta -2.1 scaled by the factor -3.
    pack(0.0, 1.0, 1.0);
    magneticProperties(2, 0, nullptr, m);
    EXPECT_DOUBLE_EQ(m.Tc, 67.0);
    EXPECT_DOUBLE_EQ(m.sigma, -1.0 / 3.0);
    EXPECT_DOUBLE_EQ(m.beta, 0.7);

    // An excluded constituent drops the lines that name it; a non-magnetic phase gets zeros.
    equilibriumState.speciesEquation[2] = 0;
    magneticProperties(3, 0, nullptr, m);
    EXPECT_EQ(m.Tc, 0.0);
    EXPECT_EQ(m.g, 0.0);
    equilibriumState.speciesEquation[2] = 2;
    magneticProperties(1, 0, nullptr, m);
    EXPECT_EQ(m.Tc, 0.0);
    EXPECT_EQ(m.sigma, 0.0);

    // A moment of 0 with a Curie temperature still gives tau and g.
    thermoTables.magneticPair[thermoTables.phase[3].firstParameter + 1][2] = 0.0;
    pack(0.0, 1.0, 1.0);
    magneticProperties(3, 0, nullptr, m);
    EXPECT_EQ(m.beta, 0.0);
    EXPECT_DOUBLE_EQ(m.tau, 800.0 / 1043.0);
    EXPECT_NE(m.g, 0.0);
}

// Parameter lines split into runs per sublattice, a marked Redlich-Kister run, and a
// sublattice-level line.
TEST_F(MagneticPhases, RunsOfParameterAndSublatticeLines) {
    loadText("2 1 1 0 0 0\n A B\nM 2 2 400 -1 0 0 0\n   2  1     1.0\nA" + ints({1, 0}) + "\nB" + ints({0, 1}) +
                 "\nS" + ints({1, 2, 2, 1}) + "\nC 0\n300 0\n   2  0     1.0\nA" + ints({1, 0}) + "\nB" +
                 ints({0, 1}) + "\nE" + ints({1, 1, 3, 1}) + "\nC 0\n100 1\nR" + ints({1, 1, 2, -1, 3, 1}) +
                 "\nC 0\n500 0\n",
             "/d/m.db");
    const double y1 = 0.6, y2 = 0.4, y3 = 0.9, y4 = 0.1;
    const double given[] = {0, y1, y2, y3, y4};
    MagneticProperties m;
    magneticProperties(1, 0, given, m);
    const double sublatticeLine = y1 * y2 * (y1 + (1 - y1 - y2) / 2) * 300;
    const double endMember = y1 * y3 * 100;
    const double redlichKister = y1 * y2 * (y1 - y2) * y3 * 500;
    EXPECT_DOUBLE_EQ(m.Tc, sublatticeLine + endMember + redlichKister);
    EXPECT_DOUBLE_EQ(m.beta, y1 * y3);
}

TEST(PhaseCompositions, MoleFractionsAndAtomsPerFormula) {
    loadFixture("ALFE");
    EquilibriumState& st = equilibriumState;
    st.componentCount = 2;
    st.componentElement[1] = 1;
    st.componentElement[2] = 2;
    st.phaseCount = 3;
    st.phaseIndex[1] = 2; // FCC_A1 (Al,Fe)(Va)
    st.phaseIndex[2] = 3; // BCC_A2 (Al,Fe)(Va)3
    st.phaseIndex[3] = 2; // FCC_A1 without atoms: all vacancies, no constituent of the metals
    const double packed[] = {0, 0.25, 0.75, 1.0, 0.5, 0.5, 1.0, 0.0, 0.0, 1.0};
    std::memcpy(st.siteFraction, packed, sizeof packed);
    phaseCompositions();
    EXPECT_DOUBLE_EQ(st.phaseComposition[1][1], 0.25);
    EXPECT_DOUBLE_EQ(st.phaseComposition[2][1], 0.75);
    EXPECT_DOUBLE_EQ(st.atomsPerFormula[1], 1.0);
    EXPECT_DOUBLE_EQ(st.phaseComposition[1][2], 0.5);
    EXPECT_DOUBLE_EQ(st.atomsPerFormula[2], 1.0);
    EXPECT_EQ(st.atomsPerFormula[3], 0.0);
    EXPECT_EQ(st.phaseComposition[1][3], 0.0);
    EXPECT_EQ(st.phaseComposition[2][3], 0.0);
}
