#include "setup/model/channels/chmedium.h"

#include "setup/model/channels/chmediumtest.h"

#include <bit>
#include <cstring>

using chltest::Attr;
using chltest::MediaTest;
using chltest::Parse;
using chltest::ThroughFile;

namespace {

using Pairs = std::vector<Float2>;

// Compares in order and with exact floats, so the same points in another order count as different
// and two empty tables as equal. The size check comes first because the loop indexes both vectors
// by the length of a.
bool SamePairs(const Pairs& a, const Pairs& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// Compares just the half that is in use: the value for a constant, the table otherwise. A number
// left over under a table therefore does not fail the check. The branch follows a alone, which is
// enough because differing isConstant flags have already been reported above it.
void ExpectSameProperty(const CChlProperty& a, const CChlProperty& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.propertyIndex, b.propertyIndex);
    EXPECT_EQ(a.isConstant, b.isConstant);
    if (a.isConstant == 1)
        EXPECT_EQ(a.value, b.value);
    else
        EXPECT_TRUE(SamePairs(a.table, b.table));
}

// Every field, the shared-record reference included.
void ExpectSameMedium(const CChlMedia& a, const CChlMedia& b) {
    EXPECT_EQ(a.type, b.type);
    ExpectSameProperty(a.density, b.density, "density");
    ExpectSameProperty(a.specificHeat, b.specificHeat, "specificHeat");
    ExpectSameProperty(a.conductivity, b.conductivity, "conductivity");
    ExpectSameProperty(a.viscosity, b.viscosity, "viscosity");
    EXPECT_EQ(a.constantHtc, b.constantHtc);
    // A byte comparison is stricter than ==: it tells -0 from 0, so a sign lost in a zero
    // component would show up here.
    EXPECT_EQ(0, std::memcmp(a.direction, b.direction, sizeof a.direction));
    EXPECT_TRUE(SamePairs(a.htcTable, b.htcTable));
    // Compares record identity, not contents: equal means that both media refer to the same shared
    // record or that neither refers to one.
    EXPECT_EQ(a.material(), b.material());
}

// Puts element name and NAME attribute into one text per child, in document order, so that a
// single vector comparison checks names, count and order together.
std::vector<std::string> ChildNames(const CElem* e) {
    std::vector<std::string> names;
    for (const CElem* c : e->GetChildren())
        names.push_back(c->GetName() + ":" + Attr(c, "NAME"));
    return names;
}

// A user-defined medium whose every field differs from the defaults.
CChlMedia UserMedium() {
    // The constructor makes a water medium and fills the properties from the water record, so what
    // is not overwritten below keeps what it took from there.
    CChlMedia m;
    m.setType(CChlMedia::kTypeUserDefined);
    // Resetting the whole property also restores isConstant to 1 and empties the table; the other
    // three properties are overwritten field by field and set the flag themselves.
    m.density = {};
    m.density.propertyIndex = CHL_PROP_DENSITY;
    m.density.value = 1012.25f;
    m.specificHeat.propertyIndex = CHL_PROP_SPECIFIC_HEAT;
    m.specificHeat.isConstant = 0;
    m.specificHeat.table = {{10.0f, 4190.5f}, {90.0f, 4205.0f}};
    m.conductivity.propertyIndex = CHL_PROP_CONDUCTIVITY;
    m.conductivity.isConstant = 1;
    m.conductivity.value = 0.61f;
    m.viscosity.propertyIndex = CHL_PROP_VISCOSITY;
    m.viscosity.isConstant = 0;
    // A table without points is a legal state. The round trip of type 3 depends on it being
    // written and read back as an empty table rather than refused.
    m.viscosity.table = {};
    m.constantHtc = 1234.5f;
    m.direction[0] = 0.5f;
    m.direction[1] = -0.25f;
    m.direction[2] = 0.0f;
    m.htcTable = {{0.0f, 8000.0f}, {120.5f, 4000.0f}};
    return m;
}

} // namespace

