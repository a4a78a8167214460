#include "thermo/api/settings.h"
#include "thermo/calc/enginerun_testkit.h"
#include "thermo/props/evaluate.h"
#include "thermo/props/jobstate.h"
#include "thermo/props/mixing.h"
#include "thermo/props/propertydb.h"
#include "thermo/props/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace tn::thermo {
namespace {

namespace fs = std::filesystem;

// Parses statements into a fresh store.
PropertyStore parse(std::string text, std::vector<std::string> allowed, PropertyReadError* error = nullptr) {
    PropertyStore store;
    PropertyReadError e;
    const bool ok = parsePropertyStatements(text.data(), text.size(), std::move(allowed), store, e);
    if (error) *error = e;
    else EXPECT_TRUE(ok) << e.message;
    return store;
}

std::vector<double> slotsOf(const PropertyStore& store, const std::string& key) {
    const auto it = store.propertyKeyIndex.find(key);
    if (it == store.propertyKeyIndex.end()) return {};
    return {store.coefficients(it->second), store.coefficients(it->second) + 8};
}

TEST(PropertyFunctionParser, TermsSetTheirSlots) {
    struct Case {
        const char* expression;
        std::vector<double> slots;
    };
    const Case cases[] = {
        {"+1.5E-3*T", {0, 0, 0, 0, 0.0015, 0, 0, 0}},
        {"2.5E-5*T", {0, 0, 0, 0, 2.5e-5, 0, 0, 0}},          // first term without a sign
        {"-T", {0, 0, 0, 0, -1.0, 0, 0, 0}},
        {"+3", {0, 0, 0, 3.0, 0, 0, 0, 0}},
        {"+2*T+3*T", {0, 0, 0, 0, 3.0, 0, 0, 0}},              // a later term replaces
        {"4*T**(-1)", {0, 0, 4.0, 0, 0, 0, 0, 0}},             // '-' after '(' does not split
        {"1E+3*T**(-3)-2E-2*T**(-2)+5*T**3-7*T**2", {1000, -0.02, 0, 0, 0, -7, 5, 0}},
        {"  -1.0E-6 * T * LN(T) + 1 . 5", {0, 0, 0, 1.5, 0, 0, 0, -1e-6}}, // white space removed
        {"T**2", {0, 0, 0, 0, 0, 1.0, 0, 0}},                  // a bare term counts once
        {"3*T**4", {0, 0, 0, 0, 0, 0, 0, 0}},                  // other T* terms are ignored
    };
    for (const Case& c : cases) {
        const PropertyStore store = parse(std::string("FUN F 298 ") + c.expression + "; 6000 N !", {});
        EXPECT_EQ(slotsOf(store, "F"), c.slots) << c.expression;
    }
}

TEST(PropertyFunctionParser, FunctionReferencesAddTheirCoefficientsTimesTheMultiplier) {
    const PropertyStore store = parse("FUN G1 298 +1+2*T+3*T*LN(T); 6000 N !\n"
                                      "PAR M_V(FCC_A1,FE:VA;0) 298.15 +7.0E-6+2.0E-10*T-G1; 6000 N !\n"
                                      "PAR M_V(BCC_A2,FE:VA;0) 298.15 -2*G1+5*T; 6000 N !\n",
                                      {"FE"});
    EXPECT_EQ(slotsOf(store, "M_V(FCC_A1,FE:VA;0)"), (std::vector<double>{0, 0, 0, 7.0e-6 - 1, 2.0e-10 - 2, 0, 0, -3}));
    // The reference's T slot is replaced by the later T term.
    EXPECT_EQ(slotsOf(store, "M_V(BCC_A2,FE:VA;0)"), (std::vector<double>{0, 0, 0, -2, 5, 0, 0, -6}));
}

TEST(PropertyDatabaseStatements, KeysFilterDuplicatesAndEnd) {
    // Keywords in any case and long forms; constituents outside the alloy dropped.
    PropertyStore store = parse("$ comment !function zero 298 0; 6000 N !"
                                "parameter m_v(fcc_a1,al:va;0) 298 1E-5; 6000 N !"
                                "PAR M_V(FCC_A1,CU:VA;0) 298 2E-5; 6000 N !!!"
                                "PAR M_V(LIQUID,AL,SI;1) 298 3E-5; 6000 N !"
                                "END !PAR M_V(BCC_A2,AL:VA;0) 298 1; 6000 N !",
                                {"AL", "SI"});
    EXPECT_EQ(store.propertyKeys, (std::vector<std::string>{"ZERO", "M_V(FCC_A1,AL:VA;0)", "M_V(LIQUID,AL,SI;1)"}));
    EXPECT_EQ(store.propertyCoefficients.size(), 24u);

    // A second file: ZERO again is ignored, the dropped CU key now registers, any other
    // repeated key is damaged data.
    std::string second = "FUN ZERO 298 0; 6000 N ! PAR M_V(FCC_A1,CU:VA;0) 298 2E-5; 6000 N !";
    PropertyReadError error;
    EXPECT_TRUE(parsePropertyStatements(second.data(), second.size(), {"AL", "CU"}, store, error)) << error.message;
    EXPECT_EQ(store.propertyKeys.size(), 4u);
    std::string third = "PAR M_V(FCC_A1,AL:VA;0) 298 1E-5; 6000 N !";
    EXPECT_FALSE(parsePropertyStatements(third.data(), third.size(), {"AL"}, store, error));
    EXPECT_EQ(error.message, "WARNING: DUPLICATE KEY : M_V(FCC_A1,AL:VA;0)\n");
    EXPECT_EQ(error.exitCode, 1);

    // A function used before its definition.
    parse("PAR M_V(FCC_A1,AL:VA;0) 298 +1E-5*GLATER; 6000 N ! FUN GLATER 298 1; 6000 N !", {"AL"}, &error);
    EXPECT_EQ(error.message, "WARNING: FUNCTION NOT FOUND : GLATER\n");
    EXPECT_EQ(error.exitCode, 1);

    // A coefficient is one whole number: what only begins like one is damaged, not the
    // number it begins with.
    for (const char* typo : {"1.85.15E-4", "1.8515E-4E", "+2.45E-5-"}) {
        parse(std::string("PAR A(LIQUID,AL;0) 298 ") + typo + "; 6000 N !", {"AL"}, &error);
        EXPECT_EQ(error.exitCode, 1) << typo;
        EXPECT_NE(error.message.find("A(LIQUID,AL;0): \""), std::string::npos)
            << typo << ": " << error.message;
        EXPECT_NE(error.message.find("\" is not a number"), std::string::npos)
            << typo << ": " << error.message;
    }
    // A letter among the digits makes no number at all: a function of that name, unknown.
    parse("PAR A(LIQUID,AL;0) 298 -1134O.1*T; 6000 N !", {"AL"}, &error);
    EXPECT_EQ(error.message, "WARNING: FUNCTION NOT FOUND : 1134O.1*T\n");
}

// Files enciphered as the data tool does, in a data folder of their own.
class PropertyFiles : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tn_props_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "dbs/property");
        ASSERT_TRUE(setDataPath((root_.string() + "/").c_str()));
        propertyStore = PropertyStore{};
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& name, const std::string& text, bool damage = false) {
        testkit::writeEnciphered(root_ / name, text, damage ? 3 : 0);
    }
    fs::path root_;
};

