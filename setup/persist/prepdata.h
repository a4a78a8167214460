// CPrepData: the solver set-up of one project: exactly one object per process condition, the
// pools of simulation entities, contacts, gates and sensors, the six domain faces, the fluid
// models and a few plain settings. The project document creates one with itself and owns it;
// the dialogs and the document reach the conditions through it. It rebuilds itself from the
// model after every change of the model or the mesh (update).
//
// Members in declaration order (each condition made with its own defaults):
//   | member                    | what                                         | key / default           |
//   | additionalPouring         | additional pouring times                     | "ADDTIONAL_POURING"     |
//   | oxideInclusion            | oxide inclusion model                        | "OXIDE_INCLUSION_MODEL" |
//   | inductionHeating          | induction heating manager                    | -                       |
//   | lowPressure               | low-pressure record (back flow at the gate)  | -                       |
//   | hpdc                      | high-pressure die casting                    | -                       |
//   | segregation               | segregation model and its species            | "SEGREGATION_MODEL"     |
//   | gravityTilting            | gravity tilting                              | "GRAVITY_TILTING"       |
//   | gravity                   | gravity vector                               | "GRAVITY_FORCE"         |
//   | cycle                     | cyclic casting and its die events            | -                       |
//   | surfaceParticles          | particle tracing on surfaces                 | "PARTICLE_TRACING_ON_SURFACE" |
//   | shrinkage                 | shrinkage model: mode 0, factor 0.5          | -                       |
//   | outputLists               | intermediate output as lists (mode 0)        | -                       |
//   | outputXml                 | the same in its XML form (mode 1)            | -                       |
//   | solverConfig              | solver configuration                         | "SOLVER_CONFIGURATION"  |
//   | ending                    | end condition, estimated filling time        | "ENDING"                |
//   | microstructure            | microstructure model                         | "MICROSTRUCTURE_MODEL"  |
//   | task                      | analysis type                                | "ANALYSIS_TYPE"         |
//   | fluid                     | fluid models                                 | -                       |
//   | domainFaces[6]            | the domain faces, in the model's face order  | -                       |
//   | centrifugal               | centrifugal casting                          | "CENTRIFUGAL_CASTING"   |
//   | largeCasting              | large-casting options                        | "LARGE_CASTING"         |
//   | floatExotherm             | exothermic powder on risers                  | "FLOAT_EXOTHERM_CONDITION" |
//   | icDistribution            | initial distribution from an earlier result  | "IC_DISTRIBUTION"       |
//   | moldErosion               | mould erosion                                | "MOLD_EROSION"          |
//   | particleTracing           | particle tracing                             | "PARTICLE_TRACING"      |
//   | flowTracing               | flow tracing                                 | "FLOW_TRACING"          |
//   | pinVents                  | pin vents                                    | "PIN_VENT"              |
//   | castIron                  | cast-iron solidification                     | "CAST_IRON"             |
//   | coreGas                   | core gas                                     | "CORE_GAS"              |
//   | gasEntrapment             | gas entrapment: 0, 0.6, 40000                | element GAS_ENTRAPMENT  |
//   | airInCast                 | air in the casting                           | "AIR_IN_CAST"           |
//   | exotherm                  | exothermic sleeve materials                  | "EXOTHERM_MODEL"        |
//   | chillTracing              | chill tracing                                | "CHILL_TRACING"         |
//   | directionalSolidification | directional solidification                   | "DIRECTIONAL_SOLIDIFICATION" |
//   | misrun                    | misrun model                                 | "MISRUN"                |
//   | cloneChannelsForCycles    | channels written expanded over the cycles    | 0                       |
//   | channelModel              | 0 constant HTC, 1 constant flux              | 0                       |
//   | castVolume                | meshed volume of the CAST entities (mm^3)    | 0                       |
//   | meshFileName              | mesh file beside the project                 | empty                   |
//   | saveStamp                 | the stamp of the save writing the files      | empty (none written)    |
//   | constantMaterialScope     | written as 0                                 | 0                       |
//   | contactPool               | contacts, built over the mesh                | empty                   |
//   | gatePool                  | gates and outlets                            | empty                   |
//   | simEntityPool             | simulation entities                          | empty                   |
//   | sensorList                | sensors                                      | empty                   |
//   | entityPresets             | entity presets of cyclic casting             | empty, switched off     |
//
// Making a set-up data installs the materials-database loader of the predefined channel media.
//
// Ownership: every object a member names is owned here; the destructor deletes the cyclic
// casting model first (its events refer to the simulation entities), then the simulation
// entities, contacts, gates and sensors, then the conditions, the mesh file name last.
//
// Upkeep (update, in order): the simulation entities follow the model; the sensors take the
// mesh; the gates are deleted; the die-casting inlet is unlinked; without a mesh the contacts
// are rebuilt and nothing more. With a mesh: the sleeve entity, the basin's owner and the gate
// entity's area are taken from the model; every CAST material is handed to the contacts, the
// end condition, the shot and the low-pressure model; castVolume is measured on the mesh;
// the melt weight is recomputed when the casting volume or the cast density changed (a
// weight the user set survives every other update); the inlets are linked; the sensors are
// located; the contacts and the gates are rebuilt from the mesh; each gate entity's area and
// direction come from its contact faces with the casting.
//
// Inlets: the boundary gates of kind 1 or 2 and the gate objects of the CAST entities of part
// GATE. Only a single inlet is linked to the die-casting model and the pouring basin; with
// none or several, an empty-sleeve plunger state falls back to 0 and a basin fed from a ladle
// (mode 2) falls back to mode 0.
#pragma once

