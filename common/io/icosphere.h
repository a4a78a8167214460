// A sphere for the tests of STL readers and meshers: an icosahedron split `levels` times onto the
// unit sphere, every facet facing out (corner indices into the points).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tn::stl::testshapes {

struct UnitSphere {
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<uint32_t, 3>> facets;
};

inline UnitSphere IcoSphere(int levels) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    UnitSphere s;
    s.points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    auto unit = [](std::array<double, 3> v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    for (auto& v : s.points)
        v = unit(v);
    s.facets = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto middle = [&](uint32_t a, uint32_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            const auto &p = s.points[a], &q = s.points[b];
            s.points.push_back(unit({p[0] + q[0], p[1] + q[1], p[2] + q[2]}));
            return mid[key] = static_cast<uint32_t>(s.points.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> g;
        for (const auto& x : s.facets) {
            const uint32_t a = middle(x[0], x[1]), b = middle(x[1], x[2]), c = middle(x[2], x[0]);
            g.push_back({x[0], a, c});
            g.push_back({x[1], b, a});
            g.push_back({x[2], c, b});
            g.push_back({a, b, c});
        }
        s.facets.swap(g);
    }
    return s;
}

} // namespace tn::stl::testshapes
