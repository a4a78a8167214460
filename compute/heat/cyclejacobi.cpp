#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/exotherm.h"

namespace tn::compute {

using namespace cycle;

namespace {

// Unrelaxed Jacobi sweeps on the six per-node links, judged on the wetted cast nodes.
template <bool Event> void Jacobi(HeatModel& m, CycleHeat* cyc) {
    SetExotherm(m);
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    const EventTerms ev = Event ? EventTermsOf(m, *cyc) : EventTerms{};
    std::vector<uint8_t> flux;
    const bool channels = FluxChannels(m, flux);
    const uint8_t* fluxOf = flux.data();
    const float dt = s.TimeStep, tref = s.ReferenceTemperature;
    const AlloyEnthalpy& al = m.Alloy;
    const bool gates = m.Ch.GateEntityCount > 0;
    const bool anyChannel = m.Ch.ChannelCount > 0;

    // The cast temperature before the solve is the start-of-step temperature.
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        g.CellTemperature[g.GridToCell[n]] = g.Temperature[n];
    }
    if constexpr (Event) {
        const std::vector<uint8_t> back = ReinsertNow(m, *cyc, ev);
        if (!back.empty()) {
            const uint8_t* b = back.data();
#pragma omp parallel for schedule(static)
            for (int k = 2; k <= g.KMAX - 1; ++k)
                for (int j = 2; j <= g.JMAX - 1; ++j)
                    for (int i = 2; i <= g.IMAX - 1; ++i) {
                        const int32_t n = g.Node(i, j, k);
                        const int32_t e = g.EntityOfNode[n];
                        if (b[e] == 0) continue;
                        g.Temperature[n] = cyc->EntityInitialTemperature[static_cast<std::size_t>(e)] - tref;
                        g.OldTemperature[n] = g.Temperature[n];
                        // The sweeps balance against the heat content at the step start: the
                        // insert's must be that of its new temperature, or the sweeps would
                        // restore the heat it had when it was taken out.
                        g.OldEnthalpy[n] = g.EffectiveHeatCapacity[n] * g.Temperature[n];
                    }
        }
    }
    HoldFixedNodes(m, false);

    const std::size_t slots = static_cast<std::size_t>(g.KMAX) + 1;
    if (m.W.Block.size() < 3 * slots) m.W.Block.resize(3 * slots);
    double* part = m.W.Block.data();
    float* T = g.Temperature;
    const float* Told = g.OldTemperature;

    s.HeatIterations = 1;
    float rprev = 0.0f, dprev = 0.0f;
    int flips = 0;
    while (s.HeatIterations <= s.HeatMaxIterations) {
        std::copy(T, T + g.NGRID + 1, g.OldTemperature);
#pragma omp parallel for schedule(static)
        for (int k = 2; k <= g.KMAX - 1; ++k) {
            double cnt = 0.0, sum2 = 0.0, ref = 0.0;
            for (int j = 2; j <= g.JMAX - 1; ++j) {
                for (int i = 2; i <= g.IMAX - 1; ++i) {
                    const int32_t n = g.Node(i, j, k);
                    const int32_t c = g.GridToCell[n];
                    const int32_t e = g.EntityOfNode[n];
                    const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
                    const int32_t mat = ent.Material;
                    const bool wet = g.FluidFraction[c] >= s.WetThreshold;
                    bool active = e != 0 && (mat != 1 || wet);
                    if ((anyChannel && mat == 5) || (gates && ent.Type == 16 && wet)) active = false;
                    g.HeatActive[n] = active ? 1 : 0;
                    if (!active) continue;
                    Links st;
                    NodeLinks(m, i, j, k, n, st);
                    float D = g.HeatDiagonal[n] - LinkSum(st);
                    float J = 0.0f, Qs = 0.0f;
                    float t[6];
                    if constexpr (Event) {
                        bool exposed = false;
                        EventNeighbours(m, ev, e, Told, st, t, true, Told[n] + tref, D, Qs, exposed);
                    } else {
                        PlainNeighbours(Told, st, t);
                    }
                    if (channels) ChannelRule(m, fluxOf, Told[n], st, D, J);
                    J += Qs;
                    const float tnew = (WeightedSum(st, t) * dt + (g.HeatSource[n] - J) * dt + g.OldEnthalpy[n]) /
                                       (g.EffectiveHeatCapacity[n] - D * dt);
                    T[n] = tnew;
                    const bool wetted = c != 0 && m.L.WetFlag[c] == 1;
                    if (mat == 1 && wetted) {
                        cnt += 1.0;
                        const double d = static_cast<double>(tnew - Told[n]);
                        sum2 += d * d;
                        ref += static_cast<double>(std::fabs(tref + tnew));
                        const float h = g.EffectiveHeatCapacity[n] * tnew;
                        const float fs = FractionOf(al, h);
                        g.SolidFraction[c] = fs;
                        if (Mushy(al, g.OldEnthalpy[n], h)) {
                            const float cm = MushyCapacity(m, fs, h);
                            g.EffectiveHeatCapacity[n] = cm;
                            T[n] = h / cm;
                        }
                    }
                }
            }
            part[3 * k] = cnt;
            part[3 * k + 1] = sum2;
            part[3 * k + 2] = ref;
        }
        double cnt = 0.0, sum2 = 0.0, ref = 0.0;
        for (int k = 2; k <= g.KMAX - 1; ++k) {
            cnt += part[3 * k];
            sum2 += part[3 * k + 1];
            ref += part[3 * k + 2];
        }
        s.HeatResidualReference = ref;
        const float res = static_cast<float>(std::sqrt(cnt * sum2));
        flips = dprev * (res - rprev) < 0.0f ? flips + 1 : 0;
        if (static_cast<double>(s.HeatTolerance) * 0.001 * ref >= static_cast<double>(res)) break;
        if (s.HeatIterations >= 2 && std::fabs(1.0f - res / rprev) < 0.001f) break;
        if (flips > 5) break;
        dprev = res - rprev;
        rprev = res;
        s.HeatIterations += 1;
    }
    s.HeatIterationTotal += s.HeatIterations;
}

} // namespace

void CalHeatWSC_NoWork_Jap(HeatModel& m) {
    Jacobi<false>(m, nullptr);
}

void CalHeatWSC_Event_Jap(HeatModel& m, CycleHeat& c) {
    Jacobi<true>(m, &c);
}

} // namespace tn::compute
