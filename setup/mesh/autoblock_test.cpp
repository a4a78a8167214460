/*
 * Checks the automatic block builder, the graded cell builder and the thin-part search on small
 * shapes whose planes are known in advance. The block tests put entities into a pool, run the
 * builder on one axis of a 10-unit domain and inspect the blocks left in the container. Feature
 * detection is also driven directly from hand-made meshes, and the search tests compare the
 * reported segments with known wall and gap thicknesses.
 */
#include "setup/mesh/autoblock.h"

#include "setup/mesh/meshblock.h"
#include "setup/mesh/meshtestkit.h"

#include <gtest/gtest.h>

#include <cmath>

using meshkit::Add;

namespace {

// The returned builder keeps plain pointers to the pool and the blocks, so both must outlive it.
// The domain is 0 to 10 on each axis, set in the parameters and in the container alike.
CXFAutoBlock Builder(int axis, CGeomEntityPool& pool, CTnBlock& blocks, float base, float maxCell) {
    CXFAutoBlock b(axis, &pool, &blocks);
    const float p[9] = {0, 0, 0, 10, 10, 10, 1.2f, base, maxCell};
    std::copy(p, p + 9, b.parameters);
    for (int a = 0; a < 3; ++a)
        blocks.domainMax[a] = 10.0f;
    return b;
}

// Walks the blocks in list order and carries each end forward as the next expected start, so a
// gap, an overlap or a wrong order fails. Cell order inside a block does not matter here, as the
// sizes are only summed.
void ExpectCovers(const CTnBlock& t, int axis, float length) {
    float at = 0.0f;
    for (const auto& b : t.axisBlocks[axis]) {
        EXPECT_FLOAT_EQ(b->start, at);
        float sum = 0;
        for (float s : b->cellSizes)
            sum += s;
        EXPECT_NEAR(sum, b->end - b->start, 1e-4);
        EXPECT_EQ(b->cellSizes.size(), size_t(b->cellCount));
        at = b->end;
    }
    EXPECT_FLOAT_EQ(at, length);
}

} // namespace

TEST(AutoBlock, PlateWithABossGivesPlanesAtItsFaces) {
    CGeomEntityPool pool;
    // The plate's top and the boss's underside both lie at z = 3, so the two shapes have four
    // faces across z but give three distinct planes.
    CEntity* plate = Add(pool, "plate", ENTITY_CAST, PART_CAVITY, (const float[6]){1, 1, 1, 9, 9, 3});
    plate->addShape(meshkit::TriMesh(testshapes::Box(4, 4, 3, 6, 6, 6))); // the boss
    CTnBlock blocks;
    CXFAutoBlock b = Builder(2, pool, blocks, 0.1f, 1.0f);
    EXPECT_EQ(b.build(), 1);
    EXPECT_EQ(b.featureCoordinates, (std::set<float>{1.0f, 3.0f, 6.0f}));
    const auto& list = blocks.axisBlocks[2];
    ASSERT_EQ(list.size(), 4u);
    // Three planes inside the domain cut it into four stretches, the outer two running to the
    // domain's ends.
    const float ends[4][2] = {{0, 1}, {1, 3}, {3, 6}, {6, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[size_t(i)]->start, ends[i][0]);
        EXPECT_EQ(list[size_t(i)]->end, ends[i][1]);
        EXPECT_EQ(list[size_t(i)]->fixed, 0);
    }
    ExpectCovers(blocks, 2, 10.0f);
    // Cells grow from the base size at the planes and stay within the maximum.
    for (const auto& blk : list)
        for (float s : blk->cellSizes)
            EXPECT_LE(s, 1.0f + 1e-4f);
    CXFAutoBlock none(0, nullptr, &blocks);
    EXPECT_EQ(none.build(), 0);
}

TEST(AutoBlock, ClosePlanesShareAUniformBlock) {
    CGeomEntityPool pool;
    Add(pool, "a", ENTITY_CAST, PART_CAVITY, (const float[6]){2, 2, 2, 5, 5, 5});
    // The facing walls at 5 and 5.16 leave 0.16 between them, which two uniform cells of 0.08
    // fill.
    Add(pool, "b", ENTITY_CAST, PART_CAVITY, (const float[6]){5.16f, 2, 2, 8, 5, 5});
    CTnBlock blocks;
    CXFAutoBlock b = Builder(0, pool, blocks, 0.1f, 1.0f);
    b.build();
    const auto& list = blocks.axisBlocks[0];
    const CMeshBlock* uniform = nullptr;
    for (const auto& blk : list)
        if (blk->fixed) uniform = blk.get();
    ASSERT_NE(uniform, nullptr);
    EXPECT_FLOAT_EQ(uniform->start, 5.0f);
    EXPECT_NEAR(uniform->end, 5.16f, 1e-6);
    EXPECT_EQ(uniform->cellCount, 2);
    EXPECT_NEAR(uniform->cellSizes[0], 0.08f, 1e-6);
    EXPECT_EQ(uniform->autoUniform, 1);
    ExpectCovers(blocks, 0, 10.0f);
}

