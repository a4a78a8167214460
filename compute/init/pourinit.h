// A new pour after the first: every gate opens again, the ghost cells in front of each gate
// face are primed with melt of the cast entity behind them (inside the pouring circle when
// the gate has one), and every gate entity is full of melt at its initial temperature.
#pragma once

#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// Gate-open byte of each gate's condition block (1..GateCount).
extern std::vector<uint8_t> GateOpen;

void InitGateCellsForPouring(InputState& state);

}  // namespace tn::compute
