#include "common/controls/triple.h"

#include "platform/base/nonfinite_cases.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct Vec {
    float x = -7, y = -7, z = -7;
};

TEST(FloatTriple, ParseCases) {
    struct Case {
        const char* text;
        int result;
        float x, y, z; // -7: left unchanged
    } cases[] = {
        {"", 0, -7, -7, -7},
        {"1,2", 1, 1, 2, 0},
        {"1,,2,3,4", 1, 1, 2, 3},
        {",,1,2,3", 1, 1, 2, 3},
        {"a,b,c", 1, 0, 0, 0},
        {"1.5abc, 2e1 ,+3", 1, 1.5f, 20, 3},
        {"-0.25,-1e-3,7", 1, -0.25f, -0.001f, 7},
        {"1,2,nan", 0, -7, -7, -7},
        {"1e39,0,0", 0, -7, -7, -7},   // beyond a float
        {"1e999,0,0", 0, -7, -7, -7},  // beyond a double
        {"1,2,3,inf", 1, 1, 2, 3},     // a fourth field is not read
    };
    for (const Case& c : cases) {
        float x = -7, y = -7, z = -7;
        EXPECT_EQ(ParseFloatTriple(QString(c.text), x, y, z), c.result) << c.text;
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
        EXPECT_FLOAT_EQ(z, c.z) << c.text;
    }
    for (const char* bad : tn::testcases::kNonFiniteTexts) {
        float x = -7, y = -7, z = -7;
        EXPECT_EQ(ParseFloatTriple(QString("1,%1,2").arg(bad), x, y, z), 0) << bad;
        EXPECT_EQ(x, -7.0f) << bad;
    }
    // Only the first 258 characters are read: a third field beyond them reads as missing.
    float x = -7, y = -7, z = -7;
    const QString longText = "1," + QString(300, ' ') + "2,3";
    EXPECT_EQ(ParseFloatTriple(longText, x, y, z), 1);
    EXPECT_EQ(y, 0.0f);
}

TEST(FloatTriple, MalformedAndVectors) {
    struct Case {
        const char* text;
        bool malformed, parsed;
        float x, y, z;
    } cases[] = {
        {"", false, false, -7, -7, -7},
        {"1,2", true, false, -7, -7, -7},
        {"1,2,3", false, true, 1, 2, 3},
        {"1,,2,,3", false, true, 1, 2, 3},
        {"a,b,c", false, true, 0, 0, 0},
        {"1,2,3,4", true, false, -7, -7, -7},
        {"1,inf,3", false, false, -7, -7, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMalformedTriple(QString(c.text)), c.malformed) << c.text;
        Vec v;
        EXPECT_EQ(ParseVec3(QString(c.text), v), c.parsed) << c.text;
        EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
        EXPECT_FLOAT_EQ(v.z, c.z) << c.text;
    }
}

// A user's locale with a decimal comma changes neither reading nor writing: the comma stays
// the separator and the decimal mark stays a point, through an edit control's text.
TEST(FloatTriple, ControlsAndTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // where installed; the C locale otherwise
    QLineEdit edit;
    FormatFloatTriple(&edit, 0.5f, 2, -1);
    EXPECT_EQ(edit.text(), "0.5,2,-1");
    float x = 0, y = 0, z = 0;
    edit.setText("1.5,2.25,-3");
    EXPECT_EQ(ParseFloatTriple(&edit, x, y, z), 1);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, 2.25f);
    EXPECT_FLOAT_EQ(z, -3.0f);
    Vec v;
    EXPECT_TRUE(ParseVec3(&edit, v));
    EXPECT_FALSE(IsMalformedTriple(&edit));
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
