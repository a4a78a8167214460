// Gates: where metal enters the casting and where air and metal leave it.
//
// CGateObj is the abstract gate with the generic inputs every gate carries. CGate is a
// boundary gate: one connected patch of cell faces on one face of the computational domain,
// found by FindGates (gatefinder.h) on the grid and kept in the CGatePool of the set-up data; the user turns
// it into an inlet (status 1/2) or an outlet (status 3/4). CXGate is the inside gate of a
// CAST entity of part GATE, owned by that entity's prep entity.
//
// Direction codes 0..5 name the domain faces -X, +X, -Y, +Y, -Z, +Z (outward normals along
// those axes); 0/1 share the x axis, 2/3 y, 4/5 z. The gate list shows "x-" ... "z+".
//
// CGateObj, defaults:
//   | member                   | meaning                                          | default   |
//   | tempDuring, tempAfter    | temperature during / after filling (qty 25)      | constant 0|
//   | heatFlux                 | heat flux after filling (qty 12)                 | constant 0|
//   | pressure, pressure2      | pressure inputs (qty 18)                         | constant 0|
//   | velocity, height         | velocity (qty 16), metal height (qty 13)         | constant 0|
//   | name                     | display name ("No Name" in a new CGate)          | ""        |
//   | direction                | flow direction of the generic record             | (1, 0, 0) |
//   | area                     | mm^2; a boundary gate's face area sum            | 0         |
//   | thermalKind              | 0 constant, 1/2 table                            | 0         |
//   | flowKind                 | 0 velocity, 1 pressure, 2 height                 | 0         |
//   | afterKind                | 0/1 plain codes, 2 temperature, 3 heat flux      | 0         |
//   | fourthKind               | unused code, kept                                | 0         |
//   | entityIds                | CAST entities under the gate, each once          | empty     |
//   | attached                 | 1: one of them is a CAST entity of part GATE     | 0         |
//
// CGate adds the dialog's view (selection codes 0..2 thermal, 3..11 flow, 12..17 after
// filling), the gate's own constants and tables, the status, direct pouring, the outlet
// record and the particle record. applyInputType(true) turns selections into kind codes
// (before every save and summary), applyInputType(false) the reverse (after loading).
//
// Status: 0 unused (178,128,128), 1 inlet (white), 2 inlet picked (yellow), 3 outlet
// (white), 4 outlet picked (yellow). Only statuses 1..4 reach the set-up file.
//
// Set-up records (gaterecord.cpp):
//   "[GATE]"/"[OUTLET]" boundary record, text:
//     "<dir+1> <lo1+1> <lo2+1> <hi1+1> <hi2+1>\n"
//     outlet: "<kind>" then " <pressure record>" for kind 2, else "\n"
//     inlet:  "<fluidType>\n", three-component flow record, "2\n", temperature record,
//             "<after code>\n" [after record], "<directPour>[ x y z r]\n"
//   "[INSIDE_GATE]" generic record: "<flowKind>\n", flow input with its direction line,
//             temperature-during input.
// Project blocks: CGate::save/load/loadLegacy (boundary gates, pool order), saveObject /
// loadObject (generic part: direction, area, four kinds, seven inputs; CXGate adds its
// dialog status). Every loader returns the bytes read, or -1 for a short or damaged block,
// leaving the gate as it was.
//
// The gate does not own the mesh data it draws: the vertex and face arrays and its face
// list belong to the COrthoGrid it was found on and must outlive it (FindGates rebuilds the
// pool whenever the mesh changes).
#pragma once

#include "common/math/vecmath.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/values/input.h"
#include "setup/model/values/polydata.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockReader;
class CAxis;
class CElem;
class CSetupFile;
struct ZIF_FILE;

enum GateStatus : int32_t {
    kGateUnused = 0,
    kGateInlet = 1,
    kGateInletPicked = 2,
    kGateOutlet = 3,
    kGateOutletPicked = 4,
};

// Class kinds returned by getClassKind.
constexpr int kGateClassBoundary = 0;
constexpr int kGateClassInside = 1;

// Replaces every member of `dst` by `src`'s (CInput's assignment keeps the owner's flags).
void CopyInputFully(CInput& dst, const CInput& src);

// Outward unit normal of a direction code; (0, 0, 0) outside 0..5.
Float3 GateDirectionNormal(int directionCode);
// "-X", "+X", ... as the condition XML writes them; "" outside 0..5.
const char* GateDirectionXmlName(int directionCode);

class CGateObj {
public:
    CGateObj();
    CGateObj(const CGateObj&) = default;
    // A full copy: unlike CInput's assignment, the inputs' own flags come along too.
    CGateObj& operator=(const CGateObj& other);

