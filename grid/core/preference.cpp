#include "grid/core/preference.h"

#include "platform/base/settings.h"

namespace tn::grid {

namespace {

constexpr const char* kSection = "Preference";

void Get(const tn::SettingsStore& s, const char* name, uint32_t& value) {
    uint32_t v = 0;
    if (s.getDword(kSection, name, v)) value = v;
}

} // namespace

CPreference::~CPreference() = default;

CPreference& CPreference::Instance() {
    static CPreference preference;
    return preference;
}

void CPreference::Load(const tn::SettingsStore& s) {
    *this = CPreference();
    Get(s, "Line_Color", line);
    Get(s, "Text_Color", text);
    Get(s, "Background_color", background);
    Get(s, "Section_Edge_Color", sectionEdge);
    Get(s, "Pick_Color", pick);
    uint32_t step = 1;
    Get(s, "Section_Step", step);
    sectionStep = step >= 1 && step <= 10 ? int32_t(step) : 1;
}

void CPreference::Save(tn::SettingsStore& s) const {
    s.setDword(kSection, "Line_Color", line);
    s.setDword(kSection, "Text_Color", text);
    s.setDword(kSection, "Background_color", background);
    s.setDword(kSection, "Section_Edge_Color", sectionEdge);
    s.setDword(kSection, "Pick_Color", pick);
    s.setDword(kSection, "Section_Step", uint32_t(sectionStep));
}

} // namespace tn::grid
