#include "setup/process/cyclic.h"

#include <algorithm>

namespace {

void renumber(std::vector<int32_t>& list, const std::map<int32_t, int32_t>& oldToNew) {
    for (int32_t& n : list) {
        const auto it = oldToNew.find(n);
        if (it != oldToNew.end()) n = it->second;
    }
}

void merge(std::vector<int32_t>& list, const std::vector<int32_t>& merged, int32_t target) {
    for (int32_t& n : list)
        if (std::find(merged.begin(), merged.end(), n) != merged.end()) n = target;
}

} // namespace

void CCycEvt::renumberEntities(const std::map<int32_t, int32_t>& oldToNew) {
    // One pass over each number: a map such as {2 -> 3, 3 -> 2} swaps, never chains.
    renumber(entities, oldToNew);
    renumber(otherEntities, oldToNew);
}

void CCycEvt::mergeEntities(const std::vector<int32_t>& merged, int32_t target) {
    merge(entities, merged, target);
    merge(otherEntities, merged, target);
}

void CCycle::renumberEntities(const std::map<int32_t, int32_t>& oldToNew) {
    for (CCycEvt& e : events)
        e.renumberEntities(oldToNew);
}

void CCycle::mergeEntities(const std::vector<int32_t>& merged, int32_t target) {
    for (CCycEvt& e : events)
        e.mergeEntities(merged, target);
}

float CCycle::cyclePeriod() const {
    float period = 0.0f;
    for (const CCycEvt& e : events) {
        if (e.kind == 5) continue;
        if (e.kind == 8)
            period += e.duration;
        else
            period = std::max(period, e.start + e.duration);
    }
    return period;
}
