#include "compute/app/cmdline.h"
#include "compute/app/startup.h"
#include "compute/app/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace tn::compute {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    bool live; // the "handle" socket was reached
    std::string file, launcher;
    int interactive, restartSwitch, cores, commandLineProject;
};

TEST(SolverCommandLine, EdgeCases) {
    const Case cases[] = {
        {"capitals and dashes", {"-FILE", "a.prpx", "-Handle", "/s", "-CORE", "4"}, true, "a.prpx", "/s", 0, 0, 4, 1},
        {"bare path", {"/work/a.prp"}, false, "/work/a.prp", "", 1, 0, 0, 1},
        {"backslashes become slashes", {"-file", "C:\\p\\a.prpx"}, false, "C:/p/a.prpx", "", 1, 0, 0, 1},
        {"file as last token", {"x.prp", "-file"}, false, "x.prp", "", 1, 0, 0, 1},
        {"second file replaces the first", {"-file", "a.prp", "-file", "b.prp"}, false, "b.prp", "", 1, 0, 0, 1},
        {"file then handle", {"-file", "-handle", "/s"}, true, "", "", 1, 1, 0, 0},
        {"handle and core without file", {"-handle", "/s", "-core", "3"}, true, "", "", 1, 1, 0, 0},
        {"restart with a live handle", {"-file", "a.prp", "-handle", "/s", "-restart"}, true, "a.prp", "/s", 0, 1, 0, 1},
        {"no restart with a live handle", {"-file", "a.prp", "-handle", "/s"}, true, "a.prp", "/s", 0, 0, 0, 1},
        {"dead handle: interactive", {"-file", "a.prp", "-handle", "/gone", "-restart"}, false, "a.prp", "", 1, 1, 0, 1},
        // A count that reads as 0 runs on every core the process may use (-1 below); a count
        // above them runs on them all.
        {"non-numeric core", {"-file", "a.prp", "-core", "many"}, false, "a.prp", "", 1, 0, -1, 1},
        {"core with trailing text", {"-file", "a.prp", "-core", " 1abc"}, false, "a.prp", "", 1, 0, 1, 1},
        {"unknown switch dropped", {"-verbose", "a.prp"}, false, "a.prp", "", 1, 0, 0, 1},
        {"empty value empties the path", {"a.prp", "-file", ""}, false, "", "", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ResetStartupWords();
        CCommandLineInfoEx info = ParseSolverCommandLine(c.args);
        std::string project = ApplyCommandLine(info, c.live);
        EXPECT_EQ(project, c.file) << c.name;
        EXPECT_EQ(StartupWords.launcher, c.launcher) << c.name;
        EXPECT_EQ(StartupWords.interactive, c.interactive) << c.name;
        EXPECT_EQ(StartupWords.restartSwitch, c.restartSwitch) << c.name;
        EXPECT_EQ(StartupWords.threadCount.load(), c.cores < 0 ? AvailableCores() : std::min(c.cores, AvailableCores()))
            << c.name;
        EXPECT_EQ(StartupWords.commandLineProject.load(), c.commandLineProject) << c.name;
    }
    ResetStartupWords();
}

// A run without a display reads the switches as a launcher's run does: without "-restart" it
// starts from the beginning, with "-save_restart" a stop writes the restart file.
TEST(SolverCommandLine, RestartAndSaveSwitchesReachEveryRunWithAFile) {
    ResetStartupWords();
    auto info = ParseSolverCommandLine({"-file", "a.prp", "-handle", "/s", "-save_restart", "-SAVE_TQF", "-save_mid"});
    ApplyCommandLine(info, true);
    EXPECT_EQ(StartupWords.saveOnStop, 1);
    EXPECT_EQ(StartupWords.saveSwitches[0], 1);
    EXPECT_EQ(StartupWords.saveSwitches[1], 0);
    EXPECT_EQ(StartupWords.saveSwitches[2], 1);
    ResetStartupWords();
    ApplyCommandLine(info, false);
    EXPECT_EQ(StartupWords.saveOnStop, 1);
    EXPECT_EQ(StartupWords.saveSwitches[2], 1);
    EXPECT_EQ(StartupWords.restartSwitch, 0);
    ResetStartupWords();
    ApplyCommandLine(ParseSolverCommandLine({"-handle", "/s", "-save_restart"}), true);
    EXPECT_EQ(StartupWords.saveOnStop, 0); // without a file nothing is taken
    ResetStartupWords();
}

TEST(SolverCommandLine, WToIFollowsTheCRules) {
    EXPECT_EQ(WToI("42"), 42);
    EXPECT_EQ(WToI("  -7x"), -7);
    EXPECT_EQ(WToI("+3"), 3);
    EXPECT_EQ(WToI("abc"), 0);
    EXPECT_EQ(WToI(""), 0);
    EXPECT_EQ(WToI("99999999999"), 2147483647);
    EXPECT_EQ(WToI("-99999999999"), -2147483647 - 1);
}

} // namespace
} // namespace tn::compute
