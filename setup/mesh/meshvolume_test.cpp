#include "setup/mesh/meshtestkit.h"

#include <gtest/gtest.h>

using meshkit::Add;

TEST(MeshVolume, WholeCellsAndCutCells) {
    CGeomEntityPool pool;
    CEntity* cast = Add(pool, "cast", ENTITY_CAST, PART_CAVITY);
    CEntity* mould = Add(pool, "mould", ENTITY_MOLD, PART_NONE);
    CEntity* untyped = Add(pool, "untyped", ENTITY_NOTYPE, PART_NONE);
    COrthoMesh m(&pool);
    meshkit::Uniform(m, 10, 2, 2, 2.0f);
    m.fillBox(0, 0, 0, 10, 1, 1, cast->id); // 10 cells of 2 x 2 x 2
    m.setCell(0, 1, 1, mould->id);
    m.setCell(1, 1, 1, untyped->id);
    m.setCell(2, 1, 1, 77); // damaged value: no type
    m.computeCutCellVolumes();
    EXPECT_EQ(m.getEntityVolume(cast->id), 80.0f);
    EXPECT_EQ(m.getEntityVolume(mould->id), 8.0f);
    EXPECT_EQ(m.getEntityVolume(untyped->id), 0.0f);
    EXPECT_EQ(m.getEntityVolume(77), 0.0f);
    EXPECT_EQ(m.getCastVolume(), 80.0f);
    EXPECT_EQ(m.getMeshedCastingVolume(), 80.0f);

    // With a valid advanced mesh only the cast is weighted by its volume fraction.
    MeshParamInfo& cut = *m.cutCells;
    cut.reset(10, 2, 2);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 2; ++y) {
            CutCellRecord col[2];
            for (auto& r : col)
                r.v[6] = 1.0f;
            if (x == 0 && y == 0) col[0].v[6] = 0.25f; // the first cast cell
            if (x == 0 && y == 1) col[1].v[6] = 0.25f; // the mould cell
            cut.addColumn(col, x, y, 2);
        }
    m.cutCellsValid = 1;
    m.computeCutCellVolumes();
    EXPECT_NEAR(m.getEntityVolume(cast->id), 72.0f + 2.0f, 1e-4);
    EXPECT_NEAR(m.getEntityVolume(mould->id), 8.0f, 1e-5);
    m.cutCellsValid = 2; // neither 0 nor 1: nothing changes
    m.computeCutCellVolumes();
    EXPECT_NEAR(m.getEntityVolume(cast->id), 74.0f, 1e-4);
}

TEST(MeshVolume, SurfaceAreaAndVolumeBeyondTheDomain) {
    CGeomEntityPool pool;
    CEntity* e = Add(pool, "e", ENTITY_CAST, PART_CAVITY);
    COrthoMesh m(&pool);
    m.setAxis(0, {0, 1, 2, 3});
    m.setAxis(1, {0, 2, 4, 6});
    m.setAxis(2, {0, 3, 6, 9});
    m.allocateCells();
    m.fillCells(9);
    m.setCell(1, 1, 1, e->id);
    EXPECT_EQ(m.getEntitySurfaceArea(e->id), 22.0f);
    EXPECT_EQ(m.getEntitySurfaceArea(0), 0.0f);

    m.computeCutCellVolumes();
    e->volume = 10.0f;
    e->setBounds(Float3(0, 0, 0), Float3(3, 6, 9));
    EXPECT_EQ(m.getEntityVolumeBeyondDomain(e->id, 0), 0.0f);
    e->setBounds(Float3(0, 0, -1), Float3(3, 6, 9));
    EXPECT_EQ(m.getEntityVolumeBeyondDomain(e->id, 0), 10.0f - 6.0f);
    EXPECT_EQ(m.getEntityVolumeBeyondDomain(e->id, 1), 5.0f - 6.0f);
    EXPECT_EQ(m.getEntityVolumeBeyondDomain(99, 0), 0.0f);
}

TEST(MeshVolume, SnapToAxis) {
    struct Case {
        float in[3], out[3];
    };
    const Case cases[] = {
        {{1, 0.00001f, 0}, {1, 0, 0}},
        {{3, 4, 0.0001f}, {0.6f, 0.8f, 0}},
        {{1, 1, 1}, {1, 1, 1}},
        {{2, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        float v[3] = {c.in[0], c.in[1], c.in[2]};
        COrthoMesh::snapToAxis(v);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(v[i], c.out[i]);
    }
}

TEST(MeshVolume, ContactAreaBetweenTwoEntities) {
    CGeomEntityPool pool;
    CEntity* a = Add(pool, "a", ENTITY_CAST, PART_CAVITY);
    CEntity* b = Add(pool, "b", ENTITY_MOLD, PART_NONE);
    COrthoMesh m(&pool);
    m.setAxis(0, {0, 2});
    m.setAxis(1, {0, 3});
    m.setAxis(2, {0, 1, 2});
    m.allocateCells();
    m.setCell(0, 0, 0, a->id);
    m.setCell(0, 0, 1, b->id); // above a
    float area = 0, normal[3];
    const float d[3] = {0, 0, 1};
    EXPECT_TRUE(m.getContactArea(a->id, b->id, &area, normal, d));
    EXPECT_EQ(area, 6.0f);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    EXPECT_FALSE(m.getContactArea(a->id, 42, &area, normal, d));
    EXPECT_EQ(area, 0.0f);
}
