// The heat stage of one time step of the non-cyclic run loops.
//
//   HeatWS(model)
//     1. implicit when SolidificationOnly, MT-SK, or filling finished with the air in the
//        cast calculated (θ = 1; ω = the input's relaxation once only heat is computed,
//        else 1); otherwise a Jacobi step (θ = 0, ω = 1)
//     2. with a variable air temperature: every entity's air temperature, and the empty open
//        cast cells at it (with the air's capacity unless RunMode 1)
//     3. fast flow skipping at least one step of filling time on a step number divisible by
//        its level: min(max(1, ⌊jump/dt⌋), 2·level) passes of properties, boundaries,
//        assembly and the fast-flow iterations (hooks)
//     4. otherwise properties, boundaries and the implicit or Jacobi solve (+ the air cells)
//     5. shrinkage (hook), 6. solutes (hooks), 7. step factor after an implicit step (the
//        core gas, a reader of the heat fields, sub-cycles at its own limit and never holds
//        it back)
//
// The run's HeatModel points at the field store (heatfields.h); the stages of other areas are
// its Hooks.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

void HeatWS(HeatModel& m);

// True when this step is solved implicitly.
bool ImplicitHeatStep(const HeatScalars& s);

// The step factor after an implicit step of `iterations` iterations: ×0.9 when the solve did
// not meet its tolerance (`met` 0: it stopped on a stall, a reversal or the iteration limit)
// or needed more than 50 iterations, ×1.1 when it met it in fewer than 50; then within
// [0.9, 200], and at most 10 with MT-SK.
float AdaptHeatStepFactor(float factor, int32_t iterations, int32_t mtsk, int32_t met = 1);

// Passes of a fast-flow step; 0 when the step is not sub-cycled.
int32_t FastFlowPassCount(const HeatScalars& s);

// The air temperature of entity e now (°C): a one-point table gives its value, kind 0 reads
// it at CycleTime, kind 1 at FillingRatio; another kind keeps the current value.
float EntityAirTemperature(const HeatModel& m, int32_t e);

// The solves of one heat step for HeatStepFrame: a fast-flow pass, the implicit solve, the
// Jacobi solve of a filling step and the air of the empty cast (after SetHeatAir).
struct HeatStepSolves {
    std::function<void()> FastPass, Implicit, Jacobi, Air;
};

// The frame HeatWS and HeatWSC share, steps 1 to 8 above with the given scheme choice and
// MT-SK flag of the factor cap.
void HeatStepFrame(HeatModel& m, bool implicit, int32_t mtsk, const HeatStepSolves& solves);

// A variable air temperature: every entity's air temperature now, and the empty open cast
// nodes at their entity's (with the air's capacity unless RunMode 1).
void VariableAirTemperature(HeatModel& m);

} // namespace tn::compute
