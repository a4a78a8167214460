#include "view/analysis/plots/quantstats.h"

#include "platform/base/numfmt.h"
#include "view/analysis/grid.h"

#include <algorithm>
#include <cmath>

bool OrderIndexBox(QuantBox& box) {
    bool swapped = false;
    for (int a = 0; a < 3; ++a)
        if (box.startIndex[a] > box.endIndex[a]) {
            std::swap(box.startIndex[a], box.endIndex[a]);
            swapped = true;
        }
    return swapped;
}

bool OrderCoordBox(QuantBox& box) {
    bool swapped = false;
    for (int a = 0; a < 3; ++a)
        if (box.startCoord[a] > box.endCoord[a]) {
            std::swap(box.startCoord[a], box.endCoord[a]);
            swapped = true;
        }
    return swapped;
}

namespace {

int CountOf(const AnalysisGrid& g, int a) {
    return a == 0 ? g.nx : a == 1 ? g.ny : g.nz;
}

void AppendBox(const QuantBox& box, std::vector<QuantCell>& cells) {
    for (uint32_t i = box.startIndex[0]; i <= box.endIndex[0]; ++i)
        for (uint32_t j = box.startIndex[1]; j <= box.endIndex[1]; ++j)
            for (uint32_t k = box.startIndex[2]; k <= box.endIndex[2]; ++k)
                cells.push_back({int32_t(i), int32_t(j), int32_t(k)});
}

} // namespace

void SelectIndexBox(const AnalysisGrid& grid, QuantBox& box, std::vector<QuantCell>& cells) {
    for (int a = 0; a < 3; ++a)
        if (CountOf(grid, a) <= 0) return;
    for (int a = 0; a < 3; ++a) {
        const uint32_t last = uint32_t(CountOf(grid, a) - 1);
        box.startIndex[a] = std::min(box.startIndex[a], last);
        box.endIndex[a] = std::min(box.endIndex[a], last);
        box.startCoord[a] = grid.node[a][box.startIndex[a]];
        box.endCoord[a] = grid.node[a][box.endIndex[a]] + grid.size[a][box.endIndex[a]];
    }
    AppendBox(box, cells);
}

bool SelectCoordBox(const AnalysisGrid& grid, QuantBox& box, std::vector<QuantCell>& cells) {
    int start[3], end[3];
    for (int a = 0; a < 3; ++a) {
        const int n = CountOf(grid, a);
        if (n <= 0) return false;
        const float lo = grid.node[a][0], hi = grid.node[a][std::size_t(n)];
        box.startCoord[a] = std::clamp(box.startCoord[a], lo, hi);
        box.endCoord[a] = std::clamp(box.endCoord[a], lo, hi);
        const float eps = 0.00001f * (hi - lo);
        start[a] = grid.FindCell(box.startCoord[a] + eps, a);
        end[a] = grid.FindCell(box.endCoord[a] - eps, a);
    }
    for (int a = 0; a < 3; ++a)
        if (start[a] < 0 || end[a] < 0) return false;
    for (int a = 0; a < 3; ++a) {
        box.startIndex[a] = uint32_t(start[a]);
        box.endIndex[a] = uint32_t(end[a]);
    }
    // A box thinner than a cell may find the end below the start.
    OrderIndexBox(box);
    AppendBox(box, cells);
    return true;
}

void SelectEntities(const AnalysisGrid& grid, const std::vector<int32_t>& entities,
                    std::vector<QuantCell>& cells) {
    std::vector<int32_t> seen;
    for (int32_t e : entities) {
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
        seen.push_back(e);
        for (int i = 0; i < grid.nx; ++i)
            for (int j = 0; j < grid.ny; ++j)
                for (int k = 0; k < grid.nz; ++k)
                    if (grid.EntityAt(i, j, k) == e) cells.push_back({i, j, k});
    }
}

QuantStats ComputeQuantStats(const AnalysisGrid& grid, const std::vector<QuantCell>& cells,
                             const float* value, const float* fill, const float* fraction,
                             const QuantOptions& o) {
    QuantStats s;
    if (!value) return s;
    std::vector<std::size_t> counted;
    counted.reserve(cells.size());
    float volume = 0.0f, sum = 0.0f;
    for (const QuantCell& q : cells) {
        const std::size_t c = grid.Flat(q.i, q.j, q.k);
        const float v = value[c];
        if (o.useMin == 1 && v < o.minValue) continue;
        if (o.useMax == 1 && v > o.maxValue) continue;
        if (o.filledOnly == 1 && fill && fill[c] == 0.0f) continue;
        float k = 1.0f;
        if (fraction && grid.KindOf(grid.entity[c]) == 1) k = fraction[c];
        volume += k * (0.1f * grid.size[0][q.i]) * (0.1f * grid.size[1][q.j]) * (0.1f * grid.size[2][q.k]);
        s.maximum = std::max(s.maximum, v);
        s.minimum = std::min(s.minimum, v);
        sum += v;
        counted.push_back(c);
    }
    s.count = int(counted.size());
    s.volume = volume * 1000.0f;
    if (s.count == 0) return s;
    s.average = sum / float(s.count);
    float sq = 0.0f;
    for (std::size_t c : counted) {
        const float d = value[c] - s.average;
        sq += d * d;
    }
    s.deviation = std::sqrt(sq / float(s.count));
    return s;
}

std::vector<std::array<std::string, 2>> QuantResultRows(const QuantStats& s) {
    std::vector<std::array<std::string, 2>> rows;
    auto g = [](float v) { return tn::FormatC("%g", double(v)); };
    rows.push_back({"Volume", g(s.volume)});
    if (s.volume > 0) {
        rows.push_back({"Std.Deviation", g(s.deviation)});
        rows.push_back({"Min", g(s.minimum)});
        rows.push_back({"Max", g(s.maximum)});
        rows.push_back({"Average", g(s.average)});
    }
    return rows;
}

std::string QuantClipboardText(const std::vector<std::array<std::string, 2>>& rows) {
    std::string text;
    for (const auto& r : rows)
        text += tn::FormatC("%-15s: %s\n", r[0].c_str(), r[1].c_str());
    return text;
}

std::string QuantCsvText(const AnalysisGrid& grid, const std::vector<QuantCell>& cells, const float* value,
                         const QuantOptions& o) {
    std::string text =
        tn::FormatC("%4s, %4s, %4s, %4s, %12s, %12s,\n\n", "i", "j", "k", "ID", "Volume", "Value");
    if (!value) return text;
    for (const QuantCell& q : cells) {
        const std::size_t c = grid.Flat(q.i, q.j, q.k);
        const float v = value[c];
        if (o.useMin == 1 && v < o.minValue) continue;
        if (o.useMax == 1 && v > o.maxValue) continue;
        const double volume = double(grid.size[1][q.j] * grid.size[0][q.i] * grid.size[2][q.k]);
        text += tn::FormatC("%4d, %4d, %4d, %4d, %12f, %12g,\n", q.i, q.j, q.k, grid.entity[c], volume,
                            double(v));
    }
    return text;
}
