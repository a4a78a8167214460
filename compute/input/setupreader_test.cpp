#include "compute/input/conditionreader.h"
#include "compute/input/setupreader.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace tn::compute;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

TEST(SetupReader, TextValuesFollowScanfRules) {
    std::string data = "  12\n-3\t+4 1.5e2 -0.25 7x 1.0e+001 word_of_text\n";
    SetupReader in(data, kEncodingText, "t.prp");
    EXPECT_EQ(in.Int("a"), 12);
    EXPECT_EQ(in.Int("b"), -3);
    EXPECT_EQ(in.Int("c"), 4);
    EXPECT_FLOAT_EQ(in.Float("d"), 150.0f);
    EXPECT_FLOAT_EQ(in.Float("e"), -0.25f);
    EXPECT_EQ(in.Int("f"), 7); // "%d" stops at the x, which then fails the next number
    EXPECT_THROW(in.Int("g"), InputError);
}

TEST(SetupReader, ThreeDigitExponentAndWordLimit) {
    std::string data = "1.0e+001 " + std::string(300, 'w') + "\n";
    SetupReader in(data, kEncodingText, "t.prp");
    EXPECT_FLOAT_EQ(in.Float("a"), 10.0f);
    EXPECT_EQ(in.Word("name").size(), 255u);
    EXPECT_EQ(in.Word("rest").size(), 45u);
}

TEST(SetupReader, ErrorNamesFileSectionAndItem) {
    std::string data = "[X]\nabc";
    SetupReader in(data, kEncodingText, "proj.prp");
    in.SetSection("[GATE]");
    in.SkipSectionLabel();
    try {
        in.Int("gate count");
        FAIL();
    } catch (const InputError& e) {
        EXPECT_STREQ(e.what(), "proj.prp: [GATE]: gate count: not a whole number");
    }
}

TEST(SetupReader, BinaryLittleEndianAndNameField) {
    SetupBytes b(true);
    b.I(-2).F(2.5f).Word("steel");
    SetupReader in(b.str(), kEncodingBinary, "b.prp");
    EXPECT_EQ(in.Int("i"), -2);
    EXPECT_FLOAT_EQ(in.Float("f"), 2.5f);
    EXPECT_EQ(in.Word("n"), "steel");
    EXPECT_TRUE(in.AtEnd());
    EXPECT_THROW(in.Int("past end"), InputError);
}

TEST(SetupReader, LabelSkipPassesBlankAndCrlfLines) {
    std::string data = "\r\n   \t\r\n\n[A]\r\n5\r\n \n[B]\n6\n";
    DropCarriageReturns(data);
    SetupReader in(data, kEncodingText, "t.prp");
    in.SkipSectionLabel();
    EXPECT_EQ(in.Int("a"), 5);
    in.SkipSectionLabel();
    EXPECT_EQ(in.Int("b"), 6);
    EXPECT_TRUE(in.AtEnd());
}

TEST(SetupReader, LabelOf300CharactersArrivesInTwoPieces) {
    std::string data = "\n" + std::string(300, 'L') + "\n7\n";
    SetupReader in(data, kEncodingText, "t.prp");
    in.SkipSectionLabel();
    in.SkipSectionLabel(); // the second piece counts as the next label
    EXPECT_EQ(in.Int("v"), 7);
}

TEST(SetupReader, NameLineKeepsLeadingBlankAndLineFeed) {
    std::string data = "3\n\n  Al alloy\n4";
    SetupReader in(data, kEncodingText, "t.prp");
    EXPECT_EQ(in.Int("n"), 3);
    EXPECT_EQ(in.NameLine("name"), "  Al alloy\n");
    EXPECT_EQ(in.Int("m"), 4);
    std::string longName = "1\n" + std::string(300, 'n') + "\n";
    SetupReader in2(longName, kEncodingText, "t.prp");
    in2.Int("n");
    EXPECT_THROW(in2.NameLine("name"), InputError);
}

