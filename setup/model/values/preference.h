// Process-wide preferences of the pre-processor.
//
// Settings section "Preference", read at start-up in this order (all DWORD but Path_UserDB):
//   | value                 | field               | meaning                                 | default  |
//   | SectionLineSize       | sectionLineWidth    | section outline width, 1 to 5 pixels    | 1        |
//   | Unit_System           | unit system         | 0 "MKS", 1 "CGS", 2 "BTU"               | 1        |
//   | Unit_Measure          | unit measurement    | geometry shown in 0 mm, 1 inch          | 0        |
//   | Unit_Importer         | unit importer       | imported geometry in 0 mm, 1 inch       | 0        |
//   | Path_UserDB           | userDatabasePath    | user materials database (string)        | ""       |
//   | Default_Mat_Spec      | defaultMaterialSpec | default naming standard 0..15           | 0        |
//   | Background_color      | backgroundColor     | view background (COLORREF)              | 0x996666 |
//   | Background_gradient   | gradientBackground  | background drawn as a gradient          | 1        |
//   | Entity_Cavity_Color   | cavityColor         | colour of cast parts but runner/overflow| 0x0099FF |
//   | Entity_Runner_Color   | runnerColor         | colour of runner parts                  | 0x996666 |
//   | Entity_Overflow_Color | overflowColor       | colour of overflow parts                | 0x808000 |
//   | Pick_color            | highlightColor      | colour of picked entities               | 0x00FFFF |
//   | Pick_color_entity     | highlightEntity     | kept and written back                   | 1        |
//   | Enable_Entity_Color   | entityColorByPart   | part colours applied                    | 1        |
//   | Enable_Core_Adv       | advancedCoreGas     | the advanced core-gas page              | 0        |
// and written at exit in the order of kSavedOrder (preference.cpp). Before the values are
// loaded every field holds its initial value (SetDefaults: a white background, highlight
// 0x5AF0F7). A stored value outside its range (a damaged or hand-edited settings file) reads
// as the default, so the dialogs never run without units.
#pragma once

#include "common/units/unit.h"

#include <cstdint>
#include <string>

namespace tn {
class SettingsStore;
}

class CPreference {
public:
    // The one instance of the program; used on the user-interface thread only.
    static CPreference& Instance();

    CUnit& unit() { return unit_; }
    const CUnit& unit() const { return unit_; }

    // White, or grey when the background is pure white without a gradient: the colour of
    // outlines drawn over the background (mesh boxes, blocks).
    bool outlinesOnWhite() const { return backgroundColor == 0xFFFFFF && gradientBackground == 0; }

    // Every field but the unit settings to its initial value.
    void SetDefaults();

    int animateViewpointSwitch = 1;
    uint32_t highlightColor = 0x5AF0F7;
    uint32_t backgroundColor = 0xFFFFFF;
    uint32_t runnerColor = 0x996666;
    uint32_t cavityColor = 0x0099FF;
    uint32_t overflowColor = 0x808000;
    int highlightEntity = 1;
    std::string userDatabasePath;
    int showMeshReport = 1;
    int defaultMaterialSpec = 0;
    int gradientBackground = 1;
    int entityColorByPart = 1;
    float sensorSizeFactor = 1.0f;
    int sectionLineWidth = 1;
    int advancedCoreGas = 0;
    bool showBoundingBox = false;

private:
    CUnit unit_;
};

class CRegistryHelper {
public:
    static constexpr const char* kSection = "Preference";

    static void loadPreferences(const tn::SettingsStore& store, CPreference& prefs);
    // Writes the fifteen values into the store in the order of kSavedOrder; the caller saves
    // the store.
    static void savePreferences(tn::SettingsStore& store, const CPreference& prefs);
    static const char* const kSavedOrder[15];
    // Deletes `path` (a key of the store) with every key below it: 1 done, also when it does
    // not exist.
    static int DeleteKeyTree(tn::SettingsStore& store, const std::string& path);
};
