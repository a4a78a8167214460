#include "compute/input/xmlvalues.h"

#include "common/io/xmlelem.h"
#include "compute/input/infolog.h"
#include "compute/input/setupreader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tn::compute {

namespace {

[[noreturn]] void ConversionFails(const CElem* elem, const char* name, const char* kind) {
    std::string text;
    VariantGetText(elem->GetAttribute(name), text);
    throw InputError("condition XML: " + elem->GetName() + ": " + name + ": \"" + text +
                     "\" is not " + kind);
}

// scanf-style number at `p`: white space skipped, a prefix parsed, the rest left.
bool ScanInt(const char*& p, const char* end, int32_t& out) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
    const char* q = p;
    if (q < end && *q == '+') ++q;
    int32_t v = 0;
    auto r = std::from_chars(q, end, v);
    if (r.ec != std::errc()) return false;
    out = v;
    p = r.ptr;
    return true;
}

bool ScanFloat(const char*& p, const char* end, float& out) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
    const char* q = p;
    if (q < end && *q == '+') ++q;
    float v = 0.0f;
    auto r = std::from_chars(q, end, v, std::chars_format::general);
    // Non-finite numbers never enter the model.
    if (r.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    p = r.ptr;
    return true;
}

// The rows of a TABLE element: the header line dropped, each further line-feed-ended row
// handed to `parse`.
template <typename Parse>
void ForEachRow(const CElem* table, Parse parse) {
    if (table == nullptr || table->GetName() != "TABLE") return;
    const auto& texts = table->GetCData();
    std::string_view s = !texts.empty() ? std::string_view(texts.front()->GetText())
                                        : std::string_view(table->GetText());
    // The header ends at the first line feed at index 1 or later.
    const std::size_t header = s.size() > 1 ? s.find('\n', 1) : std::string_view::npos;
    if (header == std::string_view::npos) return;
    std::size_t p = header;
    for (;;) {
        while (p < s.size() && s[p] == '\n') ++p;
        if (p >= s.size()) return;
        const std::size_t lf = s.find('\n', p);
        if (lf == std::string_view::npos) return; // text after the last line feed is not read
        parse(s.data() + p, s.data() + lf);
        p = lf + 1;
    }
}

} // namespace

bool GetIntAttribute(const CElem* elem, const char* name, int32_t* out) {
    if (elem == nullptr) return false;
    bool malformed = false;
    if (VariantGetInt(elem->GetAttribute(name), *out, &malformed)) return true;
    if (malformed) ConversionFails(elem, name, "an integer");
    return false;
}

bool GetFloatAttribute(const CElem* elem, const char* name, float* out) {
    if (elem == nullptr) return false;
    bool malformed = false;
    float v = 0.0f;
    if (VariantGetFloat(elem->GetAttribute(name), v, &malformed)) {
        if (!std::isfinite(v)) ConversionFails(elem, name, "a finite number");
        *out = v;
        return true;
    }
    if (malformed) ConversionFails(elem, name, "a number");
    return false;
}

bool GetBoolAttribute(const CElem* elem, const char* name, bool* out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    bool b = false;
    if (!v.toBool(b)) ConversionFails(elem, name, "a boolean");
    *out = b;
    return true;
}

float GetFloatValue(const CElem* elem, const char* name) {
    float v = 0.0f;
    GetFloatAttribute(elem, name, &v);
    return v;
}

std::string GetTextAttribute(const CElem* elem, const char* name) {
    std::string text;
    if (elem != nullptr) VariantGetText(elem->GetAttribute(name), text);
    return text;
}

bool GetVectorAttribute(const CElem* elem, const char* name, float out[3]) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    std::string text;
    VariantGetText(v, text);
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i)
        if (!ScanFloat(p, end, out[i])) ConversionFails(elem, name, "three numbers");
    return true;
}

int DependencyCode(std::string_view text) {
    static constexpr const char* kNames[] = {"TIME",  "FILLING", "SOLIDIFICATION", "TEMPERATURE",
                                             "ANGLE", "CYCLE",   "DISPLACEMENT",   "SENSOR"};
    for (int i = 0; i < 8; ++i)
        if (text == kNames[i]) return i;
    return -1;
}

