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
    std::vector<uint8_t>& flux = m.W.Flux; // kept between steps
    const bool channels = heatkernel::FluxChannels(m, flux);
    heatkernel::AssembleImplicit<NodeLayout>(m, CycleTerms<Event, true>(m, ev, channels, flux));
}

} // namespace

void SetHeatWS_Cycle(HeatModel& m) {
    Assemble<false>(m, EventTerms{});
}

void SetHeatWS_Event(HeatModel& m, CycleHeat& c) {
    const EventTerms ev = EventTermsOf(m, c);
    Assemble<true>(m, ev);
    Reinsert(m, c, ReinsertNow(m, c, ev), false);
}

} // namespace tn::compute
