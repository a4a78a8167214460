/*
 * Runs the entity pool against a small model and checks what each update keeps, changes or
 * deletes. A test edits model entities through plain pointers, and nothing reaches the twins until
 * it calls Update, so the usual pattern is edit, update, compare. The fixture ties together the
 * model, a project's set-up data with its pool and exothermic condition, and a material database
 * for the defaults. Since an update puts a new air at the end, the expected number lists end in 0.
 */
#include "setup/model/simentity/simentity.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/material/materialdbtest.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/testkit/entityowner.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ZifTemp;

class SimEntities : public ::testing::Test {
protected:
    void SetUp() override {
        CEntitySelection::Instance().clear();
        // The source is asked for the path when a material is needed, so it reads the fixture's
        // database at that moment.
        SetGeneralDatabasePathSource([this] { return db.path(); });
    }
    void TearDown() override {
        // The lambda holds this fixture, so it has to go before the fixture is destroyed.
        SetGeneralDatabasePathSource(nullptr);
        CEntitySelection::Instance().clear();
    }

    // Changes the model only, which owns the entity. The id is set by hand, so it need not follow
    // the order of creation; some tests below rely on that.
    CEntity* Add(const char* name, int32_t type, int32_t part, int32_t id) {
        CEntity* e = model.createEntity(name, nullptr);
        e->type = type;
        e->part = part;
        e->id = id;
        return e;
    }
    void Update(bool sort = false, int32_t mesh = 0) { pool().updateEntities(&model, &prep.links, mesh, sort); }
    CSimEntityPool& pool() { return prep.simEntities; }
    // Lists the numbers in pool order, so a comparison also checks the sorting and the air's place
    // at the end.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> n;
        for (const auto& s : prep.simEntities.entities)
            n.push_back(s->number);
        return n;
    }
    // Keeps the storage order and any duplicates, so a number with two definitions would show up
    // twice.
    std::vector<int32_t> SleeveIds() const {
        std::vector<int32_t> ids;
        for (const CExothermDef& d : prep.exothermic.definitions)
            ids.push_back(d.id);
        return ids;
    }

    // Declared before the set-up data and so destroyed after it: the twins go before the entities
    // they point at.
    CGeomEntityPool model;
    testsupport::EntityOwner prep;
    // The general database: material 195 is the default of new channels and the air.
    setuptest::MaterialDb db{"simentity", "tqmat2.tdb"};
};

TEST_F(SimEntities, EmptyModelLeavesOnlyTheAirAndUpdatingTwiceKeepsIt) {
    // The second pass finds the air of the first and has to replace it; a size of 2 would mean
    // that the old one stayed.
    for (int pass = 0; pass < 2; ++pass) {
        Update();
        ASSERT_EQ(pool().size(), 1u);
        const CPrepEntity& air = *pool().at(0);
        EXPECT_EQ(air.number, 0);
        EXPECT_EQ(air.name, "Air");
        EXPECT_EQ(air.kind, ENTITY_NOTYPE);
        EXPECT_EQ(air.part, PART_NONE);
        EXPECT_EQ(air.entityId, 0);
        EXPECT_EQ(air.entity, nullptr);
    }
    // A null model is treated as an empty one, so the air is again the only twin left.
    pool().updateEntities(nullptr, &prep.links, 0, true);
    EXPECT_EQ(pool().size(), 1u);
}

