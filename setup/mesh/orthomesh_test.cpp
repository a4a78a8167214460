#include "setup/mesh/orthomesh.h"

#include "setup/model/entity/entitypool.h"

#include <gtest/gtest.h>

TEST(OrthoMesh, ANewMeshHasNoGeneratedEntitiesAndEmptyCutCells) {
    COrthoMesh m;
    m.allocateGrid(2, 2, 2);
    EXPECT_EQ(m.getGeneratedMouldNumber(), -1);
    EXPECT_EQ(m.subdivision, 3);
    EXPECT_EQ(m.thresholdRatio, 0.02f);
    EXPECT_EQ(m.generationTime, -1.0f);
    ASSERT_NE(m.cutCells, nullptr);
}

TEST(OrthoMesh, DestroyingTheMeshRemovesItsGeneratedEntities) {
    CGeomEntityPool pool;
    CEntity* mould = pool.createGeneratedEntity("Mold(Generated)", Float3(0, 0, 0), Float3(1, 1, 1));
    auto cavity = std::make_unique<CEntity>();
    CEntity* cav = cavity.get();
    cav->name = "Cavity(Generated)";
    pool.addEntity(std::move(cavity));
    pool.sortAndRenumber();
    ASSERT_EQ(pool.entities.size(), 2u);
    {
        COrthoMesh m(&pool);
        m.mouldEntity = mould;
        m.cavityEntity = cav;
        EXPECT_EQ(m.getGeneratedMouldNumber(), mould->id);
        COrthoMesh moved(std::move(m)); // the moved-from mesh no longer owns them
    }
    EXPECT_TRUE(pool.entities.empty());
    EXPECT_NE(pool.templateEntity, nullptr); // the mould's material is kept for the next one
}
