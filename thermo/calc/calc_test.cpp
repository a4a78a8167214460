// Whole calculations of the engine on its fixture databases: the settings made through the
// exports, the database read and deciphered, the run's result files read back.
#include "thermo/api/calcrun.h"
#include "thermo/api/settings.h"
#include "thermo/calc/calcstate.h"
#include "thermo/calc/enginerun_testkit.h"
#include "thermo/calc/listing.h"
#include "thermo/calc/scheil.h"
#include "thermo/calc/setup.h"
#include "thermo/calc/startpoint.h"
#include "thermo/calc/stepfiles.h"
#include "thermo/calc/stepping.h"
#include "thermo/db/testtext.h"
#include "thermo/equilibrium/phaseset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

using namespace tn::thermo;
using namespace tn::thermo::testkit;

namespace {

// One block of a step file: its values by name, the mark of its temperature line.
struct Block {
    std::string kind;
    std::map<std::string, double> value;
    double T() const { return value.at("T"); }
};

std::vector<Block> blocksOf(const std::string& text) {
    std::vector<Block> out;
    std::istringstream in(text);
    std::string line;
    Block* current = nullptr;
    while (std::getline(in, line)) {
        if (line == "[START]") {
            out.emplace_back();
            current = &out.back();
        } else if (line == "[END]") {
            current = nullptr;
        } else if (current && line.find('=') != std::string::npos) {
            std::string key = line.substr(0, line.find('='));
            key.erase(key.find_last_not_of(' ') + 1);
            if (key == "T" || key == "T*" || key == "T$") {
                current->kind = key;
                key = "T";
            }
            current->value[key] = std::strtod(line.c_str() + line.find('=') + 1, nullptr);
        }
    }
    return out;
}

std::vector<double> temperaturesOf(const std::string& text, const char* kind = "T") {
    std::vector<double> out;
    for (const Block& b : blocksOf(text))
        if (b.kind == kind) out.push_back(b.T());
    return out;
}

std::string phaseKey(const char* kind, const char* phase) {
    char text[64];
    std::snprintf(text, sizeof text, "%s[%-12s]", kind, phase);
    return text;
}

// The calculation stage alone (set-up and dispatcher), with its standard output.
int calculate(std::string* out = nullptr) {
    testing::internal::CaptureStdout();
    prepareEquilibrium();
    const int status = dispatchCalculation();
    const std::string text = testing::internal::GetCapturedStdout();
    if (out) *out = text;
    return status;
}

RunSetting setting(const char* database, int32_t type, std::vector<std::pair<std::string, double>> composition,
                   double start, double end, double step, double limit = 0.01) {
    RunSetting r;
    r.database = database;
    r.calcType = type;
    r.composition = std::move(composition);
    r.tempStart = start;
    r.tempEnd = end;
    r.tempStep = step;
    r.fractionLimit = limit;
    return r;
}

RunSetting cuNi(int32_t type, double start, double end, double step, double nickel = 40.0) {
    return setting("CUNI", type, {{"Cu", 0}, {"Ni", nickel}}, start, end, step);
}

} // namespace

// Points of temperature stepping: n = |start - end| / |step| rounded half up, plus one; type
// 11 takes the whole steps and adds tempEnd itself when a remainder is left.
TEST(Stepping, PointCountsAndTheLastPoint) {
    struct Case {
        int32_t type;
        double start, end, step;
        std::vector<double> first; // the regular points, in order
    };
    std::vector<double> fifty;
    for (int i = 0; i <= 50; ++i)
        fifty.push_back(1000.0 - 10.0 * i);
    const Case cases[] = {
        {1, 1000, 500, -10, fifty},
        {1, 1000, 995, -2, {1000, 998, 996, 994}},
        {11, 1000, 995, -2, {1000, 998, 996, 995}},
        {11, 1000, 994, -2, {1000, 998, 996, 994}},
    };
    for (const Case& c : cases) {
        EngineRun run("points");
        RunSetting r = cuNi(c.type, c.start, c.end, c.step);
        r.boundarySearch = false;
        run.configure(r);
        ASSERT_EQ(calculate(), 0);
        std::vector<double> listed = temperaturesOf(run.file("summary.out"));
        ASSERT_GE(listed.size(), c.first.size());
        // Type 11 then cools its phases frozen: every further block lies below tempEnd.
        for (std::size_t i = c.first.size(); i < listed.size(); ++i)
            EXPECT_LT(listed[i], c.end) << c.type;
        if (c.type == 1) {
            EXPECT_EQ(listed.size(), c.first.size());
        }
        listed.resize(c.first.size());
        EXPECT_EQ(listed, c.first) << "type " << c.type << " " << c.start << " -> " << c.end << " by " << c.step;
    }
}

// Type 11 ends at tempEnd and cools the phases found there, frozen, to room temperature: no
// potentials, the amounts of tempEnd, the stepping's own line on standard output.
TEST(Stepping, FrozenCoolingToRoomTemperature) {
    EngineRun run("frozen");
    RunSetting r = cuNi(11, 320, 310, -5);
    run.configure(r);
    std::string out;
    ASSERT_EQ(calculate(&out), 0);
    const std::vector<Block> blocks = blocksOf(run.file("summary.out"));
    std::vector<double> temperatures;
    for (const Block& b : blocks)
        temperatures.push_back(b.T());
    EXPECT_EQ(temperatures, (std::vector<double>{320, 315, 310, 305, 300, 298.15}));
    for (std::size_t i = 3; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].value.at("mu[Cu]"), 0.0);
        EXPECT_EQ(blocks[i].value.at(phaseKey("MP", "FCC_A1")), blocks[2].value.at(phaseKey("MP", "FCC_A1")));
        EXPECT_GT(blocks[i].value.at("CpM"), 0.0);
    }
    EXPECT_NE(out.find("T(C) = 31.85  \nT(C) = 26.85  \nT(C) = 25.00  \n"), std::string::npos) << out;
}

