// kelvra as a process: its lines, exit codes and the order of its engine calls.
#include "kelvra/core/matfile.h"
#include "kelvra/core/resultreader.h"

#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/base/victim_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kelvra::MatCalcInput;

namespace {

MatCalcInput aluminium(std::initializer_list<std::pair<const char*, float>> solutes) {
    MatCalcInput r;
    r.materialType = 0;
    kelvra::GetMaterialTypeDefaults(0, &r.tempStart, &r.tempEnd, &r.tempStep, &r.fractionLimit);
    kelvra::SetDefaultComposition(0, r.compo);
    float rest = 100;
    for (const auto& [symbol, value] : solutes) {
        r.compo[kelvra::ElementNumber(symbol)].value = value;
        rest -= value;
    }
    r.compo[0].value = rest;
    return r;
}

struct DriverRun {
    int exit = -1;
    std::string out, err;
};

// Runs kelvra on `record` written as input.kmf in `folder`, with the engine's calls logged. Its
// temporary folder is `folder` + ".tmp", which the run must leave empty however it ends.
DriverRun runKelvra(const fs::path& folder, const MatCalcInput& record, std::vector<std::string> extra = {},
           const std::string& data = {}) {
    fs::create_directories(folder);
    const fs::path tmp = folder.string() + ".tmp";
    fs::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const fs::path file = folder / "input.kmf";
    EXPECT_EQ(kelvra::SaveMaterialFile(file, record), 1);
    // The child inherits these; the debug log names every engine call on stderr.
    ::setenv("TARNOVALIS_DEBUG", "1", 1);
    if (data.empty())
        ::unsetenv("TARNOVALIS_THERMO_DATA");
    else
        ::setenv("TARNOVALIS_THERMO_DATA", data.c_str(), 1);
    std::vector<std::string> args = extra;
    args.push_back(file.string());
    const auto r = tn::RunProcess(TN_KELVRA, args, std::chrono::seconds(240), {}, folder);
    if (oldTmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.timedOut);
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(tmp, ec)) << "the engine's work folder is left in " << tmp;
    return {r.exitCode, r.out, r.err};
}

std::vector<std::string> engineCalls(const std::string& err) {
    std::vector<std::string> calls;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("engine: ", 0) == 0) calls.push_back(line.substr(8, line.find(' ', 8) - 8));
    return calls;
}

} // namespace

