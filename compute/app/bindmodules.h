// The solidification modules (shrinkage and feeding, retained melt, shrinkage volume, solutes,
// fast-flow heat passes) and the Cast Iron Module over the run's heat model.
//
// BindSolidificationRun (after BindHeatModel, before each loop) connects both libraries to the
// run's heat model and points their per-cell state at the field store; an array the store
// leaves out in this run is kept here instead, so a module switched on never reads an unbound
// field. InstallModuleCalls (once, after the heat calls) wraps the heat entries of RunCalls:
// after the enthalpy curves the Cast Iron Module is set up from the input (a refusal ends the
// run with its message), after the solver set-up the retained-melt and shrinkage-volume start
// states are laid down, and before every heat step the per-step values (gravity, cycle air,
// open cast list, gravity scan frame, MT-SK sub-step) are copied in.
#pragma once

namespace tn::compute {

struct InputState;
struct CastHeatValues;
struct HeatModel;
struct PresetHeat;

void BindSolidificationRun(InputState& input);
void InstallModuleCalls();

// Before the history frame at the end of a run loop: the shrinkage-volume pockets still open
// write their unfed shrinkage (nothing when the module is off).
void FinishShrinkagePockets();

// The cast heat values and heat-capacity curves of the model, for the cycle entity presets
// (valid after the enthalpy curves; rebuilt by every call).
const PresetHeat& RunPresetHeat();

}  // namespace tn::compute