TEST(Stepping, DisplayTemperatures) {
    EXPECT_NEAR(toDisplayTemperature(1000.0, 'F'), 1340.33, 1e-9);
    EXPECT_NEAR(toDisplayTemperature(300.0, 'F'), 80.33, 1e-9);
    EXPECT_NEAR(toDisplayTemperature(300.0, 'C'), 26.85, 1e-12);
    EXPECT_EQ(toDisplayTemperature(300.0, 'K'), 300.0);
    EXPECT_EQ(toDisplayTemperature(300.0, 'R'), 0.0);
}

// Which files each calculation type writes, and the step type its header names.
TEST(StepFiles, TheFileSetOfEachCalculationType) {
    struct Case {
        int32_t type;
        const char* stepType; // null: the header ends after its first line
        bool summary, preScheil, phaseBound;
        int status;
    };
    const Case cases[] = {
        {0, "#I STEP TYPE = NONE", true, false, false, 0},
        {1, "#I STEP TYPE = TEMPERATURE", true, false, true, 0},
        {3, "#I STEP TYPE = SCHEIL-GULLIVER", false, true, true, 0},
        {4, "#I STEP TYPE = RANDOM", true, false, false, 0},
        {5, "#I STEP TYPE = NONE", true, false, false, 0},
        {6, nullptr, true, false, true, 0}, // T0: its results go to temp/dg.out
        {11, "#I STEP TYPE = TEMPERATURE", true, false, true, 0},
    };
    for (const Case& c : cases) {
        EngineRun run("files");
        run.configure(cuNi(c.type, 1550, 1500, -25));
        testing::internal::CaptureStderr();
        EXPECT_EQ(calculate(), c.status) << c.type;
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(run.exists("fort.11"));
        EXPECT_TRUE(run.exists("temp.out"));
        EXPECT_EQ(run.exists("summary.out"), c.summary) << c.type;
        EXPECT_EQ(run.exists("pre_scheil.out"), c.preScheil) << c.type;
        EXPECT_EQ(run.exists("scheil.out"), c.preScheil) << c.type;
        EXPECT_EQ(run.exists("phase_bound.out"), c.phaseBound) << c.type;
        // T0's listing lies with the other results, never in the working folder.
        EXPECT_EQ(run.exists("temp/dg.out"), c.type == 6) << c.type;
        const std::string main = run.file(c.preScheil ? "pre_scheil.out" : "summary.out");
        const std::string second = main.substr(main.find('\n') + 1, main.find('\n', main.find('\n') + 1) - main.find('\n') - 1);
        EXPECT_EQ(main.substr(0, main.find('\n')), "#I HEADER = Cu-40.0Ni at(%)") << c.type;
        if (c.stepType)
            EXPECT_EQ(second, c.stepType);
        else
            EXPECT_TRUE(main.find('\n') + 1 == main.size()) << main;
    }
}

