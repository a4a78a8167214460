/*
 * Exercises the powder records against a small model: which entities get a record, what the two
 * XML forms contain, which children the reader accepts, and how records are copied and renumbered.
 * The fixture builds entities in model with Add, and Update carries them into prep's simulation
 * entities, which are what the condition looks at. A change to the model therefore counts after
 * the next Update. Reading is tested on trees that have gone through a file.
 */
#include "setup/model/simentity/floatexo.h"

#include "common/io/xmlelem.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/testkit/entityowner.h"
#include "setup/model/values/property.h"

#include <gtest/gtest.h>

using condtest::Attr;
using condtest::ChildNames;
using condtest::ThroughFile;

namespace {

// The pair's second number is the value. any_cast by value throws for an entry of another type, so
// a wrong entry fails the test.
float ConstantOf(const CProperty& p) {
    return boost::any_cast<PropertyPair>(p.values.front()).second;
}

class FloatExotherm : public ::testing::Test {
protected:
    // The selection is one instance shared by the process, so it is emptied on both sides of a
    // test to keep one test's state out of the next.
    void SetUp() override { CEntitySelection::Instance().clear(); }
    void TearDown() override { CEntitySelection::Instance().clear(); }

    CEntity* Add(const char* name, int32_t type, int32_t part, int32_t id) {
        CEntity* e = model.createEntity(name, nullptr);
        e->type = type;
        e->part = part;
        e->id = id;
        return e;
    }
    void Update() { prep.simEntities.updateEntities(&model, &prep.links, 0, false); }
    CFloatExothermCondition& cond() { return prep.floatExotherm; }

