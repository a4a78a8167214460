/*
 * Holds the fixed table of condition kinds with two searches over it, and small XML helpers for
 * boolean attributes and id lists. Each row ties a class name to an optional key, up to two
 * element names, up to three section texts and three flags, with a null pointer for a slot that
 * has no value. One search goes by key, the other by element name; both return a pointer into the
 * static table, valid for the whole run, or null when nothing matches.
 */
#include "setup/model/conditions/condition.h"

#include "common/io/xmlelem.h"
#include "setup/model/values/xmltable.h"

#include <cmath>

CCondition::~CCondition() = default;

namespace {

// clang-format off
const ConditionKindInfo kKinds[] = {
    {"ADDTIONAL_POURING", "CAdvPouring", {"ADDITIONAL_POURING", nullptr}, {"[ADDITIONAL_POURING]", nullptr, nullptr}, false, true, false},
    {"AIR_IN_CAST", "CAirCondition", {"AIR_IN_CAST", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"CHILL_TRACING", "CChillTracingCondition", {"CHILL_TRACING", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {nullptr, "CGasEntrapment", {"GAS_ENTRAPMENT", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"MISRUN", "CMisrun", {"MISRUN", nullptr}, {nullptr, nullptr, nullptr}, true, false, true},
    {"MOLD_EROSION", "CMoldErosion", {"MOLD_EROSION", nullptr}, {"[MOLD_EROSION]", nullptr, nullptr}, false, false, false},
    {nullptr, "CDirSolidCond", {"DIRECTIONAL_SOLIDIFICATION", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"EXOTHERM_MODEL", "CExothermicCondition", {"EXOTHERM_MODEL", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"FLOAT_EXOTHERM_CONDITION", "CFloatExothermCondition", {"FLOAT_EXOTHERM_CONDITION", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"CAST_IRON", "CCastIron", {"CAST_IRON", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"GRAVITY_FORCE", "CGravityForce", {nullptr, nullptr}, {"[GRAVITY_FORCE](Gx,Gy,Gz)", nullptr, nullptr}, false, true, false},
    {"GRAVITY_TILTING", "CRotateForce", {nullptr, nullptr}, {"[GRAVITY_TILTING]", nullptr, nullptr}, false, true, false},
    {"CENTRIFUGAL_CASTING", "CCentrifugal", {"CENTRIFUGAL_CASTING", nullptr}, {"[CENTRIFUGAL_CASTING]", nullptr, nullptr}, true, false, false},
    {"CORE_GAS", "CCoreGas", {"CORE_GAS", nullptr}, {nullptr, nullptr, nullptr}, true, false, false},
    {"ENDING", "CEndCond", {nullptr, nullptr}, {"[END_CONDITION]", nullptr, nullptr}, false, true, false},
    {"IC_DISTRIBUTION", "CICDistribution", {"IC_DISTRIBUTION", nullptr}, {"label \"[%s]\\n\" with the key", nullptr, nullptr}, false, false, false},
    {"LARGE_CASTING", "CLargeCasting", {"FAST_FLOW", "EXOTHERMIC"}, {"[FAST_FLOW]", "label \"[%s]\\n\" with \"EXOTHERMIC\"", nullptr}, false, false, false},
    {nullptr, "CLPDC", {nullptr, nullptr}, {"[BACK_FLOW_AT_GATE]", nullptr, nullptr}, false, true, false},
    {nullptr, "CBackPressure", {nullptr, nullptr}, {"[BACK_PRESSURE]", nullptr, nullptr}, false, true, false},
    {"SEGREGATION_MODEL", "CMassTransfer", {"SEGREGATION_MODEL", nullptr}, {"[SEGREGATION_MODEL]", "[SPECIES_TRANSFER]", nullptr}, false, true, false},
    {"MICROSTRUCTURE_MODEL", "CMicroStructure", {nullptr, nullptr}, {"[MICROSTRUCTURE](Parametric,Deterministic)", nullptr, nullptr}, false, true, false},
    {"ANALYSIS_TYPE", "CTask", {nullptr, nullptr}, {"[PROCESS_TYPE]", "[RUN_MODE]", nullptr}, false, true, false},
    {"SOLVER_CONFIGURATION", "CSolvCond", {nullptr, nullptr}, {"the solver-control sections", nullptr, nullptr}, false, true, false},
    {"OUTPUT", "COutputCond", {"OUTPUT_CONDITION", nullptr}, {"[OUTPUT_FILLING]", "[OUTPUT_SOLID]", "[OUTPUT_TIME]"}, true, true, false},
    {"OXIDE_INCLUSION_MODEL", "CSurfaceDefect", {nullptr, nullptr}, {"[OXIDE_INCLUSION_TRACKING]", "[OXIDE_INCLUDION_TRACKING_AUX]", nullptr}, false, true, false},
    {"FLOW_TRACING", "CFlowTracing", {"FLOW_TRACING", nullptr}, {"[FLOW_TRACING]", nullptr, nullptr}, false, false, false},
    {"PARTICLE_TRACING", "CParticleTrace", {"PARTICLE_TRACING", nullptr}, {"the particle-tracing sections", nullptr, nullptr}, false, false, false},
    {"PARTICLE_TRACING_ON_SURFACE", "CParticleSurf", {nullptr, nullptr}, {nullptr, nullptr, nullptr}, false, true, false},
    {"PIN_VENT", "CPinVentPool", {"PIN_VENT", nullptr}, {"the pin-vent record, binary form only, without label", nullptr, nullptr}, false, false, false},
};
// clang-format on

constexpr int kKindCount = int(sizeof(kKinds) / sizeof(kKinds[0]));

} // namespace

// The array has no end marker, so a caller that walks it needs the count; one that does not may
// pass null.
const ConditionKindInfo* ConditionKinds(int* count) {
    if (count != nullptr) *count = kKindCount;
    return kKinds;
}

// The match is exact and case-sensitive. The null test must come first, because comparing a
// string_view with a null pointer is undefined. Rows without a key, such as CGasEntrapment, cannot
// be found here, though the element GAS_ENTRAPMENT leads to that row in the next function.
const ConditionKindInfo* FindConditionKind(std::string_view key) {
    for (const ConditionKindInfo& k : kKinds)
        if (k.key != nullptr && key == k.key) return &k;
    return nullptr;
}

// Both name slots of a row are tried, so FAST_FLOW and EXOTHERMIC lead to the same CLargeCasting
// row. Key and element can differ: OUTPUT is a key, while its element is OUTPUT_CONDITION. Rows
// with two null names, such as GRAVITY_FORCE, cannot be reached this way.
const ConditionKindInfo* FindConditionKindByElement(std::string_view element) {
    for (const ConditionKindInfo& k : kKinds)
        for (const char* e : k.xmlElements)
            if (e != nullptr && element == e) return &k;
    return nullptr;
}

void SetBoolTextAttr(CElem* elem, std::string_view name, bool value) {
    XmlSetTextAttr(elem, name, value ? "TRUE" : "FALSE");
}

bool ReadBoolAttr(const CElem* elem, std::string_view name, bool& out) {
    if (elem == nullptr) return false;
    const tn::Variant v = elem->GetAttribute(name);
    bool b = false;
    // An empty value is a failure, not false. Converting into b keeps out unchanged on each
    // failing path, so a caller can preload its default.
    if (v.isEmpty() || !v.toBool(b)) return false;
    out = b;
    return true;
}

bool ReadIdListTable(const CElem* elem, std::vector<int>& out) {
    const CElem* table = elem != nullptr ? elem->FindChild("TABLE") : nullptr;
    if (table == nullptr) return false;
    std::vector<float> values;
    XmlNode_ReadList(table, values);
    // Cleared only once a TABLE exists: without one the result is false and out keeps its content,
    // while a TABLE that yields no values gives true and an empty list.
    out.clear();
    // Order and duplicates are kept. Values go to the nearest integer, 12.6 to 13, and the 2.0e9
    // bound keeps the result within a 32-bit int, whose largest value is 2147483647.
    for (float v : values)
        // Ids are written as integers; anything that is not a representable id is dropped.
        if (std::isfinite(v) && std::fabs(v) < 2.0e9f) out.push_back(int(std::lround(v)));
    return true;
}
