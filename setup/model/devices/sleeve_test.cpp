/*
 * Checks the preset table, the definition list and the XML rules of the exothermic condition. The
 * list tests compare ids in order, so they cover position as well as content. The XML tests write
 * a condition, read it back through a file and also feed hand-written text with absent attributes,
 * other letter case and unrelated elements. Pruning is tested with a source whose answer changes
 * during the test and with no source at all.
 */
#include "setup/model/devices/sleeve.h"

#include "setup/model/testkit/conditiontest.h"

using condtest::Attr;
using condtest::AttrNames;
using condtest::ChildNames;
using Names = std::vector<std::string>;
using Ids = std::vector<int32_t>;

namespace {

// Keeps list order and duplicates, so an expected list also proves where a definition was
// inserted.
Ids IdsOf(const CExothermicCondition& c) {
    Ids ids;
    for (const CExothermDef& d : c.definitions)
        ids.push_back(d.id);
    return ids;
}

} // namespace

TEST(ExothermPreset, TableAndOutOfRange) {
    struct Case {
        int index;
        const char* name;
        float burnTime;
        float heatRate;
        int preset;
        int group;
    };
    // Covers the edges of the groups: rows 1 and 6 bound the blind sleeves, 7 starts the blind
    // domes, 12 and 21 bound the open ones. 22 and -1 lie just outside the table and must fall
    // back to row 0.
    const Case cases[] = {
        {0, "User defined", 150.0f, 2.4f, 0, kExothermUser},
        {1, "4/7", 144.0f, 2.604f, 1, kExothermBlind},
        {6, "9/12", 240.0f, 1.562f, 6, kExothermBlind},
        {7, "N5", 125.0f, 2.999f, 7, kExothermBlindDome},
        {12, "A80", 210.0f, 1.904f, 12, kExothermOpen},
        {21, "A260", 678.0f, 0.59f, 21, kExothermOpen},
        {22, "User defined", 150.0f, 2.4f, 0, kExothermUser},
        {-1, "User defined", 150.0f, 2.4f, 0, kExothermUser},
    };
    for (const Case& c : cases) {
        // Adds the index to a failure message, as all cases share the same expectations.
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ExothermPresetName(c.index), c.name);
        const CExothermDef d = MakeExothermPreset(c.index);
        // Exact float comparison works because both sides come from the same literals without any
        // arithmetic.
        EXPECT_EQ(d.burnTime, c.burnTime);
        EXPECT_EQ(d.heatRate, c.heatRate);
        EXPECT_EQ(d.presetType, c.preset);
        EXPECT_EQ(d.ignitionTemperature, 500.0f);
        EXPECT_EQ(d.type, 1);
        EXPECT_EQ(d.id, -1);
        EXPECT_EQ(d.dependency, 0);
        EXPECT_TRUE(d.heatTable.empty());
        EXPECT_EQ(ExothermPresetShapeGroup(c.index), c.group);
    }
}

TEST(ExothermicCondition, DefinitionsPerEntityNumber) {
    CExothermicCondition c;
    EXPECT_EQ(c.getName(), "EXOTHERM_MODEL");
    EXPECT_EQ(c.version, 1);
    EXPECT_EQ(c.enable, 1);
    EXPECT_EQ(c.findOrAddDef(4), 0);
    EXPECT_EQ(c.findOrAddDef(7), 1);
    // Asking again for a known number must return its old place instead of appending a third
    // entry.
    EXPECT_EQ(c.findOrAddDef(4), 0);
    EXPECT_EQ(c.definitions[0].burnTime, 150.0f);

    // Two definitions of one number: the later one is found and copied; removal takes both.
    CExothermDef twin = MakeExothermPreset(3);
    // A preset carries id -1, so the number has to be set by hand to make a second definition of
    // entity 4.
    twin.id = 4;
    c.definitions.push_back(twin);
    // The list is now 4, 7, 4; the backward search meets index 2 before index 0.
    EXPECT_EQ(c.findOrAddDef(4), 2);
    EXPECT_EQ(c.getDefCopy(4).presetType, 3);
    c.removeDef(4);
    EXPECT_EQ(IdsOf(c), (Ids{7}));

    // getDefCopy appends a default definition for an unknown number.
    EXPECT_EQ(c.getDefCopy(9).heatRate, 2.4f);
    EXPECT_EQ(IdsOf(c), (Ids{7, 9}));

    // Type changes of the entities follow their numbers.
    c.entityTypeChanged(9, 2);
    c.entityTypeChanged(3, CExothermicCondition::kExothermicType);
    c.entityTypeChanged(7, CExothermicCondition::kExothermicType);
    EXPECT_EQ(IdsOf(c), (Ids{7, 3}));
}

