// Pieces shared by the heat solves of both link layouts (heatsolve.cpp, the cycle*.cpp
// kernels) and the cast-iron heat step. Each stencil type has nb[6], a[6] and w[6] (the node's
// own width across each face) in the order n − 1, n + 1, n − IMAX, n + IMAX, n − IJMAX,
// n + IJMAX.
#pragma once

#include "compute/heat/heatfields.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tn::compute::heatkernel {

// List entries per block of the fixed-block sums (the same bits on any thread count).
constexpr int32_t kBlock = 2048;

// Visiting orders of the six faces: plain, and the die-event and channel rules of the cycle
// kernels (E, W, N, S, T, B). The order fixes the rounding of the sums the rules add to.
constexpr int kPlainOrder[6] = {0, 1, 2, 3, 4, 5};
constexpr int kRuleOrder[6] = {1, 0, 3, 2, 5, 4};

inline float Clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}

// The latent rule: in or across the mushy range the capacity follows the enthalpy h.
inline bool Mushy(const AlloyEnthalpy& a, float h0, float h) {
    return (a.SolidusEnthalpy < h0 && h < a.LiquidusEnthalpy) ||
           (a.SolidusEnthalpy < h && h0 < a.LiquidusEnthalpy);
}
// Solid fraction of a cast node from its enthalpy.
inline float FractionOf(const AlloyEnthalpy& a, float h) {
    return Clamp01((a.LiquidusEnthalpy - h) / (a.LiquidusEnthalpy - a.SolidusEnthalpy));
}

inline int32_t MaterialOfNode(const HeatModel& m, int32_t node) {
    return m.Entities[static_cast<std::size_t>(m.G.EntityOfNode[node])].Material;
}

// The face-layout stencil of a node, shared by the ordinary and cast-iron solves.
struct Stencil {
    int32_t nb[6];
    float a[6];
    float w[6]; // the node's own size along the neighbour's axis
};

// Face-layout coefficients per unit volume.
inline void FaceCoefficients(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
    const HeatGrid& g = m.G;
    const HeatLinks& l = m.L;
    st.nb[0] = n - 1;
    st.nb[1] = n + 1;
    st.nb[2] = n - g.IMAX;
    st.nb[3] = n + g.IMAX;
    st.nb[4] = n - g.IJMAX;
    st.nb[5] = n + g.IJMAX;
    const float dx = g.DX[i], dy = g.DY[j], dz = g.DZ[k];
    st.w[0] = st.w[1] = dx;
    st.w[2] = st.w[3] = dy;
    st.w[4] = st.w[5] = dz;
    // One division per axis: the sweeps are bound by the arithmetic, not by memory.
    const float rx = 1.0f / dx, ry = 1.0f / dy, rz = 1.0f / dz;
    st.a[0] = l.FaceHtcX[n] * rx;
    st.a[1] = l.FaceHtcX[n + 1] * rx;
    st.a[2] = l.FaceHtcY[n] * ry;
    st.a[3] = l.FaceHtcY[n + g.IMAX] * ry;
    st.a[4] = l.FaceHtcZ[n] * rz;
    st.a[5] = l.FaceHtcZ[n + g.IJMAX] * rz;
}

inline void AddAdvection(const HeatGrid& g, int32_t c, Stencil& st) {
    st.a[0] += g.CoefWest[c];
    st.a[1] += g.CoefEast[c];
    st.a[2] += g.CoefSouth[c];
    st.a[3] += g.CoefNorth[c];
    st.a[4] += g.CoefBottom[c];
    st.a[5] += g.CoefTop[c];
}

// Σ a·T_nb in the order E, T, W, B, N, S.
inline float NeighbourSum(const Stencil& st, const float* T) {
    return st.a[1] * T[st.nb[1]] + st.a[5] * T[st.nb[5]] + st.a[0] * T[st.nb[0]] + st.a[4] * T[st.nb[4]] +
           st.a[3] * T[st.nb[3]] + st.a[2] * T[st.nb[2]];
}

inline float CoefficientSum(const Stencil& st) {
    return st.a[1] + st.a[3] + st.a[5] + st.a[0] + st.a[2] + st.a[4];
}

