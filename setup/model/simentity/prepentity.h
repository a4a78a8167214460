// CPrepEntity: the set-up's twin of one model entity (or of the air), the object the solver
// set-up writes in place of the model entity. A twin of type CHANNEL carries a cooling
// channel (setup/process/channel.h).
//
// A twin is linked to its model entity by the entity's creation stamp (`modelLink`), which
// survives renumbering; `number` follows the model entity's id and is 0 for the air. The
// simulation entity pool (simentity.h) creates, follows and deletes the twins.
//
// | member        | meaning                                                      | default |
// | number        | entity number (model entity id; 0 for the air)               | ctor    |
// | name          | model entity's name ("Air" for the air)                      | ctor    |
// | type, part    | entity type and CAST part (entity.h codes)                   | ctor    |
// | modelLink     | model entity's stamp, 0 without a model entity               | ctor    |
// | modelEntity   | the model entity (not owned), null for the air               | ctor    |
// | material      | the twin's material record                                   | none    |
// | channel       | present exactly while type is CHANNEL (5)                    | -       |
// | devices       | the device of a CAST twin's part (castdevice.h)              | -       |
//
// Initial condition and material: a twin with a model entity uses that entity's (they belong
// to the model and survive every update); the air keeps its own.
//
// Cast-part devices: made for a CAST twin's part and kept (with the user's settings) through
// renumbering, renaming and updates; recreated only when the part changes or the twin stops
// or starts being CAST. An inside gate's entity number follows the twin's number.
//
// Exothermic sleeves: a twin of type EXOTHERMIC (6) has a sleeve definition for its number
// in the set-up data's exothermic condition; any other type has none. The constructor and
// setType keep that in step through the twin's set-up data, or the active one when the twin
// has none (SetActivePrepDataSource).
#pragma once

#include "setup/model/gates/castdevice.h"
#include "setup/persist/materialinfo.h"
#include "setup/model/values/initcond.h"
#include "setup/process/channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CEntity;
class CPrepData;
struct ZIF_FILE;

// Where a twin without set-up data finds the set-up data of the active project; the shell
// installs it. Without a source such twins leave the sleeve definitions alone.
void SetActivePrepDataSource(std::function<CPrepData*()> source);
CPrepData* GetActivePrepData();

class CPrepEntity {
public:
    static constexpr int32_t kChannelMaterialIndex = 195;
    static constexpr float kChannelTemperature = 25.0f;

    // Records the model entity and its stamp; copies `initSource` into the twin's own initial
    // condition (used only without a model entity). Type 5 creates the channel record; type 6
    // adds a sleeve definition for `number`, other types remove the number's definitions.
    CPrepEntity(int32_t number, int32_t type, int32_t part, std::string name, CPrepData* prepData,
                const CInit* initSource, CEntity* modelEntity);
    virtual ~CPrepEntity();
    CPrepEntity(const CPrepEntity&) = delete;
    CPrepEntity& operator=(const CPrepEntity&) = delete;

    // Nothing when the type is unchanged. Otherwise the channel record is deleted, a new empty
    // one is created for type 5, the sleeve definition is added (6) or removed, and the part's
    // device is made or dropped when the twin starts or stops being CAST.
    void setType(int32_t newType);
    // Stores the part; the part's device is recreated when the part changed (see above).
    void setSubKind(int32_t newPart);
    // Applies the defaults of a new CHANNEL twin: constant initial temperature 25 C (on the
    // model entity's initial condition when there is one) and the materials database's
    // material 195 (into materialRecord()) through the set-up data's material loader.
    // Returns no name (empty).
    std::string getCommercialName();

    // Project block: the material record, the initial condition, then the device presence
    // flags and blocks (castdevice.h). save: 1, or 0 when the stream failed. load: the bytes
    // read, or -1 for a short or damaged block, with the twin unchanged.
    int save(ZIF_FILE* f, float version = kCastDeviceVersion) const;
    long long load(ZIF_FILE* f, float version);

    // The initial condition the set-up writes: the model entity's, else the twin's own.
    CInit& initialCondition();
    const CInit& initialCondition() const;
    // The material the set-up writes: the model entity's, else the twin's own.
    CMaterialInfo& materialRecord();
    const CMaterialInfo& materialRecord() const;
    // Points the twin at a (possibly new) model entity object with the same stamp.
    void setModelEntity(CEntity* entity);
    // Gives the twin a new entity number (an inside gate follows it).
    void setNumber(int32_t newNumber);

    int32_t number = -1;
    std::string name;
    int32_t type = 0;
    int32_t part = -1;
    int32_t modelLink = 0;
    CEntity* modelEntity = nullptr;
    CPrepData* prepData = nullptr;
    CInit ownInit;
    CMaterialInfo material; // used without a model entity (the air)
    std::unique_ptr<CChannel> channel;
    CCastPartDevices devices;

private:
    // The set-up data whose exothermic condition follows this twin: its own, else the active.
    CPrepData* sleeveOwner() const;
    void syncSleeveDefinition();
    // Recreates the devices when the CAST part they were made for is no longer the twin's.
    void syncDevices();
    int32_t devicesPart_ = -2; // CAST part the devices were made for, -1 for none
};
