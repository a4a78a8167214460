/*
 * Supplies sleeve presets from a fixed table and keeps the exothermic definitions in step with
 * entity types and with XML. Lookup goes through findOrAddDef, which getDefCopy and
 * entityTypeChanged share, so even a copy request can make the list grow. Both XML methods prune
 * against the source before they check their argument, so a refused call can still change the
 * list. The reader builds each definition from the member defaults and is more tolerant about
 * names and table content than the writer needs.
 */
#include "setup/model/devices/sleeve.h"

#include "common/io/xmlelem.h"
#include "platform/base/text.h"
#include "setup/model/values/property.h"
#include "setup/model/values/xmltable.h"

#include <algorithm>

namespace {

// A row's position is its preset index, which ends up in presetType and in PRESET_TYPE, so
// reordering rows would change what stored definitions refer to.
struct Preset {
    const char* name;
    float burnTime;
    // In the table burnTime times heatRate comes to about 375 for the blind and blind dome rows,
    // 400 for the open ones and 360 for row 0: "4/7" gives 144 x 2.604 = 374.98.
    float heatRate;
    int shapeGroup;
};

// Every preset ignites at 500 C, has type 1 and a constant heat.
constexpr Preset kPresets[kExothermPresetCount] = {
    {"User defined", 150.0f, 2.4f, kExothermUser}, {"4/7", 144.0f, 2.604f, kExothermBlind},
    {"5/8", 150.0f, 2.5f, kExothermBlind},         {"6/9", 160.0f, 2.343f, kExothermBlind},
    {"7/10", 195.0f, 1.923f, kExothermBlind},      {"8/11", 225.0f, 1.666f, kExothermBlind},
    {"9/12", 240.0f, 1.562f, kExothermBlind},      {"N5", 125.0f, 2.999f, kExothermBlindDome},
    {"N6", 150.0f, 2.5f, kExothermBlindDome},      {"N7", 170.0f, 2.205f, kExothermBlindDome},
    {"N8", 205.0f, 1.829f, kExothermBlindDome},    {"N9", 230.0f, 1.63f, kExothermBlindDome},
    {"A80", 210.0f, 1.904f, kExothermOpen},        {"A100", 262.0f, 1.526f, kExothermOpen},
    {"A120", 315.0f, 1.27f, kExothermOpen},        {"A140", 368.0f, 1.087f, kExothermOpen},
    {"A160", 421.0f, 0.95f, kExothermOpen},        {"A180", 474.0f, 0.844f, kExothermOpen},
    {"A200", 527.0f, 0.759f, kExothermOpen},       {"A220", 580.0f, 0.69f, kExothermOpen},
    {"A240", 633.0f, 0.632f, kExothermOpen},       {"A260", 678.0f, 0.59f, kExothermOpen},
};

// Written as NAME and matched on reading; with another text here the heat properties of existing
// files would be skipped.
constexpr const char* kHeatName = "EXOTHERMIC_HEAT";

bool ValidPreset(int index) {
    return index >= 0 && index < kExothermPresetCount;
}

} // namespace

std::string ExothermPresetName(int index) {
    return kPresets[ValidPreset(index) ? index : 0].name;
}

// The id stays at -1, so the caller has to set it before the definition is stored for an entity.
CExothermDef MakeExothermPreset(int index) {
    // Done before any table access, so presetType also ends up as a real row: 22 and -1 both give
    // 0.
    if (!ValidPreset(index)) index = 0;
    CExothermDef d;
    d.ignitionTemperature = 500.0f;
    d.burnTime = kPresets[index].burnTime;
    d.heatRate = kPresets[index].heatRate;
    d.presetType = index;
    return d;
}

int ExothermPresetShapeGroup(int index) {
    return ValidPreset(index) ? kPresets[index].shapeGroup : kExothermUser;
}

int CExothermicCondition::findOrAddDef(int32_t id) {
    // Walks backwards so that the newest of several definitions with one id wins. The signed index
    // lets the loop end at -1, also for an empty list.
    for (int i = int(definitions.size()) - 1; i >= 0; --i)
        if (definitions[std::size_t(i)].id == id) return i;
    CExothermDef d;
    d.id = id;
    definitions.push_back(d);
    return int(definitions.size()) - 1;
}

// Returned by value: changes to the copy don't reach the list, and later growth of the vector
// can't invalidate it.
CExothermDef CExothermicCondition::getDefCopy(int32_t id) {
    return definitions[std::size_t(findOrAddDef(id))];
}