TEST_F(PropertyFiles, ReadsAnEncipheredFileAndEndsTheProcessOnBadFiles) {
    write(kMolarVolumeFile, "PAR M_V(FCC_A1,AL:VA;0) 298 1E-5+2E-9*T; 6000 N !");
    testing::internal::CaptureStdout();
    readPropertyDatabase(kMolarVolumeFile, {"AL"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "file: " + (root_ / kMolarVolumeFile).string() + " ok!\n");
    EXPECT_EQ(slotsOf(propertyStore, "M_V(FCC_A1,AL:VA;0)")[4], 2e-9);

    EXPECT_EXIT(readPropertyDatabase(kViscosityFile, {"AL"}), testing::ExitedWithCode(2),
                "Checkpoint 1 : Could not open .*Viscosity.CDB");
    write(kViscosityFile, "PAR A(LIQUID,AL;0) 298 1E-4; 6000 N !", true);
    EXPECT_EXIT(readPropertyDatabase(kViscosityFile, {"AL"}), testing::ExitedWithCode(1), "");
    // Reading a file a second time repeats its keys.
    EXPECT_EXIT(readPropertyDatabase(kMolarVolumeFile, {"AL"}), testing::ExitedWithCode(1), "");
    // An empty file (or one of comments) would leave its property missing from every table
    // line; one whose statements are all of other elements is sound.
    for (const char* text : {"", "$ nothing but a comment !\nEND !"}) {
        write(kViscosityFile, text);
        EXPECT_EXIT(
            {
                ::dup2(2, 1);
                readPropertyDatabase(kViscosityFile, {"AL"});
            },
            testing::ExitedWithCode(1), "Viscosity.CDB holds no property statement");
    }
    write(kViscosityFile, "PAR A(LIQUID,MG;0) 298 2.45E-5; 6000 N !");
    testing::internal::CaptureStdout();
    readPropertyDatabase(kViscosityFile, {"AL"});
    testing::internal::GetCapturedStdout();
}

// A job of the given phases with the store parsed from text.
void setUpJob(const std::string& family, std::vector<std::string> labels, std::vector<double> moleFractions,
              const std::string& statements, std::vector<std::string> elements) {
    propertyStore = parse(statements, std::move(elements));
    PropertyJobState& job = propertyJobState;
    job = PropertyJobState{};
    job.propertyMaterialType = family;
    job.phaseLabels = labels;
    job.resizePhases(int(labels.size()));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        job.propertyPhaseNames[i] = labels[i];
        job.phaseMoleFraction[i] = moleFractions[i];
        job.occupancyFactor[i] = 1.0;
        job.phases_weight_factor[i] = 27.0;
    }
}

