// Cumulative distribution of the shown result: over the cells of visible, result-coloured
// entities that hold fluid, how many cells have each value, and the percentage of cells at or
// below each value. The distribution window plots it and looks typed values up in it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct AnalysisGrid;

class CDistribution {
public:
    struct Point {
        float value = 0, percent = 0;
    };

    // Counts the cells (flat i + nx (j + ny k)) whose entity e has displayFlag1[e] == 1 and
    // displayFlag2[e] == 2 and whose fluid fraction is above 0; values are compared exactly.
    // `value` null: the fluid fraction is the value. NaN values are not counted (they have no
    // place in an ordered map). An entity number outside the flag arrays is not counted.
    static CDistribution Count(const AnalysisGrid& grid, const float* value, const float* fluid,
                               const std::vector<int32_t>& displayFlag1,
                               const std::vector<int32_t>& displayFlag2);

    // One point per distinct value in ascending order: (value, cumulative / total x 100 in
    // float32). Empty without counted cells.
    std::vector<Point> Curve() const;
    // The typed value v: itself when counted, else clamped to the first or last value, else
    // the smallest counted value above it; with its percentage. False (out untouched) when the
    // distribution is empty.
    bool Lookup(float v, Point& out) const;
    bool Empty() const { return cumulative.empty(); }
    float Minimum() const { return cumulative.begin()->first; }
    float Maximum() const { return cumulative.rbegin()->first; }

    std::map<float, int64_t> cumulative; // value -> cells at or below it
    int64_t total = 0;

private:
    float Percent(int64_t count) const {
        return static_cast<float>(count) / static_cast<float>(total) * 100.0f;
    }
};
