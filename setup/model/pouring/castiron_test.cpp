/*
 * Checks the cast-iron condition's default pool, its XML output in both forms and the way it reads
 * that XML back. The name lists below repeat the expected attribute order independently of the
 * table in the code under test, so a reordered or renamed attribute shows up as a failure. The
 * parameterised test runs one round trip for the condition XML and one for the set-up XML. The
 * remaining tests cover untouched defaults, wrong arguments, partly filled groups and a pool that
 * lacks most names.
 */
#include "setup/model/pouring/castiron.h"

#include "setup/model/testkit/conditiontest.h"
#include "setup/model/conditions/endcond.h"

using condtest::Attr;
using condtest::AttrNames;
using condtest::ChildNames;
using Names = std::vector<std::string>;

namespace {

const Names kComposition{"C", "SI", "MN", "P", "MG", "CU", "CR", "MO", "SN"};
const Names kMicro{"EUTECTIC_UNDER_COOLING", "O_S", "NR", "D0", "K1"};
const Names kControl{"TIME_WEIGHT_FACTOR1", "TIME_WEIGHT_FACTOR2"};

// Starts from -1, which is no default of the model, so a failed lookup cannot pass for a real
// value. EXPECT lets the calling test go on, and the name in the message tells which lookup
// failed.
float Get(const CCastIron& c, const char* name) {
    float v = -1.0f;
    EXPECT_TRUE(c.values.getFloat(name, v)) << name;
    return v;
}

} // namespace

TEST(CastIron, DefaultsInThePool) {
    CCastIron c;
    EXPECT_EQ(c.getName(), "CAST_IRON");
    EXPECT_EQ(c.enable, 0);
    // 9 composition, 5 microstructure and 2 solver names. The loop below would miss a surplus
    // name; this count catches it.
    EXPECT_EQ(c.values.size(), 16u);
    const std::pair<const char*, float> defaults[] = {{"C", 3.3f},
                                                      {"SI", 2.0f},
                                                      {"MN", 0.8f},
                                                      {"P", 0.01f},
                                                      {"MG", 0.042f},
                                                      {"CU", 0.5f},
                                                      {"CR", 0.3f},
                                                      {"MO", 0.0f},
                                                      {"SN", 0.0f},
                                                      {"D0", 1.33f},
                                                      {"K1", 0.011f},
                                                      {"EUTECTIC_UNDER_COOLING", 2.5f},
                                                      {"O_S", 70.0f},
                                                      {"NR", 1.0f},
                                                      {"TIME_WEIGHT_FACTOR1", 2.0f},
                                                      {"TIME_WEIGHT_FACTOR2", 20.0f}};
    for (const auto& [name, value] : defaults) {
        EXPECT_EQ(Get(c, name), value) << name;
        CNamedValuePool::Type t;
        ASSERT_TRUE(c.values.typeOf(name, t));
        EXPECT_EQ(t, CNamedValuePool::Type::R4) << name;
    }
}

// The condition XML and the set-up XML companion differ only in SN.
class CastIronXml : public ::testing::TestWithParam<int> {};

