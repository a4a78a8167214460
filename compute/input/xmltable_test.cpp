#include "compute/input/xmltable.h"

#include "common/io/xmlelem.h"
#include "compute/input/setupreader.h"

#include <gtest/gtest.h>

using namespace tn::compute;

namespace {

// A TABLE under an owner element, its rows given as the CDATA the writer stores.
CSafePtr<CElem> Table(const std::string& text, const char* name = "TABLE") {
    CElem* owner = XmlAddElement("TARGET_ENTITY", nullptr);
    CElem* table = XmlAddElement(name, owner);
    table->AddCData(new CElemCData(table, text));
    return CSafePtr<CElem>(owner);
}

std::vector<int32_t> Ints(const std::string& text, const char* name = "TABLE") {
    CSafePtr<CElem> t = Table(text, name);
    std::vector<int32_t> v;
    ReadTableInts(t->GetChildren().front(), v);
    return v;
}

} // namespace

TEST(XmlTable, RowsAfterTheHeader) {
    struct Case {
        std::string text;
        std::vector<int32_t> rows;
    } cases[] = {
        {"|  I  |\n5\n6", {5}},           // the text after the last line feed is no row
        {"|  I  |\n5\n\n\n6\n", {5, 6}},  // empty lines between rows
        {"\n5\n6\n", {6}},                // a leading line feed does not end the header
        {"no line feed", {}},
        {"|  I  |\n  \t \r\n7\r\n", {7}}, // a blank row is skipped, CR is white space
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ints(c.text), c.rows) << c.text;
    EXPECT_TRUE(Ints("|I|\n5\n", "table").empty());
}

TEST(XmlTable, PairsAndFloats) {
    CSafePtr<CElem> t = Table("|  XI  |  YI  |\n1 2\n3 4\n");
    std::vector<std::pair<int32_t, int32_t>> pairs;
    ReadTableIntPairs(t->GetChildren().front(), pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}}));
    CSafePtr<CElem> f = Table("|X|Y|\n 1.5\t2.5 \r\n");
    std::vector<std::pair<float, float>> fp;
    ReadTableFloatPairs(f->GetChildren().front(), fp);
    ASSERT_EQ(fp.size(), 1u);
    EXPECT_FLOAT_EQ(fp[0].first, 1.5f);
    EXPECT_FLOAT_EQ(fp[0].second, 2.5f);
    // Text (not CDATA) is read as well.
    CSafePtr<CElem> root(CElem::LoadFromString("<P><TABLE>|T|\n0.25\n1e1\n</TABLE></P>"));
    std::vector<float> fl;
    ReadTableFloats(root->GetChildren().front(), fl);
    EXPECT_EQ(fl, (std::vector<float>{0.25f, 10.0f}));
}

TEST(XmlTable, BadRowIsAnInputErrorNamingTheOwner) {
    try {
        Ints("|I|\n5\nabc\n7\n");
        FAIL();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "XML companion: element TARGET_ENTITY: TABLE row 2: \"abc\" is not a row of numbers");
    }
    EXPECT_THROW(Ints("|I|\nletters\n"), InputError);
}
