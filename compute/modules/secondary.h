// The secondary physics of the solver: core and blow gas, air entrapment and gas pockets, mould
// erosion, the misrun check, thermal stress, particle, chill and sand tracers with their record
// files, oxide film and inclusions, and flow tracing. One step function per module, called by
// the run loops under the module's switch; every function takes no arguments and works on the
// process-wide records below.
//
// The records hold views, not storage: in a run the binding (compute/app/bindmodules.cpp)
// points them at the field store, the input records and the set-ups' records before each step;
// a test points them at arrays of its own. Arrays are 1-based with a spare entry 0: per flow
// cell 0..NCELL, per grid node 0..NGRID (node n = i + IMAX·(j − 1) + IJMAX·(k − 1)), per mesh
// index 1..IMAX (faces 0..IMAX). Cell lists are int16 i, j, k from entry 1.
//
// Units are CGS with calories (cm, g, s, dyn/cm², cal/mol). A stored temperature is
// "°C − ReferenceTemperature"; property tables take °C (stored + reference), the gas laws take
// kelvin (stored + reference + 273, the stored value itself with the default reference −273).
//
// | field              | meaning                                                   |
// |--------------------|-----------------------------------------------------------|
// | FluxX/Y/Z          | melt volume through the cell's +x/+y/+z face in the step (cm³, positive out along +axis) |
// | U/V/W              | melt velocity on the cell's +x/+y/+z face (cm/s)           |
// | UC/VC/WC           | melt velocity at the cell centre (cm/s)                    |
// | OpenAreaX/Y/Z      | open area fraction of the cell's +x/+y/+z face             |
// | SurfaceFlag        | 0 full, 1..6 open side +x, −x, +y, −y, +z, −z, 7 isolated, 8 empty |
// | CellState          | ≥ 0 open, 1 cast, 2 and < 0 walls for tracers, 3 freezes tracers, −4 gate entity, −5 behind the piston |
//
// Concurrency: every function runs on the solver thread; the loops that run in parallel split
// their list statically among the worker threads and let each item write its own entries. Sums
// are taken in fixed blocks added in block order, so results do not depend on the thread count.
#pragma once

#include "compute/input/inflowsettings.h"
#include "compute/input/materialsettings.h"
#include "compute/input/modulesettings.h"
#include "compute/input/processsettings.h"
#include "compute/input/propertytable.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tn::compute {

struct CellListView {
    const int16_t* I = nullptr;
    const int16_t* J = nullptr;
    const int16_t* K = nullptr;
    int32_t Count = 0;
};

// One gate of [GATE] as the particle sources see it.
struct SecGate {
    int Open = 0;           // 1 while the gate is open
    int Direction = 0;      // face 1 X-, 2 X+, 3 Y-, 4 Y+, 5 Z-, 6 Z+
    float Extent[4] = {};   // first-axis start, second-axis start, first-axis end, second-axis end (0-based)
    int Circle = 0;         // 1: only cells within Radius of Centre count
    float Centre[3] = {};   // cm
    float Radius = 0.0f;    // cm
};

// One gate-entity record with the inflow faces of its entity's cells.
struct SecGateEntity {
    int Active = 0;
    int Entity = 0;
    float Direction[3] = {};
    // The entity's cells with their face codes per axis (bit 1: the + side is an inflow face,
    // bit 2: the − side), from entry 0.
    std::vector<int16_t> I, J, K;
    std::vector<uint8_t> CodeX, CodeY, CodeZ;
};

// The fields, lists and run values the modules read, and the hooks to the rest of the solver.
struct SecondaryView {
    // Grid.
    int32_t IMAX = 0, JMAX = 0, KMAX = 0, IJMAX = 0, NGRID = 0, NCELL = 0;
    const float *X = nullptr, *Y = nullptr, *Z = nullptr;
    const float *DX = nullptr, *DY = nullptr, *DZ = nullptr;
    const float *XC = nullptr, *YC = nullptr, *ZC = nullptr;
    const int32_t* GridToCell = nullptr;
    const int32_t* EntityOfNode = nullptr;
    const int32_t* EntityMaterial = nullptr; // by entity 0..EntityCount
    const int32_t* EntityType = nullptr;
    int32_t EntityCount = 0;
    const std::vector<EntityPropertyRecord>* Entities = nullptr; // property records by entity
    int32_t MouldEntity = 0;
    float OutputOrigin[3] = {}; // mm

