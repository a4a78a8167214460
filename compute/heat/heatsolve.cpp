#include "compute/heat/heatsolve.h"

#include "compute/heat/boundary.h"
#include "compute/heat/exotherm.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

using heatkernel::Clamp01;
using heatkernel::FractionOf;
using heatkernel::HoldFixedNodes;
using heatkernel::kBlock;
using heatkernel::Mushy;

// Neighbour order W, E, S, N, B, T (n − 1, n + 1, n − IMAX, n + IMAX, n − IJMAX, n + IJMAX).
using heatkernel::AddAdvection;
using heatkernel::CoefficientSum;
using heatkernel::FaceCoefficients;
using heatkernel::NeighbourSum;
using heatkernel::Stencil;

// Per-node layout of cyclic runs (already per unit volume).
inline void NodeCoefficients(const HeatModel& m, int i, int j, int k, int32_t n, Stencil& st) {
    FaceCoefficients(m, i, j, k, n, st);
    const HeatLinks& l = m.L;
    st.a[0] = l.FaceHtcX[n];
    st.a[1] = l.FaceHtcXPlus[n];
    st.a[2] = l.FaceHtcY[n];
    st.a[3] = l.FaceHtcYPlus[n];
    st.a[4] = l.FaceHtcZ[n];
    st.a[5] = l.FaceHtcZPlus[n];
}


// What the step's rules need, prepared once per solve.
struct StepRules {
    bool channels = false;
    std::vector<uint8_t>* fluxChannel = nullptr; // per entity: material 5, on, flux-based
    bool dirsol = false;
    bool dirAxis[3] = {false, false, false}; // axes whose held neighbours count (assembly, implicit sweeps)
};

StepRules RulesOf(HeatModel& m, std::vector<uint8_t>& flux) {
    StepRules r;
    const std::size_t ne = m.Entities.size();
    flux.assign(ne, 0);
    const HeatChannels& ch = m.Ch;
    if (ch.ChannelCount > 0 && ch.ChannelOfEntity.size() == ne) {
        r.channels = true;
        for (std::size_t e = 0; e < ne; ++e) {
            const int32_t c = ch.ChannelOfEntity[e];
            if (m.Entities[e].Material == 5 && c > 0 && ch.On[static_cast<std::size_t>(c)] == 1 &&
                ch.CurrentMode[static_cast<std::size_t>(c)] == 1)
                flux[e] = 1;
        }
    }
    r.fluxChannel = &flux;
    if (m.Dir.On != 0 && m.Dir.Mask != nullptr) {
        r.dirsol = true;
        const int d = m.Dir.Direction;
        for (int a = 0; a < 3; ++a)
            r.dirAxis[a] = d < 1 || d > 6 || (d - 1) / 2 != a;
    }
    return r;
}

inline int32_t EntityMaterialOf(const HeatModel& m, int32_t node) {
    return heatkernel::MaterialOfNode(m, node);
}

// The flux-limited channel rule of the assembly and the explicit solve: adds to D and J and
// zeroes the channel's coefficient.
inline void ChannelRule(const HeatModel& m, const StepRules& r, float tn, Stencil& st, float& D, float& J) {
    heatkernel::ChannelRule(m, r.fluxChannel->data(), heatkernel::kPlainOrder, tn, st, D, J);
}

inline void ChannelSweepRule(const HeatModel& m, const StepRules& r, Stencil& st) {
    for (int d = 0; d < 6; ++d)
        if ((*r.fluxChannel)[static_cast<std::size_t>(m.G.EntityOfNode[st.nb[d]])] != 0) st.a[d] = 0.0f;
}

// Held directional-solidification neighbours along the chosen axes.
inline void DirSolRule(const HeatModel& m, const bool axes[3], Stencil& st, float* J) {
    const uint8_t* mask = m.Dir.Mask;
    for (int d = 0; d < 6; ++d) {
        if (!axes[d / 2] || mask[st.nb[d]] != 1) continue;
        if (J != nullptr) *J -= st.a[d] * m.Dir.HeldTemperature;
        st.a[d] = 0.0f;
    }
}

// Sum over fixed blocks of list entries 1..n, block sums added in order.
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
        if (g.HeatActive[n] != 1 || EntityMaterialOf(m, n) != 1) continue;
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