TEST_F(MediaTest, NewMediumIsWaterWithTheWaterProperties) {
    CChlMedia m;
    EXPECT_EQ(m.type, CChlMedia::kTypeWater);
    // Pins the exact float: near 25122 neighbouring floats are 1/512 apart, so 25122.002 is stored
    // as 25122 + 1/512 = 25122.001953125, which has this bit pattern.
    EXPECT_EQ(std::bit_cast<uint32_t>(m.constantHtc), 0x46C44401u);
    EXPECT_EQ(m.direction[0], 0.0f);
    EXPECT_EQ(m.direction[1], 0.0f);
    EXPECT_EQ(m.direction[2], -1.0f);
    ASSERT_NE(m.material(), nullptr);
    EXPECT_EQ(m.material()->materialId, 26);
    // One-point curves become constants, the others tables.
    EXPECT_EQ(m.density.propertyIndex, 0);
    EXPECT_EQ(m.density.isConstant, 1);
    EXPECT_EQ(m.density.value, 998.2f);
    EXPECT_EQ(m.specificHeat.isConstant, 0);
    EXPECT_TRUE(SamePairs(m.specificHeat.table, {{0.0f, 4217.0f}, {100.0f, 4216.0f}}));
    EXPECT_EQ(m.conductivity.propertyIndex, 2);
    EXPECT_EQ(m.conductivity.value, 0.6f);
    EXPECT_EQ(m.viscosity.propertyIndex, 6);
    EXPECT_EQ(m.viscosity.isConstant, 0);

    CElem root("ROOT");
    ASSERT_EQ(m.writeXml(&root), 1);
    // The reread tree belongs to back, and e points into it, so back has to stay alive until the
    // last use of e.
    auto back = ThroughFile(root);
    const CElem* e = back->FindChild("CHL_MEDIA");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "TYPE"), "0");
    EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"CHL_PROPERTY:DENSITY", "CHL_PROPERTY:SPECIFIC_HEAT",
                                                       "CHL_PROPERTY:THERMAL_CONDUCTIVITY",
                                                       "CHL_PROPERTY:DYNAMIC_VISCOSITY"}));
    EXPECT_EQ(Attr(e->GetChildren()[0], "CONST"), "1");
    // The float has to come out in its short form; 998.2f is not exactly 998.2, and printing more
    // digits would expose the difference.
    EXPECT_EQ(Attr(e->GetChildren()[0], "VALUE"), "998.2");
    EXPECT_EQ(Attr(e->GetChildren()[1], "CONST"), "0");
    CChlProperty heat;
    ASSERT_EQ(heat.readXml(e->GetChildren()[1]), 1);
    EXPECT_TRUE(SamePairs(heat.table, m.specificHeat.table));
}

TEST_F(MediaTest, PredefinedMediaWriteTheSharedRecordNotTheirOwnProperties) {
    // Starting from a medium with its own density of 1012.25 makes the source visible: the 870
    // found in the element can only come from the oil record.
    CChlMedia m = UserMedium();
    m.setType(CChlMedia::kTypeOil);
    EXPECT_EQ(m.density.value, 1012.25f); // setType keeps the user's data
    CElem root("ROOT");
    m.writeXml(&root);
    const CElem* e = root.FindChild("CHL_MEDIA");
    ASSERT_EQ(e->GetChildren().size(), 4u);
    EXPECT_EQ(Attr(e->GetChildren()[0], "VALUE"), "870");
    EXPECT_EQ(Attr(e->GetChildren()[3], "VALUE"), "0.03");
    // Two media of a type share one record.
    CChlMedia other;
    other.setType(CChlMedia::kTypeOil);
    EXPECT_EQ(other.material(), m.material());
}

