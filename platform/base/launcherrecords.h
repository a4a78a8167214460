// The records a solver and its launcher exchange over the launcher channel (launcher.h), kept
// here so that both ends build them from one definition.
//
// Every record is carried as copy-data with dwData 1075, little-endian:
//
//   offset size field
//   0      8    kind: report kind (solver to launcher) or command (launcher to solver)
//   8      8    value: the report's value; 0 in a command
//   16     8    the sender's process id
//   24     80   SOLCMD_INFO only: the progress record (SolverProgress)
//
//   kind                  value
//   1 SOLCMD_START        the solver's window (its connection id)
//   2 SOLCMD_END          7 completed, 8 stopped, 9 error (sent before the solver ends)
//   3 SOLCMD_ACTION_START 3 start, 5 resume, 10 save, 11 exit, 12 pause
//   4 SOLCMD_ACTION_END   4 running, 5 resumed, 10 save done, 11 exit, 12 paused
//   5 SOLCMD_INFO         0; 104 bytes with the progress record
//
// Commands (launcher to solver): 51 stop, 52 pause, 53 save, 54 resume, as the record above
// with value 0, or as the numbered message 1075 with the command in wParam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tn {

enum : int64_t { SOLCMD_START = 1, SOLCMD_END = 2, SOLCMD_ACTION_START = 3, SOLCMD_ACTION_END = 4, SOLCMD_INFO = 5 };
enum : int64_t { SOLCMD_STOP = 51, SOLCMD_PAUSE = 52, SOLCMD_SAVE = 53, SOLCMD_RESUME = 54 };
inline constexpr unsigned kLauncherMessage = 1075; // dwData of the records, number of the commands
inline constexpr std::size_t kNotifyRecordHeader = 24;
inline constexpr std::size_t kProgressRecordSize = 80;

// The progress record of a SOLCMD_INFO report: twenty four-byte fields. Flags: 0x1 cycle values
// valid, 0x2 rotation, 0x4 plunger (sleeve), 0x8 pouring cup, 0x10 maximum temperature; fields
// whose flag is clear hold 0.
struct SolverProgress {
    int32_t flags;
    int32_t step;       // iteration count
    int32_t iterations; // convergence iterations
    float timeStep;     // s
    float time;         // simulated time, s
    int32_t elapsed;    // wall-clock seconds
    float filling, solid; // ratios 0 to 1
    float flowRate;     // inflow, cm^3/s
    int32_t cycleCount, cycle;
    float rotation1, rotation2, rotationAngle; // start, end and current angle, radians
    float sleeveReference, sleeveFill;         // plunger pair, ratios
    float cupTarget, cupFill;                  // pouring-cup pair, ratios
    float maxTemperature;                      // C
    int32_t threads;                           // cores the solver uses
};
static_assert(sizeof(SolverProgress) == kProgressRecordSize);

// The solver display's record: the progress record and two totals the launcher never sees.
struct DisplayRecord : SolverProgress {
    int32_t flowIterationsTotal, heatIterationsTotal;
};
static_assert(sizeof(DisplayRecord) == 22 * 4);

// The 104-byte SOLCMD_INFO record (with `info`), or a 24-byte record of another kind; the
// sender's process id is this process's.
std::string PackNotifyRecord(int64_t kind, int64_t value, const SolverProgress* info);
// A command record: the command, 0, this process's id.
std::string PackCommandRecord(int64_t command);

// A received record; `payload` points into the bytes it was read from.
struct NotifyRecord {
    int64_t kind = 0;
    int64_t value = 0;
    int64_t pid = 0;
    const uint8_t* payload = nullptr; // null when there is none
    std::size_t payloadSize = 0;
};
// False for fewer than 24 bytes (the record is then no record at all).
bool ReadNotifyRecord(const void* data, std::size_t size, NotifyRecord& out);
// The progress record of a payload; false (and `out` untouched) for fewer than 80 bytes.
bool ReadProgressRecord(const uint8_t* payload, std::size_t size, SolverProgress& out);

} // namespace tn
