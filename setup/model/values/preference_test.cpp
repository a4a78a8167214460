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
