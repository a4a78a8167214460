/*
 * Builds small casting models, updates them and compares what CPrepData derives from them (inlet
 * links, volumes, melt weight, material values) with figures worked out by hand. The fixture first
 * installs a path source for the general database, because the models and the channel media take
 * their materials from it. A test then builds a model, changes an entity, gate or material, calls
 * update or linkInlets, and looks at the same objects again. Values that must be reset are first
 * set to something non-zero, so that a step which does nothing cannot pass.
 */
#include "setup/persist/prepdata.h"
#include "setup/persist/meshquery.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/variant.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/chmedium.h"
#include "setup/model/conditions/condition.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/testmodels.h"
#include "setup/process/hpdc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The general database of these tests: material 195, water 26 and a coating.
class WithDatabase : public ::testing::Test {
protected:
    // The source is a callback that asks db_ for its path at the time of the call, so it holds a
    // pointer to this fixture.
    void SetUp() override {
        SetGeneralDatabasePathSource([this] { return db_.path(); });
    }
    // The path source is global and outlives the fixture; left in place, its captured pointer
    // would dangle once the test object is destroyed.
    void TearDown() override { SetGeneralDatabasePathSource(nullptr); }

    setuptest::MaterialDb db_{"prepdata", "tqmat2.tdb"};
};

using PrepData = WithDatabase;

// Finds the pool's entity by the id of the model entity it stands for: an entity created with id 5
// is number 5 here after an update. The pointer belongs to the pool.
CPrepEntity* Twin(TestModel& m, int32_t number) {
    return m.prep.simEntityPool->findByNumber(number);
}

} // namespace

TEST(PrepDataDefaults, EveryConditionIsOwnedWithItsDefaultsAndFoundByItsKey) {
    CPrepData prep;
    // The keys are compared as they are spelled here, ADDTIONAL_POURING included.
    for (const char* key :
         {"ADDTIONAL_POURING", "OXIDE_INCLUSION_MODEL", "SEGREGATION_MODEL", "GRAVITY_TILTING", "GRAVITY_FORCE",
          "PARTICLE_TRACING_ON_SURFACE", "SOLVER_CONFIGURATION", "ENDING", "MICROSTRUCTURE_MODEL",
          "ANALYSIS_TYPE", "CENTRIFUGAL_CASTING", "LARGE_CASTING", "FLOAT_EXOTHERM_CONDITION", "IC_DISTRIBUTION",
          "MOLD_EROSION", "PARTICLE_TRACING", "FLOW_TRACING", "PIN_VENT", "CAST_IRON", "CORE_GAS", "AIR_IN_CAST",
          "EXOTHERM_MODEL", "CHILL_TRACING", "MISRUN"}) {
        const pre::ICondition* c = prep.findCondition(key);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ(c->getName(), key);
    }
    // The usual spelling must find nothing: the look-up does not correct a key.
    EXPECT_EQ(prep.findCondition("ADDITIONAL_POURING"), nullptr);
    // Every keyed kind of the model's table of condition kinds has its one object here.
    int count = 0;
    const ConditionKindInfo* kinds = ConditionKinds(&count);
    for (int i = 0; i < count; ++i)
        if (kinds[i].key != nullptr) {
            EXPECT_NE(prep.findCondition(kinds[i].key), nullptr) << kinds[i].key;
        }
    EXPECT_EQ(prep.gasEntrapment->enable, 0);
    EXPECT_FLOAT_EQ(prep.gasEntrapment->c0, 0.6f);
    EXPECT_FLOAT_EQ(prep.gasEntrapment->criticalPressure, 40000.0f);
    EXPECT_EQ(prep.shrinkage->mode, 0);
    EXPECT_FLOAT_EQ(prep.shrinkage->criticalFraction, 0.5f);
    EXPECT_EQ(prep.cloneChannelsForCycles + prep.channelModel + prep.constantMaterialScope, 0);
    EXPECT_EQ(prep.simEntityPool->meshFlag, 1);
    EXPECT_EQ(prep.contactPool->meshFlag, 1);
    EXPECT_EQ(prep.outputLists->intermediate, 0);
    EXPECT_EQ(prep.outputXml->intermediate, 1);
    EXPECT_TRUE(prep.allMaterialsAssigned()); // no simulation entities
    EXPECT_EQ(prep.estimateFillingTime(), 0.0f);
    EXPECT_EQ(prep.ending->estimatedFillingTime, 0.0f);
    EXPECT_EQ(prep.getCastMaterialName(), "");
    EXPECT_EQ(prep.getAmbientTemperature(), 0.0f);
    // Starts at 7 so that the 0 below proves the call writes the output even when there is no
    // inlet.
    int32_t found = 7;
    EXPECT_EQ(prep.getMaxInletValue(found), 0.0f);
    EXPECT_EQ(found, 0);
}

