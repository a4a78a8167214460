// State of the per-step process conditions: the step's scalar state words, the condition
// tables they read, views of the grid arrays they walk, and the hook table through which they
// call stages built elsewhere in the solver.
//
// | group     | what                                                                 |
// |-----------|----------------------------------------------------------------------|
// | grid      | IMAX.. NCELL, CellState/GridToCell (views), CastCellList (I, J, K views), NCASTCELL, NCASTCELLEXT |
// | step      | FillingFinished, HeatOnly, AnalysisRunMode, SimTime, StepCount, rates and volumes |
// | pressures | AmbientPressure, VoidPressure (gauge unless back pressure), BackPressureOn |
// | basin     | BasinPresent, BasinPressureOn, its table (absolute) and grid-node list 1..count |
// | fast flow | FastFlowOn, table (kind 0 time, 1 filling), FastFlowState, interval 5, critical F 0.3 |
// | rotation  | rows 0..n+1 with guards (Bp, Speed, Axis, cumulative Angle), RotationDone latch, Gravity |
// | outlets   | OutletRecord 1..N (face, rectangle, type, pressure table), PressureOutletPresent |
//
// Everything a restart carries (RotationDone, RotationAngle, Gravity, FastFlowState ...) is a
// plain member here, so the restart writer reads and writes it directly.
#pragma once

#include "compute/input/channelsettings.h"
#include "compute/input/hpdcsettings.h"
#include "compute/input/propertytable.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct RotationRows {
    int32_t Count = 0;                          // n
    std::vector<float> Bp, Speed, AxisX, AxisY, AxisZ, Angle; // n + 2 entries with guards
};

// An inflow face of a gate: face direction 1..6 and the rectangle as two ranges of interior
// cell numbers (first low, second low, first high, second high), as the outlets hold them.
struct InflowFace {
    int32_t Face = 0, A0 = 0, B0 = 0, A1 = -1, B1 = -1;
};
// A gate entity's inflow: direction kind 1..6 (+x, -x, +y, -y, +z, -z) and its cells.
struct GateEntityInflow {
    int32_t Kind = 0;
    std::vector<int16_t> I, J, K; // from index 0
};

struct ProcessStepState {
    // Grid (views of arrays owned by the grid set-up; never freed here).
    int32_t IMAX = 0, JMAX = 0, KMAX = 0, IJMAX = 0, NGRID = 0, NCELL = 0;
    int16_t* CellState = nullptr; // 0..NCELL
    int32_t* GridToCell = nullptr; // 0..NGRID
    int16_t* CastListI = nullptr;  // CastCellList, 1..NCASTCELLEXT
    int16_t* CastListJ = nullptr;
    int16_t* CastListK = nullptr;
    int32_t NCASTCELL = 0, NCASTCELLEXT = 0;
    int16_t* OpenCastI = nullptr;  // CastCellI/J/K: cast cells whose state is not negative
    int16_t* OpenCastJ = nullptr;
    int16_t* OpenCastK = nullptr;
    int32_t CastCellCount = 0;
    int32_t PartialCellCount = 0;
    int32_t* EntityOfNode = nullptr;   // per grid node
    int32_t* EntityMaterial = nullptr; // per entity
    std::vector<InflowFace> Gates;     // 1..GateCount
    std::vector<GateEntityInflow> GateEntities;
    float FEmpty = 1.0e-4f, FFull = 0.9999f;

    // Step.
    int32_t FillingFinished = 0, HeatOnly = 0, AnalysisRunMode = 3;
    double SimTime = 0.0;
    int64_t StepCount = 0;
    float FillingRate = 0.0f, SolidificationRate = 0.0f;
    float PouredVolume = 0.0f, InflowRate = 0.0f, OutflowVolume = 0.0f;
    float PistonStroke = 0.0f;

    // Pressures.
    float AmbientPressure = 1013250.0f;
    float VoidPressure = 0.0f;
    int32_t BackPressureOn = 0;

    // Pouring basin.
    int32_t BasinPresent = 0, BasinPressureOn = 0, BasinEntity = 0;
    PropertyTable BasinPressureTable;   // dependency 0 time, 1 filling rate
    std::vector<int32_t> BasinNodes;    // grid nodes 1..count (entry 0 unused)

    // Fast flow.
    int32_t FastFlowOn = 0, FastFlowJetMarking = 0, FastFlowState = 0;
    PropertyTable FastFlowTable;
    int32_t FastFlowInterval = 2147483647;
    float FastFlowCriticalF = 0.3f;

    // Gas pockets.
    int32_t AirEntrapmentOn = 0;

