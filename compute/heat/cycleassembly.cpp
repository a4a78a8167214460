#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/exotherm.h"

namespace tn::compute {

using namespace cycle;

float SprayFlux(float tc, float tm, float tb, float rho, float cw, float lw, float r, float w) {
    return rho * r * (cw * (std::min(tc, tb) - tm) + (tc >= tb ? lw : 0.0f)) / w;
}

namespace {

// The implicit assembly on the six per-node links; with `Event`, the die-event terms.
template <bool Event> void Assemble(HeatModel& m, const EventTerms& ev) {
    m.S.HeatResidualReference = 0.0;
    SetExotherm(m);

    HeatGrid& g = m.G;
    HeatLinks& l = m.L;
    HeatScalars& s = m.S;
    std::vector<uint8_t> flux;
    const bool channels = FluxChannels(m, flux);
    const uint8_t* fluxOf = flux.data();
    HoldFixedNodes(m, false);
    const float theta = s.HeatImplicitness, dt = s.TimeStep, omega = s.HeatRelaxation;
    const float tref = s.ReferenceTemperature;
    const AlloyEnthalpy& al = m.Alloy;
    const uint8_t* preset = l.CyclePresetFlags;
    const bool gates = m.Ch.GateEntityCount > 0;
    const bool anyChannel = m.Ch.ChannelCount > 0;
    std::vector<double>& part = m.W.Block;
    if (part.size() < static_cast<std::size_t>(g.KMAX) + 1) part.resize(static_cast<std::size_t>(g.KMAX) + 1);
    double* plane = part.data();
    float* T = g.Temperature;
#pragma omp parallel for schedule(static)
    for (int k = 2; k <= g.KMAX - 1; ++k) {
        double sum = 0.0;
        for (int j = 2; j <= g.JMAX - 1; ++j) {
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int32_t c = g.GridToCell[n];
                const int32_t e = g.EntityOfNode[n];
                const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
                const int32_t mat = ent.Material;
                Links st;
                NodeLinks(m, i, j, k, n, st);
                float D = g.HeatDiagonal[n] - LinkSum(st);
                float J = 0.0f, Qs = 0.0f;
                float t[6];
                if constexpr (Event) {
                    bool exposed = false;
                    EventNeighbours(m, ev, e, T, st, t, true, T[n] + tref, D, Qs, exposed);
                } else {
                    PlainNeighbours(T, st, t);
                }
                if (channels) ChannelRule(m, fluxOf, T[n], st, D, J);
                // The iteration reads the links from the arrays: the faces taken out above
                // must be absent there too.
                l.FaceHtcX[n] = st.a[0];
                l.FaceHtcXPlus[n] = st.a[1];
                l.FaceHtcY[n] = st.a[2];
                l.FaceHtcYPlus[n] = st.a[3];
                l.FaceHtcZ[n] = st.a[4];
                l.FaceHtcZPlus[n] = st.a[5];
                g.HeatDiagonal[n] = D;
                const float sigma = WeightedSum(st, t);
                const float b =
                    ((1.0f - theta) * (D * T[n] + sigma) - J - Qs + g.HeatSource[n]) * dt + g.OldEnthalpy[n];
                g.HeatSource[n] = b;
                const float dT = (sigma * theta * dt + b) / (g.EffectiveHeatCapacity[n] - D * theta * dt) - T[n];

                const bool wet = g.FluidFraction[c] >= s.WetThreshold;
                bool active = e != 0 && (s.AirInCastTemperature == 1 || mat != 1 || wet);
                if ((anyChannel && mat == 5) || (gates && ent.Type == 16 && wet)) active = false;
                if (preset != nullptr && e < 256) {
                    const bool excluded = mat == 1 ? (wet ? (s.RunMode == 4 && preset[e] == 1) : preset[256 + e] == 1)
                                                   : preset[e] == 1;
                    if (excluded) {
                        g.HeatActive[n] = 0;
                        if (mat == 1 && c != 0) g.CellTemperature[c] = T[n];
                        continue;
                    }
                }
                g.HeatActive[n] = active ? 1 : 0;
                if (mat == 1 && c != 0) g.CellTemperature[c] = T[n];
                if (!active) continue;
                sum += static_cast<double>(std::fabs(dT));
                if (mat == 1 && c != 0 && wet) {
                    const float hest = (omega * dT + T[n]) * g.EffectiveHeatCapacity[n];
                    if (Mushy(al, g.OldEnthalpy[n], hest)) {
                        const float fs = FractionOf(al, hest);
                        g.SolidFraction[c] = fs;
                        g.EffectiveHeatCapacity[n] = MushyCapacity(m, fs, hest);
                    }
                }
            }
        }
        plane[k] = sum;
    }
    double total = 0.0;
    for (int k = 2; k <= g.KMAX - 1; ++k)
        total += plane[k];
    s.HeatResidualReference = std::max(total, 1e-10);
}

} // namespace

void SetHeatWS_Cycle(HeatModel& m) {
    Assemble<false>(m, EventTerms{});
}

void SetHeatWS_Event(HeatModel& m, CycleHeat& c) {
    const EventTerms ev = EventTermsOf(m, c);
    Assemble<true>(m, ev);
    const std::vector<uint8_t> back = ReinsertNow(m, c, ev);
    if (back.empty()) return;
    HeatGrid& g = m.G;
    const float tref = m.S.ReferenceTemperature;
    const uint8_t* b = back.data();
#pragma omp parallel for schedule(static)
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int32_t e = g.EntityOfNode[n];
                if (b[e] == 0) continue;
                g.HeatActive[n] = 0;
                g.Temperature[n] = c.EntityInitialTemperature[static_cast<std::size_t>(e)] - tref;
            }
}

} // namespace tn::compute