TEST_F(PrepData, SandModelWithAndWithoutAMesh) {
    auto m = MakeSandModel();
    CPrepData& p = m->prep;
    // Fatal, since the next line indexes the third entity.
    ASSERT_EQ(p.simEntityPool->size(), 3u);
    EXPECT_EQ(p.simEntityPool->at(2)->name, "Air"); // the air comes last
    EXPECT_FLOAT_EQ(p.castVolume, 16000.0f);
    ASSERT_EQ(p.gatePool->size(), 1);
    EXPECT_FLOAT_EQ(p.gatePool->at(0)->getArea(), 400.0f);
    EXPECT_EQ(p.sensorList->sensors().size(), 1u);
    EXPECT_GT(p.contactPool->size(), 0u);
    EXPECT_EQ(p.hpdc->sleeveEntity, nullptr);
    EXPECT_EQ(p.hpdc->inlet, p.gatePool->at(0)); // the single inlet
    EXPECT_EQ(p.getUniqueGate(), p.gatePool->at(0));
    // 16000 mm^3 through 400 mm^2 at 500 mm/s.
    EXPECT_FLOAT_EQ(p.estimateFillingTime(), 0.08f);
    EXPECT_FLOAT_EQ(p.ending->estimatedFillingTime, 0.08f);
    // The cast material's constant solidus reaches the contacts and the end condition.
    EXPECT_FLOAT_EQ(p.ending->solidusTemperature, 555.0f);
    // Contacts without an air gap carry no solidus and are passed over.
    for (const auto& b : p.contactPool->contacts)
        if (b->airGap) {
            EXPECT_FLOAT_EQ(b->airGap->solidusTemperature, 555.0f);
        }
    // The air got the default material and temperature.
    EXPECT_TRUE(p.allMaterialsAssigned());
    EXPECT_EQ(p.findPrepEntity(ENTITY_NOTYPE, PART_NONE)->getMaterialInfo().materialId, 195);
    EXPECT_FLOAT_EQ(p.getAmbientTemperature(), 25.0f);
    p.setAmbientTemperature(30.0f);
    EXPECT_FLOAT_EQ(p.getAmbientTemperature(), 30.0f);
    EXPECT_EQ(p.getCastMaterialName(), "AC4CH");
    EXPECT_EQ(p.getCastAlloySystemName(), "Test");

    // Any non-null pool entity serves as a mark here; the sand model linked no sleeve, so a later
    // null would show that the update had cleared it.
    CPrepEntity* sleeveMark = Twin(*m, 1);
    p.hpdc->sleeveEntity = sleeveMark;
    // An update without the mesh empties the gate pool but must not touch what it cannot derive
    // again.
    m->update(false);
    EXPECT_EQ(p.gatePool->size(), 0);
    EXPECT_EQ(p.hpdc->sleeveEntity, sleeveMark); // left as it was
    // The inlet pointed at a gate of the pool that is now empty, so keeping it would leave a
    // dangling link.
    EXPECT_EQ(p.hpdc->inlet, nullptr);
    EXPECT_FLOAT_EQ(p.castVolume, 16000.0f); // derived volumes keep their values
}

// A gate entity pours the way its shared faces face: the mean normal from the gate into its
// neighbour, signed (the sleeve lies on the gate's -x side, the cavity on its +x side).
TEST_F(PrepData, ContactFacesOfAGateEntityFaceFromItIntoItsNeighbour) {
    auto m = MakeDieCastingModel();
    struct Case {
        int32_t a, b;
        float x;
    } cases[] = {{2, 1, -1.0f}, {2, 3, 1.0f}, {1, 2, 1.0f}, {3, 2, -1.0f}};
    // Each touching pair is asked in both orders: the area stays 400 mm^2, while the normal turns
    // round with the order of the two numbers.
    for (const Case& c : cases) {
        float area = 0.0f;
        Float3 normal;
        MeshContactFaces(m->mesh, c.a, c.b, Float3(1.0f, 0.0f, 0.0f), area, normal);
        EXPECT_FLOAT_EQ(area, 400.0f) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(normal.x, c.x) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(normal.y, 0.0f);
        EXPECT_FLOAT_EQ(normal.z, 0.0f);
    }
    // Both outputs start at 1, so the zeros below show that they are overwritten when no face is
    // shared.
    float area = 1.0f;
    Float3 normal(1.0f, 1.0f, 1.0f);
    MeshContactFaces(m->mesh, 1, 3, Float3(1.0f, 0.0f, 0.0f), area, normal); // no shared face
    EXPECT_EQ(area, 0.0f);
    EXPECT_EQ(normal.x, 0.0f);
}