// The header: the amounts with the fewest decimals that show them whole, the unit, the
// sublattices with their site ratios, the alloy's mole and weight fractions.
TEST(StepFiles, Header) {
    const std::string database = "ALSIMG HSER\n3 2 2 4 0 3000\n AlSiMg\nLIQUID 1 3 0 0 0 0 1\n   3  0     1.0000\n"
                                 "Al 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nSi 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "Mg 0 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "G 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -1000 -10 0 0\n"
                                 "G 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -1000 -10 0 0\n"
                                 "G 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -1000 -10 0 0\n"
                                 "FCC_A1 2 1 0 0 0 0 0\n   1  0     1.0000\nAl 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "   1  0     3.0000\nVa 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "G 1 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 5000 0 0 0\n";
    EngineRun run("header");
    run.installDatabase("ALSIMG", database);
    struct Case {
        double si, mg;
        int32_t byWeight;
        const char* line;
    };
    const Case cases[] = {{7.0, 0.3, 1, "#I HEADER = Al-7.0Si-0.3Mg wt(%)"},
                          {1.25, 0.0125, 0, "#I HEADER = Al-1.25Si-0.0125Mg at(%)"},
                          {7.123456, 0.1, 1, "#I HEADER = Al-7.123456Si-0.1Mg wt(%)"}};
    for (const Case& c : cases) {
        RunSetting r;
        r.database = "ALSIMG";
        r.calcType = 0;
        r.composition = {{"Al", 0}, {"Si", c.si}, {"Mg", c.mg}};
        r.byWeight = c.byWeight;
        r.tempStart = 1200;
        run.configure(r);
        ASSERT_EQ(calculate(), 0);
        const std::string summary = run.file("summary.out");
        EXPECT_EQ(summary.substr(0, summary.find('\n')), c.line);
        EXPECT_NE(summary.find("\n[Sublattice information - start]\nLIQUID      : 1:   1.0000\n"
                               "FCC_A1      : 2:   1.0000  3.0000\n[Sublattice information - end]\n\n"
                               "[Alloy composition - BEGIN]\nX[Al] = "),
                  std::string::npos)
            << summary;
    }
    // A phase name is text, never a format: one written with conversions appears as it is
    // (here made stable beside the liquid, so that its blocks list it too).
    std::string percent = database;
    percent.replace(percent.find("FCC_A1 2 1"), 6, "F%s%n%d");
    percent.replace(percent.find("200 5000"), 8, "200 -50000");
    run.installDatabase("ALSIMG", percent);
    RunSetting r;
    r.database = "ALSIMG";
    r.calcType = 0;
    r.composition = {{"Al", 0}, {"Si", 7.0}, {"Mg", 0.3}};
    r.tempStart = 600;
    run.configure(r);
    ASSERT_EQ(calculate(), 0);
    const std::string summary = run.file("summary.out");
    EXPECT_NE(summary.find("\nF%s%n%d     : 2:   1.0000  3.0000\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("MP[F%s%n%d     ]"), std::string::npos) << summary;
}

// Several phases changing within one step are resolved by halving: the liquidus and the
// solidus of a lens that both lie inside one step are found as two boundaries, in the order
// met, each listed in its "T*" form.
TEST(Boundaries, TwoChangesInOneStepAreFoundApart) {
    EngineRun run("bisection");
    run.configure(cuNi(1, 1530, 1490, -40));
    std::string out;
    ASSERT_EQ(calculate(&out), 0);
    EXPECT_EQ(run.file("phase_bound.out"), "T_ph_bound[ +FCC_A1       ] = 1523.92795 \n"
                                           "T_ph_bound[ -LIQUID       ] = 1496.67639 \n");
    EXPECT_NE(out.find("T(C) = 1250.78 (FCC_A1 added)\nT(C) = 1223.53 (LIQUID removed)\nT(C) = 1216.85\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(temperaturesOf(run.file("summary.out"), "T*").size(), 2u);
    const std::vector<Block> blocks = blocksOf(run.file("summary.out"));
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[1].value.at("CpM"), -1.0);
    EXPECT_EQ(blocks[1].value.at("CpW"), -1.0);
    EXPECT_EQ(blocks[3].value.at(phaseKey("MP", "FCC_A1")), 1.0);
}

// Three changes at one temperature (the eutectic, where the liquid gives way to two solids)
// cannot be separated: the split gives up, takes them all at the step point and skips it.
TEST(Boundaries, ChangesAtOneTemperatureAreTakenTogether) {
    EngineRun run("eutectic");
    run.configure(setting("KSCHEIL", 1, {{"Al", 0}, {"Cu", 17}}, 860, 830, -10));
    ASSERT_EQ(calculate(), 0);
    const std::vector<Block> blocks = blocksOf(run.file("summary.out"));
    ASSERT_FALSE(blocks.empty());
    const Block& last = blocks.back();
    EXPECT_EQ(last.T(), 830.0);
    EXPECT_EQ(last.value.count(phaseKey("MP", "LIQUID")), 0u);
    EXPECT_GT(last.value.at(phaseKey("MP", "THETA")), 0.0);
    EXPECT_GT(last.value.at(phaseKey("MP", "FCC_A1")), 0.0);
    EXPECT_EQ(temperaturesOf(run.file("summary.out")), (std::vector<double>{860, 850, 830}));
}

// A boundary within a tenth of a step of the last one of the same phase is not reported
// again: the start equilibrium found afresh lists the step point instead.
TEST(Boundaries, ABoundaryIsNotReportedTwice) {
    for (const double offset : {1.5, 3.0}) {
        EngineRun run("duplicate");
        run.configure(cuNi(1, 1540, 1500, -20));
        testing::internal::CaptureStdout();
        prepareEquilibrium();
        startCalculation();
        firstEquilibrium = true;
        findLowestGibbsPhase(calculation.workComposition);
        // As if FCC_A1 had appeared at offset K above where it does.
        calculation.lastBoundaryPhase = 2;
        calculation.lastBoundaryTemperature = 1523.928 + offset;
        stepTemperature();
        manageStepFiles('C', 1);
        const std::string out = testing::internal::GetCapturedStdout();
        const bool reported = offset > 2.0;
        EXPECT_EQ(out.find("(FCC_A1 added)") != std::string::npos, reported) << offset << "\n" << out;
        EXPECT_EQ(run.file("phase_bound.out").empty(), !reported) << offset;
        EXPECT_EQ(temperaturesOf(run.file("summary.out")), (std::vector<double>{1540, 1520, 1500})) << offset;
    }
}

// Points whose equilibrium fails are left out with a warning on standard output and in
// fort.11, and the calculation then fails: its results are not what was asked for. The
// fixture's Gibbs energies of -1e18 J/mol differ by +-2000 J/mol between the phases, near
// their own rounding, so that no two-phase equilibrium converges.
TEST(Stepping, PointsWithoutAnEquilibriumFailTheCalculation) {
    auto end = [](int c, const char* g) { return "G" + ints({1, c}) + "\n200 " + g + " 0 0 0\n"; };
    const std::string head = "   2  0     1.0000\nCu" + ints({0, 1, 1}) + "\nNi" + ints({0, 2, 1}) + "\n";
    EngineRun run("unconverged");
    run.installDatabase("CUNIX", "CUNIX HSER\n2 2 2 4 0 3000\n CuNi\nP1 1 2 0 0 0 0 1\n" + head + end(1, "-1e18") +
                                     end(2, "-1e18") + "P2 1 2 0 0 0 0 0\n" + head + end(1, "-0.999999999999998e18") +
                                     end(2, "-1.000000000000002e18"));
    RunSetting r = setting("CUNIX", 1, {{"Cu", 0}, {"Ni", 50}}, 1100, 1080, -10);
    run.configure(r);
    std::string out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(calculate(&out), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tnthermo: 3 points of the calculation had no equilibrium and are missing from the results\n");
    const std::string fort11 = run.file("fort.11");
    for (const char* line : {"Warning: no equilibrium for the start equilibrium at T = 1100.00 K (no convergence within "
                             "198 iterations); the point is skipped\n",
                             "Warning: no equilibrium for the point at T = 1090.00 K (no convergence within 198 "
                             "iterations); the point is skipped\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(fort11.find(line), std::string::npos) << fort11;
    }
    EXPECT_TRUE(blocksOf(run.file("summary.out")).empty());
}

// The start equilibrium's passes end as cycling when their counts stop changing after 40
// passes, and after 80 passes however they move: counts that alternate (one phase added,
// then one removed, ...) never meet the first rule.
namespace {
int gPasses = 0;
bool gAlternate = false;
void countedPass(double*) {
    ++gPasses;
    addedCount = gAlternate ? gPasses % 2 : 1;
    removedCount = gAlternate ? 1 - gPasses % 2 : 1;
}
} // namespace

TEST(StartEquilibrium, PassesEndWhenTheSetDoesNotSettle) {
    EngineRun run("passes");
    run.configure(cuNi(1, 1540, 1500, -20));
    testing::internal::CaptureStdout();
    prepareEquilibrium();
    startCalculation();
    void (*const enginePass)(double*) = startEquilibriumPass;
    for (const bool alternate : {false, true}) {
        gPasses = 0;
        gAlternate = alternate;
        startEquilibriumPass = countedPass;
        findLowestGibbsPhase(calculation.workComposition);
        startEquilibriumPass = enginePass;
        EXPECT_TRUE(calculation.cyclingFlag) << alternate;
        EXPECT_EQ(gPasses, alternate ? startEquilibriumPassLimit : 41) << alternate;
    }
    // The engine's own passes settle this lens at once.
    findLowestGibbsPhase(calculation.workComposition);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(calculation.cyclingFlag);
}

// A Scheil run: the first point fully liquid with no latent heat; a boundary block "T*"; the
// liquid fraction falling to fractionLimit; "Soldification complete......"; the liquid left
// joining the solid 0.01 K below the last point; the solid cooled in "T$" blocks to tempEnd
// exactly; one temp.out row per block; the sensible heat capacity in every block.
TEST(Scheil, AWholeRun) {
    EngineRun run("scheil");
    run.configure(setting("KSCHEIL", 3, {{"Al", 0}, {"Cu", 2}}, 940, 813, -4, 0.2));
    std::string out;
    ASSERT_EQ(calculate(&out), 0);
    const std::vector<Block> blocks = blocksOf(run.file("scheil.out"));
    ASSERT_GT(blocks.size(), 10u);
    const Block& first = blocks.front();
    EXPECT_EQ(first.kind, "T");
    EXPECT_EQ(first.value.at("MFL"), 1.0);
    EXPECT_EQ(first.value.at("MFS"), 0.0);
    EXPECT_EQ(first.value.at("LHM"), 0.0);
    EXPECT_EQ(first.value.at("HM"), first.value.at("HM[LIQUID      ]"));
    std::size_t boundary = 0, cooled = 0, lastRegular = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].kind == "T*") boundary = i;
        if (blocks[i].kind == "T$") ++cooled;
        if (blocks[i].kind == "T") lastRegular = i;
    }
    EXPECT_NEAR(blocks[boundary].T(), 923.0, 1e-4);
    EXPECT_LT(blocks[lastRegular].value.at("MFL"), 0.2);
    EXPECT_GE(blocks[lastRegular - 1].value.at("MFL"), 0.2);
    EXPECT_EQ(cooled, blocks.size() - lastRegular - 1);
    // The liquid below the limit joins the solid just below the last point, with the latent
    // heat of the whole alloy.
    const Block& joined = blocks[lastRegular + 1];
    EXPECT_EQ(joined.kind, "T$");
    EXPECT_NEAR(joined.T(), blocks[lastRegular].T() - 0.01, 1e-9);
    EXPECT_GT(joined.value.at("LHM"), blocks[lastRegular].value.at("LHM"));
    EXPECT_EQ(blocks.back().kind, "T$");
    EXPECT_EQ(blocks.back().T(), 813.0);
    EXPECT_EQ(blocks[blocks.size() - 2].T() - 4.0, blocks[blocks.size() - 3].T() - 8.0);
    EXPECT_NE(out.find("\nSoldification complete......\n\n"), std::string::npos);
    std::size_t rows = 0;
    for (char ch : run.file("temp.out"))
        rows += ch == '\n';
    EXPECT_EQ(rows, blocks.size());
    // Where nothing freezes (the liquid above the boundary, the solid cooling) the heat
    // capacity is dH/dT; in the freezing range it holds none of the latent heat that dH/dT
    // there is made of, and stays between the liquid's and the solid's.
    const double liquidCp = blocks[1].value.at("CpM"), solidCp = blocks.back().value.at("CpM");
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const double dT = blocks[i].T() - blocks[i - 1].T();
        const double slope = (blocks[i].value.at("HM") - blocks[i - 1].value.at("HM")) / dT;
        const double cp = blocks[i].value.at("CpM");
        if (i < boundary || (blocks[i].kind == "T$" && blocks[i - 1].kind == "T$")) {
            EXPECT_NEAR(cp, slope, 0.01 * std::fabs(slope) + 0.05) << blocks[i].T();
        } else {
            EXPECT_GE(cp, std::min(liquidCp, solidCp) - 1.0) << blocks[i].T();
            EXPECT_LE(cp, std::max(liquidCp, solidCp) + 1.0) << blocks[i].T();
        }
    }
}

// The step refines itself where the solid forms fast: at the module's 5 K the fractions stay
// within 5e-3 of a 0.1 K run's, the end of solidification within 1 K.
TEST(Scheil, ACoarseStepKeepsTheFineStepsFractions) {
    std::vector<Block> runs[2];
    double endOf[2] = {};
    const double steps[2] = {-5.0, -0.1};
    for (int r = 0; r < 2; ++r) {
        EngineRun run(r == 0 ? "coarse" : "fine");
        run.configure(setting("KSCHEIL", 3, {{"Al", 0}, {"Cu", 2}}, 940, 830, steps[r], 0.01));
        std::string out;
        ASSERT_EQ(calculate(&out), 0);
        runs[r] = blocksOf(run.file("scheil.out"));
        // The eutectic's two points lie 0.01 K apart in both runs: the curves are compared
        // before it, and the ends of solidification apart.
        for (const Block& b : runs[r])
            if (b.kind != "T$") endOf[r] = b.T();
        std::erase_if(runs[r],
                      [](const Block& b) { return b.kind == "T$" || b.value.count("MP[THETA       ]"); });
        ASSERT_GT(runs[r].size(), 10u);
    }
    const std::vector<Block>& fine = runs[1];
    double worst = 0.0;
    for (const Block& b : runs[0]) {
        std::size_t k = 1;
        while (k < fine.size() && fine[k].T() > b.T())
            ++k;
        if (k >= fine.size() || fine[k - 1].T() < b.T()) continue;
        const double w = (b.T() - fine[k].T()) / (fine[k - 1].T() - fine[k].T());
        const double fl =
            fine[k].value.at("MFL") + w * (fine[k - 1].value.at("MFL") - fine[k].value.at("MFL"));
        worst = std::max(worst, std::fabs(b.value.at("MFL") - fl));
    }
    EXPECT_LT(worst, 5e-3);
    EXPECT_NEAR(endOf[0], endOf[1], 1.0);
}

// Carbon in the austenite: with the fast interstitials on, the accumulated FCC_A1 takes the
// carbon content of each point where it rises (and gains the solid that the rise makes), so
// that it holds more solid and another enthalpy than averaged carbon gives.
TEST(Scheil, FastInterstitials) {
    // Nickel beside iron keeps the metal sublattice free, so that the austenite alone takes
    // any composition (with iron alone there, one phase leaves iron without a mass balance).
    const std::string database = "FECI HSER\n3 2 2 4 0 4000\n C FeNi\nLIQUID 1 5 0 0 0 0 1\n   3  0     1.0000\n"
                                 "C 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nFe 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "Ni 0 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "G 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 20000 -10 0 0\n"
                                 "G 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 13800 -7.6 0 0\n"
                                 "G 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 17500 -10.1 0 0\n"
                                 "L 1 1 2 1 0 0 0 0 0 0 0 0 0 0 0 0\nC -100000 0\n"
                                 "L 1 1 3 1 0 0 0 0 0 0 0 0 0 0 0 0\nC -60000 0\n"
                                 "FCC_A1 2 5 0 0 0 0 1\n   2  0     1.0000\nFe% 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "Ni 0 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "   2  0     1.0000\nC 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nVa% 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                 "G 1 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -50000 0 0 0\n"
                                 "G 1 1 4 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 0 0 0 0\n"
                                 "G 1 2 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -30000 0 0 0\n"
                                 "G 1 2 4 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 0 0 0 0\n"
                                 "L 3 1 4 1 0 0 0 0 0 0 0 0 0 0 0 0\nC -20000 0\n";
    std::vector<Block> runs[2];
    for (const bool fast : {false, true}) {
        EngineRun run(fast ? "fast" : "slow");
        run.installDatabase("FECI", database);
        RunSetting r = setting("FECI", 3, {{"Fe", 0}, {"C", 4}, {"Ni", 2}}, 1760, 1300, -5, 0.05);
        r.fastInterstitial = fast;
        run.configure(r);
        std::string out;
        ASSERT_EQ(calculate(&out), 0);
        EXPECT_NE(out.find("Soldification complete......"), std::string::npos) << fast;
        runs[fast] = blocksOf(run.file("scheil.out"));
        ASSERT_FALSE(runs[fast].empty());
        EXPECT_EQ(runs[fast].back().T(), 1300.0);
    }
    bool moreSolid = false, otherEnthalpy = false;
    for (const Block& slow : runs[0]) {
        if (slow.kind != "T") continue;
        for (const Block& fast : runs[1]) {
            if (fast.kind != "T" || fast.T() != slow.T()) continue;
            EXPECT_GE(fast.value.at("MFS"), slow.value.at("MFS") - 1e-12) << slow.T();
            moreSolid = moreSolid || fast.value.at("MFS") > slow.value.at("MFS") + 1e-4;
            const std::string key = phaseKey("HM", "FCC_A1");
            if (slow.value.count(key) && fast.value.count(key))
                otherEnthalpy = otherEnthalpy || std::fabs(fast.value.at(key) - slow.value.at(key)) > 1.0;
        }
    }
    EXPECT_TRUE(moreSolid);
    EXPECT_TRUE(otherEnthalpy);
}

// scheil.out from a hand-written pre_scheil.out: a block at the temperature of the one
// before (an invariant reaction) moves 0.01 K below it, or halfway to the next block when
// that lies nearer; heat-capacity lines are kept, a block without them gets -1.
TEST(Scheil, TemperaturesAndHeatCapacitiesOfTheResult) {
    EngineRun run("cp");
    testing::internal::CaptureStdout();
    ::setResultPath(run.resultPath().c_str());
    testing::internal::GetCapturedStdout();
    auto block = [](const char* t, double T, double H, bool cp) {
        char text[600];
        std::snprintf(text, sizeof text,
                      "\n[START]\n%s= %.5f\n\nHM  = %.3f\n%sHM[LIQUID    ]  = 1.0\nHW  = %.3f\n%s[END]\n", t,
                      T, H, cp ? "CpM = 30\n" : "", H / 10.0, cp ? "CpW = 3\n" : "");
        return std::string(text);
    };
    struct Case {
        std::string text;
        std::vector<double> T, cp;
    };
    const Case cases[] = {
        {block("T   ", 1000, -10000, true) + block("T*  ", 990, -10500, true) +
             block("T*  ", 990, -10900, true) + block("T$  ", 985, -11000, true),
         {1000, 990, 989.99, 985},
         {30, 30, 30, 30}},
        {block("T*  ", 990, -10500, false) + block("T*  ", 990, -10900, false) +
             block("T*  ", 990, -11000, false) + block("T   ", 989.99, -11100, false),
         {990, 989.9975, 989.995, 989.99},
         {-1, -1, -1, -1}},
        // Where 0.01 K is below the number's resolution, the next number below (a fuzzed
        // input: the two blocks came out at one temperature).
        {block("T$  ", 1e99, -10000, true) + block("T$  ", 1e99, -11000, true),
         {1e99, std::nextafter(1e99, 0.0)},
         {30, 30}},
        // Twelve digits would round the spread temperatures to one number: they are written
        // whole.
        {block("T   ", 7777777000103.0, -10000, true) + block("T   ", 7777777777777.0, -11000, true) +
             block("T   ", 7777777777777.0, -12000, true),
         {7777777000103.0, 7777777000103.0 - 0.01, 7777777000103.0 - 0.02},
         {30, 30, 30}},
    };
    for (const Case& c : cases) {
        const std::string header = "#I HEADER = Al-7.0Si wt(%)\nHM  = 1\n";
        std::ofstream(run.root() / "result/pre_scheil.out") << header << c.text;
        runScheil();
        const std::string scheil = run.file("scheil.out");
        EXPECT_EQ(scheil.substr(0, header.size()), header);
        std::vector<double> T, cpm, cpw;
        for (const Block& b : blocksOf(scheil)) {
            T.push_back(b.T());
            cpm.push_back(b.value.at("CpM"));
            cpw.push_back(b.value.at("CpW"));
        }
        ASSERT_EQ(T.size(), c.T.size());
        for (std::size_t i = 0; i < T.size(); ++i) {
            if (c.T[i] > 1e10)
                EXPECT_EQ(T[i], c.T[i]) << i;
            else
                EXPECT_NEAR(T[i], c.T[i], 1e-9) << i;
            EXPECT_EQ(cpm[i], c.cp[i]) << i;
            EXPECT_DOUBLE_EQ(cpw[i], c.cp[i] < 0 ? -1.0 : c.cp[i] / 10.0) << i;
        }
    }
}

// "(FE,NI)AL" is kept dormant unless the alloy bears more than 0.001 Al and more than 0.02 Ni,
// or the calculation steps compositions; its driving force then goes to resultPath +
// "temp/dg.out", one row per listed point, its extrapolation divided by the step.
TEST(SetUp, TheDormantRuleAndItsDrivingForceFile) {
    const std::string database =
        "FENIAL HSER\n3 2 2 4 0 3000\n AlFeNi\nLIQUID 1 3 0 0 0 0 1\n   3  0     1.0000\n"
        "Al 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\nFe 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "Ni 0 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "G 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -1000 -10 0 0\nG 1 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -2000 -10 0 0\n"
        "G 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -1500 -10 0 0\n"
        "(FE,NI)AL 2 2 0 0 0 0 0\n   2  0     0.5000\nFe% 0 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "Ni 0 3 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n   1  0     0.5000\nAl% 0 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "G 1 1 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -5000 -5 0 0\nG 1 2 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n200 -5500 -5 0 0\n";
    EngineRun run("dormant");
    run.installDatabase("FENIAL", database);
    struct Case {
        double al, ni;
        int32_t type;
        bool dormant;
    };
    const Case cases[] = {{0.1, 5, 1, true}, {0.2, 5, 1, false}, {0.1, 5, 4, false}, {0.2, 2, 1, true}};
    for (const Case& c : cases) {
        fs::remove_all(run.root() / "result/temp");
        RunSetting r;
        r.database = "FENIAL";
        r.calcType = c.type;
        r.composition = {{"Fe", 0}, {"Al", c.al}, {"Ni", c.ni}};
        r.byWeight = 1;
        r.tempStart = 1500;
        r.tempEnd = 1400;
        r.tempStep = -25;
        run.configure(r);
        ASSERT_EQ(calculate(), 0);
        EXPECT_EQ(engineSettings.dormant[2] != 0, c.dormant) << c.al << " " << c.ni << " " << c.type;
        EXPECT_EQ(fs::exists(run.root() / "result/temp/dg.out"), c.dormant);
        if (!c.dormant || c.type != 1) continue;
        std::istringstream dg(readFile(run.root() / "result/temp/dg.out"));
        std::string header, line;
        std::getline(dg, header);
        EXPECT_EQ(header, "Temp        (FE,NI)AL    ");
        std::vector<std::vector<double>> rows;
        while (std::getline(dg, line)) {
            std::istringstream fields(line);
            std::vector<double> v;
            for (double x; fields >> x;)
                v.push_back(x);
            rows.push_back(v);
        }
        ASSERT_EQ(rows.size(), 4u);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 5u);
            // d is written with two decimals: its difference is good to 0.01, times T / 25.
            EXPECT_NEAR(rows[i][3], rows[i][1] + (rows[i][1] - rows[i - 1][1]) / 25.0 * rows[i][0], 1.0);
        }
    }
    // temp/dg.out that cannot be created (temp is a file): the driving forces are not written,
    // with a warning on standard output (the set-up comes before fort.11 is open); the
    // calculation itself is whole.
    fs::remove_all(run.root() / "result/temp");
    std::ofstream(run.root() / "result/temp") << "not a folder";
    RunSetting r;
    r.database = "FENIAL";
    r.composition = {{"Fe", 0}, {"Al", 0.1}, {"Ni", 5}};
    r.byWeight = 1;
    r.tempStart = 1500;
    r.tempEnd = 1400;
    r.tempStep = -25;
    run.configure(r);
    std::string out;
    ASSERT_EQ(calculate(&out), 0);
    const std::string warning = "Warning: cannot create " + run.resultPath() +
                                "temp/dg.out; the driving forces of the dormant phases are not written\n";
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_EQ(temperaturesOf(run.file("summary.out")), (std::vector<double>{1500, 1475, 1450, 1425, 1400}));
}