TEST_F(MediaTest, UnreachableDatabaseIsReportedAndRetried) {
    // No loader and no general database (not even one installed beside the program).
    struct NoGeneralDb {
        // An empty path leaves the database lookup nothing to open. The destructor puts the
        // default source back even when a failed ASSERT leaves the test early.
        NoGeneralDb() { SetGeneralDatabasePathSource([] { return std::filesystem::path(); }); }
        ~NoGeneralDb() { SetGeneralDatabasePathSource(nullptr); }
    } noDb;
    // With the fixture's loader removed, the next load goes to the materials database, which has
    // no path here.
    SetChlMediaMaterialLoader(nullptr);
    ResetChlMediaMaterials();
    CChlMedia m;
    // A failed load still yields a record. The pointer alone says nothing about success; the
    // assigned flag does.
    ASSERT_NE(m.material(), nullptr);
    EXPECT_EQ(m.material()->assigned, 0);
    EXPECT_EQ(m.density.propertyIndex, -1); // nothing to take from
    // Writing a predefined medium without its record reports failure and writes no tables.
    CElem root("ROOT");
    // The element is appended although the result is 0, so a caller has to look at the return
    // value and not at whether a child appeared.
    EXPECT_EQ(m.writeXml(&root), 0);
    const CElem* e = root.FindChild("CHL_MEDIA");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Attr(e, "TYPE"), "0");
    EXPECT_TRUE(e->GetChildren().empty());

    // Air is not in the stand-in database: still unassigned, still reported.
    SetChlMediaMaterialLoader(chltest::LoadStandInMaterial);
    m.setType(CChlMedia::kTypeAir);
    EXPECT_EQ(m.material()->assigned, 0);
    CElem air("ROOT");
    EXPECT_EQ(m.writeXml(&air), 0);
    // Water is looked up again at its next use and reaches the medium made before.
    CChlMedia later;
    EXPECT_EQ(later.material()->assigned, 1);
    m.setType(CChlMedia::kTypeWater);
    EXPECT_EQ(m.material(), later.material());
    CElem water("ROOT");
    EXPECT_EQ(m.writeXml(&water), 1);
    EXPECT_EQ(water.FindChild("CHL_MEDIA")->GetChildren().size(), 4u);
}

TEST_F(MediaTest, DroppedSharedRecordIsMadeAgainForWriting) {
    CChlMedia m;
    // Media hold a weak reference, so dropping the shared records empties the reference of a
    // medium that already exists.
    ResetChlMediaMaterials();
    EXPECT_EQ(m.material(), nullptr);
    CElem root("ROOT");
    // The type is still water, and that is enough for writing to obtain a newly made record.
    ASSERT_EQ(m.writeXml(&root), 1);
    const CElem* e = root.FindChild("CHL_MEDIA");
    EXPECT_EQ(Attr(e, "TYPE"), "0");
    EXPECT_EQ(e->GetChildren().size(), 4u);
}