float ConvertToSolverUnits(int quantity, float value) {
    switch (quantity) {
    case 0: return value / 1000.0f;
    case 1:
    case 5: return value / 4187.0f;
    case 2: return value / 418.7f;
    case 6:
    case 18: return value * 10.0f;
    case 10: return value * 1000.0f;
    case 11:
    case 12: return value / 41870.0f;
    case 13: return value * 100.0f;
    case 32: return value * 10000.0f;
    default: return value;
    }
}

void ReadTableInts(const CElem* table, std::vector<int32_t>& out) {
    int32_t v = 0;
    ForEachRow(table, [&](const char* p, const char* end) {
        ScanInt(p, end, v);
        out.push_back(v);
    });
}

void ReadTableFloats(const CElem* table, std::vector<float>& out) {
    float v = 0.0f;
    ForEachRow(table, [&](const char* p, const char* end) {
        ScanFloat(p, end, v);
        out.push_back(v);
    });
}

void ReadTableIntPairs(const CElem* table, std::vector<std::pair<int32_t, int32_t>>& out) {
    std::pair<int32_t, int32_t> v{0, 0};
    ForEachRow(table, [&](const char* p, const char* end) {
        if (ScanInt(p, end, v.first)) ScanInt(p, end, v.second);
        out.push_back(v);
    });
}

void ReadTableFloatPairs(const CElem* table, std::vector<std::pair<float, float>>& out) {
    std::pair<float, float> v{0.0f, 0.0f};
    ForEachRow(table, [&](const char* p, const char* end) {
        if (ScanFloat(p, end, v.first)) ScanFloat(p, end, v.second);
        out.push_back(v);
    });
}

void SetTableGuards(PropertyTable& table, float lowBound) {
    const int n = table.count;
    table.x[0] = lowBound;
    table.x[n + 1] = 1e10f;
    table.y[0] = n >= 1 ? table.y[1] : 0.0f;
    table.y[n + 1] = n >= 1 ? table.y[n] : 0.0f;
}

void ReadXmlPropertyTable(const CElem* property, PropertyTable& table) {
    int dependency = -1;
    const std::string depText = GetTextAttribute(property, "DEPENDENCY");
    if (property != nullptr && !property->GetAttribute("DEPENDENCY").isEmpty()) {
        dependency = DependencyCode(depText);
    } else {
        bool isConst = true;
        GetBoolAttribute(property, "CONST", &isConst);
        dependency = isConst ? -1 : 3;
    }
    table.dependency = dependency;
    if (dependency < 0) {
        table.count = 1;
        table.x.assign(3, 0.0f);
        table.y.assign(3, 0.0f);
        table.y[1] = GetFloatValue(property, "VALUE");
    } else {
        std::vector<std::pair<float, float>> rows;
        const auto& children = property->GetChildren();
        if (!children.empty()) ReadTableFloatPairs(children.front(), rows);
        table.count = static_cast<int32_t>(rows.size());
        table.x.assign(rows.size() + 2, 0.0f);
        table.y.assign(rows.size() + 2, 0.0f);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            table.x[i + 1] = rows[i].first;
            table.y[i + 1] = rows[i].second;
        }
        if (dependency == 1 || dependency == 2)
            for (std::size_t i = 1; i <= rows.size(); ++i)
                table.x[i] /= 100.0f;
    }
    SetTableGuards(table, kTemperatureLowBound);
}

void EchoStageTable(InfoLog* log, const PropertyTable& table) {
    if (table.count <= 0) return;
    const float f = table.dependency == 1 || table.dependency == 2 ? 100.0f : 1.0f;
    for (int i = 1; i <= table.count; ++i)
        LogPrintf(log, i == 1 ? "\t\t\t\t\t%14.5e" : "  %14.5e", static_cast<double>(table.x[i] * f));
    LogPrintf(log, "\n");
    for (int i = 1; i <= table.count; ++i)
        LogPrintf(log, i == 1 ? "\t\t\t\t\t%14.5e" : "  %14.5e", static_cast<double>(table.y[i]));
    LogPrintf(log, "\n");
}

}  // namespace tn::compute