    // --- virtual operations, in the order of the gate's interface ---
    // Generic inputs into the gate's own tables (boundary gates only).
    virtual void applyInputs() {}
    virtual int getClassKind() const = 0;
    // Copies the kinds and the seven inputs; false when `other` is this gate.
    virtual bool assign(const CGateObj& other);
    virtual void setAttachedFlag(uint8_t value) = 0;
    virtual bool getAttachedFlag() const = 0;
    virtual void addEntityId(int32_t id) = 0;
    virtual const std::vector<int32_t>& getEntityIds() const = 0;
    // Thermal kind 0: the temperature-during constant; 1/2: the largest table value, never
    // below 0; other kinds 0.
    virtual float getMaxTemperature() const;
    // Kind 0..3 (thermal, flow, after filling, fourth); false and -1 for another index.
    virtual bool getKind(int index, int32_t& value) const;
    virtual void getKinds(int32_t& thermal, int32_t& flow, int32_t& after, int32_t& fourth) const;
    virtual int32_t getStatus() const = 0;
    // 0 temperature during filling; 1 the flow input of the flow kind; 2 temperature after
    // (after kind 2) or heat flux (after kind 3); 3 the second pressure; null otherwise.
    virtual CInput* getInput(int type);
    // getInput; `code` gets the kind that chose the input (the thermal kind for 0, the flow
    // kind for 1, the after kind for 2, 0 for 3), or -1 when there is no input.
    virtual CInput* getInputChecked(int type, int32_t& code);
    // Kind 0..3; another index changes nothing.
    virtual void setKind(int index, int32_t value);
    virtual void setKinds(int32_t thermal, int32_t flow, int32_t after, int32_t fourth);
    virtual void setArea(float value) { area = value; }
    virtual float getArea() const { return area; }
    virtual ~CGateObj();
    // The first point of the temperature-during input; does nothing / gives 0 without one.
    virtual void setConstantTemperature(float value);
    virtual float getConstantTemperature() const;
    // Generic project block (see the header comment); bytes read or -1.
    virtual long long loadObject(ZIF_FILE* f, float version);
    // Generic set-up record ("[INSIDE_GATE]"). Sets the direction of the flow inputs.
    virtual void writeObjectBinary(CSetupFile& f, int cycles, float period);
    virtual void writeObjectText(CSetupFile& f, int cycles, float period);
    // 1, or 0 when the stream failed.
    virtual int saveObject(ZIF_FILE* f, float version) const;
    // The "Gate Object" summary element under `parent`.
    virtual void addObjectSummary(CElem* parent, float version) const;

    // Drawing into the current GL context: the axis triad at the pouring point and the faces
    // in the colour of the status; a gate without mesh faces or attached to a GATE part
    // draws nothing. Picking loads the gate number as the GL name.
    virtual void draw(CAxis& /*axis*/, float /*size*/) const {}
    virtual void drawForPicking() const {}

    std::string GetName() const { return name; }

    CInput tempDuring;
    CInput tempAfter;
    CInput heatFlux;
    CInput pressure;
    CInput pressure2;
    CInput velocity;
    CInput height;
    std::string name;
    Float3 direction{1.0f, 0.0f, 0.0f};
    float area = 0.0f;
    int32_t thermalKind = 0;
    int32_t flowKind = 0;
    int32_t afterKind = 0;
    int32_t fourthKind = 0;
    std::vector<int32_t> entityIds;
    uint8_t attached = 0;

protected:
    template <class Sink> void writeObject(Sink& sink, int cycles, float period);
    // The flow input of the flow kind, or null.
    CInput* flowInput();
};

// Outflow record of an outlet.
struct COutlet {
    COutlet();
    COutlet(const COutlet&) = default;
    COutlet& operator=(const COutlet& other); // full copy of the input
    int32_t kind = 0; // 0 continuous flow-out, 1 exposed to the atmosphere, 2 predefined pressure
    CInput pressure;  // quantity 18
};

// The die-casting values of a legacy gate block (project versions up to 1.009), which the
// die-casting model takes (CHPDC::takeLegacyGateValues, setup/process/hpdc.h). Only the picked
// inlet's block gives them.
struct LegacyGateDieCasting {
    float sleeve[3] = {0, 0, 0}; // length, diameter, biscuit length (mm)
    int32_t biscuitInDomain = 0;
    float shot[3] = {0, 0, 0};      // melt weight, transition factor, volume factor (already / 100)
    float phases[4] = {0, 0, 0, 0}; // low speed, high speed, low-speed length (mm), transition factor
};

class CGate : public CGateObj {
public:
    CGate(int32_t gateNumber, int32_t directionCode);
    CGate(const CGate&) = default;
    CGate& operator=(const CGate&) = default;
    ~CGate() override;