TEST_F(SimEntities, TwinsFollowTheirEntitiesAndTheAirComesLast) {
    CEntity* cast = Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    CEntity* mold = Add("Mold", ENTITY_MOLD, PART_NONE, 2);
    Update(false, 1); // the first air loads its default material
    tn::DebugCapture log;
    Update(false, 1);
    // The twin count includes the air: two model entities give sim_ent=3.
    EXPECT_EQ(log.text(), "CSimEntityPool::updateEntities()============ \nAir is added.\n"
                          "mesh=1, ent=2, sim_ent=3\n==================================\n");
    EXPECT_EQ(pool().meshFlag, 1);
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 0}));
    CPrepEntity* castTwin = pool().findByStamp(cast->stamp);
    ASSERT_NE(castTwin, nullptr);
    EXPECT_EQ(castTwin->entity, cast);
    EXPECT_EQ(castTwin->name, "Cast");
    castTwin->getMaterialInfo().name = "A356"; // settings survive the updates below

    // Renumber and rename: the same twins carry the new numbers.
    cast->id = 2;
    mold->id = 1;
    cast->name = "Casting";
    cast->part = PART_RUNNER;
    Update(true);
    // The list reads the same as before the swap, so only the lookups below show that the twins
    // changed places.
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(pool().findByNumber(2), castTwin);
    EXPECT_EQ(pool().findByNumber(1)->entityId, mold->stamp);
    EXPECT_EQ(castTwin->name, "Casting");
    EXPECT_EQ(castTwin->part, PART_RUNNER);
    EXPECT_EQ(castTwin->getMaterialInfo().name, "A356");
    EXPECT_EQ(pool().getEntitiesOfKind(ENTITY_CAST, PART_RUNNER), std::vector<CPrepEntity*>{castTwin});
    EXPECT_TRUE(pool().getEntitiesOfKind(ENTITY_CAST, PART_CAVITY).empty());

    // Deleting the model entity deletes its twin at the next update.
    model.removeEntity(cast);
    // This update deletes castTwin, so the pointer must not be used after it.
    Update();
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(pool().findByStamp(mold->stamp), pool().at(0));
}

TEST_F(SimEntities, TwinsWithoutAModelEntityAreDroppedAtTheNextUpdate) {
    Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    // This twin has no model entity, and its type keeps it from being taken for the old air, so
    // the update simply drops it.
    pool().addEntity(
        std::make_unique<CPrepEntity>(7, ENTITY_MOLD, PART_NONE, "Generated", &prep.links, nullptr, nullptr));
    // A null in the list would be dereferenced by the lookups, so it must not be stored.
    pool().addEntity(nullptr);
    Update();
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 0}));
}

TEST_F(SimEntities, ChannelTwinsGetDefaultsAndFollowRetyping) {
    CEntity* pipe = Add("Pipe", ENTITY_CHANNEL, PART_NONE, 1);
    pipe->area = 40.0f;
    pipe->volume = 12.0f;
    // A temperature that is neither 25 nor constant shows that the update really overwrites it.
    pipe->initialCondition.temperature = 300.0f;
    pipe->initialCondition.temperatureConstant = 0;
    Update();
    CPrepEntity* twin = pool().findByNumber(1);
    ASSERT_NE(twin->channel, nullptr);
    EXPECT_EQ(twin->channel->surfaceArea, 40.0f);
    EXPECT_EQ(twin->channel->volume, 12.0f);
    // No face of the pipe has been picked, so the section area taken from the entity is 0.
    EXPECT_EQ(twin->channel->sectionArea, 0.0f);
    EXPECT_EQ(twin->channel->entityNumber, -1);
    // The channel's initial condition is the model entity's, set to a constant 25 C.
    EXPECT_EQ(pipe->initialCondition.temperature, 25.0f);
    EXPECT_EQ(pipe->initialCondition.temperatureConstant, 1);
    // The addresses are compared, not the values: the twin works directly on its entity's initial
    // condition and material.
    EXPECT_EQ(&twin->getInit(), &pipe->initialCondition);
    EXPECT_EQ(pipe->material.materialId, 195);
    EXPECT_EQ(pipe->material.specName, "Commercial Name");
    EXPECT_EQ(&twin->getMaterialInfo(), &pipe->material);

    // Unchanged geometry stays as it is (a dialog may have edited the section area).
    twin->channel->sectionArea = 3.0f;
    Update();
    EXPECT_EQ(twin->channel->sectionArea, 3.0f);
    // Changed geometry is taken again.
    pipe->volume = 15.0f;
    Update();
    EXPECT_EQ(twin->channel->volume, 15.0f);
    EXPECT_EQ(twin->channel->sectionArea, 0.0f);

    pipe->type = ENTITY_MOLD;
    Update();
    EXPECT_EQ(twin->channel, nullptr);
    EXPECT_EQ(twin->kind, ENTITY_MOLD);
    pipe->type = ENTITY_CHANNEL;
    // The name marks the material: if the returning channel were given the defaults again, it
    // would be overwritten.
    pipe->material.name = "kept";
    Update();
    ASSERT_NE(twin->channel, nullptr);
    EXPECT_EQ(twin->channel->surfaceArea, 40.0f);
    EXPECT_EQ(twin->channel->volume, 15.0f);
    EXPECT_EQ(pipe->material.name, "kept"); // defaults only for a new twin
}

