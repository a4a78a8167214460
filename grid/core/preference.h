// CPreference: the mesh editor's six preferences, one object for the process, kept in the
// program's settings under "Preference".
//
// | value                | default            | used for                                  |
// |----------------------|--------------------|-------------------------------------------|
// | "Line_Color"         | 0 (black)          | material edges and grid lines             |
// | "Text_Color"         | 0 (black)          | stored and restored only                  |
// | "Background_color"   | 0xFFFFFF (white)   | the view's background; black or white text|
// | "Section_Edge_Color" | 0x0000FF (red)     | edited and stored                         |
// | "Pick_Color"         | 0x0000FF (red)     | the current and the selected cells        |
// | "Section_Step"       | 1                  | layers per A/Z key and layer spin click   |
// Colours are Windows colour values (red in the lowest byte). A step outside 1 .. 10 in the
// settings reads as 1.
#pragma once

#include <cstdint>

namespace tn {
class SettingsStore;
}

namespace tn::grid {

class CPreference {
public:
    virtual ~CPreference();
    static CPreference& Instance();

    uint32_t background = 0xFFFFFF;
    uint32_t line = 0;
    uint32_t pick = 0x0000FF;
    uint32_t text = 0;
    uint32_t sectionEdge = 0x0000FF;
    int32_t sectionStep = 1;

    // Reads / writes the six values in the order of the table.
    void Load(const tn::SettingsStore& settings);
    void Save(tn::SettingsStore& settings) const;
};

} // namespace tn::grid
