// Cyclic casting: one permanent mould (die) run through a series of casting cycles. CCycle
// holds the run mode of every cycle and the die events of one cycle (CCycEvt); every cycle
// runs the same event list. Times and durations in seconds, temperatures in C, heat-transfer
// coefficients in W/(m^2 K), volume flux in m^3/s; 1e10 or more means unset.
//
// | member (CCycle) | meaning                                                   | default |
// | solidControl    | die opening by solid fraction (shared by Die Open events)  | all 0   |
// | sensorControl   | die closing by a sensor (shared by Die Close events)       | all 0   |
// | enable          | cyclic casting switched on                                 | 0       |
// | leadTimeLast    | 1: the Lead Time event ends the cycle; 0: it begins it     | 1       |
// | entityPool      | simulation entities (not owned), source of entity names    | null    |
// | nextEventId     | counter from which new events take their id                | 0       |
// | events          | owned events, kept in sortEvents order                     | empty   |
// | runModes        | one per cycle; the cycle count is its length (0..100)      | empty   |
//
// | member (CCycEvt)  | meaning                                                 | default |
// | kind              | CycEvtKind (0..8)                                       | ctor    |
// | time, duration    | start within the cycle and length                       | ctor    |
// | id                | identifier within the model, -1 none                    | -1      |
// | targets           | entity numbers (kinds 1, 2, 3, 6) or packed entity       | empty   |
// |                   | pairs (kinds 4, 7: (j << 16) | (i & 0xFFFF))            |         |
// | resetTempTargets  | Remove: entity numbers whose temperature is reset       | empty   |
// | spray / blow      | present exactly for Spraying / Air-Blowing events       | -       |
// | controlType       | Spraying: 0 through the medium, 1 through sprayHtc      | 0       |
// | sprayGlobal       | Spraying: 1 surfaces chosen automatically               | 1       |
// | sprayHtc          | Spraying: heat-transfer coefficient for controlType 1   | 0       |
// | entityPool        | simulation entities (not owned), for names              | ctor    |
// | reserved          | carried in the project record only                      | 0       |
//
// Entity numbers change whenever the entity pool renumbers or merges, so the target lists are
// rewritten through the pool's old-to-new map (renumberEntities, mergeEntities); packed pairs
// are rewritten half by half.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CElem;
class CSetupFile;
class CSimEntityPool;
class CTextXML;
struct ZIF_FILE;

// The materials database's share of the cyclic casting files, installed by the set-up
// persistence (SetCycMaterialWriters):
//   setupRecord   writes the set-up record of database material `id` (its name line and the
//                 first `curves` property curves), text or binary, into `f`; false when the
//                 database could not supply the material or the write failed;
//   propertiesXml appends the PROPERTY children of material `id` under `parent`; false when
//                 the material could not be supplied (nothing is then appended).
struct CCycMaterialWriters {
    std::function<bool(CSetupFile& f, bool binary, int32_t id, int curves)> setupRecord;
    std::function<bool(CElem* parent, int32_t id)> propertiesXml;
};
void SetCycMaterialWriters(CCycMaterialWriters writers);

// What the legacy conversion needs of one model entity: its number, type and the cycle-event
// reference of old projects (set to -1 by the conversion).
struct CCycLegacyEntity {
    int32_t number = 0;
    int32_t type = 0;
    int32_t cycleEventRef = -1;
};

enum CycEvtKind : int32_t {
    CYCEVT_NONE = 0,        // "No Event"
    CYCEVT_DISASSEMBLE = 1, // "Disassemble"
    CYCEVT_DIE_OPEN = 2,    // "Die Open"
    CYCEVT_REMOVE = 3,      // "Remove"
    CYCEVT_SPRAY = 4,       // "Spraying"
    CYCEVT_COOLING = 5,     // "Air Cooling", derived from the gaps between events
    CYCEVT_DIE_CLOSE = 6,   // "Die Close"
    CYCEVT_AIR_BLOW = 7,    // "Air-Blowing"
    CYCEVT_LEAD_TIME = 8,   // "Lead Time": its duration is the wait before the next cycle
};

