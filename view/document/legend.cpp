#include "view/document/legend.h"

#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "platform/base/text.h"
#include "view/document/globalhelpers.h"
#include "view/document/store.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace tn::view {

namespace {

struct Stop {
    float position;
    COLORREF color;
};

// The built-in maps, index 0 to 5 ("BRW", "BGR", "Gray", "Autumn", "BCGR", "Thermograph").
// Map 1 keeps its stored positions 0.33333 and 0.66666.
const std::vector<Stop> kBuiltIn[kBuiltInColorMaps] = {
    {{0.0f, 0xFFFFFF}, {0.1f, 0x00FFFF}, {0.5f, 0x0000FF}, {1.0f, 0xFF0000}},
    {{0.0f, 0x0000FF}, {0.33333f, 0x00FFFF}, {0.66666f, 0x00FF00}, {1.0f, 0xFF0000}},
    {{0.0f, 0xEBEBEB}, {1.0f, 0x1E1E1E}},
    {{0.0f, 0x000080}, {0.3f, 0x0000FF}, {0.9f, 0x00FFFF}, {1.0f, 0xFFFFFF}},
    {{0.0f, 0x0415FF},
     {0.15f, 0x00C2FD},
     {0.3f, 0x00EAE8},
     {0.45f, 0x00F8B7},
     {0.6f, 0x00FE11},
     {0.7f, 0xABFB00},
     {0.8f, 0xEAEB01},
     {0.9f, 0xF4C900},
     {1.0f, 0xFD4500}},
    {{0.0f, 0xC6B5E8},
     {0.125f, 0x5346D4},
     {0.25f, 0x165DD5},
     {0.375f, 0x14AAE1},
     {0.5f, 0x10F5C2},
     {0.625f, 0x9DE944},
     {0.75f, 0xEDB640},
     {0.875f, 0xF13A29},
     {1.0f, 0x61031C}},
};

std::vector<UserColorMap>& UserMaps() {
    static std::vector<UserColorMap> maps;
    return maps;
}

// Why a map cannot be drawn, naming its stop; empty when it can. Its stops must stand at
// rising positions: a repeated position leaves a band without width, a falling one the colours
// turned round, and either is taken as a fault of the file rather than guessed at.
std::string StopOrderFault(const UserColorMap& map) {
    for (int i = 0; i < map.count; ++i) {
        const float v = map.values[i];
        if (!std::isfinite(v)) return "stop " + std::to_string(i + 1) + " has no finite value";
        if (i > 0 && !(v > map.values[i - 1]))
            return "stop " + std::to_string(i + 1) + " (value " + tn::FormatC("%g", double(v)) +
                   ") does not come after stop " + std::to_string(i) + " (value " +
                   tn::FormatC("%g", double(map.values[i - 1])) + ")";
    }
    return {};
}

int ReadMapsFromRoot(const CElem* root, const std::string& file, std::vector<std::string>* refused) {
    if (!root || !tn::EqualsNoCase(root->GetName(), "TARNOVALIS")) return 0;
    const CElem* mapRoot = nullptr;
    for (const CElem* c : root->GetChildren())
        if (c->GetName() == "ColorMapRoot") {
            mapRoot = c;
            break;
        }
    if (!mapRoot) return 0;
    std::vector<UserColorMap> maps;
    for (const CElem* c : mapRoot->GetChildren()) {
        if (c->GetName() != "ColorMap") continue;
        auto record = std::make_unique<UserColorMap>();
        if (ReadColorMap(*record, c) != 1) continue;
        std::string title;
        XmlGetString(title, "title", c);
        if (const std::string fault = StopOrderFault(*record); !fault.empty()) {
            if (refused)
                refused->push_back(file + ": the colour map \"" + title + "\" is left out: its " + fault +
                                   ".");
            continue;
        }
        record->title = tn::Utf8ToUtf16(title);
        if (record->title.size() > size_t(UserColorMap::kMaxTitle))
            record->title.resize(UserColorMap::kMaxTitle);
        maps.push_back(std::move(*record));
    }
    if (maps.empty()) return 0;
    UserMaps() = std::move(maps);
    return 1;
}

} // namespace

const std::vector<UserColorMap>& UserColorMaps() {
    return UserMaps();
}

void ClearUserColorMaps() {
    UserMaps().clear();
}

