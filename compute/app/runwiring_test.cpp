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
        EXPECT_STREQ(e.what(), "SetupEnthalpyCurves is not available in this build.");
    }
    std::filesystem::remove_all(dir);
}

// The filling-only loop with the wiring: the flow, fill and output callees are connected, the
// heat stages are not (no heat model is built from the run's input in this build), so the loop
// ends at its first heat callee by name instead of running on without it.
TEST(RunWiring, FillingOnlyLoopNamesItsFirstMissingCallee) {
    InstallRunHooks();
    for (auto* filled : {RunCalls.CalFlow, RunCalls.VfConvJ, RunCalls.UpdateFillingRate, RunCalls.Chkfield,
                         RunCalls.PetaCal, RunCalls.BC_D, RunCalls.UpdateMeltVolumeBalance})
        EXPECT_NE(filled, nullptr);
    EXPECT_NE(RunCalls.PrintTQRVer010002, nullptr);
    EXPECT_EQ(RunCalls.SetIniProperties, nullptr);
    // The input-side steps before it need a read project; here they are stood in for.
    RunCalls.InitProcessModules = [] {};
    RunCalls.SetIniTemp = [] {};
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
