#include "common/gl/scalelabel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(ScaleLength, LabelFollowsTheDecadeOfTheLength) {
    const struct {
        float length;
        const char* label;
    } cases[] = {
        {1500.0f, "150cm"}, {250.0f, "250mm"}, {5.0f, "5mm"}, {0.05f, "0.05mm"},
        {0.5f, "0.5mm"},    {1.0f, "1.0mm"},   {0.0f, "0mm"}, {-3.0f, "0mm"},
        {std::nanf(""), "0mm"}, {-std::numeric_limits<float>::infinity(), "0mm"},
        {std::numeric_limits<float>::infinity(), "0mm"}, {1e-30f, "0.000000000mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScaleLength(c.length), c.label) << c.length;
}

TEST(ScaleLength, BarLabelRoundsToTwoSignificantDigits) {
    const struct {
        float length;
        const char* label;
    } cases[] = {
        {1500.0f, "150cm"}, {1996.0f, "200cm"}, {250.0f, "250mm"}, {999.4f, "999mm"}, {18.7f, "19mm"},
        {1.99f, "2.0mm"},   {1.94f, "1.9mm"},   {1.0f, "1.0mm"},   {0.5f, "0.50mm"}, {0.15f, "0.15mm"},
        {0.05f, "0.050mm"}, {0.0f, "0mm"},      {std::nanf(""), "0mm"}, {1e-30f, "0.000000000mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScaleBarLength(c.length), c.label) << c.length;
}

TEST(ScaleLength, NeverWritesADecimalComma) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(FormatScaleLength(0.5f), "0.5mm");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