// One half-sweep of the implicit iteration over a colour list.
template <bool Kinetics>
double HalfSweep(HeatModel& m, const StepRules& r, bool flow, int32_t count, const int32_t* li,
                 const int32_t* lj, const int32_t* lk) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float thdt = s.HeatImplicitness * s.TimeStep;
    const float omega = s.HeatRelaxation;
    float* T = g.Temperature;
    return ListSum(m.W, count, [&](int32_t q) -> double {
        const int i = li[q], j = lj[q], k = lk[q];
        const int32_t n = g.Node(i, j, k);
        if (g.HeatActive[n] != 1) return 0.0;
        Stencil st;
        FaceCoefficients(m, i, j, k, n, st);
        const int32_t c = g.GridToCell[n];
        if (flow && EntityMaterialOf(m, n) == 1) {
            const bool melt = Kinetics ? (m.L.WetFlag[c] == 1) : (g.FluidFraction[c] >= s.WetThreshold);
            if (melt) AddAdvection(g, c, st);
        }
        if (r.channels) ChannelSweepRule(m, r, st);
        if (!Kinetics && r.dirsol) DirSolRule(m, r.dirAxis, st, nullptr);
        const float dT = (NeighbourSum(st, T) * thdt + g.HeatSource[n]) /
                             (g.EffectiveHeatCapacity[n] - g.HeatDiagonal[n] * thdt) -
                         T[n];
        T[n] += omega * dT;
        return static_cast<double>(std::fabs(dT));
    });
}