    void applyInputs() override;
    int getClassKind() const override { return kGateClassBoundary; }
    // False when `other` is not a boundary gate or is this gate. Copies neither name,
    // status, direction, cell range, direct pouring, particle nor outlet record.
    bool assign(const CGateObj& other) override;
    void setAttachedFlag(uint8_t value) override { attached = value; }
    bool getAttachedFlag() const override { return attached != 0; }
    void addEntityId(int32_t id) override;
    const std::vector<int32_t>& getEntityIds() const override { return entityIds; }
    float getMaxTemperature() const override;
    int32_t getStatus() const override { return status; }
    void setConstantTemperature(float value) override;
    float getConstantTemperature() const override;
    void draw(CAxis& axis, float size) const override;
    void drawForPicking() const override;

    // Velocity of the gate's axis: setInputTable clears the velocity flag and fills the
    // axis' table; setConstantInput sets the axis constant and the flag. A direction code
    // outside 0..5 changes nothing, and gives 0 / -1 from the getters.
    void setInputTable(int count, const Float2* points, int dependency);
    void setConstantInput(float value);
    float getConstantInput() const;
    int getInputPointCount() const;
    // Selection codes <-> kind codes (toKinds true: selections to kinds, then
    // syncObjectInputs).
    void applyInputType(bool toKinds);
    // The gate's tables into the generic inputs.
    void syncObjectInputs();
    const char* getDirectionLabel() const;
    // Direct pouring on: the area of the faces whose centre is within the radius of the
    // pouring point; otherwise the stored area.
    float getEffectiveArea() const;
    // The area the solver pours through: the effective faces, each times its open share
    // (openFraction); the effective area while no shares are known.
    float getFlowArea() const;
    // The melt's direction through the gate: into the domain, against the face's normal.
    Float3 inflowDirection() const;
    // 0 with direct pouring off, else the number of faces whose centre lies within
    // `radius` of `point`.
    int countPouringFaces(float radius, const Float3& point) const;
    // The direct-pouring dialog's check: a radius is accepted only when more than 3 faces
    // lie inside; otherwise the dialog shows kTooSmallRadius.
    static constexpr const char* kTooSmallRadius =
        "Too small radius. Pouring paths must have 4 cells or more.";
    bool acceptsPouringRadius(float radius, const Float3& point) const {
        return countPouringFaces(radius, point) > 3;
    }
    // The centre of a face of this gate's mesh (mean of its first and third corner).
    Float3 faceCentre(const COrthoFace& face) const;
    bool hasMesh() const { return vertices != nullptr && faces != nullptr && faceList != nullptr; }
    bool isInlet() const { return status == kGateInlet || status == kGateInletPicked; }
    bool isOutlet() const { return status == kGateOutlet || status == kGateOutletPicked; }

    // "[GATE]" / "[OUTLET]" record. `origin` is subtracted from the pouring point.
    void writeText(CSetupFile& f, const Float3& origin, int cycles, float period);
    void writeBinary(CSetupFile& f, const Float3& origin, int cycles, float period);
    // Project block. save returns 1, or 0 when the stream failed; the loaders return the
    // bytes read, or -1 (gate unchanged, die-casting sink not called).
    int save(ZIF_FILE* f, float version, const Float3& origin);
    long long load(ZIF_FILE* f, float version, const Float3& origin);
    // A picked inlet's loadLegacy appends its die-casting values to `dieCasting` (when given).
    long long loadLegacy(ZIF_FILE* f, float version, std::vector<LegacyGateDieCasting>* dieCasting,
                         const Float3& origin);
    // The "Gate" summary element.
    void addSummary(CElem* parent, float version, const Float3& origin);

    int32_t enable = 0;
    COutlet outlet;
    CParticle particle;
    int32_t cellRange[4] = {0, 0, 0, 0}; // lower of the two in-plane axes, then upper (exclusive)
    int32_t thermalSel = 0;
    int32_t flowSel = 3;
    int32_t afterSel = 12;
    int32_t directPour = 0;
    float pourRadius = 0.0f;
    Float3 pourPoint;
    int32_t constTempFlag = 1;
    int32_t constVelFlag = 1;
    int32_t constPressFlag = 1;
    int32_t constFluxFlag = 1;
    float pressureConst = 0.0f;
    float heightConst = 0.0f;
    CPolyData velTable[3];
    CPolyData tempTable;
    CPolyData pressTable;
    CPolyData heightTable;
    CPolyData fluxTable;
    CPolyData tempAfterTable;
    int32_t status = kGateUnused;
    Float3 normal;
    float tempConst = 0.0f;
    float fluxConst = 0.0f;
    float tempAfterConst = 0.0f;
    int32_t number = 0;
    float velConst[3] = {0.0f, 0.0f, 0.0f};
    int32_t dirCode = 0;
    int32_t pressureType = 0;
    int32_t heightType = 0;
    int32_t thermalType = 0;
    int32_t thermalType2 = 0;
    int32_t fluidType = 0;
    int32_t velocityType = 0;

