// Cyclic casting: the die events of one casting cycle and the entity numbers they act on.
//
// An event (CCycEvt) names two lists of entities by number (for example the die halves that
// open and the parts that are sprayed). Entity numbers change whenever the entity pool
// renumbers or merges, so the lists are rewritten through the pool's old-to-new map.
//
// | member (CCycEvt) | meaning                                    | default |
// | kind             | event kind (5 skipped, 8 accumulates when   | 0       |
// |                  | the set-up derives the cycle period)        |         |
// | start, duration  | seconds within the cycle                   | 0, 0    |
// | entities         | first list of entity numbers                | empty   |
// | otherEntities    | second list of entity numbers               | empty   |
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CCycEvt {
public:
    int32_t kind = 0;
    float start = 0.0f;
    float duration = 0.0f;
    std::vector<int32_t> entities;
    std::vector<int32_t> otherEntities;

    // Replaces every number found as a key of `oldToNew` by its value, in both lists.
    void renumberEntities(const std::map<int32_t, int32_t>& oldToNew);
    // Replaces every number found in `merged` by `target`, in both lists.
    void mergeEntities(const std::vector<int32_t>& merged, int32_t target);
};

class CCycle {
public:
    int32_t cycleCount = 1;
    std::vector<CCycEvt> events;

    void renumberEntities(const std::map<int32_t, int32_t>& oldToNew);
    void mergeEntities(const std::vector<int32_t>& merged, int32_t target);
    // The cycle period over the events in order: kind 5 is skipped, kind 8 adds its duration
    // to the running value, any other kind raises it to its start plus duration; 0 without
    // events.
    float cyclePeriod() const;
};
