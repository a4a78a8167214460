// The heat solves of a step, over the enthalpy H = Cm·T of every node.
//
// Implicit (SetHeatWS, then CalHeatWS_OMP): the assembly fixes the right-hand side
//   b = ((1 − θ)·(D·T + Σ a·T_nb) − J + S)·dt + H0
// and a first Jacobi estimate (the reference residual and the active nodes); the iteration
// runs red/black half-sweeps T += ω·((Σ a·T_nb·θ·dt + b)/(Cm − D·θ·dt) − T), then lets the
// cast nodes in or across the mushy range take their temperature from the enthalpy. It stops
// when the residual falls below HeatTolerance of the reference, stalls (|1 − r/rprev| < 0.001),
// turns direction more than five times in a row, or exceeds HeatMaxIterations (then
// HeatIterations = HeatMaxIterations + 1).
//
// Jacobi (CalHeatWS_Jap), the filling steps: every interior node from the previous iterate of
// its neighbours, all terms at the new level, no relaxation; judged on the wetted cast nodes:
// stop when sqrt(count·ΣΔT²) <= HeatTolerance·0.001·Σ|T + Tref|.
//
// Air in the cast (SetHeatAir, CalHeatAir_OMP): the never-wetted cast cells, by themselves,
// red/black with HeatRelaxation; temperatures only.
//
// Sums are taken over fixed blocks (k planes, or 2048 list entries) and the block sums added
// in block order, so the iteration counts and temperatures do not depend on the thread count.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

void SetHeatWS(HeatModel& m);
// What the step control reads of an implicit step that SetHeatWS assembled (once per assembly;
// zeros when no such assembly preceded it):
//   error   the estimated time-discretisation error of the heat the cast lost in the step over
//           that heat, |Σ V·(ΔH − ΔH_explicit)| / (2·|Σ V·ΔH|) over its active nodes
//           (ΔH the change the step's equation gives at its end temperatures, Cm·T − H0 once
//           converged; ΔH_explicit the change at the step's starting rates)
//   finish  the time its melt would take to reach the solidus at this step's rate of loss (s):
//           the latent heat left above the solidus over what those nodes lost per second
//   cooled  with a run that ends on its hottest temperature, the time its hottest cast node
//           would take to reach that temperature at this step's rates of cooling (s; 0: none)
struct HeatStepMeasure {
    float error = 0.0f;
    float finish = 0.0f;
    float cooled = 0.0f;
};
HeatStepMeasure MeasureHeatStep(HeatModel& m);
void CalHeatWS_OMP(HeatModel& m);
// The MT-SK variant: no latent update (the microstructure gives the solid fraction),
// advection where WetFlag = 1, no directional-solidification rule in the sweeps; then
// CalMicroStructure (hook).
void CalHeatWS_Kinetics_OMP(HeatModel& m);
void CalHeatWS_Jap(HeatModel& m);
void SetHeatAir(HeatModel& m);
void CalHeatAir_OMP(HeatModel& m);

// Runs a hook of the heat step, or ends the run naming it.
void CallHeatHook(const std::function<void(HeatModel&)>& hook, const char* name, HeatModel& m);
// After the heat solve: shrinkage (hook) and, with solutes outside a solidification-only run,
// the mass solid fraction, emptied cells' concentrations and the solute solves (hooks).
void ShrinkageAndSoluteStages(HeatModel& m);

} // namespace tn::compute
