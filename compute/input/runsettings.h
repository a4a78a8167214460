// What the input driver itself holds: the set-up header, the result-format tags, the
// entity tables of the mesh with the cast entity list, the run defaults and the switches
// derived once all sections are read.
//
// | setting            | meaning (value set by SetSolverDefaults)                         |
// |--------------------|------------------------------------------------------------------|
// | VersionTag         | set-up file version, 6 digits ("010004"; "010001" when malformed)|
// | Encoding           | 0 text, 1 binary (decided by the header, never the extension)    |
// | ResultTag          | first 6 bytes of progress/history/auxiliary results ("010002")   |
// | SensorTag          | first 6 bytes of the sensor file ("010002")                      |
// | RestartWriteTag    | restart file written ("010017")                                  |
// | RestartReadTag     | restart file expected ("010017"; replaced on resume)             |
// | GravityTag         | gravity section version ("010002")                               |
// | AuxFileFlagCount   | 100 (11 for a restart write tag older than "010011")             |
// | ProcessType        | derived: 0 normal, 1 cyclic casting, 2 additional pouring        |
// | InflowKind         | derived: 1 gates, 2 pouring basin, 3 plunger                     |
// | GatePressureFlag   | derived: a gate driven by pressure, or a volume gate not by velocity |
// | FastFlowOn         | [FAST_FLOW], cleared when fast flow cannot apply                 |
// | ShrinkageVolumeOn  | derived: shrinkage model on and run mode not 1                   |
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

struct SetupHeader {
    char VersionTag[7] = "010004";
    int32_t Encoding = 0;
    std::string SetupFilePath; // relative to the project folder
    std::string MeshFilePath;  // the mesh the header names in the project folder, else "<name>.mshx"/".msh"
    std::size_t SectionsOffset = 0; // where the first section starts in the loaded file
    std::string StoredMeshName; // the mesh file name the save recorded (folders dropped)
    std::string SaveStamp;      // the stamp of the save that wrote the file; empty for older files
};

struct ResultTags {
    char ResultTag[7] = "010002";
    char SensorTag[7] = "010002";
    char RestartWriteTag[7] = "010017";
    char RestartReadTag[7] = "010017";
    char GravityTag[7] = "010002";
    int32_t AuxFileFlagCount = 100;
    unsigned char HistoryFieldSelection[110] = {};
    unsigned char ProgressFieldSelection[110] = {};
    unsigned char AuxFilePresence[110] = {};
};

// Entity tables of the mesh (entity numbers 1..EntityCount; index 0 unused; pseudo-entities
// of cycle media follow the real ones) and the grid the sprayed area is summed over: nodes
// n = i + IMAX·(j−1) + IMAX·JMAX·(k−1), 1-based, one ghost layer on each side.
struct MeshEntities {
    int32_t EntityCount = 0;
    std::vector<int32_t> EntityMaterial;
    std::vector<int32_t> EntityType;
    bool CutCellsRead = false;
    int32_t IMAX = 0, JMAX = 0, KMAX = 0;
    std::vector<float> Dx, Dy, Dz;          // cell widths (cm), 1-based like the node indices
    std::vector<int32_t> EntityOfNode;      // NGRID + 1 entries
    std::vector<float> CutCellVolume;       // NGRID + 1 volume fractions, empty without cut cells
    float Origin[3] = {};                   // domain origin (mm)
    std::string SaveStamp;                  // the stamp of the save that wrote the mesh file
};

struct CastEntities {
    std::vector<int32_t> CastEntityList; // entries 1..CastEntityCount
    int32_t CastEntityCount = 0;
    int32_t MainCavityEntity = 0;
    int32_t MoldEntity = 0;
};

// Run state that the driver resets before any section is read.
struct RunDefaults {
    int32_t RunEndFlag = 0;
    int32_t CycleNumber = 1;
    float TimeStep = 1e10f;
    double SimTime = 0.0;
    int64_t StepCount = 0;
    float GateTableStepLimit = 1e10f;
    float SetupStepLimit = 1e10f;
    float EmptyFractionLimit = 1.0e-4f;
    float FullFractionLimit = 0.9999f;
    float ReferenceTemperature = -273.0f;
    float AmbientPressure = 1013250.0f;
    float FillingEndTime = 1e10f;
    float SolidificationEndTime = 1e10f;
    int32_t GravityShrinkageOn = 1;
    float ParametricCriticalSolidFraction = 0.5f;
    float GravityCriticalSolidFraction = 0.7f;
    int32_t ShrinkageModelMode = 0;
    int32_t MicrostructureModel = 0;
    int32_t TurbulenceOn = 0;
    int32_t SurfaceTensionOn = 0;
    int32_t ParticleTracingOn = 0;
    float WallAdhesionAngle = 0.0f;
    int32_t FacePrescribedFlow[6] = {};
    float BodyForce[3] = {}; // gravity and other body forces, cm/s²
    float FillingRate = 0.0f;
    float RotationAngle = 0.0f;
    float RotationSpeed = 0.0f;
    float BasinState[3] = {};
    float OutflowVolume = 0.0f;
    float VoidPressure = 0.0f;
    int32_t FillingRateFlags[7] = {1, 1, 1, 1, 1, 1, 1};
    int32_t PressureSolverCounters[2] = {};
    int32_t HeatOnlyPhase = 0;
    int32_t SensorOn = 0;
    int32_t InitialTemperatureScheme = 0;
    int32_t InitialTemperatureNormalize = 0;
    float FillingRateLimit = 0.97f;
    int32_t FillingRateSteps = 10;
    float TransportFractionLimit = 1.1e-4f;
    float OutletFractionLimit = 0.1f;
    int32_t FeedingValues[2] = {1, 100};
    float FeedingFactor = 5.0f;
    int32_t TurbulenceSteps = 20;
    float TurbulenceLimit = 100000.0f;
};

// Switches of sections read later (their readers set them); the driver derives from them.
struct ModuleSwitches {
    int32_t CyclicCastingOn = 0;
    int32_t AdditionalPouringOn = 0;
    int32_t FeedingFlowOn = 0;
    int32_t PlungerCount = 0;
    int32_t BasinPresent = 0;
    std::vector<int32_t> GateConditionKind;      // per gate 1..N (index 0 unused)
    std::vector<int32_t> VolumeGateFlowKind;     // per volume gate 1..G (index 0 unused)
    int32_t FastFlowOn = 0;
    int32_t CastIronOn = 0;
    int32_t CastIronAltMode = 0;
    int32_t ExothermCount = 0;
    int32_t CentrifugalOn = 0;
    int32_t AirInCastOn = 0;
    int32_t AirInCastCalculate = 0;
};

struct RunSwitches {
    int32_t ProcessType = 0;
    int32_t InflowKind = 1;
    uint8_t GatePressureFlag = 0;
    int32_t ShrinkageVolumeOn = 0;
    int32_t SolidificationRunRaised = 0;
    int32_t StayTimeOn = 0;
    int32_t AirInCastOnStart = 0;
    int32_t AirInCastCalculateStart = 0;
};

}  // namespace tn::compute
