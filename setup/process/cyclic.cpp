/*
 * Keeps the die events of one cycle in order and derives from them the Lead Time position, the Air
 * Cooling events and the cycle length. The cycle owns its events; addEvent appends one and sorts
 * again, and both cooling builders take the old cooling events out, work out gaps and pass them to
 * addCooling, which goes through addEvent. Changed entity numbers travel from the cycle to each
 * event and on to RewriteList. Editing an event's time or removing an event does not sort, so
 * sortEvents must run before code that relies on order or on the Lead Time position.
 */
#include "setup/process/cyclic.h"

#include "platform/base/numfmt.h"
// Only fields and inline members of the simulation entities are used: this library is linked
// by the entity pool, which the simulation entities link in turn.
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The string table's texts of the event kinds, ids 61570 + kind.
constexpr const char* kKindTexts[] = {"No Event",    "Disassemble", "Die Open",    "Remove",   "Spraying",
                                      "Air Cooling", "Die Close",   "Air-Blowing", "Lead Time"};

// A number that is no key passes through unchanged, so a map of only the changed entities is
// enough.
int32_t MapNumber(int32_t n, const std::map<int32_t, int32_t>& oldToNew) {
    const auto it = oldToNew.find(n);
    return it != oldToNew.end() ? it->second : n;
}

int32_t MergeNumber(int32_t n, const std::vector<int32_t>& merged, int32_t target) {
    return std::find(merged.begin(), merged.end(), n) != merged.end() ? target : n;
}

// Ascending time with NaN (from a damaged source) after every number, so the order stays a
// strict weak ordering and the sort stays within the list.
bool EarlierTime(float a, float b) {
    // With b NaN, a comes first only if it is a number; two NaNs compare equal. With only a NaN,
    // the comparison below is false, which puts it last.
    if (std::isnan(b)) return !std::isnan(a);
    return a < b;
}

// Rewrites in place. Pairs are unpacked, mapped and packed again, since the packed value itself is
// no entity number: under {2 -> 3, 3 -> 2} the pair (2, 3), stored as 196610, becomes (3, 2),
// stored as 131075.
template <typename F> void RewriteList(std::vector<int32_t>& list, bool pairs, F f) {
    for (int32_t& n : list)
        n = pairs ? PackEntityPair(f(PairFirst(n)), f(PairSecond(n))) : f(n);
}

} // namespace

CCycEvt::CCycEvt(int32_t kind_, float time_, float duration_, const CSimEntityPool* pool)
    : kind(kind_), time(time_), duration(duration_), entityPool(pool) {
    if (kind == CYCEVT_SPRAY) spray = std::make_unique<tagSPRAY_DATA>();
    if (kind == CYCEVT_AIR_BLOW) blow = std::make_unique<tagBLOW_DATA>();
}

CCycEvt::CCycEvt(int32_t kind_, float time_, float duration_, const tagSPRAY_DATA& sprayRecord,
                 const CSimEntityPool* pool)
    : CCycEvt(kind_, time_, duration_, pool) {
    // The delegated constructor has already made the record if the kind calls for one, so a null
    // pointer here means the record does not suit the kind and is dropped.
    if (spray) *spray = sprayRecord;
}

CCycEvt::CCycEvt(int32_t kind_, float time_, float duration_, const tagBLOW_DATA& blowRecord,
                 const CSimEntityPool* pool)
    : CCycEvt(kind_, time_, duration_, pool) {
    if (blow) *blow = blowRecord;
}

CCycEvt::~CCycEvt() = default;

CCycEvt::CCycEvt(const CCycEvt& other) {
    *this = other;
}

CCycEvt& CCycEvt::operator=(const CCycEvt& other) {
    if (this == &other) return *this;
    kind = other.kind;
    time = other.time;
    duration = other.duration;
    id = other.id;
    targets = other.targets;
    resetTempTargets = other.resetTempTargets;
    // The event owns its record, so a copy needs its own; a null record stays null.
    spray = other.spray ? std::make_unique<tagSPRAY_DATA>(*other.spray) : nullptr;
    blow = other.blow ? std::make_unique<tagBLOW_DATA>(*other.blow) : nullptr;
    controlType = other.controlType;
    sprayGlobal = other.sprayGlobal;
    sprayHtc = other.sprayHtc;
    entityPool = other.entityPool;
    reserved = other.reserved;
    return *this;
}

std::string CCycEvt::getKindName() const {
    // The kind is a plain integer and indexes the table below, so a value such as 9 would read
    // past its end.
    if (kind < 0 || kind > CYCEVT_LEAD_TIME) return {};
    return kKindTexts[kind];
}

