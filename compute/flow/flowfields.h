// State of the flow kernels that the field store does not hold: the grid's cell map and cell
// states, cut-cell area fractions, cell widths, the full cast-cell list, the list counts and
// the run settings the kernels test. Arrays are flat, 1-based with a spare entry 0 (flow cells
// 0..NCELL, grid nodes 0..NGRID, widths 0..IMAX etc.), owned by whoever set them up (the
// initialisation in a run, the test harness in tests); the kernels only read and write them.
//
// Names the flow kernels share with other parts of the solver (the field store's names hold):
//
// | flow kernels here             | flow (other half)         | heat                       |
// |-------------------------------|---------------------------|----------------------------|
// | CastCellListI/J/K, NCASTCELL  | CastCellI/J/K (NCAST)     | CastCellI/J/K              |
// | CastCellI/J/K, CastCellCount  | OpenCellI/J/K             | OpenCastI/J/K              |
// | FluidCellI/J/K                | FluidCellI/J/K            | FluidNodeI/J/K             |
// | PartialCellI/J/K              | SurfaceCellI/J/K (NSURFACE) | PartialNodeI/J/K         |
// | WallCellI/J/K                 | BorderCellI/J/K (NBORDER) | WallNodeI/J/K              |
// | Pressure / PressureWork       | P / PBackup               |                            |
// | WorkField                     | PN                        |                            |
// | VelocityUOld (V, W)           | UN (VN, WN)               |                            |
// | CellCenterU (V, W)            | UC (VC, WC)               |                            |
// | CoefEast, CoefWest ...        | CoefXP, CoefXM ...        |                            |
// | FaceCodeXMin .. FaceCodeZMax  | FaceCodeXM .. FaceCodeZP  |                            |
// | SoluteConcentration           | SoluteConc                |                            |
// | AreaFractionX (Y, Z)          | AreaFracX (Y, Z)          |                            |
// | CellWidthX (Y, Z)             | DELX (DELY, DELZ)         |                            |
// | HeatCapacity                  | RhoCp                     | EffectiveHeatCapacity      |
//
// Shared storage that survives no stage: WorkA = CoefSource, WorkB = CoefEast, WorkC = CoefWest
// (the same arrays as VelocityCopyU/V/W), EffectiveViscosity = HeatContent.
#pragma once

#include <cstdint>

