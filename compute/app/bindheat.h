// The run's heat model: built by BindHeatModel (bindviews.h) from the input, the field store
// and the flow cells, and reached by the run loops through the heat entries of RunCalls.
//
// Every heat entry copies the run words into the model's scalars (SyncRunToHeat), refreshes
// the views of the lists that the initialisation and the flow stage rebuild, runs the stage
// and copies back what the stage decided: the step factor, the relaxation, the iteration
// total, the directional-solidification step limit and, after SetupEnthalpyCurves, a moved
// reference temperature (into the run words, the input and the other areas' settings).
//
// Stages of other areas that the heat step calls by name are hooks. They survive a rebind;
// an empty one is called only when its module is on, and then ends the run with
// "<Name> is not available in this build.".
#pragma once

#include "compute/heat/heatfields.h"

#include <functional>
#include <vector>

namespace tn::compute {

struct CycleHeat;
struct CastHeatValues;
struct HeatCapacityCurve;
struct InputState;

HeatModel& RunHeatModel();
CycleHeat& RunCycleHeat();
// The exothermic entities of the run with their ignition times, listed from the solver set-up
// on first use (the first heat step, or a restart that puts their ignition times back).
std::vector<ExothermEntity>& RunExotherms();

struct HeatRunHooks {
    // Copied into the model's Hooks at every bind (CalShrinkage, SetupSoluteBoundaries,
    // CalSpecWS, SetFloatExotherm, CalHeatWS_FastFlow(Kinetics), CalMicroStructure).
    HeatHooks Module;
    // The cast-iron heat steps, called in place of HeatWS when the Cast Iron Module is on.
    std::function<void(HeatModel&)> HeatWS_Iron, HeatWS_IronAlt;
};
HeatRunHooks& RunHeatHooks();

// The cast alloy's heat values and every entity's heat-capacity curve, as the initial heat
// state and the cycle presets take them (after SetupEnthalpyCurves).
void BuildPresetHeatValues(const HeatModel& m, const InputState& s, std::vector<HeatCapacityCurve>& curves,
                           CastHeatValues& cast);

// The views of the model over the lists and arrays that change during a run (cast and fluid
// lists, field-store arrays, module flags set by the solver set-up). Cheap: no node loop.
void RefreshHeatViews();

}  // namespace tn::compute
