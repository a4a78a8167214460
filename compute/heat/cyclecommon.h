// Shared pieces of the cycle heat kernels (internal to the cycle*.cpp files).
#pragma once

#include "compute/heat/cycleheat.h"
#include "compute/heat/heatsweep.h"
#include "compute/heat/properties.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute::cycle {

using heatkernel::FractionOf;
using heatkernel::kRuleOrder;
using heatkernel::Mushy;
using heatkernel::NodeLayout;
using heatkernel::Stencil;

// What the die-event terms need, fixed for one call.
struct EventTerms {
    bool on = false;
    int32_t kind = 0;
    bool medium = false; // Spraying or Air-Blowing
    bool spray = false;
    float ta = 0.0f, tm = 0.0f; // solver scale
    float tmC = 0.0f, tb = 100.0f, rho = 0.0f, cw = 0.0f, lw = 0.0f, rate = 0.0f;
    const int8_t* contact = nullptr;
    std::size_t ne = 0, slots = 0, counter = 0;

    int8_t State(int32_t e, int32_t em) const {
        if (contact == nullptr) return 1;
        return contact[(static_cast<std::size_t>(e) * ne + static_cast<std::size_t>(em)) * slots + counter];
    }
};

inline float FirstValue(const PropertyTable& t) {
    return t.count >= 1 && t.y.size() > 1 ? t.y[1] : 0.0f;
}

inline EventTerms EventTermsOf(const HeatModel& m, const CycleHeat& c) {
    EventTerms ev;
    const HeatLinks& l = m.L;
    const int32_t stage = l.CurrentStage;
    ev.kind = l.StageKind != nullptr ? l.StageKind[stage] : 0;
    ev.on = ev.kind != 0;
    ev.contact = l.ContactState;
    ev.ne = m.Entities.size();
    ev.slots = static_cast<std::size_t>(l.StageSlots);
    ev.counter = static_cast<std::size_t>(l.StageCounter);
    const float tref = m.S.ReferenceTemperature;
    const float taC = c.EntityInitialTemperature.empty() ? m.S.AmbientTemperature : c.EntityInitialTemperature[0];
    ev.ta = taC - tref;
    ev.medium = ev.kind == 4 || ev.kind == 7;
    if (ev.medium && l.StageMediumEntity != nullptr) {
        const int32_t me = l.StageMediumEntity[stage];
        const HeatEntity& med = m.Entities[static_cast<std::size_t>(me)];
        ev.tmC = static_cast<std::size_t>(me) < c.EntityInitialTemperature.size()
                     ? c.EntityInitialTemperature[static_cast<std::size_t>(me)]
                     : 0.0f;
        ev.tm = ev.tmC - tref;
        ev.rho = FirstValue(med.Density);
        ev.cw = FirstValue(med.SpecificHeat);
        ev.lw = med.LatentHeat;
        ev.tb = med.Liquidus;
        ev.rate = med.Solidus;
        const bool blowing = static_cast<std::size_t>(stage) < c.StageAirBlowing.size() &&
                             c.StageAirBlowing[static_cast<std::size_t>(stage)] == 1;
        ev.spray = ev.kind == 4 && !blowing;
    }
    return ev;
}

// Neighbour temperatures of node n (entity e) under the die-event rules; `exposed` tells
// whether a face meets the stage's medium. With `spray`, the sprayed faces leave the link set
// (D += a) and their charge at tc °C is added to Qs.
inline void EventNeighbours(const HeatModel& m, const EventTerms& ev, int32_t e, const float* T, Stencil& s,
                            float (&t)[6], bool spray, float tc, float& D, float& Qs, bool& exposed) {
    exposed = false;
    for (int r = 0; r < 6; ++r) {
        const int d = kRuleOrder[r];
        const int32_t nb = s.nb[d];
        t[d] = T[nb];
        const int8_t sigma = ev.State(e, m.G.EntityOfNode[nb]);
        if (sigma == 0) t[d] = ev.ta;
        if (ev.medium && sigma >= 2) {
            t[d] = ev.tm;
            exposed = true;
            if (spray && ev.spray) {
                D += s.a[d];
                s.a[d] = 0.0f;
                Qs += SprayFlux(tc, ev.tmC, ev.tb, ev.rho, ev.cw, ev.lw, ev.rate, s.w[d]);
            }
        }
    }
}

