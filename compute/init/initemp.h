// Starting temperatures: the cast entities' initial temperature from the set-up's scheme
// (once per run) and the per-node Temperature of every run loop's preparation. Temperature
// holds values relative to ReferenceTemperature; entity temperatures are absolute.
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

// Entities reset after a heat-only cycle (index 1..; filled by the cycle set-up of the sleeve).
extern std::vector<int32_t> SleeveNeighbourEntities;

// "Max Temperature of All Melt Temperatures" takes the hottest gate (700 and 680 give 700),
// not the last one. Always returns 0.
int SetSolidificationOnlyInitialTemperature(InputState& state);

// Writes Temperature over the grid; throws RunFault when a node's entity has no material
// record.
void SetIniTemp(const InputState& state);

}  // namespace tn::compute