    // Per face of faceList, the share of it open to the melt as the cut cells of the mesh
    // give it (0..1); empty when the mesh has no cut cells (every face whole). Not saved: the
    // document sets it whenever the gates are found on a mesh.
    std::vector<float> openFraction;

    // Mesh references, not owned (see the header comment).
    const std::vector<Float3>* vertices = nullptr;
    const std::vector<COrthoFace>* faces = nullptr;
    const std::vector<int32_t>* faceList = nullptr;

private:
    // The axis of the direction code (0 x, 1 y, 2 z), or -1 outside 0..5.
    int axis() const { return dirCode >= 0 && dirCode <= 5 ? dirCode / 2 : -1; }
    template <class Sink> void writeRecord(Sink& sink, const Float3& origin, int cycles, float period);
    // The fields up to the direct-pouring block, shared by load and loadLegacy.
    bool readHead(BlockReader& r, float version, const Float3& origin);
    void buildFlowInput(CInput& out) const;
    void buildTempInput(CInput& out) const;
};

class CXGate : public CGateObj {
public:
    explicit CXGate(int32_t entityId);
    CXGate(const CXGate&) = default;
    CXGate& operator=(const CXGate&) = default;
    ~CXGate() override;

    int getClassKind() const override { return kGateClassInside; }
    bool assign(const CGateObj& other) override;
    void setAttachedFlag(uint8_t) override {}
    bool getAttachedFlag() const override { return false; }
    void addEntityId(int32_t) override {}
    const std::vector<int32_t>& getEntityIds() const override { return entityIds; }
    int32_t getStatus() const override { return 1; }
    long long loadObject(ZIF_FILE* f, float version) override;
    int saveObject(ZIF_FILE* f, float version) const override;
    // The "X Gate" element holding the "Gate Object" element and the dialog status.
    void addObjectSummary(CElem* parent, float version) const override;

    int32_t dialogStatus = -1; // shown TRUE when 1
};

// The boundary gates of the current mesh, in the order the mesh generator created them (the
// gate number is the position).
class CGatePool {
public:
    CGatePool() = default;
    CGatePool(const CGatePool&) = delete;
    CGatePool& operator=(const CGatePool&) = delete;
    ~CGatePool() { clear(); }

    void clear() { gates_.clear(); }
    CGate* add(std::unique_ptr<CGate> gate);
    int size() const { return static_cast<int>(gates_.size()); }
    CGate* at(int i) const { return i >= 0 && i < size() ? gates_[size_t(i)].get() : nullptr; }
    // Gates of status 1/2 and of status 3/4, in pool order.
    std::vector<CGate*> inlets() const;
    std::vector<CGate*> outlets() const;
    // The particle records of the inlets, for the "[PARTICLE_TRACING]" section.
    std::vector<CParticle*> inletParticles() const;

    // Project block: int32 count, then one gate block per gate. Loading reads one block into
    // each gate already in the pool (loadLegacy up to version 1.009); blocks beyond the pool
    // are read and dropped, so the stream stays in step. The legacy die-casting values of the
    // pool's gates are appended to `dieCasting` in pool order. Returns the bytes read, or -1 (no
    // gate changed, no values appended).
    int save(ZIF_FILE* f, float version, const Float3& origin);
    long long load(ZIF_FILE* f, float version, const Float3& origin,
                   std::vector<LegacyGateDieCasting>* dieCasting = nullptr);
    // The count the last load found in the file (-1 before any).
    int32_t storedCount = -1;

private:
    std::vector<std::unique_ptr<CGate>> gates_;
};

// Set-up sections. The text form writes the label first; the binary form has no label.
// "[GATE]": count of inlets, then their records with the cycles and period.
void WriteGateSection(const CGatePool& pool, CSetupFile& f, bool binary, const Float3& origin, int cycles,
                      float period);
// "[OUTLET]": count of outlets, then (count >= 1) their records without cycle expansion.
void WriteOutletSection(const CGatePool& pool, CSetupFile& f, bool binary, const Float3& origin);
// "[INSIDE_GATE]": count, then per inside gate its entity id and generic record.
struct InsideGateRef {
    int32_t entityId;
    CGateObj* gate;
};
void WriteInsideGateSection(const std::vector<InsideGateRef>& gates, CSetupFile& f, bool binary, int cycles,
                            float period);

// One OUTLET element per outlet of the pool under `root` (condition XML, for the air
// back-pressure tool). Returns the number written.
int WriteOutletXml(CElem* root, const CGatePool& pool);