namespace tn::compute {

// Cell map and states.
extern int32_t* GridToCell;      // NGRID + 1: flow cell of a node, 0 for none
extern int16_t* CellState;       // NCELL + 1
extern int32_t* EntityOfNode;    // NGRID + 1
extern int32_t* EntityMaterial;  // entity table: material code (1 cast alloy)
extern int32_t* EntityType;      // entity table: type code (16 gate entity)
// Open fraction of a cell's +x, +y, +z face (1 without cut cells), NCELL + 1.
extern float* AreaFractionX;
extern float* AreaFractionY;
extern float* AreaFractionZ;
// Cell widths (cm) by index: CellWidthX[1..IMAX] etc.
extern float* CellWidthX;
extern float* CellWidthY;
extern float* CellWidthZ;

// Second-difference weights by index: XPlus[i] = 2/(dx(i)·(dx(i)+dx(i+1))), XMinus[i] =
// 2/(dx(i)·(dx(i-1)+dx(i))), likewise y and z.
extern float* LaplaceCoefXPlus;
extern float* LaplaceCoefXMinus;
extern float* LaplaceCoefYPlus;
extern float* LaplaceCoefYMinus;
extern float* LaplaceCoefZPlus;
extern float* LaplaceCoefZMinus;

// Every cast cell (then the ghost nodes next to them, which no flow kernel walks).
extern int16_t* CastCellListI;
extern int16_t* CastCellListJ;
extern int16_t* CastCellListK;

// List counts and the run's settings as the flow kernels read them.
struct FlowCounts {
    int32_t NCASTCELL = 0;
    int32_t CastCellCount = 0;     // open cast cells (state >= 0)
    int32_t FluidCellCount = 0;
    int32_t PartialCellCount = 0;  // surface cells
    int32_t WallCellCount = 0;     // border cells
    int32_t EvenCastCount = 0;     // red/black lists of the pressure equation's cells
    int32_t OddCastCount = 0;
};
extern FlowCounts FlowLists;

struct FlowSettings {
    int SolidCellObstacle = 0;  // 1: solid cells are flow obstacles
    int FaceSymmetry[6] = {0, 0, 0, 0, 0, 0};  // X-, X+, Y-, Y+, Z-, Z+: 1 symmetry
    int SurfScheme = 1;         // 1 conserved, 2 non-conserved, 3 mixed
    int Filled = 0;             // 1 once filling has ended
    int VolumeGateCount = 0;
    int AnalysisRunMode = 1;    // above 1 the run solves heat
    int CellCenteredSolver = 1;
    int SoluteCount = 0;
    int OutletCount = 0;
    float TimeStep = 0.0f;      // DELT, s
    float SlipFactor = 0.4f;    // share of the melt's tangential velocity kept in the wall layer
    int PlungerEntity = -1;
    int SolvingScheme = 1;           // 1 red/black SOR, else relaxed Jacobi
    float FillingRelaxation = 1.8f;  // ω
    float FeedingFlowTolerance = 0.0f;
    int FillingMaxIterations = 100;
    int UseOmpReduction = 1;     // the piston's entity (its wall cells keep their velocities); -1 none
};
extern FlowSettings FlowSet;

// Iteration counts of the pressure solves: this call's ("iter(F)"), the run's total
// ("all(F)"), and the solves stopped by their iteration limit before converging (all of them,
// and those while the cavity was filling).
struct PressureCounters {
    int IterationCount = 0;
    int64_t IterationTotal = 0;
    int64_t UnconvergedSolves = 0;
    int64_t UnconvergedFilling = 0;
};
extern PressureCounters PressureIter;

// Outlets as their set-up keeps them: OutletRecord[o][1] face direction 1..6, [2]..[4] the
// first and [3]..[5] the second range of the rectangle in interior numbers (grid index - 1);
// OutletType[o] 0 continuous outflow, 1 exposed to air, 2 pressure by table. o = 1..OutletCount.
extern float** OutletRecord;
extern int32_t* OutletType;

// The piston face of a plunger: columns 1..ColumnCount, each a node offset and the index along
// the piston axis of the cell the face is in; the travel of the face into that cell (cm) and
// the widths of the cells along the axis (by index).
struct PistonState {
    int PlungerCount = 0;
    int Moving = 0;            // 1 in a step in which the piston moves
    int FaceDirection = 1;     // 1..6
    int32_t ColumnCount = 0;
    int32_t* ColumnBase = nullptr;
    int32_t* ColumnIndex = nullptr;
    float* ColumnTravel = nullptr;
    float* CellWidth = nullptr;
};
extern PistonState Piston;

// A gate as the inflow kernels see it. Record: [1] face 1..6, [2]..[4] first and [3]..[5]
// second range in interior numbers, [6..8] inflow velocity, [10] condition magnitude, [11] mean
// value, [12] normal component applied last, [13] mean pressure, [14] mean normal velocity.
// TimeTables: the breakpoints of the gate's component tables over time (x[0..n+1]), null for a
// table over something else.
struct FlowGate {
    float* Record = nullptr;
    int Kind = 0;         // 0 velocity, 1 pressure, 2 head
    uint8_t Open = 1;
    const float* TimeTables[3] = {nullptr, nullptr, nullptr};
    int TimeTableCount[3] = {0, 0, 0};  // n of each time table
    int32_t SensorNode = 0;  // grid node of the base sensor (tables over its temperature), 0 none
};
struct GateFlowState {
    int GateCount = 0;
    FlowGate* Gates = nullptr;  // 1..GateCount
    float InflowRate = 0.0f;    // cm3/s
    float GateTimeStepCap = 1.0e10f;
    float PouredVolume = 0.0f;
    int BackFlowMode = 0;       // 0 disabled, 1 enabled, 2 by the gate pressure
    double SimTime = 0.0;
};
extern GateFlowState GateFlow;
// Evaluates gate g's condition tables into Record[6..8] and [10] (the condition reader's
// evaluation, with the absolute temperature at the gate's base sensor node as the argument of
// its tables over that temperature); set by the run's set-up.
extern void (*GateConditionHook)(int g, float sensorTemperature);
// Absolute temperature = stored temperature + this (the solver's reference temperature).
extern float GateReferenceTemperature;

// Scratch views over the coefficient arrays; valid after BindFlowViews.
extern float* WorkA;
extern float* WorkB;
extern float* WorkC;
// Points the scratch views at their shared storage (call after the store is allocated).
void BindFlowViews();

}  // namespace tn::compute
