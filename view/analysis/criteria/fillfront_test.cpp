#include <gtest/gtest.h>

#include <cstring>
#include <random>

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

// The replay as first written: every labelling instant labels the whole grid afresh (slow, but
// plainly right), with the same exact region sums. The incremental replay must match it bit
// for bit.
std::vector<float> RelabelEveryInstant(const AnalysisGrid& g, const std::vector<FillFrontRecord>& records,
                                       float critical) {
    const int px = g.nx + 2, py = g.ny + 2, pz = g.nz + 2;
    const std::size_t N = std::size_t(px) * py * pz, sy = px, sz = std::size_t(px) * py;
    auto P = [&](int i, int j, int k) {
        return std::size_t(i) + px * (std::size_t(j) + std::size_t(py) * k);
    };
    std::vector<uint8_t> markerA(N, 255);
    for (int k = 0; k < g.nz; ++k)
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i)
                if (g.KindOf(g.EntityAt(i, j, k)) == 1) markerA[P(i + 1, j + 1, k + 1)] = 0;
    const CavityMeasure M(g);
    std::vector<int32_t> label(N);
    std::vector<float> value1(N, 0.0f), value2(N, 0.0f);
    auto labelAndKeep = [&] {
        int32_t count = 0;
        for (std::size_t p = 0; p < N; ++p)
            label[p] = markerA[p] == 0 ? 0 : -1;
        for (int i = 1; i <= g.nx; ++i)
            for (int j = 1; j <= g.ny; ++j)
                for (int k = 1; k <= g.nz; ++k) {
                    if (label[P(i, j, k)] != 0) continue;
                    const int32_t L = ++count;
                    std::vector<std::size_t> stack = {P(i, j, k)};
                    label[stack[0]] = L;
                    while (!stack.empty()) {
                        const std::size_t p = stack.back();
                        stack.pop_back();
                        for (const std::size_t q : {p - 1, p + 1, p - sy, p + sy, p - sz, p + sz})
                            if (label[q] == 0) label[q] = L, stack.push_back(q);
                    }
                }
        std::vector<CavityMeasure::Sum> V(count + 1, 0), S(count + 1, 0);
        for (std::size_t p = 0; p < N; ++p) {
            const int32_t L = label[p];
            if (L <= 0) continue;
            int f = 0;
            for (const std::size_t q : {p - 1, p + 1, p - sy, p + sy, p - sz, p + sz})
                f += label[q] != L;
            const float dx = g.size[0][p % px - 1], dy = g.size[1][(p / px) % py - 1],
                        dz = g.size[2][p / sz - 1];
            V[L] += M.Fixed(CavityMeasure::VolumeShare(dx, dy, dz));
            S[L] += M.Fixed(CavityMeasure::SurfaceShare(dx, dy, dz, f));
        }
        for (std::size_t p = 0; p < N; ++p)
            if (label[p] > 0 && M.Round(V[label[p]]) > critical)
                value1[p] = M.Round(V[label[p]]), value2[p] = M.Round(S[label[p]]);
    };
    float prev = -1.0f, cur = 0.0f;
    std::size_t next = 0;
    for (;;) {
        if (cur > prev) labelAndKeep();
        prev = cur;
        auto inside = [&](const FillFrontRecord& r) {
            return r.i >= 2 && r.i <= g.nx + 1 && r.j >= 2 && r.j <= g.ny + 1 && r.k >= 2 && r.k <= g.nz + 1;
        };
        while (next < records.size() && !inside(records[next]))
            ++next;
        if (next >= records.size()) break;
        const FillFrontRecord& r = records[next++];
        markerA[P(r.i - 1, r.j - 1, r.k - 1)] = r.flag != 0 ? 255 : 0;
        cur = r.time;
    }
    std::vector<float> out;
    for (const std::vector<float>* src : {&value1, &value2})
        for (int k = 1; k <= g.nz; ++k)
            for (int j = 1; j <= g.ny; ++j)
                for (int i = 1; i <= g.nx; ++i)
                    out.push_back((*src)[P(i, j, k)]);
    return out;
}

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