std::string CCycEvt::getTargetNames() const {
    std::string names;
    if (entityPool == nullptr || hasPairTargets()) return names;
    for (const auto& e : entityPool->entities) {
        // Walking the pool rather than the targets gives each entity's name once even if its
        // number is listed twice, and leaves out numbers the pool does not have.
        if (!e || std::find(targets.begin(), targets.end(), e->number) == targets.end()) continue;
        if (!names.empty()) names += '/';
        names += e->name;
    }
    return names;
}

std::string CCycEvt::getDescription() const {
    return getKindName() + tn::FormatC(" at %.1f sec. : ", static_cast<double>(time)) + getTargetNames();
}

void CCycEvt::renumberEntities(const std::map<int32_t, int32_t>& oldToNew) {
    const auto f = [&](int32_t n) { return MapNumber(n, oldToNew); };
    RewriteList(targets, hasPairTargets(), f);
    // These are plain numbers whatever the kind, so they are never treated as pairs.
    RewriteList(resetTempTargets, false, f);
}

void CCycEvt::mergeEntities(const std::vector<int32_t>& merged, int32_t target) {
    const auto f = [&](int32_t n) { return MergeNumber(n, merged, target); };
    RewriteList(targets, hasPairTargets(), f);
    RewriteList(resetTempTargets, false, f);
}

CCycle::~CCycle() = default;

CCycle::CCycle(const CCycle& other) {
    *this = other;
}

CCycle& CCycle::operator=(const CCycle& other) {
    // Without this check, self-assignment would clear the very list it is about to copy.
    if (this == &other) return *this;
    solidControl = other.solidControl;
    sensorControl = other.sensorControl;
    enable = other.enable;
    leadTimeLast = other.leadTimeLast;
    entityPool = other.entityPool;
    // Carried over so that ids taken in the copy continue after those already given out.
    nextEventId = other.nextEventId;
    events.clear();
    events.reserve(other.events.size());
    for (const auto& e : other.events)
        if (e) events.push_back(std::make_unique<CCycEvt>(*e));
    runModes = other.runModes;
    return *this;
}

void CCycle::sortEvents() {
    if (events.size() < 2) return;
    // Lead Time ranks -1 (first) or +1 (last); every other event 0, then by time.
    const auto rank = [this](const CCycEvt& e) {
        return e.kind != CYCEVT_LEAD_TIME ? 0 : (leadTimeLast != 0 ? 1 : -1);
    };
    // The comparison dereferences both pointers, so the list must hold no null event. Two Lead
    // Time events compare equal and keep their order.
    std::stable_sort(events.begin(), events.end(), [&](const auto& a, const auto& b) {
        const int ra = rank(*a), rb = rank(*b);
        if (ra != rb) return ra < rb;
        return ra == 0 && EarlierTime(a->time, b->time);
    });
    // With other events ending at 5 and 12, a closing Lead Time event gets 12. An end that is NaN
    // leaves x as it was, because std::max keeps its first argument then.
    float x = 0.0f;
    if (leadTimeLast != 0)
        for (const auto& e : events)
            if (e->kind != CYCEVT_LEAD_TIME) x = std::max(x, e->time + e->duration);
    for (const auto& e : events)
        if (e->kind == CYCEVT_LEAD_TIME) {
            e->time = x;
            break;
        }
}

CCycEvt* CCycle::addEvent(std::unique_ptr<CCycEvt> event) {
    if (!event) return nullptr;
    // Sorting moves the owning pointers, not the events, so this address stays good until the
    // event is removed.
    CCycEvt* raw = event.get();
    events.push_back(std::move(event));
    sortEvents();
    return raw;
}

int32_t CCycle::removeEvent(const CCycEvt* event) {
    const auto it =
        std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.get() == event; });
    // The null test also keeps a null argument from matching, and erasing, an empty slot.
    if (event == nullptr || it == events.end()) return 0;
    events.erase(it);
    return 1;
}

void CCycle::removeAllEvents() {
    events.clear();
}

void CCycle::resetDefaultEvents(const CSimEntityPool* pool) {
    // The id counter is not reset, so the new events do not repeat ids it gave out before.
    removeAllEvents();
    // All four start at time 0, and the stable sort keeps equal times in insertion order, so this
    // list sets their sequence.
    for (const int32_t kind : {CYCEVT_DIE_OPEN, CYCEVT_REMOVE, CYCEVT_SPRAY, CYCEVT_DIE_CLOSE}) {
        auto e = kind == CYCEVT_SPRAY ? std::make_unique<CCycEvt>(kind, 0.0f, 0.0f, tagSPRAY_DATA{}, pool)
                                      : std::make_unique<CCycEvt>(kind, 0.0f, 0.0f, pool);
        e->id = takeFreshId();
        addEvent(std::move(e));
    }
    // The unset time is only a starting value: the sort in addEvent replaces it with 0, as all
    // other events end at 0.
    auto lead = std::make_unique<CCycEvt>(CYCEVT_LEAD_TIME, kUnsetTime, 0.0f);
    lead->id = takeFreshId();
    addEvent(std::move(lead));
}