TEST_F(MediaTest, EveryTypeRoundTripsThroughAFile) {
    for (int32_t type : {-1, 0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(type);
        CChlMedia written = UserMedium();
        // Changing the type keeps the user's data, so the written medium carries non-default
        // values even for types that must not write them.
        written.setType(type);
        CElem root("ROOT");
        // Air is not in the stand-in database: reported, the element still carries its type.
        ASSERT_EQ(written.writeXml(&root), type == 2 ? 0 : 1);
        auto back = ThroughFile(root);

        // The reader starts from a medium of another type and keeps what the type does not
        // carry.
        CChlMedia read;
        // The starting type differs from the one read: 5 when reading type 4, and 4 for the rest.
        // A reader that forgot to set the type would be caught.
        read.setType(type == 4 ? 5 : 4);
        // Begins as a copy of the reader's medium and receives just what the type carries. For
        // type 4, constantHtc becomes 1234.5 while the direction stays 0 0 -1.
        CChlMedia expected = read;
        if (type == 3) {
            expected.density = written.density;
            expected.specificHeat = written.specificHeat;
            expected.conductivity = written.conductivity;
            expected.viscosity = written.viscosity;
        } else if (type == 4) {
            expected.constantHtc = written.constantHtc;
        } else if (type == 5) {
            std::memcpy(expected.direction, written.direction, sizeof written.direction);
            expected.htcTable = written.htcTable;
        }
        // Going through setType also gives the expected medium the shared record for types 0 to 2,
        // which the comparison checks by identity.
        expected.setType(type);
        // Reading succeeds for air too, although writing it reported failure: the element holds
        // TYPE="2", and a predefined type needs nothing more.
        ASSERT_EQ(read.readXml(back->FindChild("CHL_MEDIA")), 1);
        ExpectSameMedium(read, expected);
    }
}

TEST_F(MediaTest, IncompleteOrUnknownElementsAreRefusedAndChangeNothing) {
    const char* cases[] = {
        // three of the four properties
        R"(<CHL_MEDIA TYPE="3"><CHL_PROPERTY NAME="DENSITY" CONST="1" VALUE="1"/>
           <CHL_PROPERTY NAME="SPECIFIC_HEAT" CONST="1" VALUE="2"/>
           <CHL_PROPERTY NAME="DYNAMIC_VISCOSITY" CONST="1" VALUE="3"/></CHL_MEDIA>)",
        // four children, one of them unreadable (no VALUE)
        R"(<CHL_MEDIA TYPE="3"><CHL_PROPERTY NAME="DENSITY" CONST="1" VALUE="1"/>
           <CHL_PROPERTY NAME="SPECIFIC_HEAT" CONST="1" VALUE="2"/>
           <CHL_PROPERTY NAME="THERMAL_CONDUCTIVITY" CONST="1"/>
           <CHL_PROPERTY NAME="DYNAMIC_VISCOSITY" CONST="1" VALUE="3"/></CHL_MEDIA>)",
        R"(<CHL_MEDIA TYPE="6" CONST_HTC="10"/>)",
        R"(<CHL_MEDIA TYPE="4"/>)",
        R"(<CHL_MEDIA TYPE="4" CONST_HTC="high"/>)",
        R"(<CHL_MEDIA TYPE="5" DIRECTION="1 0 0"/>)",
        R"(<CHL_MEDIA TYPE="5"><TABLE TYPE="XY_PAIR"><![CDATA[|
1 2
]]></TABLE></CHL_MEDIA>)",
        R"(<CHL_MEDIA CONST_HTC="10"/>)",
        R"(<CHL_MEDIUM TYPE="4" CONST_HTC="10"/>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        // A medium full of non-default values is used so that a partial read, or a reset to
        // defaults, would differ from the copy taken next.
        CChlMedia m = UserMedium();
        const CChlMedia before = m;
        auto e = Parse(xml);
        EXPECT_EQ(m.readXml(e.get()), 0);
        ExpectSameMedium(m, before);
    }
}

TEST_F(MediaTest, HandWrittenFileReadsWithItsLooseForms) {
    std::unique_ptr<CElem> root(
        CElem::Load(std::filesystem::path(TN_TESTDATA_DIR) / "media.xml"));
    ASSERT_NE(root, nullptr);
    // Has to stop the test on failure, since the children are indexed 0 to 2 below.
    ASSERT_EQ(root->GetChildren().size(), 3u);

    // Lower-case element and property names; the later of two densities wins.
    CChlMedia user;
    ASSERT_EQ(user.readXml(root->GetChildren()[0]), 1);
    EXPECT_EQ(user.type, 3);
    // The medium started as water with a record; reading type 3 has to drop that reference.
    EXPECT_EQ(user.material(), nullptr);
    EXPECT_EQ(user.density.propertyIndex, 0);
    EXPECT_EQ(user.density.value, 1025.5f);
    EXPECT_EQ(user.specificHeat.value, 4180.0f);
    EXPECT_EQ(user.conductivity.isConstant, 0);
    EXPECT_TRUE(SamePairs(user.conductivity.table, {{0.0f, 0.56f}, {100.0f, 0.68f}}));
    EXPECT_EQ(user.viscosity.value, 8.9e-4f);

    // A direction of two numbers: the missing component reads 0.
    CChlMedia variable;
    ASSERT_EQ(variable.readXml(root->GetChildren()[1]), 1);
    EXPECT_EQ(variable.type, 5);
    EXPECT_EQ(variable.direction[0], 1.0f);
    EXPECT_EQ(variable.direction[1], 0.0f);
    // The default here is -1, so 0 shows that the missing component was cleared and not left over.
    // VariantGetVector3 by itself keeps the old value.
    EXPECT_EQ(variable.direction[2], 0.0f);
    EXPECT_TRUE(SamePairs(variable.htcTable, {{0.0f, 5000.0f}, {250.5f, 2500.0f}}));

    CChlMedia unknown;
    EXPECT_EQ(unknown.readXml(root->GetChildren()[2]), 0);
    EXPECT_EQ(unknown.type, 0);
}

