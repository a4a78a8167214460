// Shared pieces of the cycle heat kernels (internal to the cycle*.cpp files).
#pragma once

#include "compute/heat/cycleheat.h"
#include "compute/heat/heatkernel.h"
#include "compute/heat/properties.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute::cycle {

using heatkernel::Clamp01;
using heatkernel::FractionOf;
using heatkernel::HoldFixedNodes;
using heatkernel::kBlock;
using heatkernel::kRuleOrder;
using heatkernel::Mushy;

struct Links {
    int32_t nb[6];
    float a[6];
    float w[6]; // the node's own width across the face
};

inline void NodeLinks(const HeatModel& m, int i, int j, int k, int32_t n, Links& s) {
    const HeatGrid& g = m.G;
    const HeatLinks& l = m.L;
    s.nb[0] = n - 1;
    s.nb[1] = n + 1;
    s.nb[2] = n - g.IMAX;
    s.nb[3] = n + g.IMAX;
    s.nb[4] = n - g.IJMAX;
    s.nb[5] = n + g.IJMAX;
    s.w[0] = s.w[1] = g.DX[i];
    s.w[2] = s.w[3] = g.DY[j];
    s.w[4] = s.w[5] = g.DZ[k];
    s.a[0] = l.FaceHtcX[n];
    s.a[1] = l.FaceHtcXPlus[n];
    s.a[2] = l.FaceHtcY[n];
    s.a[3] = l.FaceHtcYPlus[n];
    s.a[4] = l.FaceHtcZ[n];
    s.a[5] = l.FaceHtcZPlus[n];
}

inline float LinkSum(const Links& s) {
    return s.a[1] + s.a[0] + s.a[3] + s.a[2] + s.a[5] + s.a[4];
}

// Σ a·t over the six faces with the neighbour temperatures t.
inline float WeightedSum(const Links& s, const float t[6]) {
    return s.a[1] * t[1] + s.a[0] * t[0] + s.a[3] * t[3] + s.a[2] * t[2] + s.a[5] * t[5] + s.a[4] * t[4];
}

inline int32_t MaterialOf(const HeatModel& m, int32_t node) {
    return heatkernel::MaterialOfNode(m, node);
}

// Per entity: 1 when it is a cooling channel switched on in flux-limited mode.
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

inline void ChannelRule(const HeatModel& m, const uint8_t* flux, float tn, Links& s, float& D, float& J) {
    heatkernel::ChannelRule(m, flux, kRuleOrder, tn, s, D, J);
}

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
inline void EventNeighbours(const HeatModel& m, const EventTerms& ev, int32_t e, const float* T, Links& s,
                            float t[6], bool spray, float tc, float& D, float& Qs, bool& exposed) {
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

inline void PlainNeighbours(const float* T, const Links& s, float t[6]) {
    for (int d = 0; d < 6; ++d)
        t[d] = T[s.nb[d]];
}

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

} // namespace tn::compute::cycle
