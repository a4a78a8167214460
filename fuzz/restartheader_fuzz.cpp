// The cyclic driver's reader of the restart file's cycle header: any bytes as "R.mid" against
// a two-cycle, three-event set-up. A header that does not fit ends with a RunFault, never
// with a cycle or event outside the tables.
#include "fuzzinput.h"

#include "compute/app/runloops.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

using namespace tn::compute;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = tnfuzz::InputFile("R.mid", data, size);
    ResultFolder = file.parent_path().string();
    ProjectName = "R";
    SolverRun = RunWords{};
    SolverRun.CyclicOn = size % 2;
    SolverRun.CycleCount = 2;
    SolverRun.EventCount = 3;
    try {
        ReadRestartHeader();
    } catch (const RunFault&) {
        return 0;
    }
    tnfuzz::Check(!SolverRun.CyclicOn ||
                  (SolverRun.CurrentCycle >= 1 && SolverRun.CurrentCycle <= 2 && SolverRun.CurrentEvent >= 1 &&
                   SolverRun.CurrentEvent <= 3 && SolverRun.StageCount >= 1));
    return 0;
}
