#include "view/document/preference.h"

#include "platform/base/settings.h"

namespace tn::view {

namespace {

constexpr const char* kColors = "Colors";

int ReadInt(const tn::SettingsStore& store, const char* section, const char* name, int def) {
    uint32_t v = 0;
    return store.getDword(section, name, v) ? int32_t(v) : def;
}

COLORREF ReadColor(const tn::SettingsStore& store, const char* name, COLORREF def) {
    uint32_t v = 0;
    return store.getDword(kColors, name, v) ? v : def;
}

// Stored flags count only when they are exactly 1.
bool ReadFlag(const tn::SettingsStore& store, const char* name, int def) {
    return ReadInt(store, kColors, name, def) == 1;
}

// A value outside the range the pages allow (a damaged or hand-edited store) reads as the
// default, so the drawing never divides by an opacity of 0.
int ReadRanged(const tn::SettingsStore& store, const char* name, int def, int lo, int hi) {
    int v = ReadInt(store, kColors, name, def);
    return v < lo || v > hi ? def : v;
}

} // namespace

bool IsDarkColor(COLORREF c) {
    return 0.257 * GetRValue(c) + 0.504 * GetGValue(c) + 0.098 * GetBValue(c) + 16.0 < 128.0;
}

CPreference& CPreference::Instance() {
    static CPreference preference;
    return preference;
}

CPreference CPreference::Defaults() {
    return CPreference();
}

void CPreference::SetBackground(COLORREF color) {
    m_colBackground = color;
    m_colText = IsDarkColor(color) ? 0xFFFFFF : 0;
}

void CPreference::SetEdgeWidth(int width) {
    m_nFreesurfaceLineWidth = width;
    m_bDrawEdge = width > 0;
    m_bThickEdge = width > 1;
}

int CPreference::LoadPreferences(const tn::SettingsStore& store, const std::string& programFolder) {
    SetBackground(ReadColor(store, "Background", 10053222));
    m_colMesh = ReadColor(store, "Mesh", 3289650);
    m_colEdge = ReadColor(store, "Edge", 8421504);
    m_colSectionEdge = ReadColor(store, "SectionEdge", 0xFFFFFF);
    m_colSequence = ReadColor(store, "Sequence", 0xFF0000);
    m_bSequenceSingleColor = ReadFlag(store, "SequenceSingleColor", 0);
    m_bGradient = ReadFlag(store, "Gradient", 1);
    m_colSurface = ReadColor(store, "Surface", 12632256);
    m_colFreesurfaceLine = ReadColor(store, "FreesurfaceLine", 0);
    m_nOpacity = ReadRanged(store, "Opacity", 4, 1, 10);
    SetEdgeWidth(ReadRanged(store, "FreesurfaceLineWidth", 2, 0, 10));
    m_bRecognitionColor = ReadFlag(store, "RecognitionColor", 1);
    std::string path;
    if (!store.getString("Tndossier", "TndossierTemplatePath", path) || path.empty())
        path = programFolder + "TarnovalisTemplate.pot";
    m_strTemplatePath = path;
    m_nTotalFrame = ReadInt(store, "Animation", "TotalFrame", 50);
    m_nDivisionNumber = ReadInt(store, "Contour", "DivisionNumber", 10);
    m_nColorMap = ReadInt(store, "Contour", "ColorMap", 0);
    return 0;
}

int CPreference::SavePreferences(tn::SettingsStore& store) const {
    store.setDword(kColors, "Background", m_colBackground);
    store.setDword(kColors, "Mesh", m_colMesh);
    store.setDword(kColors, "Edge", m_colEdge);
    store.setDword(kColors, "SectionEdge", m_colSectionEdge);
    store.setDword(kColors, "Sequence", m_colSequence);
    store.setDword(kColors, "SequenceSingleColor", m_bSequenceSingleColor ? 1 : 0);
    store.setDword(kColors, "Gradient", m_bGradient ? 1 : 0);
    store.setDword(kColors, "Surface", m_colSurface);
    store.setDword(kColors, "FreesurfaceLine", m_colFreesurfaceLine);
    store.setDword(kColors, "Opacity", uint32_t(m_nOpacity));
    store.setDword(kColors, "FreesurfaceLineWidth", uint32_t(m_nFreesurfaceLineWidth));
    store.setDword(kColors, "RecognitionColor", m_bRecognitionColor ? 1 : 0);
    store.setString("Tndossier", "TndossierTemplatePath", m_strTemplatePath);
    store.setDword("Animation", "TotalFrame", uint32_t(m_nTotalFrame));
    store.setDword("Contour", "DivisionNumber", uint32_t(m_nDivisionNumber));
    store.setDword("Contour", "ColorMap", uint32_t(m_nColorMap));
    return 0;
}

} // namespace tn::view