    // Declared before prep and so destroyed after it; prep's simulation entities are filled from
    // this pool.
    CGeomEntityPool model;
    testsupport::EntityOwner prep;
};

TEST_F(FloatExotherm, RecordsFollowTheOverflowEntities) {
    Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    CEntity* over = Add("Overflow", ENTITY_CAST, PART_OVERFLOW, 2);
    Add("Mould", ENTITY_MOLD, PART_NONE, 3);
    Add("Riser", ENTITY_CAST, PART_OVERFLOW, 4);
    Update();
    cond().records.emplace(3, CFloatExotherm(3)); // a mould holds no powder
    // True covers two changes at once: defaults for 2 and 4 are added and the record for the
    // mould, 3, is erased. The second call finds nothing to do.
    EXPECT_TRUE(cond().syncEntities(&prep.simEntities));
    ASSERT_EQ(cond().records.size(), 2u);
    EXPECT_EQ(cond().records.count(2), 1u);
    EXPECT_EQ(cond().records.at(4).entity, 4);
    EXPECT_FALSE(cond().syncEntities(&prep.simEntities));

    // Turning an overflow into a runner and writing drops its record.
    over->part = PART_RUNNER;
    // The new part reaches the condition with this update; writeXml then syncs on its own, which
    // leaves the record for 4.
    Update();
    CElem root("ROOT");
    cond().writeXml(&root, 0, &prep.simEntities);
    EXPECT_EQ(cond().records.size(), 1u);
    const CElem* e = root.FindChild("FLOAT_EXOTHERM_CONDITION");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(ChildNames(e), std::vector<std::string>{"FLOAT_EXOTHERM"});
    EXPECT_EQ(Attr(e->GetChildren()[0], "ENTITY"), "4");
}

TEST_F(FloatExotherm, ModelWithoutOverflowsWritesOnlyEnable) {
    Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    Update();
    cond().enable = true;
    CElem root("ROOT");
    EXPECT_EQ(cond().writeXml(&root, 1, &prep.simEntities), 1);
    const CElem* e = root.FindChild("FLOAT_EXOTHERM_CONDITION");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(condtest::AttrNames(e), std::vector<std::string>{"ENABLE"});
    EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
    EXPECT_TRUE(e->GetChildren().empty());
    EXPECT_EQ(cond().writeXml(nullptr, 0, &prep.simEntities), 0);
}

TEST_F(FloatExotherm, PropertiesByFormAndTypeAndRoundTripThroughAFile) {
    struct Case {
        int32_t type;
        const char* typeName;
        std::vector<std::string> setupProps;
    };
    const Case cases[] = {
        {0, "FLUX", {"HEAT_FLUX"}}, {1, "TEMPERATURE", {"TEMPERATURE"}}, {2, "ADIABATIC", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        CGeomEntityPool pool;
        testsupport::EntityOwner data;
        CEntity* over = pool.createEntity("Overflow", nullptr);
        over->type = ENTITY_CAST;
        over->part = PART_OVERFLOW;
        over->id = 5;
        data.simEntities.updateEntities(&pool, &data.links, 0, false);
        CFloatExothermCondition& fc = data.floatExotherm;
        fc.enable = true;
        // The number must be that of an overflow in the pool, as the sync inside writeXml would
        // otherwise erase the record before it is written.
        CFloatExotherm& r = fc.getExotherm(5);
        r.enable = true;
        r.type = c.type;
        r.startTime = 2.5f;
        r.heatFlux->values = {boost::any(PropertyPair(0.0f, 5000.0f))};
        // A table with dependency 0, beside the constant flux, so both kinds of property are read
        // back below.
        r.temperature->values = {boost::any(PropertyPair(0.0f, 0.0f)),
                                 boost::any(PropertyPair(1.0f, 900.0f))};
        r.temperature->dependency = 0;

        for (int forSetup = 0; forSetup < 2; ++forSetup) {
            CElem root("ROOT");
            fc.writeXml(&root, forSetup, &data.simEntities);
            auto back = ThroughFile(root);
            const CElem* e = back->FindChild("FLOAT_EXOTHERM_CONDITION");
            ASSERT_NE(e, nullptr);
            const CElem* x = e->FindChild("FLOAT_EXOTHERM");
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(condtest::AttrNames(x),
                      (std::vector<std::string>{"ENABLE", "ENTITY", "START_TIME", "TYPE"}));
            EXPECT_EQ(Attr(x, "TYPE"), c.typeName);
            std::vector<std::string> props;
            for (const CElem* p : x->GetChildren())
                props.push_back(Attr(p, "NAME"));
            EXPECT_EQ(props,
                      forSetup ? c.setupProps : (std::vector<std::string>{"HEAT_FLUX", "TEMPERATURE"}));
            // The solver reads only time tables: in the companion the constant flux is one.
            if (forSetup == 1 && c.type == 0) {
                // The flux is the sole child here, since the companion leaves out the temperature
                // for this type.
                const CElem* heat = x->GetChildren()[0];
                EXPECT_EQ(Attr(heat, "DEPENDENCY"), "TIME");
                CProperty table;
                ASSERT_TRUE(table.readXml(heat));
                ASSERT_EQ(table.values.size(), 2u);
                EXPECT_EQ(boost::any_cast<PropertyPair>(table.values[0]), (PropertyPair(0.0f, 5000.0f)));
                EXPECT_EQ(boost::any_cast<PropertyPair>(table.values[1]), (PropertyPair(1e10f, 5000.0f)));
            }

            // Just the condition form is read back: it holds both properties for all three types,
            // while the companion of ADIABATIC holds neither.
            if (forSetup == 0) {
                CFloatExothermCondition read;
                ASSERT_EQ(read.readXml(e, &data.simEntities), 1);
                EXPECT_TRUE(read.enable);
                ASSERT_EQ(read.records.size(), 1u);
                const CFloatExotherm& b = read.records.at(5);
                EXPECT_TRUE(b.enable);
                EXPECT_EQ(b.type, c.type);
                EXPECT_EQ(b.startTime, 2.5f);
                EXPECT_EQ(ConstantOf(*b.heatFlux), 5000.0f);
                ASSERT_EQ(b.temperature->values.size(), 2u);
                EXPECT_EQ(boost::any_cast<PropertyPair>(b.temperature->values[1]),
                          (PropertyPair(1.0f, 900.0f)));
                EXPECT_EQ(b.temperature->dependency, 0);
            }
        }
    }
}

TEST_F(FloatExotherm, ReaderSkipsIncompleteChildrenAndKeepsTheFirstOfANumber) {
    CElem root("FLOAT_EXOTHERM_CONDITION");
    // A null start or type leaves that attribute out altogether.
    auto child = [&](const char* entity, const char* start, const char* type) {
        CElem* x = XmlAddElement("FLOAT_EXOTHERM", &root);
        XmlSetTextAttr(x, "ENABLE", "TRUE");
        XmlSetTextAttr(x, "ENTITY", entity);
        if (start) XmlSetTextAttr(x, "START_TIME", start);
        if (type) XmlSetTextAttr(x, "TYPE", type);
        return x;
    };
    child("1", nullptr, "FLUX");             // no START_TIME: ignored
    child("2", "1", "temperature");          // case-blind
    CElem* odd = child("3", "2", "GLOWING"); // unknown text reads as FLUX
    CElem* p = XmlAddElement("PROPERTY", odd);
    XmlSetIntAttr(p, "ID", 1);
    XmlSetTextAttr(p, "NAME", "HEAT_FLUX");
    XmlSetFloatAttr(p, "VALUE", 7.0f);
    // A property with another name must change neither of the two: below, the flux is still 7 and
    // the temperature 0.
    CElem* other = XmlAddElement("PROPERTY", odd);
    XmlSetIntAttr(other, "ID", 1);
    XmlSetTextAttr(other, "NAME", "VELOCITY");
    XmlSetFloatAttr(other, "VALUE", 9.0f);
    child("2", "9", "ADIABATIC"); // a second record of 2: the first wins
    child("4", "0", nullptr);     // no TYPE: FLUX

    auto back = ThroughFile(root);
    CFloatExothermCondition c;
    c.records.emplace(8, CFloatExotherm(8)); // erased by reading
    ASSERT_EQ(c.readXml(back.get(), nullptr), 1);
    EXPECT_FALSE(c.enable); // absent: unchanged
    // 2, 3 and 4 remain: 1 lacked its start time, the second 2 was refused and 8 was cleared
    // before reading.
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records.at(2).type, CFloatExotherm::kTemperature);
    // 1 comes from the first record of entity 2; the later one had 9.
    EXPECT_EQ(c.records.at(2).startTime, 1.0f);
    EXPECT_EQ(c.records.at(3).type, CFloatExotherm::kFlux);
    EXPECT_EQ(ConstantOf(*c.records.at(3).heatFlux), 7.0f);
    EXPECT_EQ(ConstantOf(*c.records.at(3).temperature), 0.0f);
    EXPECT_EQ(c.records.at(4).type, CFloatExotherm::kFlux);

    // Another element name is rejected before the records are cleared.
    CElem wrong("EXOTHERM_MODEL");
    EXPECT_EQ(c.readXml(&wrong, nullptr), 0);
    EXPECT_EQ(c.records.size(), 3u);
}

TEST_F(FloatExotherm, CopiesAreDeepAndRecordsMoveWithRenumberedEntities) {
    CFloatExotherm a(3);
    a.heatFlux->values = {boost::any(PropertyPair(0.0f, 11.0f))};
    CFloatExotherm b(a);
    b.heatFlux->values = {boost::any(PropertyPair(0.0f, 22.0f))};
    EXPECT_EQ(ConstantOf(*a.heatFlux), 11.0f);
    // Assignment copies into a's own property, so the value becomes 22 while the two addresses
    // stay different.
    a = b;
    EXPECT_EQ(ConstantOf(*a.heatFlux), 22.0f);
    EXPECT_NE(a.heatFlux.get(), b.heatFlux.get());

    CEntity* first = Add("Cast", ENTITY_CAST, PART_CAVITY, 1);
    Add("Over A", ENTITY_CAST, PART_OVERFLOW, 2);
    Add("Over B", ENTITY_CAST, PART_OVERFLOW, 3);
    Update();
    cond().syncEntities(&prep.simEntities);
    cond().getExotherm(2).startTime = 4.0f;
    cond().getExotherm(3).startTime = 6.0f;
    model.removeEntity(first); // the overflows become 1 and 2
    Update();
    // The records must already have moved to their new numbers when this sync runs. Otherwise it
    // would give 1 a default record with start time 0, and 2 would still hold the 4 of the first
    // overflow instead of 6.
    cond().syncEntities(&prep.simEntities);
    ASSERT_EQ(cond().records.size(), 2u);
    EXPECT_EQ(cond().records.at(1).startTime, 4.0f);
    EXPECT_EQ(cond().records.at(1).entity, 1);
    EXPECT_EQ(cond().records.at(2).startTime, 6.0f);
}

} // namespace