std::vector<int32_t> CCycle::takeOutCooling() {
    std::vector<int32_t> ids;
    for (auto it = events.begin(); it != events.end();) {
        if ((*it)->kind == CYCEVT_COOLING) {
            ids.push_back((*it)->id);
            it = events.erase(it);
        } else {
            ++it;
        }
    }
    return ids;
}

void CCycle::addCooling(float start, float length, std::vector<int32_t>& recycled, std::size_t& used) {
    auto e = std::make_unique<CCycEvt>(CYCEVT_COOLING, start, length);
    // With old ids 7 and 9 and three gaps, the new events get 7, 9 and then a fresh id. The
    // caller's counter is advanced by reference, so one count must serve a whole run of calls.
    e->id = used < recycled.size() ? recycled[used++] : takeFreshId();
    addEvent(std::move(e));
}

int32_t CCycle::fillCoolingGaps() {
    // Cooling events go first, so that the next list entry is the event that really ends the gap.
    // The list must already be in time order.
    std::vector<int32_t> recycled = takeOutCooling();
    // Gaps are collected before any event is added, because addCooling inserts into and sorts the
    // list the loop is indexing.
    std::vector<std::pair<float, float>> gaps; // start, length
    for (std::size_t i = 0; i < events.size(); ++i) {
        const CCycEvt& e = *events[i];
        if (e.kind != CYCEVT_SPRAY && e.kind != CYCEVT_AIR_BLOW) continue;
        if (i + 1 == events.size()) break;
        const float end = e.time + e.duration;
        const float gap = events[i + 1]->time - end;
        // A spray at 3 lasting 2 with the next event at 8 gives cooling from 5 for 3 seconds;
        // touching or overlapping events give none.
        if (gap > 0.0f) gaps.emplace_back(end, gap);
    }
    std::size_t used = 0;
    for (const auto& [start, length] : gaps)
        addCooling(start, length, recycled, used);
    // Matters when there was no gap: addCooling has not sorted then, and the Lead Time position
    // may still reflect a removed cooling event.
    sortEvents();
    return static_cast<int32_t>(gaps.size());
}

void CCycle::rebuildCoolingFromSprays() {
    std::vector<std::pair<float, float>> spans; // start, end
    for (const auto& e : events)
        if (e->kind == CYCEVT_SPRAY) spans.emplace_back(e->time, e->time + e->duration);
    // The spans are sorted on their own, so the merge does not depend on the order of the event
    // list.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<float, float>> merged;
    for (const auto& s : spans) {
        // Touching spans merge too, which avoids gaps of zero length. Sprays 0 to 4, 3 to 6 and 9
        // to 10 become 0 to 6 and 9 to 10, leaving one gap from 6 for 3 seconds.
        if (!merged.empty() && s.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    }
    std::vector<std::pair<float, float>> gaps; // start, length
    for (std::size_t i = 1; i < merged.size(); ++i)
        gaps.emplace_back(merged[i - 1].second, merged[i].first - merged[i - 1].second);

    std::vector<int32_t> recycled = takeOutCooling();

    // The wait from the last spray to the die closing wraps the cycle round.
    const CCycEvt* close = nullptr;
    const CCycEvt* lastSpray = nullptr;
    for (const auto& e : events) {
        // Picks the earliest closing, and below it the spray that ends last, which need not be the
        // one that starts last.
        if (e->kind == CYCEVT_DIE_CLOSE && (close == nullptr || e->time < close->time)) close = e.get();
        if (e->kind == CYCEVT_SPRAY &&
            (lastSpray == nullptr || e->time + e->duration > lastSpray->time + lastSpray->duration))
            lastSpray = e.get();
    }
    if (close != nullptr && lastSpray != nullptr) {
        const float sprayEnd = lastSpray->time + lastSpray->duration;
        if (close->time > sprayEnd) gaps.emplace_back(sprayEnd, close->time - sprayEnd);
    }

    std::size_t used = 0;
    for (const auto& [start, length] : gaps)
        addCooling(start, length, recycled, used);
}

// The result depends on list order. With a Lead Time of 5 and other events ending at 12, it is 17
// when Lead Time comes last, but 12 when it comes first, since the later end then replaces the 5.
float CCycle::getCycleTime() const {
    float t = 0.0f;
    for (const auto& e : events) {
        if (e->kind == CYCEVT_COOLING) continue;
        if (e->kind == CYCEVT_LEAD_TIME)
            t += e->duration;
        else
            t = std::max(t, e->time + e->duration);
    }
    return t;
}

void CCycle::renumberEntities(const std::map<int32_t, int32_t>& oldToNew) {
    for (const auto& e : events)
        e->renumberEntities(oldToNew);
}

void CCycle::mergeEntities(const std::vector<int32_t>& merged, int32_t target) {
    for (const auto& e : events)
        e->mergeEntities(merged, target);
}