TEST(AutoBlock, ShortIntervalsCollapseAtTheirMidpoint) {
    CGeomEntityPool pool;
    // Features 2, 2.05 and 5: the uniform stretch [2, 2.05] is shorter than 0.08.
    Add(pool, "a", ENTITY_CAST, PART_CAVITY, (const float[6]){2, 2, 2, 5, 5, 5});
    Add(pool, "b", ENTITY_CAST, PART_CAVITY, (const float[6]){2.05f, 3, 3, 5, 4, 4});
    CTnBlock blocks;
    CXFAutoBlock b = Builder(0, pool, blocks, 0.1f, 1.0f);
    b.build();
    const auto& list = blocks.axisBlocks[0];
    // With the 0.05 stretch gone, both neighbours move to (2 + 2.05) / 2 = 2.025 and still meet,
    // so no hole opens between them.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NEAR(list[0]->end, 2.025f, 1e-6);
    EXPECT_NEAR(list[1]->start, 2.025f, 1e-6);
}

TEST(AutoBlock, FeaturesAreFlatFacesAndTipsInsideTheDomain) {
    // Collecting features needs just the axis and the parameters, so the pool and the block
    // container can stay null.
    CXFAutoBlock b(2, nullptr, nullptr);
    const float p[9] = {0, 0, 0, 10, 10, 10, 1.2f, 0.1f, 1.0f};
    std::copy(p, p + 9, b.parameters);
    // A tetrahedron-like tip: apex at z = 8, base at z = 2; a vertex in the middle of a
    // slanted edge chain (z = 5) runs both up and down and is no feature.
    testshapes::Surface s;
    s.verts = {{0, 0, 2}, {4, 0, 2}, {0, 4, 2}, {1, 1, 8}, {20, 20, 5}};
    s.faces = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    auto tm = meshkit::TriMesh(s);
    b.collectFeatureCoordinates(*tm);
    EXPECT_EQ(b.featureCoordinates, (std::set<float>{2.0f, 8.0f}));
    // A vertex on a slope.
    testshapes::Surface slope;
    slope.verts = {{0, 0, 1}, {1, 0, 3}, {2, 0, 5}, {1, 1, 3}};
    slope.faces = {{0, 1, 3}, {1, 2, 3}};
    CXFAutoBlock c(2, nullptr, nullptr);
    std::copy(p, p + 9, c.parameters);
    c.collectFeatureCoordinates(*meshkit::TriMesh(slope));
    // The vertices at z = 3 have edges running down and up: no feature; the ends are.
    EXPECT_EQ(c.featureCoordinates, (std::set<float>{1.0f, 5.0f}));
    // A ridge: its top vertex has only falling edges.
    testshapes::Surface zig;
    zig.verts = {{0, 0, 1}, {1, 0, 3}, {2, 0, 1}};
    // The two lower vertices are joined by a level edge at z = 1, so that height is a feature as
    // well as the ridge.
    zig.faces = {{0, 1, 2}};
    CXFAutoBlock z(2, nullptr, nullptr);
    std::copy(p, p + 9, z.parameters);
    z.collectFeatureCoordinates(*meshkit::TriMesh(zig));
    EXPECT_EQ(z.featureCoordinates, (std::set<float>{1.0f, 3.0f}));
}

