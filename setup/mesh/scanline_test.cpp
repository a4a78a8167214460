#include "setup/mesh/scanline.h"

#include "setup/mesh/meshparam.h"
#include "setup/mesh/testshapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A uniform grid of n cells of size h per axis from `origin`, with its bordered cell array.
struct Grid {
    std::vector<float> sizes[3], nodes[3];
    std::vector<int32_t> cells;
    VoxelGrid g;
    Grid(int n, float h, float origin = 0.0f, int32_t fill = 0) : Grid(n, n, n, h, origin, fill) {}
    Grid(int nx, int ny, int nz, float h, float origin, int32_t fill) {
        const int c[3] = {nx, ny, nz};
        for (int a = 0; a < 3; ++a) {
            sizes[a].assign(size_t(c[a]), h);
            nodes[a].resize(size_t(c[a]) + 1);
            for (int i = 0; i <= c[a]; ++i)
                nodes[a][size_t(i)] = origin + h * float(i);
            g.min[a] = origin;
            g.extent[a] = h * float(c[a]);
            g.sizes[a] = sizes[a].data();
            g.nodes[a] = nodes[a].data();
        }
        g.nx = nx;
        g.ny = ny;
        g.nz = nz;
        cells.assign(size_t(nx + 2) * size_t(ny + 2) * size_t(nz + 2), fill);
    }
    int32_t at(int i, int j, int k) const {
        return cells[(size_t(i + 1) * size_t(g.ny + 2) + size_t(j + 1)) * size_t(g.nz + 2) + size_t(k + 1)];
    }
};

ShapeIdMap Map(std::initializer_list<std::pair<int32_t, bool>> shapes) {
    ShapeIdMap m;
    m.resize(int32_t(shapes.size()));
    int id = 1;
    for (const auto& s : shapes) {
        m.entityNumber[size_t(id)] = s.first;
        m.cast[size_t(id)] = s.second ? 1 : 0;
        m.largestEntity = std::max(m.largestEntity, s.first);
        ++id;
    }
    return m;
}

std::vector<ScanTriangle> Tris(const testshapes::Surface& s, int32_t shapeId, int32_t type) {
    return testshapes::ToScanTriangles(s, shapeId, type);
}

} // namespace

