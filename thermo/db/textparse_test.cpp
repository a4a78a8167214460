#include "thermo/db/textparse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

using namespace tn::thermo;

TEST(TextParse, FieldsAreSeparatedByBlanksOnly) {
    struct Case {
        const char* line;
        int n;
        const char* field;
    };
    const Case cases[] = {
        {"  LIQUID  1 2\r\n", 1, "LIQUID"},
        {"  LIQUID  1 2\r\n", 3, "2"},
        {"  LIQUID  1 2\r\n", 4, ""},
        {"a\tb c", 1, "a\tb"},        // a tab inside a field stays in it
        {"a \t b", 2, "b"},           // blanks and tabs after a blank are skipped
        {"\t x y ", 2, "y"},
        {"", 1, ""},
        {"one", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getField(c.line, c.n), c.field) << '"' << c.line << "\" " << c.n;
}

TEST(TextParse, SplittingALineGivesTheSameFields) {
    for (const char* line : {"  LIQUID  1 2\r\n", "a\tb c", "\t x y ", "", "G 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"}) {
        std::string_view fields[17];
        const int count = splitFields(line, fields, 17);
        for (int n = 1; n <= 17; ++n)
            EXPECT_EQ(n <= count ? fields[n - 1] : std::string_view(), fieldView(line, n)) << line << " " << n;
    }
}

TEST(TextParse, FixedColumnsStartingAtOrPastTheEndAreEmpty) {
    EXPECT_EQ(columnsView("   2  0     1.0000", 1, 4), "   2");
    EXPECT_EQ(columnsView("   2  0     1.0000", 8, 18), "     1.0000");
    EXPECT_EQ(columnsView("   2  0  1.5", 8, 18), "  1.5");
    EXPECT_EQ(columnsView("   2", 5, 7), "");
    EXPECT_EQ(columnsView("   2", 4, 7), "2");
    EXPECT_EQ(columnsView(" AlFe", 2, 3), "Al");
    EXPECT_EQ(columnsView(" A", 4, 5), "");
}

TEST(TextParse, IntegersFollowAtoiAndSaturate) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"12", 12},        {"  -12abc", -12}, {"+7", 7},     {"", 0},
                          {"abc", 0},        {"3.9", 3},        {"- 4", 0},    {"\t42", 42},
                          {"99999999999", std::numeric_limits<int32_t>::max()},
                          {"-99999999999", std::numeric_limits<int32_t>::min()}};
    for (const Case& c : cases)
        EXPECT_EQ(parseIntPrefix(c.text), c.value) << c.text;
}

// Reals convert in the C locale whatever the process's locale, and refuse what names no
// finite number.
TEST(TextParse, RealsAreReadInTheCLocaleAndMustBeFinite) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {{"1.5e3", true, 1500.0},        {"1.250000e+001", true, 12.5},
                          {"-7.934E-20", true, -7.934e-20}, {"2,5", true, 2.0},
                          {"", true, 0.0},                {"abc", true, 0.0},
                          {"  933.47x", true, 933.47},    {"1e-400", true, 0.0},
                          {"nan", false, 0.0},            {"-inf", false, 0.0},
                          {"INFINITY", false, 0.0},       {"1e999", false, 0.0},
                          {"+2.5", true, 2.5},            {"0x10", true, 16.0},
                          {"-0.000123456789012345678", true, -0.000123456789012345678}};
    for (const Case& c : cases) {
        double v = -1.0;
        EXPECT_EQ(parseRealPrefix(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/bootstrap makes it)";
}

TEST(TextParse, TrimsAndNumericTexts) {
    EXPECT_EQ(trimRight("  a b \r\n"), "  a b");
    EXPECT_EQ(trimLeft("\t x"), "x");
    EXPECT_EQ(trim("   \t "), "");
    EXPECT_EQ(trimString("\r\nLIQUID \t"), "LIQUID");

    EXPECT_TRUE(isNumericText("1.5E+3"));
    EXPECT_TRUE(isNumericText("-2"));
    EXPECT_FALSE(isNumericText("1,5"));

    const char* power = "2*T**3";
    EXPECT_TRUE(isNumericTail(power, int(std::strlen(power))));
    const char* word = "x+3.5a";
    EXPECT_FALSE(isNumericTail(word, int(std::strlen(word))));
    // Digits to the start: the walk stops there (the sanitizer build sees any step before).
    const std::string digits = "123.5";
    const std::string heap(digits);
    EXPECT_FALSE(isNumericTail(heap.c_str(), int(heap.size())));
    EXPECT_FALSE(isNumericTail(heap.c_str(), 0));

    char text[] = "fcc_a1";
    EXPECT_STREQ(toUpperInPlace(text), "FCC_A1");
}
