// Values from the XML companion: TABLE rows, property elements, dependency names, units.
#include "compute/input/xmlvalues.h"

#include "common/io/xmlelem.h"
#include "compute/input/setupreader.h"

#include <gtest/gtest.h>

using namespace tn::compute;

namespace {

CElem* Table(const std::string& text, const char* name = "TABLE") {
    CElem* t = new CElem(name);
    t->AddCData(new CElemCData(t, text));
    return t;
}

} // namespace

TEST(XmlTableRows, HeaderDroppedRowsByLineFeedOnly) {
    struct Case {
        const char* text;
        std::vector<int32_t> ints;
    } cases[] = {
        {"|  I  |\n5\n6", {5}},                 // the last row has no line feed
        {"|  I  |\n5\n\n\n6\n", {5, 6}},        // empty lines between rows
        {"|  I  |\n5\nabc\n7\n", {5, 5, 7}},    // a row that does not parse repeats the last
        {"|  I  |\nabc\n", {0}},
        {"\n5\n6\n", {6}},                      // a leading line feed does not end the header
        {"no line feed", {}},
    };
    for (const Case& c : cases) {
        CSafePtr<CElem> t(Table(c.text));
        std::vector<int32_t> v;
        ReadTableInts(t.get(), v);
        EXPECT_EQ(v, c.ints) << c.text;
    }
    CSafePtr<CElem> pairs(Table("|  XI  |  YI  |\n 1.5\t2.5 \r\n3 4\n"));
    std::vector<std::pair<float, float>> fp;
    ReadTableFloatPairs(pairs.get(), fp);
    ASSERT_EQ(fp.size(), 2u);
    EXPECT_FLOAT_EQ(fp[0].first, 1.5f);
    EXPECT_FLOAT_EQ(fp[0].second, 2.5f);
    CSafePtr<CElem> lower(Table("|h|\n1\n", "table"));
    std::vector<int32_t> none;
    ReadTableInts(lower.get(), none);
    EXPECT_TRUE(none.empty());
}

TEST(XmlPropertyTable, ConstantsTablesAndDependencies) {
    CSafePtr<CElem> root(CElem::LoadFromString(
        "<R><PROPERTY CONST=\"false\"><TABLE TYPE=\"XY_PAIR\"><![CDATA[|X|Y|\n100 2\n200 3\n]]></TABLE></PROPERTY>"
        "<PROPERTY VALUE=\"7.5\"/>"
        "<PROPERTY DEPENDENCY=\"FILLING\"><TABLE><![CDATA[|X|Y|\n50 1\n]]></TABLE></PROPERTY>"
        "<PROPERTY DEPENDENCY=\"time\" VALUE=\"4\"/></R>"));
    ASSERT_TRUE(root);
    const auto& p = root->GetChildren();
    PropertyTable t;
    ReadXmlPropertyTable(p[0], t);
    EXPECT_EQ(t.dependency, 3);
    EXPECT_EQ(t.x, (std::vector<float>{-273.0f, 100.0f, 200.0f, 1e10f}));
    EXPECT_EQ(t.y, (std::vector<float>{2.0f, 2.0f, 3.0f, 3.0f}));
    ReadXmlPropertyTable(p[1], t);
    EXPECT_EQ(t.dependency, -1);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.x, (std::vector<float>{-273.0f, 0.0f, 1e10f}));
    EXPECT_FLOAT_EQ(t.y[1], 7.5f);
    ReadXmlPropertyTable(p[2], t);
    EXPECT_FLOAT_EQ(t.x[1], 0.5f);
    ReadXmlPropertyTable(p[3], t);
    EXPECT_EQ(t.dependency, -1); // names compare exactly
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(11, 41870.0f), 1.0f);
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(3, 600.0f), 600.0f);
}

TEST(XmlAttributes, AbsentKeepsDefaultMalformedIsAnInputErrorNamingIt) {
    CSafePtr<CElem> e(CElem::LoadFromString("<MISRUN TYPE=\"x2\" SDAS=\"nan\" ORIGIN=\"1.5 2.5 3.5\" ON=\"True\"/>"));
    int32_t i = 9;
    EXPECT_FALSE(GetIntAttribute(e.get(), "ABSENT", &i));
    EXPECT_EQ(i, 9);
    try {
        GetIntAttribute(e.get(), "TYPE", &i);
        ADD_FAILURE() << "no error";
    } catch (const InputError& err) {
        EXPECT_NE(std::string(err.what()).find("MISRUN: TYPE"), std::string::npos) << err.what();
    }
    float f = 0.0f;
    EXPECT_THROW(GetFloatAttribute(e.get(), "SDAS", &f), InputError);
    float v[3];
    ASSERT_TRUE(GetVectorAttribute(e.get(), "ORIGIN", v));
    EXPECT_FLOAT_EQ(v[2], 3.5f);
    bool b = false;
    EXPECT_TRUE(GetBoolAttribute(e.get(), "ON", &b));
    EXPECT_TRUE(b);
}