TEST(ScanLine, LookupFindsTheCellHoldingACoordinate) {
    Grid grid(5, 2.0f, 1.0f);
    AxisLookup lk;
    AxisLookup_Build(lk, grid.g);
    struct Case {
        float x;
        int32_t cell;
    };
    const Case cases[] = {{1.0f, 0}, {11.0f, 4}, {-3.0f, 0}, {50.0f, 4}, {2.9f, 0}, {3.0f, 1}, {3.1f, 1}, {10.9f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisLookup_Find(c.x, 0, grid.g, lk), c.cell) << c.x;
    EXPECT_EQ(lk.table[0][0], 0);
    EXPECT_EQ(lk.table[0][kAxisLookupBins], 4);
    EXPECT_FLOAT_EQ(lk.width(0), 10.0f / 10000.0f);
    // A grid whose last node stops short of min + extent still answers a real cell.
    Grid shortGrid(5, 2.0f);
    shortGrid.g.extent[1] = 10.4f;
    AxisLookup_Build(lk, shortGrid.g);
    EXPECT_EQ(AxisLookup_Find(10.2f, 1, shortGrid.g, lk), 4);
}

// The lookup table skips over runs of bins; every entry must still be what walking the bins
// one by one gives: the count of leading nodes below min + k w - 1e-5, less one, clamped.
TEST(ScanLine, LookupTableMatchesTheBinByBinWalk) {
    struct Case {
        const char* what;
        std::vector<float> nodes;
        float min, extent;
    };
    std::vector<Case> cases = {
        {"graded", {0, 0.5f, 0.75f, 3, 3.01f, 9, 10}, 0, 10},
        {"nodes on bin starts", {}, 0, 1},
        {"far from the origin", {1e6f, 1e6f + 0.5f, 1e6f + 1.0f, 1e6f + 7.0f}, 1e6f, 7},
        {"negative origin, short last node", {-4, -3.5f, -1, 2.9f}, -4, 7},
        {"nodes beyond the extent", {-5, 0, 20, 40}, 0, 10},
        {"a NaN node", {0, 1, NAN, 3, 4}, 0, 4},
        {"one cell", {2, 3}, 2, 1},
        {"zero extent", {1, 1, 1}, 1, 0},
        {"negative extent", {0, 1, 2}, 2, -2},
        {"NaN extent", {0, 1, 2}, 0, NAN},
        {"infinite extent", {0, 1, 2}, 0, INFINITY},
        {"more cells than bins", {}, -1, 3},
    };
    for (int i = 0; i <= 1000; ++i) // node i at bin start 10 i (before the 1e-5 offset)
        cases[1].nodes.push_back(float(i) * 0.001f);
    for (int i = 0; i <= 25000; ++i)
        cases.back().nodes.push_back(-1.0f + 3.0f * float(i) / 25000.0f);
    for (const Case& c : cases) {
        VoxelGrid g;
        const int32_t n = int32_t(c.nodes.size()) - 1;
        for (int a = 0; a < 3; ++a) {
            g.min[a] = c.min;
            g.extent[a] = c.extent;
            g.nodes[a] = c.nodes.data();
            g.sizes[a] = c.nodes.data();
        }
        g.nx = g.ny = g.nz = n;
        AxisLookup lk;
        AxisLookup_Build(lk, g);
        const float w = c.extent / float(kAxisLookupBins);
        std::vector<int32_t> walk = {0};
        for (int32_t k = 1, below = 0; k < kAxisLookupBins; ++k) {
            while (below <= n && c.nodes[size_t(below)] < c.min + float(k) * w - 1e-5f)
                ++below;
            walk.push_back(std::clamp(below - 1, 0, std::max(n, 0)));
        }
        walk.push_back(n - 1);
        for (int k = 0; k <= kAxisLookupBins; ++k)
            ASSERT_EQ(lk.table[2][size_t(k)], walk[size_t(k)]) << c.what << ", bin " << k;
    }
}

TEST(ScanLine, MergeCountsASharedEdgeOnceAndAFoldNever) {
    CScanLine ray;
    ray.crossings = {{3.0f, true, 1, false},  {1.0f, false, 1, false}, {1.000001f, false, 1, false},
                     {3.0f, true, 1, false},  {2.0f, false, 2, false}, {2.0f, true, 2, false},
                     {0.5f, false, 3, false}};
    ScanLine_MergeCrossings(ray);
    ASSERT_EQ(ray.crossings.size(), 3u);
    EXPECT_EQ(ray.crossings[0].shapeId, 3);
    EXPECT_EQ(ray.crossings[1].depth, 1.0f);
    EXPECT_EQ(ray.crossings[2].depth, 3.0f);
    // Only neighbours after sorting are compared: another shape between keeps both.
    ray.crossings = {{1.0f, false, 1, false}, {1.0f, false, 3, false}, {1.000001f, false, 1, false}};
    ScanLine_MergeCrossings(ray);
    EXPECT_EQ(ray.crossings.size(), 3u);
}

TEST(ScanLine, MarkingFindsCellsFromTheOtherEnd) {
    const float nodes[5] = {0, 1, 2, 3, 4};
    const float sizes[4] = {1, 1, 1, 1};
    int32_t out[4];
    CScanLine ray;
    ray.crossings = {{2.8f, true, 1, false}}; // the entry triangle is missing
    ScanLine_MarkCells(ray, 1, out, 4, nodes, sizes);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 0);
    // Overlap: the smaller id wins.
    ray.crossings = {{0.2f, false, 2, false}, {1.2f, false, 1, false}, {2.2f, true, 1, false}, {3.2f, true, 2, false}};
    ScanLine_MarkCells(ray, 2, out, 4, nodes, sizes);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(out[3], 0);
}

