// Floating exothermic powder: powder spread on the free melt surface of overflows and open
// risers. CFloatExothermCondition (key and element "FLOAT_EXOTHERM_CONDITION") keeps one
// CFloatExotherm per CAST entity of part OVERFLOW, keyed by the entity's number.
//
// CFloatExotherm:
//   | member      | meaning                                              | default         |
//   | entity      | entity number (the record's key)                     | ctor            |
//   | enable      | powder applied on this entity                        | false           |
//   | type        | 0 "FLUX", 1 "TEMPERATURE", 2 "ADIABATIC"             | 0               |
//   | heatFlux    | PROPERTY "HEAT_FLUX", ID 1, one value; used by FLUX  | (0, 0)          |
//   | temperature | PROPERTY "TEMPERATURE", ID 1, one value; TEMPERATURE | (0, 0)          |
//   | startTime   | seconds                                              | 0               |
//
// Element (condition XML: both properties; set-up XML companion: only the one the type uses,
// none for ADIABATIC):
//   <FLOAT_EXOTHERM_CONDITION ENABLE="TRUE">
//       <FLOAT_EXOTHERM ENABLE="TRUE" ENTITY="3" START_TIME="2.5" TYPE="FLUX">
//           <PROPERTY ID="1" NAME="HEAT_FLUX" VALUE="5000"/>
//           <PROPERTY ID="1" NAME="TEMPERATURE" VALUE="0"/>
//       </FLOAT_EXOTHERM>
//   </FLOAT_EXOTHERM_CONDITION>
// The writer first brings the records in step with the simulation entities and then writes
// one child per CAST/OVERFLOW twin in pool order.
//
// Reading: ENABLE when present; every record is erased; a FLOAT_EXOTHERM child counts only
// with ENABLE, ENTITY and START_TIME; TYPE is compared case-blind ("TEMPERATURE" 1,
// "ADIABATIC" 2, anything else or absent 0); PROPERTY children named HEAT_FLUX and
// TEMPERATURE replace the record's properties, others are ignored; the first record of an
// entity number wins.
//
// The condition has no set-up file section, project block or summary items.
#pragma once

#include "setup/model/conditions/condition.h"

#include <cstdint>
#include <map>
#include <memory>

class CElem;
class CSimEntityPool;
class CProperty;

class CFloatExotherm {
public:
    enum Type : int32_t { kFlux = 0, kTemperature = 1, kAdiabatic = 2 };

    explicit CFloatExotherm(int32_t entityNumber = 0);
    CFloatExotherm(const CFloatExotherm& other);
    CFloatExotherm& operator=(const CFloatExotherm& other);
    virtual ~CFloatExotherm();

    int32_t entity = 0;
    bool enable = false;
    int32_t type = kFlux;
    std::unique_ptr<CProperty> heatFlux;
    std::unique_ptr<CProperty> temperature;
    float startTime = 0.0f;
};

// "FLUX", "TEMPERATURE", "ADIABATIC"; "FLUX" for an unknown code.
const char* FloatExothermTypeName(int32_t type);
// Case-blind; "TEMPERATURE" 1, "ADIABATIC" 2, every other text 0.
int32_t FloatExothermTypeFromName(std::string_view name);

class CFloatExothermCondition : public CCondition {
public:
    static constexpr const char* kKey = "FLOAT_EXOTHERM_CONDITION";
    static constexpr const char* kElement = "FLOAT_EXOTHERM_CONDITION";

    CFloatExothermCondition() : CCondition(kKey) {}
    CFloatExothermCondition(const CFloatExothermCondition&) = default;
    CFloatExothermCondition& operator=(const CFloatExothermCondition&) = default;
    ~CFloatExothermCondition() override;

    std::map<int32_t, CFloatExotherm> records;
    bool enable = false;

    // Adds a default record for every CAST/OVERFLOW entity of the set-up's simulation entities
    // that has none and erases every record whose entity is no longer one; true when anything
    // changed. Without entities nothing changes.
    bool syncEntities(const CSimEntityPool* entities);
    // The record of an entity number, created with defaults when absent.
    CFloatExotherm& getExotherm(int32_t entity);
    // Moves records of renumbered entities to their new numbers all at once. A record that
    // does not move loses its number to a moved one (its entity is gone).
    void renumber(const std::map<int32_t, int32_t>& oldToNew);

    // Syncs (with the simulation entities), then appends the element under `parent`: 1, or 0
    // without a parent. Without entities every record is written in number order.
    int writeXml(CElem* parent, int forSetup, const CSimEntityPool* entities);
    // 1 after reading the element, 0 (nothing changed) for another element or none.
    int readXml(const CElem* elem, const CSimEntityPool* entities);
};
