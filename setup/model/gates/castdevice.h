// Cast-part devices: the settings some parts of a CAST entity carry of their own.
//
// | CAST part | device       | set-up section      | project block        |
// | 3 SLEEVE  | CPlunger     | none                | presence flag only   |
// | 4 BASIN   | CPourBasin   | "[POURING_BASIN]"   | yes                  |
// | 6 STOPPER | CStopper     | "[STOPPER]"         | yes                  |
// | 7 STALK   | CFeeder      | "[STALK]"           | yes                  |
// | 8 GATE    | CXGate       | "[INSIDE_GATE]"     | yes (gate.h)         |
// | 9 FILTER  | CFilter      | "[FILTER]"          | none; condition XML  |
//
// CCastPartDevices is what a prep entity holds: the one device of its part, recreated
// whenever type or part change, and the flagged device blocks of its project block.
//
// Defaults:
//   CPourBasin  addPressure (qty 18) constant 0; meltAmount 0 (% of the basin, 0..100);
//               feedingKind 0 (0 continuous, 1 once, 2 from a ladle); pressureMode 0 (0 none,
//               1 constant, 2 table over time, 3 table over filling ratio); reserved 0
//   CStopper    targets (entity ids whose filling opens it) empty; reservedA 1; reservedB 0;
//               holdingTime 0 s; volumeFraction 0 %; mode 1 (0 off, 1 open after the holding
//               time, 2 open when the targets are filled to the volume fraction)
//   CFeeder     input (dialog copy, not saved); enable 1 (not saved); reservedA 0;
//               stalkOutTime 0; solidFraction 0.5; airTemperature 0; reservedB 0
//   CFilter     name "Filter"; permeability 0 m^2; enable 1
//   CPlunger    velocity (qty 16) constant 0; never written, only its presence is saved
//
// Set-up records (text; binary carries the same values as int32/float32):
//   basin    "<feedingKind+1> <meltAmount %e>\n" then "0\n" (mode 0) or "1 " and the
//            additional pressure's plain record (modes 1..3)
//   stopper  mode 1 "0 <holding %e>\n"; mode 2 "1 <fraction %e> <n>[ <id>]...\n"
//   stalk    "<id> <stalkOut> <solidFraction> <airTemperature>\n0\n"
//   filter   "<id> <perm> <perm> <perm>\n" per enabled filter, then "0\n"
// Project blocks (inside the prep entity's block, each after an int32 presence flag, in the
// order basin, stopper, stalk, inside gate, plunger):
//   basin    int32 feedingKind, float meltAmount, int32 pressureMode, int32 reserved,
//            additional pressure (CInput block; from version 1.005)
//   stopper  int32 reservedB, int32 reservedA, int32 mode, float holdingTime,
//            float volumeFraction, int32 n, n x int32 target
//   stalk    int32 reservedA, float stalkOutTime, float solidFraction, float airTemperature,
//            int32 reservedB
// Condition XML (one per FILTER entity, child of the root):
//   <FILTER ID="1" UUID="7" ENABLE="TRUE" TYPE="CERAMIC_FOAM" NAME="Filter"
//           PERMEABILITY="1.000000E-09 1.000000E-09 1.000000E-09"/>
#pragma once

#include "setup/model/gates/gate.h"
#include "setup/model/values/input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CElem;
class CPrepEntity;
class CSetupFile;
struct ZIF_FILE;

// The project version the device blocks are written in.
constexpr float kCastDeviceVersion = 1.02f;

class CPourBasin {
public:
    CPourBasin();
    CPourBasin(const CPourBasin&) = default;
    virtual ~CPourBasin();

    CGateObj* gateLink = nullptr;    // gets the melt temperature when fed from a ladle
    CPrepEntity* prepLink = nullptr; // gets it as initial temperature otherwise
    CInput addPressure;
    float meltAmount = 0.0f;
    int32_t feedingKind = 0;
    int32_t pressureMode = 0;
    int32_t reserved = 0;

    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    // 1, or 0 when the stream failed. load: bytes read, or -1 (basin unchanged).
    int save(ZIF_FILE* f, float version = kCastDeviceVersion) const;
    long long load(ZIF_FILE* f, float version);

private:
    template <class Sink> void write(Sink& s) const;
};

