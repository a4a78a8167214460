// tnbackpress: the air back-pressure tool. The solver starts it once a filling run has ended,
// with four paths: the mesh, the cycle's fill-front sequence (".tvf"), the condition XML file
// and the air-pressure result to write (".aem"). It replays the fill-front events over the
// mesh, follows the pockets of air the melt encloses, vents them through the outlets and the
// parting-line gap, and writes for every cell the pressure of the air the melt met there.
//
// Console lines (stdout): "Mesh File Reading...", "Mesh Indexing...", "Sequence File
// Reading..." (only when the sequence holds records), "Start Air Pressure Calculation...",
// "...N%" progress, "Calculation Finished.". Problems go to stderr, one line each.
//
// Exit codes:
// | code | meaning                                                                   |
// |------|---------------------------------------------------------------------------|
// | 0    | the result was written                                                    |
// | 1    | an argument is missing (usage on stderr)                                  |
// | 2    | the mesh file cannot be opened or is damaged                              |
// | 3    | the mesh file's version is not compatible                                 |
// | 4    | the sequence file cannot be opened or read                                |
// | 5    | the result file cannot be written (an earlier result stays as it was)     |
// | 6    | not enough memory for the mesh                                            |
// A missing or unreadable condition file is no failure: the outlets stay closed and the
// parting-line vent off, and stderr says so.
//
// States of the result file: untouched -> (replay done) -> written to a temporary name beside
// it -> renamed over it. Invariant: the file is never left half-written.
#pragma once

#include "view/results/eventfile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tn::air {

enum ExitCode {
    kExitDone = 0,
    kExitUsage = 1,
    kExitMesh = 2,
    kExitMeshVersion = 3,
    kExitSequence = 4,
    kExitOutput = 5,
    kExitMemory = 6,
};

class CIsoCellSearch;

// The whole program: `args` are the four paths (further ones are ignored).
int RunBackPressure(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// The replay of `count` fill-front events in list order: whenever time has passed since the
// last step (and some cell is filled), the outlets take their pressures and one pressure step
// runs; then the event is applied. Progress lines "...N%" go to `out` (null: none).
void ReplayEvents(CIsoCellSearch& search, const tagEVENTITEM* events, std::size_t count, std::FILE* out);

} // namespace tn::air
