/*
 * Drives CDirSolidCond through its two XML forms and checks what comes back. The write tests fill
 * a condition, write it under a ROOT element, pass the tree through condtest::ThroughFile and
 * inspect raw attributes; the round-trip test also reads the result into a second condition. The
 * last test feeds the reader directly, with a wrong element and then with properties it must skip.
 * Two helpers pull property elements and table rows out of the results.
 */
#include "setup/model/conditions/dirsolid.h"

#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/xmltable.h"

using condtest::Attr;

namespace {

// Throws for a missing row (at) or a row of another type (any_cast), so a wrong table fails the
// test instead of reading stray memory.
PropertyPair PairAt(const CProperty& p, std::size_t i) {
    return boost::any_cast<PropertyPair>(p.values.at(i));
}

// Keeps document order, so index 0 is the velocity element. The pointers refer into the tree under
// e and last only as long as it does.
std::vector<const CElem*> Properties(const CElem* e) {
    std::vector<const CElem*> out;
    for (const CElem* c : e->GetChildren())
        if (c->GetName() == "PROPERTY") out.push_back(c);
    return out;
}

} // namespace

TEST(DirSolid, FreshConditionWritesConstantsAndKeepsThem) {
    CDirSolidCond c;
    CElem root("ROOT");
    EXPECT_EQ(c.writeXml(nullptr, 0), 0);
    ASSERT_EQ(c.writeXml(&root, 0), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("DIRECTIONAL_SOLIDIFICATION");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "ENABLE"), "FALSE");
    EXPECT_EQ(Attr(e, "DIRECTION"), "0");
    EXPECT_EQ(Attr(e, "MOVEMODE"), "0");
    const auto props = Properties(e);
    ASSERT_EQ(props.size(), 3u);
    const char* names[] = {"VELOCITY", "TEMPERATURE", "HEAT_TRANSFER_COEFFICIENT"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Attr(props[i], "NAME"), names[i]);
        EXPECT_EQ(Attr(props[i], "ID"), std::to_string(i + 1));
        EXPECT_EQ(Attr(props[i], "CONST"), "TRUE");
        EXPECT_EQ(Attr(props[i], "VALUE"), "0");
    }
    // No entity was set: an empty heater list still gives its element.
    EXPECT_NE(e->FindChild("HEATING_ENTITY"), nullptr);
    // The stored properties now hold their constant as their one value.
    for (const CProperty* p : {&c.velocity, &c.temperature, &c.htc}) {
        ASSERT_EQ(p->values.size(), 1u);
        EXPECT_EQ(PairAt(*p, 0).second, 0.0f);
    }
}

// One round-trip table over the two forms: what the reader of each form gets back.
TEST(DirSolid, RoundTripOverForms) {
    struct Form {
        int forSetup;
        const char* direction; // written DIRECTION text
        bool hasMoveMode;
        std::size_t velocityRows; // rows of the constant velocity property read back
        bool hasConst;
    };
    // Direction 5 goes out as 5 in the condition XML and as 5 + 1 = 6 in the set-up XML. The ten
    // velocity rows survive the first form although the property is constant; the second form
    // reduces them to one.
    const Form forms[] = {{0, "5", true, 10, true}, {1, "6", false, 1, false}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.forSetup);
        CDirSolidCond c;
        c.enable = true;
        c.direction = 5; // "+z"
        c.moveMode = 1;
        c.velocityValue = 0.002f;
        // Row 0 holds 0, so finding 0.002 in row 0 later proves that the constant replaced the
        // table, not that its first row was kept.
        for (int i = 0; i < 10; ++i)
            c.velocity.values.emplace_back(PropertyPair(float(i), 0.001f * float(i)));
        c.velocity.dependency = 0;
        // The one varying property: both of its rows must survive either form.
        c.temperatureConstant = false;
        c.temperature.values = {PropertyPair(0.0f, 1500.0f), PropertyPair(100.0f, 1400.0f)};
        c.temperature.dependency = 0;
        c.htcValue = 2000.0f;
        // Ids out of order, so sorting them on the way would fail the test.
        c.heatingEntities = {4, 2, 9};
        CElem root("ROOT");
        c.writeXml(&root, form.forSetup);
        auto back = condtest::ThroughFile(root);
        const CElem* e = back->GetChildren().front();
        EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
        EXPECT_EQ(Attr(e, "DIRECTION"), form.direction);
        EXPECT_EQ(e->FindAttribute("MOVEMODE") != nullptr, form.hasMoveMode);
        EXPECT_EQ(Properties(e)[0]->FindAttribute("CONST") != nullptr, form.hasConst);

        CDirSolidCond r;
        ASSERT_EQ(r.readXml(e), 1);
        EXPECT_TRUE(r.enable);
        // Reading does not undo the set-up form's shift: 5 comes back as 6.
        EXPECT_EQ(r.direction, std::stoi(form.direction)); // taken as stored
        // Without the attribute the fresh condition keeps its 0, although the source held 1.
        EXPECT_EQ(r.moveMode, form.hasMoveMode ? 1 : 0);
        EXPECT_EQ(r.velocity.values.size(), form.velocityRows);
        EXPECT_EQ(r.temperature.values.size(), 2u);
        EXPECT_EQ(PairAt(r.temperature, 1).second, 1400.0f);
        EXPECT_EQ(r.heatingEntities, (std::vector<int>{4, 2, 9}));
        if (form.hasConst) {
            EXPECT_TRUE(r.velocityConstant);
            EXPECT_EQ(r.velocityValue, 0.002f);
            EXPECT_FALSE(r.temperatureConstant);
            EXPECT_EQ(r.htcValue, 2000.0f);
        } else {
            // Without CONST the constant can only be found in the table rows: htc had no rows in
            // the source and still comes back with 2000.
            EXPECT_EQ(PairAt(r.velocity, 0).second, 0.002f);
            EXPECT_EQ(PairAt(r.htc, 0).second, 2000.0f);
        }
    }
}

TEST(DirSolid, ReaderRefusesOtherElementAndIgnoresOtherProperties) {
    CDirSolidCond c;
    CElem other("CORE_GAS");
    XmlSetTextAttr(&other, "ENABLE", "TRUE");
    // ENABLE is valid here, so enable staying false shows that the name check comes before any
    // attribute is taken.
    EXPECT_EQ(c.readXml(&other), 0);
    EXPECT_FALSE(c.enable);

    std::unique_ptr<CElem> e(CElem::LoadFromString(
        "<DIRECTIONAL_SOLIDIFICATION><PROPERTY ID=\"9\" NAME=\"PRESSURE\" VALUE=\"5\" CONST=\"FALSE\"/>"
        "<PROPERTY ID=\"3\" NAME=\"HEAT_TRANSFER_COEFFICIENT\" "
        "VALUE=\"oops\"/></DIRECTIONAL_SOLIDIFICATION>"));
    ASSERT_NE(e, nullptr);
    const CDirSolidCond before;
    // The result reports the element name alone: it is 1 although neither property is usable.
    EXPECT_EQ(c.readXml(e.get()), 1);
    // The FALSE given for PRESSURE must not reach one of the known properties.
    EXPECT_TRUE(c.velocityConstant);
    EXPECT_TRUE(c.htcConstant);
    EXPECT_EQ(c.htcValue, 0.0f);
    EXPECT_TRUE(c.htc.values.empty()); // a malformed PROPERTY changes nothing
    EXPECT_EQ(c.heatingEntities, before.heatingEntities);
}
