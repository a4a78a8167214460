/*
 * Moves combined-defect parameter sets between memory and two list formats, an XML list and a
 * whitespace-separated text list. Both readers take two passes: a call with null sets yields the
 * number of entries, then a call with an array of that capacity fills it. The XML form stores
 * results by display name, the text form as plain ids. Names go through one cutting and
 * zero-filling step, on which the bytewise comparison of sets relies.
 */
#include "view/analysis/parameters/defectparams.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/io/xmlelem.h"
#include "view/results/resulttypes.h"

std::string CutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // text[n] is the first byte dropped, so a continuation byte there means the cut falls inside a
    // character. "a\xC3\xA9" with maxBytes 2 sees A9, steps back to C3 at index 1 and returns "a".
    std::size_t n = maxBytes;
    // Back off over continuation bytes to the start of the character that would be cut.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

namespace {

// Clears the whole array before copying, since IsSameParamSet compares all 1024 bytes and
// leftovers behind the terminator would make equal names differ.
void SetName(CombinedDefectParamSet& s, const std::string& name) {
    const std::string cut = CutUtf8(name, sizeof s.name - 1);
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, cut.data(), cut.size());
}

int32_t ResultId(const std::string& name) {
    return CResultTypeHelper::GetInstance().FindFinalResultType(name);
}

// A missing attribute and one that does not convert both give false, so callers treat them alike.
bool TextAttr(const CElem& e, const char* name, std::string& out) {
    const CElemAttr* a = e.FindAttribute(name);
    return a != nullptr && a->GetValue().toText(out);
}

bool FloatAttr(const CElem& e, const char* name, float& out) {
    const CElemAttr* a = e.FindAttribute(name);
    return a != nullptr && a->GetValue().toFloat(out);
}

void AddText(CElem* e, const char* name, const std::string& v) {
    e->AddAttribute(new CElemAttr(e, name, tn::Variant::fromText(v), XmlValueType::Text));
}
void AddFloat(CElem* e, const char* name, float v) {
    e->AddAttribute(new CElemAttr(e, name, tn::Variant::fromDouble(v), XmlValueType::R4));
}

} // namespace

int32_t ReadCombinedDefectParams(const std::string& path, CombinedDefectParamSet* sets, int32_t& count) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    std::unique_ptr<CElem> root(CElem::Load(path));
    if (!root || root->GetName() != "TARNOVALIS") return 0;
    const CElem* section = root->FindChild("COMBINED_DEFECT_PARAMETER");
    if (section == nullptr) return 0;
    // Without a destination the incoming count is ignored and at most 100 sets are counted; with
    // one, count is the capacity.
    const int32_t capacity = sets != nullptr ? count : kMaxCombinedDefectSets;
    int32_t n = 0;
    bool allWell = true;
    for (const CElem* e : section->GetChildren()) {
        if (e->GetName() != "ARGUMENTS") continue;
        CombinedDefectParamSet s;
        std::string name, ra, rb, rc;
        // The chain stops at the first failure; the half-filled s is then dropped by the break
        // below, never stored.
        allWell = allWell && e->FindAttribute("ID") != nullptr && TextAttr(*e, "NAME", name) &&
                  TextAttr(*e, "RESULT_A", ra) && TextAttr(*e, "RESULT_B", rb) &&
                  FloatAttr(*e, "PARAM_K", s.paramK) && FloatAttr(*e, "EXP_A", s.expA) &&
                  FloatAttr(*e, "EXP_B", s.expB) && FloatAttr(*e, "EXP_C", s.expC) &&
                  FloatAttr(*e, "MAX_FACTOR", s.maxFactor) && FloatAttr(*e, "MIN_FACTOR", s.minFactor);
        if (!allWell) break;
        if (n >= capacity) break;
        SetName(s, name);
        s.resultA = ResultId(CutUtf8(ra, 259));
        s.resultB = ResultId(CutUtf8(rb, 259));
        float d;
        // RESULT_C and EXP_D count only as a pair. With EXP_C="0.7" and no EXP_D, the set becomes
        // resultC -1, expC 0, expD 0.7. With RESULT_C="none" and an EXP_D, both exponents stay as
        // written.
        if (TextAttr(*e, "RESULT_C", rc) && FloatAttr(*e, "EXP_D", d)) {
            s.resultC = ResultId(CutUtf8(rc, 259));
            s.expD = d;
        } else {
            s.resultC = -1;
            s.expD = s.expC;
            s.expC = 0.0f;
        }
        if (sets != nullptr) sets[n] = s;
        ++n;
    }
    // With a destination, count remains the capacity, so the number of sets has to come from the
    // counting pass.
    if (sets == nullptr) count = n;
    return 1;
}

