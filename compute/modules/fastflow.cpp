// The fast-flow passes: plain Gauss-Seidel in k, j, i order over the equation SetHeatWS has
// just assembled, on the solver thread. Each node reads the new temperatures of the nodes
// before it, so the order is part of the result.
#include "compute/heat/boundary.h"
#include "compute/heat/heatsolve.h"
#include "compute/heat/heatsweep.h"
#include "compute/heat/properties.h"
#include "compute/modules/modulecommon.h"

#include <cmath>

namespace tn::compute {

using namespace modules;

namespace {

template <bool Kinetics> void FastFlowIterate(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    const HeatLinks& l = m.L;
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
    float* T = g.Temperature;
    // Reciprocal cell sizes once per call: the sweep divides by them at every node.
    std::vector<float> rd[3];
    const float* sizes[3] = {g.DX, g.DY, g.DZ};
    const int counts[3] = {g.IMAX, g.JMAX, g.KMAX};
    for (int a = 0; a < 3; ++a) {
        rd[a].resize(static_cast<std::size_t>(counts[a]) + 1);
        for (int i = 1; i <= counts[a]; ++i) rd[a][static_cast<std::size_t>(i)] = 1.0f / sizes[a][i];
    }
    const float *rdx = rd[0].data(), *rdy = rd[1].data(), *rdz = rd[2].data();
    heatkernel::SequentialIterate(
        m,
        [&m, &l](int32_t n, int32_t c) {
            return !Kinetics && c != 0 && MaterialOf(m, n) == 1 && l.WetFlag[c] == 1;
        },
        [&](int i, int j, int k, int32_t n) {
            const float rx = rdx[i], ry = rdy[j], rz = rdz[k];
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
            // As in the ordinary implicit step, the latent rule follows: a wet cast node moves by
            // the slope of its heat content.
            if (!Kinetics && wetCast && g.FluidFraction[c] >= s.WetThreshold)
                return std::fabs(heatkernel::RelaxWetCastNode(m, g, n, sum, thdt, omega));
            const float dT = (sum * thdt + g.HeatSource[n]) / (g.EffectiveHeatCapacity[n] - g.HeatDiagonal[n] * thdt) -
                             T[n];
            T[n] += omega * dT;
            return std::fabs(dT);
        });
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
