#include "platform/base/numfmt.h"

#include "platform/base/nonfinite_cases.h"
#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

// Formats every case of the table; the same bytes must come out under any locale.
std::string FormatTable() {
    std::string s;
    s += tn::FormatC("%f|", 1234.5);
    s += tn::FormatC("%e|", 12.5);
    s += tn::FormatC("%g|", 0.0001234);
    s += tn::FormatC("%12.4f|", -3.14159);
    s += tn::FormatC("%-10.3e|", 6.02214e23);
    s += tn::FormatC("%.10g|", 1.0 / 3.0);
    s += tn::FormatC("%d %5d %x|", 42, -7, 255);
    s += tn::FormatC("%s=%.2f", "T", 1530.0);
    return s;
}

const char* const kExpected = "1234.500000|1.250000e+01|0.0001234|     -3.1416|6.022e+23 |0.3333333333|"
                              "42    -7 ff|T=1530.00";

TEST(NumFmt, FormatsPrintfFormatsInCLocale) {
    EXPECT_EQ(FormatTable(), kExpected);
    EXPECT_EQ(tn::FormatC("%s", std::string(1000, 'z').c_str()).size(), 1000u); // beyond the small buffer
}

// Regression: a GUI program runs with the user's locale, where "%f" writes "1234,500000".
TEST(NumFmt, SameBytesUnderGermanLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (enable it in /etc/locale.gen and run "
                        "locale-gen)";
    }
    // Prove the locale is really active: plain printf now writes a decimal comma.
    char raw[32];
    std::snprintf(raw, sizeof raw, "%.1f", 1.5);
    const std::string rawText = raw;
    const std::string formatted = FormatTable();
    double parsed = 0;
    const bool parsedOk = tn::ParseDouble("1.25", parsed);
    std::string fromThread;
    std::thread([&] { fromThread = FormatTable(); }).join();
    std::setlocale(LC_ALL, before.c_str());

    EXPECT_EQ(rawText, "1,5");
    EXPECT_EQ(formatted, kExpected);
    EXPECT_EQ(fromThread, kExpected);
    EXPECT_TRUE(parsedOk);
    EXPECT_EQ(parsed, 1.25);
}

TEST(NumFmt, FPrintfWritesCLocaleText) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tn::FPrintfC(f, "%.3f;%d", 2.5, 7), 7);
    std::rewind(f);
    char buf[32] = {};
    ASSERT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 7u);
    EXPECT_STREQ(buf, "2.500;7");
    std::fclose(f);
}

TEST(NumFmt, ParseDoubleAcceptsWholeTextOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},    {"  -2.25\t", true, -2.25},
        {"+3", true, 3.0},     {"1.250000e+001", true, 12.5}, // three-digit exponent of older files
        {"1e-3", true, 0.001}, {"5.", true, 5.0},
        {".5", true, 0.5},     {"", false, 0},
        {"   ", false, 0},     {"12abc", false, 0},
        {"1,5", false, 0},     {"1.5 2", false, 0},
        {"1e999", false, 0},   {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        double v = -99;
        EXPECT_EQ(tn::ParseDouble(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    }
    float f = 0;
    EXPECT_TRUE(tn::ParseFloat("0.1", f));
    EXPECT_EQ(f, 0.1f);
    EXPECT_FALSE(tn::ParseFloat("1e39", f));
}

TEST(NumFmt, NonFiniteTextIsNoNumber) {
    for (const char* text : tn::testcases::kNonFiniteTexts) {
        SCOPED_TRACE(text);
        double d = -99;
        float f = -99;
        EXPECT_FALSE(tn::ParseDouble(text, d));
        EXPECT_FALSE(tn::ParseFloat(text, f));
        EXPECT_EQ(d, -99);
        EXPECT_EQ(f, -99);
        // Variants convert text through the same parser (attribute values, settings, cells).
        const tn::Variant v = tn::Variant::fromText(text);
        EXPECT_FALSE(v.toDouble(d));
        EXPECT_FALSE(v.toFloat(f));
    }
}

TEST(NumFmt, ParseIntegersRejectRangeAndFraction) {
    int32_t i = 5;
    EXPECT_TRUE(tn::ParseInt32(" -2147483648 ", i));
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(tn::ParseInt32("2147483648", i));
    EXPECT_FALSE(tn::ParseInt32("1.0", i));
    EXPECT_FALSE(tn::ParseInt32("0x10", i));
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());

    int64_t l = 0;
    EXPECT_TRUE(tn::ParseInt64("9223372036854775807", l));
    EXPECT_EQ(l, std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(tn::ParseInt64("9223372036854775808", l));

    uint32_t u = 1;
    EXPECT_TRUE(tn::ParseUInt32("+4294967295", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_FALSE(tn::ParseUInt32("-1", u));
    EXPECT_FALSE(tn::ParseUInt32("4294967296", u));
}

} // namespace
