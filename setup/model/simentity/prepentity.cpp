/*
 * Keeps one solver entity's kind, part, material, initial condition and process objects
 * consistent, and moves them to and from the set-up file and the project file. Material and
 * initial condition are reached through accessors that redirect to the model entity's data, so
 * changes made through them land in the model. A kind change must be followed by a part change
 * call, because only the latter rebuilds the process objects. Loading works on copies and commits
 * once the whole record has been read.
 */
#include "setup/model/simentity/prepentity.h"

#include "platform/base/debuglog.h"
#include "setup/model/devices/sleeve.h"
#include "setup/model/entity/entity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

#include <utility>

// The body's order matters: `number` must be stored before setKind, which reports it to the
// exothermic condition, and the kind must be set before setSubKind, which makes process objects
// only for CAST.
CPrepEntity::CPrepEntity(int32_t number_, int32_t kind_, int32_t part_, std::string name_, CPrepDataLinks* owner,
                         CInit* initSource_, CEntity* entity_)
    : number(number_), name(std::move(name_)), initSource(initSource_), entity(entity_) {
    keptValue1 = 0;
    legacyEventId = -1;
    keptValue2 = keptValue3 = 0;
    setKind(kind_, owner);
    setSubKind(part_);
    entityId = entity != nullptr ? entity->stamp : 0;
}

CPrepEntity::~CPrepEntity() = default;

void CPrepEntity::setModelEntity(CEntity* modelEntity) {
    entity = modelEntity;
    if (entity != nullptr) initSource = &entity->initialCondition;
    entityId = entity != nullptr ? entity->stamp : 0;
}

// Only the entity and its gate are changed here; sleeve definitions are keyed by number and are
// not moved by this call.
void CPrepEntity::setNumber(int32_t newNumber) {
    number = newNumber;
    if (devices.insideGate) devices.insideGate->entityIds.assign(1, number);
}

void CPrepEntity::setKind(int32_t newKind, CPrepDataLinks* owner) {
    if (newKind == kind) return;
    kind = newKind;
    channel.reset();
    if (kind == ENTITY_CHANNEL) channel = std::make_unique<CChannel>();
    // The kind and channel are already updated here, so a call without an owner still changes the
    // entity itself.
    if (owner == nullptr || owner->exothermic == nullptr) return;
    owner->exothermic->entityTypeChanged(number, kind);
}

void CPrepEntity::setSubKind(int32_t newPart) {
    // The process objects belong to a CAST part: a kind change away from CAST drops them on the
    // next call even when the part number stays.
    const int32_t wanted = kind == ENTITY_CAST ? newPart : PART_NONE;
    // Both values are compared because either can change alone. A MOLD given part 4 stores 4 but
    // has objects for -1; once it becomes CAST, setSubKind(4) finds the part equal yet 4 != -1,
    // and builds the basin. The initial -2 lets the first call through for every part.
    if (newPart == part && wanted == devicesPart_) return;
    part = newPart;
    if (wanted == devicesPart_) return;
    devices.setPart(kind, part, number, name);
    if (devices.basin) devices.basin->prepLink = this; // takes the melt temperature when fed in place
    devicesPart_ = wanted;
}

CMaterialInfo& CPrepEntity::getMaterialInfo() {
    return entity != nullptr ? entity->material : material;
}

const CMaterialInfo& CPrepEntity::getMaterialInfo() const {
    return entity != nullptr ? entity->material : material;
}

CInit& CPrepEntity::getInit() {
    return initSource != nullptr ? *initSource : init;
}

const CInit& CPrepEntity::getInit() const {
    return initSource != nullptr ? *initSource : init;
}

bool CPrepEntity::setDefaultMaterial() {
    // The temperature is set before the material is looked up, so it stays at 25 even when the
    // lookup fails.
    CInit& i = getInit();
    i.temperature = kDefaultTemperature;
    i.temperatureConstant = 1;
    if (getMaterialInfo().MIAI_GetConnection(kDefaultMaterialId, kDefaultSpec, {})) return true;
    tn::DebugOutF("CPrepEntity::setDefaultMaterial(): material %d not loaded for \"%s\"\n", kDefaultMaterialId,
                  name.c_str());
    return false;
}

