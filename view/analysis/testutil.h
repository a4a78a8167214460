// What the analysis tests share: a scratch folder per test and small grids.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "view/analysis/grid.h"

namespace analysistest {

inline std::filesystem::path Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("tn_analysis_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Nodes 0, s0, s0 + s1, ... from the sizes given.
inline std::vector<float> Nodes(const std::vector<float>& sizes) {
    std::vector<float> n(1, 0.0f);
    for (float s : sizes)
        n.push_back(n.back() + s);
    return n;
}

// A grid graded differently along x, y and z.
inline AnalysisGrid Graded(int nx, int ny, int nz) {
    std::vector<float> x, y, z;
    for (int i = 0; i < nx; ++i)
        x.push_back(1.0f + 0.5f * i);
    for (int j = 0; j < ny; ++j)
        y.push_back(2.0f + 0.25f * j);
    for (int k = 0; k < nz; ++k)
        z.push_back(3.0f - 0.2f * k);
    return AnalysisGrid::FromNodes(Nodes(x), Nodes(y), Nodes(z));
}

// The twelve outward facets of an axis-aligned box as an ASCII STL.
inline std::string BoxStl(const float lo[3], const float hi[3]) {
    const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    const float v[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                           {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    std::string s = "solid box\n";
    for (const auto& t : f) {
        const float* a = v[t[0]];
        const float* b = v[t[1]];
        const float* c = v[t[2]];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                    w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        char buf[400];
        std::snprintf(
            buf, sizeof buf,
            "facet normal %g %g %g\nouter loop\nvertex %g %g %g\nvertex %g %g %g\nvertex %g %g %g\nendloop\n"
            "endfacet\n",
            u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0], a[0], a[1], a[2],
            b[0], b[1], b[2], c[0], c[1], c[2]);
        s += buf;
    }
    return s + "endsolid box\n";
}

} // namespace analysistest
