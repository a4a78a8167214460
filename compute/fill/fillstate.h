// State of the filling kernels (melt transport, gates, filling rate, outlets and balance) that
// neither the field store nor the flow fields hold. Arrays are flat and 1-based with a spare
// entry 0, owned by whoever sets them up (the initialisation in a run, the harness in tests);
// the kernels read and write them and allocate nothing inside a step.
//
// Names shared with the rest of the solver (the names on the left are the ones in this code):
//
// | here                                 | also written as                     |
// |--------------------------------------|-------------------------------------|
// | CastCellI/J/K, FlowLists.CastCellCount | OpenCellI/J/K, NOPEN              |
// | Fill.OpenAllCount                    | NOPENALL (open list incl. ghosts)   |
// | CastCellListI/J/K, FlowLists.NCASTCELL | CastCellI/J/K, NCAST (cast list)  |
// | WallCellI/J/K, FlowLists.WallCellCount | BorderCellI/J/K, NBORDER          |
// | FluidCellI/J/K, FlowLists.FluidCellCount | FluidCellI/J/K, NFLUID          |
// | WorkField                            | PN                                  |
// | VelocityUOld (V, W)                  | UN (VN, WN): face melt volumes after the transport |
// | FlowSet.TimeStep, Proc.SimTime       | DELT, TIME                          |
// | Proc.Gravity[0..2]                   | GX, GY, GZ                          |
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tn::compute {

// The fraction limits of the transport (an empty cell is below FMIN, a full one from FFULL).
inline constexpr float FMIN = 1.0e-4f;
inline constexpr float FFULL = 0.9999f;
inline constexpr float FDONORMIN = 1.1e-4f;
inline constexpr float FDMMIN = 0.1f;
inline constexpr float kFaceOpen = 1.0e-6f;
inline constexpr float kShareCap = 0.999f;
inline constexpr float kReceiveCap = 0.99989f;
inline constexpr float kGuard = 1.0e-10f;

// The gravity sweep frame: the marching axis last, with its march.
struct GravitySweepFrame {
    int SWEEP_AXIS = 3;
    int32_t SWEEP_N1 = 0, SWEEP_N2 = 0, SWEEP_N3 = 0;
    int32_t SWEEP_S1 = 0, SWEEP_S2 = 0, SWEEP_S3 = 0;
    int32_t SWEEP_PLANE = 0;
    int32_t SWEEP_START = 0, SWEEP_END = 0, SWEEP_STEP = -1;
};
extern GravitySweepFrame Sweep;

// A volume gate as the transport sees it: the flow cells of its entity's cell list, every
// contact group in order (a cell listed in two groups appears twice).
struct VolumeGateCells {
    std::vector<int32_t> Nodes; // grid nodes, from index 0
    int Gate = 0;               // its gate record (GateFlow.Gates), for the inflow velocity
    int Entity = 0;             // its entity
};

// The plunger inlet: settings as the reader leaves them, the geometry its set-up builds (face
// lines 1..NPLUNGERFACE along the motion axis, piston channel lines) and its run state. The
// line arrays are sized on every set-up.
struct PlungerFaceState {
    // Settings.
    int NPLUNGER = 0, PLUNGER_MODE = 1, PLUNGER_SLEEVE = 0, PLUNGER_PISTON = 0, NCHANNEL = 0;
    float PLUNGER_FILLRATE = 0.0f, PLUNGER_TMELT = 0.0f, PLUNGER_HOLD = 0.0f, PLUNGER_MAX_STROKE = 0.0f;
    float PLUNGER_VX = 0.0f, PLUNGER_VY = 0.0f, PLUNGER_VZ = 0.0f;
    float SleeveTemperature = 0.0f; // the sleeve entity's initial temperature (absolute)
    // Geometry.
    int PLUNGER_DIR = 0; // 1..6
    int PLUNGER_SIGN = 0;
    int PLUNGER_START_PLANE = 0, PLUNGER_END_PLANE = 0;
    std::vector<float> PlungerAxisWidth;
    int32_t PLUNGER_MAXFACE = 0;
    int32_t NPLUNGERFACE = 0;
    std::vector<int32_t> PlungerFaceBase, PlungerFaceAxis, PlungerFaceFirst,
        PlungerFaceLast; // 1..NPLUNGERFACE
    std::vector<float> PlungerFaceArea;
    std::vector<float> PlungerFaceCover; // length of the front cell the piston covers (cm)
    float PLUNGER_AREA = 0.0f;
    int PISTON_CHANNEL = 0;
    std::vector<int32_t> PistonChannelEntity;
    int32_t NPISTONCHANNEL = 0;
    std::vector<int32_t> PistonChannelBase, PistonChannelFront;
    std::vector<float> PistonChannelCover;
    // Run state.
    int PLUNGER_STARTED = 0, PLUNGER_MOVING = 0;
    float PLUNGER_START_TIME = 0.0f, PLUNGER_STROKE = 0.0f, PLUNGER_END_TIME = 0.0f, PLUNGER_COURANT = 0.5f;
    // PLUNGER_FRONT_MELT is the melt balance's (Balance), PLUNGER_FRONT_MELT_SLEEVE the filling
    // stage's (Filling).
};

// One entity's cast nodes and contact faces (faces of all contact groups one after another).
struct EntityRecord {
    std::vector<int32_t> Nodes;                         // grid nodes, from index 0
    std::vector<int16_t> FaceI, FaceJ, FaceK;           // contact faces, from index 0
    std::vector<int8_t> FlagX, FlagY, FlagZ;            // 0 none, 1 upper face, 2 lower face, 3 both
    std::vector<int32_t> ContactNeighbour, ContactGate; // per contact group: entity (-1 a gate) and gate
    int8_t WasFull = 0, IsFull = 0;
    float MeltVolume = 0.0f, Volume = 0.0f, InflowRate = 0.0f;
};

struct FillState {
    // Per flow cell (0..NCELL).
    float* VolumeFrac = nullptr;
    float* CellVolume = nullptr;
    float* FluidFractionRec = nullptr;
    int16_t* WetFlag = nullptr;
    // Open cast cells including the ghost layer's (entries NOPEN+1..OpenAllCount of the open list).
    int32_t OpenAllCount = 0;
    // Cells closed by the cut-cell set-up (grid nodes, 1..BlockedCount).
    std::vector<int32_t> BlockedNode{0};
    int32_t BlockedCount = 0;
    // Gate cells (flow cells, 1..GateCellCount).
    std::vector<int32_t> GateCellList{0};
    int32_t GateCellCount = 0;
    // Settings.
    int VofPacking = 1; // 0 full, 1 limited, else none
    int SimTarget = 1;  // run mode 1..5
    int GravityShrinkOn = 1;
    int ModuleCarryOn = 0; // OXIDE_ON, AIRENTRAP_ON, FLOWTRACE_ON or CASTIRON_ON
    int AirEntrapOn = 0;
    std::vector<float> SoluteInit{0.0f}, SolutePartition{0.0f}; // per solute 1..NSOLUTE
    PlungerFaceState Plunger;
    std::vector<EntityRecord> Entities{EntityRecord{}}; // 0..NENTITY
    std::vector<float> EntityDensity{0.0f};             // first value of each entity's density table
    const float* XI = nullptr;                          // cell centres by index (cm)
    const float* YJ = nullptr;
    const float* ZK = nullptr;
    const float* XFace = nullptr; // cell face coordinates by index (cm)
    const float* YFace = nullptr;
    const float* ZFace = nullptr;
    std::vector<VolumeGateCells> VolumeGates{VolumeGateCells{}}; // 1..NVOLGATE
    // When set, VfConvJ adds the wall time of its passes 1..15 to entries 1..15 (benchmarks).
    double* PassSeconds = nullptr;
};
extern FillState Fill;

// Stages of other areas, by their names. An unfilled hook ends the run with
// RunFault("<name> is not available in this build.").
struct FillHookTable {
    void (*write_filling_event)(const float* recorded, const float* fraction) = nullptr;
    void (*CheckDiskSpaceForProgressResult)(int kind) = nullptr;
    void (*PrintTQRVer010002)(int kind) = nullptr;
    void (*WriteSensorFile)() = nullptr;
    void (*WriteStepOutputs)() = nullptr;
    void (*SetBetanCavity)() = nullptr;
    void (*AirTrapModule_First)(int caller) = nullptr;
    // Marks the cycle's result file of `type` as written (opened for append and closed).
    void (*OpenAuxResultFileMarked)(int type) = nullptr;
    // The oxide, air-entrapment, flow-tracing and cast-iron fields of a cell filled from its
    // q full neighbours (grid nodes and flow cells, in face order), when one of them is on.
    void (*CarryModuleFields)(int32_t node, int32_t cell, const int32_t* nbNodes, const int32_t* nbCells,
                              int q) = nullptr;
    // One line (with its newline) appended to the run log.
    void (*RunLogLine)(const char* line) = nullptr;
};
extern FillHookTable FillHooks;

// The run clock TIME (s) and gravity (cm/s2) as the per-step process state keeps them; reached
// through these so that the flow kernels' headers and the process headers need not meet.
double& RunTime();
float* RunGravity();

[[noreturn]] void MissingFillHook(const char* name);
#define TN_FILL_HOOK(name, ...)                                                                              \
    ((::tn::compute::FillHooks.name) ? ::tn::compute::FillHooks.name(__VA_ARGS__)                            \
                                     : ::tn::compute::MissingFillHook(#name))

// Closes the cast cells without volume (open volume fraction <= 1e-4) and the open cells whose
// six faces are all closed, and lists them in Fill.BlockedNode (sized on each call).
void BlockClosedCells();
// Recomputes the gravity sweep frame from the current gravity vector.
void SelectGravitySweepAxes();
// Moves the melt fraction over one step with the step's velocities (leaves the face melt
// volumes in VelocityUOld/VOld/WOld and F's working copy in WorkField).
void VfConvJ();

} // namespace tn::compute
