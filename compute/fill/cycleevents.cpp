#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/fill/plunger.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <string>

namespace tn::compute {

CycleEventState CycleEvents;

void InitCycleSleeveEvents() {
    CycleEventState& c = CycleEvents;
    FillingState& f = Filling;
    c.NSLEEVEDIE = 0;
    if (f.CYCLIC_ON != 1) return;
    const PlungerFaceState& p = Fill.Plunger;
    // 2: contacts counted per entity, sized by the entity table.
    if (p.NPLUNGER > 0 && p.PLUNGER_SLEEVE >= 0 && p.PLUNGER_SLEEVE < int(Fill.Entities.size())) {
        std::vector<int32_t> count(Fill.Entities.size(), 0);
        const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
        for (int32_t m : Fill.Entities[size_t(p.PLUNGER_SLEEVE)].Nodes)
            for (int32_t x : {m + 1, m - 1, m + imax, m - imax, m + ij, m - ij}) {
                const int e = EntityOfNode[x];
                if (e == EntityOfNode[m] || EntityMaterial[e] == 1 || e == p.PLUNGER_PISTON) continue;
                if (e >= 0 && size_t(e) < count.size()) ++count[size_t(e)];
            }
        int best = 0, most = 0;
        for (size_t e = 1; e < count.size(); ++e)
            if (count[e] > most) best = int(e), most = count[e];
        if (most >= 1) c.NSLEEVEDIE = 1, c.SleeveDieEntity[1] = best;
    }
    // 3, 4
    const int n = c.NCYCLE_EVENT;
    for (std::vector<int>* v : {&c.Kind, &c.Control, &c.Wait, &c.Compare})
        if (v->size() < size_t(n) + 1) v->resize(size_t(n) + 1, 0);
    for (std::vector<float>* v : {&c.Time, &c.Duration, &c.Target})
        if (v->size() < size_t(n) + 1) v->resize(size_t(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i)
        c.Wait[size_t(i)] = 0;
    const auto sensorNode = [&] {
        if (c.CYCLE_SENSOR_I < 1 || c.CYCLE_SENSOR_I > FieldSizes.IMAX || c.CYCLE_SENSOR_J < 1 ||
            c.CYCLE_SENSOR_J > FieldSizes.JMAX || c.CYCLE_SENSOR_K < 1 || c.CYCLE_SENSOR_K > FieldSizes.KMAX)
            throw RunFault("cycle sensor (" + std::to_string(c.CYCLE_SENSOR_I) + ", " +
                           std::to_string(c.CYCLE_SENSOR_J) + ", " + std::to_string(c.CYCLE_SENSOR_K) +
                           ") lies outside the grid");
        c.CYCLE_SENSOR_NODE = c.CYCLE_SENSOR_I + FieldSizes.IMAX * (c.CYCLE_SENSOR_J - 1) +
                              FieldSizes.IJMAX * (c.CYCLE_SENSOR_K - 1);
    };
    const auto hold = [&](int i, int wait) {
        c.Wait[size_t(i - 1)] = wait;
        c.Duration[size_t(i - 1)] = 1e10f;
        c.Time[size_t(i - 1)] = 1e10f;
        if (wait == 7) {
            c.Compare[size_t(i - 1)] = c.Compare[size_t(i)];
            c.CYCLE_SENSOR_TEMP = Temperature[c.CYCLE_SENSOR_NODE] + f.TREF;
        }
        c.Target[size_t(i - 1)] = c.Target[size_t(i)];
        for (int q = i; q <= n; ++q)
            c.Time[size_t(q)] = 1e10f;
        f.END_TIME = 1e10f;
    };
    for (int i = 1; i <= n; ++i) {
        const int kind = c.Kind[size_t(i)], control = c.Control[size_t(i)], before = c.Kind[size_t(i - 1)];
        if (kind == 2 && control == 7) {
            sensorNode();
            if (before == 0)
                hold(i, 7);
            else
                c.Control[size_t(i)] = 0;
        } else if (kind == 2 && control == 2 && f.CYCLE_NO >= c.NCYCLE) {
            if (before == 0)
                hold(i, 2);
            else
                c.Control[size_t(i)] = 0;
        } else if (kind == 6 && control == 7) {
            sensorNode();
            if (before == 5)
                hold(i, 7);
            else
                c.Control[size_t(i)] = 0;
        }
    }
}

} // namespace tn::compute
