// The step pieces the run loops and the cycle drivers share, so that a step runs the same
// callees in the same order whichever driver runs it.
#pragma once

#include <cstdint>
#include <string>

namespace tn::compute::runsteps {

[[noreturn]] void Unavailable(const char* name);

template <class F, class... A> auto Invoke(F f, const char* name, A... a) {
    if (!f) Unavailable(name);
    return f(a...);
}

int64_t NowStamp();

// The surface velocity condition of the run's scheme.
void SurfaceVelocityCondition();
// The pre-loop initial fields, boundary values, first time step and solver set-up.
void InitialFieldsAndStep();
// Flow stage, fluid-fraction transport and the bookkeeping after it.
void FlowAndTransport();
// The modules that run while the cavity fills (turbulence, basin, erosion, misrun, fast flow).
void FillingModules();
// Tracers while the flow runs, thermal stress in the heat-only phase.
void TracerModules();
// Stalks, core gas and cell events outside a filling-only run; heatPhaseCoreGas picks the
// core-gas routine of the heat-only phase.
void HeatPhaseRecords(bool heatPhaseCoreGas);
// The cycle's fill-front crossing file, created anew with only the result tag.
void CreateCrossingFile();
// The restart entry of every loop: the restart file restores the state over the pre-loop's.
void RestartEntry();

}  // namespace tn::compute::runsteps

// Calls a RunCalls entry (runloops.h), ending the run when it is unfilled.
#define TN_RUN(name, ...) ::tn::compute::runsteps::Invoke(RunCalls.name, #name __VA_OPT__(, ) __VA_ARGS__)
