// A project of makedemo's read by the solver's own input step through the run hooks: the start
// of the tests that run the real loops on the demo casting.
#pragma once

#include "compute/app/runwiring.h"
#include "compute/app/solverthread.h"
#include "compute/state/solverstate.h"
#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace tn::compute::test {

// Writes the demo at 10 mm with `options` into a fresh temporary folder named after `tag`,
// points the run's names at it, installs the run hooks and reads the input. A failure carries
// what makedemo or the input step said.
inline ::testing::AssertionResult ReadDemoProject(const char* maker, const std::string& tag,
                                                  const std::vector<std::string>& options,
                                                  std::filesystem::path& dir) {
    dir = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::vector<std::string> args{dir.string(), "10"};
    args.insert(args.end(), options.begin(), options.end());
    const auto made = tn::RunProcess(maker, args, std::chrono::seconds(300));
    if (made.exitCode != 0) return ::testing::AssertionFailure() << made.out << made.err;
    clear_memory();
    ProjectName = "demo";
    ProjectFolder = dir.string();
    ResultFolder = (dir / "demo_Res").string();
    CompressedProject = 1;
    RestartRun = 0;
    InstallRunHooks();
    try {
        Hooks.readSolverInput();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "input step: " << e.what();
    }
    return ::testing::AssertionSuccess();
}

// The loop's heat callees a flow-only test stands in for: each node's density and each cell's
// viscosity from its entity's first table values, no thermal boundary, no property update.
void StandInHeatCallees();

// Ends a demo run test: the run's memory freed, the run hooks as a fresh run finds them, the
// background packing of its result frames waited for and its folder removed.
void EndDemoRun(const std::filesystem::path& dir);

}  // namespace tn::compute::test