TEST(PropertyEvaluation, SiteFractionProductsAndRedlichKisterFactors) {
    setUpJob("Aluminium Alloy", {"FCC_A1", "LIQUID", "GAS"}, {0.5, 0.5, 0.0},
             "PAR M_V(FCC_A1,FE:VA;0) 298 1E-5+2E-9*T+3E-13*T**2; 6000 N !"
             "PAR TH_COND(LIQUID,AL,SI;1) 298 100; 6000 N !"
             "PAR TH_COND(LIQUID,AL,SI,FE;2) 298 10; 6000 N !"
             "PAR A(LIQUID,AL;0) 298 2; 6000 N ! PAR A(LIQUID,SI;0) 298 4; 6000 N !"
             "PAR M_V(GAS,AL;0) 298 5+2*T; 6000 N !",
             {"AL", "SI", "FE"});
    PropertyJobState& job = propertyJobState;
    job.occupancyFactor[0] = 2.5;
    job.siteFractions = {{"FCC_A1-1-FE", 1.0}, {"FCC_A1-2-VA", 1.0}, {"LIQUID-1-AL", 0.6}, {"LIQUID-1-SI", 0.3},
                         {"LIQUID-1-FE", 0.1}, {"GAS-1-AL", 1.0}};
    const double T = 700.0;
    EXPECT_DOUBLE_EQ(evaluateProperty("MV", "FCC_A1", "FCC_A1", T), (1e-5 + 2e-9 * T + 3e-13 * T * T) / 2.5);
    EXPECT_DOUBLE_EQ(evaluateProperty("DMV", "FCC_A1", "FCC_A1", T), 2e-9 + 2 * 3e-13 * T);
    EXPECT_DOUBLE_EQ(evaluateProperty("V0", "GAS", "GAS", T), 5 + 273.15 * 2);
    // y_AL y_SI (y_AL - y_SI)^1 100 + y_AL y_SI (y_AL - y_SI)^2 y_FE (y_SI - y_FE)^2 10
    EXPECT_DOUBLE_EQ(evaluateProperty("TC", "LIQUID", "LIQUID", T),
                     0.6 * 0.3 * 0.3 * 100 + 0.6 * 0.3 * 0.09 * 0.1 * 0.04 * 10);
    // Prefactors per end-member sum: (0.6 x 2 + 0.3 x 4) / 0.9.
    EXPECT_DOUBLE_EQ(evaluateProperty("A", "LIQUID", "LIQUID", T), (0.6 * 2 + 0.3 * 4) / 0.9);
    EXPECT_EQ(evaluateProperty("YM", "FCC_A1", "FCC_A1", T), noValueMarker);   // no keys
    job.siteFractions.clear();
    EXPECT_EQ(evaluateProperty("TC", "LIQUID", "LIQUID", T), 0.0);             // keys, no fractions
    EXPECT_EQ(evaluateProperty("A", "LIQUID", "LIQUID", T), noValueMarker);    // end members all 0
    job.siteFractions = {{"LIQUID-1-AL", 0.4}, {"LIQUID-1-SI", 0.4}};
    EXPECT_EQ(evaluateProperty("TC", "LIQUID", "LIQUID", T), 0.0);             // order 1, equal fractions
    job.siteFractions = {{"FCC_A1-1-FE", 1.0}, {"FCC_A1-2-VA", 1.0}};
    job.occupancyFactor[0] = 0.0;
    EXPECT_EQ(evaluateProperty("MV", "FCC_A1", "FCC_A1", T), noValueMarker);   // no occupied site
}