TEST(ScanLine, OneRayModeCases) {
    struct Case {
        const char* name;
        bool vote;
    };
    for (bool vote : {false, true}) {
        // Aligned cube: exactly the cells whose centres lie inside.
        Grid grid(6, 1.0f);
        auto tris = Tris(testshapes::Box(1, 1, 1, 4, 3, 5), 1, 1);
        ScanLine_Voxelize(grid.g, grid.cells.data(), tris, Map({{7, true}}), vote);
        int filled = 0;
        for (int i = -1; i <= 6; ++i)
            for (int j = -1; j <= 6; ++j)
                for (int k = -1; k <= 6; ++k) {
                    const bool in = i >= 1 && i < 4 && j >= 1 && j < 3 && k >= 1 && k < 5;
                    EXPECT_EQ(grid.at(i, j, k), in ? 7 : 0) << vote << " " << i << j << k;
                    filled += in;
                }
        EXPECT_EQ(filled, 24);

        // Two overlapping cubes: the overlap takes the shape listed first.
        Grid two(6, 1.0f);
        auto a = Tris(testshapes::Box(0, 0, 0, 3, 3, 3), 1, 1);
        auto b = Tris(testshapes::Box(2, 2, 2, 5, 5, 5), 2, 2);
        a.insert(a.end(), b.begin(), b.end());
        ScanLine_Voxelize(two.g, two.cells.data(), a, Map({{4, true}, {9, false}}), vote);
        EXPECT_EQ(two.at(2, 2, 2), 4);
        EXPECT_EQ(two.at(3, 3, 3), 9);
        EXPECT_EQ(two.at(0, 0, 0), 4);

        // A ray through the diagonal shared by the two triangles of every face.
        Grid diag(4, 1.0f, 0.0f);
        ScanLine_Voxelize(diag.g, diag.cells.data(), Tris(testshapes::Box(0, 0, 0, 4, 4, 2), 1, 1),
                          Map({{3, true}}), vote);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(diag.at(i, i, 1), 3);
            EXPECT_EQ(diag.at(i, i, 2), 0);
        }
    }
}

// A plate 150 x 100 mm meshed with cells 6, 8 and 5 mm from -30 mm: the rays at (9, 6),
// (21, 14), ... lie on its faces' diagonals within a rounding. Each must meet one of the two
// triangles of the bottom face: a ray that met neither filled the column below the plate.
TEST(ScanLine, RaysOnAGradedFacesDiagonalMeetOneOfItsTriangles) {
    const int n[3] = {40, 30, 16};
    const float h[3] = {6.0f, 8.0f, 5.0f};
    std::vector<float> sizes[3], nodes[3];
    VoxelGrid g;
    for (int a = 0; a < 3; ++a) {
        sizes[a].assign(size_t(n[a]), h[a]);
        for (int i = 0; i <= n[a]; ++i)
            nodes[a].push_back(-30.0f + h[a] * float(i));
        g.min[a] = -30.0f;
        g.extent[a] = h[a] * float(n[a]);
        g.sizes[a] = sizes[a].data();
        g.nodes[a] = nodes[a].data();
    }
    g.nx = n[0], g.ny = n[1], g.nz = n[2];
    for (bool vote : {false, true}) {
        std::vector<int32_t> cells(size_t(n[0] + 2) * size_t(n[1] + 2) * size_t(n[2] + 2), 0);
        ScanLine_Voxelize(g, cells.data(), Tris(testshapes::Box(0, 0, 0, 150, 100, 20), 1, 1), Map({{1, true}}),
                          vote);
        int inside = 0, stray = 0;
        for (int i = 0; i < n[0]; ++i)
            for (int j = 0; j < n[1]; ++j)
                for (int k = 0; k < n[2]; ++k) {
                    const float x = -27.0f + 6.0f * float(i), y = -26.0f + 8.0f * float(j),
                                z = -27.5f + 5.0f * float(k);
                    const bool in = x > 0 && x < 150 && y > 0 && y < 100 && z > 0 && z < 20;
                    const int32_t got =
                        cells[(size_t(i + 1) * size_t(n[1] + 2) + size_t(j + 1)) * size_t(n[2] + 2) + size_t(k + 1)];
                    inside += in && got == 1;
                    stray += !in && got != 0;
                }
        EXPECT_EQ(stray, 0) << "vote " << vote;
        EXPECT_EQ(inside, 25 * 12 * 4) << "vote " << vote;
    }
}

