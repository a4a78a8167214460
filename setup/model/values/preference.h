// Process-wide preferences of the pre-processor that the model reads.
//
// Settings section "Preference" (DWORD values):
//   | value          | meaning                                   | default |
//   | Unit_System    | 0 "MKS", 1 "CGS", 2 "BTU"                  | 1       |
//   | Unit_Measure   | geometry shown in 0 mm, 1 inch            | 0       |
//   | Unit_Importer  | imported geometry in 0 mm, 1 inch         | 0       |
//   | Background_color    | view background colour (COLORREF)    | 0x996666 |
//   | Background_gradient | background drawn as a gradient       | 1        |
// Before the values are loaded the background is white (0xFFFFFF) with the gradient on.
// A stored value outside its range (a damaged or hand-edited settings file) reads as the
// default, so the dialogs never run without units.
#pragma once

#include "common/units/unit.h"

#include <cstdint>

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

    uint32_t backgroundColor = 0xFFFFFF;
    int gradientBackground = 1;

private:
    CUnit unit_;
};

class CRegistryHelper {
public:
    static constexpr const char* kSection = "Preference";

    static void loadPreferences(const tn::SettingsStore& store, CPreference& prefs);
    // Writes the values into the store; the caller saves the store.
    static void savePreferences(tn::SettingsStore& store, const CPreference& prefs);
};