TEST_F(PrepData, DieCastingLinksTheSleeveTheGateAndTheMeltWeight) {
    auto m = MakeDieCastingModel();
    CPrepData& p = m->prep;
    CPrepEntity* sleeve = Twin(*m, 1);
    CPrepEntity* gate = Twin(*m, 2);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(gate->devices.insideGate);
    EXPECT_EQ(p.hpdc->sleeveEntity, sleeve);
    EXPECT_EQ(p.hpdc->inlet, gate->devices.insideGate.get());
    EXPECT_FLOAT_EQ(gate->devices.insideGate->getArea(), 400.0f); // 2 x 2 faces of 10 mm
    // This is twice the 12000 mm^3 cavity that the melt weight is based on, so the two volumes are
    // not interchangeable.
    EXPECT_FLOAT_EQ(p.castVolume, 24000.0f);
    // Cavity only (sleeve and gate are not casting volume): 2650 kg/m^3 x 12000 mm^3.
    EXPECT_NEAR(p.hpdc->shot->meltWeight, 2650.0f * 12000.0f / 1e9f, 1e-7f);
    ASSERT_EQ(p.lowPressure->gates.size(), 1u);
    EXPECT_EQ(p.lowPressure->gates[0], gate->devices.insideGate.get());

    // The user's melt weight and empty-sleeve choice survive an update that changes neither
    // the casting volume nor the density.
    p.hpdc->shot->meltWeight = 5.0f;
    p.hpdc->plunger->sleeveInitialState = 1;
    m->update();
    EXPECT_FLOAT_EQ(p.hpdc->shot->meltWeight, 5.0f);
    EXPECT_EQ(p.hpdc->plunger->sleeveInitialState, 1);
    // A new density gives a new weight.
    for (int n : {1, 2, 3})
        m->entity(n)->material.curves[0] = {Float2(25.0f, 2500.0f)};
    m->update();
    // 2500 x 12000 / 1e9 = 0.03 kg, which replaces the user's 5 kg.
    EXPECT_NEAR(p.hpdc->shot->meltWeight, 2500.0f * 12000.0f / 1e9f, 1e-7f);
    // A cast entity without a usable density gives no weight.
    for (int n : {1, 2, 3})
        m->entity(n)->material.curves[0].clear();
    m->update();
    // The weight falls to 0 instead of keeping the 0.03 kg of the previous update.
    EXPECT_EQ(p.hpdc->shot->meltWeight, 0.0f);
}

TEST_F(PrepData, TwoInletsGiveNoSingleInletAndTheFallbacks) {
    auto m = MakeDieCastingModel();
    CEntity* basinEntity = m->entities.createEntity("Basin", nullptr);
    basinEntity->type = ENTITY_CAST;
    basinEntity->part = PART_BASIN;
    // Ids 1 to 4 are taken by the sleeve, the gate, the cavity and the die.
    basinEntity->id = 5;
    // The update creates the basin's pool entity and its device, and links the basin to the one
    // inlet.
    m->update();
    CPrepData& p = m->prep;
    CPourBasin* basin = Twin(*m, 5)->devices.basin.get();
    ASSERT_NE(basin, nullptr);
    EXPECT_EQ(basin->prepLink, Twin(*m, 5));
    EXPECT_EQ(basin->gateLink, Twin(*m, 2)->devices.insideGate.get());
    // Non-zero choices, so that the reset further down can be told from a default.
    basin->feedingKind = 2;
    p.hpdc->plunger->sleeveInitialState = 1;
    // Called directly, so that the linking is tested apart from the rest of an update.
    p.linkInlets();
    EXPECT_EQ(basin->feedingKind, 2); // a single inlet keeps both

    ASSERT_GT(p.gatePool->size(), 0);
    p.gatePool->at(0)->status = kGateInlet; // a boundary inlet besides the gate entity
    p.linkInlets();
    // With two inlets no one gate can be singled out, so the links that need a single inlet go
    // null and the dependent choices return to 0.
    EXPECT_EQ(p.getUniqueGate(), nullptr);
    EXPECT_EQ(p.hpdc->inlet, nullptr);
    EXPECT_EQ(p.hpdc->plunger->sleeveInitialState, 0);
    EXPECT_EQ(basin->feedingKind, 0);
    EXPECT_EQ(basin->gateLink, nullptr);
    // The low-pressure list takes both inlets, unlike the single links above.
    EXPECT_EQ(p.lowPressure->gates.size(), 2u);
}