    // Per flow cell.
    int16_t* CellState = nullptr;
    float* FluidFraction = nullptr;
    const float* FluidFractionOld = nullptr;
    const float* SolidFraction = nullptr;
    const float* SolidFractionOld = nullptr;
    const float* CellVolume = nullptr;
    const int8_t* SurfaceFlag = nullptr;
    const float *U = nullptr, *V = nullptr, *W = nullptr;
    const float *UC = nullptr, *VC = nullptr, *WC = nullptr;
    const float *FluxX = nullptr, *FluxY = nullptr, *FluxZ = nullptr;
    const float *OpenAreaX = nullptr, *OpenAreaY = nullptr, *OpenAreaZ = nullptr;
    const float* OpenVolume = nullptr;
    const float* FlowPressure = nullptr;
    const float* Viscosity = nullptr;
    const float* CellTemperatureOld = nullptr;
    // The blow gas's work velocities on the +x, +y, +z faces (the arrays the result frames show
    // as the velocities once filling is over); null: the module keeps its own.
    float *BlowGasU = nullptr, *BlowGasV = nullptr, *BlowGasW = nullptr;

    // Per grid node.
    const float* Temperature = nullptr;
    const float* Density = nullptr;
    const float* HeatContent = nullptr;
    const float* HeatCapacity = nullptr;

    // Lists, rebuilt by the solver.
    CellListView CastCellList, OpenCellList, WetCellList, SurfaceCellList;

    // Domain faces X−, X+, Y−, Y+, Z−, Z+: 1 symmetry; codes per face cell (4 a gate), indexed
    // j + (k − 1)·JMAX on the x faces, i + (k − 1)·IMAX on the y faces, i + (j − 1)·IMAX on z.
    int DomainFaceCondition[6] = {};
    const int32_t* DomainFaceCode[6] = {};

    // Run values.
    float TimeStep = 0.0f, CurrentTime = 0.0f, ProcessTime = 0.0f;
    int32_t StepNumber = 0, CycleNumber = 1, RunMode = 1;
    float FillingRate = 0.0f, SolidifiedRate = 0.0f;
    int FillingFinished = 0, FlowFinished = 0, FeedingFlow = 0, RealFlowOn = 0;
    float Gravity[3] = {};
    float ReferenceTemperature = -273.0f, ReferencePressure = 1013250.0f;
    float GravityCriticalFs = 0.7f;
    int32_t IterationLimit = 100, MaxIterationsFlow = 100;
    float FillingTolerance = 0.001f, ToleranceHeat = 0.001f, VofTimeWeight = 0.9f;
    int ParallelSweeps = 1;
    float PouredVolume = 0.0f, CavityVolume = 0.0f;

    // Inlets and devices.
    std::vector<SecGate> Gates;             // 1..GateCount
    std::vector<SecGateEntity> GateEntities; // 1..count
    int BasinCount = 0, BasinControlType = 0, BasinEntity = 0;
    int PlungerCount = 0, PlungerMode = 0, PistonAxis = 0, PistonEntity = 0;
    float PistonShift = 0.0f; // cm the piston travelled in this step
    std::vector<int32_t> PistonFaceBase, PistonFaceLayer; // from entry 1
    int RotationOn = 0;
    const uint8_t* RotatingCell = nullptr;
    float RotationRate[3] = {}, RotationCentre[3] = {};

    // Air regions of the back-pressure model.
    const int32_t* GasRegionOfCell = nullptr;
    const int32_t* GasRegionOfCellOld = nullptr;
    const float* GasRegionPressure = nullptr;    // by current region
    const float* GasRegionPressureOld = nullptr; // by previous region
    const int32_t* GasRegionFate = nullptr;      // by previous region: 0 continues, 1 split, 2 vanished
    int32_t GasRegionCount = 0, GasRegionCountOld = 0;

    // Hooks: a run-log line (warnings), the debug sink, the tracer files of the result folder.
    void (*RunLog)(const std::string& line) = nullptr;
    void (*Debug)(const std::string& line) = nullptr;
    // The path of a tracer stream's file (74 ".ptc", 77 ".clp", 78 ".sdp") for a cycle; an
    // empty path is a stream this run has nowhere to write.
    std::string (*TracerFilePath)(int stream, int cycle) = nullptr;
    // Marks the stream's file as written in the result tables.
    void (*MarkTracerFile)(int stream) = nullptr;