// Fronts that split and rejoin the empty space in many ways: random fills with emptying
// records (cells that drain again), repeated and falling times, records outside the interior
// and on mould cells; a layered bottom fill; two streams closing round a core. Grids are
// graded differently along x, y and z, and critical volumes run from below zero to above the
// whole cast.
TEST(RetainedCavity, IncrementalReplayMatchesRelabellingEveryInstant) {
    const auto dir = Scratch();
    const std::string src = (dir / "c.tvf").string(), out = (dir / "c.rcm").string();
    struct Case {
        const char* name;
        int nx, ny, nz;
        int kind; // 0 random, 1 layered, 2 streams round a core
        unsigned seed;
        int perCell = 6; // random records per cell
    };
    const Case cases[] = {
        {"random small", 4, 3, 5, 0, 1},
        {"random flat", 9, 7, 2, 0, 2},
        {"random tall", 3, 4, 11, 0, 3},
        {"random cube", 7, 6, 8, 0, 4},
        {"random line", 13, 1, 1, 0, 5},
        {"layered", 6, 5, 7, 1, 6},
        {"core streams", 8, 7, 6, 2, 7},
        {"random drain", 6, 6, 6, 0, 8},
        // Long enough that the replay's tree is compacted on the way.
        {"random long", 5, 4, 3, 0, 9, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysisGrid g = analysistest::Graded(c.nx, c.ny, c.nz);
        g.kind = {0, 1, 2};
        std::mt19937 rng(c.seed);
        g.entity.assign(g.CellCount(), 1);
        std::vector<FillFrontRecord> recs;
        if (c.kind == 0) {
            for (auto& e : g.entity)
                e = rng() % 7 == 0 ? 2 : 1;
            const int n = c.perCell * int(g.CellCount());
            float t = 0.0f;
            for (int r = 0; r < n; ++r) {
                // Mostly filling, a fifth draining; a few records share or step back in time.
                const int roll = int(rng() % 20);
                t += roll < 3 ? 0.0f : roll == 3 ? -0.01f : 0.01f;
                const int i = int(rng() % (c.nx + 2)) + 1, j = int(rng() % (c.ny + 2)) + 1,
                          k = int(rng() % (c.nz + 2)) + 1; // now and then outside
                recs.push_back({t, i, j, k, (rng() % 5 == 0 || (c.seed == 8 && r > n / 2)) ? 0 : 1});
            }
        } else if (c.kind == 1) {
            for (int k = 0; k < c.nz; ++k)
                for (int j = 0; j < c.ny; ++j)
                    for (int i = 0; i < c.nx; ++i)
                        recs.push_back({0.1f * float(k + 1) + 0.001f * float(j), i + 2, j + 2, k + 2, 1});
        } else {
            // A mould core in the middle; metal comes from both x ends and closes round it.
            for (int k = 2; k < c.nz - 2; ++k)
                for (int j = 2; j < c.ny - 2; ++j)
                    for (int i = 3; i < c.nx - 3; ++i)
                        g.entity[g.Flat(i, j, k)] = 2;
            for (int step = 0; step < (c.nx + 1) / 2; ++step)
                for (int side = 0; side < 2; ++side)
                    for (int k = 0; k < c.nz; ++k)
                        for (int j = 0; j < c.ny; ++j) {
                            const int i = side == 0 ? step : c.nx - 1 - step;
                            recs.push_back({float(step + 1) + 0.01f * float(k), i + 2, j + 2, k + 2, 1});
                        }
        }
        WriteBinary(src, recs);
        const float total = TotalCastVolume(g) / 1000.0f;
        for (const float critical : {-1.0f, 0.0f, 0.05f * total, 0.3f * total, total + 1.0f}) {
            SCOPED_TRACE(critical);
            ASSERT_EQ(CalculateRetainedCavity(g, src, critical, out), 1);
            const std::vector<float> want = RelabelEveryInstant(g, recs, critical);
            const std::vector<float> got = Floats(out);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t n = 0; n < want.size(); ++n)
                ASSERT_EQ(std::memcmp(&got[n], &want[n], 4), 0) << n << ": " << got[n] << " vs " << want[n];
        }
    }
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
