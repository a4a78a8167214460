// Pieces shared by the heat solves of both link layouts (heatsolve.cpp, the cycle*.cpp
// kernels) and the cast-iron heat step. Each stencil type has nb[6], a[6] and w[6] (the node's
// own width across each face) in the order n − 1, n + 1, n − IMAX, n + IMAX, n − IJMAX,
// n + IJMAX.
#pragma once

#include "compute/heat/heatfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/runfault.h"
#include "compute/state/solidfraction.h"
#include "compute/state/teamsize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tn::compute::heatkernel {

// List entries per block of the fixed-block sums (the same bits on any thread count).
constexpr int32_t kBlock = 2048;

// A heat solve or node loop over fewer nodes than the solver's team threshold
// (compute/state/teamsize.h) stays on the calling thread; BM_TeamCrossover in tn_heat_bench
// measures the heat step's side of it. The results do not depend on it.
using tn::compute::RunParallel;
using tn::compute::ScopedTeamMinCells;

// Visiting orders of the six faces: plain, and the die-event and channel rules of the cycle
// kernels (E, W, N, S, T, B). The order fixes the rounding of the sums the rules add to.
constexpr int kPlainOrder[6] = {0, 1, 2, 3, 4, 5};
constexpr int kRuleOrder[6] = {1, 0, 3, 2, 5, 4};

inline float Clamp01(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}

// A heat solve whose residual came out NaN or infinite ends the run: the first interior node,
// in k, j, i order, whose temperature is not finite is the one named; in the previous iterate
// `earlier` first when the sweep reads one (there the fault shows before it spreads), and
// failing both the first with a non-finite heat capacity.
[[noreturn]] inline void TemperatureDiverged(const HeatGrid& g, const float* earlier = nullptr) {
    const struct {
        const float* values;
        const char* name;
    } fields[] = {{earlier, ""}, {g.Temperature, ""}, {g.EffectiveHeatCapacity, "heat capacity"}};
    for (const auto& field : fields)
        for (int k = 2; field.values != nullptr && k <= g.KMAX - 1; ++k)
            for (int j = 2; j <= g.JMAX - 1; ++j)
                for (int i = 2; i <= g.IMAX - 1; ++i)
                    if (!std::isfinite(field.values[g.Node(i, j, k)]))
                        throw RunDiverged("temperature", i, j, k, field.name);
    throw RunDiverged("temperature", 0, 0, 0);
}

