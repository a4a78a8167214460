/*
 * Keeps the target lists of cycle events in step with an entity pool. Validation strips unsuitable
 * targets from restricted kinds and deletes events left empty, while remapping carries targets
 * through a renumbering. The tracker supplies the map for that by matching entities on their
 * stamp, which must stay the same while ids change. Ask knowsAll before completeMap, because
 * completeMap replaces the snapshot both read.
 */
#include "setup/process/cycleevents.h"

#include "setup/model/entity/entitypool.h"
#include "setup/process/cyclic.h"

#include <algorithm>
#include <vector>

bool CycleEventAllows(int32_t kind, int32_t type) {
    switch (kind) {
    case CYCEVT_DISASSEMBLE:
        return type == ENTITY_INSERTED || type == ENTITY_ATTACHED;
    case CYCEVT_DIE_OPEN:
        return type == ENTITY_MOLD;
    case CYCEVT_REMOVE:
        return type == ENTITY_CAST || type == ENTITY_INSERTED || type == ENTITY_ATTACHED;
    case CYCEVT_DIE_CLOSE:
        return type == ENTITY_MOLD || type == ENTITY_INSERTED || type == ENTITY_ATTACHED;
    default:
        return true;
    }
}

namespace {

// Must list the same kinds as the cases in CycleEventAllows; a kind missing here is never
// validated.
bool restricted(int32_t kind) {
    return kind == CYCEVT_DISASSEMBLE || kind == CYCEVT_DIE_OPEN || kind == CYCEVT_REMOVE ||
           kind == CYCEVT_DIE_CLOSE;
}

const CEntity* findById(const CGeomEntityPool& pool, int32_t id) {
    for (const auto& e : pool.entities)
        if (e && e->id == id) return e.get();
    return nullptr;
}

} // namespace

int ValidateCycleEvents(CCycle& cycle, const CGeomEntityPool& pool,
                        const std::function<void(int, const std::string&)>& showMessage) {
    std::vector<const CCycEvt*> emptied;
    for (const auto& ev : cycle.events) {
        if (!ev || !restricted(ev->kind)) continue;
        auto& t = ev->targets;
        // A number that names no entity has no type that suits the event: it goes too.
        t.erase(std::remove_if(t.begin(), t.end(),
                               [&](int32_t n) {
                                   const CEntity* e = findById(pool, n);
                                   return e == nullptr || !CycleEventAllows(ev->kind, e->type);
                               }),
                t.end());
        // An event whose list was already empty lands here too. One that keeps some target is
        // trimmed without a message.
        if (t.empty()) emptied.push_back(ev.get());
    }
    if (emptied.empty()) return 0;
    if (showMessage) showMessage(IDS_INVALID_CYCLE_EVENT, kInvalidCycleEventText);
    // Deletion waits until the walk over cycle.events is over, so the list does not change under
    // that loop.
    for (const CCycEvt* ev : emptied)
        cycle.removeEvent(ev);
    return static_cast<int>(emptied.size());
}

void RemapCycleEventEntities(CCycle& cycle, const std::map<int32_t, int32_t>& oldToNew, bool coversAll) {
    for (const auto& ev : cycle.events) {
        if (!ev) continue;
        if (coversAll) {
            const bool pairs = ev->hasPairTargets();
            auto gone = [&](int32_t n) {
                if (!pairs) return oldToNew.count(n) == 0;
                // Packed pairs: a half of 0 names nothing; any other half must be a key.
                const int32_t a = PairFirst(n), b = PairSecond(n);
                // One missing half drops the whole pair.
                return (a != 0 && oldToNew.count(a) == 0) || (b != 0 && oldToNew.count(b) == 0);
            };
            auto& t = ev->targets;
            t.erase(std::remove_if(t.begin(), t.end(), gone), t.end());
            auto& r = ev->resetTempTargets;
            r.erase(std::remove_if(r.begin(), r.end(), [&](int32_t n) { return oldToNew.count(n) == 0; }),
                    r.end());
        }
        // Must follow the dropping, which compares old numbers with the keys. With map {3→2} and
        // targets {2, 3}, 2 is dropped and 3 becomes 2; renumbering first would make the survivor
        // look gone.
        ev->renumberEntities(oldToNew);
    }
}

void CEntityNumberTracker::snapshot(const CGeomEntityPool& pool) {
    idByStamp_.clear();
    for (const auto& e : pool.entities)
        if (e && e->id > 0) idByStamp_[e->stamp] = e->id;
}

std::map<int32_t, int32_t> CEntityNumberTracker::completeMap(const CGeomEntityPool& pool) {
    std::map<int32_t, int32_t> map;
    for (const auto& e : pool.entities) {
        if (!e) continue;
        const auto it = idByStamp_.find(e->stamp);
        if (it != idByStamp_.end()) map[it->second] = e->id;
    }
    // Moves the baseline forward, so the next map starts from these ids.
    snapshot(pool);
    return map;
}

bool CEntityNumberTracker::knowsAll(const CGeomEntityPool& pool) const {
    for (const auto& e : pool.entities)
        if (e && idByStamp_.find(e->stamp) == idByStamp_.end()) return false;
    return true;
}
