// The fast-flow passes: plain Gauss-Seidel in k, j, i order over the equation SetHeatWS has
// just assembled, on the solver thread. Each node reads the new temperatures of the nodes
// before it, so the order is part of the result.
#include "compute/heat/boundary.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/properties.h"
#include "compute/modules/modulecommon.h"

#include <cmath>

namespace tn::compute {

using namespace modules;

namespace {

inline bool Mushy(const AlloyEnthalpy& a, float h0, float h) {
    return (a.SolidusEnthalpy < h0 && h < a.LiquidusEnthalpy) ||
           (a.SolidusEnthalpy < h && h0 < a.LiquidusEnthalpy);
}
inline float FractionOf(const AlloyEnthalpy& a, float h) {
    return Clamp01((a.LiquidusEnthalpy - h) / (a.LiquidusEnthalpy - a.SolidusEnthalpy));
}

template <bool Kinetics> void FastFlowIterate(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    const HeatLinks& l = m.L;
    const AlloyEnthalpy& al = m.Alloy;
    const bool flow = FlowActive(s);
    // Neighbours in a flux-limited channel that is on leave the link set.
    const std::size_t ne = m.Entities.size();
    std::vector<uint8_t> flux(ne, 0);
    bool channels = false;
    if (m.Ch.ChannelCount > 0 && m.Ch.ChannelOfEntity.size() == ne) {
        channels = true;
        for (std::size_t e = 0; e < ne; ++e) {
            const int32_t c = m.Ch.ChannelOfEntity[e];
            if (m.Entities[e].Material == 5 && c > 0 && m.Ch.On[static_cast<std::size_t>(c)] == 1 &&
                m.Ch.CurrentMode[static_cast<std::size_t>(c)] == 1)
                flux[e] = 1;
        }
    }
    bool dirAxis[3] = {false, false, false};
    const bool dirsol = !Kinetics && m.Dir.On == 1 && m.Dir.Mask != nullptr;
    if (dirsol) {
        const int d = m.Dir.Direction;
        for (int a = 0; a < 3; ++a)
            dirAxis[a] = d < 1 || d > 6 || (d - 1) / 2 != a;
    }
    const float thdt = s.HeatImplicitness * s.TimeStep, omega = s.HeatRelaxation;
    const std::size_t cap = static_cast<std::size_t>(g.NCAST) + 1;
    std::vector<int32_t>& latent = m.W.LatentNodeList;
    if (!Kinetics && latent.size() < cap) latent.resize(cap);
    float* T = g.Temperature;

    s.HeatIterations = 1;
    if (s.HeatMaxIterations >= 1) {
        float rprev = static_cast<float>(s.HeatResidualReference);
        float dprev = 0.0f;
        int flips = 0;
        for (;;) {
            float r = 0.0f;
            int32_t listed = 0;
            for (int k = 2; k <= g.KMAX - 1; ++k) {
                const float rz = 1.0f / g.DZ[k];
                for (int j = 2; j <= g.JMAX - 1; ++j) {
                    const float ry = 1.0f / g.DY[j];
                    for (int i = 2; i <= g.IMAX - 1; ++i) {
                        const int32_t n = g.Node(i, j, k);
                        if (g.HeatActive[n] != 1) continue;
                        const float rx = 1.0f / g.DX[i];
                        // Slots W, E, S, N, B, T.
                        const int32_t nb[6] = {n - 1, n + 1, n - g.IMAX, n + g.IMAX, n - g.IJMAX, n + g.IJMAX};
                        float a[6] = {l.FaceHtcX[n] * rx,         l.FaceHtcX[n + 1] * rx,
                                      l.FaceHtcY[n] * ry,         l.FaceHtcY[n + g.IMAX] * ry,
                                      l.FaceHtcZ[n] * rz,         l.FaceHtcZ[n + g.IJMAX] * rz};
                        const int32_t c = g.GridToCell[n];
                        const bool wetCast = c != 0 && MaterialOf(m, n) == 1 && l.WetFlag[c] == 1;
                        if (flow && wetCast && (Kinetics || g.FluidFraction[c] >= s.WetThreshold)) {
                            a[0] += g.CoefWest[c];
                            a[1] += g.CoefEast[c];
                            a[2] += g.CoefSouth[c];
                            a[3] += g.CoefNorth[c];
                            a[4] += g.CoefBottom[c];
                            a[5] += g.CoefTop[c];
                        }
                        if (channels)
                            for (int d = 0; d < 6; ++d)
                                if (flux[static_cast<std::size_t>(g.EntityOfNode[nb[d]])] != 0) a[d] = 0.0f;
                        if (dirsol)
                            for (int d = 0; d < 6; ++d)
                                if (dirAxis[d / 2] && m.Dir.Mask[nb[d]] == 1) a[d] = 0.0f;
                        const float sum = a[1] * T[nb[1]] + a[0] * T[nb[0]] + a[3] * T[nb[3]] + a[2] * T[nb[2]] +
                                          a[5] * T[nb[5]] + a[4] * T[nb[4]];
                        const float dT = (sum * thdt + g.HeatSource[n]) /
                                             (g.EffectiveHeatCapacity[n] - g.HeatDiagonal[n] * thdt) -
                                         T[n];
                        T[n] += omega * dT;
                        r += std::fabs(dT);
                        if (Kinetics || !wetCast) continue;
                        const float h = g.EffectiveHeatCapacity[n] * T[n];
                        if (Mushy(al, g.OldEnthalpy[n], h) && static_cast<std::size_t>(listed) + 1 < cap)
                            latent[static_cast<std::size_t>(++listed)] = n;
                        else
                            g.SolidFraction[c] = FractionOf(al, h);
                    }
                }
            }
            // Listed nodes keep their heat content and move onto the solidification path.
            for (int32_t q = 1; q <= listed; ++q) {
                const int32_t n = latent[static_cast<std::size_t>(q)];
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

void CalHeatWS_FastFlow(HeatModel& m) {
    FastFlowIterate<false>(m);
}

void CalHeatWS_FastFlowKinetics(HeatModel& m) {
    FastFlowIterate<true>(m);
    CallHeatHook(m.Hooks.CalMicroStructure, "CalMicroStructure", m);
}

} // namespace tn::compute
