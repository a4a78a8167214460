// The gravity tilting page's two forms of one table. The user types angle over time; the
// model (and the solver) keeps rotation speed over time, a step function:
//
//   angle table (s, degrees)      speed table (s, revolutions per minute)
//   (0, 0)                        (0, 0)
//   (10, 90)              --->    (0.001, 1.5)      a step 1 ms after each given time
//                                 (10, 1.5)
//
// SpeedFromAngles gives 2n - 1 pairs for n points: each given time with the speed of the
// stretch that ends there (0 for a stretch of no time; the first stretch runs from 0 s), and
// 1 ms after each but the last the speed of the next stretch. AnglesFromSpeeds integrates
// such a table back from the start angle and gives the user's points again: the step points
// collapse onto the given times, the zero-length steps add no angle, and repeated points are
// dropped. A table whose first time is not 0 comes back starting at (0, start angle).
#pragma once

#include "common/math/vecmath.h"

#include <vector>

namespace tn::setup {

// Degrees per second into revolutions per minute: / 6.
std::vector<Float2> SpeedFromAngles(const std::vector<Float2>& angles);
// A table of one pair or none, or an empty result, gives the single point (0, 0).
std::vector<Float2> AnglesFromSpeeds(const std::vector<Float2>& speeds, float startAngle);

} // namespace tn::setup