// Writes a changed model, checks element and attribute order, then reads the result into a fresh
// model. With parameter 1 the missing SN makes the composition fall back as a whole, while the
// other two groups still come through.
TEST_P(CastIronXml, WritesGroupsAndReadsThemBack) {
    const int forSetup = GetParam();
    CCastIron c;
    c.enable = 1;
    // At least one value per group is moved off its default, so a value that was really read can
    // be told from one that was left alone. O_S stays at 70 to check an unchanged value as well.
    c.values.setFloat("C", 3.55f);
    c.values.setFloat("SN", 0.02f);
    c.values.setFloat("K1", 0.013f);
    c.values.setFloat("TIME_WEIGHT_FACTOR2", 25.0f);
    CElem root("ROOT");
    ASSERT_EQ(CCastIron::writeXml(&root, &c, forSetup), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("CAST_IRON");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(AttrNames(e), (Names{"VERSION", "ENABLE"}));
    EXPECT_EQ(Attr(e, "VERSION"), "1");
    EXPECT_EQ(Attr(e, "ENABLE"), "1");
    EXPECT_EQ(ChildNames(e), (Names{"COMPOSITION", "MICROSTRUCTURE", "SOLVER_CONTROL"}));
    Names composition = kComposition;
    if (forSetup != 0) composition.pop_back(); // no SN in the set-up XML
    EXPECT_EQ(AttrNames(e->FindChild("COMPOSITION")), composition);
    EXPECT_EQ(AttrNames(e->FindChild("MICROSTRUCTURE")), kMicro);
    EXPECT_EQ(AttrNames(e->FindChild("SOLVER_CONTROL")), kControl);
    EXPECT_EQ(Attr(e->FindChild("COMPOSITION"), "C"), "3.55");
    EXPECT_EQ(Attr(e->FindChild("MICROSTRUCTURE"), "O_S"), "70");

    CCastIron r;
    ASSERT_EQ(CCastIron::readXml(e, &r), 1);
    EXPECT_EQ(r.enable, 1);
    // Without SN the composition group is incomplete and stays at its defaults.
    EXPECT_EQ(Get(r, "C"), forSetup != 0 ? 3.3f : 3.55f);
    // SN was set to 0.02 above; in the set-up form it is not written, so the fresh model's 0
    // remains.
    EXPECT_EQ(Get(r, "SN"), forSetup != 0 ? 0.0f : 0.02f);
    EXPECT_EQ(Get(r, "K1"), 0.013f);
    EXPECT_EQ(Get(r, "TIME_WEIGHT_FACTOR2"), 25.0f);
}

// 0 is the condition XML, 1 the set-up XML; the value is passed to writeXml as forSetup.
INSTANTIATE_TEST_SUITE_P(Forms, CastIronXml, ::testing::Values(0, 1));

// Zero values such as SN are written too, because an attribute depends on the name being in the
// pool and not on its value.
TEST(CastIron, FreshModelWritesTheDefaults) {
    CCastIron c;
    CElem root("ROOT");
    CCastIron::writeXml(&root, &c, 0);
    const CElem* e = root.GetChildren().front();
    EXPECT_EQ(Attr(e, "ENABLE"), "0");
    EXPECT_EQ(Attr(e->FindChild("COMPOSITION"), "SN"), "0");
    EXPECT_EQ(Attr(e->FindChild("COMPOSITION"), "MG"), "0.042");
    EXPECT_EQ(Attr(e->FindChild("MICROSTRUCTURE"), "D0"), "1.33");
    EXPECT_EQ(Attr(e->FindChild("SOLVER_CONTROL"), "TIME_WEIGHT_FACTOR1"), "2");
}

// Both functions report 0 for a foreign condition class, and writeXml also for a null condition or
// parent. The empty root proves that the arguments are checked before an element is added.
TEST(CastIron, WrongClassOrElementChangesNothing) {
    CEndCond other;
    CElem root("ROOT");
    EXPECT_EQ(CCastIron::writeXml(&root, &other, 0), 0);
    EXPECT_EQ(CCastIron::writeXml(&root, nullptr, 1), 0);
    EXPECT_TRUE(root.GetChildren().empty());
    CCastIron c;
    EXPECT_EQ(CCastIron::writeXml(nullptr, &c, 0), 0);

    std::unique_ptr<CElem> xml(CElem::LoadFromString(
        "<R><CAST_IRON ENABLE=\"1\"><SOLVER_CONTROL TIME_WEIGHT_FACTOR1=\"5\" TIME_WEIGHT_FACTOR2=\"6\"/>"
        "</CAST_IRON><CAST_IRON_X ENABLE=\"1\"/></R>"));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(CCastIron::readXml(xml->GetChildren()[0], &other), 0);
    // The second child's name merely begins with CAST_IRON. Its ENABLE is 1, so a prefix match
    // would show in c.enable.
    EXPECT_EQ(CCastIron::readXml(xml->GetChildren()[1], &c), 0);
    EXPECT_EQ(c.enable, 0);
    EXPECT_EQ(Get(c, "TIME_WEIGHT_FACTOR1"), 2.0f);
}

// Three groups, three outcomes: the composition has eight of its nine attributes, the
// microstructure has all five but one is not numeric, and the solver control is complete. Just the
// last one is stored, and readXml still returns 1.
TEST(CastIron, GroupsAreAllOrNothing) {
    std::unique_ptr<CElem> xml(CElem::LoadFromString(
        "<CAST_IRON>"
        "<COMPOSITION C=\"3.6\" SI=\"2.4\" MN=\"0.3\" P=\"0.02\" MG=\"0.045\" CU=\"0.6\" CR=\"0.05\" "
        "MO=\"0.1\"/>"
        "<MICROSTRUCTURE EUTECTIC_UNDER_COOLING=\"3\" O_S=\"60\" NR=\"2\" D0=\"1.5\" K1=\"abc\"/>"
        "<SOLVER_CONTROL TIME_WEIGHT_FACTOR1=\"4\" TIME_WEIGHT_FACTOR2=\"40\"/>"
        "</CAST_IRON>"));
    ASSERT_NE(xml, nullptr);
    CCastIron c;
    // Set to 1 beforehand, so the 0 checked below must come from readXml and not from the
    // constructor.
    c.enable = 1;
    ASSERT_EQ(CCastIron::readXml(xml.get(), &c), 1);
    EXPECT_EQ(c.enable, 0);       // missing ENABLE reads as 0
    EXPECT_EQ(Get(c, "C"), 3.3f); // SN missing
    EXPECT_EQ(Get(c, "MO"), 0.0f);
    EXPECT_EQ(Get(c, "O_S"), 70.0f); // K1 is no number
    EXPECT_EQ(Get(c, "TIME_WEIGHT_FACTOR1"), 4.0f);
    EXPECT_EQ(Get(c, "TIME_WEIGHT_FACTOR2"), 40.0f);
}

TEST(CastIron, AttributesOnlyForNamesInThePool) {
    CCastIron c;
    // Drops the sixteen defaults, so the two names added next are all the pool holds.
    c.values.clear();
    c.values.addFloat("NR", 1.5f);
    c.values.addInt("O_S", 65); // another stored type is converted
    CElem root("ROOT");
    CCastIron::writeXml(&root, &c, 0);
    const CElem* e = root.GetChildren().front();
    // The child element is there even though no attribute belongs in it.
    EXPECT_TRUE(AttrNames(e->FindChild("COMPOSITION")).empty());
    // NR was added to the pool first, yet O_S is written first: the order comes from the group
    // table.
    EXPECT_EQ(AttrNames(e->FindChild("MICROSTRUCTURE")), (Names{"O_S", "NR"}));
    EXPECT_EQ(Attr(e->FindChild("MICROSTRUCTURE"), "O_S"), "65");
}
