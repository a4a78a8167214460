#include "compute/heat/heatsolve.h"

#include "compute/heat/boundary.h"
#include "compute/heat/exotherm.h"
#include "compute/heat/heatsweep.h"
#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

namespace {

using heatkernel::AddAdvection;
using heatkernel::CoefficientSum;
using heatkernel::FaceCoefficients;
using heatkernel::FaceLayout;
using heatkernel::ListSum;
using heatkernel::NeighbourSum;
using heatkernel::NodeLinks;
using heatkernel::Stencil;

// What the step's rules need, prepared once per solve.
struct StepRules {
    bool channels = false;
    std::vector<uint8_t>* fluxChannel = nullptr; // per entity: material 5, on, flux-based
    bool dirsol = false;
    bool dirAxis[3] = {false, false, false}; // axes whose held neighbours count (assembly, implicit sweeps)
};

StepRules RulesOf(HeatModel& m, std::vector<uint8_t>& flux) {
    StepRules r;
    r.channels = heatkernel::FluxChannels(m, flux);
    r.fluxChannel = &flux;
    if (m.Dir.On != 0 && m.Dir.Mask != nullptr) {
        r.dirsol = true;
        const int d = m.Dir.Direction;
        for (int a = 0; a < 3; ++a)
            r.dirAxis[a] = d < 1 || d > 6 || (d - 1) / 2 != a;
    }
    return r;
}

// The flux-limited channel rule of the air solve: adds to D and J and zeroes the channel's
// coefficient.
inline void ChannelRule(const HeatModel& m, const StepRules& r, float tn, Stencil& st, float& D, float& J) {
    heatkernel::ChannelRule(m, r.fluxChannel->data(), heatkernel::kPlainOrder, tn, st, D, J);
}

inline void ChannelSweepRule(const HeatModel& m, const StepRules& r, Stencil& st) {
    heatkernel::ChannelSweepRule(m, r.fluxChannel->data(), st);
}

// The ordinary solve's face-layout terms for the shared bodies.
template <bool Jacobi> heatkernel::FaceTerms<Jacobi> TermsOf(const HeatModel& m, const StepRules& r) {
    return heatkernel::FaceTerms<Jacobi>(m, r.channels, *r.fluxChannel, r.dirsol ? r.dirAxis : nullptr);
}

// The stencil of the air node at cast list entry q: the six per-node links in cyclic runs,
// else the face layout. Returns the node.
inline int32_t AirStencil(const HeatModel& m, bool cyclic, int32_t q, Stencil& st) {
    const HeatGrid& g = m.G;
    const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
    const int32_t n = g.Node(i, j, k);
    if (cyclic)
        NodeLinks(m, i, j, k, n, st);
    else
        FaceCoefficients(m, i, j, k, n, st);
    return n;
}

// The exotherms, the floating powder and the held directional-solidification nodes of this
// step, before the heat solve.
void StepSources(HeatModel& m) {
    if (m.Hooks.FloatExothermOn != 0) CallHeatHook(m.Hooks.SetFloatExotherm, "SetFloatExotherm", m);
    SetExotherm(m);
    if (m.Dir.On != 0) SetDirectionSol(m);
}

template <bool Kinetics> void Iterate(HeatModel& m) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const StepRules r = RulesOf(m, m.W.Flux);
    const bool flow = FlowActive(s);
    const float thdt = s.HeatImplicitness * s.TimeStep, omega = s.HeatRelaxation,
                wetThreshold = s.WetThreshold;
    const float* T = g.Temperature;
    const uint8_t* fluxOf = r.fluxChannel->data();
    const bool channels = r.channels, dirsol = r.dirsol;
    const bool* dirAxis = r.dirAxis;
    const heatkernel::InverseWidths inv = heatkernel::InverseWidthsOf(m.W, g);
    heatkernel::RedBlackIterate(
        m, !Kinetics,
        [&m, &g, inv, fluxOf, channels, dirsol, dirAxis, flow, thdt, omega, wetThreshold, T](int i, int j, int k,
                                                                                             int32_t n) {
            Stencil st;
            heatkernel::FaceCoefficients(m, inv, i, j, k, n, st);
            const int32_t c = g.GridToCell[n];
            const bool cast = heatkernel::MaterialOfNode(m, n) == 1;
            const bool melt = cast && (Kinetics ? (m.L.WetFlag[c] == 1) : (g.FluidFraction[c] >= wetThreshold));
            if (flow && melt) AddAdvection(g, c, st);
            if (channels) heatkernel::ChannelSweepRule(m, fluxOf, st);
            if (!Kinetics && dirsol) heatkernel::DirSolRule(m, dirAxis, st, nullptr);
            const float sigma = heatkernel::NeighbourSum(st, T);
            // The latent update follows these sweeps only in the plain solve (the kinetics
            // solve takes its solid fraction from the microstructure model).
            if (!Kinetics && melt) return std::fabs(heatkernel::RelaxWetCastNode(m, g, n, sigma, thdt, omega));
            return std::fabs(heatkernel::RelaxNode(g, n, sigma, thdt, omega));
        });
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
#pragma omp parallel for schedule(static) if (RunParallel(g.NGRID))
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
    StepSources(m);
    const StepRules r = RulesOf(m, m.W.Flux);
    heatkernel::AssembleImplicit<FaceLayout>(m, TermsOf<false>(m, r));
}

void CalHeatWS_OMP(HeatModel& m) {
    Iterate<false>(m);
}

void CalHeatWS_Kinetics_OMP(HeatModel& m) {
    Iterate<true>(m);
    CallHeatHook(m.Hooks.CalMicroStructure, "CalMicroStructure", m);
}

void CalHeatWS_Jap(HeatModel& m) {
    StepSources(m);
    StepRules r = RulesOf(m, m.W.Flux);
    for (bool& a : r.dirAxis)
        a = true; // every held neighbour counts here
    heatkernel::StartOfStepCellTemperature(m.G);
    heatkernel::JacobiIterate<FaceLayout>(m, TermsOf<true>(m, r));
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
    std::vector<uint8_t>& flux = m.W.Flux; // kept between steps
    const StepRules r = RulesOf(m, flux);
    const bool cyclic = s.CyclicRun != 0;
    const float dt = s.TimeStep;
    float* T = g.Temperature;
    const int32_t* list = w.LatentNodeList.data();
    const double total = ListSum(w, w.AirNodeCount, [&](int32_t l) -> double {
        Stencil st;
        const int32_t n = AirStencil(m, cyclic, list[l], st);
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
    std::vector<uint8_t>& flux = m.W.Flux; // kept between steps
    const StepRules r = RulesOf(m, flux);
    const bool cyclic = s.CyclicRun != 0;
    const float dt = s.TimeStep, omega = s.HeatRelaxation;
    float* T = g.Temperature;
    auto sweep = [&](const std::vector<int32_t>& list, int32_t count) {
        const int32_t* li = list.data();
        return ListSum(w, count, [&](int32_t l) -> double {
            Stencil st;
            const int32_t n = AirStencil(m, cyclic, li[l], st);
            if (r.channels) ChannelSweepRule(m, r, st);
            return static_cast<double>(
                std::fabs(heatkernel::RelaxNode(g, n, NeighbourSum(st, T), dt, omega)));
        });
    };
    int it = 1;
    double rprev = s.AirResidualReference;
    float dprev = 0.0f;
    int flips = 0;
    for (;;) {
        const double res =
            sweep(w.AirNodesEven, w.AirNodesEvenCount) + sweep(w.AirNodesOdd, w.AirNodesOddCount);
        if (!std::isfinite(res)) heatkernel::TemperatureDiverged(g);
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