TEST(MixingModels, BoundsAndLinearLimit) {
    propertyJobState = PropertyJobState{};
    propertyJobState.phaseLabels = {"A", "B", "C"};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0.05, 1.0), modulus(20.0, 400.0), ratio(0.2, 0.4);
    // The bounds hold for the moduli; on Young's modulus they are strict only for phases of
    // one Poisson's ratio.
    for (int trial = 0; trial < 50; ++trial) {
        double f[3], M[3], nu[3], sum = 0;
        const double commonRatio = ratio(random);
        for (int i = 0; i < 3; ++i) {
            f[i] = fraction(random);
            M[i] = modulus(random);
            nu[i] = commonRatio;
            sum += f[i];
        }
        double voigt = 0, reuss = 0, lo = 1e300, hi = -1e300;
        for (int i = 0; i < 3; ++i) {
            voigt += f[i] / sum * M[i];
            reuss += f[i] / sum / M[i];
            lo = std::min(lo, M[i]);
            hi = std::max(hi, M[i]);
        }
        reuss = 1.0 / reuss;
        const double E = elasticMix(f, M, nu, 3, 4, 4);
        EXPECT_GE(E, reuss * (1 - 1e-12)) << trial;
        EXPECT_LE(E, voigt * (1 + 1e-12)) << trial;
        const double k = conductivityMix(f, M, 3, 4, 4);
        EXPECT_GE(k, lo * (1 - 1e-12)) << trial;
        EXPECT_LE(k, hi * (1 + 1e-12)) << trial;
        EXPECT_NEAR(elasticMix(f, M, nu, 3, 1, 1), voigt, 1e-9 * voigt);
        EXPECT_NEAR(conductivityMix(f, M, 3, 1, 1), voigt, 1e-9 * voigt);
    }
    // A single phase with a fraction gives its own value; missing values are passed over.
    const double f[3] = {0.0, 0.7, 0.0}, M[3] = {noValueMarker, 70.0, 200.0}, nu[3] = {0.3, 0.33, 0.3};
    EXPECT_DOUBLE_EQ(elasticMix(f, M, nu, 3, 4, 4), 70.0);
    EXPECT_DOUBLE_EQ(conductivityMix(f, M, 3, 4, 4), 70.0);
}

TEST(MixingModels, SecondLiquidIsPassedOverButCountsInTheRunningFraction) {
    propertyJobState = PropertyJobState{};
    propertyJobState.phaseLabels = {"FCC_A1", "LIQ_2", "DIAMOND_A4"};
    const double f[3] = {0.5, 0.2, 0.3}, nu[3] = {0.33, 0.4, 0.22};
    const double M1[3] = {70.0, 80.0, 160.0}, M2[3] = {70.0, 90.0, 160.0};
    // Its own modulus does not enter, but without it the diamond phase weighs differently.
    EXPECT_DOUBLE_EQ(elasticMix(f, M1, nu, 3, 4, 4), elasticMix(f, M2, nu, 3, 4, 4));
    propertyJobState.phaseLabels = {"FCC_A1", "BCC_A2", "DIAMOND_A4"};
    EXPECT_NE(elasticMix(f, M1, nu, 3, 4, 4), elasticMix(f, M2, nu, 3, 4, 4));
}