    // Tilting.
    int32_t RotationOn = 0, RotationMode = 0;
    uint8_t RotationDone = 0;
    RotationRows Rotation;
    float RotationFinalAngle = 0.0f, RotationEndTime = 0.0f;
    float RotationAngle = 0.0f, RotationSpeed = 0.0f;
    float AngularVelocity[3] = {};
    float Gravity[3] = {};
    int32_t ShrinkageModelOn = 0;

    // Centrifugal casting and moving parts.
    int32_t CentrifugalOn = 0, PouringActive = 0, StaticGateOn = 0;
    int32_t SurfaceVelocityScheme = 0;
    int32_t PlungerCount = 0, StopperCount = 0;

    // Cycle entity presets: per cycle 1..N, the cycle-given flag.
    int32_t CycleEntityPresetOn = 0, CycleNumber = 1;
    std::vector<int32_t> CycleGiven;

    // Outlets 1..OutletCount (entry 0 unused).
    int32_t OutletCount = 0;
    std::vector<OutletRecord> Outlets;
    int32_t PressureOutletPresent = 0;
};
extern ProcessStepState Proc;

// Gas regions of the back-pressure model. The per-region tables grow with the region count
// (entries 0..count), so a step never runs out of region numbers, however small the grid.
struct GasRegionTables {
    int32_t Count = 0, CountOld = 0;
    std::vector<int32_t> Cells;
    std::vector<float> Pressure, VoidVolume, PressureOld, VoidVolumeOld, Floor, Ceiling, GapOutflow;
    std::vector<int32_t> TrappedRegionStatus; // status of the previous regions, for air entrapment
    // Grows every table to hold region numbers 0..n.
    void Reserve(int32_t n);
};
extern GasRegionTables GasRegions;

// Back-pressure inputs: views of grid data and the vents of the set-up.
struct BackPressureInputs {
    float* CellVolume = nullptr;          // per flow cell, cm3
    float InitialVoidPressure = 1013250.0f;
    float AirDensity = 0.0012f;           // g/cm3 at ambient pressure
    float TimeStep = 0.0f;
    int32_t BackPressureCellUpdate = 1;
    int32_t PinVentOn = 0, PinVentCount = 0;
    std::vector<int32_t> PinVentNode;     // 1..count
    std::vector<float> PinVentArea;       // 1..count, cm2
    int32_t PartingGapOn = 0;
    std::vector<int32_t> PartingGapCell;  // 1..count, flow cells
    std::vector<float> PartingGapArea;    // 1..count, cm2
};
extern BackPressureInputs BackPressure;

// Centrifugal casting: settings as the reader stores them (centre in cm less the mesh origin,
// unit axis, speeds in rad/s with guard rows) and the state the restart carries.
struct CentrifugalGate {
    float Direction[3] = {};
    float Origin[3] = {};
    float Radius = 0.0f;
    int32_t Static = 0; // flagged static by the reader (off the rotation axis)
};
struct CentrifugalState {
    float Centre[3] = {};
    float Axis[3] = {};
    PropertyTable Table; // dependency: 0 time, 1 filling, 2 solidification, 4 angle, 5 steps
    std::vector<int32_t> Entities;          // 1..count
    int32_t StaticGateCount = 0;
    float Relaxation = 0.45f, SafetyFactor = 1.5f, TransitionTime = 0.1f;
    std::vector<CentrifugalGate> Gates;     // gate-entity records 1..GateEntityCount
    int32_t GateCount = 0, EntityCount = 0;
    float TimeStep = 0.0f;
    // State.
    std::vector<int32_t> RotatingEntityFlag; // 0..EntityCount
    float Speed = 0.0f, Angle = 0.0f, Omega[3] = {};
    int32_t Done = 0, LastRow = 0, GatesPresent = 0;
    float PouringStopTimer = 0.0f, StaticGateStepLimit = 1e10f, PouringEndTime = -1.0f;
    float GateDirection[3] = {};
    int8_t* GateStreamMask = nullptr; // 0..NCELL, MaskStore once the mask set-up ran
    std::vector<int8_t> MaskStore;
    const float* CellCentreX = nullptr;  // cell centres by grid index, cm
    const float* CellCentreY = nullptr;
    const float* CellCentreZ = nullptr;
    // The static-gate transport's views: open volume and +x/+y/+z face fractions per flow
    // cell, cell widths by grid index, the closed cut cells (grid nodes 1..count).
    const float* OpenVolume = nullptr;
    const float* AreaX = nullptr;
    const float* AreaY = nullptr;
    const float* AreaZ = nullptr;
    const float* Dx = nullptr;
    const float* Dy = nullptr;
    const float* Dz = nullptr;
    const int32_t* ClosedCutCells = nullptr;
    int32_t ClosedCutCellCount = 0;
    int32_t VofPackingLimited = 1; // 0 full packing, 1 limited
    // Melt the transport's clean-up dropped (surplus nobody took, deleted specks, surface
    // openings) less what it created (deficits and packing filled from nothing), cm3; the run
    // log gets the total when pouring ends.
    double LostVolume = 0.0;
};
extern CentrifugalState Centrifugal;