#include "setup/model/fluid/domainface.h"
#include "setup/model/simentity/prepentity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CAdvPouring;
class CGate;
class CSurfaceDefect;
class CIHMng;
class CLPDC;
class CHPDC;
class CMassTransfer;
class CRotateForce;
class CGravityForce;
class CCycle;
class CParticleSurf;
class CShrinkageMdl;
class COutputCond;
class CSolvCond;
class CEndCond;
class CMicroStructure;
class CTask;
class CFluid;
class CCentrifugal;
class CLargeCasting;
class CFloatExothermCondition;
class CICDistribution;
class CMoldErosion;
class CParticleTrace;
class CFlowTracing;
class CPinVentPool;
class CCastIron;
class CCoreGas;
class CGasEntrapment;
class CAirCondition;
class CExothermicCondition;
class CChillTracingCondition;
class CDirSolidCond;
class CEntityPresetCondition;
class CMisrun;
class CContactPool;
class CGatePool;
class CSimEntityPool;
class CSensorList;
class CGateObj;
class CGeomEntityPool;
class COrthoGrid;
class CElem;
class CSetupFile;
class CChannel;
class IProgressDlg;
struct ZIF_FILE;

namespace pre {
class ICondition;
}
namespace tn {
class Variant;
}

class CPrepData {
public:
    static constexpr int kFaceCount = 6;

    CPrepData();
    virtual ~CPrepData();
    CPrepData(const CPrepData&) = delete;
    CPrepData& operator=(const CPrepData&) = delete;

    // Sum over the inlets of |area x inflow velocity| (mode 9: sqrt(h * 1000 * 19600) from
    // the metal height h; mode 3: 1000 x the velocity constant of the gate's axis; other modes
    // 0), in mm^3/s. The area is the one the solver pours through (CGate::getFlowArea); a
    // gate that is no inlet pours nothing.
    double inletFlowRate() const;
    // The liquidus of the first CAST entity's assigned material (C); false when none has one.
    bool castLiquidus(float& liquidus) const;
    // A newly picked inlet that holds no pouring temperature and no velocity yet gets ones
    // that can be poured: the cast liquidus plus kDefaultSuperheat (when known) and
    // kDefaultInletVelocity. True when it changed the gate.
    static constexpr float kDefaultSuperheat = 100.0f;    // K
    static constexpr float kDefaultInletVelocity = 0.5f; // m/s
    bool applyInletDefaults(CGate& gate) const;
    // castVolume / inletFlowRate() when the rate is positive, else 0. Stored in the end
    // condition and returned.
    float estimateFillingTime();
    // The material name (and the alloy system name) of the first CAST entity whose effective
    // material is assigned; empty when there is none.
    std::string getCastMaterialName() const;
    std::string getCastAlloySystemName() const;
    // True when every simulation entity's effective material is assigned (true when empty).
    bool allMaterialsAssigned() const;

