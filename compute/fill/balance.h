// Melt volume balance: books the melt that left through the outlets and entered through the
// inlets, keeps the pouring basin's content, pulls the cast's melt towards what was poured
// with one of four corrections, and records each cast entity's fill state. Runs after every
// transport step of a filling run. Outlets: the outflow sum, the closing of filled vent
// outlets and the pressure-table flag.
//
// Sign conventions: VOL_ERROR = melt counted + outflow − poured (> 0: too much melt), except
// in the fast-flow correction, which stores its negative. DT_SKIP is the time by which the
// last correction advanced the clock (0 when it did not).
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct StopperState {
    int32_t Entity = 0;
    int Open = 0;
};

struct BalanceState {
    float POURED_VOLUME = 0.0f, OUTFLOW_VOLUME = 0.0f;
    int VOF_CORR_METHOD = 1;
    int FASTFLOW_ON = 0, FASTFLOW_LEVEL = 5;
    float FASTFLOW_VOF = 0.3f;
    float FS_GRAVITY_CRIT = 0.7f;
    int BASIN_CONTROL = 0;
    float BASIN_TRIM = 0.0f;
    std::vector<int32_t> BasinFilledCell{0}, BasinTrimmedCell{0}; // flow cells 1..count
    float PLUNGER_FRONT_MELT = 0.0f;
    int FIXED_PRESSURE_OUTLET = 0;
    std::vector<int32_t> CastEntity{0};                 // 1..NCASTENT
    std::vector<StopperState> Stoppers{StopperState{}}; // 1..NSTOPPER
    uint8_t* FastFlowPath = nullptr;                    // per flow cell
    uint8_t* FastFlowRaised = nullptr;                  // per flow cell
    std::vector<int32_t> Candidates;                    // scratch: flow cells of one correction
};
extern BalanceState Balance;

// Chooses the correction from the inlets: 3 with a plunger, 2 with a basin, else 1.
void SelectVolumeCorrection();
void UpdateMeltVolumeBalance();
void VOFCorrection();
void FastFlowVOFCorrection();
void BasinVOFCorrection();
void PlungerVOFCorrection();
// The melt that left through the open outlet faces this step (cm3), added to OUTFLOW_VOLUME.
void SumOutletOutflow();
// Closes the faces of vent outlets (types 1, 2) whose inner cell is full; BC_D once after.
void CloseFilledOutlets();
void SetOutletFlags();

} // namespace tn::compute
