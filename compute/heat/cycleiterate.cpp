#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/heatsolve.h"

namespace tn::compute {

using namespace cycle;

namespace {

// One node update on the assembled links; returns |ΔT|. Die-event neighbours follow the
// stage's rules, and a node facing the spraying or blowing medium does not end below it.
template <bool Event>
inline float UpdateNode(HeatModel& m, const EventTerms& ev, int i, int j, int k, int32_t n, float thdt, float omega) {
    HeatGrid& g = m.G;
    float* T = g.Temperature;
    Links st;
    NodeLinks(m, i, j, k, n, st);
    float t[6];
    bool exposed = false;
    if constexpr (Event) {
        float D = 0.0f, Qs = 0.0f;
        EventNeighbours(m, ev, g.EntityOfNode[n], T, st, t, false, 0.0f, D, Qs, exposed);
    } else {
        PlainNeighbours(T, st, t);
    }
    const float dT =
        (WeightedSum(st, t) * thdt + g.HeatSource[n]) / (g.EffectiveHeatCapacity[n] - g.HeatDiagonal[n] * thdt) - T[n];
    T[n] += omega * dT;
    // Only a node that meets the medium can be held by it: lifting the whole domain would
    // create heat.
    if constexpr (Event)
        if (ev.medium && exposed && T[n] < ev.tm) T[n] = ev.tm;
    return std::fabs(dT);
}

template <class Body> double ListSum(HeatWork& w, int32_t n, Body body) {
    const int32_t blocks = (n + kBlock - 1) / kBlock;
    if (w.Block.size() < static_cast<std::size_t>(blocks)) w.Block.resize(static_cast<std::size_t>(blocks));
    double* part = w.Block.data();
#pragma omp parallel for schedule(static)
    for (int32_t b = 0; b < blocks; ++b) {
        double sum = 0.0;
        const int32_t hi = std::min(n, (b + 1) * kBlock);
        for (int32_t q = b * kBlock + 1; q <= hi; ++q)
            sum += body(q);
        part[b] = sum;
    }
    double total = 0.0;
    for (int32_t b = 0; b < blocks; ++b)
        total += part[b];
    return total;
}

void LatentUpdate(HeatModel& m) {
    HeatGrid& g = m.G;
    const AlloyEnthalpy& al = m.Alloy;
#pragma omp parallel for schedule(static)
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        if (g.HeatActive[n] != 1 || MaterialOf(m, n) != 1) continue;
        const int32_t c = g.GridToCell[n];
        const float h = g.EffectiveHeatCapacity[n] * g.Temperature[n];
        const float fs = FractionOf(al, h);
        g.SolidFraction[c] = fs;
        if (Mushy(al, g.OldEnthalpy[n], h)) {
            const float cm = MushyCapacity(m, fs, h);
            g.EffectiveHeatCapacity[n] = cm;
            g.Temperature[n] = h / cm;
        }
    }
}

template <bool Event> void RedBlack(HeatModel& m, const EventTerms& ev) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    const float thdt = s.HeatImplicitness * s.TimeStep, omega = s.HeatRelaxation;
    auto half = [&](int32_t count, const int32_t* li, const int32_t* lj, const int32_t* lk) {
        return ListSum(m.W, count, [&](int32_t q) -> double {
            const int i = li[q], j = lj[q], k = lk[q];
            const int32_t n = g.Node(i, j, k);
            if (g.HeatActive[n] != 1) return 0.0;
            return static_cast<double>(UpdateNode<Event>(m, ev, i, j, k, n, thdt, omega));
        });
    };
    s.HeatIterations = 1;
    double rprev = s.HeatResidualReference;
    float dprev = 0.0f;
    int flips = 0;
    if (s.HeatMaxIterations >= 1) {
        for (;;) {
            const double res = half(g.NREDNODE, g.RedNodeI, g.RedNodeJ, g.RedNodeK) +
                               half(g.NBLACKNODE, g.BlackNodeI, g.BlackNodeJ, g.BlackNodeK);
            const float d = static_cast<float>(res - rprev);
            flips = dprev * d < 0.0f ? flips + 1 : 0;
            LatentUpdate(m);
            if (s.HeatTolerance > res / s.HeatResidualReference) break;
            if (s.HeatIterations >= 2 && std::fabs(1.0 - res / rprev) < 0.001) break;
            if (flips > 5) break;
            s.HeatIterations += 1;
            if (s.HeatIterations > s.HeatMaxIterations) break;
            dprev = d;
            rprev = res;
        }
    }
    s.HeatIterationTotal += s.HeatIterations;
}