int32_t ReadCombinedDefectParamsText(const std::string& path, CombinedDefectParamSet* sets, int32_t& count) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) return 0;
    int n = 0;
    int32_t result = 1;
    // An unreadable or negative count means an empty list, not a failure: the result stays 1.
    if (std::fscanf(f, "%d", &n) != 1 || n < 0) n = 0;
    if (n > kMaxCombinedDefectSets) n = kMaxCombinedDefectSets;
    if (sets == nullptr) {
        count = n;
    } else if (count < n) {
        result = 0;
    } else {
        for (int i = 0; i < n; ++i) {
            CombinedDefectParamSet s;
            char name[1024] = {};
            // The name token is read whole in pieces, so a long one cannot overrun.
            if (std::fscanf(f, "%1023s", name) != 1) break;
            // Drops the rest of an overlong name, or just the one separator after a short one. Of
            // a 1500-byte name, 477 bytes go here, so the ids are read from the right place.
            for (int c = std::fgetc(f); c != EOF && !std::isspace(c); c = std::fgetc(f)) {
            }
            std::fscanf(f, "%d%d%e%e%e%e%e", &s.resultA, &s.resultB, &s.expA, &s.expB, &s.expD, &s.maxFactor,
                        &s.minFactor);
            SetName(s, name);
            // Must be set explicitly: the struct's default of 0 is a valid id, and only negative
            // ids mean none.
            s.resultC = -1;
            s.expC = 0.0f;
            s.paramK = 1.0f;
            sets[i] = s;
        }
    }
    std::fclose(f);
    return result;
}

int32_t WriteCombinedDefectParams(const std::string& path, const CombinedDefectParamSet* sets,
                                  int32_t count) {
    // Null sets are accepted with count 0, which writes an empty section that reads back as a
    // valid list of no sets.
    if (count < 0 || (count > 0 && sets == nullptr)) return 0;
    CElem root("TARNOVALIS");
    CElem* section = root.AddChild(new CElem("COMBINED_DEFECT_PARAMETER"));
    for (int32_t i = 0; i < count; ++i) {
        const CombinedDefectParamSet& s = sets[i];
        CElem* e = section->AddChild(new CElem("ARGUMENTS"));
        // Numbered from 1 by position; the reader only requires the attribute to be present and
        // ignores its value.
        e->AddAttribute(new CElemAttr(e, "ID", tn::Variant::fromInt(i + 1), XmlValueType::I4));
        AddText(e, "NAME", std::string(s.name, strnlen(s.name, sizeof s.name)));
        AddText(e, "RESULT_A", GetResultNameOrNone(s.resultA));
        AddText(e, "RESULT_B", GetResultNameOrNone(s.resultB));
        // Written together with EXP_D even for "none", so the reader keeps expC and expD as they
        // are instead of moving EXP_C.
        AddText(e, "RESULT_C", GetResultNameOrNone(s.resultC));
        AddFloat(e, "PARAM_K", s.paramK);
        AddFloat(e, "EXP_A", s.expA);
        AddFloat(e, "EXP_B", s.expB);
        AddFloat(e, "EXP_C", s.expC);
        AddFloat(e, "EXP_D", s.expD);
        AddFloat(e, "MAX_FACTOR", s.maxFactor);
        AddFloat(e, "MIN_FACTOR", s.minFactor);
    }
    return root.Save(path) ? 1 : 0;
}

std::string GetDefaultCombinedDefectListPath(const std::string& programFolder) {
    return (std::filesystem::path(programFolder) / "ParametricShrinkage.csp").string();
}

std::string GetResultNameOrNone(int32_t id) {
    return id < 0 ? std::string("none") : CResultTypeHelper::GetInstance().GetFinalResultName(id);
}

bool IsSameParamSet(const CombinedDefectParamSet& x, const CombinedDefectParamSet& y) {
    // The numbers are compared exactly, without a tolerance.
    return x.resultA == y.resultA && x.resultB == y.resultB && x.resultC == y.resultC && x.expA == y.expA &&
           x.expB == y.expB && x.expC == y.expC && x.expD == y.expD && x.maxFactor == y.maxFactor &&
           x.minFactor == y.minFactor && x.paramK == y.paramK &&
           std::memcmp(x.name, y.name, sizeof x.name) == 0;
}

std::string FormatG(float value) {
    char buf[64];
    // %g keeps six significant digits: 0.1f gives "0.1" and 1234567 gives "1.23457e+06", so the
    // text need not convert back to the same float.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(value));
    return buf;
}
