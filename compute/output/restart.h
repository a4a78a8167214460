// The restart file "<result folder>/<name>.mid": the solver's dynamic state in blocks B1..B36,
// optional blocks gated by the six-digit tag (compared as byte strings) and by module flags.
// One layout walk serves the writer and the reader, so both agree block by block; the reader
// adds the legacy extras A, B and C of older files.
//
// After B36's terminator, where a reader that stops there never looks, the segment "MODULES"
// carries Out.R.ModuleState (the modules' state the blocks have no room for); the trailer's
// checksums cover it like every block, and it is renamed into place with them.
//
// Writer: staged through one 2 MiB buffer, written beside the target, flushed and renamed over
// it, so a failure keeps the previous restart file. Reader: every count read from the file is
// checked against the set-up and every length against the bytes left; a mismatch names the
// block and the value, and the run does not resume. Embedded files are put back only after the
// whole file has been read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tn::compute {

inline constexpr std::size_t kRestartStaging = 0x200000;
inline constexpr char kNewestRestartTag[] = "010017";

// Estimate and question; true to go on (see CheckDiskSpaceForProgressResult).
bool CheckDiskSpaceForRestart();
float RestartNeedMB();
void WriteRestartFile();
std::string RestartFileName(); // the name the writer uses now

// Reads blocks B2..B36 from `f` (positioned after the six-byte tag) for a file of
// Out.RestartFileVersion; `size` is the file's length. Throws OutputFault on any mismatch.
void ReadRestartFile(std::FILE* f, int64_t size);
// The whole resume: opens the unnumbered restart file, checks its tag, reads it, trims the
// plunger log and rebuilds what the file does not hold. Throws OutputFault when the file is
// missing or does not fit the set-up.
void ResumeFromRestart();
int ReadPlungerLog();
int TruncateTracerFile(int type, int64_t position, int32_t recordBytes);
void RestoreStateAfterRestart();
// Places the temperature-controlled points of the channels again at the faces of their
// entity's current extent (a channel carried by the piston has moved).
void RelocatePlungerChannelPoints();
// True for six ASCII digits from "010001" up to the newest tag.
bool RestartTagSupported(const char* tag);

// The module records the file carries beside the fields Out points at. Each is filled from
// its module's live state before a write and put back after a read by one binding of the
// run's wiring; a record whose module is on and that no binding serves is refused.
enum class RestartRecord : int {
    CycleStages,        // B2: the die-close re-insertion flags of the current cycle
    GateParams,         // B10: the first fifteen values of every gate record
    Rotation,           // B12: tilting
    ChannelThermostats, // B14
    Microstructure,     // B16: the MT-SK sub-step
    Stalks,             // B17
    GateEntities,       // B19: volume gates
    Plunger,            // B19
    Stoppers,           // B20
    EntityFills,        // B21.1
    GateOpen,           // B21.2
    Oxide,              // B21.3, B36
    AdditionalPours,    // B21.4
    BackPressure,       // B22
    FlowTracing,        // B23
    CoreGas,            // B24
    Centrifugal,        // B27
    AirEntrapment,      // B28
    ShrinkageVolume,    // B29
    Exotherm,           // B30
    PouringBasin,       // B8
    Particles,          // B33
    Chill,              // B35
    // Modules whose state only the segment after B36 carries.
    MoldErosion,
    Misrun,
    ThermalStress,
    SandTracing,
    Count
};
inline constexpr int kRestartRecordCount = static_cast<int>(RestartRecord::Count);

struct RestartRecordInfo {
    const char* module; // as a refusal names it
    const char* since;  // the first file version that carries the record
};
const RestartRecordInfo& RestartRecordOf(RestartRecord record);
// Whether the record's module is on in this run (the writer writes its block).
bool RestartRecordInUse(RestartRecord record);

} // namespace tn::compute
