/*
 * Builds small square and cube meshes, runs the repair functions on them and checks vertex order,
 * stored normals, area, signed volume and edges afterwards. Results are read back through the
 * entity's shape list, so the values the entity recomputes are tested along with the mesh. Cube(5)
 * runs from -5 to 5 on an axis, hence the area of 6 * 100 = 600 and the volume of 1000.
 */
#include "setup/dialogs/entityrepair.h"
#include "setup/dialogs/testmesh.h"
#include "setup/model/entity/entitypool.h"

#include <gtest/gtest.h>

namespace {

using namespace entityrepair;

// The reference cast and at() both throw on a wrong shape type or index, so a test stops here
// instead of reading a bad object.
const CTriMesh& Mesh(const CEntity& e, std::size_t i = 0) {
    return dynamic_cast<const CTriMesh&>(*e.shapes.at(i));
}

// Whether every triangle's winding and stored normal point away from the origin.
bool OutwardEverywhere(const CTriMesh& m) {
    for (const TriFace& t : m.triangles) {
        const Float3 &a = m.vertices[t.v[0]].p, &b = m.vertices[t.v[1]].p, &c = m.vertices[t.v[2]].p;
        const Float3 n = VecCross(VecSub(b, a), VecSub(c, a));
        const Float3 centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3);
        // Works for a mesh around the origin, where the centre's own vector points outward. Zero,
        // as for a triangle without area, fails too.
        if (n.x * centre.x + n.y * centre.y + n.z * centre.z <= 0) return false;
        if (t.normal.x * centre.x + t.normal.y * centre.y + t.normal.z * centre.z <= 0) return false;
    }
    return true;
}

TEST(EntityRepair, ReverseNormalAndWindingEachChangeTheirOwnPart) {
    CEntity e;
    e.addShape(testmesh::Cube(5));
    // A copy, since the repair changes the mesh that Mesh() refers to.
    const CTriMesh before = Mesh(e);
    const float volume = e.volume;

    EXPECT_EQ(reverseNormals(e, kRepairReverseNormal), 0);
    EXPECT_EQ(e.modified, 1);
    for (std::size_t i = 0; i < before.triangles.size(); ++i) {
        EXPECT_EQ(Mesh(e).triangles[i].normal.x, -before.triangles[i].normal.x);
        EXPECT_EQ(Mesh(e).triangles[i].v[1], before.triangles[i].v[1]);
    }

    reverseNormals(e, kRepairReverseWinding);
    for (std::size_t i = 0; i < before.triangles.size(); ++i) {
        // Reversal keeps the first vertex and exchanges the other two; the normals stay as the
        // first call left them.
        EXPECT_EQ(Mesh(e).triangles[i].v[1], before.triangles[i].v[2]);
        EXPECT_EQ(Mesh(e).triangles[i].normal.x, -before.triangles[i].normal.x);
    }
    // Both changes point the normals inward: the enclosed volume is signed.
    EXPECT_EQ(e.volume, -volume);

    // Undone like any other transformation.
    e.resetTransformation();
    EXPECT_EQ(e.modified, 0);
    EXPECT_EQ(Mesh(e).triangles[3].v[1], before.triangles[3].v[1]);
    EXPECT_EQ(Mesh(e).triangles[3].normal.y, before.triangles[3].normal.y);
}

TEST(EntityRepair, AutoRepairTurnsStrayAndInsideOutTrianglesOutward) {
    CEntity e;
    e.addShape(testmesh::Cube(5));
    // Used again after the first repair, which therefore has to change the shape in place.
    auto& m = dynamic_cast<CTriMesh&>(*e.shapes[0]);
    std::swap(m.triangles[4].v[1], m.triangles[4].v[2]);
    std::swap(m.triangles[9].v[0], m.triangles[9].v[1]);
    ASSERT_FALSE(OutwardEverywhere(m));
    reverseNormals(e, kRepairAuto);
    EXPECT_TRUE(OutwardEverywhere(Mesh(e)));

    // A wholly inside-out part comes out right too.
    for (TriFace& t : m.triangles) {
        // With every triangle flipped, neighbours still agree with each other, so consistent edges
        // are not enough: the part has to be turned as a whole.
        std::swap(t.v[1], t.v[2]);
        t.normal = Float3(-t.normal.x, -t.normal.y, -t.normal.z);
    }
    reverseNormals(e, kRepairAuto);
    EXPECT_TRUE(OutwardEverywhere(Mesh(e)));
}

TEST(EntityRepair, CrackRepairMergesCoincidentVertices) {
    // The cube with each face on its own four vertices: no two faces share an edge.
    auto cube = testmesh::Cube(5);
    std::vector<TriVertex> verts;
    std::vector<TriFace> faces;
    for (const TriFace& t : cube->triangles) {
        TriFace f;
        for (int k = 0; k < 3; ++k) {
            // Three new vertices per triangle: 12 triangles give 36 vertices, which the merge
            // brings back to 8.
            f.v[k] = static_cast<int32_t>(verts.size());
            verts.push_back(cube->vertices[t.v[k]]);
        }
        faces.push_back(f);
    }
    auto split = std::make_unique<CTriMesh>();
    split->SetGeometry(verts, faces);
    CEntity e;
    e.addShape(std::move(split));
    const float area = e.area;
    reverseNormals(e, kRepairCrack);
    EXPECT_EQ(Mesh(e).vertices.size(), 8u);
    EXPECT_EQ(Mesh(e).triangles.size(), 12u);
    EXPECT_EQ(e.area, area);
    EXPECT_TRUE(Mesh(e).openEdges.empty()); // closed now: every edge has its neighbour
    // 12 triangles have 36 sides, and two sides make one edge.
    EXPECT_EQ(Mesh(e).edgeList.size(), 18u);
}

TEST(EntityRepair, AllEntitiesFormReversesEveryShapeOfThePool) {
    CGeomEntityPool pool;
    CEntity* a = pool.createEntity("A", testmesh::Square(1));
    CEntity* b = pool.createEntity("B", testmesh::Square(1));
    b->addShape(testmesh::Cube(1));
    ReverseAllNormals(pool);
    EXPECT_EQ(Mesh(*a).triangles[0].normal.z, -1.0f);
    EXPECT_EQ(Mesh(*b).triangles[0].normal.z, -1.0f);
    EXPECT_EQ(Mesh(*b, 1).triangles[0].normal.z, 1.0f); // cube face 0 faced -z
    EXPECT_EQ(a->modified, 1);
    EXPECT_EQ(b->modified, 1);
}

TEST(EntityRepair, ReplaceShapesWithNothingKeepsTheLastBox) {
    CEntity e;
    e.addShape(testmesh::Cube(5));
    // Non-zero beforehand, so that the zeros below can only come from replaceShapes.
    e.modified = 1;
    e.mergeNumber = 3;
    e.replaceShapes({});
    EXPECT_TRUE(e.shapes.empty());
    EXPECT_EQ(e.boxMax.x, 5.0f);
    EXPECT_FLOAT_EQ(e.area, 600.0f);
    EXPECT_FLOAT_EQ(e.volume, 1000.0f);
    EXPECT_EQ(e.modified, 0);
    EXPECT_EQ(e.mergeNumber, 0);
}

} // namespace
