// Thermal face conductances. For the face between node a and its neighbour b,
//   G = 1 / (0.5·wa/Ka + 0.5·wb/Kb + R),
// the two half-cells in series with the interface resistance R = 1/h (0 inside one entity,
// 1e10 for h <= 1e-10). An air half-cell facing another material, a cooling channel's side and
// a spray medium carry no resistance of their own (width 0); melt next to a wall takes the
// log-law wall function while the filling is turbulent. A face whose terms are all 0 (an open
// contact between two air half-cells) gets G = 0.
//
// | kernel           | nodes          | faces                  | stores                         |
// |------------------|----------------|------------------------|--------------------------------|
// | CalResist        | 2..max         | i−1, j−1, k−1           | FaceHtcX/Y/Z[n] = G            |
// | CalResistC       | 2..max         | i−1, j−1, k−1           | G/width on both nodes          |
// | CalResistCEvent  | interior       | all six, from n's side | G/own width, one-sided         |
//
// In a die-event stage the neighbour is replaced by the contact state of the pair: 0 (parted)
// air with the entity–air coefficient, the same ambient the die-event terms give that face; 2
// the stage's medium. A parted interface is not re-tested against air, so it never takes the
// medium's coefficient while the event terms see it at the ambient.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

// Fill the link arrays. A channel in a mode-4 interval that is on takes its coefficient from
// ChannelTableValue at the channel node (UpdateChannelState must have run this step).
void CalResist(HeatModel& m);
void CalResistC(HeatModel& m);
void CalResistCEvent(HeatModel& m);
// The same, work-shared among the threads of the parallel region they are called in (by every
// thread of it); each ends on its loop's barrier.
void CalResistShared(HeatModel& m);
void CalResistCShared(HeatModel& m);
void CalResistCEventShared(HeatModel& m);

} // namespace tn::compute
