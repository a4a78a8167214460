/*
 * Reads, writes, deep-copies and renumbers a tree in which a condition holds cycles, a cycle holds
 * entity presets, and a preset holds its temperature and heat-transfer properties. Each readXml
 * first checks the element's name and returns 0 on a mismatch. Otherwise it fills its own fields,
 * passes child elements down and returns 1, and a parent keeps a newly made child only on that 1.
 * writeXml walks the same tree and appends to the given parent element. The node classes are not
 * copyable, so assign rebuilds the tree object by object, while renumber edits entity numbers in
 * place.
 */
#include "setup/persist/entitypresets.h"

#include "common/io/xmlelem.h"
#include "platform/base/variant.h"
#include "setup/model/values/property.h"
#include "setup/model/values/xmltable.h"

namespace {

const char* BoolText(bool b) { return b ? "TRUE" : "FALSE"; }

// A boolean attribute; false and `out` unchanged when absent or not a boolean.
bool ReadBoolAttr(const CElem* elem, const char* name, bool& out) {
    const tn::Variant v = elem->GetAttribute(name);
    if (v.isEmpty()) return false;
    // Converted into a local first, so a failing conversion cannot disturb the caller's value.
    bool b = false;
    if (!v.toBool(b)) return false;
    out = b;
    return true;
}

const CElem* FirstChildNamed(const CElem* elem, std::string_view name) {
    for (const CElem* c : elem->GetChildren())
        if (c->GetName() == name) return c;
    return nullptr;
}

// Copies the shared fields one by one because the base class's assignment is protected and out of
// reach here. Fields of derived classes are not covered: the caller copies neighbourId itself. A
// field added to CEntityProperty must be added here too, or assign will lose it.
void CopyProperty(CEntityProperty& to, const CEntityProperty& from) {
    to.name = from.name;
    to.dependency = from.dependency;
    to.constant = from.constant;
    to.value = from.value;
    to.table = from.table;
}

} // namespace

CEntityProperty::~CEntityProperty() = default;

int CEntityProperty::readXml(const CElem* elem) {
    // The name set by the constructor doubles as the expected tag, so one reader serves each kind
    // of property.
    if (elem == nullptr || elem->GetName() != name) return 0;
    // Reset before reading, so an absent CONSTANT means false even for kinds whose constructor
    // starts with true.
    constant = false;
    ReadBoolAttr(elem, "CONSTANT", constant);
    value = 0.0f;
    ReadFloatAttr(elem, "VALUE", value);
    std::string dep;
    // An absent DEPENDENCY counts as time. Text other than the two known words matches no branch
    // and leaves the code the object already had.
    if (!Variant_GetString(elem->GetAttribute("DEPENDENCY"), dep)) {
        dependency = 1;
    } else if (dep == "TIME") {
        dependency = 1;
    } else if (dep == "TEMPERATURE") {
        dependency = 2;
    }
    // Points are gathered in a local and moved in, so they replace the old table instead of
    // extending it. Without a TABLE child the old table stays.
    if (const CElem* t = FirstChildNamed(elem, "TABLE")) {
        std::vector<Float2> points;
        XmlNode_ReadTable(t, points);
        table = std::move(points);
    }
    return 1;
}

// Returns the new element so that overrides and the preset can add their own attributes to it.
CElem* CEntityProperty::writeXml(CElem* parent) const {
    CElem* elem = XmlAddElement(name, parent);
    XmlSetTextAttr(elem, "CONSTANT", BoolText(constant));
    XmlSetFloatAttr(elem, "VALUE", value);
    // A code other than 1 or 2 does not survive a round trip: 7 writes no attribute and is read
    // back as 1.
    if (dependency == 1) XmlElem_AppendString(elem, "DEPENDENCY", "TIME");
    else if (dependency == 2) XmlElem_AppendString(elem, "DEPENDENCY", "TEMPERATURE");
    if (!constant) WritePairTableXml(elem, table);
    return elem;
}

// Adds nothing to the base reader. The ID attribute is ignored, as the position in initTempDyns is
// what identifies an entry.
int CPropInitTempDyn::readXml(const CElem* elem) {
    return CEntityProperty::readXml(elem) == 1 ? 1 : 0;
}

int CPropHTC::readXml(const CElem* elem) {
    const int result = CEntityProperty::readXml(elem);
    // Reset only once the base has accepted the element, so a mismatch leaves neighbourId alone
    // too.
    if (result == 1) {
        neighbourId = -1;
        ReadIntAttr(elem, "ENTITYID", neighbourId);
    }
    return result;
}

CElem* CPropHTC::writeXml(CElem* parent) const {
    CElem* elem = CEntityProperty::writeXml(parent);
    XmlSetFlagAttr(elem, "ENTITYID", neighbourId);
    return elem;
}

CEntityPreset::~CEntityPreset() = default;

int CEntityPreset::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "ENTITY_PRESET") return 0;
    entityId = -1;
    ReadIntAttr(elem, "ID", entityId);
    hasInitTemp = false;
    htcs.clear();
    for (const CElem* c : elem->GetChildren()) {
        // All INIT_TEMP children read into the one member, so the last one wins; the other two
        // kinds get a new object per element.
        if (c->GetName() == initTemp.name) {
            if (initTemp.readXml(c) == 1) hasInitTemp = true;
        } else if (c->GetName() == "HTC") {
            auto htc = std::make_unique<CPropHTC>();
            if (htc->readXml(c) == 1) htcs.push_back(std::move(htc));
        } else if (c->GetName() == "INIT_TEMP_DYN") {
            auto dyn = std::make_unique<CPropInitTempDyn>();
            if (dyn->readXml(c) == 1) {
                initTempDyns.push_back(std::move(dyn));
                hasInitTempDyn = true;
            }
        }
    }
    return 1;
}

