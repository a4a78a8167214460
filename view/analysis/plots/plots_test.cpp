// The distribution window's counts and the result filter list's bits.
#include "view/analysis/grid.h"
#include "view/analysis/plots/distribution.h"
#include "view/analysis/plots/filterbits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Four counted cells valued 1, 1, 2, 4 on entity 1, plus cells that must not count: a hidden
// entity (2), an entity not coloured by the result (3), and a cell without fluid.
struct DistFixture {
    AnalysisGrid g = AnalysisGrid::FromNodes({0, 1, 2, 3, 4, 5, 6, 7}, {0, 2}, {0, 3});
    std::vector<float> value{1, 1, 2, 4, 0.5f, 0.25f, 9};
    std::vector<float> fluid{1, 0.5f, 1, 1, 1, 1, 0};
    std::vector<int32_t> flag1{0, 1, 0, 1}, flag2{0, 2, 2, 1};
    DistFixture() { g.entity = {1, 1, 1, 1, 2, 3, 1}; }
};

} // namespace

TEST(Distribution, CountsVisibleFluidCellsCumulatively) {
    DistFixture f;
    const CDistribution d = CDistribution::Count(f.g, f.value.data(), f.fluid.data(), f.flag1, f.flag2);
    const auto curve = d.Curve();
    ASSERT_EQ(curve.size(), 3u);
    const float expect[3][2] = {{1, 50}, {2, 75}, {4, 100}};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(curve[p].value, expect[p][0]);
        EXPECT_EQ(curve[p].percent, expect[p][1]);
    }
    EXPECT_EQ(d.Minimum(), 1.0f);
    EXPECT_EQ(d.Maximum(), 4.0f);
}

TEST(Distribution, TypedValueLookup) {
    DistFixture f;
    const CDistribution d = CDistribution::Count(f.g, f.value.data(), f.fluid.data(), f.flag1, f.flag2);
    const struct {
        float typed, value, percent;
    } cases[] = {{3, 4, 100}, {0.5f, 1, 50}, {9, 4, 100}, {3, 4, 100}, {2, 2, 75}, {1.5f, 2, 75}};
    for (const auto& c : cases) {
        CDistribution::Point p;
        ASSERT_TRUE(d.Lookup(c.typed, p));
        EXPECT_EQ(p.value, c.value) << c.typed;
        EXPECT_EQ(p.percent, c.percent) << c.typed;
    }
}

TEST(Distribution, NoValueArrayCountsFluidAndNaNIsSkipped) {
    DistFixture f;
    f.value[0] = std::nanf("");
    const CDistribution withNan = CDistribution::Count(f.g, f.value.data(), f.fluid.data(), f.flag1, f.flag2);
    EXPECT_EQ(withNan.total, 3);
    const CDistribution byFluid = CDistribution::Count(f.g, nullptr, f.fluid.data(), f.flag1, f.flag2);
    ASSERT_EQ(byFluid.Curve().size(), 2u); // 0.5 once, 1 three times
    EXPECT_EQ(byFluid.Curve()[0].percent, 25.0f);
    CDistribution::Point p{7, 7};
    const CDistribution empty = CDistribution::Count(f.g, f.value.data(), f.fluid.data(), {}, {});
    EXPECT_TRUE(empty.Empty());
    EXPECT_FALSE(empty.Lookup(1, p));
    EXPECT_EQ(p.value, 7);
}

