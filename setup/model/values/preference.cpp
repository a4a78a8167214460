#include "setup/model/values/preference.h"

#include "platform/base/settings.h"

namespace {

int ReadChoice(const tn::SettingsStore& store, const char* name, int defaultValue, int last) {
    uint32_t v = 0;
    if (!store.getDword(CRegistryHelper::kSection, name, v) || v > uint32_t(last)) return defaultValue;
    return static_cast<int>(v);
}

} // namespace

CPreference& CPreference::Instance() {
    static CPreference prefs;
    return prefs;
}

void CRegistryHelper::loadPreferences(const tn::SettingsStore& store, CPreference& prefs) {
    CUnit& u = prefs.unit();
    u.setUnitSystem(ReadChoice(store, "Unit_System", CUnit::SYSTEM_CGS, CUnit::SYSTEM_ENGLISH));
    u.setMeasureUnit(ReadChoice(store, "Unit_Measure", CUnit::MEASURE_MM, CUnit::MEASURE_INCH));
    u.setImporterUnit(ReadChoice(store, "Unit_Importer", CUnit::MEASURE_MM, CUnit::MEASURE_INCH));
    uint32_t v = 0;
    prefs.backgroundColor = store.getDword(CRegistryHelper::kSection, "Background_color", v) ? (v & 0xFFFFFF) : 0x996666;
    prefs.gradientBackground =
        store.getDword(CRegistryHelper::kSection, "Background_gradient", v) ? (v != 0 ? 1 : 0) : 1;
}

void CRegistryHelper::savePreferences(tn::SettingsStore& store, const CPreference& prefs) {
    const CUnit& u = prefs.unit();
    store.setDword(kSection, "Unit_System", static_cast<uint32_t>(u.getUnitSystem()));
    store.setDword(kSection, "Unit_Measure", static_cast<uint32_t>(u.getMeasureUnit()));
    store.setDword(kSection, "Unit_Importer", static_cast<uint32_t>(u.getImporterUnit()));
    store.setDword(kSection, "Background_color", prefs.backgroundColor);
    store.setDword(kSection, "Background_gradient", static_cast<uint32_t>(prefs.gradientBackground));
}
