/*
 * Builds a cumulative distribution of cell values and answers queries on it. Count tallies the
 * selected cells per distinct value and turns the tallies into running sums; Curve and Lookup then
 * convert these to percentages.
 */
#include "view/analysis/plots/distribution.h"

#include "view/analysis/grid.h"

#include <cmath>
#include <iterator>

CDistribution CDistribution::Count(const AnalysisGrid& grid, const float* value, const float* fluid,
                                   const std::vector<int32_t>& displayFlag1,
                                   const std::vector<int32_t>& displayFlag2) {
    CDistribution d;
    if (!fluid) return d;
    // Without separate values, the fluid array itself is distributed.
    if (!value) value = fluid;
    const std::size_t n = grid.CellCount();
    for (std::size_t c = 0; c < n; ++c) {
        const int32_t e = grid.entity[c];
        if (e < 0 || static_cast<std::size_t>(e) >= displayFlag1.size() ||
            static_cast<std::size_t>(e) >= displayFlag2.size())
            continue;
        // The negated comparison also rejects a NaN fluid. NaN values must stay out, since they
        // would break the ordering of the map's keys.
        if (displayFlag1[e] != 1 || displayFlag2[e] != 2 || !(fluid[c] > 0.0f) || std::isnan(value[c]))
            continue;
        ++d.cumulative[value[c]];
    }
    int64_t running = 0;
    // Keys ascend, so tallies 2, 1, 3 become 2, 3, 6 and the total is 6.
    for (auto& [v, count] : d.cumulative)
        count = running += count;
    d.total = running;
    return d;
}

std::vector<CDistribution::Point> CDistribution::Curve() const {
    std::vector<Point> out;
    out.reserve(cumulative.size());
    for (const auto& [v, count] : cumulative)
        out.push_back({v, Percent(count)});
    return out;
}

// Queries outside the range snap to the nearest end, and NaN to the smallest value. With values 1
// and 3, a query of 2 gives 3.
bool CDistribution::Lookup(float v, Point& out) const {
    if (cumulative.empty()) return false;
    auto it = cumulative.lower_bound(v); // exact match, or the smallest value above v
    if (std::isnan(v) || v < cumulative.begin()->first)
        it = cumulative.begin();
    else if (it == cumulative.end())
        it = std::prev(cumulative.end());
    out = {it->first, Percent(it->second)};
    return true;
}