template <bool Kinetics> void Iterate(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    std::vector<uint8_t> flux;
    const StepRules r = RulesOf(m, flux);
    const bool flow = FlowActive(s);
    s.HeatIterations = 1;
    double rprev = s.HeatResidualReference;
    float dprev = 0.0f;
    int flips = 0;
    if (s.HeatMaxIterations >= 1) {
        for (;;) {
            const double sr = HalfSweep<Kinetics>(m, r, flow, g.NREDNODE, g.RedNodeI, g.RedNodeJ, g.RedNodeK);
            const double sb =
                HalfSweep<Kinetics>(m, r, flow, g.NBLACKNODE, g.BlackNodeI, g.BlackNodeJ, g.BlackNodeK);
            const double res = sr + sb;
            const float d = static_cast<float>(res - rprev);
            flips = dprev * d < 0.0f ? flips + 1 : 0;
            if (!Kinetics) LatentUpdate(m);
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

} // namespace

void CallHeatHook(const std::function<void(HeatModel&)>& hook, const char* name, HeatModel& m) {
    if (!hook) throw RunFault(std::string(name) + " is not available in this build.");
    hook(m);
}

void ShrinkageAndSoluteStages(HeatModel& m) {
    const HeatScalars& s = m.S;
    HeatGrid& g = m.G;
    const HeatHooks& hk = m.Hooks;
    if (s.RunMode != 2 && s.ShrinkageModel == 1) CallHeatHook(hk.CalShrinkage, "CalShrinkage", m);

    if (s.SoluteCount >= 1 && s.SolidificationOnly == 0) {
#pragma omp parallel for schedule(static)
        for (int32_t q = 1; q <= g.NCAST; ++q) {
            const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
            const int32_t c = g.GridToCell[n];
            const int32_t e = g.EntityOfNode[n];
            const float f = g.FluidFraction[c];
            g.MassSolidFraction[c] =
                f > s.WetThreshold
                    ? std::min(std::max(g.SolidFraction[c] * g.LiquidusDensity[e] / g.Density[n], 0.0f), 1.0f)
                    : 0.0f;
            if (f < s.WetThreshold)
                for (int32_t sol = 1; sol <= s.SoluteCount; ++sol)
                    g.SoluteConcentration[static_cast<std::size_t>(sol - 1) *
                                              static_cast<std::size_t>(g.NCELL) +
                                          c] = 0.0f;
        }
        CallHeatHook(hk.SetupSoluteBoundaries, "SetupSoluteBoundaries", m);
        if (!hk.CalSpecWS) throw RunFault("CalSpecWS is not available in this build.");
        for (int32_t sol = 1; sol <= s.SoluteCount; ++sol)
            hk.CalSpecWS(m, sol);
    }
}

void SetHeatWS(HeatModel& m) {
    if (m.Hooks.FloatExothermOn != 0) CallHeatHook(m.Hooks.SetFloatExotherm, "SetFloatExotherm", m);
    SetExotherm(m);
    if (m.Dir.On != 0) SetDirectionSol(m);

    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    std::vector<uint8_t> flux;
    const StepRules r = RulesOf(m, flux);
    const bool flow = FlowActive(s);
    HoldFixedNodes(m, false);
    const float theta = s.HeatImplicitness, dt = s.TimeStep, omega = s.HeatRelaxation;
    const AlloyEnthalpy& al = m.Alloy;
    const uint8_t* preset = m.L.CyclePresetFlags;
    const bool gates = m.Ch.GateEntityCount > 0;
    const bool channels = m.Ch.ChannelCount > 0;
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
                const bool melt = g.FluidFraction[c] > s.WetThreshold;
                Stencil st;
                FaceCoefficients(m, i, j, k, n, st);
                if (flow && mat == 1 && melt) AddAdvection(g, c, st);
                float D = g.HeatDiagonal[n] - CoefficientSum(st);
                float J = 0.0f;
                if (r.channels) ChannelRule(m, r, T[n], st, D, J);
                if (r.dirsol) DirSolRule(m, r.dirAxis, st, &J);
                // The sweeps solve the equation assembled here, with the channel rule's
                // diagonal included.
                g.HeatDiagonal[n] = D;
                const float sigma = NeighbourSum(st, T);
                const float b =
                    ((1.0f - theta) * (D * T[n] + sigma) - J + g.HeatSource[n]) * dt + g.OldEnthalpy[n];
                g.HeatSource[n] = b;
                const float dT =
                    (sigma * theta * dt + b) / (g.EffectiveHeatCapacity[n] - D * theta * dt) - T[n];

                const bool wet = g.FluidFraction[c] >= s.WetThreshold;
                bool active = e != 0 && (s.AirInCastTemperature == 1 || mat != 1 || wet);
                if ((channels && mat == 5) || (gates && ent.Type == 16 && wet)) active = false;
                if (preset != nullptr && e < 256) {
                    const bool excluded =
                        mat == 1 ? (wet ? (s.RunMode == 4 && preset[e] == 1) : preset[256 + e] == 1)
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

void CalHeatWS_OMP(HeatModel& m) {
    Iterate<false>(m);
}

void CalHeatWS_Kinetics_OMP(HeatModel& m) {
    Iterate<true>(m);
    CallHeatHook(m.Hooks.CalMicroStructure, "CalMicroStructure", m);
}

void CalHeatWS_Jap(HeatModel& m) {
    if (m.Hooks.FloatExothermOn != 0) CallHeatHook(m.Hooks.SetFloatExotherm, "SetFloatExotherm", m);
    SetExotherm(m);
    if (m.Dir.On != 0) SetDirectionSol(m);

    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    std::vector<uint8_t> flux;
    StepRules r = RulesOf(m, flux);
    for (bool& a : r.dirAxis)
        a = true; // every held neighbour counts here
    const bool flow = FlowActive(s);
    const float dt = s.TimeStep, tref = s.ReferenceTemperature;
    const AlloyEnthalpy& al = m.Alloy;
    const bool gates = m.Ch.GateEntityCount > 0;
    const bool channels = m.Ch.ChannelCount > 0;

    // The cast temperature before the solve is the start-of-step temperature.
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int32_t n = g.Node(g.CastCellI[q], g.CastCellJ[q], g.CastCellK[q]);
        g.CellTemperature[g.GridToCell[n]] = g.Temperature[n];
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
                    if ((channels && mat == 5) || (gates && ent.Type == 16 && wet)) active = false;
                    g.HeatActive[n] = active ? 1 : 0;
                    if (!active) continue;
                    Stencil st;
                    FaceCoefficients(m, i, j, k, n, st);
                    const bool wetted = c != 0 && m.L.WetFlag[c] == 1;
                    if (flow && mat == 1 && wetted && wet) AddAdvection(g, c, st);
                    float D = g.HeatDiagonal[n] - CoefficientSum(st);
                    float J = 0.0f;
                    if (r.channels) ChannelRule(m, r, Told[n], st, D, J);
                    if (r.dirsol) DirSolRule(m, r.dirAxis, st, &J);
                    const float tnew =
                        (NeighbourSum(st, Told) * dt + (g.HeatSource[n] - J) * dt + g.OldEnthalpy[n]) /
                        (g.EffectiveHeatCapacity[n] - D * dt);
                    T[n] = tnew;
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

void SetHeatAir(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    HeatWork& w = m.W;
    std::fill(g.HeatSource, g.HeatSource + g.NGRID + 1, 0.0f);
    const std::size_t cap = static_cast<std::size_t>(g.NCAST) + 1;
    if (w.LatentNodeList.size() < cap) w.LatentNodeList.resize(cap);
    if (w.AirNodesEven.size() < cap) w.AirNodesEven.resize(cap);
    if (w.AirNodesOdd.size() < cap) w.AirNodesOdd.resize(cap);
    w.AirNodeCount = w.AirNodesEvenCount = w.AirNodesOddCount = 0;
    for (int32_t q = 1; q <= g.NCAST; ++q) {
        const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
        if (m.L.WetFlag[g.GridToCell[g.Node(i, j, k)]] != 0) continue;
        w.LatentNodeList[static_cast<std::size_t>(++w.AirNodeCount)] = q;
        if ((i + j + k) % 2 != 0)
            w.AirNodesOdd[static_cast<std::size_t>(++w.AirNodesOddCount)] = q;
        else
            w.AirNodesEven[static_cast<std::size_t>(++w.AirNodesEvenCount)] = q;
    }
    std::vector<uint8_t> flux;
    const StepRules r = RulesOf(m, flux);
    const bool cyclic = s.CyclicRun != 0;
    const float dt = s.TimeStep;
    float* T = g.Temperature;
    const int32_t* list = w.LatentNodeList.data();
    const double total = ListSum(w, w.AirNodeCount, [&](int32_t l) -> double {
        const int32_t q = list[l];
        const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
        const int32_t n = g.Node(i, j, k);
        Stencil st;
        if (cyclic)
            NodeCoefficients(m, i, j, k, n, st);
        else
            FaceCoefficients(m, i, j, k, n, st);
        float D = -CoefficientSum(st);
        float J = 0.0f;
        if (r.channels) ChannelRule(m, r, T[n], st, D, J);
        g.HeatDiagonal[n] = D;
        g.HeatSource[n] = -J * dt + g.OldEnthalpy[n];
        return static_cast<double>(std::fabs(
            (NeighbourSum(st, T) * dt + g.HeatSource[n]) / (g.EffectiveHeatCapacity[n] - D * dt) - T[n]));
    });
    s.AirResidualReference = static_cast<float>(std::max(1e-10, total));
}

void CalHeatAir_OMP(HeatModel& m) {
    HeatGrid& g = m.G;
    HeatScalars& s = m.S;
    HeatWork& w = m.W;
    if (s.HeatMaxIterations < 1) return;
    std::vector<uint8_t> flux;
    const StepRules r = RulesOf(m, flux);
    const bool cyclic = s.CyclicRun != 0;
    const float dt = s.TimeStep, omega = s.HeatRelaxation;
    float* T = g.Temperature;
    auto sweep = [&](const std::vector<int32_t>& list, int32_t count) {
        const int32_t* li = list.data();
        return ListSum(w, count, [&](int32_t l) -> double {
            const int32_t q = li[l];
            const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
            const int32_t n = g.Node(i, j, k);
            Stencil st;
            if (cyclic)
                NodeCoefficients(m, i, j, k, n, st);
            else
                FaceCoefficients(m, i, j, k, n, st);
            if (r.channels) ChannelSweepRule(m, r, st);
            const float dT = (NeighbourSum(st, T) * dt + g.HeatSource[n]) /
                                 (g.EffectiveHeatCapacity[n] - g.HeatDiagonal[n] * dt) -
                             T[n];
            T[n] += omega * dT;
            return static_cast<double>(std::fabs(dT));
        });
    };
    int it = 1;
    double rprev = s.AirResidualReference;
    float dprev = 0.0f;
    int flips = 0;
    for (;;) {
        const double res =
            sweep(w.AirNodesEven, w.AirNodesEvenCount) + sweep(w.AirNodesOdd, w.AirNodesOddCount);
        if (s.HeatTolerance > res / s.AirResidualReference) break;
        if (it > 1 && std::fabs(1.0 - res / rprev) < 0.001) break;
        const float d = static_cast<float>(res - rprev);
        flips = dprev * d < 0.0f ? flips + 1 : 0;
        if (flips > 5) break;
        if (++it > s.HeatMaxIterations) break;
        dprev = d;
        rprev = res;
    }
}

} // namespace tn::compute