TEST(AutoBlock, GradedBuilderReachesBothEndSizes) {
    CMeshBlock b(0);
    b.start = 0;
    b.end = 20;
    b.startCellSize = 0.1f;
    b.endCellSize = 0.5f;
    b.growthFactor = 1.2f;
    EXPECT_EQ(b.buildCellsToward(1.0f), 2);
    float sum = 0;
    for (float s : b.cellSizes)
        sum += s;
    EXPECT_NEAR(sum, 20.0f, 1e-4);
    // The nodes rise from start to end even though the sizes are stored from the larger end, so
    // the two arrays run in opposite directions here.
    EXPECT_EQ(b.nodes.front(), 0.0f);
    EXPECT_EQ(b.nodes.back(), 20.0f);
    EXPECT_NEAR(b.startCellSize, 0.1f, 0.05f);
    // Stored from the larger end: the first stored size is the end's.
    EXPECT_GT(b.cellSizes.front(), b.cellSizes.back());
    for (size_t i = 1; i < b.nodes.size(); ++i)
        EXPECT_GT(b.nodes[i], b.nodes[i - 1]);
    // A ramp that cannot fit fails with state 0 and a reduced end size.
    CMeshBlock tight(0);
    tight.end = 1.0f;
    tight.startCellSize = 0.01f;
    // An end cell of 5 is longer than the whole block, so the requested size cannot be met at any
    // cell count.
    tight.endCellSize = 5.0f;
    tight.growthFactor = 1.05f;
    EXPECT_EQ(tight.buildCellsToward(5.0f), 0);
    EXPECT_EQ(tight.state, 0);
    EXPECT_LT(tight.endCellSize, 5.0f);
}

TEST(ThinPartSearch, WallsThinnerThanTheThreshold) {
    struct Case {
        float thickness, threshold;
        bool found;
    };
    const Case cases[] = {{2.0f, 3.0f, true}, {4.0f, 3.0f, false}, {0.5f, 1.0f, true}, {2.0f, 1.0f, false}};
    for (const auto& c : cases) {
        CGeomEntityPool pool;
        const float plate[6] = {5, 5, 10, 35, 35, 10 + c.thickness};
        Add(pool, "plate", ENTITY_CAST, PART_CAVITY, plate);
        // The mould is 1 thick, below the threshold of 3 in the first two cases. If it were
        // searched, the second case would find segments and the first would get some of the wrong
        // length.
        Add(pool, "mould", ENTITY_MOLD, PART_NONE, (const float[6]){0, 0, 0, 1, 1, 1});
        CXFThinPartSearch s;
        s.entityPool = &pool;
        s.boxMax[0] = s.boxMax[1] = s.boxMax[2] = 40.0f;
        s.axis = 2;
        s.threshold = c.threshold;
        s.search();
        EXPECT_EQ(!s.thinSegments.empty(), c.found) << c.thickness;
        if (!c.found) continue;
        // One segment per ray through the plate: 30 of 40 along both axes of 300 rays.
        EXPECT_NEAR(double(s.thinSegments.size()), 225.0 * 225.0, 2 * 225.0);
        for (const auto& seg : s.thinSegments)
            ASSERT_NEAR(seg.end[2] - seg.start[2], c.thickness, 1e-4);
    }
}

TEST(ThinPartSearch, GapsBetweenWallsOfOneShapeAndNonCastIgnored) {
    CGeomEntityPool pool;
    CEntity* e = Add(pool, "two", ENTITY_CAST, PART_CAVITY, (const float[6]){0, 0, 0, 10, 10, 5});
    // A second box in the same entity's first shape would need one mesh: put both into one.
    auto* tm = dynamic_cast<CTriMesh*>(e->shapes[0].get());
    auto lower = testshapes::Box(0, 0, 0, 10, 10, 5);
    auto upper = testshapes::Box(0, 0, 5.3f, 10, 10, 10);
    // The upper box's indices are shifted by the lower box's vertex count, so this must run before
    // the upper vertices are appended and change that count.
    for (auto f : upper.faces) {
        for (auto& v : f)
            v += int32_t(lower.verts.size());
        lower.faces.push_back(f);
    }
    lower.verts.insert(lower.verts.end(), upper.verts.begin(), upper.verts.end());
    *tm = *meshkit::TriMesh(lower);
    Add(pool, "thin mould", ENTITY_MOLD, PART_NONE, (const float[6]){0, 0, 20, 10, 10, 20.1f});
    CXFThinPartSearch s;
    s.entityPool = &pool;
    s.boxMax[0] = s.boxMax[1] = 10.0f;
    s.boxMax[2] = 40.0f;
    s.axis = 2;
    // The boxes are 5 and 4.7 thick, both above the threshold, so the 0.3 gap is the one thing in
    // the cast entity to report. The mould is 0.1 thick and inside the search box, so it would
    // show up if its type were ignored.
    s.threshold = 1.0f;
    s.search();
    ASSERT_FALSE(s.thinSegments.empty());
    for (const auto& seg : s.thinSegments) {
        EXPECT_NEAR(seg.start[2], 5.0f, 1e-4);
        EXPECT_NEAR(seg.end[2], 5.3f, 1e-4);
    }
    // A search without a pool must return quietly with no segments.
    CXFThinPartSearch none;
    none.search();
    EXPECT_TRUE(none.thinSegments.empty());
}
