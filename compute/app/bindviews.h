// Each area's views over the run's field store, flow cells, mesh tables and input, and the run
// calls the area fills. The run loop binds every area once the input step has allocated the
// field store; an area whose lists are built by an initialisation call rebinds them after it.
#pragma once

namespace tn::compute {

struct InputState;

// Flow and fill kernels (FlowSet, GateFlow, FlowFilling, MomentumSet, Filling, Fill).
void BindFlowViews(InputState& input);
void InstallFlowCalls();
// Per-step process conditions (Proc).
void BindProcessViews(InputState& input);
void InstallProcessCalls();
// The heat model of the run.
void BindHeatModel(InputState& input);
void InstallHeatCalls();
// The result writers (Out).
void BindOutputViews(InputState& input);
void InstallOutputCalls();
// The input driver's last-but-one step: the variables block after the result project's head
// (binds Out first; the input step writes that head again on a resume, so the block follows).
void WriteRunResultVariables(InputState& input);

}  // namespace tn::compute