    int32_t Node(int i, int j, int k) const { return i + IMAX * (j - 1) + IJMAX * (k - 1); }
    int32_t CellOf(int i, int j, int k) const { return GridToCell[Node(i, j, k)]; }
};
extern SecondaryView Sec;

// ---- Core gas and blow gas -----------------------------------------------------------------

struct CoreGasState {
    const CoreGasSettings* Settings = nullptr; // per-entity values and switches
    int enabled = 0;
    // The neighbourhood node map and the node list (the core nodes, then the interface layer).
    const int32_t* coreNodeIndex = nullptr; // per grid node, 0 outside the neighbourhood
    int32_t neighbourhoodNodeCount = 0;
    const int16_t *listI = nullptr, *listJ = nullptr, *listK = nullptr;
    int32_t coreListCount = 0, interfaceListCount = 0;
    // Per neighbourhood node (0..neighbourhoodNodeCount).
    float* binder = nullptr;
    float* gasDensity = nullptr;
    float* gasDensityOld = nullptr;
    // Per grid node.
    float* coreGasPressure = nullptr;
    float* faceVelocityX = nullptr;
    float* faceVelocityY = nullptr;
    float* faceVelocityZ = nullptr;
    // Per flow cell.
    float* meltGas = nullptr;
    float* meltGasOld = nullptr;
    float* interfaceGas = nullptr;
    // Scalars.
    float subStepLimit = 1e10f;
    float escapedGasTotal = 0.0f;
    int shellClosed = 0, shellFinalWritten = 0;
    int32_t RegionCount = 0;
    // The residual binder per entity (0 after the set-up).
    std::vector<float> residualBinder;
    // The gas balance of the run (g): given off by the binders, and vented (through void and
    // venting entities, to the cavity's air, to other solids with escape at contact, and
    // released by the melt where it cannot hold gas). With the gas in the cores and in the
    // melt (CoreGasInCores, CoreGasInMelt) it adds up at every step:
    //   given = in cores + in melt + vented.
    double givenTotal = 0.0, ventedTotal = 0.0;
};
extern CoreGasState CoreGasModel;

// The gas in the cores' pores (Σ porosity · volume · gas density over the core nodes) and in
// the melt (Σ meltGas · cell volume over the cast cells), g.
double CoreGasInCores();
double CoreGasInMelt();

// Resets the scalars and the residual binder at the start of a run (the arrays are laid down by
// the core-gas set-up).
void InitCoreGasState();
void UpdateCoreGas();
void LabelMeltRegion(int i, int j, int k, int32_t region);
// One sub-step of decomposition and gas transport in the cores; returns the gas the binders
// gave off in it (g).
double DecomposeBinderImplicit(float t, float h);
double DecomposeBinderExplicit(float t, float h);
void UpdateCoreGasPressureVelocity(float t, float omega);
void TraceBlowGas(float dt);

// ---- Air entrapment --------------------------------------------------------------------------

struct AirEntrapmentState {
    const AirEntrapmentSettings* Settings = nullptr;
    float GasPocketFactor = 0.0f; // 3.4880924e-7 / MeltDensity
    float MeltDensity = 0.0f;
    float* GasEntrapmentField = nullptr;
    float* GasPocketField = nullptr;
};
extern AirEntrapmentState AirEntrapment;

void ClearGasPocketField();
void UpdateAirEntrapment();
void UpdateGasPocketField(int endOfFilling);
// One step of a field that travels with the melt (the air, the pockets, the oxide film and
// inclusions; meltcarry.cpp): its amount moves with the face melt volumes of the step and is
// conserved, then `gain` is added (what the step adds to the field, per cell). With `perMelt`
// the field is a share of the cell's melt (amount = field · F · volume), else per unit of the
// cell's volume (amount = field · volume). Dry cells hold 0.
void CarryWithMelt(float* field, const float* gain, bool perMelt);

// ---- Mould erosion and sand tracing ----------------------------------------------------------

struct MoldErosionState {
    const MoldErosionSettings* Settings = nullptr;
    const int32_t* ErosionCandidates = nullptr; // positions in CastCellList, 1..count
    int32_t ErosionCandidateCount = 0;
    float* ErosionImpact = nullptr;      // per flow cell
    float* SandReleasedImpact = nullptr; // per flow cell
    const SandTracingSettings* Sand = nullptr;
};
extern MoldErosionState MoldErosion;

void UpdateMoldErosion();
void TraceSandStep();

