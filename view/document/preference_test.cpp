#include "view/document/preference.h"

#include "platform/base/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace tn::view {
namespace {

TEST(DarkColor, LumaBelow128IsDark) {
    EXPECT_TRUE(IsDarkColor(0x996666));
    EXPECT_FALSE(IsDarkColor(0xC0C0C0));
    EXPECT_TRUE(IsDarkColor(0));
    EXPECT_FALSE(IsDarkColor(0xFFFFFF));
}

struct PreferenceStore : testing::Test {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tn_viewpref_" + std::to_string(::getpid()) + ".xml");
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(PreferenceStore, FirstExitWritesEveryValueWithTheTemplateBesideTheProgram) {
    tn::SettingsStore store(file);
    CPreference pref;
    pref.LoadPreferences(store, "/opt/tarnovalis/bin/");
    EXPECT_EQ(pref.m_colBackground, 0x996666u);
    EXPECT_EQ(pref.m_colText, 0xFFFFFFu);
    EXPECT_EQ(pref.m_nFreesurfaceLineWidth, 2);
    EXPECT_TRUE(pref.m_bDrawEdge && pref.m_bThickEdge);
    pref.SavePreferences(store);
    const struct {
        const char* section;
        const char* name;
        uint32_t value;
    } written[] = {
        {"Colors", "Background", 10053222},
        {"Colors", "Mesh", 3289650},
        {"Colors", "Edge", 8421504},
        {"Colors", "SectionEdge", 0xFFFFFF},
        {"Colors", "Sequence", 0xFF0000},
        {"Colors", "SequenceSingleColor", 0},
        {"Colors", "Gradient", 1},
        {"Colors", "Surface", 12632256},
        {"Colors", "FreesurfaceLine", 0},
        {"Colors", "Opacity", 4},
        {"Colors", "FreesurfaceLineWidth", 2},
        {"Colors", "RecognitionColor", 1},
        {"Animation", "TotalFrame", 50},
        {"Contour", "DivisionNumber", 10},
        {"Contour", "ColorMap", 0},
    };
    for (const auto& w : written) {
        uint32_t v = 12345;
        EXPECT_TRUE(store.getDword(w.section, w.name, v)) << w.name;
        EXPECT_EQ(v, w.value) << w.name;
    }
    std::string path;
    EXPECT_TRUE(store.getString("Tndossier", "TndossierTemplatePath", path));
    EXPECT_EQ(path, "/opt/tarnovalis/bin/TarnovalisTemplate.pot");
}

TEST_F(PreferenceStore, FlagsCountOnlyWhenStoredAsOneAndAreWrittenBackAsZeroOrOne) {
    tn::SettingsStore store(file);
    store.setDword("Colors", "Gradient", 2);
    store.setDword("Colors", "RecognitionColor", 1);
    store.setDword("Colors", "SequenceSingleColor", 0xFFFFFFFF);
    store.setDword("Colors", "Background", 0xC0C0C0);
    store.setDword("Colors", "Opacity", 0); // outside 1..10
    store.setDword("Colors", "FreesurfaceLineWidth", 1);
    CPreference pref;
    pref.LoadPreferences(store, "/p/");
    EXPECT_FALSE(pref.m_bGradient);
    EXPECT_TRUE(pref.m_bRecognitionColor);
    EXPECT_FALSE(pref.m_bSequenceSingleColor);
    EXPECT_EQ(pref.m_colText, 0u); // light background: black text
    EXPECT_EQ(pref.m_nOpacity, 4);
    EXPECT_TRUE(pref.m_bDrawEdge);
    EXPECT_FALSE(pref.m_bThickEdge);
    pref.SavePreferences(store);
    uint32_t v = 9;
    store.getDword("Colors", "Gradient", v);
    EXPECT_EQ(v, 0u);
    store.getDword("Colors", "SequenceSingleColor", v);
    EXPECT_EQ(v, 0u);
}

TEST(PreferenceDefaults, ResetValuesDifferFromTheStoredDefaultsInWidthAndTemplate) {
    CPreference d = CPreference::Defaults();
    EXPECT_EQ(d.m_nFreesurfaceLineWidth, 1);
    EXPECT_TRUE(d.m_strTemplatePath.empty());
    EXPECT_EQ(d.m_colParticle, 0x0000FFu);
    EXPECT_EQ(d.m_nParticleSkip, 2);
    CPreference p;
    p.SetEdgeWidth(0);
    EXPECT_FALSE(p.m_bDrawEdge);
    p.SetEdgeWidth(2);
    EXPECT_TRUE(p.m_bDrawEdge && p.m_bThickEdge);
}

} // namespace
} // namespace tn::view