TEST(KelvraProcess, RunsAlSi7Mg03InTheEnginesOrder) {
    tn::PrivateTempDir dir("kelvra");
    const fs::path folder = dir.path() / "a356";
    MatCalcInput r = aluminium({{"Si", 7.0f}, {"Mg", 0.3f}});
    r.fastInterstitial = 1; // not a steel: never passed on
    r.allPhases = 0;
    std::strcpy(r.resPath, "/elsewhere/"); // the file's folder is used instead
    std::strcpy(r.dataPath, "/nowhere/");  // the installation's data is used instead
    const DriverRun run = runKelvra(folder, r);
    ASSERT_EQ(run.exit, 0) << run.out << run.err;
    // The engine's own lines come between kelvra's.
    EXPECT_EQ(run.out.rfind(">>> Datafile load success.\n", 0), 0u) << run.out;
    EXPECT_LT(run.out.find("resultPath:"), run.out.find("Alloy Type: Aluminium Alloy\n")) << run.out;
    EXPECT_NE(run.out.find("Composition (Total 3)\nAl: 92.7\nMg: 0.3\nSi: 7\n"), std::string::npos) << run.out;
    const std::vector<std::string> expected = {
        "setDefaults", "setDataPath", "setResultPath", "setCalcType", "setProgressCallback", "setMatType",
        "readThermoDatabase", "setPBSearchOn", "setTemperatureBoundsInK", "setScheilFractionLimit", "setAllPhases",
        "setElements", "setInputCompo", "runTmxCalc"};
    EXPECT_EQ(engineCalls(run.err), expected) << run.err;
    // The engine works in a private folder of its own; the file's folder gets the table alone.
    EXPECT_NE(run.err.find("engine: setResultPath " + folder.string() + ".tmp/kelvra-run-"), std::string::npos)
        << run.err;
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"input.kmf", "zidoduzu.out"}));
    EXPECT_NE(run.err.find("engine: setElements Al=92.7"), std::string::npos);
    EXPECT_FALSE(fs::exists("/elsewhere"));

    // The table as the module reads it, against what is known of A356 (the engine's own
    // test holds its liquidus and eutectic to published figures: ASM Handbook vol. 2 gives
    // the liquidus 615 C, the solidus about 555 C; K. C. Mills, Recommended values of
    // thermophysical properties for selected commercial alloys, 2002, the rest).
    CMatProps set;
    ASSERT_EQ(kelvra::ReadPropertyResultFile((folder / "zidoduzu.out").string(), set, kelvra::kFormatEngine), 1);
    const auto one = [&](int type) {
        const CMatPropData* c = kelvra::FindCurve(set, type);
        EXPECT_TRUE(c && c->points.size() == 1) << type;
        return c && !c->points.empty() ? c->points[0] : CurvePoint{-1, -1};
    };
    const float liquidus = one(TDT_LIQUIDUS).x, solidus = one(TDT_SOLIDUS).x;
    EXPECT_GT(liquidus, 610);
    EXPECT_LT(liquidus, 620);
    EXPECT_GT(solidus, 540);
    EXPECT_LT(solidus, 580);
    const float latent = one(TDT_LATENT_HEAT).y;
    EXPECT_GT(latent, 380e3); // J/kg
    EXPECT_LT(latent, 500e3);
    const float shrinkage = one(TDT_SHRINKAGE).y;
    EXPECT_GT(shrinkage, 3); // %
    EXPECT_LT(shrinkage, 9);
    // Column curves outside the freezing range, where no latent heat hides in them (the
    // last 1 % of liquid, past the solidus at fraction 0.01, freezes within 20 K of it).
    const struct {
        int type;
        float solidLow, solidHigh, liquidLow, liquidHigh;
    } ranges[] = {
        {TDT_D_TOTAL, 2550, 2720, 2330, 2430}, // kg/m^3
        {TDT_CP_WT, 850, 1300, 1000, 1300},    // J/(kg K)
    };
    for (const auto& range : ranges) {
        const CMatPropData* c = kelvra::FindCurve(set, range.type);
        ASSERT_NE(c, nullptr) << range.type;
        int solid = 0, liquid = 0;
        for (const CurvePoint& p : c->points)
            if (p.x < solidus - 20) {
                ++solid;
                EXPECT_GE(p.y, range.solidLow) << range.type << " at " << p.x;
                EXPECT_LE(p.y, range.solidHigh) << range.type << " at " << p.x;
            } else if (p.x > liquidus + 5) {
                ++liquid;
                EXPECT_GE(p.y, range.liquidLow) << range.type << " at " << p.x;
                EXPECT_LE(p.y, range.liquidHigh) << range.type << " at " << p.x;
            }
        EXPECT_GT(solid, 50) << range.type;
        EXPECT_GT(liquid, 10) << range.type;
    }
    // The property data give the solid and liquid solutions no conductivity of their own (only
    // the pure elements'): none is handed over, and the run says so (it was aluminium's
    // 231 W/(m K) at 27 C, where A356 conducts about 151).
    const CMatPropData* tc = kelvra::FindCurve(set, TDT_TC_TOTAL);
    ASSERT_NE(tc, nullptr);
    EXPECT_TRUE(tc->points.empty());
    EXPECT_NE(run.out.find(
                  "Note: the property data give FCC_A1 holding Si, Mg in solution no thermal conductivity"),
              std::string::npos)
        << run.out;
}