// Names the database does not know end the process with status 1 and the name; a result
// folder that cannot hold the step files ends it with status 1 and the path. An element set
// after the database was read is refused by the setter already, naming what the database
// holds, and the run does not start.
TEST(SetUpDeathTest, UnknownNamesAndAMissingResultFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EngineRun run("names");
    RunSetting r = cuNi(1, 1550, 1500, -25);
    r.composition = {{"Cu", 0}, {"NI", 40}};
    testing::internal::CaptureStderr();
    run.configure(r);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("setElements: NI is not an element of "), std::string::npos) << refused;
    EXPECT_NE(refused.find("(it holds Cu Ni)"), std::string::npos) << refused;
    testing::internal::CaptureStderr();
    EXPECT_EQ(::runTmxCalc(), kRunStageFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the calculation does not run: setElements: NI"),
              std::string::npos);
    // Set as a client that names its elements before the database is read.
    engineSettings.elementCount = 2;
    std::strcpy(engineSettings.elementNames[1], "Cu");
    std::strcpy(engineSettings.elementNames[2], "NI");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            prepareEquilibrium();
        },
        testing::ExitedWithCode(1), "Invalid component name in equilib.in = NI \n");
    run.configure(cuNi(1, 1550, 1500, -25));
    const char* phases[] = {"LIQUID", "BCC_A2"};
    ::setPhases(phases, 2);
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            prepareEquilibrium();
        },
        testing::ExitedWithCode(1), "Invalid phase name in equilib.in = BCC_A2 \n");
    run.configure(cuNi(1, 1550, 1500, -25));
    testing::internal::CaptureStdout();
    ::setResultPath((run.root() / "nowhere").string().append("/").c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EXIT(calculate(), testing::ExitedWithCode(1), "Couldn't create .*/nowhere/fort.11\n");
    // A link at a step file's name is never written through.
    run.configure(cuNi(1, 1550, 1500, -25));
    const fs::path precious = run.root() / "precious";
    std::ofstream(precious) << "keep";
    fs::create_symlink(precious, run.root() / "result/temp.out");
    EXPECT_EXIT(calculate(), testing::ExitedWithCode(1), "Couldn't create .*/result/temp.out\n");
    EXPECT_EQ(readFile(precious), "keep");
}