TEST(MixingModels, CastIronTypesAndElasticModels) {
    const fs::path root = fs::temp_directory_path() / ("tn_props_ci_" + std::to_string(::getpid()));
    fs::create_directories(root / "inits");
    std::ofstream(root / "inits/ci_types.ini") << "# graphite types\n[Spheroidal-YM] = 2-3\n  [Flake-YM]=1\n"
                                                  "[Spheroidal-YM] = 3-2\r\n";
    ASSERT_TRUE(setDataPath((root.string() + "/").c_str()));
    readCastIronTypes();
    fs::remove_all(root);
    int e[2] = {4, 4};
    setExponentsFromTable("Spheroidal-YM", e);
    EXPECT_EQ(e[0] * 10 + e[1], 32);   // the later line replaces
    setExponentsFromTable("Flake-YM", e);
    EXPECT_EQ(e[0] * 10 + e[1], 11);
    int kept[2] = {4, 4};
    setExponentsFromTable("Vermicular-TC", kept);   // a key the file lacks keeps 4-4
    EXPECT_EQ(kept[0] * 10 + kept[1], 44);

    // Ferrite with Poisson's ratio 0 and no graphite: the matrix ratio stands for the alloy.
    PropertyJobState& job = propertyJobState;
    job = PropertyJobState{};
    job.phaseLabels = {"FERRITE", "CEMENTITE"};
    job.resizePhases(2);
    job.savedPoisson = {0.0, 0.0, 0.0};
    job.savedYoung = {210.0, 190.0, 0.0};
    job.phaseVolumeFraction = {0.8, 0.2};
    const double E = castIronElastic(4, 4, "YM");
    EXPECT_EQ(castIronElastic(4, 4, "PR"), 0.0);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "BM"), E / 3.0);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "SM"), E / 2.0);
    job.savedPoisson = {0.29, 0.25, 0.0};
    const double nu = (0.8 * 0.29 + 0.2 * 0.25);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "PR"), nu);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "BM"), castIronElastic(4, 4, "YM") / (3 * (1 - 2 * nu)));
    job.savedPoisson = {0.5, 0.5, 0.0};
    EXPECT_EQ(castIronElastic(4, 4, "BM"), 0.0);
    job.phaseVolumeFraction = {noValueMarker, noValueMarker};
    EXPECT_EQ(castIronElastic(4, 4, "YM"), noValueMarker);
}

// A phase the elastic data cannot describe (austenite of a cast iron whose data give it no
// modulus) is left out of the cast-iron mix: before, its marker entered the Poisson average
// (-1.8e5 with 0.15 % austenite) and the shear modulus came out below zero.
TEST(MixingModels, CastIronElasticLeavesOutAPhaseWithoutData) {
    PropertyJobState& job = propertyJobState;
    job = PropertyJobState{};
    job.phaseLabels = {"LIQUID", "AUSTENITE"};
    job.resizePhases(2);
    job.savedPoisson = {0.42, noValueMarker, 0.0};
    job.savedYoung = {0.86, noValueMarker, 0.0};
    job.phaseVolumeFraction = {0.9985, 0.0015};
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "PR"), 0.42);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "YM"), 0.86);
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "SM"), 0.86 / (2 * 1.42));
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "BM"), 0.86 / (3 * (1 - 2 * 0.42)));
    // A ratio without its modulus leaves the phase out too; no phase described, no value.
    job.savedPoisson = {0.42, 0.3, 0.0};
    EXPECT_DOUBLE_EQ(castIronElastic(4, 4, "PR"), 0.42);
    job.savedYoung = {noValueMarker, noValueMarker, 0.0};
    EXPECT_EQ(castIronElastic(4, 4, "SM"), noValueMarker);
}

const char* const kAlloyStatements = "PAR POISSONS_RATIO(FCC_A1,AL:VA;0) 298 0.33+2E-5*T; 6000 N !"
                                     "PAR POISSONS_RATIO(DIAMOND_A4,SI;0) 298 0.22; 6000 N !"
                                     "PAR YOUNGS_MODULUS(FCC_A1,AL:VA;0) 298 7.9E10-4E7*T; 6000 N !"
                                     "PAR YOUNGS_MODULUS(DIAMOND_A4,SI;0) 298 1.6E11; 6000 N !"
                                     "PAR YOUNGS_MODULUS(LIQUID,AL;0) 298 1; 6000 N !"
                                     "PAR POISSONS_RATIO(LIQUID,AL;0) 298 0.5; 6000 N !"
                                     "PAR BULK_MODULUS(LIQUID,AL;0) 298 4.1E10; 6000 N !"
                                     "PAR M_V(FCC_A1,AL:VA;0) 298 1.0E-5; 6000 N !"
                                     "PAR M_V(DIAMOND_A4,SI;0) 298 1.2E-5; 6000 N !"
                                     "PAR M_V(LIQUID,AL;0) 298 1.13E-5; 6000 N !"
                                     "PAR TH_COND(FCC_A1,AL:VA;0) 298 230; 6000 N !"
                                     "PAR TH_COND(DIAMOND_A4,SI;0) 298 60; 6000 N !";

