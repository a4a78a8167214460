// The set-up judged against the physics before a run (and on a save): what would make the
// solver compute something other than the casting the user means. Each finding is one line
// that names what and why; the user may go on. Temperatures in C, as the set-up keeps them.
//
//   finding                                   when
//   pouring temperature below the liquidus    an inlet's constant temperature < the cast
//                                             liquidus (the melt would freeze in the gate)
//   pouring temperature far above it          more than kFarAboveLiquidus K above it
//   gravity off / sideways                    a gravity process (sand, investment, metal
//                                             mould, tilt pour) that fills: gravity off, or
//                                             more than 45 degrees from every inlet's inflow
//   an end the analysis cannot reach          filling rate without filling, solid fraction
//                                             without solidification, a temperature limit
//                                             without heat
//   no gate / a gate of no area               a filling analysis without an inlet, or an
//                                             inlet whose open area is 0
//   a material without what the analysis      an unassigned CAST or MOLD material, or an
//   needs                                     empty or unsound curve the analysis reads
#pragma once

#include <string>
#include <vector>

class CPrepData;

namespace tn::setup {

constexpr float kFarAboveLiquidus = 400.0f; // K

std::vector<std::string> CheckSetupPhysics(const CPrepData& prep);

// The findings as the one question a run or save asks: the lines, then `question`.
std::string PhysicsWarningText(const std::vector<std::string>& findings, const std::string& question);

} // namespace tn::setup
