// Thinning a curve for the graph window: points that add no visible bend are dropped, with
// the y differences scaled so that both axes span the same length.
#pragma once

#include "kelvra/module/kelvramod.h"

#include <vector>

namespace kelvra {

// One pass: keeps the first and last points and every point where the curve turns by more
// than about 14 degrees (cosine at most 0.97) against the last kept segment.
std::vector<CurvePoint> ThinPoints(const std::vector<CurvePoint>& points, double scale);
// ThinPoints repeated until it drops nothing more.
std::vector<CurvePoint> SimplifyCurve(const std::vector<CurvePoint>& points);

} // namespace kelvra
