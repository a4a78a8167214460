/*
 * Keeps one powder record for each cast overflow entity and moves these records to and from XML.
 * writeXml first calls syncEntities, which adds and erases records until they match the entity
 * pool, and then writes through WriteRecord and WriteProperty, where forSetup chooses the
 * condition form or the solver's companion. readXml rebuilds the records from such an element. The
 * map key and the record's entity field must hold the same number, since lookups use the key and
 * the written ENTITY comes from the field.
 */
#include "setup/model/simentity/floatexo.h"

#include "common/io/xmlelem.h"
#include "platform/base/text.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/property.h"

#include <string>
#include <vector>

namespace {

std::unique_ptr<CProperty> DefaultProperty(const char* name) {
    auto p = std::make_unique<CProperty>();
    p->name = name;
    p->ID = 1;
    p->values = {boost::any(PropertyPair(0.0f, 0.0f))};
    return p;
}

// syncEntities and writeXml share this test, so the entities written are the ones whose records
// were kept.
bool IsPowderEntity(const CPrepEntity& s) {
    return s.kind == ENTITY_CAST && s.part == PART_OVERFLOW;
}

constexpr const char* kHeatFluxName = "HEAT_FLUX";
constexpr const char* kTemperatureName = "TEMPERATURE";

// The solver takes the heat or temperature of a record only from a table over time, so in the
// set-up companion a constant goes out as the two-point time table (0, v), (1e10, v); the
// condition file keeps the constant as it is.
void WriteProperty(CElem* parent, const CProperty& p, int forSetup) {
    if (forSetup == 0 || !p.isConstant()) {
        WritePropertyXml(parent, p);
        return;
    }
    // The pointer form of any_cast gives null for an entry of another type, which then counts as 0
    // instead of throwing.
    const PropertyPair* v = boost::any_cast<PropertyPair>(&p.values.front());
    const float value = v != nullptr ? v->second : 0.0f;
    // Works on a copy, so name and ID carry over and the record stays constant. A value of 5000
    // goes out as (0, 5000) and (1e10, 5000) with dependency 0, time.
    CProperty table(p);
    table.dependency = 0;
    table.values = {boost::any(PropertyPair(0.0f, value)), boost::any(PropertyPair(1e10f, value))};
    WritePropertyXml(parent, table);
}

void WriteRecord(CElem* parent, const CFloatExotherm& r, int forSetup) {
    CElem* e = XmlAddElement("FLOAT_EXOTHERM", parent);
    SetBoolTextAttr(e, "ENABLE", r.enable);
    XmlSetIntAttr(e, "ENTITY", r.entity);
    XmlSetFloatAttr(e, "START_TIME", r.startTime);
    XmlSetTextAttr(e, "TYPE", FloatExothermTypeName(r.type));
    // The condition file takes both properties whatever the type, so the values of a type not in
    // use are kept.
    const bool flux = forSetup == 0 || r.type == CFloatExotherm::kFlux;
    const bool temperature = forSetup == 0 || r.type == CFloatExotherm::kTemperature;
    if (flux) WriteProperty(e, *r.heatFlux, forSetup);
    if (temperature) WriteProperty(e, *r.temperature, forSetup);
}

} // namespace

CFloatExotherm::CFloatExotherm(int32_t entityNumber)
    : entity(entityNumber), heatFlux(DefaultProperty(kHeatFluxName)),
      temperature(DefaultProperty(kTemperatureName)) {}

// Copies the properties themselves, so both pointers must be set in the source. Declaring this
// constructor leaves the class without a move constructor: std::move on a record copies it as
// well.
CFloatExotherm::CFloatExotherm(const CFloatExotherm& other)
    : entity(other.entity), enable(other.enable), type(other.type),
      heatFlux(std::make_unique<CProperty>(*other.heatFlux)),
      temperature(std::make_unique<CProperty>(*other.temperature)), startTime(other.startTime) {}

CFloatExotherm& CFloatExotherm::operator=(const CFloatExotherm& other) {
    if (this != &other) {
        entity = other.entity;
        enable = other.enable;
        type = other.type;
        *heatFlux = *other.heatFlux;
        *temperature = *other.temperature;
        startTime = other.startTime;
    }
    return *this;
}

CFloatExotherm::~CFloatExotherm() = default;