int CEntityPreset::writeXml(CElem* parent) const {
    CElem* elem = XmlAddElement("ENTITY_PRESET", parent);
    XmlSetFlagAttr(elem, "ID", entityId);
    // A temperature held while hasInitTemp is false stays in memory only.
    if (hasInitTemp) initTemp.writeXml(elem);
    for (const auto& h : htcs)
        h->writeXml(elem);
    // IDs are positions counted from 0 within this entity: two dynamic temperatures get 0 and 1.
    int index = 0;
    for (const auto& d : initTempDyns) {
        CElem* e = d->writeXml(elem);
        XmlSetFlagAttr(e, "ID", index++);
    }
    return 1;
}

void CEntityPreset::assign(const CEntityPreset& source) {
    // Needed because the vectors are cleared before copying: without it, self-assignment would
    // empty the preset.
    if (&source == this) return;
    htcs.clear();
    initTempDyns.clear();
    entityId = source.entityId;
    hasInitTemp = source.hasInitTemp;
    hasInitTempDyn = source.hasInitTempDyn;
    // Copied even when hasInitTemp is false, so the copy also keeps a value that is not written.
    CopyProperty(initTemp, source.initTemp);
    for (const auto& h : source.htcs) {
        auto copy = std::make_unique<CPropHTC>();
        CopyProperty(*copy, *h);
        copy->neighbourId = h->neighbourId;
        htcs.push_back(std::move(copy));
    }
    for (const auto& d : source.initTempDyns) {
        auto copy = std::make_unique<CPropInitTempDyn>();
        CopyProperty(*copy, *d);
        initTempDyns.push_back(std::move(copy));
    }
}

CEntityPresetCycle::~CEntityPresetCycle() = default;

int CEntityPresetCycle::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "CYCLE") return 0;
    cycleNo = -1;
    ReadIntAttr(elem, "NO", cycleNo);
    htType = 0;
    ReadIntAttr(elem, "HT_TYPE", htType);
    // Presets are appended; the condition reads each CYCLE into a new object, so there the list
    // starts empty.
    for (const CElem* c : elem->GetChildren()) {
        if (c->GetName() != "ENTITY_PRESET") continue;
        auto preset = std::make_unique<CEntityPreset>();
        if (preset->readXml(c) == 1) presets.push_back(std::move(preset));
    }
    return 1;
}

int CEntityPresetCycle::writeXml(CElem* parent) const {
    CElem* elem = XmlAddElement("CYCLE", parent);
    XmlSetFlagAttr(elem, "NO", cycleNo);
    XmlSetHtTypeAttr(elem, htType);
    for (const auto& p : presets)
        p->writeXml(elem);
    return 1;
}

void CEntityPresetCycle::assign(const CEntityPresetCycle& source) {
    if (&source == this) return;
    presets.clear();
    cycleNo = source.cycleNo;
    htType = source.htType;
    for (const auto& p : source.presets) {
        auto copy = std::make_unique<CEntityPreset>();
        // Goes through assign since the copy constructor is deleted; this gives the copy
        // properties of its own.
        copy->assign(*p);
        presets.push_back(std::move(copy));
    }
}

CEntityPresetCondition::~CEntityPresetCondition() = default;

int CEntityPresetCondition::readXml(const CElem* elem) {
    if (elem == nullptr || elem->GetName() != "CYCLE_ENTITY_PRESET") return 0;
    // No reset beforehand: an element without ENABLE keeps the current setting.
    ReadBoolAttr(elem, "ENABLE", enable);
    for (const CElem* c : elem->GetChildren()) {
        if (c->GetName() != "CYCLE") continue;
        auto cycle = std::make_unique<CEntityPresetCycle>();
        if (cycle->readXml(c) == 1) cycles.push_back(std::move(cycle));
    }
    return 1;
}

int CEntityPresetCondition::writeXml(CElem* parent) const {
    CElem* elem = XmlAddElement("CYCLE_ENTITY_PRESET", parent);
    XmlSetTextAttr(elem, "ENABLE", BoolText(enable));
    for (const auto& c : cycles)
        c->writeXml(elem);
    return 1;
}

void CEntityPresetCondition::assign(const CEntityPresetCondition& source) {
    if (&source == this) return;
    cycles.clear();
    enable = source.enable;
    for (const auto& c : source.cycles) {
        auto copy = std::make_unique<CEntityPresetCycle>();
        copy->assign(*c);
        cycles.push_back(std::move(copy));
    }
}

void CEntityPresetCondition::renumber(const std::map<int32_t, int32_t>& oldToNew) {
    // False for an entity the renumbering removed (mapped to a negative number).
    auto remap = [&](int32_t& id) {
        const auto it = oldToNew.find(id);
        // Looked up before the sign test, so an unset number of -1 that is not in the map counts
        // as kept.
        if (it == oldToNew.end()) return true;
        id = it->second;
        return id >= 0;
    };
    for (auto& cycle : cycles) {
        auto& presets = cycle->presets;
        // The predicate also rewrites the numbers, which works because erase_if on a vector calls
        // it once per element. A second call could follow a chain: with 4 -> 3 and 3 -> -1, an
        // entity 4 must end as 3, not be removed.
        std::erase_if(presets, [&](const std::unique_ptr<CEntityPreset>& p) {
            if (!remap(p->entityId)) return true;
            // Reached only for presets that stay; the neighbours of a dropped preset go with it.
            std::erase_if(p->htcs, [&](const std::unique_ptr<CPropHTC>& h) { return !remap(h->neighbourId); });
            return false;
        });
    }
}