TEST_F(SimEntities, CastPartDevicesKeepTheirSettingsUntilThePartChanges) {
    CEntity* basin = Add("Basin", ENTITY_CAST, PART_BASIN, 1);
    CEntity* gate = Add("Ingate", ENTITY_CAST, PART_GATE, 2);
    Update();
    CPrepEntity* twin = pool().findByStamp(basin->stamp);
    ASSERT_NE(twin->devices.basin, nullptr);
    EXPECT_EQ(twin->devices.basin->prepLink, twin);
    // Differs from the 0 a new basin starts with, so the checks below can tell a kept basin from a
    // replaced one.
    twin->devices.basin->meltAmount = 40.0f;
    CPrepEntity* gateTwin = pool().findByStamp(gate->stamp);
    ASSERT_NE(gateTwin->devices.insideGate, nullptr);
    EXPECT_EQ(gateTwin->devices.insideGate->entityIds, std::vector<int32_t>{2});
    EXPECT_EQ(gateTwin->devices.insideGate->name, "Ingate");

    // Renumbering and renaming keep the settings; the inside gate follows the number.
    basin->id = 2;
    gate->id = 1;
    basin->name = "Cup";
    Update();
    ASSERT_NE(twin->devices.basin, nullptr);
    EXPECT_EQ(twin->devices.basin->meltAmount, 40.0f);
    EXPECT_EQ(gateTwin->devices.insideGate->entityIds, std::vector<int32_t>{1});

    // A new part replaces the device: the basin goes and a stopper takes its place.
    basin->part = PART_STOPPER;
    Update();
    EXPECT_EQ(twin->devices.basin, nullptr);
    ASSERT_NE(twin->devices.stopper, nullptr);
    basin->type = ENTITY_MOLD;
    Update();
    EXPECT_EQ(twin->devices.stopper, nullptr);
    // Going back to the first type and part does not bring the old settings back, since the basin
    // was deleted on the way.
    basin->type = ENTITY_CAST;
    basin->part = PART_BASIN;
    Update();
    ASSERT_NE(twin->devices.basin, nullptr);
    EXPECT_EQ(twin->devices.basin->meltAmount, 0.0f); // a new basin
}

