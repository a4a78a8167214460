/*
 * Tests the TABLE body parsers, the element readers built on them, the dependency names and the
 * attribute helpers. The body cases run each text through the repeating and the zeroing parser, so
 * the two bad-row rules are compared on equal input. The element tests start from non-empty
 * outputs, which shows that readers append and that a rejected element adds nothing.
 */
#include "setup/model/values/xmltable.h"

#include "common/io/xmlelem.h"
#include "setup/model/values/dependency.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

// One table for both bad-row rules: the property nodes repeat the previous row, the
// presets' point list gives (0, 0). Rows that scan read the same under both.
TEST(XmlTable, BodyRuleUnderBothBadRowRules) {
    // `repeat` and `zero` differ only where a number fails to scan: "5" after "1 2" gives (5, 2)
    // or (5, 0), and "abc 1" gives (1, 2) or (0, 0). A bad first row gives (0, 0) under both,
    // since there is nothing to repeat.
    struct Case {
        const char* what;
        const char* body;
        std::vector<Float2> repeat; // ParsePointLines
        std::vector<Float2> zero;   // ParsePointListText
    } const cases[] = {
        {"plain", "|  XI  |  YI  |\n1 2\n3 4\n", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        {"presets' example", "|h|\n0 500\n10 480\n", {{0, 500}, {10, 480}}, {{0, 500}, {10, 480}}},
        {"last row without newline is read", "|h|\n1 2\n3 4", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        {"empty lines and tabs", "|h|\n\n1\t2\n\n", {{1, 2}}, {{1, 2}}},
        {"missing y", "|h|\n1 2\n5\n", {{1, 2}, {5, 2}}, {{1, 2}, {5, 0}}},
        {"unreadable row", "|h|\n1 2\nabc 1\n3 4\n", {{1, 2}, {1, 2}, {3, 4}}, {{1, 2}, {0, 0}, {3, 4}}},
        {"unreadable first row", "|h|\n?\n", {{0, 0}}, {{0, 0}}},
        {"exponent forms", "|h|\n1.0E+001 2.5e-001\n1.0e+1 -2E2\n+3 +4\n",
         {{10, 0.25f}, {10, -200}, {3, 4}}, {{10, 0.25f}, {10, -200}, {3, 4}}},
        {"header only", "|h|\n", {}, {}},
        {"no newline at all", "|h| 1 2", {}, {}},
        {"empty", "", {}, {}},
        {"leading newline ahead of the header", "\n|h|\n1 2\n", {{1, 2}}, {{1, 2}}},
        {"CRLF", "|h|\r\n1 2\r\n", {{1, 2}}, {{1, 2}}},
    };
    auto same = [](const std::vector<Float2>& got, const std::vector<Float2>& want, const char* what) {
        // ASSERT_EQ returns from this lambda only, so a wrong size skips the indexing below but
        // the remaining cases still run.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " row " << i;
            EXPECT_FLOAT_EQ(got[i].y, want[i].y) << what << " row " << i;
        }
    };
    for (const Case& c : cases) {
        std::vector<Float2> repeat, zero;
        ParsePointLines(c.body, repeat);
        ParsePointListText(c.body, zero);
        same(repeat, c.repeat, c.what);
        same(zero, c.zero, c.what);
        // The list parser shares the Zero rule, so its rows are copied to a vector and checked
        // against the same expectation.
        std::list<Float2> zeroList;
        ParsePointListTextToList(c.body, zeroList);
        same(std::vector<Float2>(zeroList.begin(), zeroList.end()), c.zero, c.what);
    }
    std::vector<float> list;
    ParseFloatLines("|  VALUES  |\n1.5\nx\n-2\n3", list);
    // "x" repeats 1.5, and the final 3 is read although no newline follows it.
    EXPECT_EQ(list, (std::vector<float>{1.5f, 1.5f, -2, 3}));
}

TEST(XmlTable, ReadsOnlyTableElementsAndAppends) {
    std::unique_ptr<CElem> doc(
        CElem::LoadFromString("<R><TABLE TYPE=\"whatever\"><![CDATA[|h|\n1 "
                              "2\n]]></TABLE><LIST><![CDATA[|h|\n1 2\n]]></LIST><TABLE/></R>"));
    ASSERT_TRUE(doc);
    // The seed row makes appending visible: a reader that cleared its output would leave one row,
    // not two.
    std::vector<Float2> out = {{9, 9}};
    XmlNode_ReadTable(doc->GetChildren()[0], out);
    ASSERT_EQ(out.size(), 2u); // appended
    EXPECT_EQ(out[1].y, 2.0f);
    // Child 1 has a readable body but is named LIST, child 2 is a TABLE without CDATA, and the
    // last call passes null; none may add a row.
    XmlNode_ReadTable(doc->GetChildren()[1], out);
    XmlNode_ReadTable(doc->GetChildren()[2], out);
    XmlNode_ReadTable(nullptr, out);
    EXPECT_EQ(out.size(), 2u);
    // A TABLE without CDATA is an empty table under every reader.
    std::vector<float> floats = {1};
    std::vector<int32_t> ints = {1};
    ReadPropertyTableFloats(doc->GetChildren()[2], floats);
    ReadPropertyTableElement(doc->GetChildren()[2], ints);
    ReadPropertyTablePoints(doc->GetChildren()[2], out);
    EXPECT_EQ(floats.size(), 1u);
    EXPECT_EQ(ints.size(), 1u);
    EXPECT_EQ(out.size(), 2u);
    ReadPropertyTableElement(doc->GetChildren()[0], ints);
    // The row "1 2" adds just its first number, 1, behind the seed 1.
    EXPECT_EQ(ints, (std::vector<int32_t>{1, 1}));
}

TEST(XmlTable, DependencyNames) {
    const char* names[] = {"TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "TEMPERATURE"};
    // The array index is the dependency id, so this checks both directions of the mapping.
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(DependencyName(d), names[d]);
        EXPECT_EQ(DependencyFromName(names[d]), d);
    }
    // Ids outside 0 to 3 have no name here, including 6, which the curve editor tests use for a
    // displacement axis.
    for (int d : {-1, 4, 5, 6})
        EXPECT_EQ(DependencyName(d), "");
    // Lookup is case-sensitive, and an unknown name gives -1 rather than falling back to TIME,
    // which is 0.
    EXPECT_EQ(DependencyFromName("time"), -1);
    EXPECT_EQ(DependencyFromName(""), -1);
    EXPECT_EQ(DependencyFromName("ANGLE"), -1);
}

TEST(XmlTable, AttributeHelpersKeepOrderAndTypes) {
    CElem e("PROPERTY");
    XmlSetWStringAttr(&e, "NAME", "Überhitzung");
    XmlElem_AppendFloat(&e, "VALUE", 0.1f);
    ASSERT_EQ(e.GetAttributes().size(), 2u);
    EXPECT_EQ(e.GetAttributes()[0]->GetType(), XmlValueType::Text);
    EXPECT_EQ(e.GetAttributes()[1]->GetType(), XmlValueType::R4);
    float v = 0;
    EXPECT_TRUE(VariantGetFloat(e.GetAttribute("VALUE"), v));
    // Exact equality is meant: the attribute is stored as a float, so 0.1f must come back without
    // any rounding through text.
    EXPECT_EQ(v, 0.1f);
}

TEST(XmlTable, StringAndHtTypeAttributes) {
    CElem e("CYCLE");
    XmlSetHtTypeAttr(&e, 1);
    XmlElem_AppendString(&e, "DEPENDENCY", "TIME");
    std::string xml;
    ASSERT_TRUE(e.SaveToString(xml));
    // Searching for both attributes as one string also fixes their order, which is the order of
    // the calls.
    EXPECT_NE(xml.find("HT_TYPE=\"1\" DEPENDENCY=\"TIME\""), std::string::npos) << xml;
    std::string text;
    EXPECT_TRUE(Variant_GetString(e.GetAttribute("HT_TYPE"), text));
    EXPECT_EQ(text, "1");
    // A missing attribute yields an empty variant, the one case where the text conversion fails.
    EXPECT_FALSE(Variant_GetString(e.GetAttribute("ABSENT"), text));
}
