#include <gtest/gtest.h>

#include <cstring>

#include "view/analysis/criteria/fillfront.h"
#include "view/analysis/testutil.h"

namespace {

using analysistest::Scratch;

void WriteBinary(const std::string& path, const std::vector<FillFrontRecord>& records) {
    std::vector<uint8_t> b = {'0', '1', '0', '0', '0', '2'};
    for (const FillFrontRecord& r : records) {
        uint8_t rec[36] = {};
        const int32_t v[4] = {r.i, r.j, r.k, r.flag};
        std::memcpy(rec, &r.time, 4);
        std::memcpy(rec + 4, v, 16);
        b.insert(b.end(), rec, rec + 36);
    }
    analysistest::WriteText(path, std::string(b.begin(), b.end()));
}

void WriteTextFile(const std::string& path, const std::vector<FillFrontRecord>& records) {
    std::string t;
    for (const FillFrontRecord& r : records)
        t += std::to_string(r.time) + " " + std::to_string(r.i) + " " + std::to_string(r.j) + " " +
             std::to_string(r.k) + " " + std::to_string(r.flag) + "\n";
    analysistest::WriteText(path, t);
}

std::vector<float> Floats(const std::string& path) {
    const auto b = analysistest::ReadBytes(path);
    std::vector<float> v(b.size() / 4);
    std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

// A 5 x 1 x 1 cast bar (cells 1 mm x 2 mm x 3 mm): metal enters at both ends and meets in the
// middle cell.
AnalysisGrid Bar() {
    AnalysisGrid g = AnalysisGrid::FromNodes({0, 1, 2, 3, 4, 5}, {0, 2}, {0, 3});
    g.kind = {0, 1};
    g.entity.assign(5, 1);
    return g;
}

const std::vector<FillFrontRecord> kTwoStreams = {
    {0.1f, 2, 2, 2, 1}, {0.2f, 6, 2, 2, 1}, {0.3f, 3, 2, 2, 1}, {0.4f, 5, 2, 2, 1}, {0.5f, 4, 2, 2, 1},
};

TEST(FillFront, DetectAndReadTextAndBinaryAlike) {
    const auto dir = Scratch();
    const std::string bin = (dir / "a.tvf").string(), txt = (dir / "b.tvf").string();
    WriteBinary(bin, kTwoStreams);
    WriteTextFile(txt, kTwoStreams);
    EXPECT_EQ(DetectTextOrBinary(bin), 2);
    EXPECT_EQ(DetectTextOrBinary(txt), 1);
    analysistest::WriteText(dir / "e.tvf", "");
    EXPECT_EQ(DetectTextOrBinary((dir / "e.tvf").string()), -1);
    EXPECT_EQ(DetectTextOrBinary((dir / "none.tvf").string()), 0);
    const AnalysisGrid g = Bar();
    std::vector<float> fill(5, 1.0f);
    for (const std::string& src : {bin, txt}) {
        ASSERT_EQ(CalculateRetainedCavity(g, src, 0.0f, FillFrontSidePath(src, ".rcm")), 1);
        ASSERT_EQ(CalculateSurfaceFolding(g, src, fill, 0.0f, FillFrontSidePath(src, ".sfr")), 1);
    }
    EXPECT_EQ(analysistest::ReadBytes(dir / "a.rcm"), analysistest::ReadBytes(dir / "b.rcm"));
    EXPECT_EQ(analysistest::ReadBytes(dir / "a.sfr"), analysistest::ReadBytes(dir / "b.sfr"));
}

TEST(SurfaceFolding, StreamsMeetingAfterTheCriticalTime) {
    const auto dir = Scratch();
    const std::string src = (dir / "f.tvf").string(), out = (dir / "f.sfr").string();
    WriteBinary(src, kTwoStreams);
    const AnalysisGrid g = Bar();
    std::vector<float> fill = {0.1f, 0.3f, 0.5f, 0.4f, 0.2f};
    ASSERT_EQ(CalculateSurfaceFolding(g, src, fill, 0.45f, out), 1);
    EXPECT_EQ(Floats(out), (std::vector<float>{0, 0, 1, 0, 0}));
    // The same meeting in a cell that filled before the critical time marks nothing.
    ASSERT_EQ(CalculateSurfaceFolding(g, src, fill, 0.6f, out), 1);
    EXPECT_EQ(Floats(out), (std::vector<float>(5, 0.0f)));
    // Every record at one time: the replay ends after its first phase, all zeros.
    std::vector<FillFrontRecord> same = kTwoStreams;
    for (auto& r : same)
        r.time = 0.1f;
    WriteBinary(src, same);
    ASSERT_EQ(CalculateSurfaceFolding(g, src, fill, 0.0f, out), 1);
    EXPECT_EQ(Floats(out), (std::vector<float>(5, 0.0f)));
    std::string why;
    EXPECT_EQ(CalculateSurfaceFolding(g, src, {1.0f}, 0.0f, out, &why), 0); // field too short
}

TEST(RetainedCavity, RegionsAboveTheCriticalVolume) {
    const auto dir = Scratch();
    const std::string src = (dir / "r.tvf").string(), out = (dir / "r.rcm").string();
    // Cells out of the interior (solver index 0, 1 or n + 2 and beyond) are skipped, not applied.
    std::vector<FillFrontRecord> recs = {{0.05f, 0, 2, 2, 0}, {0.05f, 7, 2, 2, 0}, {0.06f, 2, 9, 2, 1}};
    recs.insert(recs.end(), kTwoStreams.begin(), kTwoStreams.end());
    WriteBinary(src, recs);
    const AnalysisGrid g = Bar();
    ASSERT_EQ(CalculateRetainedCavity(g, src, 0.0f, out), 1);
    const std::vector<float> v = Floats(out);
    ASSERT_EQ(v.size(), 10u);
    // Each cell keeps the last region above 0 cc it belonged to: cell 0 and 4 the whole bar's
    // empty cavity (5 cells of 6 mm^3), the others the three middle cells, the middle cell
    // itself (alone) last.
    EXPECT_NEAR(v[0], 0.030f, 1e-7f);
    EXPECT_NEAR(v[4], 0.024f, 1e-7f);
    EXPECT_NEAR(v[1], 0.018f, 1e-7f);
    EXPECT_NEAR(v[2], 0.006f, 1e-7f);
    // Surface of the one-cell region: 6 * 6 faces / ((2 + 1) + 3 / 3) / 100.
    EXPECT_FLOAT_EQ(v[7], 6.0f * 6.0f / 4.0f / 100.0f);
    // A critical volume above the whole cast: only zeros.
    ASSERT_EQ(CalculateRetainedCavity(g, src, TotalCastVolume(g) / 1000.0f + 1.0f, out), 1);
    EXPECT_EQ(Floats(out), (std::vector<float>(10, 0.0f)));
    std::string why;
    EXPECT_EQ(CalculateRetainedCavity(g, (dir / "none.tvf").string(), 0.0f, out, &why), 0);
    EXPECT_FALSE(why.empty());
}

TEST(RetainedCavity, ManyRegionsAtOneInstant) {
    // 600 separate empty cells at once: byte labels would wrap past 254.
    const auto dir = Scratch();
    const std::string src = (dir / "m.tvf").string(), out = (dir / "m.rcm").string();
    const int n = 1200;
    std::vector<float> x(n, 1.0f);
    AnalysisGrid g = AnalysisGrid::FromNodes(analysistest::Nodes(x), {0, 1}, {0, 1});
    g.kind = {0, 1};
    g.entity.assign(n, 1);
    std::vector<FillFrontRecord> recs;
    for (int i = 0; i < n; i += 2)
        recs.push_back({1.0f, i + 2, 2, 2, 1});
    recs.push_back({2.0f, 3, 2, 2, 1});
    WriteBinary(src, recs);
    ASSERT_EQ(CalculateRetainedCavity(g, src, 0.0f, out), 1);
    const std::vector<float> v = Floats(out);
    for (int i = 3; i < n; i += 2)
        ASSERT_FLOAT_EQ(v[i], 0.001f) << i; // each its own 1 mm^3 region
}

} // namespace
