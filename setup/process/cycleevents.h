// Keeping the cyclic-casting events consistent with the entities they name. The project
// document calls these after a project is opened, after every renumbering and after entities
// were deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CCycle;
class CGeomEntityPool;

constexpr int IDS_INVALID_CYCLE_EVENT = 61662;
constexpr const char* kInvalidCycleEventText =
    "There exists some invalid cycle event.\nInvalid cycle event will be deleted.";

// True when entity type `type` may be a target of an event of `kind` (kinds 1, 2, 3 and 6 are
// restricted; every other kind takes every type).
bool CycleEventAllows(int32_t kind, int32_t type);

// Removes from the target lists of kinds 1, 2, 3 and 6 every number whose entity does not suit
// the kind (also a number that names no entity), then deletes the events of those kinds left
// without a target, after one message (`showMessage`, may be empty). Returns the number of
// events deleted.
int ValidateCycleEvents(CCycle& cycle, const CGeomEntityPool& pool,
                        const std::function<void(int id, const std::string& text)>& showMessage);

// Maps every number of both lists of every event through `oldToNew`, each number once, from
// the value it held before. When the map covers every entity of the pool (`coversAll`), a
// number that is not a key belonged to an entity that is gone: it is dropped, so that it can
// never come to name whichever entity takes that number later.
void RemapCycleEventEntities(CCycle& cycle, const std::map<int32_t, int32_t>& oldToNew, bool coversAll);

// The complete old-to-new number map of a renumbering, told by the entities' stamps: the pool
// reports only the numbers that changed, which cannot tell a removed entity's number from one
// that stayed. The document snapshots the pool after opening a project and asks for the map in
// its renumbering hook; entities that are gone are not in it, new ones had no number before.
class CEntityNumberTracker {
public:
    void snapshot(const CGeomEntityPool& pool);
    // Old number -> current number of every entity present at the last snapshot and still in
    // the pool; then snapshots the current numbering.
    std::map<int32_t, int32_t> completeMap(const CGeomEntityPool& pool);
    // True when every entity of the pool was there at the last snapshot: only then does the
    // map cover every number an event can hold.
    bool knowsAll(const CGeomEntityPool& pool) const;

private:
    std::map<int32_t, int32_t> idByStamp_;
};