// Gauss-Seidel in natural order on the solver thread; mushy nodes take their temperature
// from their enthalpy only after the whole pass.
template <bool Event> void Sequential(HeatModel& m, const EventTerms& ev) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    HeatWork& w = m.W;
    const AlloyEnthalpy& al = m.Alloy;
    const float thdt = s.HeatImplicitness * s.TimeStep, omega = s.HeatRelaxation;
    const std::size_t cap = static_cast<std::size_t>(g.NCAST) + 1;
    if (w.LatentNodeList.size() < cap) w.LatentNodeList.resize(cap);
    float* T = g.Temperature;
    s.HeatIterations = 1;
    if (s.HeatMaxIterations >= 1) {
        float rprev = static_cast<float>(s.HeatResidualReference);
        float dprev = 0.0f;
        int flips = 0;
        for (;;) {
            float r = 0.0f;
            int32_t listed = 0;
            for (int k = 2; k <= g.KMAX - 1; ++k)
                for (int j = 2; j <= g.JMAX - 1; ++j)
                    for (int i = 2; i <= g.IMAX - 1; ++i) {
                        const int32_t n = g.Node(i, j, k);
                        if (g.HeatActive[n] != 1) continue;
                        r += UpdateNode<Event>(m, ev, i, j, k, n, thdt, omega);
                        const int32_t c = g.GridToCell[n];
                        if (MaterialOf(m, n) != 1 || c == 0 || m.L.WetFlag[c] != 1) continue;
                        const float h = g.EffectiveHeatCapacity[n] * T[n];
                        if (Mushy(al, g.OldEnthalpy[n], h) && static_cast<std::size_t>(listed) + 1 < cap)
                            w.LatentNodeList[static_cast<std::size_t>(++listed)] = n;
                        else
                            g.SolidFraction[c] = FractionOf(al, h);
                    }
            for (int32_t q = 1; q <= listed; ++q) {
                const int32_t n = w.LatentNodeList[static_cast<std::size_t>(q)];
                const float h = g.EffectiveHeatCapacity[n] * T[n];
                const float fs = FractionOf(al, h);
                g.SolidFraction[g.GridToCell[n]] = fs;
                const float cm = MushyCapacity(m, fs, h);
                g.EffectiveHeatCapacity[n] = cm;
                T[n] = h / cm;
            }
            if (static_cast<double>(s.HeatTolerance) > static_cast<double>(r) / s.HeatResidualReference) break;
            if (s.HeatIterations >= 2 && std::fabs(1.0f - r / rprev) < 0.001f) break;
            const float d = r - rprev;
            flips = dprev * d < 0.0f ? flips + 1 : 0;
            if (flips > 5) break;
            s.HeatIterations += 1;
            if (s.HeatIterations > s.HeatMaxIterations) break;
            dprev = d;
            rprev = r;
        }
    }
    s.HeatIterationTotal += s.HeatIterations;
}

} // namespace

void CalHeatWSC_NoWork_OMP(HeatModel& m) {
    RedBlack<false>(m, EventTerms{});
}

void CalHeatWSC_Event_OMP(HeatModel& m, const CycleHeat& c) {
    RedBlack<true>(m, EventTermsOf(m, c));
}

void CalHeatWSC_NoWork(HeatModel& m) {
    Sequential<false>(m, EventTerms{});
}

void CalHeatWSC_Event(HeatModel& m, const CycleHeat& c) {
    Sequential<true>(m, EventTermsOf(m, c));
}

void CalHeatAirC_OMP(HeatModel& m) {
    // The air solve already reads the six per-node links in cyclic runs.
    const int32_t cyclic = m.S.CyclicRun;
    m.S.CyclicRun = 1;
    CalHeatAir_OMP(m);
    m.S.CyclicRun = cyclic;
}

} // namespace tn::compute
