// The program settings the scheduler reads, kept in the settings store under "Option", and the
// process-wide facts of the running program.
//
//   | member           | key                | default read | meaning                                   |
//   | SingleSolverMode | "SingleSolverMode" | 1            | one solver at a time with the whole budget |
//   | AutoStart        | "AutoStart"        | 1            | keep a crash-recovery copy of a batch      |
//   | SolverPath       | "SolverPath"       | empty        | the solver program                         |
//   | AutoScroll       | "AutoScroll"       | 1            | the log follows its end                    |
//   | RetrialMode      | "RetrialMode"      | 0            | retrials per batch (0 to 3)                |
//   | Restart          | "Restart"          | 1            | resume runs that have a restart file       |
//   | SaveRestart      | none               | always 1     | solvers write a restart file when stopped  |
//   | LimitCore        | "LimitCore"        | 0            | LimitCoreCount is the core budget          |
//   | LimitCoreCount   | "LimitCoreCount"   | 0 (held as 1) | core budget when LimitCore is on          |
//
// Booleans read as 1 for any non-zero value; RetrialMode and LimitCoreCount as stored (the
// store keeps 32-bit words: a negative count reads back negative). LimitCoreCount is clamped on
// loading and saving: below the processor count (compared unsigned) it is kept, else it becomes
// the processor count; it is never below 1.
#pragma once

#include <string>

namespace tn {
class SettingsStore;
}

namespace tn::queue {

struct COption {
    int SingleSolverMode = 0;
    int AutoStart = 0;
    std::string SolverPath;
    int AutoScroll = 1;
    int RetrialMode = 0;
    int Restart = 1;
    int SaveRestart = 1;
    int LimitCore = 0;
    int LimitCoreCount = 1;

    void LoadOptions(const SettingsStore& store, int processorCount);
    void SaveOptions(SettingsStore& store, int processorCount);
    static int ClampCoreCount(int count, int processorCount);
};

// Facts of the running program, set at start-up.
struct QueueGlobals {
    int processorCount = 1;   // entries of the processor list
    int maxCoresPerTask = 4;  // the most cores one task may ask for: processors, at most 128
    bool unattended = false;  // reopening the last queue after a start with "autostart"
};

COption& theOption();
QueueGlobals& theQueueGlobals();

// The core budget: LimitCoreCount with LimitCore on, else the processor count.
int CoreBudget();

} // namespace tn::queue
