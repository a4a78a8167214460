/*
 * Feeds the line parsers literal table texts and the element readers small parsed XML elements.
 * The parser tests cover odd rows such as missing numbers, blank lines and an unended last line.
 * The element test covers which elements are read at all.
 */
#include "setup/model/values/tablereaders.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// The caller owns the element. A failed parse is recorded but does not stop the test; the readers
// then get null and return empty vectors.
std::unique_ptr<CElem> Parse(std::string_view xml) {
    std::unique_ptr<CElem> e(CElem::LoadFromString(xml));
    EXPECT_TRUE(e != nullptr);
    return e;
}

} // namespace

TEST(TableReaders, IntRowsRepeatTheLastNumberAndReadTheUnendedRow) {
    struct Case {
        const char* text;
        std::vector<int32_t> want;
    };
    // In the second case "x" comes before any number and gives 0, the blank rows add nothing, and
    // "abc" repeats the 4.
    const Case cases[] = {
        {"|  VALUES  |\n3\n7\n", {3, 7}},
        {"|  VALUES  |\nx\n4\n\n\nabc\n9", {0, 4, 4, 9}}, // "9" has no line end
        {"\n|  VALUES  |\n5\n", {5}},                  // a line end ahead of the header
        {"no header line", {}},
        {"|h|\n-12\n+3\n99999999999\n", {-12, 3, 3}}, // out of range repeats
    };
    for (const Case& c : cases) {
        std::vector<int32_t> got;
        ParseIntLines(c.text, got);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST(TableReaders, PairRowsTakeZeroForMissingNumbers) {
    Pairs got;
    ParseIntPairLines("|  XI  |  YI  |\n5     12\n7\nnone\n", got);
    EXPECT_EQ(got, (Pairs{{5, 12}, {7, 0}, {0, 0}}));
}

TEST(TableReaders, BoolRowsAcceptWordsInAnyCaseAndIntegers) {
    std::vector<bool> got;
    ParseBoolLines("|  VALUES  |\nTRUE\nfalse\nTrUe\n1\n0\n7 apples\nyes\n", got);
    EXPECT_EQ(got, (std::vector<bool>{true, false, true, true, false, true, false}));
}

TEST(TableReaders, ElementReadersActOnlyOnTableWithCData) {
    auto ok = Parse("<TABLE TYPE=\"IJ_PAIR\"><![CDATA[|  XI  |  YI  |\n5     12\n]]></TABLE>");
    EXPECT_EQ(ReadIntPairTableXml(ok.get()), (Pairs{{5, 12}}));
    // The same element read as plain integers yields 5 alone, since the integer parser takes one
    // number per row and TYPE is not consulted.
    EXPECT_EQ(ReadIntTableXml(ok.get()), (std::vector<int32_t>{5}));
    // Carries a readable row, so only the element's name can make the result empty.
    auto other = Parse("<LIST><![CDATA[|h|\n1\n]]></LIST>");
    EXPECT_TRUE(ReadIntTableXml(other.get()).empty());
    auto empty = Parse("<TABLE TYPE=\"LIST\"/>");
    EXPECT_TRUE(ReadBoolTableXml(empty.get()).empty());
    EXPECT_TRUE(ReadIntTableXml(nullptr).empty());
}
