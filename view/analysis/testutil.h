// What the analysis tests share: a scratch folder per test and small grids.
#pragma once

#include <gtest/gtest.h>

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

} // namespace analysistest
