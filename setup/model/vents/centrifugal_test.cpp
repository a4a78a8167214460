/*
 * Tests the centrifugal condition through each of its outputs: condition XML, set-up companion,
 * text and binary sections, and the key-based section writer. Most tests start from Spinning(), a
 * filled condition, and use Lookup or a small pool to stand for the simulation entities. Entity 20
 * is missing from both, which shows that vanished entities leave the written list and its count
 * together.
 */
#include "setup/model/vents/centrifugal.h"

#include "setup/model/testkit/conditiontest.h"
#include "setup/model/vents/pinvent.h"
#include "setup/model/values/property.h"

#include <map>

using condtest::Attr;
using condtest::ChildNames;
using Names = std::vector<std::string>;

namespace {

// The gate values differ from the class defaults (axis flag 1, radius 10), so a test that reads
// them back cannot pass on untouched defaults.
CCentrifugal Spinning() {
    CCentrifugal c;
    c.rotation.enable = 1;
    c.rotation.origin = Float3(0, 0, 10);
    c.rotation.axis = Float3(0, 1, 0);
    c.rotation.angleInput.setConstant(300.0f);
    // Needed after the input changes, so that the derived speed data matches the constant.
    c.rotation.syncAngleTable();
    c.entities = {10, 20, 30};
    c.onRotationAxis = 0;
    c.gateOrigin = Float3(0, 5, 0.5f);
    c.gateRadius = 12.5f;
    return c;
}

int32_t Lookup(int32_t link) {
    return link == 10 ? 3 : link == 30 ? 5 : -1; // entity 20 is gone
}

} // namespace

