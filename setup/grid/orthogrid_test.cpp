#include "setup/grid/orthogrid.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(OrthoGrid, AxisDerivesCountSizesMinimumAndExtent) {
    COrthoGrid m;
    ASSERT_TRUE(m.setAxis(1, {-5.0f, -3.0f, 0.0f, 10.0f}));
    EXPECT_EQ(m.ny(), 3);
    ASSERT_EQ(m.size[1].size(), 3u);
    EXPECT_FLOAT_EQ(m.size[1][0], 2.0f);
    EXPECT_FLOAT_EQ(m.size[1][2], 10.0f);
    EXPECT_FLOAT_EQ(m.minCoord[1], -5.0f);
    EXPECT_FLOAT_EQ(m.extent[1], 15.0f);
    EXPECT_EQ(m.node[1].size(), 4u);
}

TEST(OrthoGrid, BadAxesAreRejectedAndChangeNothing) {
    COrthoGrid m;
    ASSERT_TRUE(m.setAxis(0, {0.0f, 1.0f}));
    const std::vector<std::vector<float>> bad = {{}, {1.0f}, {0.0f, 0.0f}, {0.0f, 2.0f, 1.0f}};
    for (const auto& nodes : bad)
        EXPECT_FALSE(m.setAxis(0, nodes));
    EXPECT_FALSE(m.setAxis(3, {0.0f, 1.0f}));
    EXPECT_FALSE(m.setAxis(-1, {0.0f, 1.0f}));
    EXPECT_FALSE(m.setUniformAxis(0, 0.0f, 0.0f, 3));
    EXPECT_FALSE(m.setUniformAxis(0, 0.0f, 1.0f, 0));
    EXPECT_EQ(m.nx(), 1);
    EXPECT_FLOAT_EQ(m.extent[0], 1.0f);
}

TEST(OrthoGrid, CellIndexFollowsTheBorderedLayout) {
    COrthoGrid m;
    m.setUniformAxis(0, 0.0f, 1.0f, 2);
    m.setUniformAxis(1, 0.0f, 1.0f, 3);
    m.setUniformAxis(2, 0.0f, 1.0f, 4);
    EXPECT_FALSE(m.isConsistent());
    m.allocateCells();
    ASSERT_TRUE(m.isConsistent());
    ASSERT_EQ(m.cells.size(), size_t(4 * 5 * 6));
    // ((i+1)(ny+2)+(j+1))(nz+2)+(k+1)
    EXPECT_EQ(m.cellIndex(0, 0, 0), size_t((1 * 5 + 1) * 6 + 1));
    EXPECT_EQ(m.cellIndex(1, 2, 3), size_t((2 * 5 + 3) * 6 + 4));
    EXPECT_EQ(m.cellIndex(-1, -1, -1), 0u);
    EXPECT_EQ(m.cellIndex(2, 3, 4), m.cells.size() - 1);

    m.setCell(1, 2, 3, 7);
    EXPECT_EQ(m.cells[size_t((2 * 5 + 3) * 6 + 4)], 7);
    EXPECT_EQ(m.cellAt(1, 2, 3), 7);
}

TEST(OrthoGrid, BorderCellsStayAir) {
    COrthoGrid m;
    for (int a = 0; a < 3; ++a)
        m.setUniformAxis(a, 0.0f, 2.0f, 3);
    m.allocateCells();
    m.fillBox(-5, -5, -5, 10, 10, 10, 4); // clipped to the inner cells
    m.setCell(-1, 0, 0, 9);
    m.setCell(0, 3, 0, 9);
    int inner = 0;
    for (int i = -1; i <= 3; ++i)
        for (int j = -1; j <= 3; ++j)
            for (int k = -1; k <= 3; ++k) {
                const bool border = i < 0 || j < 0 || k < 0 || i == 3 || j == 3 || k == 3;
                EXPECT_EQ(m.cellAt(i, j, k), border ? 0 : 4) << i << " " << j << " " << k;
                inner += border ? 0 : 1;
            }
    EXPECT_EQ(inner, 27);
}

TEST(OrthoGrid, ClearEmptiesEverything) {
    COrthoGrid m;
    for (int a = 0; a < 3; ++a)
        m.setUniformAxis(a, 1.0f, 1.0f, 2);
    m.allocateCells();
    m.gateFaces.resize(2);
    m.clear();
    EXPECT_EQ(m.nx(), 0);
    EXPECT_TRUE(m.cells.empty());
    EXPECT_TRUE(m.gateFaces.empty());
    EXPECT_EQ(m.cellArraySize(), 0u);
    m.allocateCells();
    EXPECT_TRUE(m.cells.empty());
}

// ---- grid storage and queries -------------------------------------------------------------

#include "platform/base/usermsg.h"

