// Which fields go into the history and the progress result files, the disk-space check
// before a new run, and the solver's debug lines.
//
// Selection values: 0 not written, 1 over the interior grid nodes, 2 over the cast cells.
// Progress entries: 1 fluid fraction, 2..5 flow fields, 6 temperature, 10, 14, 15 flow
// tracing, 16/17 oxide inclusions, 18/19 core gas, from 51 the solutes, then the air-entrapment,
// thermal-stress and chill fields. Module fields beyond entry 100 do not fit the file format:
// such a set-up is refused (ResultFieldSelectionFits) rather than cut short silently.
#pragma once

#include "compute/input/inputstate.h"

#include <functional>
#include <string>

namespace tn::compute {

struct ProjectPaths;

// The switches the selection reads; ResultFieldSwitchesOf takes them from the set-up.
struct ResultFieldSwitches {
    int RunMode = 1;
    int HeatOnlyPhase = 0;
    int FillingFinished = 0;
    int MoldErosionOn = 0;
    int ShrinkageModelMode = 0;
    int GravityShrinkageOn = 0;
    int ShrinkageVolumeOn = 0;
    int ParametricMicrostructureOn = 0;
    int MtskOn = 0;
    int CastIronOn = 0, CastIronAltMode = 0, CastIronOptionFlag = 0;
    int SoluteCount = 0;
    int OxideInclusionOn = 0;
    int FlowTracingOn = 0;
    int CoreGasOn = 0;
    int FeedingFlowOn = 0;
    int AirEntrapmentOn = 0, AirEntrapmentFields = 0;
    // The run computes no more flow: the air-entrapment fields, which only the flow moves, are
    // no longer written unless the frame is forced (the frame writer passes the run's state).
    int FlowFinished = 0;
    int ThermalStressOn = 0, ThermalStressFields = 0;
    int ChillTracingOn = 0, ChillFields = 0;
    int MultiCriticalOn = 0, MultiCriticalCount = 0;
};

ResultFieldSwitches ResultFieldSwitchesOf(const InputState& state, int fillingFinished);

// Fills both tables of `tags` (110 bytes each, entries 1..100 used).
void SelectResultFields(bool keepFlowFields, const ResultFieldSwitches& sw, ResultTags& tags);
// False (with `error`) when the per-solute and module fields pass entry 100 of the progress
// table or the multi critical values pass entry 100 of the history table.
bool ResultFieldSelectionFits(const ResultFieldSwitches& sw, std::string* error);

// The estimate of CheckDiskSpace in units of 10^6 bytes.
float NeededResultSpace(const ResultTags& tags, int ngrid, int ncast, int progressResults);
// The number of scheduled progress results (filling, solidification and time outputs).
int ScheduledProgressResults(const OutputConditions& o);

// A question to the user: returns true for OK. Null: there is no user (launcher run, batch,
// test) and the answer is OK.
using DiskSpaceQuestion = std::function<bool(const std::string& text, bool okCancel)>;

struct DiskSpaceCheck {
    std::string text;       // the message as shown
    bool shortOfSpace = false;
    bool queryFailed = false;
    bool goOn = true;       // false: the user chose Cancel; the caller stops the run
};

// Before a new run: estimates the space the scheduled results need, compares it with the
// free space of the project's volume and lets the user stop. Without a user the text goes
// to the run log and the run goes on; a failed free-space query is a warning in the run log.
DiskSpaceCheck CheckDiskSpace(const InputState& state, const ProjectPaths& paths, int ngrid, int ncast,
                              const ResultFieldSwitches& sw, bool interactive, const DiskSpaceQuestion& ask);

struct SolverInputArgs;
struct SolverInputHooks;
// The driver's disk-space step for one run: refuses a selection that does not fit the result
// files (InputError), runs CheckDiskSpace over the flow cells' grid, and calls `stop` (the
// solver's stop path) when the user chose Cancel.
void InstallDiskSpaceHook(SolverInputHooks& hooks, const SolverInputArgs& args, bool interactive,
                          DiskSpaceQuestion ask, std::function<void()> stop);

// Formats like printf (C locale) and writes the whole line to the debug sink.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tn::compute
