// Helpers shared by the momentum kernels (not part of the flow interface).
#pragma once

#include "compute/flow/flowfields.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tn::compute::momentum {

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// Neighbour coefficient arrays by direction: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z.
struct CoefSet {
    float* a[6];
    CoefSet() : a{CoefWest, CoefEast, CoefSouth, CoefNorth, CoefBottom, CoefTop} {}
    float* operator[](int d) const { return a[d]; }
};

inline const float* WidthOf(int axis) {
    return axis == 0 ? CellWidthX : axis == 1 ? CellWidthY : CellWidthZ;
}
inline int32_t StrideOf(int axis) {
    return axis == 0 ? 1 : axis == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX;
}

// Lists shorter than this run on the calling thread: forking a team costs more than the loop.
// Each iteration writes only its own cell, so the result is the same either way.
constexpr int32_t kParallelMin = kTeamMinCells;
using tn::compute::RunParallel;

// A sum over entries 1..n taken over fixed blocks, the block sums added in block order, so the
// total is the same for any number of threads, and with the reduction option off (".omp": the
// sums on the solver thread alone). f(l) returns the entry's term (and may write
// the entry's own cell).
constexpr int32_t kSumBlock = 2048;
template <class F> double BlockSum(int32_t n, std::vector<double>& partial, F&& f) {
    const int32_t blocks = (n + kSumBlock - 1) / kSumBlock;
    if (static_cast<int32_t>(partial.size()) < blocks + 1) partial.resize(static_cast<size_t>(blocks) + 1);
    double* p = partial.data();
#pragma omp parallel for schedule(static) if (blocks > 1 && FlowSet.UseOmpReduction != 0)
    for (int32_t b = 0; b < blocks; ++b) {
        double s = 0.0;
        const int32_t hi = std::min(n, (b + 1) * kSumBlock);
        for (int32_t l = b * kSumBlock + 1; l <= hi; ++l) s += f(l);
        p[b] = s;
    }
    double total = 0.0;
    for (int32_t b = 0; b < blocks; ++b) total += p[b];
    return total;
}

inline float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

// The run-log name of a momentum component's solve (1..3 the velocity components).
inline const char* MomentumQuantity(int comp) {
    switch (comp) {
    case 1:
        return "x-momentum solve residual";
    case 2:
        return "y-momentum solve residual";
    case 3:
        return "z-momentum solve residual";
    default:
        return "momentum solve residual";
    }
}

}  // namespace tn::compute::momentum
