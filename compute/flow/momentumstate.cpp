// Settings and counters of the momentum stage, and the helpers its kernels share.
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumcommon.h"
#include "compute/state/fieldstore.h"

#include <cstdint>

namespace tn::compute {

MomentumSettings MomentumSet;
MomentumCounters MomentumIter;

float GuardedValue(const GuardedTable& table, float t) {
    const int32_t n = table.Count;
    if (n <= 1) return n == 1 ? table.V[1] : 0.0f;
    // First point m in 0..n+1 not below t (n + 1 when none is).
    int32_t lo = 0, hi = n + 1;
    if (table.T[n + 1] < t) return table.V[n];
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (table.T[mid] < t) lo = mid + 1;
        else hi = mid;
    }
    const int32_t m = lo;
    // At or below the first guard there is no interval: the table's first value.
    if (m == 0) return table.V[1];
    return table.V[m - 1] + (t - table.T[m - 1]) / (table.T[m] + 1.0e-10f - table.T[m - 1]) * (table.V[m] - table.V[m - 1]);
}

void FillEffectiveViscosity() {
    const int32_t ncell = FieldSizes.NCELL;
    const bool turbulent = FlowStage.TurbulenceOn == 1;
#pragma omp parallel for schedule(static) if (ncell > momentum::kParallelMin)
    for (int32_t c = 0; c <= ncell; ++c) {
        if (CellState[c] < 0) EffectiveViscosity[c] = 0.0f;
        else EffectiveViscosity[c] = turbulent ? Viscosity[c] + TurbulentViscosity[c] : Viscosity[c];
    }
}

}  // namespace tn::compute
