/*
 * These tests fix the layout of the CORE_GAS element and the rules for reading incomplete ones.
 * Layout and values are checked after a trip through a file, while the special cases come from XML
 * given as a string. The reading test uses one object for several elements in turn, so the order
 * of its steps matters: each step starts from what the previous one left.
 */
#include "setup/model/conditions/coregas.h"

#include "setup/model/testkit/conditiontest.h"

using condtest::Attr;
using condtest::ChildNames;
using Names = std::vector<std::string>;

// With no cores there must be no CORE child, yet VENTING, OPTION and SOLVER_CONTROL still appear,
// in that order.
TEST(CoreGas, WithoutCoresWritesFixedChildren) {
    CCoreGas g;
    CElem root("ROOT");
    EXPECT_EQ(g.writeXml(nullptr), 0);
    ASSERT_EQ(g.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("CORE_GAS");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(condtest::AttrNames(e), (Names{"VERSION", "ENABLE"}));
    EXPECT_EQ(ChildNames(e), (Names{"VENTING", "OPTION", "SOLVER_CONTROL"}));
    // The empty venting list shows as a VENTING element without a TABLE.
    EXPECT_TRUE(e->FindChild("VENTING")->GetChildren().empty());
    EXPECT_EQ(Attr(e->FindChild("VENTING"), "ESCAPE_GAS_AT_CONTACT"), "1");
    EXPECT_EQ(Attr(e->FindChild("OPTION"), "SOLID_SHELL_CHECK_CRITICAL_SOLID_FRACTION"), "0.2");
    EXPECT_EQ(Attr(e->FindChild("SOLVER_CONTROL"), "UNDER_RELAXATION_FACTOR"), "0.5");
    EXPECT_EQ(Attr(e->FindChild("SOLVER_CONTROL"), "IMPLICIT_METHOD"), "0");
}

TEST(CoreGas, RoundTripThroughFile) {
    CCoreGas g;
    // Each value differs from its default, so a member that is not written or not read back cannot
    // pass unnoticed.
    g.enable = 1;
    g.coreEntities = {3, 8};
    g.ventingEntities = {1, 2};
    g.permeability = 2.5e-6f;
    g.porosity = 0.41f;
    g.gasViscosity = 1.8e-4f;
    g.gasConstant = 5e6f;
    g.weightFraction = 0.025f;
    g.decompositionRate = 3e10f;
    g.bindingEnergy = 31000.5f;
    CElem root("ROOT");
    g.writeXml(&root);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->GetChildren().front();
    // One CORE per id, followed by the three fixed children.
    EXPECT_EQ(ChildNames(e), (Names{"CORE", "CORE", "VENTING", "OPTION", "SOLVER_CONTROL"}));
    EXPECT_EQ(Attr(e->FindChild("CORE"), "UUID"), "3");

    CCoreGas r;
    // An id that is not in the file; had the reader only added ids, the result would be {99, 3,
    // 8}.
    r.coreEntities = {99}; // emptied by the reader
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(r.coreEntities, (std::vector<int>{3, 8}));
    EXPECT_EQ(r.ventingEntities, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.permeability, 2.5e-6f);
    EXPECT_EQ(r.porosity, 0.41f);
    EXPECT_EQ(r.gasViscosity, 1.8e-4f);
    EXPECT_EQ(r.gasConstant, 5e6f);
    EXPECT_EQ(r.weightFraction, 0.025f);
    EXPECT_EQ(r.decompositionRate, 3e10f);
    EXPECT_EQ(r.bindingEnergy, 31000.5f);

    // The same element read again through another instance gives the same values.
    CCoreGas again;
    again.readXml(e);
    CElem root2("ROOT");
    again.writeXml(&root2);
    std::string a, b;
    root.SaveToString(a);
    root2.SaveToString(b);
    // Comparing the saved text also covers attribute order, child order and number formatting,
    // which the member checks above do not see.
    EXPECT_EQ(a, b);
}

TEST(CoreGas, ReadingRules) {
    std::unique_ptr<CElem> root(
        CElem::LoadFromString("<R>"
                              "<CORE_GAS ENABLE=\"1\"><CORE UUID=\"4\" PERMEABILITY=\"1e-6\"/></CORE_GAS>"
                              "<CORE_GAS><CORE UUID=\"4\" PERMEABILITY=\"1e-6\" POROSITY=\"0.3\"><BINDER "
                              "WEIGHT_FRACTION=\"0.5\"/></CORE>"
                              "<CORE UUID=\"4\" PERMEABILITY=\"3e-6\" POROSITY=\"0.35\"/></CORE_GAS>"
                              "<CORE_GAS ENABLE=\"1\"/>"
                              "<CORE_GAS_X/>"
                              "</R>"));
    ASSERT_NE(root, nullptr);
    // A reference into the tree, valid while root lives. The indexes below follow the order of the
    // elements in the string.
    const auto& ch = root->GetChildren();
    const CCoreGas defaults;

    // A CORE lacking POROSITY adds no id; the children give no complete set: defaults.
    CCoreGas g;
    // Non-default values, to tell apart what the reader resets (porosity) from what it leaves
    // alone (venting ids).
    g.porosity = 0.5f;
    g.ventingEntities = {7};
    ASSERT_EQ(g.readXml(ch[0]), 1);
    EXPECT_EQ(g.enable, 1);
    EXPECT_TRUE(g.coreEntities.empty());
    EXPECT_EQ(g.porosity, defaults.porosity);
    EXPECT_EQ(g.ventingEntities, (std::vector<int>{7})); // no VENTING child: unchanged

    // Two CORE children of one UUID keep one id; the later values win; an incomplete
    // BINDER gives nothing; a missing ENABLE reads as 0.
    g.enable = 1;
    // The first CORE gives 1e-6 and 0.3, the second 3e-6 and 0.35. Its BINDER has only
    // WEIGHT_FRACTION, so the 0.5 is dropped and the default stays.
    ASSERT_EQ(g.readXml(ch[1]), 1);
    EXPECT_EQ(g.enable, 0);
    EXPECT_EQ(g.coreEntities, (std::vector<int>{4}));
    EXPECT_EQ(g.permeability, 3e-6f);
    EXPECT_EQ(g.porosity, 0.35f);
    EXPECT_EQ(g.weightFraction, defaults.weightFraction);

    // Without children the stored values stay; the core list is emptied.
    ASSERT_EQ(g.readXml(ch[2]), 1);
    EXPECT_TRUE(g.coreEntities.empty());
    EXPECT_EQ(g.porosity, 0.35f);

    // The element name is compared as a whole; a name that merely begins with CORE_GAS is refused.
    EXPECT_EQ(g.readXml(ch[3]), 0);
}
