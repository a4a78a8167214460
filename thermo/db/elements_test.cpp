#include "thermo/db/elements.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tn::thermo;

namespace {
const char* const kFeC[] = {nullptr, "Fe", "C"};
}

// The worked example: Fe 0.5 and C 0.5 (mole fractions), and back.
TEST(ConvertAtWt, MoleAndWeightFractionsOfFeAndC) {
    double atomic[3] = {0, 0.5, 0.5}, weight[3] = {};
    ASSERT_EQ(convert_at_wt(atomic, weight, kFeC, 2, 0), 0);
    EXPECT_DOUBLE_EQ(weight[1], 55.847 / 67.858);
    EXPECT_DOUBLE_EQ(weight[2], 12.011 / 67.858);
    EXPECT_DOUBLE_EQ(meanMolarMass, 33.929);
    EXPECT_EQ(atomic[1], 0.5); // the input is not changed

    double back[3] = {};
    ASSERT_EQ(convert_at_wt(back, weight, kFeC, 2, 1), 0);
    EXPECT_NEAR(back[1], 0.5, 1e-15);
    EXPECT_NEAR(back[2], 0.5, 1e-15);

    // Percentages give the same fractions; a direction other than 0 and 1 changes nothing.
    double percent[3] = {0, 50, 50}, weight2[3] = {};
    convert_at_wt(percent, weight2, kFeC, 2, 0);
    EXPECT_DOUBLE_EQ(weight2[1], weight[1]);
    double untouched[3] = {0, -1, -1};
    EXPECT_EQ(convert_at_wt(untouched, weight, kFeC, 2, 7), 0);
    EXPECT_EQ(untouched[1], -1);
}

TEST(ConvertAtWt, BothMassTablesAsTheyHaveAlwaysBeen) {
    // The conversion's table: exact symbols, O 15.9994.
    EXPECT_EQ(convertTableMass("O"), 15.9994);
    EXPECT_EQ(convertTableMass("Ti"), 47.867);
    EXPECT_EQ(convertTableMass("Lr"), 262.11);
    EXPECT_EQ(convertTableMass("FE"), 0.0);
    // The property job's table: upper-case symbols, O 15.994, Ti 47.88, Ge 72.61.
    buildAtomicMassTable();
    EXPECT_EQ(atomicMassBySymbol.size(), 103u);
    EXPECT_EQ(atomicMassBySymbol.at("O"), 15.994);
    EXPECT_EQ(atomicMassBySymbol.at("TI"), 47.88);
    EXPECT_EQ(atomicMassBySymbol.at("GE"), 72.61);
    EXPECT_EQ(atomicMassBySymbol.at("FE"), 55.847);
    EXPECT_EQ(atomicMassBySymbol.at("HE"), 4.002602);
    EXPECT_EQ(atomicMassBySymbol.count("Fe"), 0u);
}

TEST(ConvertAtWtDeathTest, AnUnknownSymbolEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const symbols[] = {nullptr, "Al", "FE"};
    double atomic[3] = {0, 0.5, 0.5}, weight[3] = {};
    const char* unknown = nullptr;
    EXPECT_FALSE(convertAtWt(atomic, weight, symbols, 2, 0, &unknown));
    EXPECT_STREQ(unknown, "FE");
    EXPECT_EQ(weight[1], 0.0);
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            convert_at_wt(atomic, weight, symbols, 2, 0);
        },
        testing::ExitedWithCode(1), "Element not found in convert_at_wt$");
}
