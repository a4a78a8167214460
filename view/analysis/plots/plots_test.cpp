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