TEST(Centrifugal, ConditionXmlRoundTripThroughFile) {
    CCentrifugal c = Spinning();
    // A table replaces the constant here, so the round trip also covers the angle table and its
    // BY_TIME type.
    c.rotation.angleInput.setTable(0, 21, {{0, 100}, {5, 300}});
    c.rotation.syncAngleTable();
    CElem root("CONDITION");
    EXPECT_EQ(c.writeXml(nullptr), 0);
    ASSERT_EQ(c.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("CENTRIFUGAL_CASTING");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(condtest::AttrNames(e), (Names{"ENABLE", "ORIGIN", "VECTOR"}));
    EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
    EXPECT_EQ(Attr(e, "ORIGIN"), "0.000000E+00 0.000000E+00 1.000000E+01");
    EXPECT_EQ(ChildNames(e), (Names{"TABLE", "PROPERTY", "GATE"}));
    EXPECT_EQ(Attr(e->FindChild("TABLE"), "NAME"), "ENTITY");
    EXPECT_EQ(Attr(e->FindChild("PROPERTY"), "NAME"), "ROTATION_SPEED");
    EXPECT_EQ(Attr(e->FindChild("GATE"), "ORIGIN"), "0 5 0.5");

    // Reads into a fresh object, so every value checked below must have come from the element.
    CCentrifugal r;
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.rotation.enable, 1);
    EXPECT_TRUE(VecEqual(r.rotation.origin, Float3(0, 0, 10)));
    EXPECT_TRUE(VecEqual(r.rotation.axis, Float3(0, 1, 0)));
    EXPECT_EQ(r.entities, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(r.rotation.angleInput.quantity, 21);
    EXPECT_EQ(r.rotation.dataType, CRotateForce::BY_TIME);
    ASSERT_EQ(r.rotation.angleTable.getCount(), 2);
    EXPECT_EQ(r.rotation.angleTable.getPoints()[1].y, 300.0f);
    EXPECT_EQ(r.onRotationAxis, 0);
    EXPECT_TRUE(VecEqual(r.gateOrigin, Float3(0, 5, 0.5f)));
    EXPECT_EQ(r.gateRadius, 12.5f);

    // Written again, the element is the same.
    CElem again("CONDITION");
    r.writeXml(&again);
    std::string a, b;
    root.SaveToString(a);
    again.SaveToString(b);
    EXPECT_EQ(a, b);
}

TEST(Centrifugal, ReadingKeepsWhatIsAbsentOrDamaged) {
    // Child 0 has damaged or missing parts, child 1 is complete but for the vectors and the speed,
    // and child 2 is another element.
    std::unique_ptr<CElem> doc(CElem::LoadFromString(
        "<R><CENTRIFUGAL_CASTING ORIGIN=\"1 2\" VECTOR=\"0 0 1\">"
        "<PROPERTY ID=\"0\" NAME=\"VELOCITY\" VALUE=\"120\"/>"
        "<GATE ON_ROTATION_AXIS=\"5\" ORIGIN=\"1 1 1\"/></CENTRIFUGAL_CASTING>"
        "<CENTRIFUGAL_CASTING ENABLE=\"FALSE\"><GATE ON_ROTATION_AXIS=\"5\" ORIGIN=\"1 1 1\" RADIUS=\"4\"/>"
        "</CENTRIFUGAL_CASTING><GRAVITY/></R>"));
    ASSERT_NE(doc, nullptr);
    CCentrifugal c = Spinning();
    ASSERT_EQ(c.readXml(doc->GetChildren()[0]), 1);
    EXPECT_EQ(c.rotation.enable, 1);                            // no ENABLE
    EXPECT_TRUE(VecEqual(c.rotation.origin, Float3(0, 0, 10))); // two numbers only
    EXPECT_TRUE(VecEqual(c.rotation.axis, Float3(0, 0, 1)));
    EXPECT_EQ(c.entities, (std::vector<int32_t>{10, 20, 30})); // no TABLE
    // The property is named VELOCITY, yet the input keeps the rotation speed quantity, 21, and its
    // 120 still reaches angleVelocity.
    EXPECT_EQ(c.rotation.angleInput.quantity, 21);
    EXPECT_EQ(c.rotation.angleVelocity, 120.0f);
    EXPECT_EQ(c.gateRadius, 12.5f); // GATE without RADIUS
    // This GATE does have ON_ROTATION_AXIS="5", but without RADIUS the whole gate is ignored, so
    // the flag stays 0.
    EXPECT_EQ(c.onRotationAxis, 0);

    ASSERT_EQ(c.readXml(doc->GetChildren()[1]), 1);
    EXPECT_EQ(c.rotation.enable, 0);
    // The complete gate is accepted, and its 5 is reduced to 1.
    EXPECT_EQ(c.onRotationAxis, 1);
    EXPECT_EQ(c.gateRadius, 4.0f);
    EXPECT_EQ(c.readXml(doc->GetChildren()[2]), 0);
}

TEST(Centrifugal, SetupXmlCompanion) {
    CCentrifugal c = Spinning();
    CElem root("SETUP");
    EXPECT_EQ(c.writeSetupXml(nullptr, {}), 0);
    ASSERT_EQ(c.writeSetupXml(&root, {4, 9}), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("CENTRIFUGAL_CASTING");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "ENABLE"), "1");
    EXPECT_EQ(Attr(e, "ORIGIN"), "0 0 10");
    EXPECT_EQ(Attr(e, "VECTOR"), "0 1 0");
    EXPECT_EQ(ChildNames(e), (Names{"TABLE", "PROPERTY", "GATE", "GATE", "SOLVER_CONTROL"}));
    // TABLE and PROPERTY come first, so index 3 is the second GATE, made for id 9.
    const CElem* gate = e->GetChildren()[3];
    EXPECT_EQ(condtest::AttrNames(gate), (Names{"UUID", "ORIGIN", "RADIUS", "ON_ROTATION_AXIS"}));
    EXPECT_EQ(Attr(gate, "UUID"), "9");
    EXPECT_EQ(Attr(gate, "RADIUS"), "12.5");
    EXPECT_EQ(Attr(e->FindChild("SOLVER_CONTROL"), "UNDER_RELAXATION_FACTOR"), "0.45");
    EXPECT_EQ(Attr(e->FindChild("SOLVER_CONTROL"), "SAFETY_FACTOR"), "1.5");

    // With neither entities nor gate ids, TABLE and GATE vanish, while the speed and solver
    // control remain.
    c.entities.clear();
    CElem root2("SETUP");
    c.writeSetupXml(&root2, {});
    EXPECT_EQ(ChildNames(root2.GetChildren().front()), (Names{"PROPERTY", "SOLVER_CONTROL"}));
}