// Stoppers, tilting start and the entities emptied after filling.
struct ProcessStopperRecord {
    int32_t Entity = 0, Open = 0, Mode = 0; // mode 0 by time, 1 by the fill of its targets
    std::vector<int32_t> Targets;           // 1..count
    float Threshold = 0.0f;                 // s, or a fraction 0..1
};
struct EntityState {
    int32_t EntityCount = 0;
    std::vector<std::vector<int32_t>> Nodes; // grid nodes per entity 0..EntityCount
    std::vector<float> CastVolume;           // per entity, cm3
    std::vector<int32_t> Type;               // per entity
    float* CellVolume = nullptr;             // per flow cell
    int32_t SoluteCount = 0, CellCenteredSolver = 0;
    int32_t NCASTCELLMIN = 0, CastListCount = 0, WallCellCount = 0;
    std::vector<ProcessStopperRecord> Stoppers;     // 1..StopperCount
    uint8_t StoppersInitialised = 0;
    std::vector<int32_t> RemovedEntityList;  // 1..count
    int32_t RemovedEntityCount = 0, RemovedEntitiesPresent = 0;
    std::vector<int32_t> GateEntityNumbers;  // gate-entity records 1..count
    float RotationStartAngle = 0.0f;
};
extern EntityState Entities;

// The die-casting piston ([PLUNGER]): what its motion reads beyond the plunger inlet set-up,
// and the state the restart carries. The stroke itself is Proc.PistonStroke; the motion copies
// its state into the inlet set-up's own words (Fill.Plunger) after each change. The column views
// point at the inlet set-up's own arrays (front face: index of the cell the face is in and
// the travel into it; rear face likewise); the motion re-points them every step, so a later
// set-up never leaves them dangling.
struct PlungerMotionState {
    PropertyTable PistonTable; // cm/s by 0 time, 1 filling rate, 6 stroke (cm); guards 0, n+1
    // State.
    int32_t PlungerStarted = 0, PistonMoving = 0;
    float PlungerStartTime = 0.0f, PlungerEndTime = 0.0f;
    float PistonStepTravel = 0.0f, PistonNextSpeed = 0.0f;
    // Views of the set-up's column arrays, 1..count.
    int32_t PistonColumnCount = 0, PistonRearCount = 0;
    int32_t* PistonColumnIndex = nullptr;
    float* PistonColumnTravel = nullptr;
    int32_t* PistonRearIndex = nullptr;
    float* PistonRearTravel = nullptr;
    // The cooling-channel records as the channel reader left them (1..ChannelCount), the same
    // records the heat stage reads: the reference ends of their distance tables (Work[0..2]
    // coordinates, Work[3..5] grid indices) follow the piston.
    std::vector<ChannelRecord>* Channels = nullptr;
    int32_t ChannelCount = 0;
};
extern PlungerMotionState PlungerMotion;

// Stages of other parts of the solver. An unfilled hook ends the run with
// RunFault("<name> is not available in this build.").
struct ProcessHooks {
    void (*AirTrapModule_First)(int) = nullptr;
    void (*SelectGravitySweepAxes)() = nullptr;
    void (*VfConvJ_CentRev)() = nullptr;
    void (*BC_S_SMAC)() = nullptr;
    void (*BC_S)() = nullptr;
    void (*BC_S_MIX)() = nullptr;
    void (*Chkfield)() = nullptr;
    void (*PetaCal)() = nullptr;
    void (*PlungerStep)() = nullptr;
    void (*CycleEntPresetModule)() = nullptr;
    void (*SetPropV)() = nullptr;
    void (*write_filling_event)(float* recorded, const float* fraction) = nullptr;
    // One line (with its newline) appended to the run log.
    void (*RunLogLine)(const char* line) = nullptr;
};
extern ProcessHooks ProcHooks;

// Throws RunFault("<name> is not available in this build.").
[[noreturn]] void MissingHook(const char* name);

// Calls a hook, or ends the run when it is not filled.
#define TN_CALL_HOOK(name, ...) \
    ((::tn::compute::ProcHooks.name) ? ::tn::compute::ProcHooks.name(__VA_ARGS__) : ::tn::compute::MissingHook(#name))

} // namespace tn::compute