int ReadColorMap(UserColorMap& record, const CElem* element) {
    record = UserColorMap();
    if (!element) return 0;
    int n = 0;
    for (const CElem* c : element->GetChildren()) {
        if (n == UserColorMap::kMaxValues) break;
        // Only colour values are stops: a stray element would otherwise put a black stop at
        // the maximum's end of the scale.
        if (c->GetName() != "ColorValue") continue;
        COLORREF color = 0;
        float value = 0.0f;
        XmlGetColor(color, c);
        XmlGetFloat(value, "value", c);
        record.colors[n] = color;
        record.values[n] = value;
        ++n;
    }
    record.count = n;
    return n > 0 ? 1 : 0;
}

int ReadUserColorMaps(const std::string& path, std::vector<std::string>* refused) {
    std::unique_ptr<CElem> root(CElem::Load(path));
    return ReadMapsFromRoot(root.get(), path, refused);
}

int ReadUserColorMapsFromText(const std::string& xml, std::vector<std::string>* refused) {
    std::unique_ptr<CElem> root(CElem::LoadFromString(xml));
    return ReadMapsFromRoot(root.get(), "colormap.xml", refused);
}

// ---- CLegend --------------------------------------------------------------------------------

CLegend::CLegend() : m_pFormula(new CFormulaLinear) {
    SetColorMap();
}

CLegend::~CLegend() {
    delete m_pFormula;
}

void CLegend::LoadStops(int count, const COLORREF* colors, const float* positions) {
    // Sorted by position (file order among equal ones), a repeated position kept once: the
    // interpolation divides by the distance of neighbouring stops.
    count = std::clamp(count, 0, kMaxStops);
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return positions[a] < positions[b]; });
    m_nStops = 0;
    for (int i : order) {
        if (!std::isfinite(positions[i])) continue;
        if (m_nStops > 0 && positions[i] == m_stopPositions[m_nStops - 1]) continue;
        m_stopPositions[m_nStops] = positions[i];
        m_stopColors[m_nStops] = colors[i];
        ++m_nStops;
    }
}

void CLegend::SetColorMap() {
    if (m_nColorMap >= kBuiltInColorMaps) {
        const auto& maps = UserColorMaps();
        const size_t user = size_t(m_nColorMap - kBuiltInColorMaps);
        if (user < maps.size()) {
            LoadStops(maps[user].count, maps[user].colors, maps[user].values);
            return;
        }
        m_nColorMap = 0;
    }
    if (m_nColorMap < 0) m_nColorMap = 0;
    const std::vector<Stop>& map = kBuiltIn[m_nColorMap];
    COLORREF colors[kMaxStops];
    float positions[kMaxStops];
    for (size_t i = 0; i < map.size(); ++i) {
        colors[i] = map[i].color;
        positions[i] = map[i].position;
    }
    LoadStops(int(map.size()), colors, positions);
}

float CLegend::BandedPosition(float t, const CFormula* formula) const {
    const CFormula* f = formula ? formula : m_pFormula;
    if (f) t = f->Apply(t);
    const int n = m_nDivisions;
    if (n < 2) return 1.0f;
    for (int k = 0; k < n; ++k)
        if (t <= float(k + 1) / float(n)) return float(k) / float(n - 1);
    return 1.0f;
}

COLORREF CLegend::ColorAt(float value, float maximum, float minimum, int banded,
                          const CFormula* formula) const {
    float c = value;
    if (c < minimum) c = minimum;
    if (c > maximum) c = maximum;
    float t = 0.5f;
    if (maximum != minimum) {
        t = 1.0f - (c - minimum) / (maximum - minimum);
        t = std::clamp(t, 0.0f, 1.0f);
    }
    if (banded == 1) {
        t = BandedPosition(t, formula);
    } else {
        const CFormula* f = formula ? formula : m_pFormula;
        if (f) t = f->Apply(t);
    }
    const int m = m_nStops;
    if (m <= 1) return m_colAbove;
    for (int i = 1; i < m; ++i) {
        if (!(m_stopPositions[i] >= t)) continue;
        const float p0 = m_stopPositions[i - 1], p1 = m_stopPositions[i];
        // A user map need not start at 0: a t before its first stop takes that stop's colour.
        const float tc = std::max(t, p0);
        const COLORREF a = m_stopColors[i - 1], b = m_stopColors[i];
        auto channel = [&](int shift) {
            const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
            return COLORREF(int(ca + (cb - ca) * (tc - p0) / (p1 - p0))) & 0xFF;
        };
        return channel(0) | (channel(8) << 8) | (channel(16) << 16);
    }
    return m_colAbove;
}

