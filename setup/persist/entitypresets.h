// Entity presets of cyclic casting: per cycle and per entity a fixed initial temperature,
// dynamic initial temperatures (tables over time, each its own time window) and
// heat-transfer coefficients towards neighbouring entities.
//
// Units: °C, s and W/(m²·K), in memory and in both files that carry the presets (the
// condition XML file and the solver set-up file's XML companion, both as the element below).
// Entities are named by entity number, the index the solver uses for per-entity data.
//
//   <CYCLE_ENTITY_PRESET ENABLE="TRUE">
//     <CYCLE NO="1" HT_TYPE="0">
//       <ENTITY_PRESET ID="2">
//         <INIT_TEMP CONSTANT="TRUE" VALUE="250"/>               only while hasInitTemp
//         <HTC CONSTANT="FALSE" VALUE="0" DEPENDENCY="TIME" ENTITYID="3">
//           <TABLE TYPE="XY_PAIR"><![CDATA[|  XI  |  YI  |       only while not constant
//   0     1500
//   ]]></TABLE></HTC>
//         <INIT_TEMP_DYN CONSTANT="FALSE" VALUE="0" DEPENDENCY="TIME" ID="0">...  ID not read
//
// Preset dependency codes are their own: 1 "TIME", 2 "TEMPERATURE" (not the property
// nodes' 0 and 3); other codes write no DEPENDENCY. Booleans are "TRUE"/"FALSE". An attribute
// that does not convert counts as absent. Table rows that do not scan read as (0, 0).
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CElem;

class CEntityProperty {
public:
    virtual ~CEntityProperty();
    // 0 when the element is not named `name` (nothing changed), else 1.
    virtual int readXml(const CElem* elem);
    // Appends the element named `name` and returns it.
    virtual CElem* writeXml(CElem* parent) const;

    std::string name;
    int32_t dependency = 1;
    bool constant = false;
    float value = 0.0f;
    std::vector<Float2> table;

protected:
    explicit CEntityProperty(std::string n, bool isConstant) : name(std::move(n)), constant(isConstant) {}
    CEntityProperty(const CEntityProperty&) = default;
    CEntityProperty& operator=(const CEntityProperty&) = default;
};

class CPropInitTemp : public CEntityProperty {
public:
    CPropInitTemp() : CEntityProperty("INIT_TEMP", true) {}
    CPropInitTemp(const CPropInitTemp&) = default;
    CPropInitTemp& operator=(const CPropInitTemp&) = default;
};

class CPropInitTempDyn : public CEntityProperty {
public:
    CPropInitTempDyn() : CEntityProperty("INIT_TEMP_DYN", false) {}
    CPropInitTempDyn(const CPropInitTempDyn&) = default;
    int readXml(const CElem* elem) override;
};

class CPropHTC : public CEntityProperty {
public:
    CPropHTC() : CEntityProperty("HTC", true) {}
    CPropHTC(const CPropHTC&) = default;
    int readXml(const CElem* elem) override;
    CElem* writeXml(CElem* parent) const override;

    int32_t neighbourId = -1; // XML "ENTITYID"
};

class CEntityPreset {
public:
    CEntityPreset() = default;
    CEntityPreset(const CEntityPreset&) = delete;
    CEntityPreset& operator=(const CEntityPreset&) = delete;
    virtual ~CEntityPreset();

    int readXml(const CElem* elem);
    int writeXml(CElem* parent) const;
    void assign(const CEntityPreset& source);

    int32_t entityId = -1; // XML "ID"
    bool hasInitTemp = false;
    bool hasInitTempDyn = false;
    CPropInitTemp initTemp;
    std::vector<std::unique_ptr<CPropHTC>> htcs;
    std::vector<std::unique_ptr<CPropInitTempDyn>> initTempDyns;
};

class CEntityPresetCycle {
public:
    CEntityPresetCycle() = default;
    CEntityPresetCycle(const CEntityPresetCycle&) = delete;
    CEntityPresetCycle& operator=(const CEntityPresetCycle&) = delete;
    virtual ~CEntityPresetCycle();

    int readXml(const CElem* elem);
    int writeXml(CElem* parent) const;
    void assign(const CEntityPresetCycle& source);

    int32_t cycleNo = -1; // 1-based; 0 for "No Cycle"; XML "NO"
    int32_t htType = 0;   // 0 fixed, 1 dynamic; XML "HT_TYPE"
    std::vector<std::unique_ptr<CEntityPreset>> presets;
};

class CEntityPresetCondition {
public:
    CEntityPresetCondition() = default;
    CEntityPresetCondition(const CEntityPresetCondition&) = delete;
    CEntityPresetCondition& operator=(const CEntityPresetCondition&) = delete;
    virtual ~CEntityPresetCondition();

    // Appends the cycles read to those already held; ENABLE only when present.
    int readXml(const CElem* elem);
    int writeXml(CElem* parent) const;
    void assign(const CEntityPresetCondition& source);

    // Follows a renumbering of the entity pool: entity and neighbour numbers found in the map
    // take their new number; a preset whose entity maps to a negative number is dropped, as is
    // an HTC whose neighbour does. Numbers not in the map stay.
    void renumber(const std::map<int32_t, int32_t>& oldToNew);

    bool enable = false; // XML "ENABLE"
    std::vector<std::unique_ptr<CEntityPresetCycle>> cycles;
};
