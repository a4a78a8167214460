// The run words as each area of the solver keeps its own copy of them.
//
// The run loops keep time, phase and end state in SolverRun; the flow kernels read FlowSet,
// GateFlow and FlowFilling, the fill kernels Filling, Proc (their clock and gravity) and Fill,
// the heat stages a HeatModel's scalars, the writers Out. An adapter copies SolverRun into the
// area before the area's routine and the area's results back after it, so that a step cut by
// the flow stage, a filling end found by the fill kernels or an end condition reached reaches
// the loop (without the copy back a loop never sees its end).
//
//   Direction   what moves
//   to area     time, step, step count, phase flags, rates, gravity, run mode
//   from area   what the area decides: a shortened step, the filled flag, rates, end flags,
//               iteration counts
#pragma once

namespace tn::compute {

struct HeatScalars;
struct InputState;

// Settings the areas read that the input side does not put there itself (end condition,
// reference temperature, run mode); once per run, before the first call.
void LoadAreaSettings(const InputState& input);

void SyncRunToProcess();
void SyncProcessToRun();
// The flow settings' reference temperature and step (for the areas that share FlowSet).
void SetFlowReferenceTemperature(float t);
float FlowTimeStep();

void SyncRunToFlow();
void SyncFlowToRun();
void SyncRunToFill();
void SyncFillToRun();
void SyncRunToHeat(HeatScalars& s);
void SyncHeatToRun(const HeatScalars& s);
void SyncRunToOutput();
void SyncOutputToRun();

}  // namespace tn::compute
