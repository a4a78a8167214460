/*
 * Builds small uniform meshes, fills cells by hand and compares the results of buildSurface and
 * createGates with counts and areas that can be worked out on paper. The fixture supplies a pool
 * with two entities and an empty mesh; each test sets cell values to entity ids and then runs the
 * passes. Where warnings matter, a message recorder is created before buildSurface so that it
 * catches what the run reports.
 */
#include "platform/base/usermsg.h"
#include "setup/mesh/meshtestkit.h"
#include "setup/model/gates/gate.h"

#include <gtest/gtest.h>

using meshkit::Add;

namespace {

struct Fixture {
    CGeomEntityPool pool;
    // Declared after pool, since the mesh is given its address and has to be destroyed first.
    COrthoMesh mesh{&pool};
    CEntity* a;
    CEntity* b;
    // Add renumbers the pool on each call, so the tests read a->id and b->id after both entities
    // exist. A cast b gets the gate part, which the gate test needs for the attached flag.
    Fixture(int nx, int ny, int nz, int32_t typeA = ENTITY_CAST, int32_t typeB = ENTITY_CAST) {
        a = Add(pool, "a", typeA, typeA == ENTITY_CAST ? PART_CAVITY : PART_NONE);
        b = Add(pool, "b", typeB, typeB == ENTITY_CAST ? PART_GATE : PART_NONE);
        meshkit::Uniform(mesh, nx, ny, nz);
    }
};

// Counts the outline edges that run along z at (x, y). Exact comparison of floats works because
// the nodes of a unit mesh lie on small whole numbers.
size_t EdgesWithEnds(const COrthoMesh& m, float x, float y) {
    size_t count = 0;
    for (const auto& e : m.outlineEdges) {
        const auto& p = m.surfaceNodes[e.a];
        const auto& q = m.surfaceNodes[e.b];
        if (p.x == x && p.y == y && q.x == x && q.y == y) ++count;
    }
    return count;
}

} // namespace

// Expected numbers follow from the shared faces: two cells have 2 * 6 - 2 = 10 quads, and the L
// with two shared faces has 3 * 6 - 4 = 14. An edge count of 0 selects the check of the inner edge
// instead of a total.
TEST(MeshPost, CountsOfSmallRegions) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> cells;
        size_t faces, nodes, edges;
    };
    const Case cases[] = {
        {"one cell", {{2, 2, 2}}, 6, 8, 12},
        {"two along x", {{2, 2, 2}, {3, 2, 2}}, 10, 12, 16},
        {"L in a plane", {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}}, 14, 16, 0},
    };
    for (const auto& c : cases) {
        Fixture f(6, 6, 6);
        for (const auto& p : c.cells)
            f.mesh.setCell(p[0], p[1], p[2], f.a->id);
        tn::UserMessageRecorder rec;
        f.mesh.buildSurface(nullptr);
        EXPECT_EQ(f.mesh.surfaceFaces.size(), c.faces) << c.name;
        EXPECT_EQ(f.mesh.surfaceNodes.size(), c.nodes) << c.name;
        if (c.edges != 0) {
            EXPECT_EQ(f.mesh.outlineEdges.size(), c.edges) << c.name;
        } else {
            // The L has a concave edge at its inner corner (x = 3, y = 3, along z).
            EXPECT_EQ(EdgesWithEnds(f.mesh, 3.0f, 3.0f), 1u) << c.name;
        }
        EXPECT_EQ(f.mesh.entityFaces[size_t(f.a->id)].size(), c.faces);
        EXPECT_EQ(f.mesh.entityCellCounts[size_t(f.a->id)], int32_t(c.cells.size()));
        EXPECT_EQ(f.mesh.castParts.size(), 1u);
        EXPECT_TRUE(rec.ids().empty());
        for (const auto& face : f.mesh.surfaceFaces)
            EXPECT_EQ(face.area, 1.0f);
    }
}

TEST(MeshPost, OpenFractionScalesTheBoundaryFace) {
    Fixture f(2, 2, 2);
    f.mesh.setCell(0, 0, 0, f.a->id);
    // Cell (0, 0, 0) is cut: its -Z face half open.
    MeshParamInfo& cut = *f.mesh.cutCells;
    // Only column (0, 0) gets records, one for each of its two k layers. Entry 2 is the open
    // fraction of the -Z face and entry 6 the volume fraction; the rest stay at 1.
    cut.reset(2, 2, 2);
    CutCellRecord col[2];
    for (float& v : col[0].v)
        v = 1.0f;
    col[0].v[2] = 0.5f;
    col[0].v[6] = 0.5f;
    cut.addColumn(col, 0, 0, 2);
    f.mesh.cutCellsValid = 1;
    f.mesh.buildSurface(nullptr);
    // Starts at a value no area can take, so a missing -Z quad fails the comparison below.
    float minusZ = -1.0f;
    for (const auto& face : f.mesh.surfaceFaces)
        if (face.direction == 4) minusZ = face.area;
    EXPECT_EQ(minusZ, 0.5f);
    // The face lies on the domain's -Z face: one gate patch of one face.
    ASSERT_EQ(f.mesh.surfaceGatePatches.size(), 3u); // -Z, -Y and -X faces of the corner cell
    for (const auto& m : f.mesh.domainFaceMaps)
        EXPECT_TRUE(m.empty());
}

