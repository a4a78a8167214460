// The post-processor's display preferences: one process-wide record, read from the settings
// store at start-up and written back at exit, read by the drawing code and edited in the
// preference pages.
//
// Stored values (all in the section "Colors" unless named; colours 0x00BBGGRR):
//   | value                     | field                       | default when absent |
//   | Background                | background colour           | 0x996666            |
//   | Mesh                      | mesh line colour            | 0x323232            |
//   | Edge                      | entity outline colour       | 0x808080            |
//   | SectionEdge               | section outline colour      | 0xFFFFFF            |
//   | Sequence                  | filling-sequence colour     | 0xFF0000            |
//   | SequenceSingleColor       | single sequence colour      | 0 (true only for 1) |
//   | Gradient                  | gradient background         | 1 (true only for 1) |
//   | Surface                   | surface colour              | 0xC0C0C0            |
//   | FreesurfaceLine           | free-surface edge colour    | 0                   |
//   | Opacity                   | surface opacity 1..10       | 4                   |
//   | FreesurfaceLineWidth      | free-surface edge width     | 2                   |
//   | RecognitionColor          | automatic section colour    | 1 (true only for 1) |
//   | Tndossier/TndossierTemplatePath | report template       | program folder + TarnovalisTemplate.pot |
//   | Animation/TotalFrame      | continuous animation steps  | 50                  |
//   | Contour/DivisionNumber    | contour divisions           | 10                  |
//   | Contour/ColorMap          | contour colour map          | 0                   |
// Opacity and edge width outside their ranges read as their defaults.
// Flags are written back as 0 or 1. The text colour is derived from the background (white
// on a dark one), the two edge flags from the edge width. The reset of the preference pages
// (Defaults) differs in two values: edge width 1 and an empty template path.
#pragma once

#include <cstdint>
#include <string>

namespace tn {
class SettingsStore;
}

namespace tn::view {

using COLORREF = uint32_t;

inline constexpr uint8_t GetRValue(COLORREF c) {
    return uint8_t(c & 0xFF);
}
inline constexpr uint8_t GetGValue(COLORREF c) {
    return uint8_t((c >> 8) & 0xFF);
}
inline constexpr uint8_t GetBValue(COLORREF c) {
    return uint8_t((c >> 16) & 0xFF);
}
inline constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}

// True when the colour's luma (0.257 R + 0.504 G + 0.098 B + 16) is below 128.
bool IsDarkColor(COLORREF color);

class CPreference {
public:
    CPreference() = default;
    virtual ~CPreference() = default;

    // The process-wide record.
    static CPreference& Instance();
    // A record holding the values the preference pages reset to.
    static CPreference Defaults();

    // Reads every stored value (absent ones take the defaults above); the template path,
    // when empty, becomes `programFolder` + "TarnovalisTemplate.pot". Returns 0.
    int LoadPreferences(const tn::SettingsStore& store, const std::string& programFolder);
    // Writes every stored value into the store (the caller saves it). Returns 0.
    int SavePreferences(tn::SettingsStore& store) const;

    // Sets the background and derives the text colour from it.
    void SetBackground(COLORREF color);
    // Sets the edge width and derives the two edge flags.
    void SetEdgeWidth(int width);

    COLORREF m_colBackground = 0x996666;
    bool m_bGradient = true;
    COLORREF m_colText = 0xFFFFFF;
    COLORREF m_colMesh = 0x323232;
    COLORREF m_colEdge = 0x808080;
    COLORREF m_colSectionEdge = 0xFFFFFF;
    COLORREF m_colSurface = 0xC0C0C0;
    int m_nOpacity = 4;
    COLORREF m_colFreesurfaceLine = 0;
    int m_nFreesurfaceLineWidth = 1;
    bool m_bDrawEdge = true;
    bool m_bThickEdge = false;
    COLORREF m_colSequence = 0xFF0000;
    bool m_bSequenceSingleColor = false;
    std::string m_strTemplatePath;
    int m_nParticleHeadSize = 5;
    int m_nParticleTailLength = 5;
    int m_nParticleTailThickness = 1;
    int m_nParticleSkip = 2;
    bool m_bParticleSingleColor = false;
    COLORREF m_colParticle = 0x0000FF;
    int m_nTotalFrame = 50;
    int m_nDivisionNumber = 10;
    int m_nColorMap = 0;
    bool m_bRecognitionColor = true;
};

} // namespace tn::view