TEST_F(SimEntities, ProjectBlockRoundTripAndDamage) {
    CEntity* basin = Add("Basin", ENTITY_CAST, PART_BASIN, 1);
    Update();
    CPrepEntity& twin = *pool().findByStamp(basin->stamp);
    // Set on the model entity, because the twin reads and saves its material and initial condition
    // there.
    basin->material.assigned = 1;
    basin->material.name = "A356";
    basin->material.materialId = 12;
    basin->initialCondition.temperature = 700.0f;
    twin.devices.basin->meltAmount = 40.0f;
    testsupport::ZifTemp file("prepentity");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return twin.save(f, 1.02f) == 1; }, 0));

    CGeomEntityPool otherModel;
    CEntity* copy = otherModel.createEntity("Basin", nullptr);
    // Type and part match the saved entity, so the update below gives the loading twin a basin of
    // its own to fill.
    copy->type = ENTITY_CAST;
    copy->part = PART_BASIN;
    copy->id = 1;
    testsupport::EntityOwner other;
    other.simEntities.updateEntities(&otherModel, &other.links, 0, false);
    CPrepEntity& back = *other.simEntities.findByNumber(1);
    const long long n = file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f); });
    EXPECT_GT(n, 0); // the material record does not count its names
    EXPECT_EQ(copy->material.name, "A356");
    EXPECT_EQ(copy->material.materialId, 12);
    EXPECT_EQ(copy->initialCondition.temperature, 700.0f);
    ASSERT_NE(back.devices.basin, nullptr);
    EXPECT_EQ(back.devices.basin->meltAmount, 40.0f);
    // The link must name the twin that was loaded, not the one that was saved.
    EXPECT_EQ(back.devices.basin->prepLink, &back);

    // A block cut short anywhere changes nothing.
    const auto size = std::filesystem::file_size(file.path());
    // The cuts fall right after the start, in the middle and 4 bytes before the end; in the last
    // case nearly all of the block is present.
    for (std::uintmax_t cut : {std::uintmax_t(2), size / 2, size - 4}) {
        SCOPED_TRACE(cut);
        testsupport::EntityOwner fresh;
        fresh.simEntities.updateEntities(&otherModel, &fresh.links, 0, false);
        // Every round shares this model entity, and the full load above has already written to it,
        // so it is reset before each damaged load.
        copy->material = CMaterialInfo();
        copy->initialCondition.temperature = 25.0f;
        ZifTemp part("prepentity_cut");
        ASSERT_TRUE(part.write([&](ZIF_FILE* f) { return twin.save(f, 1.02f) == 1; }, 0));
        part.truncate(cut);
        CPrepEntity& t = *fresh.simEntities.findByNumber(1);
        EXPECT_EQ(part.read([&](ZIF_FILE* f) { return t.load(f, 1.02f); }), -1);
        EXPECT_EQ(copy->material.assigned, 0);
        EXPECT_EQ(copy->initialCondition.temperature, 25.0f);
        // The basin belongs to the twin and not to the model entity, so it is checked separately.
        EXPECT_EQ(t.devices.basin->meltAmount, 0.0f);
    }
}

TEST_F(SimEntities, ChannelWithoutDatabaseKeepsNoMaterial) {
    // Replaces the fixture's source with an empty path, so the default material cannot be loaded.
    SetGeneralDatabasePathSource([] { return std::filesystem::path(); });
    Add("Pipe", ENTITY_CHANNEL, PART_NONE, 1);
    tn::DebugCapture log;
    Update();
    EXPECT_EQ(pool().findByNumber(1)->getMaterialInfo().assigned, 0);
    // The pipe and the new air both ask for the default in this update, so the log is searched for
    // the message rather than compared whole.
    EXPECT_NE(log.text().find("material 195 not loaded"), std::string::npos);
}

TEST_F(SimEntities, SleeveDefinitionsFollowTheExothermicType) {
    CEntity* riser = Add("Riser", ENTITY_MOLD, PART_NONE, 1);
    Update();
    EXPECT_TRUE(prep.exothermic.definitions.empty());
    riser->type = ENTITY_EXOTHERMIC;
    Update();
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{1});
    Update();
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{1});                            // still one
    // With two definitions for number 1, the change of type has to remove both, not just the first
    // it finds.
    prep.exothermic.definitions.push_back(prep.exothermic.definitions.front()); // a duplicate
    riser->type = ENTITY_CAST;
    Update();
    EXPECT_TRUE(prep.exothermic.definitions.empty());

    // New exothermic entities get theirs on creation; stale ones of other numbers vanish.
    CExothermDef stale;
    stale.id = 2;
    // Number 2 already has a definition when the new entity with that number arrives; the list
    // must end with one, not two.
    prep.exothermic.definitions.push_back(stale);
    Add("Sleeve", ENTITY_EXOTHERMIC, PART_NONE, 2);
    Add("Mould", ENTITY_MOLD, PART_NONE, 3);
    Update();
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{2});
}