const char* FloatExothermTypeName(int32_t type) {
    switch (type) {
    case CFloatExotherm::kTemperature:
        return "TEMPERATURE";
    case CFloatExotherm::kAdiabatic:
        return "ADIABATIC";
    default:
        return "FLUX";
    }
}

int32_t FloatExothermTypeFromName(std::string_view name) {
    if (tn::EqualsNoCase(name, "TEMPERATURE")) return CFloatExotherm::kTemperature;
    if (tn::EqualsNoCase(name, "ADIABATIC")) return CFloatExotherm::kAdiabatic;
    return CFloatExotherm::kFlux;
}

CFloatExothermCondition::~CFloatExothermCondition() = default;

CFloatExotherm& CFloatExothermCondition::getExotherm(int32_t entity) {
    return records.try_emplace(entity, entity).first->second;
}

bool CFloatExothermCondition::syncEntities(const CSimEntityPool* setupData) {
    if (setupData == nullptr) return false;
    bool changed = false;
    std::vector<int32_t> wanted;
    for (const auto& s : setupData->entities)
        if (IsPowderEntity(*s)) wanted.push_back(s->number);
    for (int32_t n : wanted)
        if (records.try_emplace(n, n).second) changed = true;
    // A pool without overflows leaves wanted empty, and then all records go.
    changed |= std::erase_if(records, [&](const auto& kv) {
                   return std::find(wanted.begin(), wanted.end(), kv.first) == wanted.end();
               }) > 0;
    return changed;
}

void CFloatExothermCondition::renumber(const std::map<int32_t, int32_t>& oldToNew) {
    if (oldToNew.empty()) return;
    // Two maps let numbers shift or swap. With 1 to 2 and 2 to 3, renaming in place would bring
    // record 1 onto the number record 2 still holds.
    std::map<int32_t, CFloatExotherm> moved, stay;
    for (auto& [number, record] : records) {
        const auto it = oldToNew.find(number);
        if (it == oldToNew.end()) {
            stay.emplace(number, std::move(record));
        } else {
            record.entity = it->second;
            // If two old numbers map to the same new one, the record with the lower old number
            // stays, as the loop runs in ascending order and emplace does not overwrite.
            moved.emplace(it->second, std::move(record));
        }
    }
    for (auto& kv : stay)
        moved.insert(std::move(kv)); // a moved record keeps its number
    records = std::move(moved);
}

int CFloatExothermCondition::writeXml(CElem* parent, int forSetup, const CSimEntityPool* setupData) {
    // Runs before the parent check, so records follow the entities even when 0 is returned.
    syncEntities(setupData);
    if (parent == nullptr) return 0;
    CElem* e = XmlAddElement(kElement, parent);
    SetBoolTextAttr(e, "ENABLE", enable);
    if (setupData != nullptr) {
        for (const auto& s : setupData->entities)
            if (IsPowderEntity(*s)) WriteRecord(e, getExotherm(s->number), forSetup);
    } else {
        for (const auto& kv : records)
            WriteRecord(e, kv.second, forSetup);
    }
    return 1;
}

int CFloatExothermCondition::readXml(const CElem* elem, const CSimEntityPool*) {
    if (elem == nullptr || elem->GetName() != kElement) return 0;
    ReadBoolAttr(elem, "ENABLE", enable);
    records.clear();
    for (const CElem* child : elem->GetChildren()) {
        if (child->GetName() != "FLOAT_EXOTHERM") continue;
        CFloatExotherm r;
        if (!ReadBoolAttr(child, "ENABLE", r.enable) || !ReadIntAttr(child, "ENTITY", r.entity) ||
            !ReadFloatAttr(child, "START_TIME", r.startTime))
            continue;
        std::string type;
        VariantGetText(child->GetAttribute("TYPE"), type);
        r.type = FloatExothermTypeFromName(type);
        for (const CElem* p : child->GetChildren()) {
            if (p->GetName() != "PROPERTY") continue;
            CProperty read = *DefaultProperty("");
            // A property that cannot be read leaves the record's default in place.
            if (!read.readXml(p)) continue;
            // Only (x, y) pairs can be written back.
            std::erase_if(read.values,
                          [](const boost::any& v) { return boost::any_cast<PropertyPair>(&v) == nullptr; });
            if (read.name == kHeatFluxName)
                *r.heatFlux = read;
            else if (read.name == kTemperatureName)
                *r.temperature = read;
        }
        records.emplace(r.entity, std::move(r));
    }
    return 1;
}