void alloyJob(std::vector<double> x) {
    setUpJob("Aluminium Alloy", {"FCC_A1", "DIAMOND_A4", "LIQUID"}, x, kAlloyStatements, {"AL", "SI"});
    propertyJobState.siteFractions = {{"FCC_A1-1-AL", 1.0}, {"FCC_A1-2-VA", 1.0}, {"DIAMOND_A4-1-SI", 1.0},
                                      {"LIQUID-1-AL", 1.0}};
}

std::vector<std::vector<double>> evaluateCodes(const std::vector<std::string>& codes, double T) {
    resetPropertyState();
    computeMolarVolumes(T);
    std::vector<std::vector<double>> out;
    for (const std::string& c : codes)
        out.push_back(evaluatePhaseProperty(c, -1.0, T));
    return out;
}

TEST(PhasePropertyRules, CodeOrderDoesNotChangeValuesAndAlloyIdentitiesHold) {
    alloyJob({0.85, 0.15, 0.0});
    const double T = 600.0;
    const auto forward = evaluateCodes({"PR", "YM", "BM", "SM", "MV", "ST"}, T);
    alloyJob({0.85, 0.15, 0.0});
    const auto backward = evaluateCodes({"BM", "SM", "YM", "PR"}, T);
    EXPECT_EQ(forward[2], backward[0]);
    EXPECT_EQ(forward[3], backward[1]);
    EXPECT_EQ(forward[1], backward[2]);
    EXPECT_EQ(forward[0], backward[3]);
    const std::vector<double>& PR = forward[0];
    const std::vector<double>& YM = forward[1];
    const double E = YM[3], nu = PR[3];
    EXPECT_GT(E, 7.9e10 - 4e7 * T);
    EXPECT_LT(E, 1.6e11);
    EXPECT_NEAR(forward[2][3], E / (3 * (1 - 2 * nu)), 1e-9 * E);   // K of the alloy
    EXPECT_DOUBLE_EQ(forward[3][3], E / (2 * (1 + nu)));             // G of the alloy
    EXPECT_DOUBLE_EQ(forward[3][0], YM[0] / (2 * (1 + PR[0])));
    // MV: the molar volumes, a phase without one (the absent liquid) shown as missing.
    const PropertyJobState& job = propertyJobState;
    EXPECT_EQ(forward[4], (std::vector<double>{job.phaseMolarVolume[0], job.phaseMolarVolume[1], noValueMarker,
                                               job.totalMolarVolume}));
    EXPECT_DOUBLE_EQ(job.totalMolarVolume, 0.85 * 1.0e-5 + 0.15 * 1.2e-5);
    EXPECT_EQ(forward[5], std::vector<double>(4, noValueMarker));   // ST is not a rule of its own
}

TEST(PhasePropertyRules, LiquidBulkModulusAndPoissonHalf) {
    alloyJob({0.5, 0.1, 0.4});
    const double T = 870.0;
    const auto r = evaluateCodes({"BM", "PR", "YM", "D"}, T);
    const PropertyJobState& job = propertyJobState;
    // The liquid's own bulk modulus, not E / (3 (1 - 2 nu)) with nu = 0.5.
    EXPECT_EQ(r[0][2], 4.1e10);
    const double phiL = job.youngVolumeFractions[2];
    EXPECT_GT(phiL, 0.0);
    // K = phi_L K_L + (1 - phi_L) K_s lies between the liquid's and the solids'.
    EXPECT_GT(r[0][3], std::min(4.1e10, r[0][0]));
    EXPECT_LT(r[0][3], std::max(r[0][0], r[0][1]));
    // Density of a phase: weight per site over the molar volume, in g/cm3.
    EXPECT_DOUBLE_EQ(r[3][0], 27.0 / (1.0e-5 * 1e6));
    // A solid phase with Poisson's ratio 0.5 has bulk modulus 0.
    std::string statements = kAlloyStatements;
    statements.replace(statements.find("298 0.22;"), 9, "298 0.5;");
    setUpJob("Aluminium Alloy", {"FCC_A1", "DIAMOND_A4", "LIQUID"}, {0.5, 0.1, 0.4}, statements, {"AL", "SI"});
    propertyJobState.siteFractions = {{"FCC_A1-1-AL", 1.0}, {"FCC_A1-2-VA", 1.0}, {"DIAMOND_A4-1-SI", 1.0},
                                      {"LIQUID-1-AL", 1.0}};
    EXPECT_EQ(evaluateCodes({"BM"}, T)[0][1], 0.0);
    // Without the liquid's bulk modulus (or without any data, as behind an empty phprop.ini)
    // the alloy's is missing, never the missing marker gone through the mixture (-41152263).
    statements = kAlloyStatements;
    statements.erase(statements.find("PAR BULK_MODULUS(LIQUID"),
                     std::string("PAR BULK_MODULUS(LIQUID,AL;0) 298 4.1E10; 6000 N !").size());
    setUpJob("Aluminium Alloy", {"FCC_A1", "DIAMOND_A4", "LIQUID"}, {0.5, 0.1, 0.4}, statements,
             {"AL", "SI"});
    propertyJobState.siteFractions = {
        {"FCC_A1-1-AL", 1.0}, {"FCC_A1-2-VA", 1.0}, {"DIAMOND_A4-1-SI", 1.0}, {"LIQUID-1-AL", 1.0}};
    EXPECT_EQ(evaluateCodes({"BM"}, T)[0][3], noValueMarker);
    setUpJob("Aluminium Alloy", {"FCC_A1", "LIQUID"}, {0.5, 0.5}, "", {"AL"});
    EXPECT_EQ(evaluateCodes({"BM", "SM"}, T)[0][2], noValueMarker);
}