TEST_F(MediaTest, SetTypeFollowsTheSharedRecordAndKeepsTheData) {
    CChlMedia m = UserMedium();
    EXPECT_EQ(m.material(), nullptr);
    m.setType(CChlMedia::kTypeWater);
    ASSERT_NE(m.material(), nullptr);
    EXPECT_EQ(m.material()->name, "Water");
    m.setType(CChlMedia::kTypeUserDefined);
    EXPECT_EQ(m.material(), nullptr);
    // Going to water and back must leave no trace, so a freshly built medium serves as the
    // reference.
    ExpectSameMedium(m, UserMedium());

    CChlMedia copy;
    copy.assign(m);
    ExpectSameMedium(copy, m);
}

TEST(ChlProperty, ReadsConstantsAndTablesAndRefusesIncompleteOnes) {
    CChlProperty p;
    auto constant = Parse(R"(<chl_property NAME="density" CONST="1" VALUE="1000"/>)");
    ASSERT_EQ(p.readXml(constant.get()), 1);
    EXPECT_EQ(p.propertyIndex, 0);
    EXPECT_EQ(p.isConstant, 1);
    EXPECT_EQ(p.value, 1000.0f);

    auto table = Parse(R"(<CHL_PROPERTY NAME="PRESSURE" CONST="0"><TABLE TYPE="XY_PAIR"><![CDATA[|
1.5 2
3 4.25
]]></TABLE></CHL_PROPERTY>)");
    // Reads into the property that already holds the constant 1000, which lets the checks below
    // see what a table leaves alone.
    ASSERT_EQ(p.readXml(table.get()), 1);
    EXPECT_EQ(p.propertyIndex, -1); // an unknown name reads as no property
    EXPECT_EQ(p.isConstant, 0);
    EXPECT_EQ(p.value, 1000.0f); // kept: a table does not touch the constant
    EXPECT_TRUE(SamePairs(p.table, {{1.5f, 2.0f}, {3.0f, 4.25f}}));

    // In order: no NAME, no CONST, a table property without its TABLE, and a wrong element name.
    for (const char* bad :
         {R"(<CHL_PROPERTY CONST="1" VALUE="1"/>)", R"(<CHL_PROPERTY NAME="DENSITY" VALUE="1"/>)",
          R"(<CHL_PROPERTY NAME="DENSITY" CONST="0"/>)",
          R"(<PROPERTY NAME="DENSITY" CONST="1" VALUE="1"/>)"}) {
        SCOPED_TRACE(bad);
        const CChlProperty before = p;
        auto e = Parse(bad);
        EXPECT_EQ(p.readXml(e.get()), 0);
        ExpectSameProperty(p, before, "unchanged");
        EXPECT_EQ(p.propertyIndex, before.propertyIndex);
    }
}

