// The result project file as the post-processor reads it: the line reader, the three
// accepted versions and the key table of the current one.
//
// | # | data line | content |
// |---|-----------|---------|
// | 1 | version | first word "010000", "010001" or "010002" |
// | 2 | title | free text; only its presence matters |
// | 3 | geometry type | "%d" |
// | 4 | unit | not kept |
// | 5 | entity count N | "%d" (a second number, the material count, is not read) |
// | 6 ... | N groups of three lines | "%d%d%d" (number, type code, kind code), the name, "%d" colour |
// The name is the physical line right after the numbers, whatever it holds: the solver writes
// every name on a line of its own, so a blank one (an unnamed entity) or one holding "//" is a
// name, not a line to pass over.
// then "010000": "%e%e%e%e" liquidus, solidus, pouring and mould temperature, a skipped line,
// the final and the progress default slot list ("n f1 ... fn");
// "010001": 14 numbers, a skipped line, the two slot lists;
// "010002": key lines "$KEY= value" (keys without blanks; the first value of a key wins).
//
// Example ("010002"):
//   // File Version
//   010002
//   demo
//   // Geometry_Type
//   1
//   1
//   2 2
//   1 1 1
//   casting
//   255
//   ...
//   $LIQUIDUS_TEMP= 6.15000e+02
//   $SENSOR_001= 10 20 30 1.500000 2.500000 3.500000 Probe
//
// Numbers are read in the C locale whatever the user's locale.
#include "view/results/resultproject.h"