TEST(PropertyTable, GuardsAndPercentAbscissae) {
    struct Case {
        int dep;
        std::vector<std::pair<float, float>> pts;
        float low;
        std::vector<float> x, y;
    } cases[] = {
        {1, {{50, 3}, {100, 4}}, -273, {-273, 0.5f, 1.0f, 1e10f}, {3, 3, 4, 4}},
        {2, {{20, 1}}, -1e-10f, {-1e-10f, 0.2f, 1e10f}, {1, 1, 1}},
        {3, {}, -273, {-273, 1e10f}, {0, 0}},
        {-1, {{0, 7000}}, -273, {-273, 0, 1e10f}, {7000, 7000, 7000}},
    };
    for (bool binary : {false, true})
        for (const Case& c : cases) {
            SetupBytes w(binary);
            w.Table(c.dep, c.pts);
            SetupReader in(w.str(), binary, "t");
            PropertyTable t;
            ReadPropertyTable(in, c.low, t, "table");
            EXPECT_EQ(t.dependency, c.dep);
            EXPECT_EQ(t.count, static_cast<int>(c.pts.size()));
            ASSERT_EQ(t.x.size(), c.x.size());
            for (std::size_t i = 0; i < c.x.size(); ++i) {
                EXPECT_FLOAT_EQ(t.x[i], c.x[i]) << i;
                EXPECT_FLOAT_EQ(t.y[i], c.y[i]) << i;
            }
            EXPECT_TRUE(in.AtEnd());
        }
}

TEST(PropertyTable, InterpolatesBetweenBracketingPoints) {
    PropertyTable t;
    t.count = 2;
    t.x = {-273, 0, 100, 1e10f};
    t.y = {1, 1, 3, 3};
    EXPECT_NEAR(t.At(50), 2.0f, 1e-5);
    EXPECT_NEAR(t.At(-500), 1.0f, 1e-5);
    EXPECT_NEAR(t.At(1e6f), 3.0f, 1e-5);
}

TEST(PropertyTable, DamagedCountsEndWithInputError) {
    for (bool binary : {false, true})
        for (int32_t n : {-1, 1 << 30, 2147483647}) {
            SetupBytes w(binary);
            w.I(0).I(n).F(1).F(2);
            SetupReader in(w.str(), binary, "t");
            PropertyTable t;
            EXPECT_THROW(ReadPropertyTable(in, -273, t, "table"), InputError) << n;
        }
}

TEST(InfoLog, BannerModesAndRestart) {
    TempProject p("infolog");
    {
        InfoLog log(&p.paths(), 1, false);
        LogPartBanner(&log, 3, "Material Data");
        LogPrintf(&log, "%5.2f \xE2\x84\x83\n", 1.5);
    }
    {
        InfoLog restart(&p.paths(), 1, true); // suppressed on restart
        LogPrintf(&restart, "hidden\n");
        InfoLog always(&p.paths(), 0, true);
        LogPrintf(&always, "shown\n");
        InfoLog never(&p.paths(), 2, false);
        LogPrintf(&never, "never\n");
    }
    const std::string rule = std::string(50, '=');
    const std::string title = std::string(17, '=') + " Material Data " + std::string(18, '=');
    EXPECT_EQ(p.Log(), "[3]" + rule + "\n[3]" + title + "\n[3]" + rule + "\n\n" + " 1.50 \xE2\x84\x83\nshown\n");
    // No result folder: lines are dropped, nothing fails.
    tn::compute::ProjectPaths none = p.paths();
    none.resultFolder = "Missing";
    InfoLog lost(&none, 0, false);
    LogPrintf(&lost, "x\n");
    LogPrintf(nullptr, "x\n");
}

TEST(InfoLog, LongLinesAreNotCut) {
    TempProject p("longline");
    const std::string name(2000, 'n');
    {
        InfoLog log(&p.paths(), 1, false);
        LogPrintfW(&log, "\t%s\n", name.c_str());
    }
    EXPECT_EQ(p.Log(), "\t" + name + "\n");
}

TEST(SetupReader, DecimalCommaLocaleReadsAndWritesTheSame) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale (de_DE.UTF-8 or fr_FR.UTF-8; scripts/bootstrap makes the first)";
    std::string data = "1.5 2.25\n";
    SetupReader in(data, kEncodingText, "t");
    const float a = in.Float("a"), b = in.Float("b");
    TempProject p("locale");
    {
        InfoLog log(&p.paths(), 1, false);
        LogPrintf(&log, "%f\n", 1.5);
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_FLOAT_EQ(a, 1.5f);
    EXPECT_FLOAT_EQ(b, 2.25f);
    EXPECT_EQ(p.Log(), "1.500000\n");
}