// Cooling that never ends is refused: types 3 and 11 need a negative step.
TEST(SetUp, ANonNegativeStepIsRefusedForCoolingTypes) {
    for (const int32_t type : {3, 11}) {
        for (const double step : {0.0, 5.0}) {
            EngineRun run("step");
            run.configure(cuNi(type, 1500, 1400, step));
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            EXPECT_EQ(::runTmxCalc(), kRunStageFailed);
            testing::internal::GetCapturedStdout();
            EXPECT_NE(testing::internal::GetCapturedStderr().find("needs a negative temperature step"), std::string::npos);
            EXPECT_FALSE(run.exists("fort.11"));
        }
    }
}

namespace {

// Two units in the last digit the golden value shows, so that a different count of exponent
// digits ("e-01" against "e-001") or the last digit's rounding never counts.
bool sameNumber(const std::string& golden, const std::string& actual) {
    char* end = nullptr;
    const double a = std::strtod(golden.c_str(), &end);
    if (end != golden.c_str() + golden.size()) return false;
    const double b = std::strtod(actual.c_str(), &end);
    if (end != actual.c_str() + actual.size()) return false;
    const std::size_t point = golden.find('.'), exponent = golden.find_first_of("eE");
    const int decimals = point == std::string::npos ? 0 : int((exponent == std::string::npos ? golden.size() : exponent) - point - 1);
    const double scale = exponent == std::string::npos ? 1.0 : std::pow(10.0, std::atoi(golden.c_str() + exponent + 1));
    return std::fabs(a - b) <= 2.0 * std::pow(10.0, -decimals) * scale + 1e-9 * std::fabs(a);
}

bool isNumber(const std::string& token) {
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return !token.empty() && end == token.c_str() + token.size() && token.find_first_of("0123456789") != std::string::npos;
}

void expectSameNumbers(const std::string& golden, const std::string& actual, const std::string& what) {
    std::istringstream g(golden), a(actual);
    std::string gl, al;
    int line = 0;
    while (true) {
        const bool more = bool(std::getline(g, gl)), moreActual = bool(std::getline(a, al));
        ++line;
        if (!more || !moreActual) {
            EXPECT_EQ(more, moreActual) << what << ": the files end at different lines (" << line << ")";
            return;
        }
        std::istringstream gt(gl), at(al);
        std::vector<std::string> gs{std::istream_iterator<std::string>(gt), std::istream_iterator<std::string>()};
        std::vector<std::string> as{std::istream_iterator<std::string>(at), std::istream_iterator<std::string>()};
        bool same = gs.size() == as.size();
        for (std::size_t i = 0; same && i < gs.size(); ++i)
            same = gs[i] == as[i] || (isNumber(gs[i]) && sameNumber(gs[i], as[i]));
        if (!same) {
            ADD_FAILURE() << what << " line " << line << ":\n  golden: " << gl << "\n  now:    " << al;
            return;
        }
    }
}

struct GoldenRun {
    const char* name;
    RunSetting setting;
    std::vector<const char*> files;
    void (*adjust)(); // settings beyond the exports
};

} // namespace

