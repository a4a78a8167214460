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

void SetInitMatFlg();
void InitThermalStress(const InputState& state);
// Returns false when the header of "Misrun.dat" cannot be written (the old file stays).
bool InitMisrun(const InputState& state, const ProjectPaths& paths);
void InitMoldErosion(const InputState& state);

}  // namespace tn::compute