void CExothermicCondition::removeDef(int32_t id) {
    std::erase_if(definitions, [id](const CExothermDef& d) { return d.id == id; });
}

void CExothermicCondition::entityTypeChanged(int32_t number, int32_t type) {
    if (type == kExothermicType)
        findOrAddDef(number);
    else
        removeDef(number);
}

void CExothermicCondition::pruneDefs() {
    // Calling an empty std::function would throw, hence the test. A source that returns an empty
    // list is another case: it drops every definition.
    if (source_) pruneDefs(source_());
}

void CExothermicCondition::pruneDefs(const std::vector<int32_t>& exothermicNumbers) {
    std::erase_if(definitions, [&](const CExothermDef& d) {
        return std::find(exothermicNumbers.begin(), exothermicNumbers.end(), d.id) == exothermicNumbers.end();
    });
}

int CExothermicCondition::writeXml(CElem* parent) {
    pruneDefs();
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    XmlSetIntAttr(e, "VERSION", version);
    // Any nonzero enable is stored as 1, so a value of 2 comes back as 1.
    XmlSetFlagAttr(e, "ENABLE", enable != 0 ? 1 : 0);
    for (const CExothermDef& d : definitions) {
        CElem* x = XmlAddElement("EXOTHERM", e);
        XmlSetIntAttr(x, "TYPE", d.type);
        XmlSetIntAttr(x, "UUID", d.id);
        XmlSetFloatAttr(x, "IGNITION_TEMPERATURE", d.ignitionTemperature);
        XmlSetFloatAttr(x, "BURN_TIME", d.burnTime);
        XmlSetIntAttr(x, "PRESET_TYPE", d.presetType);
        CElem* p = XmlAddElement("PROPERTY", x);
        XmlSetIntAttr(p, "ID", 0);
        XmlSetTextAttr(p, "NAME", kHeatName);
        // The constant is written even when a table applies, so it survives a round trip beside
        // the table.
        XmlSetFloatAttr(p, "VALUE", d.heatRate);
        XmlSetIntAttr(p, "DEPENDENCY", d.dependency == 1 ? 1 : 0);
        // An empty table writes no child, and readXml then turns the dependency back to 0.
        if (d.dependency == 1 && !d.heatTable.empty()) WritePairTableXml(p, d.heatTable);
    }
    return 1;
}

int CExothermicCondition::readXml(const CElem* elem) {
    pruneDefs();
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    // Starting from 0 makes an absent VERSION overwrite the member with 0, whereas enable below is
    // assigned only when its attribute was read.
    int32_t v = 0;
    ReadIntAttr(elem, "VERSION", v);
    version = v;
    int32_t en = 0;
    if (ReadIntAttr(elem, "ENABLE", en)) enable = en;
    // Cleared only after the element was accepted, so a refused element costs no more than the
    // pruned definitions.
    definitions.clear();
    for (const CElem* x : elem->GetChildren()) {
        if (x->GetName() != "EXOTHERM") continue;
        CExothermDef d;
        ReadIntAttr(x, "TYPE", d.type);
        ReadIntAttr(x, "UUID", d.id);
        ReadFloatAttr(x, "IGNITION_TEMPERATURE", d.ignitionTemperature);
        ReadFloatAttr(x, "BURN_TIME", d.burnTime);
        ReadIntAttr(x, "PRESET_TYPE", d.presetType);
        for (const CElem* p : x->GetChildren()) {
            if (!tn::EqualsNoCase(p->GetName(), "PROPERTY")) continue;
            std::string name;
            if (!VariantGetText(p->GetAttribute("NAME"), name) || !tn::EqualsNoCase(name, kHeatName))
                continue;
            ReadFloatAttr(p, "VALUE", d.heatRate);
            int32_t dep = 0;
            ReadIntAttr(p, "DEPENDENCY", dep);
            d.dependency = dep;
            if (d.dependency != 0) {
                if (p->GetChildren().empty())
                    d.dependency = 0;
                else {
                    d.heatTable.clear();
                    // Takes the first child whatever its element name is; the empty() test above
                    // keeps front() valid.
                    XmlNode_ReadTable(p->GetChildren().front(), d.heatTable);
                }
            }
        }
        // Definitions from the file aren't compared with the source here; one with a foreign id
        // stays until the next prune.
        definitions.push_back(std::move(d));
    }
    return 1;
}
