// CPrepEntity: one entity of the solver set-up: a model entity (or the generated air) as the
// solver sees it, with its number in the set-up file, its type and part, its material and
// initial condition, and the process objects its type and part call for. The simulation
// entity pool (setup/model/simentity/simentity.h) creates, follows and deletes them.
//
// | member        | meaning                                                     | default  |
// | keptValue1    | carried by the project record only                          | 0        |
// | legacyEventId | cyclic event older project files attached to the entity     | -1       |
// | keptValue2, 3 | carried by the project record only                          | 0        |
// | number        | entity number in the set-up file (model id; 0 for the air)  | ctor     |
// | name          | model entity's name ("Air" for the air)                     | ctor     |
// | kind, part    | entity type (0..6) and CAST part (0..9, -1 none)            | ctor     |
// | entityId      | the model entity's persistent identifier, 0 without one     | ctor     |
// | material      | own material, used only without a model entity              | none     |
// | init          | own initial condition, used only without initSource         | default  |
// | initSource    | the model entity's initial condition (borrowed) or null     | ctor     |
// | entity        | the model entity (borrowed) or null for the air             | ctor     |
// | channel       | cooling channel (setup/model/channels/channel.h), held      | -        |
// |               | exactly while kind is CHANNEL (5)                           |          |
// | devices       | the process object of a CAST part (castdevice.h): plunger   | -        |
// |               | (3), pouring basin (4), stopper (6), feeder (7), gate (8),  |          |
// |               | filter (9)                                                  |          |
//
// The effective material is the model entity's when there is one, else `material`; the
// effective initial condition is *initSource when set, else `init`.
//
// Exothermic sleeves: an entity of kind EXOTHERMIC (6) has a sleeve definition for its number
// in the exothermic condition of the set-up data that owns it; any other kind has none. The
// owner is always passed in (never the active document's, which may be another project's).
//
// Set-up file record (text; binary the same values):
//   "%d\n" number, the effective material's record for 11 properties, the initial
//   condition's record. A CHANNEL entity whose material has no id writes the materials
//   database's water (id 26) in its place, in both forms; a record that cannot be had
//   writes the material placeholder ("None"), in both forms.
// Project-file record, in order (flags are 0 or 1; a load checks them):
//   int32 keptValue1 | material record | initial condition | int32 channel flag [+ channel]
//   | int32 keptValue3, int32 keptValue2 | from 1.003 basin flag [+ basin] | from 1.005
//   stopper flag [+ stopper] | from 1.006 feeder flag [+ feeder] | from 1.007 gate flag
//   [+ gate] | from 1.009 int32 plunger flag, int32 legacyEventId
#pragma once

#include "setup/model/channels/channel.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/initcond.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CEntity;
class CExothermicCondition;
class CSetupFile;
struct ZIF_FILE;

// What a simulation entity and the entity pool need of the set-up data that owns them: the
// conditions keyed by entity number. The set-up data (prepdata.h) holds one and hands it out,
// so the model below it never needs the whole set-up data. `renumbered` is told the entity
// numbers that moved (old -> new) before the entities take them (the floating exotherm).
struct CPrepDataLinks {
    CExothermicCondition* exothermic = nullptr;
    std::function<void(const std::map<int32_t, int32_t>& oldToNew)> renumbered;
};

class CPrepEntity {
public:
    static constexpr int32_t kDefaultMaterialId = 195;
    static constexpr int32_t kWaterMaterialId = 26;
    static constexpr float kDefaultTemperature = 25.0f;
    static constexpr const char* kDefaultSpec = "Commercial Name";

    // Stores number, name, initSource and entity, then setKind (kind, owner) and setSubKind
    // (part); entityId comes from the model entity.
    CPrepEntity(int32_t number, int32_t kind, int32_t part, std::string name, CPrepDataLinks* owner,
                CInit* initSource, CEntity* entity);
    virtual ~CPrepEntity();
    CPrepEntity(const CPrepEntity&) = delete;
    CPrepEntity& operator=(const CPrepEntity&) = delete;

    // Nothing when the kind is unchanged. Otherwise: the channel is deleted and, for CHANNEL,
    // a new one made; the owner's exothermic condition gets a definition for the number
    // (EXOTHERMIC) or loses its definitions (other kinds). Without an owner the exothermic
    // condition is left alone.
    void setKind(int32_t kind, CPrepDataLinks* owner);
    // Nothing when the part is unchanged and the process objects were made for it; otherwise
    // the part is stored and the process objects deleted (the channel stays), and a CAST
    // entity gets the one of its part.
    void setSubKind(int32_t part);
    // The effective material and initial condition (see the file comment).
    CMaterialInfo& getMaterialInfo();
    const CMaterialInfo& getMaterialInfo() const;
    CInit& getInit();
    const CInit& getInit() const;
    // Initial temperature 25 C, marked constant; the effective material becomes the materials
    // database's material 195 under "Commercial Name". True when the material was loaded;
    // false leaves the material as it was.
    bool setDefaultMaterial();

    // Set-up file record; both return true.
    virtual bool writeText(CSetupFile& f) const;
    virtual bool writeBinary(CSetupFile& f) const;
    // Project-file record. save: 1, or 0 when the stream failed. load: the bytes counted for
    // the progress display (keptValue1, keptValue2 and 3 and what the sub-records report; no
    // flags, no legacyEventId), or -1 for a damaged record (a flag other than 0 or 1, a short
    // read), with the entity unchanged and the reason on the debug output.
    virtual int save(ZIF_FILE* f, float version) const;
    virtual long long load(ZIF_FILE* f, float version);

    // Follows a (possibly new) model entity object: entity, its initial condition and id.
    void setModelEntity(CEntity* modelEntity);
    // A new entity number (an inside gate follows it).
    void setNumber(int32_t newNumber);

    int32_t keptValue1 = 0;
    int32_t legacyEventId = -1;
    int32_t keptValue2 = 0;
    int32_t keptValue3 = 0;
    int32_t number = -1;
    std::string name;
    int32_t kind = -1;
    int32_t part = -1;
    int32_t entityId = 0;
    CMaterialInfo material;
    // Set by the material setting dialog's OK for every entity it listed (held in memory only).
    int32_t materialMark = 0;
    CInit init;
    CInit* initSource = nullptr;
    CEntity* entity = nullptr;
    std::unique_ptr<CChannel> channel;
    CCastPartDevices devices;

private:
    // The record written in place of the effective material (the water of a CHANNEL entity
    // without a material).
    CMaterialInfo recordMaterial() const;
    int32_t devicesPart_ = -2; // CAST part the process objects were made for, -1 for none
};