TEST(PhasePropertyRules, ViscosityRules) {
    const char* statements = "PAR A(LIQUID,AL;0) 298 1.5E-4; 6000 N ! PAR Q(LIQUID,AL;0) 298 1.6E4; 6000 N !"
                             "PAR A(AL,AL;0) 298 1E6; 6000 N ! PAR Q(AL,AL;0) 298 0; 6000 N !";
    const double T = 900.0;
    const double etaL = 1.5e-4 * std::exp(1.6e4 / (8.3143 * T));
    // A family without any of the named solids: the liquid's value.
    setUpJob("General Steel", {"LIQUID", "AL"}, {0.3, 0.7}, statements, {"AL"});
    propertyJobState.siteFractions = {{"LIQUID-1-AL", 1.0}, {"AL-1-AL", 1.0}};
    EXPECT_DOUBLE_EQ(evaluatePhaseProperty("VISC", -1, T)[2], etaL);
    // Aluminium: the AL phase takes part, with the weight w = 1 - (gS - E) / F.
    setUpJob("Aluminium Alloy", {"LIQUID", "AL"}, {0.3, 0.7}, statements, {"AL"});
    propertyJobState.siteFractions = {{"LIQUID-1-AL", 1.0}, {"AL-1-AL", 1.0}};
    const auto eta = evaluatePhaseProperty("VISC", -1, T);
    const double etaS = 1e6, fL = 0.3, gS = 0.7, C = std::pow(fL, 4), E = std::pow(gS, 4), F = 1 - C - E;
    const double u = (fL - C) / F, w = 1 - (gS - E) / F;
    EXPECT_DOUBLE_EQ(eta[0], etaL);
    EXPECT_DOUBLE_EQ(eta[2], etaL * C + etaS * E + etaL * etaS * F / (etaS * u + etaL * w));
}

// TE, the linear expansion of a phase: dV/dT of its molar volume over three times the
// volume's constant part; a phase without a molar volume has none, and the alloy's is the
// mixture over the volume fractions of the phases that have one.
TEST(PhasePropertyRules, ThermalExpansionFromTheMolarVolume) {
    setUpJob("Aluminium Alloy", {"FCC_A1", "DIAMOND_A4", "LIQUID"}, {0.6, 0.1, 0.3},
             "PAR M_V(FCC_A1,AL:VA;0) 298 9.7942E-6+6.928E-10*T+1E-14*T**2; 6000 N !"
             "PAR M_V(DIAMOND_A4,SI;0) 298 1.2031E-5+9.4E-11*T; 6000 N !",
             {"AL", "SI"});
    propertyJobState.siteFractions = {{"FCC_A1-1-AL", 1.0}, {"FCC_A1-2-VA", 1.0}, {"DIAMOND_A4-1-SI", 1.0},
                                      {"LIQUID-1-AL", 1.0}};
    const double T = 700.0;
    const auto te = evaluateCodes({"TE"}, T)[0];
    const double fcc = (6.928e-10 + 2e-14 * T) / (3 * 9.7942e-6), diamond = 9.4e-11 / (3 * 1.2031e-5);
    EXPECT_DOUBLE_EQ(te[0], fcc);
    EXPECT_DOUBLE_EQ(te[1], diamond);
    EXPECT_EQ(te[2], noValueMarker);
    const double vFcc = 0.6 * (9.7942e-6 + 6.928e-10 * T + 1e-14 * T * T), vDiamond = 0.1 * (1.2031e-5 + 9.4e-11 * T);
    EXPECT_NEAR(te[3], (fcc * vFcc + diamond * vDiamond) / (vFcc + vDiamond), 1e-12 * fcc);
}