COLORREF CLegend::ColorOfValue(float value) const {
    if (value < m_fMinimum) return m_colBelow;
    if (value > m_fMaximum) return m_colAbove;
    return ColorAt(value, m_fMaximum, m_fMinimum, m_bBanded);
}

float CLegend::TexCoordOf(float value) const {
    if (m_fMaximum == m_fMinimum) return 0.5f;
    const float lo = m_fTexLower * 1.001f, hi = m_fTexUpper * 0.999f;
    return lo + (value - m_fMinimum) * (hi - lo) / (m_fMaximum - m_fMinimum + 1.1920929e-7f);
}

void CLegend::BuildColorTexture() {
    m_nTexels = kTexels;
    m_fTexLower = 1.0f / 1024.0f;
    m_fTexUpper = 0.9990225f;
    auto put = [&](int i, COLORREF c) {
        m_colorTable[4 * i + 0] = uint8_t(c & 0xFF);
        m_colorTable[4 * i + 1] = uint8_t((c >> 8) & 0xFF);
        m_colorTable[4 * i + 2] = uint8_t((c >> 16) & 0xFF);
        m_colorTable[4 * i + 3] = 255;
    };
    put(0, m_colBelow);
    put(kTexels - 1, m_colAbove);
    // Texels 1 to 1022 span the range end to end: value i - 1 of 0 .. 1021, so that texel
    // 1022 holds the maximum's colour itself, not that of a value just below it.
    for (int i = 1; i < kTexels - 1; ++i)
        put(i, ColorAt(float(i - 1), 1021.0f, 0.0f, m_bBanded));
}

COLORREF CLegend::TexelColor(int i) const {
    if (i < 0 || i >= kTexels) return 0;
    return COLORREF(m_colorTable[4 * i]) | (COLORREF(m_colorTable[4 * i + 1]) << 8) |
           (COLORREF(m_colorTable[4 * i + 2]) << 16);
}

void CLegend::SetFormula(CFormula* formula) {
    if (formula != m_pFormula) {
        delete m_pFormula;
        m_pFormula = formula ? formula : new CFormulaLinear;
    }
    BuildColorTexture();
}

CRect CLegend::LegendRect(int height) const {
    if (!m_state.legendAutoscale) return m_state.legendRect;
    return CRect{20, 60, 45, 60 + (290 * height) / 600};
}

std::vector<std::string> CLegend::LabelTexts() const {
    const int n = std::max(1, int(m_nDivisions));
    const float interval = (m_fMaximum - m_fMinimum) / float(n);
    const std::string format =
        MakeValueFormat(m_fMaximum, interval, m_bDecimalAuto == 1 ? 0 : m_nDecimalCount);
    std::vector<std::string> texts;
    texts.reserve(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float v = m_fMaximum - float(i) * (m_fMaximum - m_fMinimum) / float(n);
        // The format is one of MakeValueFormat's few shapes, each taking one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        texts.push_back(tn::FormatC(format.c_str(), double(v)));
#pragma GCC diagnostic pop
    }
    return texts;
}

std::vector<LegendLabel> CLegend::LayoutLabels(int height, const std::vector<float>& widths,
                                               float textHeight) const {
    const CRect r = LegendRect(height);
    const int n = std::max(1, int(m_nDivisions));
    const std::vector<std::string> texts = LabelTexts();
    const float step = float(r.bottom - r.top) / float(n);
    float widest = 0.0f;
    for (float w : widths)
        widest = std::max(widest, w);
    auto width = [&](int i) { return size_t(i) < widths.size() ? widths[size_t(i)] : 0.0f; };
    auto baseline = [&](int i) { return float(height - r.top - 6) - float(i) * step; };
    std::vector<LegendLabel> out;
    float lastDrawn = 0.0f;
    const float bottomTop = baseline(n) + textHeight;
    for (int i = 0; i <= n; ++i) {
        const float y = baseline(i);
        if (i != 0 && i != n && (y + textHeight > lastDrawn || bottomTop > y)) continue;
        out.push_back({i, texts[size_t(i)], float(r.right + 5) + (widest - width(i)), y});
        lastDrawn = y;
    }
    return out;
}

} // namespace tn::view
