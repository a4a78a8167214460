// Streamlines of a progress velocity result, traced through the orthogonal cell grid from
// the document's seed cells.
//
// Each streamline starts at the centre of its seed cell and goes from cell to cell. Inside a
// cell it takes sub-steps of a tenth of the cell's smallest size along the interpolated unit
// direction; a sub-step that would leave the cell ends on the face it crosses and the line
// enters the neighbour across it. The direction at a point is the trilinear blend of the
// velocities of the eight cast cells around it (cells outside the grid or not cast take no
// part), normalised; the value stored with each point is blended the same way.
//
// A sub-step that turns by less than 3 degrees from the last kept segment replaces the last
// point instead of adding one (both directions are taken as unit vectors, so the test is an
// angle test whatever the cell size).
//
// Stop reasons of a streamline, counted per trace:
//   | reason    | when                                                              |
//   | LineOut   | the line left the grid                                            |
//   | SameCell  | more than 20 sub-steps in one cell without leaving it             |
//   | NotCast   | the current cell is not a cast cell                               |
//   | LowValue  | the fill of the current cell is below the critical value          |
//   | EndStream | the interpolated direction is the zero vector                     |
//   | OverTrail | 10 000 cell steps                                                 |
//   | TooLong   | the line reached kMaxLinePoints points, or all lines kMaxTotalPoints |
// A streamline that added at least one point gets a length entry (its point count).
//
// Lists (document members): points (3 floats each), values (1 per point), lengths; all
// streamlines one after another in seed order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/results/gridarrays.h"

namespace tn::view {

class CPostDocCore;

// Bounds of the lists: a line ends quietly at kMaxLinePoints points, and tracing stops once
// all lines hold kMaxTotalPoints (about 128 MB of points and values).
constexpr size_t kMaxLinePoints = 200000;
constexpr size_t kMaxTotalPoints = 8000000;

struct StreamSeedCell {
    int32_t i, j, k;
};

// What a trace reads, all owned elsewhere.
struct StreamlineContext {
    int n[3] = {0, 0, 0};
    const float* start[3] = {nullptr, nullptr, nullptr}; // cell start coordinate per axis
    const float* size[3] = {nullptr, nullptr, nullptr};  // cell size per axis
    const int32_t* castFlags = nullptr;                  // i + nx (j + ny k); 1 = cast
    const float* cellVectors = nullptr;                  // 3 floats per cell, same order
    GridArray vof = nullptr;                             // fill state [i][j][k]
    GridArray value = nullptr;                           // value stored with each point
    float critical = 0.0f;
    const StreamSeedCell* seeds = nullptr;
    size_t seedCount = 0;
    size_t maxLinePoints = kMaxLinePoints;
    size_t maxTotalPoints = kMaxTotalPoints;
};

struct StreamlineStats {
    int overTrail = 0, lineOut = 0, sameCell = 0, notCast = 0, lowValue = 0, endStream = 0, tooLong = 0;
    int kept = 0, merged = 0;
};

// The unit direction and the value at point P of cell `index` (start corner S, size D).
void InterpolateCellVector(float direction[3], float* value, const float P[3], const float S[3],
                           const float D[3], const int index[3], const StreamlineContext& context);

// The sub-steps of one cell from P: 1 when the line left the cell (index updated) or ended
// its stay in it, 0 when the direction is the zero vector, -1 when the lists are full.
int StreamlineCellStep(const float P[3], const float S[3], const float D[3], int index[3],
                       const StreamlineContext& context, std::vector<float>& points,
                       std::vector<float>& values, StreamlineStats& stats, size_t lineStart);

// One streamline per seed, appended to the lists. Writes the stop and sub-step counts to the
// debug output.
StreamlineStats TraceStreamlines(const StreamlineContext& context, std::vector<float>& points,
                                 std::vector<float>& values, std::vector<int32_t>& lengths);

// RecomputeStreamlines and ClearStreamlines, the document's operations on these lists, are
// declared with the document (postdoccore.h).

} // namespace tn::view