// The result files of the fixture runs against those kept in testdata/golden, number by number
// (TN_THERMO_UPDATE_GOLDEN=1 writes them anew).
TEST(Golden, ResultFilesOfTheFixtureRuns) {
    const GoldenRun runs[] = {
        {"lens-stepping", setting("CUNI", 1, {{"Cu", 0}, {"Ni", 40}}, 1700, 1450, -25), {"summary.out", "phase_bound.out"},
         nullptr},
        {"scheil", setting("KSCHEIL", 3, {{"Al", 0}, {"Cu", 2}}, 940, 820, -4),
         {"scheil.out", "phase_bound.out", "temp.out"}, nullptr},
        {"gap-frozen", setting("REGGAP", 11, {{"Au", 0}, {"Ni", 30}}, 1150, 1100, -25), {"summary.out", "phase_bound.out"},
         nullptr},
        {"single", setting("CUNI", 5, {{"Cu", 0}, {"Ni", 40}}, 1510, 1510, -1), {"summary.out"}, nullptr},
        {"composition-table", setting("CUNI", 4, {{"Cu", 0}, {"Ni", 40}}, 1510, 1510, -1), {"summary.out"},
         [] {
             EngineSettings& s = engineSettings;
             s.compositionTableRows = 2;
             const double rows[3][3] = {{0, 0, 0}, {1510, 0.6, 0.4}, {1450, 0.5, 0.5}};
             for (int r = 1; r <= 2; ++r)
                 for (int c = 0; c < 3; ++c)
                     s.compositionTable[r][c] = rows[r][c];
         }},
        {"composition-stepping", setting("CUNI", 2, {{"Cu", 0}, {"Ni", 30}}, 1510, 1510, -10),
         {"summary.out", "phase_bound.out"},
         [] {
             EngineSettings& s = engineSettings;
             s.compositionPoints = 5;
             s.variableElement = 2;
             s.balanceElement = 1;
             s.endComposition[1] = 0.5;
             s.endComposition[2] = 0.5;
         }},
    };
    const bool update = std::getenv("TN_THERMO_UPDATE_GOLDEN") != nullptr;
    for (const GoldenRun& g : runs) {
        EngineRun run(g.name);
        RunSetting r = g.setting;
        r.byWeight = 0;
        run.configure(r);
        if (g.adjust) g.adjust();
        ASSERT_EQ(calculate(), 0) << g.name;
        const fs::path folder = fs::path(TN_TESTDATA_DIR) / "golden" / g.name;
        for (const char* file : g.files) {
            if (update) {
                fs::create_directories(folder);
                std::ofstream(folder / file, std::ios::binary) << run.file(file);
                continue;
            }
            ASSERT_TRUE(fs::exists(folder / file)) << folder / file;
            expectSameNumbers(readFile(folder / file), run.file(file), std::string(g.name) + "/" + file);
        }
    }
}

// Two runs of the same input write the same bytes.
TEST(Golden, RunsRepeatByteForByte) {
    std::map<std::string, std::string> first;
    for (int round = 0; round < 2; ++round) {
        EngineRun run("repeat");
        run.configure(setting("KSCHEIL", 3, {{"Al", 0}, {"Cu", 2}}, 940, 820, -2));
        ASSERT_EQ(calculate(), 0);
        for (const char* file : {"fort.11", "temp.out", "pre_scheil.out", "scheil.out", "phase_bound.out"}) {
            if (round == 0)
                first[file] = run.file(file);
            else
                EXPECT_TRUE(run.file(file) == first[file]) << file;
        }
    }
}

