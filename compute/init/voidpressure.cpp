// The void pressure of the empty part of the cavity at the start of a filling step.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"
#include "compute/state/itemteam.h"

namespace tn::compute {

void SetVoidPressure() {
    const ProcessStepState& s = Proc;
    const int32_t count = s.NCASTCELLEXT;
    const int32_t imax = s.IMAX, ijmax = s.IJMAX;
    const int16_t* li = s.CastListI;
    const int16_t* lj = s.CastListJ;
    const int16_t* lk = s.CastListK;
    const int32_t* g2c = s.GridToCell;
    // With back pressure the void pressure is absolute; cells hold pressure relative to ambient.
    const float ffull = s.FFull, pv = s.BackPressureOn != 0 ? s.VoidPressure - s.AmbientPressure : s.VoidPressure;
    float* p = Pressure;
    const float* f = FluidFraction;
    ParallelFor(1, count, count > 4096, [&](int32_t m) {
        const int32_t c = g2c[li[m] + imax * (lj[m] - 1) + ijmax * (lk[m] - 1)];
        if (f[c] < ffull) p[c] = pv;
    }, 1024);
}

} // namespace tn::compute