TEST(KelvraProcess, ExitCodesOfBadInput) {
    tn::PrivateTempDir dir("kelvra");
    // No readable file: each argument is named with why (the program itself is never taken
    // for one).
    {
        const auto r = tn::RunProcess(TN_KELVRA, {}, std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, ">>> Datafile load failure.\n");
        EXPECT_EQ(r.err, "kelvra: no material file was given (usage: kelvra <file.kmf>)\n");
        const std::string none = (dir.path() / "none.kmf").string(), bad = (dir.path() / "bad.kmf").string();
        std::ofstream(bad)
            << "<Tarnovalis><ThermixMaterial allPhases=\"true\" graphiteType=\"-1\" materialType=\"0\">"
               "<AlloyTempCon tempStart=\"973.15\" tempEnd=\"300.15\" tempStep=\"-5\" "
               "fractionLimit=\"0.01\"/>"
               "<Phases/><Compositions><MatCompo element=\"0\" base=\"true\" compo=\"92.7\"/>"
               "<MatCompo element=\"7\" compo=\"0,3\"/></Compositions></ThermixMaterial></Tarnovalis>";
        const auto r2 = tn::RunProcess(TN_KELVRA, {none, bad}, std::chrono::seconds(30));
        EXPECT_EQ(r2.exitCode, 2);
        EXPECT_EQ(r2.out, ">>> Datafile load failure.\n");
        EXPECT_NE(r2.err.find("kelvra: " + none + ": Cannot open"), std::string::npos) << r2.err;
        EXPECT_NE(r2.err.find("kelvra: " + bad + ": composition entry 2: Mg is \"0,3\", not a number\n"),
                  std::string::npos)
            << r2.err;
    }
    // A material type outside the table: 1, after the paths and before the alloy's line.
    {
        MatCalcInput r = aluminium({{"Si", 7.0f}});
        r.materialType = 11;
        const DriverRun run = runKelvra(dir.path() / "type", r);
        EXPECT_EQ(run.exit, 1);
        EXPECT_EQ(run.out.rfind(">>> Datafile load success.\n", 0), 0u);
        EXPECT_EQ(run.out.find("Alloy Type"), std::string::npos);
        EXPECT_EQ(engineCalls(run.err).back(), "setProgressCallback");
    }
    // Compositions that would not be the file's: refused before any engine call, naming the
    // file and the element (a pure metal included: the engine computes alloys).
    const struct {
        const char* what;
        MatCalcInput record;
        const char* message;
    } refusals[] = {
        {"only the base element", aluminium({}), "the composition is Al alone: the engine computes alloys"},
        {"no base",
         [] {
             MatCalcInput r = aluminium({{"Si", 7.0f}});
             r.compo[0].base = 0;
             return r;
         }(),
         "the composition has no base element"},
        {"a negative content", aluminium({{"Si", 7.0f}, {"Mg", -0.3f}}),
         "Mg is -0.3, not a percentage of 0 to 100"},
        {"solutes over 100 %", aluminium({{"Si", 70.0f}, {"Cu", 40.0f}}), "the solutes add up to 110 %"},
    };
    for (const auto& c : refusals) {
        const DriverRun run = runKelvra(dir.path() / "refused", c.record, {"not-a-file"});
        EXPECT_EQ(run.exit, 1) << c.what;
        EXPECT_EQ(run.out.find("Composition"), std::string::npos) << c.what;
        EXPECT_TRUE(engineCalls(run.err).empty()) << c.what;
        EXPECT_NE(run.err.find("kelvra: " + (dir.path() / "refused/input.kmf").string() + ": " + c.message),
                  std::string::npos)
            << c.what << ": " << run.err;
    }
}

// Analysis values of an alloy run as the alloy: 10 ppm Fe and 1e-5 % Mg in A356 ended the run
// ("no convergence", "a component lies in no listed phase"); below what the engine resolves
// they are taken as 0 with a note. An element the database lacks is refused by name, with
// the elements it holds, and nothing is calculated.
TEST(KelvraProcess, TracesAndElementsTheDatabaseLacks) {
    tn::PrivateTempDir dir("kelvra");
    const DriverRun traces =
        runKelvra(dir.path() / "traces", aluminium({{"Si", 7.0f}, {"Mg", 1e-5f}, {"Fe", 0.001f}}));
    EXPECT_EQ(traces.exit, 0) << traces.out << traces.err;
    EXPECT_NE(traces.out.find(
                  "Note: Mg 1e-05 wt% lies below what the engine resolves (0.01 wt%) and is taken as 0\n"),
              std::string::npos)
        << traces.out;
    EXPECT_NE(traces.out.find("Note: Fe 0.001 wt%"), std::string::npos) << traces.out;
    EXPECT_NE(traces.out.find("Composition (Total 2)\nAl: "), std::string::npos) << traces.out;
    EXPECT_NE(traces.out.find("\nSi: 7\n"), std::string::npos) << traces.out;
    EXPECT_TRUE(fs::exists(dir.path() / "traces/zidoduzu.out"));

    const DriverRun titanium = runKelvra(dir.path() / "titanium", aluminium({{"Si", 7.0f}, {"Ti", 0.15f}}));
    EXPECT_EQ(titanium.exit, 254) << titanium.err;
    EXPECT_NE(titanium.err.find("setElements: Ti is not an element of "), std::string::npos) << titanium.err;
    EXPECT_NE(titanium.err.find("dbs/thermo/Al.db (it holds Al Mg Si Cu Fe Zn)"), std::string::npos)
        << titanium.err;
    EXPECT_NE(titanium.err.find("tnthermo: the calculation does not run"), std::string::npos) << titanium.err;
    EXPECT_EQ(titanium.out.find("Invalid component name"), std::string::npos) << titanium.out;
    EXPECT_FALSE(fs::exists(dir.path() / "titanium/zidoduzu.out"));
}

