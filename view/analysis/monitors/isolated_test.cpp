#include <gtest/gtest.h>

#include <cmath>

#include "view/analysis/monitors/isolated.h"
#include "view/analysis/testutil.h"

namespace {

struct Field {
    int nx, ny, nz;
    GridArray values, mask;
    CellLinkArray cells;
    Field(int x, int y, int z) : nx(x), ny(y), nz(z) {
        values = Alloc3DInt(x, y, z);
        mask = Alloc3DInt(x, y, z);
        Fill3DFloat(values, 0.0f, x, y, z);
        Zero3DInt(mask, x, y, z);
        cells = Alloc3DCellLinks(x, y, z);
    }
    ~Field() {
        Release3DInt(values, nx, ny);
        Release3DInt(mask, nx, ny);
        Free3DCellLinks(cells, nx, ny);
    }
    int Label(int slabs, float t = 0.5f, int direction = 0, int maskFlag = 0) {
        CellLink fresh{-1, 0, 0, 1};
        Fill3DCellLinks(cells, fresh, nx, ny, nz);
        int32_t count = -7;
        EXPECT_EQ(LabelIsolatedVolumes(cells, count, values, nullptr, mask, maskFlag, nx, ny, nz, t,
                                       direction, slabs),
                  1);
        return count;
    }
    int L(int i, int j, int k) const { return cells[i][j][k].label; }
};

TEST(IsolatedVolumes, BodiesAcrossSlabFaces) {
    // Cut along x (10 cells): a U through two slab faces, and two cubes meeting at one corner
    // that lies on a slab face.
    Field f(10, 4, 4);
    for (int i = 0; i < 10; ++i)
        f.values[i][0][0].f = f.values[i][2][0].f = 1.0f;
    f.values[9][1][0].f = 1.0f;
    f.values[4][3][3].f = 1.0f;
    f.values[5][2][2].f = 1.0f; // touches (4, 3, 3) at a corner only
    f.values[0][3][3].f = 1.0f; // alone
    for (int slabs : {1, 2, 3, 5, 16}) {
        SCOPED_TRACE(slabs);
        ASSERT_EQ(f.Label(slabs), 3);
        EXPECT_EQ(f.L(0, 0, 0), 0);
        EXPECT_EQ(f.L(3, 2, 0), 0);
        EXPECT_EQ(f.L(0, 3, 3), 1); // found second in the i, j, k scan
        EXPECT_EQ(f.L(4, 3, 3), 2);
        EXPECT_EQ(f.L(5, 2, 2), 2);
        EXPECT_EQ(f.L(1, 1, 1), -1);
    }
}

TEST(IsolatedVolumes, TestsDirectionsAndMask) {
    Field f(3, 5, 2); // cut along y
    for (int j = 0; j < 5; ++j)
        f.values[1][j][0].f = 1.0f;
    f.values[2][2][1].f = NAN;
    const struct {
        float t;
        int direction, maskFlag, want;
    } cases[] = {
        {0.5f, 0, 0, 1}, // the bar
        {0.5f, 1, 0, 1}, // everything else (one body around the bar), NaN never
        {0.5f, 2, 0, 0}, // no cell passes
        {0.5f, 0, 1, 2}, // the mask cuts the bar in two
    };
    for (int j = 0; j < 5; ++j)
        if (j != 2) f.mask[1][j][0].i = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction * 10 + c.maskFlag);
        EXPECT_EQ(f.Label(2, c.t, c.direction, c.maskFlag), c.want);
    }
    EXPECT_EQ(f.L(1, 2, 0), -1);
    EXPECT_EQ(f.L(1, 1, 0), 0);
    EXPECT_EQ(f.L(1, 3, 0), 1);
    EXPECT_EQ(f.Label(2, 0.5f, 1, 0), 1);
    EXPECT_EQ(f.L(2, 2, 1), -1); // NaN
    EXPECT_EQ(f.L(1, 2, 0), -1);
    // A cell the caller did not make eligible never belongs to a body.
    CellLink fresh{-1, 0, 0, 1};
    Fill3DCellLinks(f.cells, fresh, 3, 5, 2);
    f.cells[1][2][0].eligible = 0;
    int32_t count = 0;
    LabelIsolatedVolumes(f.cells, count, f.values, nullptr, nullptr, 0, 3, 5, 2, 0.5f, 0, 3);
    EXPECT_EQ(count, 2);
}

TEST(IsolatedVolumes, Measure) {
    Field f(4, 3, 2);
    f.values[0][0][0].f = 1.0f;
    f.values[3][2][1].f = 1.0f;
    f.values[3][1][1].f = 1.0f;
    GridArray result = Alloc3DInt(4, 3, 2);
    Fill3DFloat(result, -4.0f, 4, 3, 2);
    result[3][1][1].f = -2.5f;
    ASSERT_EQ(f.Label(2), 2);
    const AnalysisGrid g = analysistest::Graded(4, 3, 2);
    std::vector<IsolatedVolume> r;
    MeasureIsolatedVolumes(r, f.values, result, f.cells, 2, g);
    ASSERT_EQ(r.size(), 2u);
    const float v0 = 1.0f * 2.0f * 3.0f;
    EXPECT_EQ(r[0].cellCount, 1);
    EXPECT_FLOAT_EQ(r[0].volume, v0);
    EXPECT_FLOAT_EQ(r[0].centroid[0], 0.5f);
    EXPECT_FLOAT_EQ(r[0].centroid[1], 1.0f);
    EXPECT_FLOAT_EQ(r[0].centroid[2], 1.5f);
    EXPECT_NEAR(r[0].radius, std::cbrt(3.0 * v0 / (4.0 * M_PI)), 1e-5);
    EXPECT_EQ(r[1].cellCount, 2);
    EXPECT_EQ(r[1].maxValue, -2.5f); // all values negative
    EXPECT_EQ(r[1].minValue, -4.0f);
    EXPECT_FLOAT_EQ(r[1].volume, 2.5f * (2.25f + 2.5f) * 2.8f);
    // Nothing passes: no body, no record.
    Fill3DFloat(f.values, 0.0f, 4, 3, 2);
    ASSERT_EQ(f.Label(0), 0);
    MeasureIsolatedVolumes(r, f.values, nullptr, f.cells, 0, g);
    EXPECT_TRUE(r.empty());
    Release3DInt(result, 4, 3);
}

} // namespace
