#include "setup/model/values/preference.h"

#include "platform/base/settings.h"

namespace {

constexpr const char* kSection = CRegistryHelper::kSection;

int ReadChoice(const tn::SettingsStore& store, const char* name, int defaultValue, int first, int last) {
    uint32_t v = 0;
    if (!store.getDword(kSection, name, v) || int64_t(int32_t(v)) < first || int64_t(int32_t(v)) > last)
        return defaultValue;
    return static_cast<int>(v);
}

uint32_t ReadColor(const tn::SettingsStore& store, const char* name, uint32_t defaultValue) {
    uint32_t v = 0;
    return store.getDword(kSection, name, v) ? (v & 0xFFFFFF) : defaultValue;
}

int ReadFlag(const tn::SettingsStore& store, const char* name, int defaultValue) {
    uint32_t v = 0;
    return store.getDword(kSection, name, v) ? (v != 0 ? 1 : 0) : defaultValue;
}

} // namespace

CPreference& CPreference::Instance() {
    static CPreference prefs;
    return prefs;
}

void CPreference::SetDefaults() {
    animateViewpointSwitch = 1;
    highlightColor = 0x5AF0F7;
    backgroundColor = 0xFFFFFF;
    runnerColor = 0x996666;
    cavityColor = 0x0099FF;
    overflowColor = 0x808000;
    highlightEntity = 1;
    userDatabasePath.clear();
    showMeshReport = 1;
    defaultMaterialSpec = 0;
    gradientBackground = 1;
    entityColorByPart = 1;
    sensorSizeFactor = 1.0f;
    sectionLineWidth = 1;
    advancedCoreGas = 0;
    showBoundingBox = false;
}

const char* const CRegistryHelper::kSavedOrder[15] = {
    "SectionLineSize",     "Unit_System",         "Unit_Measure",        "Unit_Importer",
    "Path_UserDB",         "Default_Mat_Spec",    "Background_color",    "Background_gradient",
    "Pick_color",          "Pick_color_entity",   "Entity_Cavity_Color", "Entity_Runner_Color",
    "Entity_Overflow_Color", "Enable_Entity_Color", "Enable_Core_Adv"};

void CRegistryHelper::loadPreferences(const tn::SettingsStore& store, CPreference& prefs) {
    prefs.sectionLineWidth = ReadChoice(store, "SectionLineSize", 1, 1, 5);
    CUnit& u = prefs.unit();
    u.setUnitSystem(ReadChoice(store, "Unit_System", CUnit::SYSTEM_CGS, 0, CUnit::SYSTEM_ENGLISH));
    u.setMeasureUnit(ReadChoice(store, "Unit_Measure", CUnit::MEASURE_MM, 0, CUnit::MEASURE_INCH));
    u.setImporterUnit(ReadChoice(store, "Unit_Importer", CUnit::MEASURE_MM, 0, CUnit::MEASURE_INCH));
    if (!store.getString(kSection, "Path_UserDB", prefs.userDatabasePath)) prefs.userDatabasePath.clear();
    prefs.defaultMaterialSpec = ReadChoice(store, "Default_Mat_Spec", 0, 0, 15);
    prefs.backgroundColor = ReadColor(store, "Background_color", 0x996666);
    prefs.gradientBackground = ReadFlag(store, "Background_gradient", 1);
    prefs.cavityColor = ReadColor(store, "Entity_Cavity_Color", 0x0099FF);
    prefs.runnerColor = ReadColor(store, "Entity_Runner_Color", 0x996666);
    prefs.overflowColor = ReadColor(store, "Entity_Overflow_Color", 0x808000);
    prefs.highlightColor = ReadColor(store, "Pick_color", 0x00FFFF);
    uint32_t v = 0;
    prefs.highlightEntity = store.getDword(kSection, "Pick_color_entity", v) ? int(v) : 1;
    prefs.entityColorByPart = ReadFlag(store, "Enable_Entity_Color", 1);
    prefs.advancedCoreGas = ReadFlag(store, "Enable_Core_Adv", 0);
}

void CRegistryHelper::savePreferences(tn::SettingsStore& store, const CPreference& prefs) {
    const CUnit& u = prefs.unit();
    const uint32_t values[15] = {uint32_t(prefs.sectionLineWidth),
                                 uint32_t(u.getUnitSystem()),
                                 uint32_t(u.getMeasureUnit()),
                                 uint32_t(u.getImporterUnit()),
                                 0, // the path, a string
                                 uint32_t(prefs.defaultMaterialSpec),
                                 prefs.backgroundColor,
                                 uint32_t(prefs.gradientBackground),
                                 prefs.highlightColor,
                                 uint32_t(prefs.highlightEntity),
                                 prefs.cavityColor,
                                 prefs.runnerColor,
                                 prefs.overflowColor,
                                 uint32_t(prefs.entityColorByPart),
                                 uint32_t(prefs.advancedCoreGas)};
    for (int i = 0; i < 15; ++i) {
        // Rewritten in the order of the table, also when a value already stood elsewhere.
        store.deleteValue(kSection, kSavedOrder[i]);
        if (i == 4)
            store.setString(kSection, kSavedOrder[i], prefs.userDatabasePath);
        else
            store.setDword(kSection, kSavedOrder[i], values[i]);
    }
}

int CRegistryHelper::DeleteKeyTree(tn::SettingsStore& store, const std::string& path) {
    if (!store.keyExists(path)) return 1;
    return store.deleteKey(path) ? 1 : 0;
}
