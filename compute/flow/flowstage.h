// The flow stage of a time step and what it keeps between its calls: the step driver CalFlow,
// the pressure iterations while and after filling, the gate stage with the gate-cell pressure,
// the volume gates, the bookkeeping of the fluid cells after a stage and the end of a pour.
//
// State the field store does not hold lives here (the gate-cell list, volume gates, the
// stage's counters and limits); the set-up points it at its arrays, the tests at theirs.
// Stages of other solver areas are reached through FlowStageHooks: an unfilled hook ends the
// run with "<Name> is not available in this build.".
#pragma once

#include <cstdint>
#include <string>

namespace tn::compute {

// ---- Stages called through hooks ------------------------------------------------------------
struct FlowStageHooks {
    // Cell-centred momentum of one component (1 x, 2 y, 3 z): the velocity and its saved copy.
    void (*CalPhi)(int component, float* velocity, float* saved) = nullptr;
    void (*CalPhi_Feed)(int component, float* velocity, float* saved) = nullptr;
    // Staggered momentum: explicit predictors and implicit solves.
    void (*PredictMomentumLaminar)() = nullptr;
    void (*PredictMomentumTurbulent)() = nullptr;
    void (*SolveMomentumImplicit)() = nullptr;
    void (*SolveMomentumImplicitFilled)() = nullptr;
    void (*SurfTension)() = nullptr;
    // The fill-front record of the cells whose fraction crossed 0.5 (before, after).
    void (*write_filling_event)(float* before, float* after) = nullptr;
    // The heat model's solid fraction and heat capacity of a volume-gate cell at the stored
    // temperature of its node (node, cell).
    void (*SetInflowHeatState)(int32_t node, int32_t cell) = nullptr;
    // One line to the run log (a warning or the end-of-run total); without it lines are dropped.
    void (*RunLog)(const char* line) = nullptr;
    // Whether the cavity is full (the run's own flag); without it every solve counts as filling.
    bool (*FillingFinished)() = nullptr;
};
extern FlowStageHooks FlowHooks;

// ---- The stage's settings and counters --------------------------------------------------------
struct FlowStageState {
    int GatePressureFlag = 0;      // a gate or volume gate with a pressure or head condition
    int TurbulenceOn = 0;
    int ImplicitMomentumFlag = 0;  // staggered path: implicit momentum solve
    int FeedingFlowOn = 0;
    int SurfaceTensionOn = 0;
    float FillingTolerance = 0.001f;  // convergence of the filling iterations
    // Repetition of a rejected stage: at most MaxRepetitions, never below MinimumTimeStep (s);
    // either limit ends the run with an error.
    int MaxRepetitions = 20;
    float MinimumTimeStep = 1.0e-7f;
    // Counters of the current step (the run loops clear them before each step).
    int FlowStepRejected = 0;
    int FlowRepeatCount = 0;
    double TotalTime = 0.0;  // accumulated process time shown in the progress line
    float Gravity[3] = {0.0f, 0.0f, -980.665f};
    float AmbientPressure = 1013250.0f;  // PREF, dyn/cm2
    float CriticalSolidFraction = 0.7f;  // solid shell of the gravity shrinkage model
    int UnconvergedWarned = 0;
};
extern FlowStageState FlowStage;

// ---- Gate cells: ghost cells of the gate faces, entries 1..Count ------------------------------
struct GateCellTable {
    int32_t Count = 0;
    int32_t* Cell = nullptr;   // flow cell of the gate cell
    int32_t* Inner = nullptr;  // flow cell of the interior cell next to it
    int32_t* Node = nullptr;   // grid node of that interior cell
    int8_t* Face = nullptr;    // side of the gate cell seen from the interior cell, 1..6
    int32_t* Gate = nullptr;   // gate number
};
extern GateCellTable GateCells;

// ---- Entities as the stage needs them ---------------------------------------------------------
// Contact faces of an entity with the cavity: node (i, j, k) and per axis 0 none, 1 the node's
// + face, 2 its - face, 3 both.
struct EntityContacts {
    int32_t NodeCount = 0;
    const int32_t* Nodes = nullptr;  // grid nodes 1..NodeCount
    int32_t FaceCount = 0;           // contact faces of all groups, one after the other
    const int16_t* FaceI = nullptr;
    const int16_t* FaceJ = nullptr;
    const int16_t* FaceK = nullptr;
    const int8_t* FlagX = nullptr;
    const int8_t* FlagY = nullptr;
    const int8_t* FlagZ = nullptr;
};

// A volume gate: an entity whose cells feed melt through its contact faces.
struct VolumeGate {
    int GateNumber = 0;  // index into VolumeGates.Records (its current value, speed, components)
    int InflowOn = 1;
    int EndFlag = 0;
    int Entity = 0;
    int DirCode = 0;     // 0 along Dir, 1 +x, 2 -x, 3 +y, 4 -y, 5 +z, 6 -z
    int Kind = 0;        // 0 velocity, 1 pressure, 2 head
    int Control = 0;     // 0 time, 1 filling rate, 7 sensor temperature
    int TableCount = 0;
    const float* TableX = nullptr;  // 0..count+1
    const float* TableY = nullptr;
    int TempControl = 0;            // 0 time, 1 filling rate, 2 solidified fraction
    int TempCount = 0;
    const float* TempX = nullptr;
    const float* TempY = nullptr;   // absolute temperatures
    int Sensor[3] = {0, 0, 0};
    float StopValue = 1.0e10f;
    int Sphere = 0;
    float Dir[3] = {0.0f, 0.0f, 1.0f};
    float Centre[3] = {0.0f, 0.0f, 0.0f};
    float Radius = 0.0f;
    float Density = 0.0f;  // melt density at the gate's first inflow temperature (pressure kind)
    EntityContacts Cells;
};
struct VolumeGateTable {
    int Count = 0;
    VolumeGate* Gates = nullptr;  // 1..Count
    float (*Records)[16] = nullptr;  // gate records by GateNumber: [6..8] velocity, [10] value, [12] speed
    float TableStepCap = 1.0e10f;    // DT_TABLE_LIMIT
    float RotatingGateStepCap = 1.0e10f;
    float RotationCentre[3] = {0.0f, 0.0f, 0.0f};
    float AngularVelocity[3] = {0.0f, 0.0f, 0.0f};
    const float* CellCentreX = nullptr;  // by index
    const float* CellCentreY = nullptr;
    const float* CellCentreZ = nullptr;
};
extern VolumeGateTable VolumeGates;

// Run quantities of the filling the bookkeeping reads and writes.
struct FlowFillingState {
    float FillingRate = 0.0f;
    float SolidRate = 0.0f;
    float MeltVolume = 0.0f;
    float CavityVolume = 0.0f;
    int32_t FilledCount = 0;
    const float* CellVolume = nullptr;  // per flow cell
    float* FluidFractionRecord = nullptr;  // reference of the fill-front records, per flow cell
    int16_t* WetFlag = nullptr;            // per flow cell, 1 while it holds melt
    float ReferenceTemperature = -273.0f;
    float LiquidHeatContent = 0.0f;  // HLIQ, HSOL
    float SolidHeatContent = 0.0f;
    float VoidDensity = 0.0f, VoidHeatCapacity = 1.0f;
    int AirTemperatureControl = 0, AirTemperatureCalculated = 0;
    const float* EntityAirTemperature = nullptr;  // per entity, absolute, this cycle
    int OxideOn = 0, AirEntrapmentOn = 0, FlowTraceOn = 0, MtskOn = 0;
    int BasinPresent = 0, PlungerPresent = 0, FiltersPresent = 0, StoppersPresent = 0;
    int CavityBox[6] = {2, 2, 2, 2, 2, 2};  // imin, imax, jmin, jmax, kmin, kmax
    // Blocked cut cells (grid nodes 1..count) carried on the calling thread.
    int32_t BlockedCount = 0;
    const int32_t* BlockedNodes = nullptr;
    // Solute values of the pours: SolutePour[(s - 1) * PourCount + p], p from 1.
    int PourCount = 0;
    const float* SolutePour = nullptr;
    // Cells left without a wet neighbour by the settling (logged).
    int32_t UnreachedCells = 0;
    // Cast Iron Module: the carried fields (with CastIronAlt 1 only the two always present) and
    // the solver-scale temperatures below which the start markers hold: stable eutectic,
    // metastable eutectic, eutectoid.
    int CastIronOn = 0, CastIronAlt = 0;
    float CastIronLimit[3] = {0.0f, 0.0f, 0.0f};
};
extern FlowFillingState FlowFilling;

// Entities and stoppers that SetBetanCavity reads.
struct BetanState {
    const int32_t* EntityNodeCount = nullptr;    // per entity
    const int32_t* const* EntityNodes = nullptr; // per entity: grid nodes 1..count
    int StopperCount = 0;
    const int32_t* StopperEntity = nullptr;      // 1..count
    const uint8_t* StopperOpen = nullptr;
    int RealFlowOn = 0;
    int32_t ClosedCutCellCount = 0;
    const int32_t* ClosedCutCells = nullptr;     // grid nodes
    int RemovedEntitiesPresent = 0;
    int RemovedEntityCount = 0;
    const int32_t* RemovedEntities = nullptr;    // 1..count
    int RemovalDone = 0;                         // set once the removal ran for this filling
    int GateEntityCount = 0;
    int16_t* GateEntityState = nullptr;          // 1..count
    float AirInitialTemperature = 20.0f;         // entity 0, absolute
    int32_t NCASTCELLMIN = 0;                    // cast list entries past NCASTCELL: min-face ghosts
    int32_t CastListCount = 0;                   // written
};
extern BetanState Betan;

// ---- Operations -------------------------------------------------------------------------------
// The flow stage of one time step (no arguments; see FlowStage for its counters).
void CalFlow();
// Face velocities of the open cast cells from the cell-centred ones; the Team form is called by
// every thread of a region its caller opened (a barrier at its end).
void InterpolateFaceVelocities();
void InterpolateFaceVelocitiesTeam();

// Pressure iterations: staggered while filling (Jacobi, SOR) and after filling; cell-centred
// while filling.
void SolvePressureJacobi();
void SolvePressureSor();
void SolvePressureFilled();
void CalP_SOR();
// Inlet pressures: gate cells from their condition, volume-gate cells from their contacts.
void SetGateCellPressure();
void ApplyGateEntityPressure();

// Volume gates (the last part of the gate stage).
void UpdateVolumeGates();
void EvalVolumeGateCondition(int r);
void SetVolumeGateVelocity(int r, float u, float v, float w);
void SetVolumeGateBalanceBackFlow(int r, float u, float v, float w);
void SetVolumeGateBalance(int r, float u, float v, float w);

// Cell states from attached solid regions and the end of filling.
void SetBetanCavity();

// Bookkeeping after a flow stage and at the end of a pour.
void Chkfield();
void SetNewVar();
void UpdateFillingState();
void TrimOverfill();
void SetGateSoluteConcentrations(int pour);

// A solve stopped by its iteration limit: counted, the first one warned in the run log.
void NoteUnconvergedSolve(const char* solver);
// A solve whose residual came out NaN or infinite ends the run (RunDiverged) naming `quantity`
// and the first cell, in list order, whose value in `field` is not finite, else in `input`
// (per cell; may be empty), else in the solve's source or diagonal, with the name of the field
// it was found in: over the node list nodes[1..count], or over the fluid-cell list.
struct SolveField {
    const float* values = nullptr;
    const char* name = "";
};
[[noreturn]] void SolveDiverged(const char* quantity, const int32_t* nodes, int32_t count, SolveField field,
                                SolveField input = {});
[[noreturn]] void SolveDivergedOnFluidCells(const char* quantity, SolveField field, SolveField input = {});
// The end-of-run line with the count of unconverged solves ("" when there was none).
std::string UnconvergedSummary();

}  // namespace tn::compute
