#include "setup/model/values/preference.h"

#include "platform/base/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path TempFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string("tn_prefs_") + std::to_string(::getpid()) + "_" + name + ".xml");
}

} // namespace

TEST(Preference, DefaultsWhenTheStoreIsEmpty) {
    tn::SettingsStore store(TempFile("empty"));
    CPreference prefs;
    prefs.unit().setUnitSystem(0);
    CRegistryHelper::loadPreferences(store, prefs);
    EXPECT_EQ(prefs.unit().getUnitSystem(), 1);
    EXPECT_EQ(prefs.unit().getMeasureUnit(), 0);
    EXPECT_EQ(prefs.unit().getImporterUnit(), 0);
}

TEST(Preference, SavedUnitsComeBackFromTheFile) {
    const auto file = TempFile("roundtrip");
    {
        tn::SettingsStore store(file);
        CPreference prefs;
        prefs.unit().setUnitSystem(2);
        prefs.unit().setMeasureUnit(1);
        prefs.unit().setImporterUnit(1);
        CRegistryHelper::savePreferences(store, prefs);
        ASSERT_TRUE(store.save());
    }
    tn::SettingsStore store(file);
    ASSERT_EQ(store.load(), tn::SettingsStore::LoadStatus::Ok);
    uint32_t v = 0;
    ASSERT_TRUE(store.getDword("Preference", "Unit_System", v));
    EXPECT_EQ(v, 2u);
    CPreference prefs;
    CRegistryHelper::loadPreferences(store, prefs);
    EXPECT_EQ(prefs.unit().getUnitSystem(), 2);
    EXPECT_EQ(prefs.unit().getMeasureUnit(), 1);
    EXPECT_EQ(prefs.unit().getImporterUnit(), 1);
    std::filesystem::remove(file);
}

TEST(Preference, OutOfRangeValueReadsAsDefault) {
    tn::SettingsStore store(TempFile("range"));
    store.setDword("Preference", "Unit_System", 7);
    store.setDword("Preference", "Unit_Measure", 3);
    CPreference prefs;
    CRegistryHelper::loadPreferences(store, prefs);
    EXPECT_EQ(prefs.unit().getUnitSystem(), 1);
    EXPECT_EQ(prefs.unit().getMeasureUnit(), 0);
    EXPECT_EQ(&CPreference::Instance(), &CPreference::Instance());
}

TEST(Preference, BackgroundValuesRoundTripWithTheirDefaults) {
    CPreference fresh;
    EXPECT_EQ(fresh.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(fresh.gradientBackground, 1);
    EXPECT_FALSE(fresh.outlinesOnWhite());
    const auto file = TempFile("background");
    {
        tn::SettingsStore empty(TempFile("background_empty"));
        CPreference prefs;
        CRegistryHelper::loadPreferences(empty, prefs);
        EXPECT_EQ(prefs.backgroundColor, 0x996666u);
        EXPECT_EQ(prefs.gradientBackground, 1);
        tn::SettingsStore store(file);
        prefs.backgroundColor = 0xFFFFFF;
        prefs.gradientBackground = 0;
        CRegistryHelper::savePreferences(store, prefs);
        ASSERT_TRUE(store.save());
    }
    tn::SettingsStore store(file);
    ASSERT_EQ(store.load(), tn::SettingsStore::LoadStatus::Ok);
    CPreference back;
    CRegistryHelper::loadPreferences(store, back);
    EXPECT_EQ(back.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(back.gradientBackground, 0);
    EXPECT_TRUE(back.outlinesOnWhite());
    std::filesystem::remove(file);
}

// A first start: every stored value takes its default; at exit all fifteen are written, in
// the order the program has always written them, also over values that stood in another order.
TEST(Preference, AnEmptyStoreGivesTheDefaultsAndExitWritesFifteenInOrder) {
    tn::SettingsStore store(TempFile("fifteen"));
    store.setDword("Preference", "Enable_Core_Adv", 1); // first in the file, last in the order
    store.setDword("Preference", "SectionLineSize", 9); // out of range: the default
    CPreference prefs;
    EXPECT_EQ(prefs.highlightColor, 0x5AF0F7u); // before the load: the initial values
    CRegistryHelper::loadPreferences(store, prefs);
    EXPECT_EQ(prefs.sectionLineWidth, 1);
    EXPECT_EQ(prefs.highlightColor, 0x00FFFFu);
    EXPECT_EQ(prefs.backgroundColor, 0x996666u);
    EXPECT_EQ(prefs.cavityColor, 0x0099FFu);
    EXPECT_EQ(prefs.runnerColor, 0x996666u);
    EXPECT_EQ(prefs.overflowColor, 0x808000u);
    EXPECT_EQ(prefs.highlightEntity, 1);
    EXPECT_EQ(prefs.entityColorByPart, 1);
    EXPECT_EQ(prefs.advancedCoreGas, 1);
    EXPECT_EQ(prefs.defaultMaterialSpec, 0);
    EXPECT_TRUE(prefs.userDatabasePath.empty());
    prefs.userDatabasePath = "/home/u/my.tdb";
    CRegistryHelper::savePreferences(store, prefs);
    const std::vector<std::string> names = store.valueNames("Preference");
    EXPECT_EQ(names, std::vector<std::string>(std::begin(CRegistryHelper::kSavedOrder),
                                              std::end(CRegistryHelper::kSavedOrder)));
    EXPECT_EQ(names.front(), "SectionLineSize");
    EXPECT_EQ(names.back(), "Enable_Core_Adv");
    std::string path;
    EXPECT_TRUE(store.getString("Preference", "Path_UserDB", path));
    EXPECT_EQ(path, "/home/u/my.tdb");
}

TEST(Preference, DeleteKeyTreeTakesTheSubKeysAndAMissingKeyCountsAsDone) {
    tn::SettingsStore store(TempFile("tree"));
    store.setDword("UserViewport\\a\\b", "x", 1);
    store.setDword("UserViewport", "y", 2);
    store.setDword("Settings", "z", 3);
    EXPECT_EQ(CRegistryHelper::DeleteKeyTree(store, "UserViewport"), 1);
    EXPECT_FALSE(store.keyExists("UserViewport"));
    EXPECT_FALSE(store.keyExists("UserViewport\\a\\b"));
    EXPECT_TRUE(store.keyExists("Settings"));
    EXPECT_EQ(CRegistryHelper::DeleteKeyTree(store, "UserViewport"), 1);
}