    // The rebuild after a change of the model or the mesh (see the file comment). `flag` goes
    // to the entity and contact rebuilds (sorting by number).
    // The mesh is not const: its gate data is rebuilt with the gates.
    void update(const CGeomEntityPool* entityPool, COrthoGrid* mesh, uint8_t flag);
    // Links the single inlet to the die-casting model and the pouring basin and fills the
    // low-pressure model's inlet list (CAST GATE entities first, then the boundary inlets).
    void linkInlets();
    // The model's only inlet, or null (none, or more than one).
    CGateObj* getUniqueGate() const;
    // The first simulation entity of that type and part, or null.
    CPrepEntity* findPrepEntity(int32_t type, int32_t part) const;
    // Hands a cast material to the contacts' air gaps and the end condition (its solidus when
    // that is a constant, else 0), the die-casting shot and the low-pressure model. Nothing
    // for null.
    void applyCastMaterial(const CMaterialInfo* material);
    // Copies property `index` of `source` into the effective material of every CAST entity
    // where it differs from the first CAST entity's; the user-set mark follows the source.
    void applyCastProperty(const CMaterialInfo& source, int index);
    // The air entity's constant initial temperature (0 without an air entity) and its setter
    // (which marks the constant as used; nothing without an air entity).
    float getAmbientTemperature() const;
    void setAmbientTemperature(float temperature);
    // The largest of 0 and the mean input values of every inlet; `found` 1 when there is at
    // least one inlet.
    float getMaxInletValue(int32_t& found) const;

    // The keyed condition with this key (exact), or null. Every keyed member is registered.
    pre::ICondition* findCondition(std::string_view key) const;

    // Solver set-up file (setupwriter.cpp): the header and every section in file order. The
    // binary writer also fills the companion root (when given). False / 0 when nothing or
    // only part could be written; setupWriteError then says why.
    bool writeBinary(CSetupFile& f, const Float3& origin, CElem* companion);
    int writeText(CSetupFile& f, const Float3& origin);
    // The section of a keyed condition in either encoding (setupsections.cpp); false when the
    // key is unknown, the class does not match it, or (companion-only keys) no root is given.
    bool writeConditionSection(const pre::ICondition* condition, CSetupFile& f, int32_t binary,
                               CElem* companionRoot);
    std::string setupWriteError;
    // The sections the set-up data assembles from its pools, one call each, in either
    // encoding: [MATERIAL] (text; the binary one is part of writeBinary), the heat-transfer
    // matrix, [GATE] (inlets, repeated over the cyclic model's cycles), [OUTLET] and the
    // text [POURING_BASIN]. The int results are 1. writeRest* write sections 9 to 48 (the
    // binary one also fills the companion, when given); false with setupWriteError set when
    // a channel stops the write or the file fails.
    int writeMaterialText(CSetupFile& f);
    int writeHtcText(CSetupFile& f);
    void writeHtcBinary(CSetupFile& f);
    int writeGateText(CSetupFile& f, const Float3& origin);
    void writeGateBinary(CSetupFile& f, const Float3& origin);
    void writeOutletText(CSetupFile& f, const Float3& origin);
    void writeOutletBinary(CSetupFile& f, const Float3& origin);
    void writePouringBasinText(CSetupFile& f);
    bool writeRestText(CSetupFile& f, const Float3& origin);
    bool writeRestBinary(CSetupFile& f, const Float3& origin, CElem* companion);
    // ADVANCED_CHANNEL_INFO (VERSION 2) under `parent`, one CHANNEL per channel entity
    // (pxmwriter.cpp). Reading takes VERSION 2 and the older form without VERSION; with
    // `imported` the channels read are appended there and the set-up is left unchanged.
    CElem* writeAdvancedChannelXml(CElem* parent);
    void readAdvancedChannelXml(const CElem* elem, std::vector<std::unique_ptr<CChannel>>* imported);
    // The companion's elements after cast iron and core gas, up to the entity initial
    // conditions.
    void writeCompanionElements(CElem* root);

