/*
 * Turns the control settings of cooling channels into per-entity values that a heat step can read:
 * a held temperature, a coefficient, a flux limit and an outlet temperature. One update per step
 * picks each channel's interval, or runs its thermostat, and stores the results in the model, with
 * temperatures relative to ReferenceTemperature. The table lookup at the end relies on the
 * interval stored by that update, so the update must run first. Channels, entities and gate
 * entries all count from 1, with slot 0 unused.
 */
#include "compute/heat/channels.h"

#include "compute/heat/properties.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

namespace {

template <class T> T At(const std::vector<T>& v, int32_t k, T fallback) {
    return k >= 0 && static_cast<std::size_t>(k) < v.size() ? v[static_cast<std::size_t>(k)] : fallback;
}

} // namespace

// Interval k covers Bound[k−1] < key ≤ Bound[k]. With three stages and bounds −1e-10, 10, 20, 30,
// 1e10, key 10.5 gives 2 and key 40 gives 4, one past the last stage. A key outside all intervals
// falls back to the last stage.
int32_t ChannelInterval(const ChannelRecord& r, float key) {
    const int32_t n = r.Stages;
    if (n <= 1) return n;
    for (int32_t k = 1; k <= n + 1; ++k)
        if (At(r.Bound, k - 1, 1e10f) < key && key <= At(r.Bound, k, 1e10f)) return k;
    return n;
}

// Between the two thresholds the old state is returned, which keeps the channel from flickering.
// With off 180 and on 200, a sensor at 190 stays on after 200 but stays off after 180. Equal
// thresholds take the heating branch.
int32_t ThermostatState(int32_t s, float sensor, float off, float on) {
    if (on > off) { // cooling: on when hot enough, off again when cool
        if (s == 0 && sensor >= on) return 1;
        if (s == 1 && sensor <= off) return 0;
    } else { // heating
        if (s == 0 && sensor <= on) return 1;
        if (s == 1 && sensor >= off) return 0;
    }
    return s;
}