TEST(ScanLine, MissingEntryTriangleStillFillsUpToTheExit) {
    Grid grid(6, 1.0f);
    auto tris = Tris(testshapes::Box(1, 1, 1, 5, 5, 5), 1, 1);
    // Drop one triangle of the -Z face (the entry side of the z rays).
    for (size_t i = 0; i < tris.size(); ++i)
        if (tris[i].normal[2] < -0.5f) {
            tris.erase(tris.begin() + long(i));
            break;
        }
    ScanLine_Voxelize(grid.g, grid.cells.data(), tris, Map({{2, true}}), false);
    for (int i = 1; i < 5; ++i)
        for (int j = 1; j < 5; ++j)
            for (int k = 1; k < 5; ++k)
                ASSERT_EQ(grid.at(i, j, k), 2);
    EXPECT_EQ(grid.at(2, 2, 0), 0);
}

TEST(ScanLine, VoteKeepsTheCellWhenThePassesDisagree) {
    // Three open shapes over one box, each seen only by the rays of one direction.
    auto faces = [](int axis, int32_t id) {
        auto all = Tris(testshapes::Box(1, 1, 1, 3, 3, 3), id, 0);
        std::vector<ScanTriangle> keep;
        for (const auto& t : all)
            if (std::fabs(t.normal[axis]) > 0.5f) keep.push_back(t);
        return keep;
    };
    auto tris = faces(2, 1);
    for (auto& t : faces(0, 2))
        tris.push_back(t);
    for (auto& t : faces(1, 3))
        tris.push_back(t);
    const ShapeIdMap map = Map({{5, false}, {6, false}, {7, false}});
    Grid voted(4, 1.0f, 0.0f, 9);
    ScanLine_Voxelize(voted.g, voted.cells.data(), tris, map, true);
    EXPECT_EQ(voted.at(1, 1, 1), 9); // 5, 6, 7: no two agree
    EXPECT_EQ(voted.at(0, 0, 0), 9);
    Grid plain(4, 1.0f, 0.0f, 9);
    ScanLine_Voxelize(plain.g, plain.cells.data(), tris, map, false);
    EXPECT_EQ(plain.at(1, 1, 1), 5);
    // Two passes agreeing decide.
    auto twoOfThree = faces(2, 1);
    for (auto& t : faces(0, 1))
        twoOfThree.push_back(t);
    Grid agreed(4, 1.0f, 0.0f, 9);
    ScanLine_Voxelize(agreed.g, agreed.cells.data(), twoOfThree, Map({{5, false}}), true);
    EXPECT_EQ(agreed.at(2, 2, 2), 5);
}

TEST(ScanLine, SubcellRecordOfAHalfFilledCell) {
    // One cell [0, 2]^3; a cast box over its lower half in z, wider than the cell in x and y.
    Grid grid(1, 2.0f);
    auto tris = Tris(testshapes::Box(-1, -1, -1, 3, 3, 1), 1, 1);
    MeshParamInfo cut;
    std::vector<float> vol(3, 0.0f);
    EXPECT_EQ(ScanLine_VoxelizeSubcells(grid.g, cut, grid.cells.data(), vol.data(), tris, Map({{1, true}}), 2), 1);
    EXPECT_EQ(grid.at(0, 0, 0), 1);
    ASSERT_EQ(cut.records.size(), 1u);
    const float want[7] = {0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.5f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cut.records[0].v[i], want[i]) << i;
    EXPECT_FLOAT_EQ(vol[1], 4.0f);
}

