// Test fixture of the model's tests: what the set-up data gives the simulation entities (the
// exothermic conditions, through CPrepDataLinks), with the pool and the sensor list beside
// them, so the model's own tests need no set-up data above the model.
#pragma once

#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"

namespace testsupport {

struct EntityOwner {
    EntityOwner() {
        sensors.setSimEntities(&simEntities);
        exothermic.setExothermicSource([this] { return simEntities.numbersOfType(ENTITY_EXOTHERMIC); });
    }
    EntityOwner(const EntityOwner&) = delete;
    EntityOwner& operator=(const EntityOwner&) = delete;

    CExothermicCondition exothermic;
    CFloatExothermCondition floatExotherm;
    CSimEntityPool simEntities;
    CSensorList sensors;
    CPrepDataLinks links{&exothermic, [this](const std::map<int32_t, int32_t>& m) { floatExotherm.renumber(m); }};
};

} // namespace testsupport