// What the cycle solve adds to the shared assembly and Jacobi bodies: the die-event
// neighbours (with `Event`; a sprayed face is charged at the node's temperature), and in the
// assembly the links written back, since the iteration reads them from the arrays and the
// faces taken out must be absent there too.
template <bool Event, bool KeepLinks> struct CycleTerms {
    static constexpr const int* kChannelOrder = kRuleOrder;
    const HeatModel& m;
    const EventTerms& ev;
    bool channels;
    const uint8_t* flux;
    float tref;

    CycleTerms(const HeatModel& model, const EventTerms& terms, bool fluxRule,
               const std::vector<uint8_t>& fluxOf)
        : m(model), ev(terms), channels(fluxRule), flux(fluxOf.data()), tref(model.S.ReferenceTemperature) {}

    void Links(int32_t, int32_t, Stencil&) const {}
    void Neighbours(int32_t n, int32_t e, const float* T, Stencil& st, float (&t)[6], float& D,
                    float& Qs) const {
        if constexpr (Event) {
            bool exposed = false;
            EventNeighbours(m, ev, e, T, st, t, true, T[n] + tref, D, Qs, exposed);
        } else {
            heatkernel::Gather(T, st, t);
        }
    }
    float Weighted(const Stencil& st, const float*, const float (&t)[6]) const { return NodeLayout::Weighted(st, t); }
    void Held(int32_t n, const Stencil& st, float&) const {
        if constexpr (KeepLinks) {
            const HeatLinks& l = m.L;
            l.FaceHtcX[n] = st.a[0];
            l.FaceHtcXPlus[n] = st.a[1];
            l.FaceHtcY[n] = st.a[2];
            l.FaceHtcYPlus[n] = st.a[3];
            l.FaceHtcZ[n] = st.a[4];
            l.FaceHtcZPlus[n] = st.a[5];
        }
    }
};

// Per entity: 1 when a removed insert comes back in the current die-close stage, which then
// is marked done. Empty when nothing re-enters now.
inline std::vector<uint8_t> ReinsertNow(const HeatModel& m, CycleHeat& c, const EventTerms& ev) {
    std::vector<uint8_t> back;
    const int32_t stage = m.L.CurrentStage;
    if (c.RemovedEntityCount < 1 || ev.kind != 6) return back;
    if (c.StageReinsertDone.size() <= static_cast<std::size_t>(stage))
        c.StageReinsertDone.resize(static_cast<std::size_t>(stage) + 1, 0);
    if (c.StageReinsertDone[static_cast<std::size_t>(stage)] != 0) return back;
    back.assign(m.Entities.size(), 0);
    for (int32_t l = 1; l <= c.RemovedEntityCount; ++l) {
        const int32_t e = c.RemovedEntities[static_cast<std::size_t>(l)];
        if (e < 0 || static_cast<std::size_t>(e) >= back.size()) continue;
        const int32_t mat = m.Entities[static_cast<std::size_t>(e)].Material;
        if ((mat == 3 || mat == 4) && c.RemovedEntityCloseStage[static_cast<std::size_t>(l)] == stage)
            back[static_cast<std::size_t>(e)] = 1;
    }
    c.StageReinsertDone[static_cast<std::size_t>(stage)] = 1;
    return back;
}

// The entities in `back` (per entity, from ReinsertNow) take their initial temperature. After
// the implicit assembly they sit out this step's iteration; before the Jacobi sweeps they
// start them from that temperature with its heat content, since the sweeps balance against
// the heat content at the step start and would otherwise restore the heat the insert had
// when it was taken out.
inline void Reinsert(HeatModel& m, const CycleHeat& c, const std::vector<uint8_t>& back, bool jacobi) {
    if (back.empty()) return;
    HeatGrid& g = m.G;
    const float tref = m.S.ReferenceTemperature;
    const uint8_t* b = back.data();
    heatkernel::ForInteriorNodes(g, [&](int32_t n) {
        const int32_t e = g.EntityOfNode[n];
        if (b[e] == 0) return;
        g.Temperature[n] = c.EntityInitialTemperature[static_cast<std::size_t>(e)] - tref;
        if (jacobi) {
            g.OldTemperature[n] = g.Temperature[n];
            g.OldEnthalpy[n] = g.EffectiveHeatCapacity[n] * g.Temperature[n];
        } else {
            g.HeatActive[n] = 0;
        }
    });
}

} // namespace tn::compute::cycle
