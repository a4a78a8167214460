#include "setup/model/simentity/prepdata.h"

#include "setup/model/entity/entity.h"

CPrepData::CPrepData() {
    sensors.setSimEntities(&simEntities);
    // Sleeve definitions are pruned against this project's own EXOTHERMIC twins.
    exothermic.setExothermicSource([this] { return simEntities.numbersOfType(ENTITY_EXOTHERMIC); });
}

CPrepData::~CPrepData() = default;