void UpdateChannelState(HeatModel& m) {
    HeatChannels& ch = m.Ch;
    const HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const float tref = s.ReferenceTemperature;
    const std::size_t ne = m.Entities.size();
    if (ch.ChannelHtc.size() != ne) {
        m.S.AllocatedBytes += static_cast<int64_t>(4 * ne * sizeof(float));
        ch.ChannelHtc.assign(ne, 0.0f);
        ch.ChannelFluxLimit.assign(ne, 0.0f);
        ch.EntityFixedTemperature.assign(ne, 0.0f);
        ch.ChannelOutletTemperature.assign(ne, 0.0f);
    }
    // EntityFixedTemperature is not cleared here, so an entity that nothing below sets keeps its
    // value from the previous call.
    for (std::size_t e = 1; e < ne; ++e) {
        ch.ChannelHtc[e] = 0.0f;
        ch.ChannelFluxLimit[e] = 0.0f;
        ch.ChannelOutletTemperature[e] = 0.0f;
    }
    const int32_t nc = ch.Records != nullptr
                           ? std::min<int32_t>(ch.ChannelCount, static_cast<int32_t>(ch.Records->size()) - 1)
                           : 0;
    ch.ChannelOfEntity.assign(ne, 0);
    ch.On.assign(static_cast<std::size_t>(nc) + 1, 0);
    ch.CurrentMode.resize(static_cast<std::size_t>(nc) + 1, 0);
    ch.CurrentInterval.resize(static_cast<std::size_t>(nc) + 1, 0);
    for (int32_t c = 1; c <= nc; ++c) {
        ChannelRecord& r = (*ch.Records)[static_cast<std::size_t>(c)];
        const int32_t e = r.Entity;
        if (e < 1 || static_cast<std::size_t>(e) >= ne)
            throw RunFault("Cooling channel " + std::to_string(c) + " names entity " + std::to_string(e) +
                           ", which the model does not have.");
        ch.ChannelOfEntity[static_cast<std::size_t>(e)] = c;
        int32_t k;
        if (r.Control == 3) {
            // The set-up gives the sensor cell as a sensor's 0-based indices of the padded grid
            // (mesh cell + 1), as the sensor list does; the grid counts from 1.
            const int i = r.SensorCell[0] + 1, j = r.SensorCell[1] + 1, kk = r.SensorCell[2] + 1;
            if (i < 1 || i > g.IMAX || j < 1 || j > g.JMAX || kk < 1 || kk > g.KMAX)
                throw RunFault("Cooling channel " + std::to_string(c) + " has its sensor outside the grid.");
            if (r.Active.size() < 3) r.Active.resize(3, 0);
            const float key = g.Temperature[g.Node(i, j, kk)] + tref;
            // The thermostat's memory is Active[2] of the record itself, so this call changes the
            // set-up data and the next one starts from it. Bound[1] is the off threshold, Bound[2]
            // the on threshold, both compared in unshifted temperature.
            r.Active[2] = ThermostatState(r.Active[2], key, At(r.Bound, 1, 1e10f), At(r.Bound, 2, 1e10f));
            k = 2;
        } else {
            const float key = r.Control == 1   ? s.FillingRatio
                              : r.Control == 2 ? s.SolidifiedRatio
                                               : s.CycleTime;
            k = ChannelInterval(r, key);
        }
        const int32_t state = At(r.Active, k, 0);
        const int32_t mode = At(r.Kind, k, 0);
        if (state == 1) {
            ch.On[static_cast<std::size_t>(c)] = 1;
            ch.EntityFixedTemperature[e] = At(r.MeanTemperature, k, 0.0f) - tref;
            ch.ChannelHtc[e] = At(r.Htc, k, 0.0f);
            ch.ChannelOutletTemperature[e] = At(r.OutletTemperature, k, 0.0f) - tref;
            // In other modes the limit stays at the 0 set above.
            if (mode == 1) ch.ChannelFluxLimit[e] = At(r.Flux, k, 0.0f);
        } else if (state == 0) {
            const float air =
                s.VariableAirTemperature == 1 ? m.Entities[e].AirTemperature : s.AmbientTemperature;
            ch.EntityFixedTemperature[e] = air - tref;
            // A small non-zero coefficient leaves a channel that is off weakly coupled to the air
            // temperature instead of cutting it off.
            ch.ChannelHtc[e] = 0.001f;
            ch.ChannelOutletTemperature[e] = s.AmbientTemperature - tref;
            if (mode == 1) ch.ChannelFluxLimit[e] = 0.0f;
        }
        ch.CurrentMode[static_cast<std::size_t>(c)] = mode;
        ch.CurrentInterval[static_cast<std::size_t>(c)] = k;
    }
    const int32_t gates = std::min<int32_t>(
        ch.GateEntityCount, static_cast<int32_t>(std::min(ch.GateEntity.size(), ch.GateInflow.size())) - 1);
    // Runs after the channels, so a gate table overrides the held temperature of an entity that is
    // also a channel. Unlike a channel, an entry with an invalid entity is skipped without an
    // error.
    for (int32_t r = 1; r <= gates; ++r) {
        const int32_t e = ch.GateEntity[static_cast<std::size_t>(r)];
        const PropertyTable& t = ch.GateInflow[static_cast<std::size_t>(r)];
        if (e < 1 || static_cast<std::size_t>(e) >= ne || t.empty()) continue;
        const float key = t.dependency == 1   ? s.FillingRatio
                          : t.dependency == 2 ? s.SolidifiedRatio
                                              : s.CycleTime;
        ch.EntityFixedTemperature[e] = Lookup(t, key) - tref;
    }
}

// Returns the raw table value, with no reference temperature subtracted, and 0 where the current
// interval has no table. The channel number c is not checked.
float ChannelTableValue(const HeatModel& m, int32_t c, int i, int j, int k) {
    const ChannelRecord& r = (*m.Ch.Records)[static_cast<std::size_t>(c)];
    const int32_t w = m.Ch.CurrentInterval[static_cast<std::size_t>(c)];
    if (w < 0 || static_cast<std::size_t>(w) >= r.StageTables.size()) return 0.0f;
    const PropertyTable& t = r.StageTables[static_cast<std::size_t>(w)];
    if (t.empty()) return 0.0f;
    const HeatScalars& s = m.S;
    const HeatGrid& g = m.G;
    float key = 0.0f;
    switch (t.dependency) {
    case 0:
        key = s.CycleTime;
        break;
    case 1:
        key = s.FillingRatio;
        break;
    case 2:
        key = s.SolidifiedRatio;
        break;
    case 3:
        key = g.Temperature[g.Node(i, j, k)] + s.ReferenceTemperature;
        break;
    case 6: {
        // Projects the node's offset from the work point onto the direction. With a unit direction
        // along z, nodes 3 above and 3 below the point both get key 3, since the sign is dropped.
        const float d = (g.XC[i] - At(r.Work[0], w, 0.0f)) * At(r.Direction[0], w, 0.0f) +
                        (g.YC[j] - At(r.Work[1], w, 0.0f)) * At(r.Direction[1], w, 0.0f) +
                        (g.ZC[k] - At(r.Work[2], w, 0.0f)) * At(r.Direction[2], w, 0.0f);
        key = std::fabs(d);
        break;
    }
    default:
        // An unlisted dependency looks the table up at key 0, not at the cycle time as the gate
        // tables do.
        break;
    }
    return Lookup(t, key);
}

} // namespace tn::compute