// ---- Misrun ----------------------------------------------------------------------------------

struct MisrunState {
    const MisrunSettings* Settings = nullptr;
    // The two flags the filling stage reads (owned by the filling stage in a run).
    int32_t* frontFrozen = nullptr;
    int32_t* regionsSealed = nullptr;
};
extern MisrunState MisrunCheck;

void UpdateMisrun();

// ---- Thermal stress --------------------------------------------------------------------------

struct ThermalStressState {
    const ThermalStressSettings* Settings = nullptr;
    float *DisplacementIncU = nullptr, *DisplacementIncV = nullptr, *DisplacementIncW = nullptr;
    float *DisplacementX = nullptr, *DisplacementY = nullptr, *DisplacementZ = nullptr;
    float *YoungModulus = nullptr, *PoissonRatio = nullptr, *ExpansionCoeff = nullptr;
    float *StressXX = nullptr, *StressYY = nullptr, *StressZZ = nullptr;
    float* VonMisesStress = nullptr;
    float ResidualU = 0.0f, ResidualV = 0.0f, ResidualW = 0.0f, StressResidual = 0.0f;
};
extern ThermalStressState ThermalStress;

void ThermalStressModule();
void Caltsdu();
void Caltsdv();
void Caltsdw();
void tsbound();
// A material property table at the stored temperature t (the readers' guarded form; a table
// without points gives 0).
float StressTableAt(const PropertyTable& table, float t);

// ---- Tracers ---------------------------------------------------------------------------------

// A particle source: five 4-byte words.
struct ParticleSourceRecord {
    int32_t ordinal = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f; // fractional cell indices
    int32_t source = 0;                 // 1-based source number
};
static_assert(sizeof(ParticleSourceRecord) == 20);

// A grain tracer's own values: six 4-byte words.
struct GrainRecord {
    float diameter = 0.0f; // cm
    float density = 0.0f;  // g/cm³
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    int32_t flag = 1;
};
static_assert(sizeof(GrainRecord) == 24);

// One kind of tracer. Positions are fractional cell indices per axis: the cell index plus the
// fraction of its width, the fraction kept in [0.001, 0.999]; 0.5 and IMAX + 1.5 lie outside
// the mesh.
struct TracerSet {
    std::vector<ParticleSourceRecord> sources;
    int32_t slotCount = 100;
    std::vector<uint8_t> slots;
    uint8_t fired = 0;
    int32_t outputInterval = 4;
    int32_t windowMode = 1;
    float windowStart = 0.0f, windowEnd = 0.6f;
    int32_t perRelease = 10;
    int32_t initialCount = 7;
    std::vector<float> positions; // x, y, z per tracer
    float wallCoefficients[4] = {0.5f, 0.75f, 0.0f, 1.0f};
    int32_t kind = 0;             // 1 massless, 2 grain
    std::vector<GrainRecord> grains; // kind 2: one per tracer

    int32_t Count() const { return static_cast<int32_t>(positions.size() / 3); }
};
extern TracerSet ParticleSet, ChillSet, SandSet;

// The writer's bookkeeping: the file position behind the last record head and that record's
// data size (particles and chill), and the sequence shared by the three streams.
struct TracerStreamState {
    int64_t ParticleStreamPosition = 0;
    int32_t ParticleStreamDataSize = 0;
    int64_t ChillStreamPosition = 0;
    int32_t ChillStreamDataSize = 0;
    int32_t TraceSequence = 0;
    int32_t ParticleReleaseTotal = 0;
    int ParticleTracingOn = 0;
    // A file that could not be written is told once per stream and cycle.
    int WarnedCycle[3] = {0, 0, 0};
};
extern TracerStreamState TracerStreams;

// Sets the particle set up from its settings (as the reader leaves them) at the start of a run.
void SetupParticleSet(const ParticleSettings& settings);
// Chill and sand sets: 50 slots, a record every second step, grains.
void SetupGrainSet(TracerSet& set);

// Index box of a source: inclusive ranges i1..i2, j1..j2, k1..k2.
struct SourceBox {
    int32_t i1 = 0, i2 = -1, j1 = 0, j2 = -1, k1 = 0, k2 = -1;
    bool Empty() const { return i2 < i1 || j2 < j1 || k2 < k1; }
};

void InitParticles();
int32_t InitParticleSources();
SourceBox GateFaceBox(int gate);
void SeedSection(const SourceBox& box, int32_t source, float spacing, int32_t entity);
void SeedBox(const SourceBox& box, int32_t source, float spacing);
int32_t TraceParticlesStep();

