#include "compute/heat/cyclecommon.h"
#include "compute/heat/cycleheat.h"
#include "compute/heat/exotherm.h"

namespace tn::compute {

using namespace cycle;

namespace {

// Unrelaxed Jacobi sweeps on the six per-node links, judged on the wetted cast nodes.
template <bool Event> void Jacobi(HeatModel& m, CycleHeat* cyc) {
    SetExotherm(m);
    const EventTerms ev = Event ? EventTermsOf(m, *cyc) : EventTerms{};
    std::vector<uint8_t>& flux = m.W.Flux; // kept between steps
    const bool channels = heatkernel::FluxChannels(m, flux);
    heatkernel::StartOfStepCellTemperature(m.G);
    if constexpr (Event) Reinsert(m, *cyc, ReinsertNow(m, *cyc, ev), true);
    heatkernel::JacobiIterate<NodeLayout>(m, CycleTerms<Event, false>(m, ev, channels, flux));
}

} // namespace

void CalHeatWSC_NoWork_Jap(HeatModel& m) {
    Jacobi<false>(m, nullptr);
}

void CalHeatWSC_Event_Jap(HeatModel& m, CycleHeat& c) {
    Jacobi<true>(m, &c);
}

} // namespace tn::compute