// Three definitions cover the three heat cases: a constant, a table, and a dependency without
// points. The last one doesn't survive unchanged, since the reader needs a child to keep the
// dependency.
TEST(ExothermicCondition, XmlRoundTripThroughFile) {
    CExothermicCondition c;
    c.enable = 0;
    c.findOrAddDef(2);
    // Row 13 is "A100" with 262 and 1.526, the values expected again after reading.
    CExothermDef a = MakeExothermPreset(13);
    a.id = 5;
    a.ignitionTemperature = 480.5f;
    a.dependency = 1;
    a.heatTable = {{0, 1.5f}, {30, 2.25f}, {120, 0.5f}};
    c.definitions.push_back(a);
    CExothermDef empty; // dependency without points
    empty.id = 8;
    empty.dependency = 1;
    c.definitions.push_back(empty);

    CElem root("ROOT");
    ASSERT_EQ(c.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("EXOTHERM_MODEL");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AttrNames(e), (Names{"VERSION", "ENABLE"}));
    EXPECT_EQ(Attr(e, "ENABLE"), "0");
    ASSERT_EQ(ChildNames(e), (Names{"EXOTHERM", "EXOTHERM", "EXOTHERM"}));
    // Children follow the list order 2, 5, 8, so index 1 is the definition with the table.
    const CElem* x = e->GetChildren()[1];
    EXPECT_EQ(AttrNames(x), (Names{"TYPE", "UUID", "IGNITION_TEMPERATURE", "BURN_TIME", "PRESET_TYPE"}));
    EXPECT_EQ(Attr(x, "UUID"), "5");
    const CElem* p = x->FindChild("PROPERTY");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(AttrNames(p), (Names{"ID", "NAME", "VALUE", "DEPENDENCY"}));
    EXPECT_EQ(Attr(p, "NAME"), "EXOTHERMIC_HEAT");
    EXPECT_EQ(Attr(p, "VALUE"), "1.526");
    EXPECT_EQ(Attr(p, "DEPENDENCY"), "1");
    ASSERT_EQ(ChildNames(p), (Names{"TABLE"}));
    EXPECT_EQ(Attr(p->FindChild("TABLE"), "TYPE"), "XY_PAIR");
    // Dependency 1 with an empty table: DEPENDENCY="1" and no TABLE.
    const CElem* pe = e->GetChildren()[2]->FindChild("PROPERTY");
    EXPECT_EQ(Attr(pe, "DEPENDENCY"), "1");
    EXPECT_TRUE(pe->GetChildren().empty());
    EXPECT_EQ(Attr(e->GetChildren()[0]->FindChild("PROPERTY"), "DEPENDENCY"), "0");

    CExothermicCondition r;
    // No source is set, so pruning leaves 99 alone; it can vanish only because readXml clears the
    // list.
    r.findOrAddDef(99); // replaced by the file's definitions
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.enable, 0);
    EXPECT_EQ(r.version, 1);
    ASSERT_EQ(IdsOf(r), (Ids{2, 5, 8}));
    const CExothermDef& ra = r.definitions[1];
    EXPECT_EQ(ra.presetType, 13);
    EXPECT_EQ(ra.ignitionTemperature, 480.5f);
    EXPECT_EQ(ra.burnTime, 262.0f);
    EXPECT_EQ(ra.heatRate, 1.526f);
    EXPECT_EQ(ra.dependency, 1);
    ASSERT_EQ(ra.heatTable.size(), 3u);
    EXPECT_EQ(ra.heatTable[1].x, 30.0f);
    EXPECT_EQ(ra.heatTable[1].y, 2.25f);
    // The PROPERTY without a table child comes back as a constant heat.
    EXPECT_EQ(r.definitions[2].dependency, 0);
    EXPECT_EQ(r.definitions[0].heatRate, 2.4f);
}

