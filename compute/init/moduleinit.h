// Small set-ups before the first step: wet flags from the fluid fraction, the thermal-stress
// fields, the misrun detection (and its "Misrun.dat" header) and the mould-erosion wall cells.
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct ProjectPaths;

// Misrun detection, kept by the filling-rate update, the misrun step and the outlets.
struct MisrunDetection {
    int NoProgressFound = 0, KindOneFound = 0, KindTwoFound = 0, Recorded = 0;
    float ReferenceMeasure = 0.0f;
    int ChecksWithoutProgress = 0;
    float OutletVolume = 0.0f;
};
extern MisrunDetection Misrun;

// Positions in CastCellList of the cast cells on mould walls (1..count).
extern std::vector<int32_t> MoldErosionWallCells;
extern int32_t MoldErosionWallCount;

// Core gas: the list of core nodes (i, j, k from index 1) — the core entities' interior nodes,
// then the layer on their minus sides, then the layer on their plus sides — with the core box
// and the run state of the module.
struct CoreGasList {
    std::vector<int16_t> I, J, K;
    int32_t CoreNodeListCount = 0, CoreNodeListLower = 0, CoreNodeListAll = 0;
    int32_t Box[6] = {};      // max i, min i, max j, min j, max k, min k of the core nodes
    int32_t GrownBox[6] = {}; // the same grown by one node, within the grid
    float TimeWord = 1e10f;
    int32_t Words[4] = {};
    std::vector<float> EntityGas; // 0..EntityCount
    int32_t UpperBound[3] = {};   // CastBoxCore's upper side against gravity, per axis
};
extern CoreGasList CoreGas;

void SetInitMatFlg();
void InitThermalStress(const InputState& state);
// Returns false when the header of "Misrun.dat" cannot be written (the old file stays). A
// resumed run keeps the file and its lines (the header is written only where none exists).
bool InitMisrun(const InputState& state, const ProjectPaths& paths, bool restartRun = false);
void InitMoldErosion(const InputState& state);
// Throws RunFault for a core node without a core node number.
void InitCoreGas(const InputState& state);

}  // namespace tn::compute
