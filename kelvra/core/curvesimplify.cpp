#include "kelvra/core/curvesimplify.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

std::vector<CurvePoint> ThinPoints(const std::vector<CurvePoint>& p, double s) {
    if (p.size() < 2) return p;
    std::vector<CurvePoint> kept{p[0]};
    kept.reserve(p.size());
    CurvePoint a0 = p[0], a1 = p[1];
    for (std::size_t k = 2; k < p.size(); ++k) {
        const double ax = double(a1.x) - a0.x, ay = (double(a1.y) - a0.y) * s;
        const double bx = double(p[k].x) - p[k - 1].x, by = (double(p[k].y) - p[k - 1].y) * s;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) <= 0.97) {
            kept.push_back(p[k - 1]);
            a0 = p[k - 1];
            a1 = p[k];
        }
    }
    kept.push_back(p.back());
    return kept;
}

std::vector<CurvePoint> SimplifyCurve(const std::vector<CurvePoint>& points) {
    if (points.empty()) return {};
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const CurvePoint& q : points) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    // A flat curve has no y extent: its y differences are all 0 whatever the scale.
    const double s = maxY > minY ? (double(maxX) - minX) / (double(maxY) - minY) : 1.0;
    std::vector<CurvePoint> w = points;
    for (;;) {
        std::vector<CurvePoint> next = ThinPoints(w, s);
        if (next.size() == w.size()) return next;
        w = std::move(next);
    }
}

} // namespace kelvra
