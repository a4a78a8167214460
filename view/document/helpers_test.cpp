#include "view/document/helpers.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tn::view {
namespace {

TEST(ScaleLength, LabelFollowsTheDecadeOfTheLength) {
    const struct {
        float length;
        const char* label;
    } cases[] = {
        {1500.0f, "150cm"}, {250.0f, "250mm"}, {5.0f, "5mm"}, {0.05f, "0.05mm"},
        {0.5f, "0.5mm"},    {1.0f, "1.0mm"},   {0.0f, "0mm"}, {-3.0f, "0mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatScaleLength(c.length), c.label) << c.length;
}

TEST(ScaleLength, NeverWritesADecimalComma) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    EXPECT_EQ(FormatScaleLength(0.5f), "0.5mm");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(VersionText, FileVersionBecomesTheInterfaceVersion) {
    EXPECT_EQ(UIVersionFromFileVersion("1, 2, 3, 4"), "1.2.3.4");
    EXPECT_EQ(UIVersionFromFileVersion(""), "");
    EXPECT_FALSE(GetUIVersionString().empty());
    EXPECT_EQ(GetUIVersionString().find(' '), std::string::npos);
}

} // namespace
} // namespace tn::view