TEST_F(PrepData, InletValuesAndCastPropertiesAndMaterials) {
    auto m = MakeDieCastingModel();
    CPrepData& p = m->prep;
    CXGate* g = Twin(*m, 2)->devices.insideGate.get();
    g->flowKind = 0;
    // The velocity rises from 1 to 3 over one second. The expected 2 is the average of that ramp,
    // (1 + 3) / 2, and not its peak.
    g->velocity.points = {Float2(0.0f, 1.0f), Float2(1.0f, 3.0f)};
    int32_t found = 0;
    EXPECT_FLOAT_EQ(p.getMaxInletValue(found), 2.0f);
    EXPECT_EQ(found, 1);

    // A copy, so that entity 1 can receive the property only through applyCastProperty, like the
    // other cast entities.
    CMaterialInfo source = m->entity(1)->material;
    source.setConstantProperty(10, 0.9f);
    p.applyCastProperty(source, 10);
    for (int n : {1, 2, 3}) {
        EXPECT_EQ(m->entity(n)->material.curves[10].size(), 1u) << n;
        // The property is also marked as set by the user, not just copied.
        EXPECT_EQ(m->entity(n)->material.userSet[10], 1) << n;
    }
    EXPECT_TRUE(m->entity(4)->material.curves[10].empty()); // the die is no cast

    // Nothing for null; a table solidus hands 0 on.
    p.applyCastMaterial(nullptr);
    // The solidus from the model's own material is still there after the null call.
    EXPECT_FLOAT_EQ(p.ending->solidusTemperature, 515.0f);
    CMaterialInfo table = m->entity(1)->material;
    // Two points make the solidus a table, which has no single constant value to pass on.
    table.curves[4] = {Float2(0, 500), Float2(1, 510)};
    p.applyCastMaterial(&table);
    EXPECT_EQ(p.ending->solidusTemperature, 0.0f);
    // The address itself is stored, not a copy, so the material must outlive these links.
    EXPECT_EQ(p.lowPressure->meltMaterial, &table);
    EXPECT_EQ(p.hpdc->shot->material, &table);
    // Points the links back at the model's material before the local table is destroyed, which
    // happens before the model goes.
    p.applyCastMaterial(&m->entity(1)->material);
}

TEST_F(PrepData, ChannelMediaComeFromTheMaterialsDatabase) {
    // The media materials are kept between calls, so anything loaded by an earlier test has to go
    // first.
    ResetChlMediaMaterials();
    CPrepData prep;
    std::shared_ptr<CMaterialInfo> water = GetChlMediaMaterial(CChlMedia::kTypeWater);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->name, "Water");
    EXPECT_EQ(water->materialId, 26);
    EXPECT_FLOAT_EQ(water->curves[0][0].y, 998.2f);
    // A medium missing from the database still yields an object, marked as unassigned, and not
    // null.
    EXPECT_EQ(GetChlMediaMaterial(CChlMedia::kTypeOil)->assigned, 0); // 27 is not in this database
    // Both the kept materials and the loader are global; dropping them keeps this test's database
    // out of later tests.
    ResetChlMediaMaterials();
    SetChlMediaMaterialLoader(nullptr);
}

TEST_F(PrepData, TwoGateEntitiesGiveNoSingleInlet) {
    auto m = MakeDieCastingModel();
    CEntity* second = m->entities.createEntity("Gate 2", nullptr);
    second->type = ENTITY_CAST;
    second->part = PART_GATE;
    second->id = 5;
    // Both gate entities get their inlet in this update; neither is preferred for being first.
    m->update();
    EXPECT_EQ(m->prep.getUniqueGate(), nullptr);
    EXPECT_EQ(m->prep.hpdc->inlet, nullptr);
    EXPECT_EQ(m->prep.lowPressure->gates.size(), 2u); // both gate entities, in pool order
}

TEST(PrepDataXml, VariantAttributeIsCopiedAndTheValueCleared) {
    CElem e("E");
    // The value is passed as a named variable because the call empties it, which the test then
    // checks.
    tn::Variant v = tn::Variant::fromInt(7);
    XmlAddVariantAttribute(&e, "N", v);
    EXPECT_TRUE(v.isEmpty());
    ASSERT_EQ(e.GetAttributes().size(), 1u);
    // The attribute must keep its value although the source variable has been emptied.
    EXPECT_FALSE(e.GetAttribute("N").isEmpty());
}
