// The mould far from the cast during filling.
//
// A filling step is short against the sand's heat diffusion (a Fourier number of about 1e-4 a
// step), so most of the mould barely moves from one step to the next while the Jacobi solve
// pays for every node every iteration. The cast nodes and the mould next to them are solved
// every filling step; the rest of the mould (the far nodes) is held and solved every
// FarInterval steps over the time it was held (backward Euler over that time, as stable as a
// step). What the solved nodes miss meanwhile is the far nodes' change over the interval, so
// that change is the error the control bounds:
//  - a far node is one whose change per step, times the next interval, stays below half of
//    FarMouldTolerance (K), and whose six neighbours are such nodes too (or the domain's
//    faces); mould that touches a cast, channel, gate, exotherm or empty node is never far, so
//    the band around the cast is at least two nodes thick;
//  - the interval doubles (to kFarMaxInterval) after a solve of the far nodes in which none
//    moved more than half the tolerance, and halves when one moved more than the tolerance.
// The last filling step and the first one after filling solve every node; without a
// tolerance, in cyclic runs, with directional solidification or floating exotherms every node
// is solved every step, as before.
#pragma once

#include "compute/heat/heatfields.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tn::compute {

inline constexpr int32_t kFarMaxInterval = 32;

// A new run: nothing held, the counts at zero.
void StartFarMould(HeatWork& w);
// Before the properties of a step: whether it holds the far nodes (a Jacobi filling step
// within the interval). `jacobi`: the step is a Jacobi step.
void PlanFarMould(HeatModel& m, bool jacobi);
// How this step's Jacobi solve treats the far nodes.
FarMouldStep FarMouldOf(const HeatModel& m);
// After the Jacobi solve: on a step that solved the far nodes, the interval and the far nodes
// of the next ones.
void UpdateFarMould(HeatModel& m);
// The state a resumed run needs to go on as an uninterrupted one (for the restart file): empty
// while nothing is held; LoadFarMould takes it back for a grid of `nodes` entries (false when it
// does not fit).
std::vector<unsigned char> SaveFarMould(const HeatWork& w);
bool LoadFarMould(HeatWork& w, const std::vector<unsigned char>& bytes, std::size_t nodes);
// The run log's line on the far mould ("" when no node was held): the share of the filling
// steps' node-steps held and the far nodes at the last solve of them.
std::string FarMouldSummary(const HeatWork& w);
// How many nodes from `flags` on, at most `left`, are far (at least 1 when the first is): eight
// at a time while a whole word of them is, so a pass steps over the held mould at a byte a
// node or less.
inline int FarSpan(const uint8_t* flags, int left) {
    constexpr uint64_t kAllFar = 0x0101010101010101ull;
    int span = 0;
    while (span + 8 <= left) {
        uint64_t word;
        std::memcpy(&word, flags + span, sizeof word);
        if (word != kAllFar) break;
        span += 8;
    }
    while (span < left && flags[span] != 0)
        ++span;
    return span;
}

// Per interior row r of the grid (j = 2 + r % (JMAX - 2), k = 2 + r / (JMAX - 2)), the span of
// the nodes of 2..IMAX - 1 that are not far: on a step that holds the far mould the only nodes of
// the row the Jacobi solve reads or changes. Made once after each change of the far nodes.
const UnheldSpan* UnheldSpans(HeatModel& m);

} // namespace tn::compute
