#include "setup/model/simentity/prepentity.h"

#include "platform/base/debuglog.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepdata.h"

#include <utility>

namespace {

std::function<CPrepData*()>& ActiveSource() {
    static std::function<CPrepData*()> source;
    return source;
}

} // namespace

void SetActivePrepDataSource(std::function<CPrepData*()> source) {
    ActiveSource() = std::move(source);
}

CPrepData* GetActivePrepData() {
    return ActiveSource() ? ActiveSource()() : nullptr;
}

CPrepEntity::CPrepEntity(int32_t number_, int32_t type_, int32_t part_, std::string name_,
                         CPrepData* prepData_, const CInit* initSource, CEntity* modelEntity_)
    : number(number_), name(std::move(name_)), type(type_), part(part_), prepData(prepData_) {
    if (initSource != nullptr) ownInit = *initSource;
    setModelEntity(modelEntity_);
    if (type == ENTITY_CHANNEL) channel = std::make_unique<CChannel>();
    syncSleeveDefinition();
    syncDevices();
}

CPrepEntity::~CPrepEntity() = default;

void CPrepEntity::setModelEntity(CEntity* entity) {
    modelEntity = entity;
    modelLink = entity != nullptr ? entity->stamp : 0;
}

CPrepData* CPrepEntity::sleeveOwner() const {
    return prepData != nullptr ? prepData : GetActivePrepData();
}

void CPrepEntity::syncSleeveDefinition() {
    if (CPrepData* owner = sleeveOwner()) owner->exothermic.entityTypeChanged(number, type);
}

void CPrepEntity::setType(int32_t newType) {
    if (newType == type) return;
    type = newType;
    channel.reset();
    if (type == ENTITY_CHANNEL) channel = std::make_unique<CChannel>();
    syncSleeveDefinition();
    syncDevices();
}

void CPrepEntity::setSubKind(int32_t newPart) {
    part = newPart;
    syncDevices();
}

void CPrepEntity::syncDevices() {
    const int32_t wanted = type == ENTITY_CAST ? part : PART_NONE;
    if (wanted == devicesPart_) return;
    devices.setPart(type, part, number, name);
    if (devices.basin) devices.basin->prepLink = this; // takes the melt temperature when fed in place
    devicesPart_ = wanted;
}

void CPrepEntity::setNumber(int32_t newNumber) {
    number = newNumber;
    if (devices.insideGate) devices.insideGate->entityIds.assign(1, number);
}

std::string CPrepEntity::getCommercialName() {
    CInit& init = initialCondition();
    init.temperatureConstant = 1;
    init.temperature = kChannelTemperature;
    CPrepData* owner = sleeveOwner();
    if (owner == nullptr || !owner->materialLoader ||
        !owner->materialLoader(materialRecord(), kChannelMaterialIndex, "Commercial Name"))
        tn::DebugOutF("CPrepEntity::getCommercialName(): material %d not loaded for \"%s\"\n",
                      kChannelMaterialIndex, name.c_str());
    return {};
}

CInit& CPrepEntity::initialCondition() {
    return modelEntity != nullptr ? modelEntity->initialCondition : ownInit;
}

const CInit& CPrepEntity::initialCondition() const {
    return modelEntity != nullptr ? modelEntity->initialCondition : ownInit;
}

CMaterialInfo& CPrepEntity::materialRecord() {
    return modelEntity != nullptr ? modelEntity->material : material;
}

const CMaterialInfo& CPrepEntity::materialRecord() const {
    return modelEntity != nullptr ? modelEntity->material : material;
}

int CPrepEntity::save(ZIF_FILE* f, float version) const {
    return materialRecord().save(f) != 0 && initialCondition().save(f) != 0 && devices.save(f, version) != 0
               ? 1
               : 0;
}

long long CPrepEntity::load(ZIF_FILE* f, float version) {
    // Read into copies so a damaged block leaves the twin as it was.
    CMaterialInfo m = materialRecord();
    CInit init = initialCondition();
    CCastPartDevices d(devices);
    const long long a = m.load(f, version);
    if (a < 0) return -1;
    const long long b = init.load(f);
    if (b < 0) return -1;
    const long long c = d.load(f, version, number, name);
    if (c < 0) return -1;
    materialRecord() = m;
    initialCondition() = init;
    devices = std::move(d);
    if (devices.basin) devices.basin->prepLink = this;
    return a + b + c;
}