class CStopper {
public:
    CStopper() = default;
    CStopper(const CStopper&) = default;
    virtual ~CStopper();

    std::vector<int32_t> targets;
    int32_t reservedA = 1;
    int32_t reservedB = 0;
    float holdingTime = 0.0f;
    float volumeFraction = 0.0f;
    int32_t mode = 1;

    // Copies mode, holding time, volume fraction and the targets.
    void assign(const CStopper& other);
    void writeText(CSetupFile& f) const;
    void writeBinary(CSetupFile& f) const;
    // load appends the targets read to the list; -1 (unchanged) for a short block or a
    // negative target count.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);

private:
    template <class Sink> void write(Sink& s) const;
};

class CFeeder {
public:
    CFeeder() = default;
    CFeeder(const CFeeder&) = default;
    virtual ~CFeeder();

    CInput input;
    int32_t enable = 1;
    int32_t reservedA = 0;
    float stalkOutTime = 0.0f;
    float solidFraction = 0.5f;
    float airTemperature = 0.0f;
    int32_t reservedB = 0;

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
};

class CFilter {
public:
    CFilter() = default;
    CFilter(const CFilter&) = default;
    virtual ~CFilter();

    std::string name = "Filter";
    float permeability = 0.0f;
    uint8_t enable = 1;
};

class CPlunger {
public:
    CPlunger();
    CPlunger(const CPlunger&) = default;
    virtual ~CPlunger();

    CInput velocity;
};

// The device of one prep entity's part.
class CCastPartDevices {
public:
    CCastPartDevices() = default;
    CCastPartDevices(const CCastPartDevices& other);
    CCastPartDevices& operator=(const CCastPartDevices& other);
    ~CCastPartDevices();

    // Deletes every device, then creates the one of a CAST entity's part (see the table);
    // other types and parts get none. An inside gate is made with the entity id and named
    // after the entity.
    void setPart(int32_t type, int32_t part, int32_t entityId, const std::string& entityName);
    void clear();

    // The flagged blocks. save returns 1, or 0 when the stream failed. load reads the flags
    // that the version has (basin from 1.003, stopper 1.005, stalk 1.006, inside gate 1.007,
    // plunger 1.009), creating a missing device before its block; bytes read, or -1 with
    // the devices unchanged.
    int save(ZIF_FILE* f, float version = kCastDeviceVersion) const;
    long long load(ZIF_FILE* f, float version, int32_t entityId, const std::string& entityName);

    std::unique_ptr<CPourBasin> basin;
    std::unique_ptr<CStopper> stopper;
    std::unique_ptr<CFeeder> stalk;
    std::unique_ptr<CXGate> insideGate;
    std::unique_ptr<CPlunger> plunger;
    std::unique_ptr<CFilter> filter;
};

// A prep entity's number and devices, in the simulation entity pool's order.
struct CastDeviceRef {
    int32_t entityId;
    CCastPartDevices* devices;
};

// Set-up sections; the text form writes the label first, the binary form none.
// "[POURING_BASIN]": the first basin's record, or 0 when no entity has one.
void WritePouringBasinSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary);
// "[STOPPER]": count, then per stopper its entity id and record.
void WriteStopperSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary);
// "[STALK]": count, then per stalk its entity id and values.
void WriteStalkSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary);
// "[FILTER]": count of enabled filters, their records, then 0.
void WriteFilterSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary);
// "[INSIDE_GATE]" from the inside gates of the entities (gate.h WriteInsideGateSection).
void WriteInsideGateSection(const std::vector<CastDeviceRef>& entities, CSetupFile& f, bool binary,
                            int cycles, float period);

// One FILTER element per entity with a filter under `root`; returns the number written.
int WriteFilterXml(CElem* root, const std::vector<CastDeviceRef>& entities);
// Reads a FILTER element: the filter of the entity named by UUID (through `findFilter`)
// takes ENABLE, NAME and the first number of PERMEABILITY when present. Returns 1 when a
// filter was found, 0 otherwise (another element, no UUID, unknown entity).
int ReadFilterXml(const CElem* elem, const std::function<CFilter*(int32_t entityId)>& findFilter);