TEST(ChlProperty, LoadFromMaterialTakesOnePointAsConstant) {
    CMaterialInfo mat;
    mat.curves[6] = {{20.0f, 0.5f}};
    mat.curves[1] = {{0.0f, 1.0f}, {10.0f, 2.0f}};
    CChlProperty p;
    EXPECT_EQ(p.loadFromMaterial(mat, 6), 1);
    EXPECT_EQ(p.propertyIndex, 6);
    EXPECT_EQ(p.isConstant, 1);
    EXPECT_EQ(p.value, 0.5f);
    EXPECT_EQ(p.loadFromMaterial(mat, 1), 1);
    EXPECT_EQ(p.isConstant, 0);
    EXPECT_TRUE(SamePairs(p.table, mat.curves[1]));
    // An index that is no curve of the record is refused.
    EXPECT_EQ(p.loadFromMaterial(mat, 11), 0);
    EXPECT_EQ(p.loadFromMaterial(mat, -1), 0);
    // Still the index of the last accepted load, so the two refused calls changed nothing.
    EXPECT_EQ(p.propertyIndex, 1);

    // A property of no known index writes an empty name.
    CElem root("ROOT");
    // Index 4 has no name among the four known ones; the element is written all the same.
    p.propertyIndex = 4;
    p.writeXml(&root);
    EXPECT_EQ(Attr(root.GetChildren()[0], "NAME"), "");
}

TEST(ChlMediaNames, PropertyNamesAndTypeLabels) {
    EXPECT_EQ(ChlPropertyNameToIndex("Thermal_Conductivity"), 2);
    EXPECT_EQ(ChlPropertyNameToIndex("DYNAMIC_VISCOSITY"), 6);
    // The whole name has to match; a part of a known name is not accepted.
    EXPECT_EQ(ChlPropertyNameToIndex("VISCOSITY"), -1);
    EXPECT_EQ(ChlPropertyIndexToName(1), "SPECIFIC_HEAT");
    EXPECT_EQ(ChlPropertyIndexToName(3), "");

    EXPECT_EQ(CChlMedia::getTypeLabel(0, true), "Predefined Material: Water");
    EXPECT_EQ(CChlMedia::getTypeLabel(2, false), "Air");
    // The prefix is asked for here but belongs to the predefined types 0 to 2, so the label stays
    // plain.
    EXPECT_EQ(CChlMedia::getTypeLabel(3, true), "User-Defined");
    EXPECT_EQ(CChlMedia::getTypeLabel(5, true), "Variable HTC");
    EXPECT_EQ(CChlMedia::getTypeLabel(-1, true), "");
    EXPECT_EQ(CChlMedia::getTypeLabel(6, false), "");
}

TEST(ChlMediaNames, Vector3ScanStopsAtTheFirstNonNumber) {
    struct Case {
        const char* text;
        float expected[3];
    } cases[] = {
        {"0.5 -2e1 +3", {0.5f, -20.0f, 3.0f}},
        {"  7\t8", {7.0f, 8.0f, 9.0f}},
        {"5 abc 6", {5.0f, 8.0f, 9.0f}},
        {"", {7.0f, 8.0f, 9.0f}},
    };
    // The array starts as 7, 8, 9, so components the scan did not reach can be recognised. For "5
    // abc 6" the 5 is stored, "abc" ends the scan, the 6 is not reached, and 8 and 9 remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float v[3] = {7.0f, 8.0f, 9.0f};
        EXPECT_TRUE(VariantGetVector3(tn::Variant::fromText(c.text), v));
        EXPECT_EQ(v[0], c.expected[0]);
        EXPECT_EQ(v[1], c.expected[1]);
        EXPECT_EQ(v[2], c.expected[2]);
    }
    float v[3] = {7.0f, 8.0f, 9.0f};
    VariantGetVector3(tn::Variant::fromDouble(2.5), v); // a number is read through its text
    EXPECT_EQ(v[0], 2.5f);
    EXPECT_EQ(v[1], 8.0f);
}
