// The colour legend: how every scalar result of the post-processor is coloured.
//
// A legend holds the value range shown, the number of divisions, the colour map (six built-in
// maps and the user maps of colormap.xml), the colours of values below and above the range,
// the banding of the colours into the divisions and a curve formula that bends the normalised
// value first. From these it answers the colour of a value and builds a table of 1024 RGBA
// texels that the result view loads as a 1-D texture:
//
//   texel 0           the below-range colour
//   texel 1 .. 1022   the colours of the minimum .. the maximum, evenly spaced
//   texel 1023        the above-range colour
//
// On the normalised scale t the maximum is 0 and the minimum 1; a stop position p of a map is
// a position on that scale. The document fills a legend from the contour settings of the
// shown result; the sample legends of the contour dialogs hold their own.
//
// The drawing (view/render/legenddraw.h) maps a value v to the texture coordinate
//   s = lo + (v - minimum) (hi - lo) / (maximum - minimum + 1.1920929e-7)
// with lo = lower x 1.001 and hi = upper x 0.999 (TexCoordOf); nearest filtering and clamping
// send values outside the range into texels 0 and 1023.
//
// colormap.xml (beside the program), read once at start-up into the process-wide list:
//   | level | element                                | attributes                          |
//   | root  | "TARNOVALIS" (any case)                | -                                   |
//   | 1     | "ColorMapRoot" (first one only)        | -                                   |
//   | 2     | "ColorMap", any number                 | "title"                             |
//   | 3     | "ColorValue", up to 256 per map        | "red", "green", "blue" 0-255, "value" (stop position)
//   | <TARNOVALIS><ColorMapRoot><ColorMap title="Ocean">
//       <ColorValue red="255" green="255" blue="255" value="0"/> ...
// A ColorValue without one of its colour attributes is black; without "value" it sits at 0.
// Maps hold up to 256 stops; the legend takes them sorted by position with repeated positions
// merged (the first stop of a position stays), so a map written out of order still colours.
#pragma once

#include "view/document/formula.h"
#include "view/document/staterecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tn::view {

// A map read from colormap.xml; entries beyond `count` are zero.
struct UserColorMap {
    static constexpr int kMaxValues = 256;
    static constexpr int kMaxTitle = 1023; // UTF-16 units; longer titles are cut
    int32_t count = 0;
    std::u16string title;
    COLORREF colors[kMaxValues] = {};
    float values[kMaxValues] = {};
};

// The process-wide list of user maps (empty until a file was read).
const std::vector<UserColorMap>& UserColorMaps();
// Reads colormap.xml at `path`; the list is replaced only when at least one map was read
// (1), otherwise it stays as it was (0). A missing or damaged file is no error. A map whose
// stops do not stand at rising positions is left out, and `refused` (when given) gets a line
// naming the file, the map and the stop.
int ReadUserColorMaps(const std::string& path, std::vector<std::string>* refused = nullptr);
// The same from the text of a file (fuzzing, tests), named "colormap.xml" in `refused`.
int ReadUserColorMapsFromText(const std::string& xml, std::vector<std::string>* refused = nullptr);
// One ColorMap element into `record` (its title excepted): 1 when it had at least one
// ColorValue child. Other children are no stops and are skipped.
int ReadColorMap(UserColorMap& record, const CElem* element);
// Empties the list (tests).
void ClearUserColorMaps();

// The names of the built-in maps, in their index order.
constexpr int kBuiltInColorMaps = 6;

// Placement of the legend's value labels: label i (0 the maximum at the top, n the minimum)
// has its baseline at y (GL window pixels, y up) and its left edge at x.
struct LegendLabel {
    int index;
    std::string text;
    float x, y;
    float width = 0.0f; // in pixels, where the text was measured
};

class CLegend {
public:
    static constexpr int kMaxStops = UserColorMap::kMaxValues;
    static constexpr int kTexels = 1024;

    CLegend();
    virtual ~CLegend();
    CLegend(const CLegend&) = delete;
    CLegend& operator=(const CLegend&) = delete;

    // Loads the stops of m_nColorMap (an index beyond the user maps falls back to map 0 and
    // sets the index to 0). The colour table is not rebuilt.
    void SetColorMap();
    // Rebuilds the 1024 texels and the texture-coordinate bounds; owners call it after every
    // change of range, divisions, banding, map, boundary colours or formula.
    void BuildColorTexture();
    // Takes ownership of `formula` (null keeps the linear curve), deletes the old one and
    // rebuilds the table.
    void SetFormula(CFormula* formula);
    const CFormula* GetFormula() const { return m_pFormula; }

    // The colour of `value` for an explicit range and banding; the range is clamped, so values
    // outside take the map's end colours. `formula` null: the legend's own. A zero range
    // takes the colour at t = 0.5.
    COLORREF ColorAt(float value, float maximum, float minimum, int banded,
                     const CFormula* formula = nullptr) const;
    // The legend's own range and banding; values outside the range take the boundary colours.
    COLORREF ColorOfValue(float value) const;
    // The banded position of a normalised t after the curve (steps 3 and 4 of ColorAt).
    float BandedPosition(float t, const CFormula* formula = nullptr) const;
    // The texture coordinate of a value (contract above); 0.5 for a zero range.
    float TexCoordOf(float value) const;

    // The legend rectangle for a viewport `height` pixels high (autoscale: 20, 60, 45 and
    // 60 + 290 H / 600).
    CRect LegendRect(int height) const;
    // The label texts, in order from the maximum.
    std::vector<std::string> LabelTexts() const;
    // Which labels are drawn and where, for text widths and a font height; label 0 and
    // label n always, the others when they overlap neither their upper neighbour nor the
    // bottom label.
    std::vector<LegendLabel> LayoutLabels(int height, const std::vector<float>& widths,
                                          float textHeight) const;

    const uint8_t* ColorTable() const { return m_colorTable; }
    // Texel i as 0x00BBGGRR.
    COLORREF TexelColor(int i) const;

    CLegendState m_state;
    int32_t m_nDivisions = 10;
    int32_t m_bBanded = 1;
    int32_t m_nColorMap = 0;
    float m_fMaximum = 0.0f;
    float m_fMinimum = 0.0f;
    int32_t m_bDecimalAuto = 1;
    int32_t m_nDecimalCount = 4;
    int32_t m_nStops = 0;
    COLORREF m_stopColors[kMaxStops] = {};
    float m_stopPositions[kMaxStops] = {};
    COLORREF m_colAbove = 0xFFFFFF;
    COLORREF m_colBelow = 0x646464;
    int32_t m_nTexels = 0;
    float m_fTexLower = 0.0f;
    float m_fTexUpper = 1.0f;
    int32_t m_nCurveType = 0;
    float m_fCurveParam = 0.0f;

private:
    void LoadStops(int count, const COLORREF* colors, const float* positions);
    CFormula* m_pFormula = nullptr;
    uint8_t m_colorTable[kTexels * 4] = {};
};

} // namespace tn::view