TEST(MeshPost, SeparatePartsWarnWithTheirCountLargestFirst) {
    Fixture f(10, 4, 4);
    f.mesh.setCell(0, 0, 0, f.a->id);
    // The upper ends are exclusive: cells 5 to 7 are filled along x, and the box checked below
    // ends at 8. The larger block comes second in the scan but has to be listed first.
    f.mesh.fillBox(5, 0, 0, 8, 3, 3, f.a->id);
    tn::UserMessageRecorder rec;
    f.mesh.buildSurface(nullptr);
    ASSERT_EQ(f.mesh.castParts.size(), 2u);
    EXPECT_EQ(f.mesh.castParts[0].min[0], 5.0f);
    EXPECT_EQ(f.mesh.castParts[0].max[0], 8.0f);
    // The single cell ends at 1 along z while the block reaches 3, so this identifies the smaller
    // part.
    EXPECT_EQ(f.mesh.castParts[1].max[2], 1.0f);
    ASSERT_EQ(rec.ids(), std::vector<unsigned>{59810});
    EXPECT_EQ(rec.records()[0].text, "Warning :\nThe Volume of CAST Entity is broken 2 parts.");
    EXPECT_EQ(rec.records()[0].type, 0x30u);
}

// A filled cell of mould type still leaves nothing to count as cast, so the warning must appear
// with 0.
TEST(MeshPost, NoCastEntityWarnsWithZero) {
    Fixture f(3, 3, 3, ENTITY_MOLD, ENTITY_ATTACHED);
    f.mesh.setCell(1, 1, 1, f.a->id);
    tn::UserMessageRecorder rec;
    f.mesh.buildSurface(nullptr);
    EXPECT_TRUE(f.mesh.castParts.empty());
    ASSERT_EQ(rec.records().size(), 1u);
    EXPECT_EQ(rec.records()[0].text, "Warning :\nThe Volume of CAST Entity is broken 0 parts.");
}

TEST(MeshPost, GatePatchOnTheDomainFaceBecomesAGate) {
    Fixture f(4, 5, 5);
    // Cast cells touching +X over j 0..2, k 0..1; two entities share the patch.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 2; ++k)
            for (int i = 2; i < 4; ++i)
                f.mesh.setCell(i, j, k, (j == 2 && i == 3) ? f.b->id : f.a->id);
    // Damaged value beyond the entity count: no type, never a gate cell, no crash.
    f.mesh.setCell(0, 4, 4, 300);
    tn::UserMessageRecorder rec;
    f.mesh.buildSurface(nullptr);
    // Patches on -Y (j = 0), -Z (k = 0) and +X.
    int plusX = -1;
    // Looks the patch up by direction, because its index depends on the order in which the domain
    // sides are visited.
    for (size_t p = 0; p < f.mesh.surfaceGatePatches.size(); ++p)
        if (f.mesh.surfaceFaces[f.mesh.surfaceGatePatches[p][0]].direction == 1) plusX = int(p);
    ASSERT_GE(plusX, 0);
    EXPECT_EQ(f.mesh.surfaceGatePatches[size_t(plusX)].size(), 6u);
    const PatchBox& box = f.mesh.gatePatchBoxes[size_t(plusX)];
    EXPECT_EQ(box.firstRow, 0u);
    EXPECT_EQ(box.lastRow, 2u);
    EXPECT_EQ(box.firstColumn, 0u);
    EXPECT_EQ(box.lastColumn, 1u);

    CGatePool pool;
    EXPECT_EQ(f.mesh.createGates(pool), int(f.mesh.surfaceGatePatches.size()));
    CGate* g = pool.at(plusX);
    ASSERT_NE(g, nullptr);
    // Six cells lie behind the patch but only two entities, so each id must be kept once.
    EXPECT_EQ(g->getEntityIds().size(), 2u);
    EXPECT_TRUE(g->getAttachedFlag()); // b is a GATE part
    EXPECT_FLOAT_EQ(g->getArea(), 6.0f);
    EXPECT_FLOAT_EQ(g->pourPoint.x, 4.0f);
    // Face centres run from 0.5 to 2.5 in y and from 0.5 to 1.5 in z, with middles 1.5 and 1.0.
    EXPECT_FLOAT_EQ(g->pourPoint.y, 1.5f);
    EXPECT_FLOAT_EQ(g->pourPoint.z, 1.0f);
    EXPECT_TRUE(g->hasMesh());
    EXPECT_EQ(g->faceList->size(), 6u);
    // A mesh that never ran buildSurface has no patches and must leave the pool alone.
    COrthoMesh empty;
    EXPECT_EQ(empty.createGates(pool), 0);
}
