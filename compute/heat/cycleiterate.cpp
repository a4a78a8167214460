#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/heatsolve.h"

namespace tn::compute {

using namespace cycle;

namespace {

// One node update on the assembled links; returns |ΔT|. Die-event neighbours follow the
// stage's rules, and a node facing the spraying or blowing medium does not end below it. A
// wet cast node (`wet` says which) moves by the slope of its heat content, as in the ordinary
// implicit step: the latent rule follows these sweeps too.
template <bool Event, class Wet>
inline float UpdateNode(HeatModel& m, const EventTerms& ev, const Wet& wet, int i, int j, int k, int32_t n,
                        float thdt, float omega) {
    HeatGrid& g = m.G;
    float* T = g.Temperature;
    Stencil st;
    NodeLayout::Load(m, i, j, k, n, st);
    float t[6];
    bool exposed = false;
    if constexpr (Event) {
        float D = 0.0f, Qs = 0.0f;
        EventNeighbours(m, ev, g.EntityOfNode[n], T, st, t, false, 0.0f, D, Qs, exposed);
    } else {
        heatkernel::Gather(T, st, t);
    }
    const float sigma = NodeLayout::Weighted(st, t);
    const float dT = wet(n) ? heatkernel::RelaxWetCastNode(m, g, n, sigma, thdt, omega)
                            : heatkernel::RelaxNode(g, n, sigma, thdt, omega);
    // Only a node that meets the medium can be held by it: lifting the whole domain would
    // create heat.
    if constexpr (Event)
        if (ev.medium && exposed && T[n] < ev.tm) T[n] = ev.tm;
    return std::fabs(dT);
}

// A cast node wet enough for the latent rule, as the assembly counts it; with `Listed`, only
// one the sequential pass lists for it as well.
template <bool Listed> struct WetCast {
    const HeatModel& m;
    bool operator()(int32_t n) const {
        const int32_t c = m.G.GridToCell[n];
        return c != 0 && heatkernel::MaterialOfNode(m, n) == 1 && m.G.FluidFraction[c] >= m.S.WetThreshold &&
               (!Listed || m.L.WetFlag[c] == 1);
    }
};

// The prepared sweeps of a stage without a die event: the six links as they are, a wet cast
// node by the slope of its heat content, any other cast node with the capacity the latent rule
// leaves it, and every other node with the capacity it has through the solve.
struct NoEventLinks {
    static constexpr bool kPrepared = true;
    using Layout = NodeLayout;
    const HeatModel* m;
    WetCast<false> wet;

    heatkernel::SweepKind Kind(int32_t n) const {
        if (wet(n)) return heatkernel::SweepKind::Wet;
        return heatkernel::MaterialOfNode(*m, n) == 1 ? heatkernel::SweepKind::Live : heatkernel::SweepKind::Fixed;
    }
    void Links(int i, int j, int k, int32_t n, float (&a)[6]) const {
        Stencil st;
        NodeLayout::Load(*m, i, j, k, n, st);
        std::copy(st.a, st.a + 6, a);
    }
};

template <bool Event> void RedBlack(HeatModel& m, const EventTerms& ev) {
    const float thdt = m.S.HeatImplicitness * m.S.TimeStep, omega = m.S.HeatRelaxation;
    const EventTerms* terms = &ev;
    const WetCast<false> wet{m};
    auto node = [&m, terms, wet, thdt, omega](int i, int j, int k, int32_t n) {
        return UpdateNode<Event>(m, *terms, wet, i, j, k, n, thdt, omega);
    };
    if constexpr (Event)
        heatkernel::RedBlackIterate(m, true, node);
    else
        heatkernel::RedBlackIterate(m, true, node, NoEventLinks{&m, wet});
}

// Gauss-Seidel in natural order on the solver thread; mushy nodes take their temperature
// from their enthalpy only after the whole pass.
template <bool Event> void Sequential(HeatModel& m, const EventTerms& ev) {
    const float thdt = m.S.HeatImplicitness * m.S.TimeStep, omega = m.S.HeatRelaxation;
    const EventTerms* terms = &ev;
    const WetCast<true> wet{m};
    heatkernel::SequentialIterate(
        m,
        [&m](int32_t n, int32_t c) {
            return heatkernel::MaterialOfNode(m, n) == 1 && c != 0 && m.L.WetFlag[c] == 1;
        },
        [&m, terms, thdt, omega, wet](int i, int j, int k, int32_t n) {
            return UpdateNode<Event>(m, *terms, wet, i, j, k, n, thdt, omega);
        });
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
