// Cycle entity presets: per casting cycle and entity a temperature imposed on the entity's
// nodes — a constant or a table over time, or timed events and ramps. Applied once at the
// start of a run or cycle (InitCycleEntPreset, the last step of the initial temperatures) and
// in every step (CycleEntPresetModule). Preset values are absolute; Temperature is stored
// relative to the reference temperature.
#pragma once

#include "compute/init/solidinit.h"
#include "compute/input/inputstate.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

// The evaluated state of the current cycle's presets, per entity 0..EntityCount: whether the
// preset is imposed on the entity's non-empty cells in this step, and its value.
struct CyclePresetStep {
    std::vector<int32_t> Active;
    std::vector<float> Current;
};
extern CyclePresetStep PresetStep;

// The heat values of the solid-fraction rule for filled cast cells: the cast alloy's liquidus
// and solidus (stored scale) and capacities, and per entity its heat-capacity curve.
struct PresetHeat {
    const CastHeatValues* Cast = nullptr;
    const std::vector<HeatCapacityCurve>* Curves = nullptr;
};

// The static table's value at t: a one-point table gives its value, otherwise linear between
// the bracketing points (1e-10 added to the time difference).
float PresetTableValue(const PropertyTable& table, double t);

// Start of a run or cycle at simTime with the step timeStep (s). Does nothing when the cycle's
// block is not enabled.
void InitCycleEntPreset(InputState& state, const PresetHeat& heat, double simTime, float timeStep);
// Every step (run modes other than 1, when the cycle's block is enabled); simTime is the end
// of the step.
void CycleEntPresetModule(InputState& state, const PresetHeat& heat, double simTime, float timeStep);

}  // namespace tn::compute
