// The solver thread: what it does before and after the run loop, and its interrupt check.
//
// RunSolver reaches the input driver, the run loops and the result writers through the table
// SolverHooks, filled by the program (and by tests with scripted stand-ins). The thread's
// whole conversation with the front end goes through FrontEnd (runcontrol.h).
//
//   Thread entry (SolverThreadProc):
//     RunSolver returns            -> WM_END_PRJ sent, result 7
//     confirmed stop               -> stop steps, WM_CLOSE sent, unwind here, result 8
//     RunFault / out of memory     -> run log + stderr, files closed, WM_ERROR_PRJ posted, 9
//   Invariants:
//     1. A stop or a fault never leaves a packing job running or a result file open.
//     2. The unwinds stay inside the solver's static libraries (no shared library between).
#pragma once

#include "compute/app/runcontrol.h"

#include <string>

namespace tn::compute {

// What run control reads of the run (the run loops and the input driver own these values).
struct RunFacts {
    int processType = 0; // 0 normal, 1 cyclic casting, 2 additional pouring
    int runMode = 0;     // 1..5
    int solidificationWithFlow = 0;
    int stepCount = 0;
    float simTime = 0; // s, the end of the step in progress
    int currentCycle = 1;
    int endConditionMet = 0;
    int fillingFinished = 0;
    float fillingFraction = 0;
    float solidFraction = 0;
    int flags = 0;        // end-condition flags 1 cyclic, 2 rotation, 4 sleeve, 8 cup, 16 end temperature
    int endType = 0;      // 0 time, 1 filling, 2 solidification, 3 end temperature
    float endValue = 0;   // end time, target fraction or temperature
};

struct SolverHooks {
    // Front end, before it writes anything: true when the set-up file can be read and the mesh
    // it names exists; false with the reason.
    bool (*checkInputFiles)(const std::string& name, const std::string& folder, bool compressed,
                            std::string* why) = nullptr;
    void (*readSolverInput)() = nullptr;
    RunFacts (*facts)() = nullptr;
    // The first status record's values (step 4.2 of RunSolver), from the run state.
    void (*fillFirstStatus)(SolverStatusRecord& record) = nullptr;
    void (*runCyclicCasting)() = nullptr;
    void (*runAdditionalPouringTransient)() = nullptr;
    void (*runAdditionalPouring)() = nullptr;
    void (*runFillingOnly)() = nullptr;
    void (*runFillingWithHeat)() = nullptr;
    void (*runSolidificationWithFlow)() = nullptr;
    void (*runFillingAndSolidification)() = nullptr;
    void (*runSolidificationOnly)() = nullptr;
    void (*checkDiskSpaceForRestart)(int) = nullptr;
    void (*writeRestartFile)() = nullptr;
    void (*checkDiskSpaceForHistoryResult)(int) = nullptr;
    void (*writeHistoryResultFile)(int cycle, int flag) = nullptr;
    void (*checkDiskSpaceForProgressResult)(int) = nullptr;
    void (*writeProgressResultFile)(int flag) = nullptr;
    void (*removeEmptyResultFiles)() = nullptr;
    void (*accumulateElapsedTime)() = nullptr;
    void (*closeAllFiles)() = nullptr; // _fcloseall of the solver's streams
    // The run's closing lines of the run log (counts its warnings promised), after the last loop.
    void (*writeEndOfRunNotes)() = nullptr;
};
extern SolverHooks Hooks;

// Set by the progress writer when the current step wrote a progress result.
extern unsigned char ProgressResultMarker;

// Run words of the thread.
extern int RestartRun;
extern int CompressedProject; // 1 for ".prpx", 0 for ".prp"; 1 at program start
// The mesh file the run's set-up named, once the set-up has been read (empty before).
extern std::string MeshFileRead;
extern std::string VersionText;

// Front end: starts the one solver thread of this process (SA_INIT is announced by the caller
// through SetAction). False when a thread was already started in this process.
bool StartSolverThread(const std::string& name, const std::string& folder, int restart);
// Front end: waits for the solver thread to end; its result (7, 8, 9), 0 when none ran.
int JoinSolverThread();
bool SolverThreadStarted();

// Solver thread.
int SolverThreadProc();
void RunSolver();
void ProcessInterrupt();
// The interrupt check of a resume still reading its restart file, its first check: the start
// is taken, a stop ends the run without saving (the file being read stays the one to resume
// from), a pause waits for the resume; a save request waits for the first step's check, which
// serves it with the state restored.
void ServeStopOrPause();
void SaveRestartOnHooksIfStarted();
void SaveRestartOnHooks();
void SendReceiveActive(int taken);
void SendInitPrj();
void SendSaveOption(SaveOptionRecord* record);

// 1 when taken, 0 when the folder is longer than 256 bytes (then unchanged).
int StoreProjectFolder(const std::string& folder);
// Keeps the version text for the result header; texts over 260 characters are not taken.
void StoreVersionText(const std::string& text);

// Appends text to the run log (<result folder>/<project>.inf); false when it cannot.
bool AppendRunLog(const std::string& text);
// Sets the OpenMP thread count of the calling thread when the count word is above 0.
void ApplyThreadCount();

void ResetSolverThreadForTest();

} // namespace tn::compute