// Physical coordinate (cm) to fractional cell index along one axis (faces f[0..n], widths w).
float IndexPosition(float x, const float* f, const float* w, int32_t n);
// Fractional cell index to physical coordinate (cm).
float PhysicalPosition(float p, const float* f, const float* w);

void WriteTracerRecord(int stream, TracerSet& set);
void WriteBulkDataHeader(std::FILE* file);
void WriteBulkDataRecordHead(std::FILE* file, float time, float fillingRate, int32_t count, int32_t stream);

void MoveTracers(TracerSet& set);
// Reflects the path from a to b at the first wall face it crosses; b and bPhysical are updated.
int32_t ReflectAtWalls(float a[3], float b[3], float bPhysical[3]);

// After a resume: cuts the sand file of the cycle back to its records before `cutTime` and
// takes the sequence on from the largest one the cycle's three files hold. False (with
// `error`) when a file cannot be read or cut.
bool ResumeTracerStreams(int cycle, double cutTime, std::string* error);

// ---- Oxide -----------------------------------------------------------------------------------

struct OxideState {
    const OxideSettings* Settings = nullptr;
    float* OxideFilm = nullptr;
    float* OxideInclusion = nullptr;
};
extern OxideState Oxide;

void TrackOxideInclusions();
void TransportOxideInclusions();
// Fills the entrained amount (CellWorkReal2 of the work) and the event marks of one step.
void DetectOxideEntrainment();

// ---- Chill tracing ---------------------------------------------------------------------------

struct ChillState {
    const ChillTracingSettings* Settings = nullptr;
    int On = 0;
    int32_t CastEntity = 0; // the cast alloy's entity (density, liquidus, solidus, shrinkage)
    int32_t ChillCellCount = 0;
    std::vector<int32_t> ChillCell; // 1..count: positions in CastCellList
    std::vector<float> ChillArea, ChillMaxSolid, ChillFilm, ChillFilmOffset;
    std::vector<int32_t> ChillReleased;
    float ChillDensity = 0.0f;
};
extern ChillState Chill;

void InitChillTracing();
void TraceChillStep();

// ---- Flow tracing ----------------------------------------------------------------------------

struct FlowTracingView {
    int FlowTracingMode = 0;
    int32_t FlowGroupCount = 0;
    const uint8_t* FlowGroupTag = nullptr;          // 1..G
    const int32_t* FlowGroupSourceEnd = nullptr;    // 0..G
    const int32_t* FlowGroupSources = nullptr;      // grid nodes
    std::vector<float*> FlowGroupField;             // by tag, per flow cell
    double* FlowGroupVolume = nullptr;              // by tag
    uint8_t* FlowDominantGroup = nullptr;           // per flow cell
    std::string FilePath;                           // "FlowTracing.dat" of the result folder
    int FileWarned = 0;
};
extern FlowTracingView FlowTracingGroups;

void WriteFlowTracing();
// After the end of filling has filled the cells left (their groups carried from the full cells
// around them): the groups' volumes again, in place of the step's line of the file.
void CloseFlowTracingFilling();
// After a resume: "FlowTracing.dat" keeps its header and the lines of times up to `cutTime`;
// false (with `error`) when the file cannot be read or rewritten.
bool ResumeFlowTracingFile(double cutTime, std::string* error);

// ---- Work arrays -----------------------------------------------------------------------------

// Scratch of the modules, sized to the run on first use and holding nothing between calls.
struct SecondaryWork {
    std::vector<float> CoefXP, CoefXM, CoefYP, CoefYM, CoefZP, CoefZM, CoefDiag, CoefSource, CellWorkReal,
        CellWorkReal2;
    std::vector<float> FaceU, FaceV, FaceW; // per flow cell
    std::vector<float> Lame, Shear, Normal, Thermal; // thermal stress: λ, μ, λ + 2μ, βΔT per cell
    std::vector<int32_t> CellWorkInt, CellWorkInt2;
    std::vector<float> NodeWork; // per grid node
    std::vector<double> Blocks;  // partial sums
    std::vector<float> Increments;        // erosion: six per candidate
    std::vector<int32_t> IncrementCells; // and their wall cells
    void EnsureCells(int32_t ncell);
    void EnsureNodes(int32_t ngrid);
};
extern SecondaryWork SecWork;

} // namespace tn::compute