// The latent rule: in or across the mushy range the capacity follows the enthalpy h.
inline bool Mushy(const AlloyEnthalpy& a, float h0, float h) {
    return (a.SolidusEnthalpy < h0 && h < a.LiquidusEnthalpy) ||
           (a.SolidusEnthalpy < h && h0 < a.LiquidusEnthalpy);
}
// Solid fraction of a cast node from its enthalpy.
inline float FractionOf(const AlloyEnthalpy& a, float h) {
    return EnthalpySolidFraction(a.LiquidusEnthalpy, a.SolidusEnthalpy, h);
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

// The neighbours of node (i, j, k) and the node's own widths.
inline void StencilFrame(const HeatGrid& g, int i, int j, int k, int32_t n, Stencil& st) {
    st.nb[0] = n - 1;
    st.nb[1] = n + 1;
    st.nb[2] = n - g.IMAX;
    st.nb[3] = n + g.IMAX;
    st.nb[4] = n - g.IJMAX;
    st.nb[5] = n + g.IJMAX;
    st.w[0] = st.w[1] = g.DX[i];
    st.w[2] = st.w[3] = g.DY[j];
    st.w[4] = st.w[5] = g.DZ[k];
}

// 1 / the cell widths along each axis, 1..IMAX, 1..JMAX, 1..KMAX.
struct InverseWidths {
    const float* x;
    const float* y;
    const float* z;
};

// The quotients 1 / DX, 1 / DY, 1 / DZ into the work arrays, once per solve: a sweep then
// multiplies where it would divide three times per node, with the same quotients.
inline InverseWidths InverseWidthsOf(HeatWork& w, const HeatGrid& g) {
    auto fill = [](std::vector<float>& v, const float* d, int count) {
        const std::size_t need = static_cast<std::size_t>(count) + 1;
        if (v.size() < need) v.resize(need);
        for (int a = 1; a <= count; ++a)
            v[static_cast<std::size_t>(a)] = 1.0f / d[a];
    };
    fill(w.InvDX, g.DX, g.IMAX);
    fill(w.InvDY, g.DY, g.JMAX);
    fill(w.InvDZ, g.DZ, g.KMAX);
    return InverseWidths{w.InvDX.data(), w.InvDY.data(), w.InvDZ.data()};
}

// The six face conductances of node n per unit volume, given the node's inverse widths.
inline void ScaledFaces(const HeatModel& m, int32_t n, float rx, float ry, float rz, Stencil& st) {
    const HeatLinks& l = m.L;
    const HeatGrid& g = m.G;
    st.a[0] = l.FaceHtcX[n] * rx;
    st.a[1] = l.FaceHtcX[n + 1] * rx;
    st.a[2] = l.FaceHtcY[n] * ry;
    st.a[3] = l.FaceHtcY[n + g.IMAX] * ry;
    st.a[4] = l.FaceHtcZ[n] * rz;
    st.a[5] = l.FaceHtcZ[n + g.IJMAX] * rz;
}

// Face-layout coefficients per unit volume from the conductances and the inverse widths.
inline void FaceCoefficients(const HeatModel& m, const InverseWidths& inv, int i, int j, int k, int32_t n,
                             Stencil& st) {
    StencilFrame(m.G, i, j, k, n, st);
    ScaledFaces(m, n, inv.x[i], inv.y[j], inv.z[k], st);
}

// Face-layout coefficients per unit volume.
inline void FaceCoefficients(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
    StencilFrame(m.G, i, j, k, n, st);
    // One division per axis.
    ScaledFaces(m, n, 1.0f / st.w[0], 1.0f / st.w[2], 1.0f / st.w[4], st);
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

// Per-node layout of cyclic runs: six links, already per unit volume.
inline void NodeLinks(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
    const HeatLinks& l = m.L;
    StencilFrame(m.G, i, j, k, n, st);
    st.a[0] = l.FaceHtcX[n];
    st.a[1] = l.FaceHtcXPlus[n];
    st.a[2] = l.FaceHtcY[n];
    st.a[3] = l.FaceHtcYPlus[n];
    st.a[4] = l.FaceHtcZ[n];
    st.a[5] = l.FaceHtcZPlus[n];
}

// The neighbour temperatures of a stencil, in stencil order.
inline void Gather(const float* T, const Stencil& st, float (&t)[6]) {
    for (int d = 0; d < 6; ++d)
        t[d] = T[st.nb[d]];
}

// The two link layouts for the shared sweep bodies: how a node's stencil is read and the
// order in which its sums are added. Each layout keeps its own order, since the order fixes
// the rounding of every result.
struct FaceLayout {
    static void Load(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
        FaceCoefficients(m, i, j, k, n, st);
    }
    static float Sum(const Stencil& st) { return CoefficientSum(st); }
    // Σ a·t in the order E, T, W, B, N, S (as NeighbourSum).
    static float Weighted(const Stencil& st, const float (&t)[6]) {
        return st.a[1] * t[1] + st.a[5] * t[5] + st.a[0] * t[0] + st.a[4] * t[4] + st.a[3] * t[3] +
               st.a[2] * t[2];
    }
    // The same sum over links a and the neighbours of the node at t read in place (rows of im
    // nodes, planes of ij).
    static float Weighted(const float* a, const float* t, std::ptrdiff_t im, std::ptrdiff_t ij) {
        return a[1] * t[1] + a[5] * t[ij] + a[0] * t[-1] + a[4] * t[-ij] + a[3] * t[im] + a[2] * t[-im];
    }
};

struct NodeLayout {
    static void Load(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
        NodeLinks(m, i, j, k, n, st);
    }
    static float Sum(const Stencil& st) { return st.a[1] + st.a[0] + st.a[3] + st.a[2] + st.a[5] + st.a[4]; }
    // Σ a·t in the order E, W, N, S, T, B.
    static float Weighted(const Stencil& st, const float (&t)[6]) {
        return st.a[1] * t[1] + st.a[0] * t[0] + st.a[3] * t[3] + st.a[2] * t[2] + st.a[5] * t[5] +
               st.a[4] * t[4];
    }
    static float Weighted(const float* a, const float* t, std::ptrdiff_t im, std::ptrdiff_t ij) {
        return a[1] * t[1] + a[0] * t[-1] + a[3] * t[im] + a[2] * t[-im] + a[5] * t[ij] + a[4] * t[-ij];
    }
};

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

// Per entity: 1 when it is a cooling channel switched on in flux-limited mode. False (and all
// 0) when the run has no channels or the channel table does not cover the entities.
inline bool FluxChannels(const HeatModel& m, std::vector<uint8_t>& flux) {
    const std::size_t ne = m.Entities.size();
    flux.assign(ne, 0);
    const HeatChannels& ch = m.Ch;
    if (ch.ChannelCount <= 0 || ch.ChannelOfEntity.size() != ne) return false;
    for (std::size_t e = 0; e < ne; ++e) {
        const int32_t c = ch.ChannelOfEntity[e];
        if (m.Entities[e].Material == 5 && c > 0 && ch.On[static_cast<std::size_t>(c)] == 1 &&
            ch.CurrentMode[static_cast<std::size_t>(c)] == 1)
            flux[e] = 1;
    }
    return true;
}

// The flux-limited channel rule: a channel face whose conductive flux stays below the limit
// sees the coolant inlet temperature on the right-hand side; above it the face is charged the
// limit. Either way the face leaves the link set. `flux` per entity: 1 for a channel switched
// on in flux-limited mode.
inline void ChannelRule(const HeatModel& m, const uint8_t* flux, const int* order, float tn, Stencil& s,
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

// The sweeps' side of the channel rule: the faces onto flux-limited channels leave the links
// (the assembly charged them).
inline void ChannelSweepRule(const HeatModel& m, const uint8_t* flux, Stencil& st) {
    for (int d = 0; d < 6; ++d)
        if (flux[static_cast<std::size_t>(m.G.EntityOfNode[st.nb[d]])] != 0) st.a[d] = 0.0f;
}

// Held directional-solidification neighbours along the chosen axes leave the links; with J,
// their held temperature goes to the right-hand side.
inline void DirSolRule(const HeatModel& m, const bool axes[3], Stencil& st, float* J) {
    const uint8_t* mask = m.Dir.Mask;
    for (int d = 0; d < 6; ++d) {
        if (!axes[d / 2] || mask[st.nb[d]] != 1) continue;
        if (J != nullptr) *J -= st.a[d] * m.Dir.HeldTemperature;
        st.a[d] = 0.0f;
    }
}

// Whether an assembled node takes part in the iteration: never air; a cast node only when
// wet, unless the air of the cast is solved with it; never a held channel or filled
// volume-gate node; never a node the cycle presets exclude (cast entities: when wet only in
// run mode 4, when empty by their second flag). The run's switches are read once, so that
// the node loops keep them in registers.
struct ActiveRule {
    bool airInCast, channels, gates, runMode4;
    const uint8_t* preset;

    explicit ActiveRule(const HeatModel& m)
        : airInCast(m.S.AirInCastTemperature == 1), channels(m.Ch.ChannelCount > 0),
          gates(m.Ch.GateEntityCount > 0), runMode4(m.S.RunMode == 4), preset(m.L.CyclePresetFlags) {}

    bool operator()(int32_t e, const HeatEntity& ent, bool wet) const {
        const int32_t mat = ent.Material;
        bool active = e != 0 && (airInCast || mat != 1 || wet);
        if ((channels && mat == 5) || (gates && ent.Type == 16 && wet)) active = false;
        if (preset != nullptr && e < 256) {
            const bool excluded =
                mat == 1 ? (wet ? (runMode4 && preset[e] == 1) : preset[256 + e] == 1) : preset[e] == 1;
            if (excluded) active = false;
        }
        return active;
    }
};

// The six convection coefficients of fluid cell w (W, E, S, N, B, T) into the per-cell arrays.
inline void StoreConvection(HeatGrid& g, int32_t w, const float (&coef)[6]) {
    g.CoefWest[w] = coef[0];
    g.CoefEast[w] = coef[1];
    g.CoefSouth[w] = coef[2];
    g.CoefNorth[w] = coef[3];
    g.CoefBottom[w] = coef[4];
    g.CoefTop[w] = coef[5];
}

// The plane sums of a k loop: `per` slots per plane, k = 0..KMAX.
inline double* PlaneSlots(HeatWork& w, int kmax, std::size_t per = 1) {
    const std::size_t need = per * (static_cast<std::size_t>(kmax) + 1);
    if (w.Block.size() < need) w.Block.resize(need);
    return w.Block.data();
}

// Σ body(i, j, k, n) over the interior nodes, k planes in parallel and their sums added in k
// order, so the total has the same bits on any thread count.
template <class Body> double PlaneSum(HeatWork& w, const HeatGrid& g, const Body& body) {
    double* plane = PlaneSlots(w, g.KMAX);
    const int imax = g.IMAX, jmax = g.JMAX, kmax = g.KMAX;
    // Each thread's own planes first, then those the others have left (TeamShare), or the item
    // team's planes: the held far mould leaves the outer planes nearly idle, a thread woken late
    // or sharing its core takes fewer, and each plane's result and sum are the same whichever
    // thread takes it.
    TeamItems(kmax - 2, g.NGRID, w.Shares, [&](int64_t q) __attribute__((always_inline)) {
        // A copy: its captured values stay in registers across the node stores.
        const Body local = body;
        const int k = 2 + static_cast<int>(q);
        double sum = 0.0;
        for (int j = 2; j <= jmax - 1; ++j)
            for (int i = 2; i <= imax - 1; ++i)
                sum += local(i, j, k, g.Node(i, j, k));
        plane[k] = sum;
    });
    double total = 0.0;
    for (int k = 2; k <= kmax - 1; ++k)
        total += plane[k];
    return total;
}

// N sums at once, each as PlaneSum adds its one: body(i, j, k, n, sums) adds to sums[0..N).
template <int N, class Body> void PlaneSums(HeatWork& w, const HeatGrid& g, const Body& body, double (&out)[N]) {
    double* plane = PlaneSlots(w, g.KMAX, N);
    const int imax = g.IMAX, jmax = g.JMAX, kmax = g.KMAX;
    // Planes as PlaneSum deals them.
    TeamItems(kmax - 2, g.NGRID, w.Shares, [&](int64_t p) __attribute__((always_inline)) {
        const Body local = body;
        const int k = 2 + static_cast<int>(p);
        double sum[N] = {};
        for (int j = 2; j <= jmax - 1; ++j)
            for (int i = 2; i <= imax - 1; ++i)
                local(i, j, k, g.Node(i, j, k), sum);
        for (int q = 0; q < N; ++q)
            plane[N * k + q] = sum[q];
    });
    for (int q = 0; q < N; ++q) {
        out[q] = 0.0;
        for (int k = 2; k <= kmax - 1; ++k)
            out[q] += plane[N * k + q];
    }
}

// The cast temperature before a solve is the start-of-step temperature.
inline void StartOfStepCellTemperature(HeatGrid& g) {
    // Each cast node has a cell of its own: a serial pass of every filling step otherwise.
    ParallelFor(1, g.NCAST, RunParallel(g.NCAST), [&](int32_t q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        g.CellTemperature[g.GridToCell[n]] = g.Temperature[n];
    }, 1024);
}

// Zeroes arrays of `count` floats in pieces shared among the threads of the region it is called
// in, or by the item team outside one (PassCopy): a serial fill of the node arrays would be a
// serial section of every step. No barrier at its end.
inline void ZeroFillShared(std::initializer_list<float*> arrays, std::size_t count) {
    for (float* a : arrays)
        PassCopy(a, nullptr, count);
}

// body(n) for every interior node, k planes in parallel; for updates that touch only node n.
template <class Body> void ForInteriorNodes(const HeatGrid& g, const Body& body) {
    // Planes as threads come free (as PlaneSum deals them).
#pragma omp parallel for schedule(dynamic, 1) if (RunParallel(g.NGRID))
    for (int k = 2; k <= g.KMAX - 1; ++k)
        for (int j = 2; j <= g.JMAX - 1; ++j)
            for (int i = 2; i <= g.IMAX - 1; ++i)
                body(g.Node(i, j, k));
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
    ForInteriorNodes(g, [&](int32_t n) {
        const int32_t e = g.EntityOfNode[n];
        const HeatEntity& ent = m.Entities[static_cast<std::size_t>(e)];
        const bool hold = (channels && ent.Material == 5) ||
                          (gates && ent.Type == 16 && g.FluidFraction[g.GridToCell[n]] >= s.WetThreshold);
        if (!hold) return;
        g.Temperature[n] = ch.EntityFixedTemperature[static_cast<std::size_t>(e)];
        if (alsoOld) g.OldTemperature[n] = g.Temperature[n];
    });
}

} // namespace tn::compute::heatkernel