TEST(OrthoGrid, AllocateGridTurnsZeroCountsIntoOne) {
    COrthoGrid m;
    ASSERT_EQ(m.allocateGrid(0, 5, 0), 1);
    EXPECT_EQ(m.nx(), 1);
    EXPECT_EQ(m.ny(), 5);
    EXPECT_EQ(m.nz(), 1);
    EXPECT_EQ(m.allocatedN[1], 5);
    EXPECT_EQ(m.cells.size(), size_t(3 * 7 * 3));
    EXPECT_EQ(m.cellIndex(-1, -1, -1), 0u);
    EXPECT_EQ(m.cellIndex(m.nx(), m.ny(), m.nz()), m.cells.size() - 1);
    // Guard slots of the axis arrays.
    m.minCoord[0] = 2.0f;
    m.size[0][0] = 3.0f;
    m.accumulateNodes();
    EXPECT_EQ(m.nodeAt(0, -1), 2.0f - 1e10f);
    EXPECT_EQ(m.nodeAt(0, 1), 5.0f);
    EXPECT_EQ(m.nodeAt(0, 2), 0.0f);
    EXPECT_EQ(m.sizeAt(0, -1), 0.0f);
    EXPECT_EQ(m.sizeAt(0, 1), 0.0f);
}

TEST(OrthoGrid, FillCellsReachesTheBorder) {
    COrthoGrid m;
    m.allocateGrid(2, 3, 4);
    m.fillCells(7);
    for (int32_t v : m.cells)
        ASSERT_EQ(v, 7);
}

TEST(OrthoGrid, FailedAllocationShowsTheMessageAndLeavesNoCells) {
    tn::UserMessageRecorder rec;
    COrthoGrid m;
    // (2^31)^3 cells cannot be addressed at all.
    EXPECT_EQ(m.allocateGrid(2147483645, 2147483645, 2147483645), 0);
    EXPECT_TRUE(m.cells.empty());
    EXPECT_EQ(m.nx(), 2147483645);
    ASSERT_EQ(rec.ids(), std::vector<unsigned>{59418});
    EXPECT_EQ(rec.records()[0].text, "Fail to allocate memory.");
}

TEST(OrthoGrid, QueriesWithoutDataGiveTheirNeutralValues) {
    COrthoGrid m;
    m.allocateGrid(2, 2, 2);
    EXPECT_EQ(m.getEntityVolume(5), 0.0f);
    float mn[3], mx[3];
    m.getEntityCellBounds(5, mn, mx);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(mn[a], 3.4028235e38f);
        EXPECT_EQ(mx[a], -3.4028235e38f);
    }
    EXPECT_EQ(m.thresholdRatio, 0.02f);
}

TEST(OrthoGrid, CellBoundsAreLowerNodesAndSizeRangePerAxis) {
    COrthoGrid m;
    m.setAxis(0, {0.0f, 1.0f, 3.0f, 6.0f});
    m.setAxis(1, {0.0f, 2.0f});
    m.setAxis(2, {0.0f, 5.0f, 6.0f});
    m.allocateCells();
    m.setCell(1, 0, 0, 4);
    m.setCell(2, 0, 1, 4);
    float mn[3], mx[3];
    m.getEntityCellBounds(4, mn, mx);
    EXPECT_EQ(mn[0], 1.0f);
    EXPECT_EQ(mx[0], 3.0f); // lower node of the highest cell
    EXPECT_EQ(mx[2], 5.0f);
    float lo[3], hi[3];
    EXPECT_TRUE(m.getCellSizeRange(lo, hi));
    EXPECT_EQ(lo[0], 1.0f);
    EXPECT_EQ(hi[0], 3.0f);
    EXPECT_EQ(lo[2], 1.0f);
    EXPECT_EQ(hi[2], 5.0f);
}

// Each axis graded in its own way, so a node array from the wrong axis gives other cells.
TEST(OrthoGrid, FindGridCellIndexPerAxis) {
    COrthoGrid g;
    ASSERT_TRUE(g.setAxis(0, {0.0f, 1.0f, 3.0f, 7.0f}));
    ASSERT_TRUE(g.setAxis(1, {-5.0f, -4.5f, 0.0f, 10.0f, 30.0f}));
    ASSERT_TRUE(g.setAxis(2, {100.0f, 102.0f}));
    const float below = std::nextafter(0.0f, -1.0f);
    const struct {
        int axis;
        float x;
        int32_t cell;
    } cases[] = {
        {0, 0.0f, 0},   {0, 0.5f, 0},   {0, 1.0f, 1}, {0, 3.0f, 2},  {0, 7.0f, 2},   {0, 7.001f, -2},
        {0, below, -1}, {0, std::nanf(""), -1},
        {1, -5.0f, 0},  {1, -4.5f, 1},  {1, -1.0f, 1}, {1, 0.0f, 2}, {1, 29.9f, 3},  {1, 30.0f, 3},
        {1, 31.0f, -2}, {1, -5.01f, -1},
        {2, 100.0f, 0}, {2, 101.0f, 0}, {2, 102.0f, 0}, {2, 99.0f, -1}, {2, 103.0f, -2},
        {3, 1.0f, -1},  {-1, 1.0f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGridCellIndex(g, c.x, c.axis), c.cell) << "axis " << c.axis << " x " << c.x;
    EXPECT_EQ(FindGridCellIndex(COrthoGrid(), 0.0f, 0), -1); // no nodes
}