struct tagRUN_MODE {
    int32_t solidification = 0; // heat transfer and solidification
    int32_t flow = 0;           // fluid flow of filling
    int32_t intermediate = 0;   // shortened output

    // The run code the solver receives: 5 filling and solidification, else 4.
    int32_t runCode() const { return (solidification != 0 && flow != 0) ? 5 : 4; }
    bool operator==(const tagRUN_MODE&) const = default;
};

struct tagSOLID_CONTROL {
    int32_t enabled = 0;
    float targetValue = 0.0f; // solid fraction in percent that forces the die open
    bool operator==(const tagSOLID_CONTROL&) const = default;
};

struct tagSENSOR_CONTROL {
    int32_t enabled = 0;
    int32_t sensorI = 0, sensorJ = 0, sensorK = 0; // cell indices of the sensor
    float targetValue = 0.0f;                      // sensor temperature, C
    int32_t targetControl = 0;                     // 0 closes below the target, 1 above it, -1 neither
    bool operator==(const tagSENSOR_CONTROL&) const = default;
};

struct tagSPRAY_DATA {
    int32_t media = 0;        // materials-database id: 26 water, 195 air, 0 none
    float temperature = 0.0f; // C
    float flux = 0.0f;        // m^3/s
    bool operator==(const tagSPRAY_DATA&) const = default;
};

struct tagBLOW_DATA {
    int32_t type = 0; // carried, not interpreted
    float htc = 0.0f;
    float temperature = 0.0f;
    float value = 0.0f; // carried, not interpreted
    bool operator==(const tagBLOW_DATA&) const = default;
};

// Packs two 16-bit entity numbers into one target surface and back.
inline int32_t PackEntityPair(int32_t i, int32_t j) {
    return static_cast<int32_t>((static_cast<uint32_t>(j) << 16) | (static_cast<uint32_t>(i) & 0xFFFFu));
}
inline int32_t PairFirst(int32_t value) {
    return value & 0xFFFF;
}
inline int32_t PairSecond(int32_t value) {
    return (value >> 16) & 0xFFFF;
}

// Condition XML helpers of the die controls and event kinds.
// CONTROL by sensor under `event` from `control`.
void WriteSensorControlXml(CElem* event, const tagSENSOR_CONTROL& control);
// The controls of a Die Open / Die Close EVENT: every CONTROL child in order, the last
// deciding; an event without CONTROL gives a switched-off control.
tagSOLID_CONTROL ReadSolidControlXml(const CElem* event);
tagSENSOR_CONTROL ReadSensorControlXml(const CElem* event);
// TYPE as one of the nine names, else its leading integer (0 outside 0..8); 0 when absent.
int32_t ReadEventTypeXml(const CElem* event);

class CCycEvt {
public:
    // A Spraying event always gets a spray record and an Air-Blowing event a blow record (all
    // zero when none is given); a record that does not suit the kind is ignored.
    explicit CCycEvt(int32_t kind = CYCEVT_NONE, float time = 0.0f, float duration = 0.0f,
                     const CSimEntityPool* entityPool = nullptr);
    CCycEvt(int32_t kind, float time, float duration, const tagSPRAY_DATA& sprayRecord,
            const CSimEntityPool* entityPool = nullptr);
    CCycEvt(int32_t kind, float time, float duration, const tagBLOW_DATA& blowRecord,
            const CSimEntityPool* entityPool = nullptr);
    virtual ~CCycEvt();
    // Deep copies: the records are copied, the entity pool pointer is shared.
    CCycEvt(const CCycEvt& other);
    CCycEvt& operator=(const CCycEvt& other);

    // True for the kinds whose targets are packed entity pairs (Spraying, Air-Blowing).
    bool hasPairTargets() const { return kind == CYCEVT_SPRAY || kind == CYCEVT_AIR_BLOW; }

