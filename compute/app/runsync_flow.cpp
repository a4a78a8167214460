// The flow kernels' copy of the run words. Kept apart from the other areas: the flow fields'
// outlet table shares its name with the outlet records of the input and process headers.
#include "compute/app/runsync.h"

#include "compute/app/runloops.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"

#include <algorithm>

namespace tn::compute {

void SetFlowReferenceTemperature(float t) {
    FlowFilling.ReferenceTemperature = t;
}

float FlowTimeStep() {
    return FlowSet.TimeStep;
}

void SyncRunToFlow() {
    const RunWords& r = SolverRun;
    FlowSet.TimeStep = r.TimeStep;
    FlowSet.Filled = r.FillingFinished;
    FlowSet.AnalysisRunMode = r.RunMode;
    FlowSet.CellCenteredSolver = r.CellCenteredSolver;
    FlowSet.SurfScheme = r.SurfaceVelocityScheme;
    FlowSet.OutletCount = r.OutletCount;
    FlowSet.VolumeGateCount = r.VolumeGateCount;
    GateFlow.SimTime = r.SimTime;
    FlowFilling.FillingRate = r.FillingRate;
    FlowFilling.SolidRate = r.SolidifiedFraction;
    FlowFilling.CavityVolume = r.CavityVolume;
    FlowFilling.MeltVolume = r.TotalMeltVolume;
    // The run words hold the inflow the run really has: zero once filling has ended, and
    // what a restart file restored; the flow step sums it anew wherever gates pour.
    GateFlow.InflowRate = r.InflowRate;
}

void SyncFlowToRun() {
    RunWords& r = SolverRun;
    // The flow stage may cut the step and move the clock with it. The stamped time counts on
    // through the cycles: the cycle's start is added (0 outside cyclic runs), as the cycle
    // driver does after every advance.
    r.TimeStep = FlowSet.TimeStep;
    r.SimTime = static_cast<float>(GateFlow.SimTime);
    const int32_t cycle = r.CurrentCycle - 1;
    r.TotalTime = r.SimTime +
                  (cycle >= 0 && cycle < static_cast<int32_t>(r.CycleEnd.size()) ? r.CycleEnd[cycle] : 0.0f);
    r.FillingFinished = FlowSet.Filled;
    r.InflowRate = GateFlow.InflowRate;
    // The time tables of the face gates and of the volume gates bound the next step alike.
    r.GateTableStepLimit = std::min(GateFlow.GateTimeStepCap, VolumeGates.TableStepCap);
    // A rotating mould's gate sphere moves: its cells bound the step of the static-gate pour.
    r.StaticGateStepLimit = VolumeGates.RotatingGateStepCap;
    r.FillingRate = FlowFilling.FillingRate;
    r.CavityVolume = FlowFilling.CavityVolume;
    r.TotalMeltVolume = FlowFilling.MeltVolume;
    r.StepPressureIterations = PressureIter.IterationCount;
    r.PressureIterationTotal = PressureIter.IterationTotal;
}

}  // namespace tn::compute
