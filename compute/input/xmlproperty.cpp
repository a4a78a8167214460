#include "compute/input/xmlproperty.h"

#include "common/io/xmlelem.h"
#include "compute/input/infolog.h"
#include "compute/input/setupreader.h"
#include "compute/input/xmltable.h"

#include <charconv>
#include <cstring>

namespace tn::compute {

namespace {

[[noreturn]] void BadValue(const CElem* elem, const char* name, const char* what) {
    throw InputError("XML companion: element " + elem->GetName() + ": attribute " + name + ": " + what);
}

} // namespace

bool GetIntAttribute(const CElem* elem, const char* name, int32_t* out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    if (!VariantGetInt(v, *out)) BadValue(elem, name, "the value does not convert to a number");
    return true;
}

bool GetFlagAttribute(const CElem* elem, const char* name, int32_t* out) {
    int32_t v = 0;
    if (!GetIntAttribute(elem, name, &v)) return false;
    if (v != 0 && v != 1) BadValue(elem, name, ("the switch is " + std::to_string(v) + ", neither 0 nor 1").c_str());
    *out = v;
    return true;
}

bool GetFloatAttribute(const CElem* elem, const char* name, float* out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    if (!VariantGetFloat(v, *out)) BadValue(elem, name, "the value does not convert to a number");
    return true;
}

bool GetBoolAttribute(const CElem* elem, const char* name, bool* out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    bool b = false;
    if (!v.toBool(b)) BadValue(elem, name, "the value does not convert to a truth value");
    *out = b;
    return true;
}

float GetFloatValue(const CElem* elem, const char* name) {
    float v = 0.0f;
    GetFloatAttribute(elem, name, &v);
    return v;
}

std::string GetTextAttribute(const CElem* elem, const char* name) {
    std::string s;
    if (elem != nullptr) VariantGetText(elem->GetAttribute(name), s);
    return s;
}

bool GetVectorAttribute(const CElem* elem, const char* name, float out[3]) {
    if (elem == nullptr || elem->GetAttribute(name).isEmpty()) return false;
    const std::string s = GetTextAttribute(elem, name);
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        while (pos < s.size() && std::strchr(" \t\r\n", s[pos]) != nullptr)
            ++pos;
        const char* first = s.data() + pos;
        if (pos < s.size() && *first == '+') ++first;
        float v = 0.0f;
        const auto r = std::from_chars(first, s.data() + s.size(), v, std::chars_format::general);
        if (r.ec != std::errc()) BadValue(elem, name, "the value is not three numbers");
        out[k] = v;
        pos = static_cast<std::size_t>(r.ptr - s.data());
    }
    return true;
}

int DependencyCode(std::string_view text) {
    static const char* const kNames[8] = {"TIME",  "FILLING", "SOLIDIFICATION", "TEMPERATURE",
                                          "ANGLE", "CYCLE",   "DISPLACEMENT",   "SENSOR"};
    for (int i = 0; i < 8; ++i)
        if (text == kNames[i]) return i;
    // The pre-processor's condition files name the two ratios in full.
    if (text == "FILLING_RATIO") return 1;
    if (text == "SOLIDIFICATION_RATIO") return 2;
    return -1;
}

float ConvertToSolverUnits(int quantity, float value) {
    switch (quantity) {
    case 0: return value / 1000.0f;
    case 1: return value / 4187.0f;
    case 2: return value / 418.7f;
    case 5: return value / 4187.0f;
    case 6: return value * 10.0f;
    case 10: return value * 1000.0f;
    case 11:
    case 12: return value / 41870.0f;
    case 13: return value * 100.0f;
    case 18: return value * 10.0f;
    case 32: return value * 10000.0f;
    default: return value;
    }
}

void ReadXmlPropertyTable(const CElem* elem, PropertyTable& t) {
    int dependency = -1;
    bool table = false;
    if (elem != nullptr && !elem->GetAttribute("DEPENDENCY").isEmpty()) {
        dependency = DependencyCode(GetTextAttribute(elem, "DEPENDENCY"));
        table = dependency >= 0;
    } else {
        bool isConst = true;
        if (GetBoolAttribute(elem, "CONST", &isConst) && !isConst) {
            dependency = 3;
            table = true;
        }
    }
    t.dependency = dependency;
    if (!table) {
        t.count = 1;
        t.x.assign(3, 0.0f);
        t.y.assign(3, 0.0f);
        t.y[1] = GetFloatValue(elem, "VALUE");
    } else {
        std::vector<std::pair<float, float>> rows;
        if (elem != nullptr && !elem->GetChildren().empty()) ReadTableFloatPairs(elem->GetChildren().front(), rows);
        const int n = static_cast<int>(rows.size());
        t.count = n;
        t.x.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        t.y.assign(static_cast<std::size_t>(n) + 2, 0.0f);
        for (int i = 1; i <= n; ++i) {
            t.x[i] = rows[i - 1].first;
            t.y[i] = rows[i - 1].second;
            if (dependency == 1 || dependency == 2) t.x[i] /= 100.0f;
        }
    }
    const int n = t.count;
    t.x[0] = kTemperatureLowBound;
    t.y[0] = n >= 1 ? t.y[1] : 0.0f;
    t.x[n + 1] = 1e10f;
    t.y[n + 1] = n >= 1 ? t.y[n] : 0.0f;
}

void EchoStageTable(InfoLog* log, const PropertyTable& t) {
    if (t.count <= 0) return;
    const float f = (t.dependency == 1 || t.dependency == 2) ? 100.0f : 1.0f;
    for (int i = 1; i <= t.count; ++i)
        LogPrintf(log, i == 1 ? "\t\t\t\t\t%14.5e" : "  %14.5e", double(t.x[i] * f));
    LogPrintf(log, "\n");
    for (int i = 1; i <= t.count; ++i)
        LogPrintf(log, i == 1 ? "\t\t\t\t\t%14.5e" : "  %14.5e", double(t.y[i]));
    LogPrintf(log, "\n");
}

}  // namespace tn::compute