// The convection coefficients of fluid node (i, j, k) towards its six neighbours (W, E, S, N,
// B, T), central or upwind, with the face capacities interpolated from cap(node) (ρ·cp);
// faces onto a piston cell (state −5) carry none when a plunger is on. Returns the node's cell.
template <class Capacity>
inline int32_t ConvectionCoefficients(const HeatGrid& g, int i, int j, int k, Capacity cap, bool central,
                                      bool plunger, float (&coef)[6]) {
    const float* F = g.FluidFraction;
    const int32_t n = g.Node(i, j, k);
    const int32_t w = g.GridToCell[n];
    const int32_t nb[6] = {n - 1, n + 1, n - g.IMAX, n + g.IMAX, n - g.IJMAX, n + g.IJMAX};
    int32_t cn[6];
    for (int d = 0; d < 6; ++d)
        cn[d] = g.GridToCell[nb[d]];
    const float* Dw[3] = {g.DX, g.DY, g.DZ};
    const int idx[3] = {i, j, k};
    const float* vel[3] = {g.VelocityU, g.VelocityV, g.VelocityW};
    const float cP = cap(n);
    for (int a = 0; a < 3; ++a) {
        const float* D = Dw[a];
        const int x = idx[a];
        const int32_t lo = nb[2 * a], hi = nb[2 * a + 1];
        const float cLo = (cap(lo) * D[x] + cP * D[x - 1]) / (D[x - 1] + D[x]);
        const float cHi = (cap(hi) * D[x] + cP * D[x + 1]) / (D[x + 1] + D[x]);
        const float phiLo = cLo * F[w] * F[cn[2 * a]] * vel[a][cn[2 * a]] / D[x];
        const float phiHi = cHi * F[w] * F[cn[2 * a + 1]] * vel[a][w] / D[x];
        if (central) {
            coef[2 * a] = 0.5f * phiLo;
            coef[2 * a + 1] = -0.5f * phiHi;
        } else {
            coef[2 * a] = std::max(phiLo, 0.0f);
            coef[2 * a + 1] = std::max(-phiHi, 0.0f);
        }
    }
    if (plunger)
        for (int d = 0; d < 6; ++d)
            if (g.CellState[cn[d]] == -5) coef[d] = 0.0f;
    return w;
}

// The flux-limited channel rule: a channel face whose conductive flux stays below the limit
// sees the coolant inlet temperature on the right-hand side; above it the face is charged the
// limit. Either way the face leaves the link set. `flux` per entity: 1 for a channel switched
// on in flux-limited mode.
template <class Stencil>
inline void ChannelRule(const HeatModel& m, const uint8_t* flux, const int (&order)[6], float tn, Stencil& s,
                        float& D, float& J) {
    const HeatChannels& ch = m.Ch;
    for (int r = 0; r < 6; ++r) {
        const int d = order[r];
        const int32_t e = m.G.EntityOfNode[s.nb[d]];
        if (flux[e] == 0) continue;
        const float a = s.a[d];
        const float tin = 2.0f * ch.EntityFixedTemperature[static_cast<std::size_t>(e)] -
                          ch.ChannelOutletTemperature[static_cast<std::size_t>(e)];
        const float q = ch.ChannelFluxLimit[static_cast<std::size_t>(e)] / s.w[d];
        if ((tn - tin) * a > q) {
            D += a;
            J += q;
        } else {
            J -= a * tin;
        }
        s.a[d] = 0.0f;
    }
}

// Channel and filled volume-gate nodes are held at their fixed temperature. Done before the
// node loops so that no node reads a neighbour that the same loop is writing.
inline void HoldFixedNodes(HeatModel& m, bool alsoOld) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const HeatChannels& ch = m.Ch;
    const bool sized = ch.EntityFixedTemperature.size() == m.Entities.size();
    const bool channels = ch.ChannelCount > 0 && sized;
    const bool gates = ch.GateEntityCount > 0 && sized;
    if (!channels && !gates) return;
#pragma omp parallel for schedule(static)
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i) {
                const int32_t n = g.Node(i, j, k);
                const int32_t e = g.EntityOfNode[n];
                const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
                const bool hold = (channels && ent.Material == 5) ||
                                  (gates && ent.Type == 16 && g.FluidFraction[g.GridToCell[n]] >= s.WetThreshold);
                if (!hold) continue;
                g.Temperature[n] = ch.EntityFixedTemperature[static_cast<std::size_t>(e)];
                if (alsoOld) g.OldTemperature[n] = g.Temperature[n];
            }
}

} // namespace tn::compute::heatkernel