TEST(Centrifugal, SetupSectionWritesOnlyExistingEntities) {
    // A default condition is disabled, so the section stops after the flag: label and 0 in text,
    // one integer in binary.
    CCentrifugal off;
    auto [t0, b0] = condtest::BothForms(
        [&](CSetupFile& f, bool b) { b ? off.writeBinary(f, Lookup) : off.writeText(f, Lookup); });
    EXPECT_EQ(t0, "[CENTRIFUGAL_CASTING]\n0\n");
    EXPECT_EQ(b0, condtest::Int32(0));

    CCentrifugal c = Spinning();
    auto [text, bin] = condtest::BothForms(
        [&](CSetupFile& f, bool b) { b ? c.writeBinary(f, Lookup) : c.writeText(f, Lookup); });
    // The "2 3 5" line is the count and the numbers for links 10 and 30; link 20 has none and is
    // not counted.
    EXPECT_EQ(text, "[CENTRIFUGAL_CASTING]\n1\n0.000000 0.000000 10.000000\n0.000000 1.000000 0.000000\n"
                    "0 1 1e+10 3.000000e+02\n2 3 5\n0\n");
    // The binary form has no label, so the text is compared from its second line on.
    EXPECT_TRUE(testsupport::SameValues(text.substr(text.find('\n') + 1), bin));

    // Without a lookup no entity can be found.
    auto [t2, b2] = condtest::BothForms(
        [&](CSetupFile& f, bool b) { b ? c.writeBinary(f, nullptr) : c.writeText(f, nullptr); });
    // The first 0 is the empty entity count and the second the closing value, so the section keeps
    // its shape without entities.
    EXPECT_NE(t2.find("\n0\n0\n"), std::string::npos);
}

namespace {

struct Twin {
    int32_t number;
};
// A pool as the simulation entities offer it: twins found by their model link.
struct TwinPool {
    std::map<int32_t, Twin> byStamp;
    const Twin* findByStamp(int32_t stamp) const {
        // Null for an unknown stamp is what NumbersFrom turns into -1.
        auto it = byStamp.find(stamp);
        return it == byStamp.end() ? nullptr : &it->second;
    }
};

// A condition whose key is taken but whose class is another.
class Impostor : public CCondition {
public:
    explicit Impostor(const char* key) : CCondition(key) {}
};

} // namespace

TEST(Centrifugal, NumbersFromAPoolSkipTheAirLinkAndVanishedEntities) {
    TwinPool pool;
    // Stamp 0 has a twin numbered 0 on purpose: link 0 must be refused before the pool is asked.
    // Stamp 30 exists but has no number.
    pool.byStamp = {{0, {0}}, {10, {4}}, {30, {-1}}, {40, {7}}};
    CCentrifugal c;
    c.entities = {40, 0, 20, 30, 10};
    // Links 0, 20 and 30 drop out, each for a different reason. The result 7, 4 follows the entity
    // list (40 before 10), not the ascending order of the map.
    EXPECT_EQ(c.entityNumbers(CCentrifugal::NumbersFrom(pool)), (std::vector<int32_t>{7, 4}));
}

TEST(Centrifugal, GenericSectionWriterByKey) {
    CCentrifugal c = Spinning();
    CPinVentPool vents;
    vents.addPinVent(CreatePinVent());
    VentsSectionContext context;
    context.backPressureEnable = 1;
    context.numberOf = Lookup;
    context.gateIds = {2};

    testsupport::Capture text;
    CElem xml("SETUP");
    EXPECT_EQ(WriteVentsConditionSection(&c, text.file(), false, &xml, context), 1);
    EXPECT_EQ(WriteVentsConditionSection(&vents, text.file(), false, nullptr, context), 1);
    // rfind with position 0 can match only at the start, so this means "begins with"; the vents
    // section follows in the same capture.
    EXPECT_EQ(text.str().rfind("[CENTRIFUGAL_CASTING]\n1\n", 0), 0u);
    EXPECT_NE(text.str().find("[PIN_VENT]\n1\n1\n1 0.000000e+00"), std::string::npos);
    // The vents call was given no XML parent, so the centrifugal element stands alone.
    EXPECT_EQ(ChildNames(&xml), (Names{"CENTRIFUGAL_CASTING"}));

    testsupport::Capture bin;
    EXPECT_EQ(WriteVentsConditionSection(&vents, bin.file(), true, nullptr, context), 1);
    // Eleven values of four bytes each make 44 bytes, which leaves no room for a label.
    EXPECT_EQ(bin.str().size(), 4u * (2 + 9));

    // The first has a known key but the wrong class and fails at the cast; the second has a key
    // the writer does not know.
    Impostor wrongClass("PIN_VENT"), otherKey("LARGE_CASTING");
    testsupport::Capture none;
    EXPECT_EQ(WriteVentsConditionSection(&wrongClass, none.file(), false, &xml, context), 0);
    EXPECT_EQ(WriteVentsConditionSection(&otherKey, none.file(), false, &xml, context), 0);
    EXPECT_EQ(WriteVentsConditionSection(nullptr, none.file(), false, &xml, context), 0);
    EXPECT_EQ(none.str(), "");
    // The one child dates from the first call, so the refused conditions added nothing to the XML
    // they were given.
    EXPECT_EQ(xml.GetChildren().size(), 1u);
}