TEST(ResultFilterBits, BitsInOrderFreedBitReusedAndTheThirtySecondRefused) {
    CResultFilterBits bits(2, 2, 1);
    const std::vector<uint8_t> a{1, 1, 0, 1}, b{1, 0, 1, 1}, c{1, 1, 1, 0};
    EXPECT_EQ(bits.AddFilter("a.frx", a), 1);
    EXPECT_EQ(bits.AddFilter("b.frx", b), 2);
    EXPECT_EQ(bits.AddFilter("c.frx", c), 4);
    // Preview: only the cells every filter passes; a row's selection shows that filter alone.
    EXPECT_EQ(bits.CombinedMask(), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(bits.RowMask(1), (std::vector<int32_t>{1, 0, 1, 1}));

    ASSERT_TRUE(bits.RemoveFilter(1));
    EXPECT_EQ(bits.UsedBits(), 5);
    for (int32_t cell : bits.CellBits())
        EXPECT_EQ(cell & 2, 0);
    EXPECT_EQ(bits.CombinedMask(), (std::vector<int32_t>{1, 1, 0, 0}));
    EXPECT_EQ(bits.AddFilter("d.frx", b), 2);
    EXPECT_EQ(bits.Rows()[1].path, "c.frx");

    // A file of another mesh takes no bit.
    EXPECT_EQ(bits.AddFilter("other.frx", {1, 1}), 0);
    EXPECT_EQ(bits.Rows().size(), 3u);

    while (bits.Rows().size() < 31)
        ASSERT_NE(bits.AddFilter("x.frx", a), 0);
    EXPECT_EQ(bits.UsedBits(), 0x7fffffff);
    EXPECT_EQ(bits.AddFilter("32nd.frx", a), 0);
    EXPECT_EQ(bits.Rows().size(), 31u);

    bits.RemoveAll();
    EXPECT_EQ(bits.UsedBits(), 0);
    EXPECT_EQ(bits.AddFilter("again.frx", a), 1);
}

TEST(ResultFilterBits, EditMarksTheRowAgainFromTheNewFile) {
    CResultFilterBits bits(4, 1, 1);
    bits.AddFilter("a.frx", {1, 1, 0, 0});
    bits.AddFilter("b.frx", {1, 1, 1, 1});
    ASSERT_TRUE(bits.ReplaceFilter(0, "a2.frx", {0, 0, 1, 1}));
    EXPECT_EQ(bits.Rows()[0].path, "a2.frx");
    EXPECT_EQ(bits.CombinedMask(), (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_FALSE(bits.ReplaceFilter(5, "z.frx", {0, 0, 1, 1}));
}

// ---- quantitative analysis and flow tracking -------------------------------------------------

#include "view/analysis/plots/flowvolumes.h"
#include "view/analysis/plots/quantstats.h"
#include "view/analysis/testutil.h"

namespace {

// Sizes differ per axis and per cell, so a size or stride from the wrong axis shows.
AnalysisGrid Graded() {
    AnalysisGrid g = AnalysisGrid::FromNodes(analysistest::Nodes({1, 2, 3, 4}), analysistest::Nodes({5, 6, 7}),
                                             analysistest::Nodes({8, 9}));
    g.kind = {0, 1, 2};
    for (int k = 0; k < g.nz; ++k)
        for (int j = 0; j < g.ny; ++j)
            for (int i = 0; i < g.nx; ++i)
                g.entity[g.Flat(i, j, k)] = i < 2 ? 1 : 2;
    return g;
}

} // namespace

TEST(QuantSelection, IndexBoxIsOrderedClampedAndGivesFaceCoordinates) {
    const AnalysisGrid g = Graded();
    QuantBox b;
    const uint32_t start[3] = {10, 2, 1}, end[3] = {1, 0, 7};
    std::copy(start, start + 3, b.startIndex);
    std::copy(end, end + 3, b.endIndex);
    EXPECT_TRUE(OrderIndexBox(b));
    EXPECT_EQ(b.startIndex[0], 1u);
    EXPECT_EQ(b.endIndex[0], 10u);
    std::vector<QuantCell> cells;
    SelectIndexBox(g, b, cells);
    // x: 1 .. 3 (10 clamped), y: 0 .. 2, z: 1 .. 1 (7 clamped).
    EXPECT_EQ(b.endIndex[0], 3u);
    EXPECT_EQ(b.endIndex[2], 1u);
    ASSERT_EQ(cells.size(), 3u * 3u * 1u);
    EXPECT_EQ(cells.front(), (QuantCell{1, 0, 1}));
    EXPECT_EQ(cells.back(), (QuantCell{3, 2, 1}));
    const float startCoord[3] = {1, 0, 8}, endCoord[3] = {10, 18, 17};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(b.startCoord[a], startCoord[a]) << a;
        EXPECT_EQ(b.endCoord[a], endCoord[a]) << a;
    }
}

TEST(QuantSelection, CoordinateBox) {
    const AnalysisGrid g = Graded();
    struct Case {
        float s[3], e[3];
        bool found;
        uint32_t si[3], ei[3];
    } cases[] = {
        // On faces: x 1 and 6 are the faces of cells 0|1 and 2|3: start above, end below.
        {{1, 5, 8}, {6, 11, 17}, true, {1, 1, 1}, {2, 1, 1}},
        // Backwards and beyond the mesh: swapped, then clamped to the bounds.
        {{50, 18, 99}, {-3, 0, -1}, true, {0, 0, 0}, {3, 2, 1}},
        // Wholly below the mesh on y: nothing.
        {{0, -9, 0}, {5, -1, 9}, false, {}, {}},
    };
    for (const Case& c : cases) {
        QuantBox b;
        std::copy(c.s, c.s + 3, b.startCoord);
        std::copy(c.e, c.e + 3, b.endCoord);
        OrderCoordBox(b);
        std::vector<QuantCell> cells;
        EXPECT_EQ(SelectCoordBox(g, b, cells), c.found) << c.s[0];
        if (!c.found) {
            EXPECT_TRUE(cells.empty());
            continue;
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(b.startIndex[a], c.si[a]) << c.s[0] << " axis " << a;
            EXPECT_EQ(b.endIndex[a], c.ei[a]) << c.s[0] << " axis " << a;
        }
        EXPECT_EQ(cells.size(), std::size_t(c.ei[0] - c.si[0] + 1) * (c.ei[1] - c.si[1] + 1) * (c.ei[2] - c.si[2] + 1));
    }
}

TEST(QuantStatistics, VolumeAverageExtremesDeviationAndExclusions) {
    const AnalysisGrid g = Graded();
    const std::size_t n = g.CellCount();
    std::vector<float> value(n), fill(n, 1.0f), fraction(n, 0.5f);
    const QuantCell a{1, 0, 0}, b{3, 2, 1}, c{0, 1, 1};
    value[g.Flat(1, 0, 0)] = 2;
    value[g.Flat(3, 2, 1)] = 6;
    value[g.Flat(0, 1, 1)] = 100;
    fill[g.Flat(0, 1, 1)] = 0; // left out by "Filled Cell Only"
    const std::vector<QuantCell> cells{c, a, b};
    std::vector<QuantCell> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.front(), c);

    QuantOptions filled;
    filled.filledOnly = 1;
    // Cell a (2 x 5 x 8, cast: fraction 0.5) and b (4 x 7 x 9, mould: whole).
    QuantStats s = ComputeQuantStats(g, sorted, value.data(), fill.data(), fraction.data(), filled);
    EXPECT_EQ(s.count, 2);
    EXPECT_NEAR(s.volume, 40 + 252, 1e-3);
    EXPECT_EQ(s.average, 4.0f);
    EXPECT_EQ(s.maximum, 6.0f);
    EXPECT_EQ(s.minimum, 2.0f);
    EXPECT_EQ(s.deviation, 2.0f);

    QuantOptions one;
    one.useMax = 1;
    one.maxValue = 5;
    s = ComputeQuantStats(g, {a}, value.data(), fill.data(), nullptr, one);
    EXPECT_EQ(s.count, 1);
    EXPECT_NEAR(s.volume, 80, 1e-3);
    EXPECT_EQ(s.deviation, 0.0f);

    QuantOptions none;
    none.useMin = 1;
    none.minValue = 1000;
    s = ComputeQuantStats(g, sorted, value.data(), fill.data(), nullptr, none);
    const auto rows = QuantResultRows(s);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "Volume");
    EXPECT_EQ(rows[0][1], "0");

    // The clipboard text: five lines, "Volume" padded to 15.
    s = ComputeQuantStats(g, sorted, value.data(), fill.data(), fraction.data(), filled);
    const std::string text = QuantClipboardText(QuantResultRows(s));
    EXPECT_EQ(text, "Volume         : 292\nStd.Deviation  : 2\nMin            : 2\nMax            : 6\n"
                    "Average        : 4\n");

    // The CSV keeps the empty cell (filled-only does not apply) and gives unweighted volumes.
    const std::string csv = QuantCsvText(g, sorted, value.data(), filled);
    EXPECT_EQ(csv, "   i,    j,    k,   ID,       Volume,        Value,\n\n"
                   "   0,    1,    1,    1,    54.000000,          100,\n"
                   "   1,    0,    0,    1,    80.000000,            2,\n"
                   "   3,    2,    1,    2,   252.000000,            6,\n");
}

