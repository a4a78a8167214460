// Filling rate and end of filling: once per step the cavity's melt is measured, the end of
// filling is decided with its reason, misruns are predicted and recorded, the end of
// solidification and of the flow phase are found, intermediate output is fired and, once, the
// run passes from filling to the flow-free phase.
//
//   filling (FILLED 0) --end test--> filled (FILLED 1; transition once)
//        --run mode 3: flow after filling until FLOW_DONE--> solidification --> RUN_END
//
// Invariants:
//   1. FILLED changes only in a call that finds it 0 (end tests and misrun), and in the
//      solidification and flow-end steps; once a call leaves it 1 it stays 1.
//   2. The transition and the flow-end reset each run at most once per filling.
//   3. An intermediate-output point is written at most once (see OutputListState).
//
// Files (result folder, one line appended per call, numbers in the C locale):
//   "FillRate_%05d.dat" (cycle): "%10.5e\t%10.5e\t%10.5e\t%5d\n"
//   "Misrun.dat":                "%5d\t%5d\t%10.5e\t%10.5e\t%10.5e\n"
// A file that cannot be opened loses its line; the first such failure of each file is
// reported in the run log.
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

// A list of intermediate-output points (ascending, or descending for temperatures), ending
// with a point never reached. Next is the index of the next point (1-based); Written marks
// the points already written, so a rate that hovers at a point writes it once.
struct OutputListState {
    int On = 0;
    std::vector<float> Points{0.0f}; // 1..count
    int Next = 1;
    std::vector<uint8_t> Written{0};
};

struct FillingState {
    // Settings (condition reader, solver defaults).
    float FILL_END = 0.996f, FILL_UP_MIN = 0.97f;
    int END_TYPE = 0;
    float END_TIME = 1e10f, SOLID_TARGET = 0.995f, END_TEMP = 0.0f, TREF = -273.0f;
    int SOLID_STALL_MAX = 10;
    int NPLUNGER = 0, BASIN_ON = 0, NFILTER = 0, NSTOPPER = 0, NVOLGATE = 0;
    int ROT_ON = 0, CENTRIFUGAL_ON = 0, MISRUN_ON = 0, SENSOR_ON = 0, TURB_ON = 0, CCSOLVER = 1, MTSK_ON = 0;
    int AIRTEMP_CTRL = 0, AIRTEMP_CALC = 0, CYCLIC_ON = 0, ADDPOUR_ON = 0, ENDFILL_RESET_ON = 0;
    float TRANSITION_TIME = 0.1f, MisrunPredictMin = 0.0f;
    float RHOVOID = 0.0f, CPVOID = 0.0f, VoidInitialTemperature = 0.0f;
    float LastPourStartTime = 0.0f, CycleStartTime = 0.0f;
    // Inputs set elsewhere each step.
    int64_t NSTEP = 0;
    int CYCLE_NO = 1;
    float SOLID_RATE = 0.0f;
    int32_t NACTIVE = 1;
    int ROT_DONE = 0, CF_DONE = 0;
    float BASIN_FILL = 0.0f, BASIN_VOLUME = 0.0f;
    int BASIN_MODE = 0, BASIN_ENTITY = 0, BASIN_SETTLED = 0, BASIN_FEEDING = 0;
    int PLUNGER_SLEEVE = 0, PLUNGER_PISTON = 0;
    float PLUNGER_FRONT_MELT_SLEEVE = 0.0f;
    float INFLOW_RATE = 0.0f, OUTFLOW_RATE = 0.0f, MISRUN_EXTRA = 0.0f, VOL_ERROR = 0.0f, DT_SKIP = 0.0f;
    int MISRUN_FLAG2 = 0, MISRUN_FLAG3 = 0;
    // State (the restart carries it).
    int FILLED = 0, FILL_END_CODE = 0, SOLIDIFIED = 0, FLOW_DONE = 0;
    int FILL_TRANSITION_DONE = 0, SOLID_TRANSITION_DONE = 0;
    float FILL_RATE = 0.0f, CAVITY_VOLUME = 0.0f, MELT_VOLUME = 0.0f, SLEEVE_FILL = 0.0f;
    int32_t NFILLED = 0;
    float SOLID_RATE_PREV = 0.0f, FILL_RATE_LAST = 0.0f;
    int SOLID_STALL = 0;
    int OUTPUT_DUE = 0;
    uint8_t OUTPUT_WRITTEN = 0;
    float MAX_TEMP = -273.0f;
    int RUN_END = 0, TIME_UP = 0, TEMP_REACHED = 0;
    float FILL_END_TIME = 0.0f, SOLID_END_TIME = 0.0f;
    double TOTAL_TIME = 0.0;
    int BASIN_CALM = 0;
    float POUR_END_TIME = -1.0f;
    float MISRUN_PREDICT = 0.0f, MISRUN_PREDICT_PREV = 0.0f;
    int MISRUN_STILL = 0, MISRUN_STAGNANT = 0, MISRUN_FOUND = 0, MISRUN_KIND = 0;
    // Output lists: filling, solid fraction, time, temperature; and the current cycle's own.
    OutputListState OutFill, OutSolid, OutTime, OutTemp;
    OutputListState CycleFill, CycleSolid, CycleTime;
    int CycleOutputOn = 0;
    // Per-entity nodes, volumes and inflow rates are the melt balance's (Balance.Entities).
    std::vector<int32_t> EndFillResetEntity{0}; // 1..count
    // Absolute initial temperature of each entity number (0..) for the current cycle: what an
    // emptied cast cell returns to when the air temperature is controlled.
    std::vector<float> CycleInitTemp;
    // Gate cells of the gate faces (1..count): node, code, face, gate; thermal-after per gate.
    std::vector<int32_t> GateCellNode{0}, GateCellCode{0}, GateCellFace{0}, GateCellGate{0};
    std::vector<int32_t> GateThermalAfter{0};
    // Per-step files: the first failure of each is logged.
    uint8_t FillRateFileFailed = 0, MisrunFileFailed = 0;
    // What the last fill-up of the end of filling did (cm3): melt added to the cells it filled
    // and melt taken from the pockets it emptied.
    float FILL_UP_ADDED = 0.0f, FILL_UP_REMOVED = 0.0f;
    float FILL_UP_UNBOOKED = 0.0f; // their difference, until the melt balance has booked it
    // The "no melt in the cavity" warning is written once per run.
    uint8_t NoMeltWarned = 0;
};
extern FillingState Filling;

// Per-cell fields of the filling stage beyond the flow fields (0..NCELL / 0..NGRID).
struct FillingFields {
    float* GrainRadius = nullptr;
    float* NucleiDensity = nullptr;
    float* CycleEntityTemperature = nullptr; // per entity: initial temperature of this cycle
};
extern FillingFields FillingCells;

void UpdateFillingRate();
// The last small empty pockets of the cavity filled at the end of filling.
void FillRemainingCells();
// The fluid-cell list rebuilt from the cast cells, and the emptied cells reset.
void RebuildFluidList();

} // namespace tn::compute
