// Fixtures of the RealShape tests: a result mesh graded differently along x, y and z written
// as a plain mesh file and loaded, closed triangle soups (extruded polygons) and measures of
// indexed surfaces (area, volume, edge sharing).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "view/results/entityset.h"
#include "view/results/mesh.h"

namespace rstest {

using P3 = std::array<float, 3>;

// A folder of this test process's own in the temporary folder, removed with everything in it
// when the process ends: CTest runs the tests of one executable as parallel processes, and
// their files would otherwise pile up there.
inline const std::filesystem::path& ProcessTempDir() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            path = std::filesystem::path(testing::TempDir()) / ("tn_realshape_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// x sizes, y sizes, z sizes: each axis graded its own way, so a stride or width taken from
// the wrong axis shows.
inline const std::vector<float> kSizesX = {1.0f, 1.25f, 1.5f, 1.0f, 0.75f, 1.25f};
inline const std::vector<float> kSizesY = {0.5f, 0.8f, 0.6f, 0.9f, 0.7f};
inline const std::vector<float> kSizesZ = {0.9f, 0.6f, 1.1f, 0.7f, 0.8f, 0.5f, 1.0f};

// A mesh with its lower corner at the origin; cell (i, j, k) holds entity `entityOf(centre)`
// (1 is the cast, 2 the mould in `set`).
inline std::unique_ptr<CMesh> MakeMesh(const std::string& name, const CEntitySet& set,
                                       const std::function<int(float, float, float)>& entityOf,
                                       const std::vector<float>& sx = kSizesX,
                                       const std::vector<float>& sy = kSizesY,
                                       const std::vector<float>& sz = kSizesZ) {
    const auto path = ProcessTempDir() / name;
    std::ofstream f(path, std::ios::binary);
    auto i32 = [&](int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto f32 = [&](float v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    f.write("010000", 6);
    i32(0);
    i32(set.GetCount());
    i32(0);
    i32(static_cast<int32_t>(sx.size()));
    i32(static_cast<int32_t>(sy.size()));
    i32(static_cast<int32_t>(sz.size()));
    for (const auto* axis : {&sx, &sy, &sz})
        for (float s : *axis)
            f32(s);
    auto centre = [](const std::vector<float>& s, std::size_t i) {
        float x = 0;
        for (std::size_t n = 0; n < i; ++n)
            x += s[n];
        return x + s[i] / 2;
    };
    for (std::size_t i = 0; i < sx.size(); ++i)
        for (std::size_t j = 0; j < sy.size(); ++j)
            for (std::size_t k = 0; k < sz.size(); ++k)
                f.put(static_cast<char>(entityOf(centre(sx, i), centre(sy, j), centre(sz, k))));
    f.close();
    auto mesh = std::make_unique<CMesh>();
    EXPECT_EQ(mesh->Load(path.string(), "", &set), 1);
    return mesh;
}

// A polygon (a, b) given counter-clockwise with a triangulation of it, extruded along t from
// t0 to t1 and placed by `place(a, b, t)`; the soup is turned outward whatever `place` does.
inline std::vector<P3> Extrude(const std::vector<std::array<float, 2>>& poly,
                               const std::vector<std::array<int, 3>>& tris, float t0, float t1,
                               const std::function<P3(float, float, float)>& place) {
    std::vector<P3> soup;
    auto tri = [&](P3 a, P3 b, P3 c) { soup.insert(soup.end(), {a, b, c}); };
    auto at = [&](int i, float t) {
        return place(poly[static_cast<std::size_t>(i)][0], poly[static_cast<std::size_t>(i)][1], t);
    };
    for (const auto& t : tris) {
        tri(at(t[0], t1), at(t[1], t1), at(t[2], t1));
        tri(at(t[0], t0), at(t[2], t0), at(t[1], t0));
    }
    const int n = static_cast<int>(poly.size());
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        tri(at(i, t0), at(j, t0), at(j, t1));
        tri(at(i, t0), at(j, t1), at(i, t1));
    }
    double vol = 0;
    for (std::size_t i = 0; i < soup.size(); i += 3) {
        const P3 &A = soup[i], &B = soup[i + 1], &C = soup[i + 2];
        vol += A[0] * (double(B[1]) * C[2] - double(B[2]) * C[1]) -
               A[1] * (double(B[0]) * C[2] - double(B[2]) * C[0]) +
               A[2] * (double(B[0]) * C[1] - double(B[1]) * C[0]);
    }
    if (vol < 0)
        for (std::size_t i = 0; i < soup.size(); i += 3)
            std::swap(soup[i + 1], soup[i + 2]);
    return soup;
}

inline std::vector<P3> Box(P3 lo, P3 hi) {
    return Extrude({{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}}, {{0, 1, 2}, {0, 2, 3}},
                   lo[2], hi[2], [](float a, float b, float t) {
                       return P3{a, b, t};
                   });
}

// A prism of n sides around (cx, cy) of radius r from z0 to z1.
inline std::vector<P3> Cylinder(float cx, float cy, float r, float z0, float z1, int n) {
    std::vector<std::array<float, 2>> poly;
    std::vector<std::array<int, 3>> tris;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        poly.push_back({static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
        if (i >= 2) tris.push_back({0, i - 1, i});
    }
    return Extrude(poly, tris, z0, z1, [](float a, float b, float t) { return P3{a, b, t}; });
}

// Measures of an indexed surface given as positions and corner triples.
struct Surface {
    std::vector<P3> v;
    std::vector<std::array<int32_t, 3>> f;

    double Area() const {
        double s = 0;
        for (const auto& t : f)
            s += FacetArea(t);
        return s;
    }
    double FacetArea(const std::array<int32_t, 3>& t) const {
        const P3 &A = v[static_cast<std::size_t>(t[0])], &B = v[static_cast<std::size_t>(t[1])],
                 &C = v[static_cast<std::size_t>(t[2])];
        const double u[3] = {double(B[0]) - A[0], double(B[1]) - A[1], double(B[2]) - A[2]};
        const double w[3] = {double(C[0]) - A[0], double(C[1]) - A[1], double(C[2]) - A[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    double Volume() const {
        double s = 0;
        for (const auto& t : f) {
            const P3 &A = v[static_cast<std::size_t>(t[0])], &B = v[static_cast<std::size_t>(t[1])],
                     &C = v[static_cast<std::size_t>(t[2])];
            s += A[0] * (double(B[1]) * C[2] - double(B[2]) * C[1]) -
                 A[1] * (double(B[0]) * C[2] - double(B[2]) * C[0]) +
                 A[2] * (double(B[0]) * C[1] - double(B[1]) * C[0]);
        }
        return s / 6;
    }
    // Directed edges that have no reverse partner, or occur more than once: 0 for a closed,
    // consistently oriented, edge-manifold surface.
    int OpenEdges() const {
        std::map<std::pair<int32_t, int32_t>, int> directed;
        for (const auto& t : f)
            for (int e = 0; e < 3; ++e)
                ++directed[{t[static_cast<std::size_t>(e)], t[static_cast<std::size_t>((e + 1) % 3)]}];
        int bad = 0;
        for (const auto& [edge, n] : directed) {
            auto back = directed.find({edge.second, edge.first});
            if (n != 1 || back == directed.end() || back->second != 1) ++bad;
        }
        return bad;
    }
};

} // namespace rstest
