#include "setup/process/cycleevents.h"

#include "setup/model/entity/entitypool.h"
#include "setup/process/cyclic.h"

#include <gtest/gtest.h>

namespace {

class CycleEvents : public ::testing::Test {
protected:
    // Entities numbered 1.. with the given types.
    void Types(std::initializer_list<int32_t> types) {
        for (int32_t t : types) {
            CEntity* e = pool.createEntity("e" + std::to_string(pool.entities.size() + 1), nullptr);
            e->type = t;
            e->id = static_cast<int32_t>(pool.entities.size());
        }
    }
    CCycEvt* Event(int32_t kind, std::vector<int32_t> targets, std::vector<int32_t> second = {}) {
        auto ev = std::make_unique<CCycEvt>(kind);
        ev->targets = std::move(targets);
        ev->resetTempTargets = std::move(second);
        CCycEvt* raw = ev.get();
        cycle.events.push_back(std::move(ev));
        return raw;
    }
    int Validate() {
        return ValidateCycleEvents(cycle, pool, [&](int id, const std::string& text) {
            shown.push_back(id);
            EXPECT_EQ(text, kInvalidCycleEventText);
        });
    }
    CGeomEntityPool pool;
    CCycle cycle;
    std::vector<int> shown;
};

} // namespace

TEST_F(CycleEvents, TargetsThatDoNotSuitTheKindAreRemoved) {
    Types({ENTITY_MOLD, ENTITY_INSERTED, ENTITY_CHANNEL, ENTITY_CAST});
    CCycEvt* open = Event(CYCEVT_DIE_OPEN, {1, 2});
    CCycEvt* remove = Event(CYCEVT_REMOVE, {3, 4, 9});
    CCycEvt* spray = Event(CYCEVT_SPRAY, {1, 2, 3, 4});
    EXPECT_EQ(Validate(), 0);
    EXPECT_TRUE(shown.empty()); // references went, no event: no message
    EXPECT_EQ(open->targets, (std::vector<int32_t>{1}));
    EXPECT_EQ(remove->targets, (std::vector<int32_t>{4})); // the channel and the unknown 9 go
    EXPECT_EQ(spray->targets, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(CycleEvents, EmptiedAndEmptyRestrictedEventsAreDeletedAfterOneMessage) {
    Types({ENTITY_CAST, ENTITY_MOLD});
    Event(CYCEVT_DIE_CLOSE, {1});                // its only target was retyped to CAST
    Event(CYCEVT_DISASSEMBLE, {});               // saved empty
    CCycEvt* lead = Event(CYCEVT_LEAD_TIME, {}); // unrestricted: stays even empty
    CCycEvt* open = Event(CYCEVT_DIE_OPEN, {2});
    EXPECT_EQ(Validate(), 2);
    EXPECT_EQ(shown, (std::vector<int>{IDS_INVALID_CYCLE_EVENT}));
    ASSERT_EQ(cycle.events.size(), 2u);
    EXPECT_EQ(cycle.events[0].get(), lead);
    EXPECT_EQ(cycle.events[1].get(), open);
}

TEST_F(CycleEvents, AllowedTypesPerKind) {
    struct Case {
        int32_t kind;
        std::vector<int32_t> allowed;
    } cases[] = {
        {CYCEVT_DISASSEMBLE, {ENTITY_INSERTED, ENTITY_ATTACHED}},
        {CYCEVT_DIE_OPEN, {ENTITY_MOLD}},
        {CYCEVT_REMOVE, {ENTITY_CAST, ENTITY_INSERTED, ENTITY_ATTACHED}},
        {CYCEVT_DIE_CLOSE, {ENTITY_MOLD, ENTITY_INSERTED, ENTITY_ATTACHED}},
        {CYCEVT_NONE, {0, 1, 2, 3, 4, 5, 6}},
        {CYCEVT_COOLING, {0, 1, 2, 3, 4, 5, 6}},
        {CYCEVT_AIR_BLOW, {0, 1, 2, 3, 4, 5, 6}},
        {CYCEVT_LEAD_TIME, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
        for (int32_t type = 0; type <= 6; ++type) {
            const bool expect = std::find(c.allowed.begin(), c.allowed.end(), type) != c.allowed.end();
            EXPECT_EQ(CycleEventAllows(c.kind, type), expect) << c.kind << " " << type;
        }
}

TEST_F(CycleEvents, RemapMapsEachNumberOnceAndDropsNumbersOfRemovedEntities) {
    CCycEvt* a = Event(CYCEVT_REMOVE, {3, 5}, {5});
    RemapCycleEventEntities(cycle, {{5, 3}, {3, 1}}, false);
    EXPECT_EQ(a->targets, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(a->resetTempTargets, (std::vector<int32_t>{3}));

    // A map of every entity: 7 is no key, its entity is gone, and it must not come to name
    // the entity that takes number 7 later.
    CCycEvt* b = Event(CYCEVT_DIE_OPEN, {2, 7}, {7, 1});
    RemapCycleEventEntities(cycle, {{1, 1}, {2, 3}, {3, 2}}, true);
    EXPECT_EQ(b->targets, (std::vector<int32_t>{3}));
    EXPECT_EQ(b->resetTempTargets, (std::vector<int32_t>{1}));
    // Without that promise unknown numbers stay.
    CCycEvt* c = Event(CYCEVT_DIE_OPEN, {9});
    RemapCycleEventEntities(cycle, {{1, 2}}, false);
    EXPECT_EQ(c->targets, (std::vector<int32_t>{9}));
}

TEST_F(CycleEvents, TrackerMapsSurvivorsAndForgetsRemovedEntities) {
    // Entity 2 is removed and a new entity imported: the new one takes number 3 while the
    // old 3 moves to 2. An event naming the removed 2 must not come to name anything.
    pool.createEntity("a", nullptr);
    pool.createEntity("b", nullptr);
    pool.createEntity("c", nullptr);
    pool.sortAndRenumber();
    CEntityNumberTracker tracker;
    tracker.snapshot(pool);
    CCycEvt* ev = Event(CYCEVT_NONE, {2, 3});
    pool.removeEntity(pool.entities[1].get());
    pool.createEntity("d", nullptr);
    pool.sortAndRenumber();
    const std::map<int32_t, int32_t> map = tracker.completeMap(pool);
    EXPECT_EQ(map, (std::map<int32_t, int32_t>{{1, 1}, {3, 2}}));
    RemapCycleEventEntities(cycle, map, true);
    EXPECT_EQ(ev->targets, (std::vector<int32_t>{2})); // c, now number 2
}
