// Heat sources and held zones added before a heat solve.
//
// SetExotherm: every node of an exothermic entity ignites (ignition time = CycleTime) when its
// temperature reaches the ignition temperature, and from then until CycleTime − t0 = burn time
// (inclusive) adds the table's release rate (by time since ignition, or by its temperature) to
// HeatSource.
//
// SetDirectionSol: the heating entity's zone moves along its axis at the table velocity; in
// the zone the void nodes beside the model are held at the surrounding temperature
// (DirSolMask = 1) and the faces across the axis carry 1/(wn/2/kn + wb/2/kb + 1/h), the void
// half-cell dropped. A zone wholly beyond either end of the grid holds nothing.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

void SetExotherm(HeatModel& m);
void SetDirectionSol(HeatModel& m);

} // namespace tn::compute