TEST(KelvraProcess, CastIronSteelAndEngineFailures) {
    // A fixture database stands in for the families the installation does not deliver (its
    // HSER tag must occur in the data folder's path).
    tn::PrivateTempDir dir("kelvra");
    const fs::path data = dir.path() / "ALFE";
    fs::create_directories(data / "dbs/thermo");
    fs::copy_file(fs::path(TN_THERMO_FIXTURES) / "ALFE.db", data / "dbs/thermo/ci.db");
    std::ofstream(data / "dbs/thermo/gs.db") << "not enciphered";
    MatCalcInput iron;
    iron.materialType = 2;
    kelvra::GetMaterialTypeDefaults(2, &iron.tempStart, &iron.tempEnd, &iron.tempStep, &iron.fractionLimit);
    iron.tempEnd = iron.tempStart - 20;
    kelvra::SetDefaultComposition(2, iron.compo);
    iron.compo[5].value = 99.0f;
    iron.compo[0].value = 1.0f;
    iron.pearlitic = 1;
    iron.graphiteType = -1;
    iron.pbSearch = 0;
    const DriverRun run = runKelvra(dir.path() / "iron", iron, {}, data.string());
    EXPECT_NE(run.out.find("Alloy Type: Cast Iron\n"), std::string::npos);
    const std::vector<std::string> expected = {
        "setDefaults", "setDataPath", "setResultPath", "setCalcType", "setProgressCallback", "setMatType",
        "readThermoDatabase", "setPearlitic", "setPBSearchOff", "setTemperatureBoundsInK", "setScheilFractionLimit",
        "setAllPhases", "setElements", "setInputCompo", "runTmxCalc"};
    EXPECT_EQ(engineCalls(run.err), expected) << run.err;
    // The cast-iron post-processing finds no iron family in the fixture: runTmxCalc's -2,
    // which a status of 0 must never hide.
    EXPECT_EQ(run.exit, 254) << run.err;
    // Graphite type given: passed by name.
    iron.graphiteType = 0;
    const DriverRun graphite = runKelvra(dir.path() / "graphite", iron, {}, data.string());
    EXPECT_NE(graphite.err.find("engine: setGraphiteType Spheroidal\n"), std::string::npos) << graphite.err;
    // A steel: fast interstitial passed on; its damaged database ends the process inside the
    // engine (its status 1), reported apart from the driver's own 1 for a bad record.
    MatCalcInput steel = iron;
    steel.materialType = 9;
    steel.fastInterstitial = 1;
    const DriverRun damaged = runKelvra(dir.path() / "steel", steel, {}, data.string());
    EXPECT_EQ(damaged.exit, 5) << damaged.out << damaged.err;
    EXPECT_EQ(engineCalls(damaged.err).back(), "readThermoDatabase");
    // No database at all: the engine's status 2, apart from the driver's 2 for no material file.
    steel.materialType = 3;
    const DriverRun missing = runKelvra(dir.path() / "missing", steel, {}, data.string());
    EXPECT_EQ(missing.exit, 6) << missing.err;
    EXPECT_NE(missing.err.find("during readThermoDatabase (status 2"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out.find("Composition"), std::string::npos);
    // The same during the calculation: the aluminium database without the property databases.
    const fs::path bare = dir.path() / "bare";
    fs::create_directories(bare / "dbs/thermo");
    fs::copy_file(fs::path(TN_KELVRA).parent_path() / "dbs/thermo/Al.db", bare / "dbs/thermo/Al.db");
    const DriverRun noProperties = runKelvra(dir.path() / "noprops", aluminium({{"Si", 7.0f}}), {}, bare.string());
    EXPECT_EQ(noProperties.exit, 6) << noProperties.err;
    EXPECT_NE(noProperties.err.find("during runTmxCalc (status 2"), std::string::npos) << noProperties.err;
}

// A team folder that everyone may write holds a material file; another user links the
// engine's file names there to the runner's own files (a private key, the shell's start file,
// a folder). The runner's kelvra follows none of them and leaves the table alone in the folder.
TEST(KelvraProcess, LinksOthersPlantBesideTheMaterialFileAreNotFollowed) {
    const auto victim = tn::test::VictimUser();
    if (!victim) GTEST_SKIP() << "needs root to act as two users";
    tn::PrivateTempDir dir("kelvra");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const fs::path home = dir.path() / "home", team = dir.path() / "team", tmp = dir.path() / "tmp";
    fs::create_directories(home / "private");
    fs::create_directories(team);
    fs::create_directories(tmp);
    ASSERT_EQ(::chmod(team.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
    const std::pair<fs::path, std::string> kept[] = {{home / "key", "private key\n"},
                                                     {home / ".bashrc", "alias ll='ls -l'\n"}};
    for (const auto& [file, text] : kept) {
        std::ofstream(file) << text;
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    }
    for (const fs::path& p : {home, home / "private", home / "key", home / ".bashrc"})
        ASSERT_EQ(::chown(p.c_str(), victim->uid, victim->gid), 0) << p;
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
    const fs::path file = team / "alsi.kmf";
    ASSERT_EQ(kelvra::SaveMaterialFile(file, aluminium({{"Si", 7.0f}, {"Mg", 0.3f}})), 1);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const std::pair<const char*, fs::path> links[] = {
        {"temp.out", home / "key"},   {"fort.11", home / ".bashrc"},       {"pre_scheil.out", home / "key"},
        {"scheil.out", home / "key"}, {"phase_bound.out", home / "key"},   {"zidoduzu.in", home / "key"},
        {"temp", home / "private"},   {"scheil.outmec", home / ".bashrc"}};
    ASSERT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        for (const auto& [name, to] : links)
            if (::symlink(to.c_str(), (team / name).c_str()) != 0) return false;
        return true;
    }));

    const tn::test::UserRun run =
        tn::test::RunAsUser(*victim, TN_KELVRA, {file.string()},
                            {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "TMPDIR=" + tmp.string()}, home.string(), 240);
    EXPECT_EQ(run.exit, 0) << run.output;
    for (const auto& [f, text] : kept) {
        std::ifstream in(f);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << f;
    }
    EXPECT_TRUE(fs::is_empty(home / "private"));
    struct stat st {};
    ASSERT_EQ(::lstat((team / "zidoduzu.out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, victim->uid);
    CMatProps set;
    EXPECT_EQ(kelvra::ReadPropertyResultFile((team / "zidoduzu.out").string(), set, kelvra::kFormatEngine), 1);
    for (const auto& [name, to] : links)
        EXPECT_TRUE(fs::is_symlink(team / name)) << name;
    EXPECT_TRUE(fs::is_empty(tmp));

    // A link at the table's own name is refused, with a message, and the run fails.
    ASSERT_TRUE(fs::remove(team / "zidoduzu.out"));
    ASSERT_TRUE(tn::test::AsUser(tn::test::OtherUser(), [&] {
        return ::symlink((home / "key").c_str(), (team / "zidoduzu.out").c_str()) == 0;
    }));
    const tn::test::UserRun linked =
        tn::test::RunAsUser(*victim, TN_KELVRA, {file.string()},
                            {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "TMPDIR=" + tmp.string()}, home.string(), 240);
    EXPECT_EQ(linked.exit, 253) << linked.output;
    EXPECT_NE(linked.output.find("kelvra: " + file.string() + ": the property table cannot be written: "),
              std::string::npos)
        << linked.output;
    std::ifstream key(home / "key");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(key), {}), "private key\n");
}
