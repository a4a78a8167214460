// CPrepData: the set-up data of one project, as far as the simulation entities, the floating
// exotherm and the sensors need it. It owns the simulation entity pool and the conditions
// that follow the simulation entities, and it is the pool's link to the exothermic model.
// Conditions keyed by entity number (sleeve definitions, floating exotherm records) move
// with their entities when the pool's update meets renumbered entities.
//
// The exothermic condition prunes its definitions against the EXOTHERMIC twins of this set-up
// data's own pool (never against another project's).
//
// Materials: loading a database material (the channel default material) needs the
// materials-database reader of the set-up persistence; it is handed in as `materialLoader`.
// Without one the material stays unassigned and the debug output says so.
#pragma once

#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/devices/sleeve.h"

#include <cstdint>
#include <functional>
#include <string_view>

class CMaterialInfo;

class CPrepData {
public:
    // Loads the material of `index` from the materials database (the project's or the default
    // one), with `column` naming the name column to show; false when it could not be loaded
    // (the record must then be unchanged).
    using MaterialLoader = std::function<bool(CMaterialInfo& out, int32_t index, std::string_view column)>;

    CPrepData();
    virtual ~CPrepData();
    CPrepData(const CPrepData&) = delete;
    CPrepData& operator=(const CPrepData&) = delete;

    CExothermicCondition exothermic;
    CSimEntityPool simEntities;
    CFloatExothermCondition floatExotherm;
    CSensorList sensors; // parents come from simEntities
    MaterialLoader materialLoader;
};
