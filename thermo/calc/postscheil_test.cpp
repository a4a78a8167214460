#include "thermo/calc/postscheil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tn::thermo {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

bool has(const std::string& text, const std::string& line) {
    const auto lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

double valueOf(const std::string& text, const std::string& key) {
    for (const std::string& l : linesOf(text))
        if (l.rfind(key + " =", 0) == 0) return std::strtod(l.c_str() + l.find('=') + 1, nullptr);
    ADD_FAILURE() << key << " not in\n" << text;
    return 0;
}

TEST(ScheilPostProcessing, SummaryAndTemperatureWindow) {
    const auto lines = linesOf("[START]\nT   = 1700.00000\nX[AUSTENITE   :FE] = 0.6\nHM  = -100\n[END]\n"
                               "[START]\nT*  = 1690.50000\nX[FE] = 0.9\n[END]\n"
                               "[START]\nT   = 1581.50000\nX[AUSTENITE:FE] = 0.7\nX[AUSTENITE:C] = 0.05\n"
                               "X[GRAPHITE:C] = 1\nHM  = -200\nHW  = -4\n[END]\n"
                               "[START]\nT$  = 1570.00000\nHM  = -300\nHW  = -5\n[END]\n");
    const ScheilSummary s = readScheilSummary(lines, "AUSTENITE", {"FE", "C", "SI"});
    EXPECT_EQ(s.tempBeforeBoundary, 1700.0);
    EXPECT_EQ(s.lastTemperature, 1581.5);
    EXPECT_EQ(s.lastTemperatureText, "1581.50000");
    EXPECT_EQ(s.matrixComposition, (std::vector<double>{0.7, 0.05, 0.0}));
    EXPECT_EQ(s.enthalpyM, -200.0);
    EXPECT_EQ(s.enthalpyW, -4.0);
    double end = 0;
    ASSERT_TRUE(temperatureWindowEnd(1700.0, "1581.5", -5.0, end));
    EXPECT_EQ(end, 1570.0);   // 1580 is the first grid point below 1581.5
    ASSERT_TRUE(temperatureWindowEnd(1581.5, "1581.5", -5.0, end));
    EXPECT_EQ(end, 1581.5 - 15.0);   // without a boundary: three steps below the last point
    EXPECT_FALSE(temperatureWindowEnd(1700.0, "1581.5", 0.0, end));
    EXPECT_STREQ(matrixPhase("Single Crystal"), "GAMMA");
    EXPECT_STREQ(matrixPhase("Zirconium Alloy"), "BETA");
    EXPECT_EQ(solidStateEndTemperature("Cobalt Alloy"), 1123.15);
    EXPECT_EQ(solidStateEndTemperature("Cast Iron"), 873.15);
}

const char* const kPassB = "[START]\nT   = 1510.00000\nMP[AUSTENITE] = 1\n[END]\n"
                           "[START]\nT*  = 1505.00000\nMP[AUSTENITE] = 1\n[END]\n"
                           "[START]\nT   = 1500.00000\nP   = 1\nMP[AUSTENITE   ] = 0.9\nMP[CEMENTITE   ] = 0.1\n"
                           "X[AUSTENITE   :FE] = 0.96\nX[CEMENTITE   :FE] = 0.75\nY[CEMENTITE   :FE:1] = 1\n"
                           "HM  = -50\nHW  = -1\nMFL = 0\n[END]\n"
                           "[START]\nT*  = 1497.00000\nMP[AUSTENITE] = 0.8\n[END]\n"
                           "[START]\nT   = 1495.00000\nMP[AUSTENITE   ] = 0.8\nMP[CEMENTITE   ] = 0.2\n"
                           "X[AUSTENITE   :FE] = 0.97\nX[CEMENTITE   :FE] = 0.75\nHM  = -60\nHW  = -1.2\n[END]\n"
                           "[START]\nT$  = 1490.00000\n[END]\n";

TEST(ScheilPostProcessing, SolidStateBlocksAfterTheFirstBoundary) {
    const SolidStateBlocks b = readSolidStateBlocks(linesOf(kPassB));
    EXPECT_EQ(b.temperatures, (std::vector<std::string>{"1500.00000", "1495.00000"}));
    ASSERT_EQ(b.pairs.size(), 2u);
    EXPECT_EQ(b.pairs[0].front(), (std::pair<std::string, std::string>{"MP[AUSTENITE]", "0.9"}));
    EXPECT_EQ(b.pairs[0].size(), 7u);   // MP, X, Y and H lines only
    const MatrixEnthalpies m = readMatrixEnthalpies(linesOf("[START]\nT   = 1500.00000\nHM  = -40\nHW  = -0.8\n[END]\n"
                                                            "[START]\nT*  = 1497.0\nHM  = -45\nHW  = -0.9\n[END]\n"
                                                            "[START]\nT   = 1495.00000\nHM  = -55\nHW  = -1.1\n[END]\n"));
    EXPECT_EQ(m.temperatures, (std::vector<std::string>{"1500.00000", "1495.00000"}));
    EXPECT_EQ(m.HM, (std::vector<double>{-40, -55}));
}

TEST(ScheilPostProcessing, MergeMatchesTemperaturesAndMixesTheMatrixShare) {
    const SolidStateBlocks b = readSolidStateBlocks(linesOf(kPassB));
    const MatrixEnthalpies m = readMatrixEnthalpies(linesOf("[START]\nT   = 1500.00000\nHM  = -40\nHW  = -0.8\n[END]\n"
                                                            "[START]\nT   = 1495.00000\nHM  = -55\nHW  = -1.1\n[END]\n"));
    const std::string merged =
        mergeSolidStateBlocks(linesOf("#I header\n"
                                      "[START]\nT   = 1500.00020\nMP[AUSTENITE   ] = 0.5\n[END]\n"
                                      "[START]\nT*  = 1500.00070\nMP[AUSTENITE   ] = 0.5\n[END]\n"
                                      "[START]\nT   = 1500.00002\nMFL = 0.4\nMP[LIQUID      ] = 0.4\n"
                                      "MP[AUSTENITE   ] = 0.6\nWFL = 0.4\nWP[AUSTENITE   ] = 0.5\n"
                                      "Y[AUSTENITE   :FE:1] = 0.95\nX[AUSTENITE   :FE] = 0.95\n"
                                      "HM  = -1000\nCpM = 30\n[END]\n"
                                      "[START]\nT   = 1495.00000\nMP[CEMENTITE   ] = 0.05\nMP[AUSTENITE   ] = 0.95\n"
                                      "X[CEMENTITE   :FE] = 0.7\nHM  = -2000\n[END]\n"),
                              b, m, "1495.00000", "AUSTENITE");
    // 1500.0002 K matches nothing and is copied; the boundary at 1500.000 (cut to three
    // decimals) is not above the first solid-state temperature and is left out.
    EXPECT_NE(merged.find("#I header\n[START]\nT   = 1500.00020\nMP[AUSTENITE   ] = 0.5\n[END]\n\n[START]\nT = 1500.00002\n"),
              std::string::npos)
        << merged;
    EXPECT_EQ(merged.find("T*"), std::string::npos);
    // 1500.00002 K matches 1500.00000: the matrix keeps its solid-state share, cementite gets
    // the rest of the matrix amount, the liquid stays.
    EXPECT_DOUBLE_EQ(valueOf(merged, "MP[AUSTENITE]"), 0.6 * 0.9);
    EXPECT_DOUBLE_EQ(valueOf(merged, "MP[CEMENTITE]"), 0.1 * 0.6);
    EXPECT_TRUE(has(merged, "MP[LIQUID] = 0.4"));
    EXPECT_TRUE(has(merged, "Y[CEMENTITE :FE:1] = 1"));
    // The matrix composition moves from the reference block (the last Scheil temperature)
    // by the matrix amounts: c + (v - c)(g - gs)/(g - g0) = 0.97 + (0.95 - 0.97)(0.8 - 0.9)/(0.8 - 0.9).
    EXPECT_DOUBLE_EQ(valueOf(merged, "X[AUSTENITE :FE]"), 0.95);
    EXPECT_DOUBLE_EQ(valueOf(merged, "HM"), -1000 + -50 - -40);
    EXPECT_TRUE(has(merged, "CpM = 30"));
    // At 1495 cementite was already there: its amount grows by its solid-state share and its
    // composition mixes by amount.
    EXPECT_DOUBLE_EQ(valueOf(merged, "MP[CEMENTITE]"), 0.1 * 0.6);
    const std::string second = merged.substr(merged.find("T = 1495"));
    EXPECT_DOUBLE_EQ(valueOf(second, "MP[CEMENTITE]"), 0.2 * 0.95 + 0.05);
    EXPECT_NEAR(valueOf(second, "X[CEMENTITE :FE]"), (0.7 * 0.05 + 0.75 * 0.2 * 0.95) / (0.05 + 0.2 * 0.95), 1e-8);
    EXPECT_DOUBLE_EQ(valueOf(second, "HM"), -2000 + -60 - -55);
}

TEST(ScheilPostProcessing, ExtensionBelowTheScheilEnd) {
    const auto scheil = linesOf("[START]\nT   = 1400.00000\nMP[AUSTENITE   ] = 0.7\nMP[LIQUID      ] = 0.1\n"
                                "MP[GRAPHITE    ] = 0.2\nWP[AUSTENITE   ] = 0.7\nY[GAS         :C:1] = 1\n"
                                "X[GAS         :C] = 1\nX[GRAPHITE    :C] = 1\nX[AUSTENITE   :FE] = 0.9\n"
                                "HM[AUSTENITE   ] = -500\nHW[AUSTENITE   ] = -9\nHM  = -600\nHW  = -10\n[END]\n"
                                "[START]\nT$  = 1390.00000\nHM  = -700\n[END]\n");
    const auto summary = linesOf("[START]\nT   = 1400.00000\nP   = 1\nMP[AUSTENITE   ] = 1\nHM  = -1\n[END]\n"
                                 "[START]\nT   = 1350.00000\nP   = 1\nMP[AUSTENITE   ] = 0.8\nMP[CEMENTITE   ] = 0.2\n"
                                 "X[AUSTENITE   :FE] = 0.95\nX[CEMENTITE   :FE] = 0.75\nHM  = -520\nHW  = -9.5\n[END]\n"
                                 "[START]\nT*  = 1340.00000\nP   = 1\nMP[AUSTENITE   ] = 0.7\nHM  = -530\nHW  = -9.6\n[END]\n");
    // A merged result without "T$": copied whole, the first solid-state block follows it
    // without a "[START]" of its own.
    const std::string out = extendBelowScheilEnd(scheil, summary, linesOf("#I h\n[START]\nT   = 1400.00000\n[END]\n"),
                                                  "AUSTENITE", -600, -10);
    EXPECT_EQ(out.rfind("#I h\n[START]\nT   = 1400.00000\n[END]\nT&   = 1350.00000\nMFL = 0.0\n", 0), 0u) << out;
    EXPECT_NE(out.find("[END]\n[START]\nT&*  = 1340.00000\n"), std::string::npos) << out;
    const std::string first = out.substr(0, out.find("T&*"));
    EXPECT_DOUBLE_EQ(valueOf(first, "HM"), (-520 - -500) * 0.7 + -600);
    EXPECT_DOUBLE_EQ(valueOf(first, "HW"), (-9.5 - -9) * 0.7 + -10);   // wpA is 0.7 too
    EXPECT_DOUBLE_EQ(valueOf(first, "MP[AUSTENITE]"), 0.8 * 0.7);
    EXPECT_DOUBLE_EQ(valueOf(first, "MP[GRAPHITE]"), 0.2);           // not in the solid state: kept
    EXPECT_DOUBLE_EQ(valueOf(first, "MP[CEMENTITE]"), 0.2 * 0.7);    // new: times the matrix amount
    EXPECT_EQ(first.find("MP[LIQUID] ="), std::string::npos);
    EXPECT_TRUE(has(first, "Y[GAS :C:1] = 1"));
    EXPECT_FALSE(has(first, "X[GAS :C] = 1"));
    EXPECT_TRUE(has(first, "X[GRAPHITE :C] = 1"));
    EXPECT_DOUBLE_EQ(valueOf(first, "X[AUSTENITE :FE]"), 0.95);
    EXPECT_DOUBLE_EQ(valueOf(first, "X[CEMENTITE :FE]"), 0.75);
}

TEST(ScheilPostProcessing, HeatCapacitiesFromNeighbouringEnthalpies) {
    const std::string out = recomputeHeatCapacities(linesOf(
        "#I header\n[START]\nT   = 1500\nHM  = -10000\nCpM = 99\nHW  = -100\nCpW = 9\n[END]\n"
        "[START]\nT   = 1495\nHM  = -10500\nHW  = -105\n[END]\n[START]\nT*  = 1493.2\nHM  = -10600\nHW  = -106\n[END]\n"
        "[START]\nT   = 1490\nHM  = -11100\nHW  = -111\n[END]\n[START]\nT&*  = 1489\nHM  = -11200\nHW  = -112\n[END]\n"
        "[START]\nT& = 1485\nHM  = -11600\nHW  = -116\n[END]\n"));
    std::vector<double> cpm, cpw;
    for (const std::string& l : linesOf(out)) {
        if (l.rfind("CpM = ", 0) == 0) cpm.push_back(std::strtod(l.c_str() + 6, nullptr));
        if (l.rfind("CpW = ", 0) == 0) cpw.push_back(std::strtod(l.c_str() + 6, nullptr));
    }
    // The first boundary counts as a step, the second is skipped; the first and the last
    // line have no neighbour; the old values are gone.
    ASSERT_EQ(cpm.size(), 6u) << out;
    EXPECT_EQ(cpm[0], -1.0);
    EXPECT_DOUBLE_EQ(cpm[1], 100.0);
    EXPECT_NEAR(cpm[2], 55.5555556, 1e-6);
    EXPECT_DOUBLE_EQ(cpm[3], 156.25);
    EXPECT_EQ(cpm[4], -1.0);
    EXPECT_EQ(cpm[5], -1.0);
    EXPECT_DOUBLE_EQ(cpw[1], 1.0);
    EXPECT_EQ(out.find("CpM = 99"), std::string::npos);
}

// The phases of the solid-state passes: GAS never; GRAPHITE for a ferritic cast iron only;
// a phase the family's solid-state steps suspend left out except for cast iron; LIQUID in
// pass C, not in pass B.
TEST(ScheilPostProcessing, PhasesOfTheSolidStatePasses) {
    struct Case {
        const char* family;
        bool pearlitic;
        std::vector<std::string> post;
    };
    const std::vector<std::string> selected = {"LIQUID", "GAS", "AUSTENITE", "GRAPHITE", "SIGMA", "M23C6"};
    const Case cases[] = {
        {"Cast Iron", false, {"LIQUID", "AUSTENITE", "GRAPHITE", "SIGMA", "M23C6"}},
        {"Cast Iron", true, {"LIQUID", "AUSTENITE", "SIGMA", "M23C6"}},
        {"Nickel Based Superalloy", false, {"LIQUID", "AUSTENITE", "M23C6"}},
        {"Cobalt Alloy", true, {"LIQUID", "AUSTENITE", "M23C6"}},
    };
    for (const Case& c : cases) {
        const SolidStatePhases p = solidStatePhases(selected, c.family, c.pearlitic, {"SIGMA"});
        EXPECT_EQ(p.post, c.post) << c.family << " " << c.pearlitic;
        std::vector<std::string> solid(c.post.begin() + 1, c.post.end());
        EXPECT_EQ(p.solid, solid) << c.family << " " << c.pearlitic;
    }
}

} // namespace
} // namespace tn::thermo
