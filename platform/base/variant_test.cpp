#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <cmath>
#include <optional>

namespace {

using tn::Variant;

// One row per conversion: what goes in and what each target gives (nullopt: must fail).
struct Row {
    const char* what;
    Variant in;
    std::optional<int64_t> i64;
    std::optional<int32_t> i32;
    std::optional<double> dbl;
    std::optional<bool> b;
    std::optional<std::string> text;
};

TEST(Variant, ConversionTable) {
    const Row rows[] = {
        {"int", Variant::fromInt(42), 42, 42, 42.0, true, "42"},
        {"negative int", Variant::fromInt(-7), -7, -7, -7.0, true, "-7"},
        {"zero", Variant::fromInt(0), 0, 0, 0.0, false, "0"},
        {"int beyond int32", Variant::fromInt(5000000000ll), 5000000000ll, std::nullopt, 5e9, true,
         "5000000000"},
        {"float half down to even", Variant::fromDouble(2.5), 2, 2, 2.5, true, "2.5"},
        {"float half up to even", Variant::fromDouble(3.5), 4, 4, 3.5, true, "3.5"},
        {"negative half", Variant::fromDouble(-2.5), -2, -2, -2.5, true, "-2.5"},
        {"float not half", Variant::fromDouble(2.6), 3, 3, 2.6, true, "2.6"},
        {"float tenth", Variant::fromDouble(0.1), 0, 0, 0.1, true, "0.1"},
        {"float big", Variant::fromDouble(1e20), std::nullopt, std::nullopt, 1e20, true, "1E+20"},
        {"true", Variant::fromBool(true), -1, -1, -1.0, true, "True"},
        {"false", Variant::fromBool(false), 0, 0, 0.0, false, "False"},
        {"text int", Variant::fromText(" 12 "), 12, 12, 12.0, true, " 12 "},
        {"text float", Variant::fromText("2.5"), 2, 2, 2.5, true, "2.5"},
        {"text exponent", Variant::fromText("1.250000e+001"), 12, 12, 12.5, true, "1.250000e+001"},
        {"text big int", Variant::fromText("9007199254740993"), 9007199254740993ll, std::nullopt,
         9007199254740992.0, true, "9007199254740993"},
        {"text True", Variant::fromText("true"), std::nullopt, std::nullopt, std::nullopt, true, "true"},
        {"text FALSE", Variant::fromText("FALSE"), std::nullopt, std::nullopt, std::nullopt, false, "FALSE"},
        {"text garbage", Variant::fromText("12abc"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         "12abc"},
        {"text comma", Variant::fromText("1,5"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         "1,5"},
        {"text empty", Variant::fromText(""), std::nullopt, std::nullopt, std::nullopt, std::nullopt, ""},
        {"empty", Variant(), 0, 0, 0.0, false, ""},
        {"date", Variant::fromDate(46372.5), 46372, 46372, 46372.5, true, "12/16/2026 12:00:00 PM"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int64_t i64 = 111;
        int32_t i32 = 111;
        double d = 111;
        bool b = false;
        std::string s = "unchanged";
        EXPECT_EQ(r.in.toInt64(i64), r.i64.has_value());
        EXPECT_EQ(i64, r.i64.value_or(111));
        EXPECT_EQ(r.in.toInt32(i32), r.i32.has_value());
        EXPECT_EQ(i32, r.i32.value_or(111));
        EXPECT_EQ(r.in.toDouble(d), r.dbl.has_value());
        if (r.dbl) {
            EXPECT_DOUBLE_EQ(d, *r.dbl);
        } else {
            EXPECT_EQ(d, 111);
        }
        // A failed bool conversion must leave `out` unchanged: try both starting values.
        bool b2 = true;
        EXPECT_EQ(r.in.toBool(b), r.b.has_value());
        r.in.toBool(b2);
        EXPECT_EQ(b, r.b.value_or(false));
        EXPECT_EQ(b2, r.b.value_or(true));
        EXPECT_EQ(r.in.toText(s), r.text.has_value());
        EXPECT_EQ(s, r.text.value_or("unchanged"));
    }
}

TEST(Variant, FloatRangeAndInt32Limits) {
    float f = 1;
    EXPECT_FALSE(Variant::fromDouble(1e39).toFloat(f));
    EXPECT_EQ(f, 1);
    EXPECT_TRUE(Variant::fromText("0.25").toFloat(f));
    EXPECT_EQ(f, 0.25f);
    // The largest float's shortest text must come back as that float, not fail.
    EXPECT_TRUE(Variant::fromText("3.4028235e+38").toFloat(f));
    EXPECT_EQ(f, FLT_MAX);
    EXPECT_FALSE(Variant::fromText("1e39").toFloat(f));
    int32_t i = 0;
    EXPECT_TRUE(Variant::fromDouble(2147483647.4).toInt32(i));
    EXPECT_EQ(i, 2147483647);
    EXPECT_FALSE(Variant::fromDouble(2147483647.5).toInt32(i)); // rounds to 2^31
    EXPECT_TRUE(Variant::fromDouble(-2147483648.0).toInt32(i));
    EXPECT_EQ(i, -2147483648);
}

TEST(Variant, EqualityNeedsSameTypeAndValue) {
    EXPECT_EQ(Variant::fromInt(1), Variant::fromInt(1));
    EXPECT_FALSE(Variant::fromInt(1) == Variant::fromDouble(1.0));
    EXPECT_FALSE(Variant::fromText("a") == Variant::fromText("A"));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_FALSE(Variant::fromDate(1) == Variant::fromDouble(1));
}

TEST(Variant, ParseDateForms) {
    struct Case {
        const char* text;
        std::optional<double> ole;
    } cases[] = {
        {"12/30/1899", 0.0},
        {"1/1/1900", 2.0},
        {"3/1/1900", 61.0}, // no phantom 29 February 1900 in OLE dates
        {"12/16/2026", 46372.0},
        {" 12/16/2026 14:05:00 ", 46372.0 + (14 * 3600 + 5 * 60) / 86400.0},
        {"12/16/2026 2:05 PM", 46372.0 + (14 * 3600 + 5 * 60) / 86400.0},
        {"12/16/2026 12:00:00 AM", 46372.0},
        {"12/16/2026 12:30:00 pm", 46372.0 + 0.5 + 1800 / 86400.0},
        {"2026-12-16", 46372.0},
        {"2026-12-16 06:00:00", 46372.25},
        {"2026-12-16T06:00:00", 46372.25},
        {"2/29/2024", 45351.0},
        {"12/29/1899 6:00:00 AM", -1.25},
        {"2/29/2026", std::nullopt},
        {"13/1/2026", std::nullopt},
        {"12/16/26", std::nullopt},
        {"12/16/2026 25:00", std::nullopt},
        {"12/16/2026 13:00 PM", std::nullopt},
        {"12/16/2026 1:60", std::nullopt},
        {"2026-1-16", 46038.0},
        {"2026-13-01", std::nullopt},
        {"26-12-16", std::nullopt},
        {"2026/12/16", std::nullopt},
        {"12/16/2026 x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        double ole = -999;
        EXPECT_EQ(tn::ParseDateUS(c.text, ole), c.ole.has_value()) << c.text;
        if (c.ole) {
            EXPECT_NEAR(ole, *c.ole, 1e-9) << c.text;
        } else {
            EXPECT_EQ(ole, -999) << c.text;
        }
    }
}

TEST(Variant, FormatDateAsEnUs) {
    EXPECT_EQ(tn::FormatDateUS(46372.0 + (14 * 3600 + 5 * 60) / 86400.0), "12/16/2026 2:05:00 PM");
    EXPECT_EQ(tn::FormatDateUS(46372.0), "12/16/2026");
    EXPECT_EQ(tn::FormatDateUS(0.75), "6:00:00 PM");
    EXPECT_EQ(tn::FormatDateUS(-1.25), "12/29/1899 6:00:00 AM");
    EXPECT_EQ(tn::FormatDateUS(46372.0 + 86399.9 / 86400.0), "12/17/2026"); // rounds into the next day
    // Text round trip through the variant.
    double ole = 0;
    std::string s;
    ASSERT_TRUE(Variant::fromDate(45351.5).toText(s));
    ASSERT_TRUE(Variant::fromText(s).toDate(ole));
    EXPECT_EQ(ole, 45351.5);
    EXPECT_FALSE(Variant::fromDouble(3e6).toDate(ole)); // beyond 9999
}

} // namespace