TEST(QuantSelection, EntitiesAndStlShapes) {
    const AnalysisGrid g = Graded();
    std::vector<QuantCell> cells;
    SelectEntities(g, {2, 1, 2}, cells);
    EXPECT_EQ(cells.size(), g.CellCount()); // each cell once

    // A box just inside x 0..3, y 0..11, z 0..8 as an ASCII STL: cells i 0..1, j 0..1, k 0.
    const auto dir = analysistest::Scratch();
    const float lo[3] = {0.1f, 0.1f, 0.1f}, hi[3] = {2.9f, 10.9f, 7.9f};
    auto v = [&](int m) {
        return std::to_string(m & 1 ? hi[0] : lo[0]) + " " + std::to_string(m & 2 ? hi[1] : lo[1]) + " " +
               std::to_string(m & 4 ? hi[2] : lo[2]);
    };
    // Corner bits x 1, y 2, z 4; the twelve outward triangles of the box.
    const int tri[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::string stl = "solid box\n";
    for (const auto& t : tri)
        stl += " facet normal 0 0 0\n  outer loop\n   vertex " + v(t[0]) + "\n   vertex " + v(t[1]) + "\n   vertex " +
               v(t[2]) + "\n  endloop\n endfacet\n";
    stl += "endsolid box\n";
    analysistest::WriteText(dir / "box.stl", stl);
    std::vector<int32_t> flags;
    cells.clear();
    std::string warning;
    ASSERT_TRUE(SelectShapes(g, {(dir / "missing.stl").string(), (dir / "box.stl").string()}, flags, cells,
                             &warning));
    EXPECT_EQ(warning, (dir / "missing.stl").string() + ": the file cannot be opened; it is left out");
    const std::vector<QuantCell> expect{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    EXPECT_EQ(cells, expect);
    EXPECT_EQ(flags.size(), std::size_t(6 * 5 * 4));
    EXPECT_EQ(flags[(std::size_t(1 + 1) * 5 + 1 + 1) * 4 + 1], 1); // cell (1, 1, 0)
    // No shape: nothing selected, every flag 0.
    cells.clear();
    SelectShapes(g, {}, flags, cells);
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 0);
}

TEST(FlowTracking, VolumesPerIdOverCastCellsAtTheIsoValue) {
    const AnalysisGrid g = Graded(); // i 0, 1 cast; i 2, 3 mould
    const std::size_t n = g.CellCount();
    std::vector<float> fill(n, 1.0f), id(n, 7.0f), fraction(n, 1.0f);
    id[g.Flat(0, 0, 0)] = 2.0f;
    id[g.Flat(1, 0, 0)] = 2.5f;  // a row of its own, also shown as 2
    id[g.Flat(0, 1, 0)] = 0.5f;  // (-1, 1): no row
    id[g.Flat(1, 1, 0)] = -0.5f; // no row
    id[g.Flat(0, 2, 0)] = -3.0f;
    fill[g.Flat(0, 2, 1)] = 0.25f;   // below the iso value: left out
    fill[g.Flat(1, 2, 1)] = 0.5f;    // at the iso value: counts with half its volume
    fraction[g.Flat(1, 2, 1)] = 0.5f; // and half of that is cut away
    const auto table = FlowTrackingVolumes(g, fill.data(), id.data(), fraction.data(), 0.5f);
    // ID 7: the cast cells left, mould cells never.
    float seven = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 2; ++k) {
                const std::size_t c = g.Flat(i, j, k);
                if (id[c] == 7.0f && fill[c] >= 0.5f) seven += g.size[0][i] * g.size[1][j] * g.size[2][k] * fill[c] * fraction[c];
            }
    ASSERT_EQ(table.size(), 6u);
    EXPECT_FLOAT_EQ(table.at(7.0f), seven);
    EXPECT_FLOAT_EQ(table.at(2.0f), 1 * 5 * 8);
    EXPECT_FLOAT_EQ(table.at(-3.0f), 1 * 7 * 8);
    const auto rows = FlowTrackingRows(table);
    std::vector<int> ids;
    for (const auto& r : rows)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int>{-3, 2, 2, 7}));
    EXPECT_TRUE(FlowTrackingVolumes(g, fill.data(), id.data(), nullptr, 2.0f).empty());
}
