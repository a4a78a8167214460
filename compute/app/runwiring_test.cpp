// The solver's steps behind the run-control hooks: a bad set-up file ends the run with the
// reader's message, and a loop whose callee is missing says so instead of ending quietly.
#include "compute/app/runwiring.h"

#include "compute/app/runloops.h"

#include "compute/app/solverthread.h"
#include "compute/input/inputstate.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tn::compute {
namespace {

TEST(RunWiring, InputErrorsAndMissingLoopsEndTheRunWithTheirMessage) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tn_runwiring_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "P_Res");
    std::ofstream(dir / "P.prp") << "01"; // a header that ends early
    InstallRunHooks();
    ProjectName = "P";
    ProjectFolder = dir.string();
    ResultFolder = (dir / "P_Res").string();
    CompressedProject = 0;
    RestartRun = 0;
    try {
        Hooks.readSolverInput();
        ADD_FAILURE() << "no error";
    } catch (const RunFault& e) {
        EXPECT_NE(std::string(e.what()).find("P.prp: header"), std::string::npos) << e.what();
    }
    RunInput().Control.AnalysisRunMode = 4;
    EXPECT_EQ(Hooks.facts().runMode, 4);
    // The loop runs; its first callee this build does not have ends the run by name.
    try {
        Hooks.runSolidificationOnly();
        ADD_FAILURE() << "no error";
    } catch (const RunFault& e) {
        // The heat stages are connected: the first of them refuses a run without a grid.
        EXPECT_STREQ(e.what(), "the heat model has no grid: no field store was allocated");
    }
    std::filesystem::remove_all(dir);
}

// The filling-only loop with the wiring: the flow, fill, heat and output callees are
// connected; a callee left unfilled ends the loop by name instead of letting it run on.
TEST(RunWiring, FillingOnlyLoopNamesItsFirstMissingCallee) {
    InstallRunHooks();
    for (auto* filled : {RunCalls.CalFlow, RunCalls.VfConvJ, RunCalls.UpdateFillingRate, RunCalls.Chkfield,
                         RunCalls.PetaCal, RunCalls.BC_D, RunCalls.UpdateMeltVolumeBalance, RunCalls.SetIniProperties,
                         RunCalls.SetupEnthalpyCurves, RunCalls.HeatWS, RunCalls.HeatWSC})
        EXPECT_NE(filled, nullptr);
    EXPECT_NE(RunCalls.PrintTQRVer010002, nullptr);
    // The input-side steps before it need a read project; here they are stood in for.
    RunCalls.InitProcessModules = [] {};
    RunCalls.SetIniTemp = [] {};
    RunCalls.SetIniProperties = nullptr;
    try {
        Hooks.runFillingOnly();
        ADD_FAILURE() << "no error";
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "SetIniProperties is not available in this build.");
    }
    InstallRunHooks();
}

} // namespace
} // namespace tn::compute
