// The run loops' output entries, adapted to the writers' own signatures.
#include "compute/app/runloops.h"
#include "compute/app/solverthread.h"
#include "compute/output/frames.h"
#include "compute/output/outputhooks.h"
#include "compute/output/outputstate.h"
#include "compute/output/restart.h"
#include "compute/output/steprecords.h"

#include <cstring>

namespace tn::compute {

void InstallRunLoopOutputs() {
    RunCalls.CheckDiskSpaceForProgressResult = [](int) {
        if (!CheckDiskSpaceForProgressResult())
            throw OutputStopped("The run was stopped at the disk-space check.");
    };
    RunCalls.CheckDiskSpaceForHistoryResult = [](int) {
        if (!CheckDiskSpaceForHistoryResult())
            throw OutputStopped("The run was stopped at the disk-space check.");
    };
    RunCalls.PrintTQRVer010002 = [](int force) {
        PrintTQRVer010002(force);
        ProgressResultMarker = 1;
    };
    RunCalls.WriteHistoryResultFile = [](int number, int midRun) { WriteHistoryResultFile(number, midRun); };
    RunCalls.WriteCellEventRecords = [] { WriteCellEventRecords(); };
    // The loops pass a snapshot of the fill before the step; it takes the pass's buffer back.
    RunCalls.RecordFillFrontCrossings = [](const float* before, const float* after) {
        write_filling_event(const_cast<float*>(before), after);
    };
    // The loops have read the six-byte tag; the reader needs it and the file's length.
    RunCalls.ReadRestartFile = [](std::FILE* f) {
        const long pos = std::ftell(f);
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        char tag[7] = {};
        if (size < 6 || std::fread(tag, 1, 6, f) != 6 || !RestartTagSupported(tag))
            OutputFail(
                "Restart file: its version tag is not one this solver reads; the run does not resume.");
        std::memcpy(Out.RestartFileVersion, tag, 7);
        std::fseek(f, pos < 6 ? 6 : pos, SEEK_SET);
        ReadRestartFile(f, size);
    };
    RunCalls.ReadPlungerLog = [] { ReadPlungerLog(); };
    RunCalls.RestoreStateAfterRestart = [] { RestoreStateAfterRestart(); };
    Hooks.checkDiskSpaceForRestart = [](int) {
        if (!CheckDiskSpaceForRestart()) throw OutputStopped("The run was stopped at the disk-space check.");
    };
    Hooks.writeRestartFile = [] { WriteRestartFile(); };
    Hooks.checkDiskSpaceForHistoryResult = RunCalls.CheckDiskSpaceForHistoryResult;
    Hooks.writeHistoryResultFile = RunCalls.WriteHistoryResultFile;
    Hooks.checkDiskSpaceForProgressResult = RunCalls.CheckDiskSpaceForProgressResult;
    Hooks.writeProgressResultFile = RunCalls.PrintTQRVer010002;
    Hooks.removeEmptyResultFiles = [] { RemoveEmptyResultFiles(); };
    Hooks.accumulateElapsedTime = [] { AccumulateElapsedTime(); };
    RunCalls.CompressResultFile = [](const std::string& source, const std::string& target, int deleteSource) {
        QueuePackingJob(source, target, deleteSource);
    };
}

} // namespace tn::compute
