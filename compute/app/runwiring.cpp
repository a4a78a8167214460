#include "compute/app/runwiring.h"

#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/inputstate.h"
#include "compute/input/resultfields.h"
#include "compute/input/solverinput.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <memory>
#include <string>

namespace tn::compute {

namespace {

std::unique_ptr<InputState> g_input = std::make_unique<InputState>();

void ReadInputStep() {
    *g_input = InputState{};
    SolverInputArgs args;
    args.projectName = ProjectName;
    args.projectFolder = ProjectFolder;
    args.compressed = CompressedProject != 0;
    args.restarting = RestartRun != 0;
    SolverInputHooks hooks;
    InstallGridHooks(hooks, args, VersionText);
    // Without a user the disk-space question is answered by its default (go on).
    InstallDiskSpaceHook(hooks, args, StartupWords.interactive != 0, DiskSpaceQuestion{}, [] {});
    InstallInitHooks(hooks, args, nullptr, nullptr);
    std::string error;
    if (!ReadSolverInput(args, *g_input, hooks, &error)) throw RunFault(error);
}

RunFacts InputFacts() {
    RunFacts f;
    const InputState& s = *g_input;
    f.processType = s.Switches.ProcessType;
    f.runMode = s.Control.AnalysisRunMode;
    f.solidificationWithFlow = s.Switches.SolidificationRunRaised;
    f.endType = s.End.EndType;
    f.endValue = s.End.EndValue;
    return f;
}

[[noreturn]] void Unavailable(const char* loop) {
    throw RunFault(std::string(loop) + " is not available in this build.");
}

} // namespace

InputState& RunInput() { return *g_input; }

void InstallRunHooks() {
    Hooks = SolverHooks{};
    Hooks.readSolverInput = &ReadInputStep;
    Hooks.facts = &InputFacts;
    Hooks.runCyclicCasting = [] { Unavailable("RunCyclicCasting"); };
    Hooks.runAdditionalPouringTransient = [] { Unavailable("RunAdditionalPouringTransient"); };
    Hooks.runAdditionalPouring = [] { Unavailable("RunAdditionalPouring"); };
    Hooks.runFillingOnly = [] { Unavailable("RunFillingOnly"); };
    Hooks.runFillingWithHeat = [] { Unavailable("RunFillingWithHeat"); };
    Hooks.runSolidificationWithFlow = [] { Unavailable("RunSolidificationWithFlow"); };
    Hooks.runFillingAndSolidification = [] { Unavailable("RunFillingAndSolidification"); };
    Hooks.runSolidificationOnly = [] { Unavailable("RunSolidificationOnly"); };
}

}  // namespace tn::compute