// Returns a copy, so the substituted water reaches the record without being assigned to the
// entity.
CMaterialInfo CPrepEntity::recordMaterial() const {
    const CMaterialInfo& m = getMaterialInfo();
    if (kind != ENTITY_CHANNEL || m.materialId != -1) return m;
    CMaterialInfo water;
    if (!water.MIAI_GetConnection(kWaterMaterialId, kDefaultSpec, {}))
        tn::DebugOutF("CPrepEntity: water (material %d) not loaded for channel \"%s\"\n", kWaterMaterialId,
                      name.c_str());
    return water;
}

bool CPrepEntity::writeText(CSetupFile& f) const {
    f.text("%d\n", number);
    recordMaterial().writeText(f, CMaterialInfo::kCurveCount);
    getInit().writeText(f);
    return true;
}

bool CPrepEntity::writeBinary(CSetupFile& f) const {
    f.putInt(number);
    recordMaterial().writeBinary(f, CMaterialInfo::kCurveCount);
    getInit().writeBinary(f);
    return true;
}

int CPrepEntity::save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.i32(keptValue1);
    const CMaterialInfo& m = getMaterialInfo();
    // A material save returning 0 counts as a failure only when a material is assigned.
    if (!w.ok() || (m.save(f) == 0 && m.assigned != 0)) return 0;
    if (getInit().save(f) == 0) return 0;
    w.i32(channel ? 1 : 0);
    if (channel && w.ok() && channel->save(f, version) == 0) return 0;
    // keptValue3 goes before keptValue2; load reads them in the same order.
    w.i32(keptValue3);
    w.i32(keptValue2);
    if (!w.ok() || devices.save(f, version) == 0) return 0; // basin .. gate flags, plunger flag
    w.i32(legacyEventId);
    return w.ok() ? 1 : 0;
}

long long CPrepEntity::load(ZIF_FILE* f, float version) {
    // Read into copies: a damaged record leaves the entity as it was.
    CMaterialInfo m = getMaterialInfo();
    CInit i = getInit();
    std::unique_ptr<CChannel> ch;
    CCastPartDevices d(devices);
    BlockReader r(f);
    auto damaged = [&](const char* what) {
        tn::DebugOutF("CPrepEntity::load(): damaged entity record of \"%s\" (%s)\n", name.c_str(), what);
        return -1LL;
    };

    const int32_t kept1 = r.i32();
    if (!r.ok()) return damaged("short read");
    long long counted = 4;
    const long long mb = m.load(f, version);
    if (mb < 0) return damaged("material");
    const long long ib = i.load(f);
    if (ib < 0) return damaged("initial condition");
    counted += mb + ib;
    const int32_t channelFlag = r.i32();
    if (!r.ok()) return damaged("short read");
    if (channelFlag != 0 && channelFlag != 1) return damaged("channel flag");
    if (channelFlag == 1) {
        ch = channel ? std::make_unique<CChannel>(*channel) : std::make_unique<CChannel>();
        // The channel gets the material just read, since the entity still holds its old one at
        // this point.
        const long long cb = ch->load(f, version, &m);
        if (cb < 0) return damaged("channel");
        counted += cb;
    }
    const int32_t kept3 = r.i32();
    const int32_t kept2 = r.i32();
    if (!r.ok()) return damaged("short read");
    counted += 8;
    const long long db = d.load(f, version, number, name);
    if (db < 0) return damaged("process objects");
    // The device loader counts its presence flags; the progress count leaves them out.
    const int flags = (version >= 1.003f) + (version >= 1.005f) + (version >= 1.006f) + (version >= 1.007f) +
                      (version >= 1.009f);
    // Each version threshold reached adds one 4-byte flag. At 1.005 two comparisons hold, so 8 is
    // subtracted from what the device loader reported.
    counted += db - 4LL * flags;
    // Records before 1.009 carry no event id, so the current one is kept.
    int32_t eventId = legacyEventId;
    if (version >= 1.009f) {
        eventId = r.i32();
        if (!r.ok()) return damaged("short read");
    }

    // No failure return follows, so the entity takes the record as a whole. The two accessor
    // assignments below write into the model entity's data when it is the source.
    keptValue1 = kept1;
    keptValue2 = kept2;
    keptValue3 = kept3;
    getMaterialInfo() = m;
    getInit() = i;
    if (channelFlag == 1) {
        channel = std::move(ch);
    }
    devices = std::move(d);
    // The loaded objects replaced the old ones, so the basin's back pointer must be set to this
    // entity again.
    if (devices.basin) devices.basin->prepLink = this;
    legacyEventId = eventId;
    return counted;
}
