// Display texts of stored names, and the way back.
#include "materials/core/displaynames.h"

#include <gtest/gtest.h>

namespace tnmat {
namespace {

TEST(DisplayNames, StoredNamesMapExactlyAndBack) {
    EXPECT_EQ(GetCategoryDisplayName("CopperAlloy"), "Copper Alloy");
    EXPECT_EQ(GetCategoryDisplayName("copperalloy"), "copperalloy") << "letter case matters";
    EXPECT_EQ(GetCategoryDisplayName("My own folder"), "My own folder");
    EXPECT_EQ(GetCategoryDisplayName("Critical Solid Fraction"), "Feedability");
    std::string stored;
    ASSERT_TRUE(FindStoredCategoryName("Feedability", stored));
    EXPECT_EQ(stored, "Critical Solid Fraction");
    ASSERT_TRUE(FindStoredCategoryName("Copper Alloy", stored));
    EXPECT_EQ(stored, "Copper Alloy") << "the smaller stored name of the two answers";
    EXPECT_FALSE(FindStoredCategoryName("Solidification shrinkage", stored));
}

TEST(DisplayNames, TextsComeFromTheProgramsStringsEachTime) {
    static int calls = 0;
    SetDisplayNameLoader([](unsigned id, std::string& text) {
        ++calls;
        if (id == 61542) text = "Speisbarkeit";
        return id == 61542;
    });
    std::string text;
    EXPECT_TRUE(LookupCategoryDisplayName("Critical Solid Fraction", text));
    EXPECT_EQ(text, "Speisbarkeit");
    EXPECT_FALSE(LookupCategoryDisplayName("Metal", text)) << "its string does not load";
    EXPECT_EQ(GetCategoryDisplayName("Metal"), "Metal");
    EXPECT_EQ(calls, 3);
    SetDisplayNameLoader(nullptr);
}

} // namespace
} // namespace tnmat