    // ---- set-up block of the project file (prepblock.cpp) --------------------------------
    // The block has no header and no length: the order of its items is the format, and the
    // file version decides which items a file holds. The lists are read into the pools the
    // document rebuilt from the model before the block.
    //   save:  items 1-38 in order (every gated item for the current version); 1, or 0 when
    //          the stream failed.
    //   load:  the items of `version`, replacing the values in memory (items the version
    //          lacks keep theirs); the running byte count plus the bytes read (also shown
    //          on `progress` at fixed points, which may be null), or -1 for a short or
    //          damaged block, with loadError saying where. Counts read from the file that
    //          differ from the pools add a line to loadWarnings.
    // `modelMin` is the minimum corner of the model's bounding box (the gates' origin).
    int save(ZIF_FILE* f, float version, const Float3& modelMin);
    long long load(ZIF_FILE* f, float version, IProgressDlg* progress, long long running, const Float3& modelMin);
    // The set-up's items of the text summary under `parent`.
    void writeSummary(CElem* parent, float version, const Float3& modelMin);
    // The three lists of the block. Writers return 1, or 0 when the stream failed; readers
    // the bytes read, or -1.
    int writePrepEntity(ZIF_FILE* f, float version);
    long long readPrepEntity(ZIF_FILE* f, float version);
    int writeBoundary(ZIF_FILE* f);
    long long readBoundary(ZIF_FILE* f);
    int writeGatePool(ZIF_FILE* f, float version, const Float3& modelMin);
    long long readGatePool(ZIF_FILE* f, float version, const Float3& modelMin);
    int writeBoundarySummary(CElem* parent);
    void writeGateSummary(CElem* parent, float version, const Float3& modelMin);
    std::string loadError;
    std::vector<std::string> loadWarnings;

    std::unique_ptr<CAdvPouring> additionalPouring;
    std::unique_ptr<CSurfaceDefect> oxideInclusion;
    std::unique_ptr<CIHMng> inductionHeating;
    std::unique_ptr<CLPDC> lowPressure;
    std::unique_ptr<CHPDC> hpdc;
    std::unique_ptr<CMassTransfer> segregation;
    std::unique_ptr<CRotateForce> gravityTilting;
    std::unique_ptr<CGravityForce> gravity;
    std::unique_ptr<CCycle> cycle;
    std::unique_ptr<CParticleSurf> surfaceParticles;
    std::unique_ptr<CShrinkageMdl> shrinkage;
    std::unique_ptr<COutputCond> outputLists;
    std::unique_ptr<COutputCond> outputXml;
    std::unique_ptr<CSolvCond> solverConfig;
    std::unique_ptr<CEndCond> ending;
    std::unique_ptr<CMicroStructure> microstructure;
    std::unique_ptr<CTask> task;
    std::unique_ptr<CFluid> fluid;
    std::unique_ptr<std::array<CPlaneBC, kFaceCount>> domainFaces;
    std::unique_ptr<CCentrifugal> centrifugal;
    std::unique_ptr<CLargeCasting> largeCasting;
    std::unique_ptr<CFloatExothermCondition> floatExotherm;
    std::unique_ptr<CICDistribution> icDistribution;
    std::unique_ptr<CMoldErosion> moldErosion;
    std::unique_ptr<CParticleTrace> particleTracing;
    std::unique_ptr<CFlowTracing> flowTracing;
    std::unique_ptr<CPinVentPool> pinVents;
    std::unique_ptr<CCastIron> castIron;
    std::unique_ptr<CCoreGas> coreGas;
    std::unique_ptr<CGasEntrapment> gasEntrapment;
    std::unique_ptr<CAirCondition> airInCast;
    std::unique_ptr<CExothermicCondition> exotherm;
    std::unique_ptr<CChillTracingCondition> chillTracing;
    std::unique_ptr<CDirSolidCond> directionalSolidification;
    std::unique_ptr<CMisrun> misrun;
    int32_t cloneChannelsForCycles = 0;
    int32_t channelModel = 0;
    float castVolume = 0.0f;
    std::string meshFileName;
    // The save stamp (common/io/savestamp.h) the set-up file and its companion carry; set by
    // the project save for the files it writes, empty for files written outside a save.
    std::string saveStamp;
    int32_t constantMaterialScope = 0;
    std::unique_ptr<CContactPool> contactPool;
    std::unique_ptr<CGatePool> gatePool;
    std::unique_ptr<CSimEntityPool> simEntityPool;
    std::unique_ptr<CSensorList> sensorList;
    std::unique_ptr<CEntityPresetCondition> entityPresets;

    // What the simulation entities need of this set-up data (its exothermic conditions).
    CPrepDataLinks links;

private:
    // What the melt weight was last computed from; a new weight only when either changed.
    float weightVolume_ = -1.0f;
    float weightDensity_ = -1.0f;
};

// Appends an attribute holding a copy of `value` to the element, then clears `value`.
void XmlAddVariantAttribute(CElem* element, std::string_view name, tn::Variant& value);