// End-member conductivities alone give a solid solution its pure constituents' conductivity,
// far above what dissolved atoms leave it (A356's solid came out as aluminium's 231 W/(m K)
// against about 151): a phase with a second constituent in solution and no interaction term
// has none, and the alloy where it forms has none; an interaction term, or a phase (nearly)
// pure, gives one as before.
TEST(PhasePropertyRules, NoConductivityOfASolutionTheDataCannotDescribe) {
    const std::string endMembers =
        "PAR TH_COND(FCC_A1,AL:VA;0) 298 237; 6000 N ! PAR TH_COND(FCC_A1,SI:VA;0) 298 148; "
        "6000 N ! PAR TH_COND(DIAMOND_A4,SI;0) 298 148; 6000 N ! "
        "PAR M_V(FCC_A1,AL:VA;0) 298 1.0E-5; 6000 N ! PAR M_V(DIAMOND_A4,SI;0) 298 1.2E-5; 6000 N !";
    const auto conductivity = [&](const std::string& statements, double si) {
        setUpJob("Aluminium Alloy", {"FCC_A1", "DIAMOND_A4"}, {0.9, 0.1}, statements, {"AL", "SI"});
        propertyJobState.siteFractions = {
            {"FCC_A1-1-AL", 1.0 - si}, {"FCC_A1-1-SI", si}, {"FCC_A1-2-VA", 1.0}, {"DIAMOND_A4-1-SI", 1.0}};
        testing::internal::CaptureStdout();
        const auto tc = evaluateCodes({"TC"}, 600.0)[0];
        return std::make_pair(tc, testing::internal::GetCapturedStdout());
    };
    const auto [solution, note] = conductivity(endMembers, 0.01);
    EXPECT_EQ(solution[0], noValueMarker);
    EXPECT_EQ(solution[1], 148.0);
    EXPECT_EQ(solution[2], noValueMarker);
    EXPECT_NE(note.find("Note: the property data give FCC_A1 holding Si in solution no thermal conductivity"),
              std::string::npos)
        << note;
    // Nearly pure (below 0.1 % of Si): its own value, mixed with the silicon's.
    const auto pure = conductivity(endMembers, 0.0005).first;
    EXPECT_NEAR(pure[0], 0.9995 * 237 + 0.0005 * 148, 1e-9);
    EXPECT_GT(pure[2], 148.0);
    // With the data's interaction term the solution has its conductivity.
    const auto described =
        conductivity(endMembers + "PAR TH_COND(FCC_A1,AL,SI:VA;0) 298 -6000; 6000 N !", 0.01).first;
    EXPECT_NEAR(described[0], 0.99 * 237 + 0.01 * 148 - 0.99 * 0.01 * 6000, 1e-9);
    EXPECT_NE(described[2], noValueMarker);
}

TEST(PhasePropertyRules, SteelFerriteCorrectionOnlyOnARealValue) {
    setUpJob("General Steel", {"FERRITE", "AUSTENITE"}, {0.6, 0.4},
             "PAR TH_COND(AUSTENITE,FE:VA;0) 298 20; 6000 N ! PAR M_V(FERRITE,FE:VA;0) 298 7E-6; 6000 N !"
             "PAR M_V(AUSTENITE,FE:VA;0) 298 7E-6; 6000 N !",
             {"FE"});
    propertyJobState.siteFractions = {{"FERRITE-1-FE", 1.0}, {"FERRITE-2-VA", 1.0}, {"AUSTENITE-1-FE", 1.0},
                                      {"AUSTENITE-2-VA", 1.0}};
    const auto tc = evaluateCodes({"TC"}, 700.0)[0];
    EXPECT_EQ(tc[0], noValueMarker);
    EXPECT_DOUBLE_EQ(tc[2], 20.0);
}

} // namespace
} // namespace tn::thermo
