// Sweeps of the cell-centred pressure equations (after filling and while filling), shared by
// both. CoefCentre holds the reciprocal diagonal and CoefSource is added in the update.
//
// Sums of a sweep are taken over fixed blocks of the node list and the block sums added in
// block order, so the residual, and hence the iteration count, is the same for any number of
// threads and whether the sweep runs in parallel or on the calling thread.
#pragma once

#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tn::compute::pressure_detail {

constexpr int32_t kBlock = 2048;

struct BlockSums {
    std::vector<double> delta, value;
    void Reserve(int32_t n) {
        const size_t blocks = static_cast<size_t>((n + kBlock - 1) / kBlock) + 1;
        if (delta.size() < blocks) {
            delta.resize(blocks);
            value.resize(blocks);
        }
    }
};
inline BlockSums& Sums() {
    static BlockSums sums;
    return sums;
}

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// One update of the cell of node ijk, neighbours read from `from`; adds δ² and p².
inline void Update(int32_t ijk, const float* from, float omega, double& dd, double& pp) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t P = GridToCell[ijk];
    const float sum = CoefEast[P] * from[GridToCell[ijk + 1]] + CoefWest[P] * from[GridToCell[ijk - 1]] +
                      CoefNorth[P] * from[GridToCell[ijk + imax]] + CoefSouth[P] * from[GridToCell[ijk - imax]] +
                      CoefTop[P] * from[GridToCell[ijk + ijmax]] + CoefBottom[P] * from[GridToCell[ijk - ijmax]];
    const float delta = omega * ((sum + CoefSource[P]) * CoefCentre[P] - Pressure[P]);
    Pressure[P] += delta;
    dd += static_cast<double>(delta) * delta;
    pp += static_cast<double>(Pressure[P]) * Pressure[P];
}

// A sweep over node list entries 1..n; adds the sums of its blocks, in block order.
inline void Sweep(const int32_t* list, int32_t n, const float* from, float omega, bool parallel, double& dd,
                  double& pp) {
    if (n <= 0) return;
    const int32_t blocks = (n + kBlock - 1) / kBlock;
    Sums().Reserve(n);
    double* bd = Sums().delta.data();
    double* bp = Sums().value.data();
    // One block is one thread's work: a team would only wait for it.
#pragma omp parallel for schedule(static) if (parallel && blocks > 1)
    for (int32_t b = 0; b < blocks; ++b) {
        double d = 0.0, p = 0.0;
        const int32_t hi = std::min(n, (b + 1) * kBlock);
        for (int32_t l = b * kBlock + 1; l <= hi; ++l) Update(list[l], from, omega, d, p);
        bd[b] = d;
        bp[b] = p;
    }
    for (int32_t b = 0; b < blocks; ++b) {
        dd += bd[b];
        pp += bp[b];
    }
}

}  // namespace tn::compute::pressure_detail