TEST_F(SimEntities, SleeveSettingsStayWithTheirEntityWhenNumbersShift) {
    CEntity* a = Add("A", ENTITY_EXOTHERMIC, PART_NONE, 2);
    CEntity* b = Add("B", ENTITY_EXOTHERMIC, PART_NONE, 3);
    CEntity* first = Add("First", ENTITY_MOLD, PART_NONE, 1);
    Update();
    // Marks A's definition, while B's keeps its initial burn time of 150. The returned index is
    // used at once, before the list can change.
    prep.exothermic.definitions[std::size_t(prep.exothermic.findOrAddDef(2))].burnTime = 999.0f;
    // Deleting entity 1 shifts A to 1 and B to 2: B must not inherit A's sleeve.
    model.removeEntity(first);
    a->id = 1;
    b->id = 2;
    // The map is 2 -> 1, 3 -> 2. A's definition moves to 1 with its 999 and B's to 2 with its 150;
    // moved one after the other in the wrong order, the two could be mixed up.
    Update();
    EXPECT_EQ(prep.exothermic.getDefCopy(1).burnTime, 999.0f);
    EXPECT_EQ(prep.exothermic.getDefCopy(2).burnTime, 150.0f);
    EXPECT_EQ(prep.exothermic.definitions.size(), 2u);
}

TEST_F(SimEntities, SleeveOfADeletedEntityNeverPassesToItsSuccessor) {
    CEntity* b = Add("B", ENTITY_EXOTHERMIC, PART_NONE, 2);
    CEntity* a = Add("A", ENTITY_EXOTHERMIC, PART_NONE, 1);
    Update(); // definitions in pool order: B's (2), then A's (1)
    prep.exothermic.definitions[std::size_t(prep.exothermic.findOrAddDef(2))].burnTime = 777.0f;
    model.removeEntity(a); // B becomes 1
    ASSERT_EQ(b->id, 1);
    // The map is 2 -> 1. B's definition becomes 1, and A's old definition 1 is dropped because its
    // number is now taken, leaving only the one with 777.
    Update();
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{1});
    EXPECT_EQ(prep.exothermic.getDefCopy(1).burnTime, 777.0f);
}

TEST_F(SimEntities, TwinWithoutSetupDataLeavesEveryExothermicConditionAlone) {
    // Never the active project's condition: that may belong to another project.
    CPrepEntity sleeve(4, ENTITY_EXOTHERMIC, PART_NONE, "S", nullptr, nullptr, nullptr);
    EXPECT_TRUE(prep.exothermic.definitions.empty());
    // The set-up data comes with the call, so the twin's return to the exothermic type now adds a
    // definition for its number 4.
    sleeve.setKind(ENTITY_MOLD, &prep.links);
    sleeve.setKind(ENTITY_EXOTHERMIC, &prep.links);
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{4});
}

TEST_F(SimEntities, TheAirKeepsTheAmbientTemperatureAndMaterialAcrossUpdates) {
    Update();
    CPrepEntity* air = pool().findByNumber(0);
    // The default was loaded, so the material counts as assigned and the next update copies it
    // instead of loading it again.
    EXPECT_EQ(air->material.materialId, 195);
    air->init.temperature = 40.0f;
    air->material.name = "user's air";
    Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    Update();
    // The old air was deleted by the update, so the pointer has to be fetched again.
    air = pool().findByNumber(0);
    EXPECT_EQ(air->init.temperature, 40.0f);
    EXPECT_EQ(air->material.name, "user's air");
}

TEST_F(SimEntities, ExothermicXmlPrunesAgainstThisProjectsTwins) {
    CEntity* s = Add("Sleeve", ENTITY_EXOTHERMIC, PART_NONE, 1);
    Update();
    CExothermDef foreign;
    foreign.id = 9;
    prep.exothermic.definitions.push_back(foreign);
    CElem root("ROOT");
    // Writing also tidies the list: 9 belongs to no twin of this project and is removed, while 1
    // stays.
    prep.exothermic.writeXml(&root);
    EXPECT_EQ(SleeveIds(), std::vector<int32_t>{1});
    s->type = ENTITY_MOLD;
    Update();
    EXPECT_TRUE(prep.exothermic.definitions.empty());
}

} // namespace