    // The display text of the kind (string ids 61570 + kind); empty outside 0..8.
    std::string getKindName() const;
    // The names of the pool's entities whose number is in targets, in pool order, joined by
    // "/"; empty without a pool and for pair targets.
    std::string getTargetNames() const;
    // "<kind> at <time, %.1f> sec. : <target names>", shown while the view plays the events.
    std::string getDescription() const;

    // Replaces every number found as a key of `oldToNew` by its value, in both lists (each
    // half of a packed pair on its own). One pass: {2 -> 3, 3 -> 2} swaps, never chains.
    void renumberEntities(const std::map<int32_t, int32_t>& oldToNew);
    // Replaces every number found in `merged` by `target`, in both lists (pairs half by half).
    void mergeEntities(const std::vector<int32_t>& merged, int32_t target);

    // ---- project record (cycfile.cpp) ----
    // One event record: id, kind, time, duration, the spray (kind 4) or blow (kind 7) record,
    // reserved. save: 1, or 0 when the stream failed. load: the bytes read, or -1 for a short
    // record (the event is then unspecified; the model's loader drops it).
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
    // The "CycleEvent" summary element under `parent`.
    void writeSummary(CTextXML* parent) const;

    // ---- set-up section ----
    // One event record in text or binary (see CCycle::writeText). `time` is the value written
    // for the event's time (the Lead Time event's is computed by the section writer). False
    // when the water record of a spray could not be written or the sink failed.
    bool writeText(CSetupFile& f, float time) const;
    bool writeBinary(CSetupFile& f, float time) const;

    // ---- condition XML ----
    void writeTargetEntityXml(CElem* event) const;
    void writeResetTempEntityXml(CElem* event) const;
    void writeTargetEntityPairXml(CElem* event) const;
    void writeSprayXml(CElem* event) const;
    void readTargetEntityXml(const CElem* event);
    void readResetTempEntityXml(const CElem* event);
    void readTargetEntityPairXml(const CElem* event);
    void readSprayXml(const CElem* event);

    int32_t kind = CYCEVT_NONE;
    float time = 0.0f;
    float duration = 0.0f;
    int32_t id = -1;
    std::vector<int32_t> targets;
    std::vector<int32_t> resetTempTargets;
    std::unique_ptr<tagSPRAY_DATA> spray;
    std::unique_ptr<tagBLOW_DATA> blow;
    int32_t controlType = 0;
    int32_t sprayGlobal = 1;
    float sprayHtc = 0.0f;
    const CSimEntityPool* entityPool = nullptr;
    int32_t reserved = 0;
};

class CCycle {
public:
    static constexpr int32_t kMaxCycles = 100; // the project record holds no more
    static constexpr float kUnsetTime = 1e10f;

    CCycle() = default;
    virtual ~CCycle();
    // Deep copies (dialogs edit a copy and assign it back on OK).
    CCycle(const CCycle& other);
    CCycle& operator=(const CCycle& other);

    // Orders the events (a Lead Time event after every other one while leadTimeLast is
    // non-zero, before every other one while it is 0; the rest by ascending time, equal times
    // keeping their order) and gives the first Lead Time event its time: the latest end of
    // the other events (never below 0) when it is last, else 0. Nothing for fewer than two.
    void sortEvents();
    // Appends the event and sorts; returns it (null for null).
    CCycEvt* addEvent(std::unique_ptr<CCycEvt> event);
    // 1 when the event was in the list (it is taken out and deleted), else 0.
    int32_t removeEvent(const CCycEvt* event);
    void removeAllEvents();
    // Replaces the events by Die Open, Remove, Spraying (spray {0, 0, 0}) and Die Close at
    // time 0 with the given entity pool, and a Lead Time event (time 1e10, no pool), each
    // with a fresh id.
    void resetDefaultEvents(const CSimEntityPool* pool);
    // Replaces the Air Cooling events by one per positive gap after a Spraying or Air-Blowing
    // event up to the next event (none after the last event); the old cooling ids are reused
    // in order before fresh ones. Returns the number of cooling events made.
    int32_t fillCoolingGaps();
    // Replaces the Air Cooling events by the gaps between the merged spray intervals, plus
    // the gap from the latest spray end to the earliest Die Close when that starts later.
    void rebuildCoolingFromSprays();
    // The length of one cycle: over the events in order, Air Cooling skipped, Lead Time adding
    // its duration, any other event raising the value to its end. 0 without events.
    float getCycleTime() const;
    float cyclePeriod() const { return getCycleTime(); }
    // The current counter value; the counter advances.
    int32_t takeFreshId() { return nextEventId++; }