// Follows one condition through a write, a refused read and an accepted read while the source
// reports only entity 2.
TEST(ExothermicCondition, PruneFollowsExothermicEntities) {
    // Entity 5 was turned into a mould: its definition is dropped when the XML is written.
    Ids exothermic{2, 5};
    CExothermicCondition c;
    // Captured by reference, so the later assignment to the list is what the condition sees. The
    // list is declared before the condition and therefore outlives it.
    c.setExothermicSource([&] { return exothermic; });
    c.findOrAddDef(2);
    c.findOrAddDef(5);
    exothermic = {2};
    CElem root("ROOT");
    ASSERT_EQ(c.writeXml(&root), 1);
    // The write changed the condition itself, not just its output.
    EXPECT_EQ(IdsOf(c), (Ids{2}));
    EXPECT_EQ(ChildNames(root.GetChildren()[0]), (Names{"EXOTHERM"}));

    // Reading prunes first and then takes the file as it stands; an element of another name
    // is refused after the pruning.
    std::unique_ptr<CElem> doc(
        CElem::LoadFromString("<R><EXOTHERM_MODEL><EXOTHERM UUID=\"7\"/></EXOTHERM_MODEL><EXOTHERMIC/></R>"));
    ASSERT_NE(doc, nullptr);
    c.findOrAddDef(9);
    // Child 1 has a similar but different name; the result is 0, yet 9 is gone because pruning ran
    // first.
    EXPECT_EQ(c.readXml(doc->GetChildren()[1]), 0);
    EXPECT_EQ(IdsOf(c), (Ids{2}));
    ASSERT_EQ(c.readXml(doc->GetChildren()[0]), 1);
    // 7 isn't among the source's numbers but stays, as nothing is pruned after the definitions
    // have been read.
    EXPECT_EQ(IdsOf(c), (Ids{7}));
    EXPECT_EQ(c.version, 0); // missing VERSION reads as 0
    EXPECT_EQ(c.enable, 1);  // missing ENABLE keeps the value

    // Without a source nothing is pruned.
    CExothermicCondition alone;
    alone.findOrAddDef(3);
    alone.pruneDefs();
    EXPECT_EQ(IdsOf(alone), (Ids{3}));
    // An explicit empty list means that no entity is exothermic, so unlike an absent source it
    // removes everything.
    alone.pruneDefs(Ids{});
    EXPECT_TRUE(alone.definitions.empty());
}

// Exercises the tolerant side of the reader with lower-case names, unrelated elements and absent
// attributes.
TEST(ExothermicCondition, ReadingRules) {
    std::unique_ptr<CElem> doc(CElem::LoadFromString(
        "<EXOTHERM_MODEL VERSION=\"1\" ENABLE=\"0\">"
        "<EXOTHERM TYPE=\"2\" UUID=\"3\" BURN_TIME=\"99.5\">"
        "<property ID=\"0\" NAME=\"exothermic_heat\" VALUE=\"3.5\" DEPENDENCY=\"1\">"
        "<TABLE TYPE=\"XY_PAIR\"><![CDATA[|  XI  |  YI  |\n0     1\n10     2\n20     3]]></TABLE>"
        "</property>"
        "<PROPERTY NAME=\"OTHER\" VALUE=\"9\"/>"
        "</EXOTHERM>"
        "<EXOTHERM UUID=\"4\"><PROPERTY NAME=\"EXOTHERMIC_HEAT\"/></EXOTHERM>"
        "<OTHER UUID=\"5\"/>"
        "</EXOTHERM_MODEL>"));
    ASSERT_NE(doc, nullptr);
    CExothermicCondition c;
    ASSERT_EQ(c.readXml(doc.get()), 1);
    EXPECT_EQ(c.enable, 0);
    // The OTHER child has a UUID too, but it is skipped by its element name, so 5 doesn't appear.
    ASSERT_EQ(IdsOf(c), (Ids{3, 4}));
    const CExothermDef& d = c.definitions[0];
    EXPECT_EQ(d.type, 2);
    EXPECT_EQ(d.burnTime, 99.5f);
    // IGNITION_TEMPERATURE is absent from this element, so the member default remains.
    EXPECT_EQ(d.ignitionTemperature, 500.0f);
    EXPECT_EQ(d.heatRate, 3.5f); // names compared case-blind; OTHER ignored
    EXPECT_EQ(d.dependency, 1);
    ASSERT_EQ(d.heatTable.size(), 3u); // the row without its line end is read too
    EXPECT_EQ(d.heatTable[1].y, 2.0f);
    EXPECT_EQ(d.heatTable[2].y, 3.0f);
    const CExothermDef& e = c.definitions[1];
    // This PROPERTY matches by name but has neither VALUE nor DEPENDENCY: the heat keeps its
    // default and the dependency reads as 0.
    EXPECT_EQ(e.heatRate, 2.4f);
    EXPECT_EQ(e.dependency, 0);
}
