#include "setup/mesh/orthomesh.h"

#include <gtest/gtest.h>

TEST(OrthoMesh, AxisDerivesCountSizesMinimumAndExtent) {
    COrthoMesh m;
    ASSERT_TRUE(m.setAxis(1, {-5.0f, -3.0f, 0.0f, 10.0f}));
    EXPECT_EQ(m.ny(), 3);
    ASSERT_EQ(m.size[1].size(), 3u);
    EXPECT_FLOAT_EQ(m.size[1][0], 2.0f);
    EXPECT_FLOAT_EQ(m.size[1][2], 10.0f);
    EXPECT_FLOAT_EQ(m.minCoord[1], -5.0f);
    EXPECT_FLOAT_EQ(m.extent[1], 15.0f);
    EXPECT_EQ(m.node[1].size(), 4u);
}

TEST(OrthoMesh, BadAxesAreRejectedAndChangeNothing) {
    COrthoMesh m;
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

TEST(OrthoMesh, CellIndexFollowsTheBorderedLayout) {
    COrthoMesh m;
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

TEST(OrthoMesh, BorderCellsStayAir) {
    COrthoMesh m;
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

TEST(OrthoMesh, ClearEmptiesEverything) {
    COrthoMesh m;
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