TEST(ScanLine, SubcellThresholdAndNonCastCells) {
    struct Case {
        float top;     // the entity box covers z in [-1, top] of the cell [0, 2]
        bool cast;
        int thresholdOn;
        int32_t cell;  // the cell afterwards (starts 9)
    };
    const Case cases[] = {
        {0.5f, true, 1, 1},  // one sub-cell in z of len 4: 16 of 64 > T = int(64 * 0.02) = 1
        {0.5f, true, 0, 1},
        {1.5f, false, 0, 2}, // non-cast over 3/4: fewer than half empty
        {0.5f, false, 0, 9}, // non-cast over 1/4: the cell keeps its value
    };
    for (const auto& c : cases) {
        Grid grid(1, 2.0f, 0.0f, 9);
        grid.g.thresholdOn = c.thresholdOn;
        auto tris = Tris(testshapes::Box(-1, -1, -1, 3, 3, c.top), 1, c.cast ? 1 : 2);
        MeshParamInfo cut;
        std::vector<float> vol(11, 0.0f);
        ScanLine_VoxelizeSubcells(grid.g, cut, grid.cells.data(), vol.data(), tris,
                                  Map({{c.cast ? 1 : 2, c.cast}}), 4);
        EXPECT_EQ(grid.at(0, 0, 0), c.cell) << c.top << " " << c.cast;
        EXPECT_EQ(cut.records.size(), c.cast ? 1u : 0u);
    }
    // T = int(8 * 0.02) = 0 with len 2: one cast sub-cell of eight takes the cell.
    Grid grid(1, 2.0f, 0.0f, 9);
    grid.g.thresholdOn = 1;
    MeshParamInfo cut;
    std::vector<float> vol(3, 0.0f);
    ScanLine_VoxelizeSubcells(grid.g, cut, grid.cells.data(), vol.data(), Tris(testshapes::Box(-1, -1, -1, 0.9f, 0.9f, 0.9f), 1, 1),
                              Map({{1, true}}), 2);
    EXPECT_EQ(grid.at(0, 0, 0), 1);
    EXPECT_EQ(cut.records[0].v[6], 0.125f);
}

// The meshed volume of a tessellated sphere converges to the analytic volume, and every cell
// whose centre lies clearly off the surface is filled exactly when its centre is inside.
TEST(ScanLine, SphereConvergesToItsVolume) {
    const float R = 10.0f;
    const int segments = 96;
    const auto sphere = testshapes::Sphere(R, segments);
    const double chord = testshapes::SphereChordError(R, segments);
    const double exact = 4.0 / 3.0 * M_PI * double(R) * R * R;
    const double area = 4.0 * M_PI * double(R) * R;
    const double poly = testshapes::EnclosedVolume(sphere);
    EXPECT_LT(exact - poly, area * chord);
    for (int mode = 0; mode < 2; ++mode) {
        double first = -1.0, last = 0.0;
        for (float h : {2.0f, 1.0f, 0.5f}) {
            const int n = int(std::ceil(2.6f * R / h));
            const float origin = -h * float(n) / 2.0f;
            Grid grid(n, h, origin);
            auto tris = Tris(sphere, 1, 1);
            double volume = 0.0;
            if (mode == 0) {
                ScanLine_Voxelize(grid.g, grid.cells.data(), tris, Map({{1, true}}), false);
                for (int32_t v : grid.cells)
                    volume += v == 1 ? double(h) * h * h : 0.0;
            } else {
                MeshParamInfo cut;
                std::vector<float> vol(3, 0.0f);
                ScanLine_VoxelizeSubcells(grid.g, cut, grid.cells.data(), vol.data(), tris, Map({{1, true}}), 3);
                volume = vol[1];
            }
            // Against the polyhedron the error is the meshing's alone: a fraction of the
            // surface band one cell (one sub-cell) thick.
            const double error = std::fabs(volume - poly);
            const double bound = 0.25 * area * (mode == 0 ? h : h / 3.0);
            EXPECT_LT(error, bound) << mode << " h " << h;
            // Against the sphere the tessellation's loss (bounded by the chord error) adds.
            EXPECT_LT(std::fabs(volume - exact), bound + area * chord) << mode << " h " << h;
            if (first < 0) first = error;
            last = error;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k) {
                        const double c[3] = {origin + h * (i + 0.5), origin + h * (j + 0.5), origin + h * (k + 0.5)};
                        const double r = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                        if (std::fabs(r - R) <= chord + 1e-3 + (mode == 1 ? h : 0.0)) continue;
                        ASSERT_EQ(grid.at(i, j, k), r < R ? 1 : 0) << mode << " " << h << " " << i << j << k;
                    }
        }
        EXPECT_LT(last, first / 4.0) << mode;
    }
}