    int32_t cycleCount() const { return static_cast<int32_t>(runModes.size()); }
    // The set-up section counts as enabled only with cycles and the switch on.
    bool isSectionEnabled() const { return cycleCount() > 0 && enable != 0; }

    void renumberEntities(const std::map<int32_t, int32_t>& oldToNew);
    void mergeEntities(const std::vector<int32_t>& merged, int32_t target);

    // ---- project record and summary (cycfile.cpp) ----
    // Writes the record of the set-up block for project version `version`: the cycle count,
    // then (with cycles) the run flags, the events, nextEventId and, from 1.02, enable. 1, or
    // 0 when the stream failed.
    int save(ZIF_FILE* f, float version) const;
    // Reads the record into this (freshly made) model. Returns the bytes read, or -1 for a
    // damaged record (a count that cannot fit in the bytes left, a short read): the model is
    // then left as it was. A cycle count above 100 is read through and dropped (no cycles, no
    // events) so the following records stay in step.
    long long load(ZIF_FILE* f, float version);
    // The event count, the events and nextEventId; appends without sorting. Bytes read, or -1.
    long long loadEvents(ZIF_FILE* f);
    // Targets from the entities' cycle-event references (old projects), every entity's
    // reference reset to -1, Die Close events given every mould, inserted and attached entity,
    // and Air-Blowing events turned into HTC sprays.
    void convertLegacyEvents(std::vector<CCycLegacyEntity>& entities, float version);
    // The "Cyclic Casting" summary element under `parent`.
    void writeSummary(CTextXML* parent, float version) const;

    // ---- section [CYCLIC_CASTING] of the solver set-up file ----
    // Text and binary forms with the same values in the same order (the binary one without
    // the title); the binary writer also puts the element CYCLIC_CASTING under `companion`
    // (when given) while the section is enabled. The model is not changed: the Lead Time
    // event's computed time is written, not stored. False when a spray's water record could
    // not be written or the file failed; the set-up writer then stops.
    bool writeText(CSetupFile& f) const;
    bool writeBinary(CSetupFile& f, CElem* companion) const;
    // The time written for a Lead Time event at `index` of the list in the set-up section:
    // the end of the event before it, or its own time when it is first.
    float setupLeadTime(std::size_t index) const;

    // ---- element CYCLIC_CASTING of the condition XML ----
    // Appends the element under `parent`; with `rebuildCooling` the Air Cooling events are
    // rebuilt from the sprays first (the condition file does; the companion does not).
    void writeXml(CElem* parent, bool rebuildCooling);
    // Replaces the events, leadTimeLast, both controls and (when the table fits) the
    // intermediate flags from an element named CYCLIC_CASTING; nothing for another element.
    void readXml(const CElem* elem);

    tagSOLID_CONTROL solidControl;
    tagSENSOR_CONTROL sensorControl;
    int32_t enable = 0;
    int32_t leadTimeLast = 1;
    const CSimEntityPool* entityPool = nullptr;
    int32_t nextEventId = 0;
    std::vector<std::unique_ptr<CCycEvt>> events;
    std::vector<tagRUN_MODE> runModes;

private:
    // The element CYCLIC_CASTING of the model as it stands, Lead Time events at `leadTime`.
    void writeXmlElement(CElem* parent, float leadTime) const;
    // The TIME of Lead Time events in the element: the latest start of the other events
    // (never below 0) while leadTimeLast is 1, else 0.
    float xmlLeadTime() const;
    // Takes every Air Cooling event out (deleting it) and returns their ids in list order.
    std::vector<int32_t> takeOutCooling();
    void addCooling(float start, float length, std::vector<int32_t>& recycled, std::size_t& used);
};