#include "common/io/zifin.h"
#include "view/results/resulttypes.h"
#include "view/results/viewstrings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Scanning in the manner of sscanf's %d, %e and %s, independent of the locale.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool Int(int32_t& out) {
        SkipSpace();
        std::size_t p = m_pos;
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        const std::size_t digits = p;
        while (p < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[p])))
            ++p;
        if (p == digits) return false;
        const bool negative = m_text[m_pos] == '-';
        int64_t v = 0;
        for (std::size_t i = digits; i < p; ++i)
            v = std::min<int64_t>(v * 10 + (m_text[i] - '0'), int64_t(1) << 32);
        v = negative ? -v : v;
        out = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        m_pos = p;
        return true;
    }

    bool Float(float& out) {
        SkipSpace();
        std::size_t p = m_pos;
        if (p < m_text.size() && m_text[p] == '+') {
            ++p;
            if (p < m_text.size() && (m_text[p] == '-' || m_text[p] == '+')) return false;
        }
        const char* first = m_text.data() + p;
        const char* last = m_text.data() + m_text.size();
        float v = 0;
        const auto r = std::from_chars(first, last, v);
        if (r.ptr == first || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) return false;
        out = v;
        m_pos = static_cast<std::size_t>(r.ptr - m_text.data());
        return true;
    }

    bool Word(std::string& out) {
        SkipSpace();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        if (m_pos == start) return false;
        out.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    // Where the next scan starts.
    std::size_t Position() const { return m_pos; }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// atof and atoi over the text with every blank removed: the leading number, 0 when none.
float LeadingFloat(std::string_view text) {
    float v = 0;
    Scanner(text).Float(v);
    return v;
}
int32_t LeadingInt(std::string_view text) {
    int32_t v = 0;
    Scanner(text).Int(v);
    return v;
}

// The text without the white space at either end.
std::string Trimmed(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

std::string UpperAscii(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string NameOfPath(const std::string& path) {
    std::string file = path;
    const std::size_t slash = file.find_last_of("/\\");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

struct FloatKey {
    const char* key;
    const char* property;
    bool counted;
};
const FloatKey kFloatKeys[] = {
    {"$LIQUIDUS_TEMP", "LIQUIDUS_TEMPERATURE", false},
    {"$SOLIDUS__TEMP", "SOLIDUS_TEMPERATURE", false},
    {"$SOLIDUS_TEMP", "SOLIDUS_TEMPERATURE", false},
    {"$CAST_TEMP_INI", "POURING_TEMPERATURE", false},
    {"$MOLD_TEMP_INI", "MOLD_TEMPERATURE", false},
    {"$SHRINKAGE_RAT", "SOLIDIFICATION_SHRINKAGE", false},
    {"$CRI_SOL_FRAC2", "CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL", false},
    {"$FILL_END_TIME", "FILLING_END_TIME", false},
    {"$SOLD_END_TIME", "SOLIDIFICATION_END_TIME", false},
    {"$DIFFUS_COEFFI", "DIFFUSION_COEFF", true},
    {"$CAST_CHR_TEMP", "UNDER_COOLING", true},
    {"$G_T_COEEFICIE", "GIBBS_THOMSON_COEFF", true},
    {"$FIN_TIME_STEP", "TIME_STEP", true},
    {"$FIN_SOLD_TIME", "TIME", true},
    {"$LIQUIDUS_SLOP", "LIQUIDUS_SLOPE", true},
    {"$INI_CONCENTRA", "INITIAL_SOLUTE_CONCENTRATION", true},
    {"$ATOMIC_LENGTH", "INTER_ATOMIC_DISTANCE", true},
    {"$THERMAL_DIFFU", "THERMAL_DIFFUSIVITY", true},
    // Written from the version of the solver that fills the microstructure constants; an
    // older file has none, which leaves the property absent.
    {"$PARTITN_COEFF", "PARTITION_COEFF", false},
    {"$CYCLE_TIME", "CYCLE_TIME", false},
    {"$OXIDE_INCLUSION_FLUID_MIN", "OXIDE_INCLUSION_FLOW", false},
    {"$OXIDE_INCLUSION_TEMPERATURE_MIN", "OXIDE_INCLUSION_TEMPERATURE", false},
};

// The 14 numbers of a version "010001" file, in order (null: read, not kept).
const char* const kV010001Numbers[14] = {
    "LIQUIDUS_TEMPERATURE",
    "SOLIDUS_TEMPERATURE",
    "POURING_TEMPERATURE",
    "MOLD_TEMPERATURE",
    "DIFFUSION_COEFF",
    "UNDER_COOLING",
    nullptr,
    "TIME_STEP",
    "TIME",
    "LIQUIDUS_SLOPE",
    "PARTITION_COEFF",
    "INITIAL_SOLUTE_CONCENTRATION",
    "INTER_ATOMIC_DISTANCE",
    "THERMAL_DIFFUSIVITY",
};

void ScanThree(std::string_view value, float out[3]) {
    Scanner s(value);
    for (int a = 0; a < 3; ++a)
        if (!s.Float(out[a])) break;
}

} // namespace

bool CTextLines::ReadPhysical(std::string& line) {
    line.clear();
    if (m_pos >= m_text.size()) return false;
    // At most 1023 bytes a line, as a fixed buffer of 1024 reads them.
    const std::size_t end = m_text.find('\n', m_pos);
    const std::size_t stop = end == std::string::npos ? m_text.size() : end + 1;
    const std::size_t take = std::min<std::size_t>(stop - m_pos, 1023);
    line.assign(m_text, m_pos, take);
    m_pos += take;
    return true;
}

bool ReadDataLine(CTextLines& file, std::string& line) {
    std::string raw;
    while (file.ReadPhysical(raw)) {
        std::size_t first = 0;
        while (first < raw.size() && (raw[first] == ' ' || raw[first] == '\t'))
            ++first;
        std::string text = raw.substr(first);
        const std::size_t comment = text.find("//");
        if (comment != std::string::npos) text.resize(comment);
        while (!text.empty() &&
               (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        if (text.empty()) continue;
        line = std::move(text);
        return true;
    }
    return false;
}

bool ReadNameLine(CTextLines& file, std::string& line) {
    std::string raw;
    if (!file.ReadPhysical(raw)) return false;
    line = Trimmed(raw);
    return true;
}

bool ReadVersionLine(CTextLines& file, char versionText[8]) {
    std::string line;
    if (!ReadDataLine(file, line)) return false;
    std::string word;
    Scanner(line).Word(word);
    if (word.size() > 7) word.resize(7);
    std::memset(versionText, 0, 8);
    std::memcpy(versionText, word.data(), word.size());
    return true;
}

bool ReadProjectText(const std::string& path, std::string& text) {
    tn::ZifIn in(path);
    if (!in) return false;
    const int64_t length = in.Length();
    if (length < 0 || length > (int64_t(1) << 30)) return false;
    // The text grows with the bytes that come: a damaged length costs nothing ahead of them.
    text.clear();
    return in.ReadAsItComes(static_cast<std::size_t>(length), text);
}

void ReadFloatLines(const std::string& text, std::vector<float>& values) {
    float previous = 0.0f;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string piece = text.substr(pos, end - pos);
        pos = end + 1;
        if (piece.empty()) continue;
        float v;
        if (Scanner(piece).Float(v)) previous = v;
        values.push_back(previous);
    }
}

void CResultProject::ReadCommonHeader(CTextLines& file, int version) {
    std::string line;
    if (ReadDataLine(file, line)) m_name = NameOfPath(m_path);
    if (ReadDataLine(file, line)) {
        int32_t geometry = 0;
        Scanner(line).Int(geometry);
        properties->SetInt("GEOMETRY_TYPE", geometry);
    }
    ReadDataLine(file, line);              // unit, not kept
    if (!ReadDataLine(file, line)) return; // no entity count: no entity set
    int32_t n = 0;
    Scanner(line).Int(n);
    // Every entity has a line of its own: a count beyond the bytes left is damage, and the
    // records it names past them would be defaults anyway (a damaged count of two thousand
    // million would otherwise allocate that many records).
    n = static_cast<int32_t>(std::min<int64_t>(n, static_cast<int64_t>(file.Left())));
    entitySet = std::make_unique<CEntitySet>(std::max<int32_t>(n, 1));
    const int32_t count = entitySet->GetCount();
    int32_t current = -1; // the entity the name and colour lines of a "010002" group go to
    for (int32_t j = 1; j <= count; ++j) {
        if (version != 2) current = j;
        if (ReadDataLine(file, line)) {
            int32_t v[3] = {0, 0, 0};
            Scanner s(line);
            int got = 0;
            while (got < 3 && s.Int(v[got]))
                ++got;
            if (version == 2) {
                current = -1;
                if (got >= 1 && v[0] >= 0 && v[0] <= n) {
                    current = v[0];
                    CEntity* e = entitySet->Get(current);
                    if (e && got >= 2) e->type = v[1];
                    if (e && got >= 3) e->kind = v[2];
                }
            } else {
                CEntity* e = entitySet->Get(j);
                if (e && got >= 2) e->type = v[1];
                if (e && got >= 3) e->kind = v[2];
            }
        }
        if (ReadNameLine(file, line))
            if (CEntity* e = entitySet->Get(current)) e->name = line;
        if (ReadDataLine(file, line)) {
            int32_t colour;
            if (Scanner(line).Int(colour))
                if (CEntity* e = entitySet->Get(current)) e->colour = colour;
        }
    }
}

int CResultProject::ReadSlotList(CTextLines& file, unsigned char list[100], int32_t& count) {
    std::string line;
    if (!ReadDataLine(file, line)) return 1;
    Scanner s(line);
    int32_t n = 0;
    s.Int(n);
    count = n;
    std::memset(list, 0, 100);
    for (int32_t i = 0; i < n && i < 100; ++i) {
        int32_t v = 0;
        s.Int(v); // a missing token counts as 0
        list[i] = static_cast<unsigned char>(v);
    }
    return 1;
}

int CResultProject::ReadProjectV010000(CTextLines& file) {
    ReadCommonHeader(file, 0);
    std::string line;
    if (ReadDataLine(file, line)) {
        float t[4] = {0, 0, 0, 0};
        Scanner s(line);
        for (float& v : t)
            if (!s.Float(v)) break;
        properties->SetFloat("LIQUIDUS_TEMPERATURE", t[0]);
        properties->SetFloat("SOLIDUS_TEMPERATURE", t[1]);
        properties->SetFloat("POURING_TEMPERATURE", t[2]);
        properties->SetFloat("MOLD_TEMPERATURE", t[3]);
    }
    ReadDataLine(file, line);
    ReadSlotList(file, finalDefaultFlags, finalSlotListCount);
    ReadSlotList(file, progressDefaultFlags, progressSlotListCount);
    return 1;
}

int CResultProject::ReadProjectV010001(CTextLines& file) {
    ReadCommonHeader(file, 1);
    std::string line;
    if (ReadDataLine(file, line)) {
        float v[14] = {};
        Scanner s(line);
        int got = 0;
        while (got < 14 && s.Float(v[got]))
            ++got;
        for (int i = 0; i < 14; ++i)
            if (kV010001Numbers[i]) properties->SetFloat(kV010001Numbers[i], v[i]);
        sideFileFlags[kSideMicrostructure] = got == 14 ? 1 : 0;
    }
    ReadDataLine(file, line);
    ReadSlotList(file, finalDefaultFlags, finalSlotListCount);
    ReadSlotList(file, progressDefaultFlags, progressSlotListCount);
    return 1;
}

void CResultProject::ApplyKeyLine(const std::string& key, const std::string& value, int& counted) {
    for (const FloatKey& k : kFloatKeys)
        if (key == k.key) {
            properties->SetFloat(k.property, LeadingFloat(WithoutBlanks(value)));
            if (k.counted) ++counted;
            return;
        }
    if (key.size() == 14 && key.compare(0, 12, "$SOLUTE_NAME") == 0 &&
        std::isdigit(static_cast<unsigned char>(key[12])) &&
        std::isdigit(static_cast<unsigned char>(key[13]))) {
        const std::size_t q1 = value.find('"');
        const std::size_t q2 = q1 == std::string::npos ? q1 : value.find('"', q1 + 1);
        if (q2 == std::string::npos) return;
        std::string name = value.substr(q1 + 1, q2 - q1 - 1);
        if (name == "Gas Entrapment")
            name = tn::view::LoadViewString(tn::view::IDS_GAS_ENTRAPMENT);
        else if (name == "Gas Pocket")
            name = tn::view::LoadViewString(tn::view::IDS_GAS_POCKET);
        CResultTypeHelper::GetInstance().SetProgressResultName(
            ProgressType::kSoluteBase + (key[12] - '0') * 10 + (key[13] - '0'), name);
        return;
    }
    if (key.size() == 11 && key.compare(0, 8, "$SENSOR_") == 0) {
        ProjectSensorRecord r;
        r.number = LeadingInt(key.substr(8));
        Scanner s(value);
        if (s.Int(r.i) && s.Int(r.j) && s.Int(r.k) && s.Float(r.x) && s.Float(r.y) && s.Float(r.z) &&
            s.Word(r.name))
            sensors.push_back(r);
        return;
    }
    if (key == "$CYCLE_COUNT") {
        properties->SetInt("CYCLE_COUNT", LeadingInt(WithoutBlanks(value)));
        return;
    }
    if (key == "$MATERIAL") {
        // The solver writes the whole name, blanks and all, then the word "CATEGORY"; the
        // name is the text between the number and that closing word.
        Scanner s(value);
        int32_t number;
        if (!s.Int(number)) return;
        std::string material = Trimmed(value.substr(s.Position()));
        constexpr std::string_view kClosing = "CATEGORY";
        if (material.size() >= kClosing.size() &&
            material.compare(material.size() - kClosing.size(), kClosing.size(), kClosing) == 0 &&
            (material.size() == kClosing.size() ||
             std::isspace(static_cast<unsigned char>(material[material.size() - kClosing.size() - 1]))))
            material = Trimmed(material.substr(0, material.size() - kClosing.size()));
        if (material.empty()) return;
        if (!entitySet || number < 0 || number > entitySet->GetCount()) return;
        entitySet->Get(number)->material = material;
        return;
    }
    if (key == "$TILTING_ORIGIN") {
        ScanThree(value, tiltingOrigin);
        return;
    }
    if (key == "$CENTRIFUGAL_ORIGIN") {
        ScanThree(value, centrifugalOrigin);
        return;
    }
    if (key == "$CENTRIFUGAL_VECTOR") {
        ScanThree(value, centrifugalVector);
        return;
    }
    if (key == "$CASTING_PROCESS") {
        const std::string v = UpperAscii(WithoutBlanks(value));
        castingProcess = v == "SAND_CASTING" ? 1 : v == "HPDC" ? 2 : 0;
        return;
    }
    if (key == "$CAST_IRON") {
        const std::string v = UpperAscii(WithoutBlanks(value));
        castIronKind = v == "GRAY" ? 1 : v == "DUCTILE" ? 2 : 0;
        return;
    }
    // Every other key ("$SOLUTES_COUNT", "$SENSOR_COUNT", "$TILTING_VECTOR", the origin keys
    // ...) is not kept.
}

int CResultProject::ReadProjectV010002(CTextLines& file) {
    sensors.clear();
    ReadCommonHeader(file, 2);
    std::string line;
    int counted = 0;
    while (ReadDataLine(file, line)) {
        if (line[0] != '$') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        ApplyKeyLine(WithoutBlanks(line.substr(0, eq)), line.substr(eq + 1), counted);
    }
    sideFileFlags[kSideMicrostructure] = counted >= 9 ? 1 : 0;
    const float shrinkage = properties->FloatOr("SOLIDIFICATION_SHRINKAGE");
    const float critical = properties->FloatOr("CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL");
    if (shrinkage != 0.0f) probabilisticDefect.defectPotential = (1.0f - critical) * shrinkage;
    finalSlotListCount = 100;
    progressSlotListCount = 100;
    return 1;
}

namespace {

// The undercooling term of the microstructure lengths for the interface parameter k.
float Undercooling(float k, float k0, float m, float c0) {
    return (k * std::log(k / k0) + (1.0f - k)) / (1.0f - k0) * m * c0 * (k - 1.0f) / k;
}

} // namespace

float CResultProject::ThermalDiffusionLength(float g, float r) const {
    const float k0 = properties->FloatOr("PARTITION_COEFF"),
                a0 = properties->FloatOr("INTER_ATOMIC_DISTANCE");
    const float D = properties->FloatOr("DIFFUSION_COEFF"), m = properties->FloatOr("LIQUIDUS_SLOPE");
    const float c0 = properties->FloatOr("INITIAL_SOLUTE_CONCENTRATION");
    const float alpha = properties->FloatOr("THERMAL_DIFFUSIVITY");
    float k = 1.0f;
    if (!(static_cast<double>(r) < 1e-10)) {
        const float beta = a0 / (D * r);
        k = (beta + k0) / (beta + 1.0f);
    }
    const float dT = Undercooling(k, k0, m, c0);
    const float length = dT / g;
    return length > alpha * r ? alpha * r : length;
}

float CResultProject::CapillarityLength(float r) const {
    const float k0 = properties->FloatOr("PARTITION_COEFF"),
                a0 = properties->FloatOr("INTER_ATOMIC_DISTANCE");
    const float D = properties->FloatOr("DIFFUSION_COEFF"), m = properties->FloatOr("LIQUIDUS_SLOPE");
    const float c0 = properties->FloatOr("INITIAL_SOLUTE_CONCENTRATION");
    const float gamma = properties->FloatOr("GIBBS_THOMSON_COEFF");
    float k = 1.0f;
    if (!(static_cast<double>(r) < 1e-10)) {
        const float beta = a0 / (D * r);
        k = (beta + k0) / (beta + 1.0f);
    }
    return gamma / Undercooling(k, k0, m, c0);
}
