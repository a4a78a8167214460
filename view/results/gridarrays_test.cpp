// Grid cell arrays: halo addressing, fills, release and the slab split.
#include <gtest/gtest.h>

#include "view/results/gridarrays.h"

#include <set>

TEST(GridArrays, EveryIndexFromMinusOneToNIsItsOwnCell) {
    // Graded counts so a stride of the wrong axis shows.
    const int nx = 2, ny = 3, nz = 5;
    for (bool parallel : {false, true}) {
        GridArray a = parallel ? Alloc3DIntParallel(nx, ny, nz) : Alloc3DInt(nx, ny, nz);
        ASSERT_NE(a, nullptr);
        std::set<const GridCell*> seen;
        for (int i = -1; i <= nx; ++i)
            for (int j = -1; j <= ny; ++j)
                for (int k = -1; k <= nz; ++k) {
                    a[i][j][k].i = 10000 * (i + 1) + 100 * (j + 1) + (k + 1);
                    seen.insert(&a[i][j][k]);
                }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>((nx + 2) * (ny + 2) * (nz + 2)));
        for (int i = -1; i <= nx; ++i)
            for (int j = -1; j <= ny; ++j)
                for (int k = -1; k <= nz; ++k)
                    ASSERT_EQ(a[i][j][k].i, 10000 * (i + 1) + 100 * (j + 1) + (k + 1));
        if (parallel)
            Free3DIntParallel(a, nx, ny);
        else
            Free3DInt(a, nx, ny);
        EXPECT_EQ(a, nullptr);
    }
}

TEST(GridArrays, FillsReachTheHalo) {
    GridArray a = Alloc3DInt(1, 1, 1);
    a[0][0][0].i = 5;
    Zero3DInt(a, 1, 1, 1);
    EXPECT_EQ(a[-1][-1][-1].i, 0);
    EXPECT_EQ(a[1][1][1].i, 0);
    EXPECT_EQ(a[0][0][0].i, 0);
    Fill3DFloat(a, 2.5f, 1, 1, 1);
    EXPECT_EQ(a[-1][1][-1].f, 2.5f);
    EXPECT_EQ(a[1][-1][1].f, 2.5f);
    Release3DInt(a, 1, 1);

    CellLinkArray links = Alloc3DCellLinks(2, 1, 3);
    EXPECT_EQ(links[-1][-1][-1].label, -1);
    EXPECT_EQ(links[2][1][3].eligible, 0);
    Fill3DCellLinks(links, CellLink{4, 3, 2, 1}, 2, 1, 3);
    EXPECT_EQ(links[2][-1][3].label, 4);
    EXPECT_EQ(links[-1][1][-1].eligible, 1);
    Free3DCellLinks(links, 2, 1);
    EXPECT_EQ(links, nullptr);
}

TEST(GridArrays, ReleasingNullDoesNothing) {
    GridArray a = nullptr;
    CellLinkArray l = nullptr;
    EXPECT_EQ(Release3DInt(a, 3, 3), 1);
    EXPECT_EQ(Free3DIntParallel(a, 3, 3), 1);
    EXPECT_EQ(Free3DCellLinks(l, 3, 3), 1);
    EXPECT_EQ(Zero3DInt(a, 3, 3, 3), 1);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(Alloc3DIntParallel(-1, 2, 2), nullptr);
    EXPECT_THROW(Alloc3DInt(-1, 2, 2), std::bad_alloc);
}

TEST(GridArrays, SlabsTileTheLongestAxis) {
    struct Case {
        int index, count, nx, ny, nz;
        GridSlab expected;
    } cases[] = {
        {2, 4, 10, 6, 6, {5, 0, 0, 7, 6, 6, 0}}, {0, 3, 6, 6, 4, {0, 0, 0, 6, 2, 4, 1}},
        {1, 3, 6, 6, 4, {0, 2, 0, 6, 4, 4, 1}},  {1, 2, 6, 6, 6, {0, 0, 3, 6, 6, 6, 2}},
        {7, 8, 3, 3, 5, {0, 0, 4, 3, 3, 5, 2}}, // more slabs than cells: some are empty
        {6, 8, 3, 3, 5, {0, 0, 3, 3, 3, 4, 2}},  {5, 8, 3, 3, 5, {0, 0, 3, 3, 3, 3, 2}},
    };
    for (const Case& c : cases) {
        GridSlab s;
        EXPECT_EQ(SplitGridSlab(s, c.index, c.count, c.nx, c.ny, c.nz), 1);
        const int got[7] = {s.i0, s.j0, s.k0, s.i1, s.j1, s.k1, s.axis};
        const int want[7] = {c.expected.i0, c.expected.j0, c.expected.k0,  c.expected.i1,
                             c.expected.j1, c.expected.k1, c.expected.axis};
        for (int f = 0; f < 7; ++f)
            EXPECT_EQ(got[f], want[f]) << "slab " << c.index << "/" << c.count << " field " << f;
    }
}
