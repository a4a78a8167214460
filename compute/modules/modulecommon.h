// Pieces the pocket stages share (internal to compute/modules).
#pragma once

#include "compute/modules/solidmodules.h"
#include "compute/state/solidfraction.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute::modules {

constexpr int32_t kBlock = 2048;

inline std::size_t CellSlots(const HeatGrid& g) {
    return static_cast<std::size_t>(g.NCELL) + 1;
}

inline int32_t CastNode(const HeatGrid& g, int32_t q) {
    return g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
}

inline void NodeIndices(const HeatGrid& g, int32_t n, int& i, int& j, int& k) {
    const int32_t z = n - 1;
    k = z / g.IJMAX + 1;
    const int32_t rest = z % g.IJMAX;
    j = rest / g.IMAX + 1;
    i = rest % g.IMAX + 1;
}

struct Box {
    int imin, imax, jmin, jmax, kmin, kmax;
};

// Breadth-first fill over the six face neighbours whose cell label is below 0, starting at
// node (i, j, k); every queued cell takes `pocket`. The pocket's nodes are left in `queue`
// in queue order (their count is returned), its bounding box in `box`.
inline int32_t FloodFill(const HeatGrid& g, int32_t* label, std::vector<int32_t>& queue, int i, int j, int k,
                         int32_t pocket, Box& box) {
    if (queue.size() < CellSlots(g)) queue.resize(CellSlots(g));
    int32_t* qu = queue.data();
    const int32_t start = g.Node(i, j, k);
    box = Box{i, i, j, j, k, k};
    label[g.GridToCell[start]] = pocket;
    int32_t head = 0, tail = 0;
    qu[tail++] = start;
    const int32_t step[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJMAX, g.IJMAX};
    while (head < tail) {
        const int32_t n = qu[head++];
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = n + step[d];
            const int32_t c = g.GridToCell[nb];
            if (c == 0 || label[c] >= 0) continue;
            label[c] = pocket;
            qu[tail++] = nb;
            int a, b, e;
            NodeIndices(g, nb, a, b, e);
            box.imin = std::min(box.imin, a);
            box.imax = std::max(box.imax, a);
            box.jmin = std::min(box.jmin, b);
            box.jmax = std::max(box.jmax, b);
            box.kmin = std::min(box.kmin, e);
            box.kmax = std::max(box.kmax, e);
        }
    }
    return tail;
}

// The sub-stepping the three pocket stages share. With n > 1 sub-steps both solid fractions
// are saved, every sub-step re-derives the solid fraction of the cast cells holding melt
// (ff > 0, or ff >= WetThreshold with `wetCandidates`) from the temperature interpolated
// between the start and the end of the step, runs `body(1/n)` and takes that solid fraction
// as the previous one; afterwards both are put back. With n = 1, body(1) on the solve's own
// fractions.
template <class Body> void RunSubsteps(HeatModel& m, SolidModules& sm, bool wetCandidates, Body body) {
    const int32_t n = ShrinkageSubstepCount(m, sm);
    if (n <= 1) {
        body(1.0f);
        return;
    }
    HeatGrid& g = m.G;
    const std::size_t slots = CellSlots(g);
    float* prev = sm.PreviousSolidFraction;
    float* sf = g.SolidFraction;
    sm.W.SavedPrevious.assign(prev, prev + slots);
    sm.W.SavedSolid.assign(sf, sf + slots);
    const float r = 1.0f / static_cast<float>(n);
    const float hl = m.Alloy.LiquidusEnthalpy, hs = m.Alloy.SolidusEnthalpy;
    const float wet = m.S.WetThreshold;
    for (int32_t s = 1; s <= n; ++s) {
        const float w = static_cast<float>(s) * r;
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t node = CastNode(g, q);
            const int32_t c = g.GridToCell[node];
            const float ff = g.FluidFraction[c];
            if (wetCandidates ? !(ff >= wet) : !(ff > 0.0f)) continue;
            const float tc = g.CellTemperature[c];
            const float ts = tc + w * (g.Temperature[node] - tc);
            sf[c] = EnthalpySolidFraction(hl, hs, ts * g.EffectiveHeatCapacity[node]);
        }
        body(r);
        std::copy(sf, sf + slots, prev);
    }
    std::copy(sm.W.SavedPrevious.begin(), sm.W.SavedPrevious.begin() + static_cast<std::ptrdiff_t>(slots), prev);
    std::copy(sm.W.SavedSolid.begin(), sm.W.SavedSolid.begin() + static_cast<std::ptrdiff_t>(slots), sf);
}

// Thermal expansion coefficient of entity e at the stored temperature t.
float ExpansionAt(const HeatModel& m, const SolidModules& sm, int32_t e, float t);
inline float ShrinkageRatioOf(const SolidModules& sm, int32_t e) {
    return static_cast<std::size_t>(e) < sm.ShrinkageRatio.size() ? sm.ShrinkageRatio[static_cast<std::size_t>(e)]
                                                                   : 0.0f;
}
inline int32_t MaterialOf(const HeatModel& m, int32_t node) {
    return m.Entities[static_cast<std::size_t>(m.G.EntityOfNode[node])].Material;
}

// Σ body(q) over q = 0..n−1 in fixed blocks added in block order: the same bits on any
// thread count.
template <class Body> double BlockSum(std::vector<double>& part, int32_t n, bool parallel, Body body) {
    const int32_t blocks = (n + kBlock - 1) / kBlock;
    if (part.size() < static_cast<std::size_t>(blocks)) part.resize(static_cast<std::size_t>(blocks));
    double* p = part.data();
#pragma omp parallel for schedule(static) if (parallel && blocks > 1)
    for (int32_t b = 0; b < blocks; ++b) {
        double sum = 0.0;
        const int32_t hi = std::min(n, (b + 1) * kBlock);
        for (int32_t q = b * kBlock; q < hi; ++q)
            sum += body(q);
        p[b] = sum;
    }
    double total = 0.0;
    for (int32_t b = 0; b < blocks; ++b)
        total += p[b];
    return total;
}

} // namespace tn::compute::modules
