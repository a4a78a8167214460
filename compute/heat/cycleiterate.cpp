#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/heatsolve.h"

namespace tn::compute {

using namespace cycle;

namespace {

// One node update on the assembled links; returns |ΔT|. Die-event neighbours follow the
// stage's rules, and a node facing the spraying or blowing medium does not end below it.
template <bool Event>
inline float UpdateNode(HeatModel& m, const EventTerms& ev, int i, int j, int k, int32_t n, float thdt,
                        float omega) {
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
    const float dT = heatkernel::RelaxNode(g, n, NodeLayout::Weighted(st, t), thdt, omega);
    // Only a node that meets the medium can be held by it: lifting the whole domain would
    // create heat.
    if constexpr (Event)
        if (ev.medium && exposed && T[n] < ev.tm) T[n] = ev.tm;
    return std::fabs(dT);
}

template <bool Event> void RedBlack(HeatModel& m, const EventTerms& ev) {
    const float thdt = m.S.HeatImplicitness * m.S.TimeStep, omega = m.S.HeatRelaxation;
    const EventTerms* terms = &ev;
    heatkernel::RedBlackIterate(m, true, [&m, terms, thdt, omega](int i, int j, int k, int32_t n) {
        return UpdateNode<Event>(m, *terms, i, j, k, n, thdt, omega);
    });
}

// Gauss-Seidel in natural order on the solver thread; mushy nodes take their temperature
// from their enthalpy only after the whole pass.
template <bool Event> void Sequential(HeatModel& m, const EventTerms& ev) {
    const float thdt = m.S.HeatImplicitness * m.S.TimeStep, omega = m.S.HeatRelaxation;
    const EventTerms* terms = &ev;
    heatkernel::SequentialIterate(
        m,
        [&m](int32_t n, int32_t c) {
            return heatkernel::MaterialOfNode(m, n) == 1 && c != 0 && m.L.WetFlag[c] == 1;
        },
        [&m, terms, thdt, omega](int i, int j, int k, int32_t n) {
            return UpdateNode<Event>(m, *terms, i, j, k, n, thdt, omega);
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
