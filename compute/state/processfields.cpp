/*
 * Defines the shared state objects of the process conditions and grows the gas-region tables by
 * doubling.
 */
#include "compute/state/processfields.h"

#include "compute/state/runfault.h"

#include <string>

namespace tn::compute {

ProcessStepState Proc;
ProcessHooks ProcHooks;
GasRegionTables GasRegions;
CentrifugalState Centrifugal;
EntityState Entities;
BackPressureInputs BackPressure;
PlungerMotionState PlungerMotion;

void GasRegionTables::Reserve(int32_t n) {
    const size_t want = static_cast<size_t>(n) + 1;
    if (Pressure.size() >= want) return;
    // Region numbers 0..n need n + 1 entries: n = 16 wants 17, so 16 entries become 32. Old values
    // stay and new entries are zero.
    size_t cap = Pressure.size() < 16 ? 16 : Pressure.size();
    while (cap < want) cap *= 2;
    Cells.resize(cap, 0);
    for (std::vector<float>* v : {&Pressure, &VoidVolume, &PressureOld, &VoidVolumeOld, &Floor, &Ceiling, &GapOutflow})
        v->resize(cap, 0.0f);
}

void MissingHook(const char* name) {
    throw RunFault(std::string(name) + " is not available in this build.");
}

} // namespace tn::compute
