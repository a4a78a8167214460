/*
 * Pins down how table bodies are cut into rows and numbers, which elements are read at all, how
 * dependency names map to their indices, and how the attribute helpers store values. The body
 * cases run on plain strings, while the element cases go through a parsed document.
 */
#include "setup/persist/xmltable.h"

#include "common/io/xmlelem.h"
#include "setup/persist/dependency.h"

#include <gtest/gtest.h>

#include <memory>

// Each case isolates one rule of the body format, with `what` naming it in a failure message.
TEST(XmlTable, BodyRule) {
    struct Case {
        const char* what;
        const char* body;
        std::vector<Float2> want;
    } const cases[] = {
        {"plain", "|  XI  |  YI  |\n1 2\n3 4\n", {{1, 2}, {3, 4}}},
        {"last row without newline", "|h|\n1 2\n3 4", {{1, 2}}},
        {"empty lines and tabs", "|h|\n\n1\t2\n\n", {{1, 2}}},
        {"missing y", "|h|\n5\n", {{5, 0}}},
        {"exponent forms", "|h|\n1.0E+001 2.5e-001\n1.0e+1 -2E2\n", {{10, 0.25f}, {10, -200}}},
        {"header only", "|h|\n", {}},
        {"no newline at all", "|h| 1 2", {}},
        {"leading newline is part of the header", "\n|h|\n1 2\n", {{1, 2}}},
        {"CRLF", "|h|\r\n1 2\r\n", {{1, 2}}},
        {"junk row skipped", "|h|\nabc 1\n1 2\n", {{1, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<Float2> out;
        ReadTableBodyPairs(c.body, out);
        // An ASSERT, because the loop below indexes both vectors up to out.size(); a mismatch ends
        // the test here.
        ASSERT_EQ(out.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].x, c.want[i].x) << c.what;
            EXPECT_FLOAT_EQ(out[i].y, c.want[i].y) << c.what;
        }
    }
    std::vector<float> list;
    // The final 3 has no newline after it, so only two values are expected.
    ReadTableBodyList("|  VALUES  |\n1.5\n-2\n3", list);
    EXPECT_EQ(list, (std::vector<float>{1.5f, -2}));
}

TEST(XmlTable, ReadsOnlyTableElementsAndAppends) {
    std::unique_ptr<CElem> doc(
        CElem::LoadFromString("<R><TABLE TYPE=\"whatever\"><![CDATA[|h|\n1 "
                              "2\n]]></TABLE><LIST><![CDATA[|h|\n1 2\n]]></LIST><TABLE/></R>"));
    ASSERT_TRUE(doc);
    // Starts with one entry, so a reader that cleared or overwrote the vector would fail the
    // checks below.
    std::vector<Float2> out = {{9, 9}};
    XmlNode_ReadTable(doc->GetChildren()[0], out);
    ASSERT_EQ(out.size(), 2u); // appended
    EXPECT_EQ(out[1].y, 2.0f);
    // The LIST element holds a valid body and is turned down by its name alone; the next two calls
    // cover a TABLE without CDATA and a null element. The size must stay 2.
    XmlNode_ReadTable(doc->GetChildren()[1], out);
    XmlNode_ReadTable(doc->GetChildren()[2], out);
    XmlNode_ReadTable(nullptr, out);
    EXPECT_EQ(out.size(), 2u);
}

// Indices 0 to 3 must convert both ways.
TEST(XmlTable, DependencyNames) {
    const char* names[] = {"TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "TEMPERATURE"};
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(DependencyName(d), names[d]);
        EXPECT_EQ(DependencyFromName(names[d]), d);
    }
    // Values just outside the range on both sides give an empty name.
    for (int d : {-1, 4, 5, 6})
        EXPECT_EQ(DependencyName(d), "");
    // Matching is case-sensitive, and text that is no known name gives -1.
    EXPECT_EQ(DependencyFromName("time"), -1);
    EXPECT_EQ(DependencyFromName(""), -1);
    EXPECT_EQ(DependencyFromName("ANGLE"), -1);
}

TEST(XmlTable, AttributeHelpersKeepOrderAndTypes) {
    CElem e("PROPERTY");
    XmlSetWStringAttr(&e, "NAME", "Überhitzung");
    XmlElem_AppendFloat(&e, "VALUE", 0.1f);
    // Checked with ASSERT before the attributes are accessed by index, which also fixes their
    // order.
    ASSERT_EQ(e.GetAttributes().size(), 2u);
    EXPECT_EQ(e.GetAttributes()[0]->GetType(), XmlValueType::Text);
    EXPECT_EQ(e.GetAttributes()[1]->GetType(), XmlValueType::R4);
    float v = 0;
    EXPECT_TRUE(VariantGetFloat(e.GetAttribute("VALUE"), v));
    // Compared exactly: the float must come back unchanged, not merely close.
    EXPECT_EQ(v, 0.1f);
}
