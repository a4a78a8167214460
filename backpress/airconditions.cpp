#include "backpress/airconditions.h"

#include "backpress/isocellsearch.h"
#include "common/io/savestamp.h"
#include "common/io/xmlelem.h"
#include "platform/base/fileio.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <type_traits>

namespace tn::air {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One number as "%f" / "%d" read it, in the C locale: leading blanks skipped, then the
// longest number. False (p unchanged) when none starts there.
template <class T> bool ScanNumber(const char*& p, const char* end, T& v) {
    const char* q = p;
    while (q < end && IsBlank(*q))
        ++q;
    if (q < end && *q == '+') ++q; // from_chars takes no plus sign
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(q, end, v, std::chars_format::general);
    else
        r = std::from_chars(q, end, v);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    return true;
}

std::string AttrText(const CElem* e, const char* name, bool& present) {
    std::string text;
    const tn::Variant v = e->GetAttribute(name);
    present = !v.isEmpty() && v.toText(text);
    return text;
}

CProperty ReadProperty(const CElem* e) {
    CProperty p;
    for (const CElemAttr* a : e->GetAttributes()) {
        const std::string& name = a->GetName();
        if (name == "ID") {
            a->GetValue().toInt32(p.id);
        } else if (name == "NAME") {
            a->GetValue().toText(p.name);
        } else if (name == "VALUE") {
            float v = 0;
            if (a->GetValue().toFloat(v)) p.values.assign(1, {0.0f, v});
        } else if (name == "DEPENDENCY") {
            // Whatever the dependency, the tool reads a time (s) and a pressure (dyn/cm²).
            std::string text;
            if (!e->GetChildren().empty()) {
                const CElem* table = e->GetChildren().front();
                text = table->GetText();
                for (const CElemCData* d : table->GetCData())
                    text += d->GetText();
            }
            p.values = ParseTableText(text);
        }
    }
    return p;
}

int DirectionCode(const std::string& text) {
    static const char* const names[6] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    for (int d = 0; d < 6; ++d)
        if (text == names[d]) return d;
    return 0;
}

void ReadRange(const CElem* e, const char* name, int& a, int& b) {
    bool present = false;
    const std::string text = AttrText(e, name, present);
    a = b = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    if (ScanNumber(p, end, a)) ScanNumber(p, end, b);
}

void ReadOutlet(const CElem* e, CIsoCellSearch& search, std::vector<std::string>& notes) {
    int32_t id = 1;
    const tn::Variant idValue = e->GetAttribute("ID");
    if (!idValue.isEmpty() && !idValue.toInt32(id)) {
        notes.push_back("an OUTLET whose ID is not a number is ignored");
        return;
    }
    bool present = false;
    const std::string type = AttrText(e, "TYPE", present);
    const int mode = type == "ATMOSPHERE" || type == "PREDEFINED_PRESSURE" ? 1 : 0;
    const int direction = DirectionCode(AttrText(e, "DIRECTION", present));
    int b1, b2, e1, e2;
    ReadRange(e, "RANGE_BEGIN2I", b1, b2);
    ReadRange(e, "RANGE_END2I", e1, e2);
    CProperty property;
    for (const CElem* c : e->GetChildren())
        if (c->GetName() == "PROPERTY") property = ReadProperty(c);
    if (id < 1 || id > kOutletCount) {
        notes.push_back("OUTLET " + std::to_string(id) + " is ignored: outlets are numbered 1 to 16");
        return;
    }
    AirOutlet& o = search.outlets[id - 1];
    o = AirOutlet{};
    o.index = id - 1;
    o.enabled = 1;
    o.mode = mode;
    o.currentPressure = float(kAtmosphere);
    if (mode == 1) {
        const std::size_t n = std::min<std::size_t>(property.values.size(), kTablePoints);
        if (property.values.size() > n)
            notes.push_back("OUTLET " + std::to_string(id) + ": its pressure table has " +
                            std::to_string(property.values.size()) + " points; the first 32 are used");
        o.pointCount = int64_t(n);
        for (std::size_t i = 0; i < n; ++i) {
            o.times[i] = property.values[i].first;
            o.pressures[i] = property.values[i].second;
        }
    }
    // The pre-processor writes the face's first cell + 1 and its exclusive upper end + 1.
    search.LabelOutlet(id, direction, b1 - 1, b2 - 1, e1 - 2, e2 - 2);
}

} // namespace

std::vector<std::pair<float, float>> ParseTableText(const std::string& text) {
    std::vector<std::pair<float, float>> points;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == '\n')
        ++pos;
    std::pair<float, float> last{0.0f, 0.0f};
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break; // a last piece without a line feed is not read
        const char* p = text.data() + pos;
        const char* end = text.data() + nl + 1;
        float x = 0, y = 0;
        if (ScanNumber(p, end, x) && ScanNumber(p, end, y)) last = {x, y};
        points.push_back(last);
        pos = nl + 1;
    }
    return points;
}

bool ReadAirConditions(const std::string& path, CIsoCellSearch& search, std::vector<std::string>& notes,
                       std::string* saveStamp) {
    const std::filesystem::path file = tn::PathFromText(path);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        notes.push_back("no condition file " + path);
        return false;
    }
    std::unique_ptr<CElem> root(CElem::Load(file));
    if (!root) {
        notes.push_back("the condition file " + path + " cannot be read");
        return false;
    }
    if (root->GetName() != "TARNOVALIS") {
        notes.push_back("the condition file " + path + " is no condition file (its root is " + root->GetName() + ")");
        return false;
    }
    if (saveStamp != nullptr) {
        bool present = false;
        *saveStamp = AttrText(root.get(), kSaveStampKey, present);
    }
    const CElem* report = nullptr;
    for (const CElem* c : root->GetChildren())
        if (c->GetName() == "AUTO_REPORT") report = c;
    if (report == nullptr) return true;
    for (const CElem* c : report->GetChildren()) {
        if (c->GetName() == "OUTLET") {
            ReadOutlet(c, search, notes);
        } else if (c->GetName() == "PARTING_LINE") {
            bool present = false;
            const std::string enable = AttrText(c, "ENABLE", present);
            if (present) search.partingEnabled = enable == "TRUE" ? 1 : 0;
            const tn::Variant gap = c->GetAttribute("GAP_THICKNESS");
            float g = 0;
            if (!gap.isEmpty()) {
                if (gap.toFloat(g))
                    search.gapThickness = g;
                else
                    notes.push_back("PARTING_LINE: a GAP_THICKNESS that is not a number is ignored");
            }
        }
    }
    return true;
}

} // namespace tn::air
