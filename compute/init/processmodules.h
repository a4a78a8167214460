// The preparation of the process devices and optional modules that opens every run loop:
// closed cut cells, back pressure, stoppers, gate entities, stalks, tilting, the pouring-basin
// and plunger inlets, outlets, filter and channel links, then every enabled module's set-up
// in a fixed order (whatever the order of the set-up file's sections).
//
// The set-ups belong to other areas of the solver and are called by name through
// ProcessModuleSteps; one that no area has filled ends the run with
// "<name> is not available in this build.".
#pragma once

#include "compute/input/inputstate.h"

#include <functional>
#include <vector>

namespace tn::compute {

struct ProcessModuleSteps {
    std::function<void()> BlockClosedCells, InitBackPressureVents, InitStoppers, InitTilting, InitPouringBasin,
        InitPlungerInlet, CloseBasinGateFaces, PlungerEntSolid, SetOutletFlags, BuildRemovedEntityList,
        InitMoldErosion, InitFlowTracing, InitParticles, InitCoreGasArrays, InitFastFlow, SetupCastIronParameters,
        InitCentrifugal, ClearGasPocketField, InitCycleSleeveEvents, InitChillTracing, InitThermalStress, InitMisrun;
    std::function<void(float volume)> FillPouringBasin;
    std::function<float()> AdjustPouringBasinVolume; // the melt volume now in the basin
};
extern ProcessModuleSteps ProcessSteps;

// Switches the driver tests; ProcessModuleFlagsOf takes them from the set-up.
struct ProcessModuleFlags {
    int RealFlowOn = 0, BackPressureOn = 0, StopperCount = 0, RotationOn = 0;
    int BasinPresent = 0, PlungerCount = 0, OutletCount = 0, CyclicCastingOn = 0;
    int MoldErosionOn = 0, FlowTracingOn = 0, ParticleTracingOn = 0, CoreGasOn = 0, FastFlowOn = 0;
    int CastIronOn = 0, CentrifugalOn = 0, AirEntrapmentOn = 0, ChillTracingOn = 0, ThermalStressOn = 0, MisrunOn = 0;
    bool fillingRun = true;
};
ProcessModuleFlags ProcessModuleFlagsOf(const InputState& state);

// Run state of the devices prepared here.
struct ProcessModuleState {
    int32_t StalkActiveCount = 0;
    std::vector<int32_t> StalkPressurised; // 1..StalkCount
    std::vector<float> StalkReleaseTime;   // 1..StalkCount
    std::vector<int16_t> GateEntityState;  // 1..GateEntityCount
    // Pouring basin in a run without filling.
    int BasinSetupFlag = 0, BasinStepFlag = 0, BasinOptionWord = 0, BasinUpdateFlagA = 0, BasinUpdateFlagB = 0;
    float BasinLimit = 0.0f, BasinFillRatio = 0.0f, BasinCastVolume = 0.0f, BasinMeltFraction = 0.0f, PouredVolume = 0.0f;
    int BasinBox[6] = {}; // max i, min i, max j, min j, max k, min k
};
extern ProcessModuleState ProcessModules;

void InitProcessModules(const InputState& state, const ProcessModuleFlags& flags);

}  // namespace tn::compute
