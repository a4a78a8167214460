/*
 * Exercises the die cycle's public calls and fields, first on single events and then on whole
 * cycles. Most cycle tests pass events to addEvent, which re-sorts the list and derives the lead
 * time's start, so the expected values describe the state after the last Add. The raw pointers it
 * returns are kept to follow one event through later sorting. The cooling tests go further: they
 * pair existing cooling ids with newly found gaps and watch nextEventId to see whether an id was
 * recycled or newly drawn.
 */
#include "setup/process/cyclic.h"

#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// The returned pointer stays good across later calls, because the cycle owns events through
// unique_ptr and sorting moves only those pointers. The id is written directly and nextEventId is
// left alone, so a test can set that counter and predict the next id drawn.
CCycEvt* Add(CCycle& c, int32_t kind, float time, float duration, int32_t id = -1) {
    auto e = std::make_unique<CCycEvt>(kind, time, duration);
    e->id = id;
    return c.addEvent(std::move(e));
}

std::vector<int32_t> Kinds(const CCycle& c) {
    std::vector<int32_t> kinds;
    for (const auto& e : c.events)
        kinds.push_back(e->kind);
    return kinds;
}

// Members are compared as exact floats. That works here because the times and durations used are
// small whole numbers, which float holds without rounding.
struct Cooling {
    float time, duration;
    int32_t id;
    bool operator==(const Cooling&) const = default;
};

// Keeps the order of the cycle's list, so an expected list also checks that cooling events ended
// up sorted by time.
std::vector<Cooling> CoolingEvents(const CCycle& c) {
    std::vector<Cooling> list;
    for (const auto& e : c.events)
        if (e->kind == CYCEVT_COOLING) list.push_back({e->time, e->duration, e->id});
    return list;
}

} // namespace

// Each number must be looked up once, in the original list. Applying the map pair by pair would
// turn 2 into 3 and then back into 2. The 5 has no entry and stays.
TEST(CycEvt, RenumberSwapsWithoutChaining) {
    CCycEvt e;
    e.targets = {2, 3, 5};
    e.resetTempTargets = {3};
    e.renumberEntities({{2, 3}, {3, 2}});
    EXPECT_EQ(e.targets, (std::vector<int32_t>{3, 2, 5}));
    EXPECT_EQ(e.resetTempTargets, (std::vector<int32_t>{2}));
}

// Merging replaces numbers in place and does not remove duplicates: {1, 4, 2, 7} becomes {1, 2, 2,
// 7}, with the same length and order.
TEST(CycEvt, MergedNumbersBecomeTheTarget) {
    CCycEvt e;
    e.targets = {1, 4, 2, 7};
    e.resetTempTargets = {4};
    e.mergeEntities({2, 4}, 2);
    EXPECT_EQ(e.targets, (std::vector<int32_t>{1, 2, 2, 7}));
    EXPECT_EQ(e.resetTempTargets, (std::vector<int32_t>{2}));
}

// A packed surface rewritten as one number would never match and would keep stale entities.
TEST(CycEvt, PairTargetsAreRewrittenHalfByHalf) {
    for (const int32_t kind : {CYCEVT_SPRAY, CYCEVT_AIR_BLOW}) {
        CCycEvt e(kind, 0, 0);
        e.targets = {PackEntityPair(2, 3), PackEntityPair(5, 2)};
        // Both halves go through the map once: (2, 3) becomes (7, 2) and (5, 2) becomes (5, 7).
        // The 2 that came from 3 must not be mapped on to 7.
        e.renumberEntities({{2, 7}, {3, 2}});
        EXPECT_EQ(e.targets, (std::vector<int32_t>{PackEntityPair(7, 2), PackEntityPair(5, 7)})) << kind;
        // Works on the renumbered pairs: (7, 2) becomes (1, 2), while (5, 7) becomes (1, 1). A
        // pair whose halves turn equal is kept.
        e.mergeEntities({5, 7}, 1);
        EXPECT_EQ(e.targets, (std::vector<int32_t>{PackEntityPair(1, 2), PackEntityPair(1, 1)})) << kind;
    }
    // Each half has 16 bits. With 0xFFFF as the second half the packed value is negative, and a
    // plain signed shift would give -1 instead of 0xFFFF.
    EXPECT_EQ(PairFirst(PackEntityPair(0xFFFF, 0x1234)), 0xFFFF);
    EXPECT_EQ(PairSecond(PackEntityPair(0xFFFF, 0x1234)), 0x1234);
    EXPECT_EQ(PairSecond(PackEntityPair(1, 0xFFFF)), 0xFFFF); // sign bit set, still unpacks
}

TEST(CycEvt, RecordsFollowTheKindAndCopyDeeply) {
    const CCycEvt plain(CYCEVT_DIE_OPEN, 1, 2, tagSPRAY_DATA{26, 20, 1e-4f});
    EXPECT_FALSE(plain.spray); // a record that does not suit the kind is ignored
    EXPECT_FALSE(plain.blow);
    EXPECT_EQ(plain.id, -1);
    EXPECT_EQ(plain.sprayGlobal, 1);

    EXPECT_TRUE(CCycEvt(CYCEVT_SPRAY, 0, 0).spray); // all-zero record made
    EXPECT_EQ(*CCycEvt(CYCEVT_AIR_BLOW, 0, 0).blow, tagBLOW_DATA{});
    const CCycEvt blow(CYCEVT_AIR_BLOW, 0, 0, tagBLOW_DATA{1, 500, 30, 2});
    EXPECT_EQ(*blow.blow, (tagBLOW_DATA{1, 500, 30, 2}));

    CCycEvt spray(CYCEVT_SPRAY, 3, 4, tagSPRAY_DATA{26, 20, 1e-4f});
    spray.targets = {PackEntityPair(1, 2)};
    // The record sits behind an owning pointer, so the copy needs its own one. Writing 195 into
    // the copy must leave the source at 26.
    CCycEvt copy(spray);
    copy.spray->media = 195;
    EXPECT_EQ(spray.spray->media, 26);
    EXPECT_EQ(copy.targets, spray.targets);
    // Assignment across kinds has two duties: drop the spray record the target held, and clone the
    // blow record. Equal contents at different addresses prove the clone.
    copy = blow;
    EXPECT_FALSE(copy.spray);
    EXPECT_EQ(*copy.blow, *blow.blow);
    EXPECT_NE(copy.blow.get(), blow.blow.get());
}

TEST(CycEvt, KindNamesAndDescription) {
    // Kinds 0 to 8 have a name. Values on either side of that range, here -1 and 9, give an empty
    // string rather than an error.
    const std::pair<int32_t, const char*> cases[] = {{0, "No Event"},  {1, "Disassemble"},
                                                     {2, "Die Open"},  {3, "Remove"},
                                                     {4, "Spraying"},  {5, "Air Cooling"},
                                                     {6, "Die Close"}, {7, "Air-Blowing"},
                                                     {8, "Lead Time"}, {9, ""},
                                                     {-1, ""}};
    for (const auto& [kind, text] : cases)
        EXPECT_EQ(CCycEvt(kind, 0, 0).getKindName(), text) << kind;

    CSimEntityPool pool;
    pool.addEntity(
        std::make_unique<CPrepEntity>(3, ENTITY_MOLD, PART_NONE, "lower die", nullptr, nullptr, nullptr));
    pool.addEntity(
        std::make_unique<CPrepEntity>(1, ENTITY_MOLD, PART_NONE, "upper die", nullptr, nullptr, nullptr));
    pool.addEntity(
        std::make_unique<CPrepEntity>(2, ENTITY_CAST, PART_CAVITY, "part", nullptr, nullptr, nullptr));

    // 12.25 is exact in binary, so printing one decimal is a true tie. It goes to the even digit,
    // hence 12.2 and not 12.3 in the text below.
    CCycEvt open(CYCEVT_DIE_OPEN, 12.25f, 1, &pool);
    open.targets = {1, 3, 9};
    EXPECT_EQ(open.getTargetNames(), "lower die/upper die"); // pool order, unknown 9 skipped
    EXPECT_EQ(open.getDescription(), "Die Open at 12.2 sec. : lower die/upper die");

    open.targets = {9};
    EXPECT_EQ(open.getTargetNames(), "");
    CCycEvt noPool(CYCEVT_DIE_OPEN, 0, 0);
    noPool.targets = {1};
    EXPECT_EQ(noPool.getTargetNames(), "");
    // Spray targets are packed pairs, not entity numbers. The names therefore stay empty although
    // entities 1 and 3 are in the pool, and the description ends after the colon.
    CCycEvt spray(CYCEVT_SPRAY, 0.5f, 1, &pool);
    spray.targets = {1, 3};
    EXPECT_EQ(spray.getDescription(), "Spraying at 0.5 sec. : ");
}

TEST(Cycle, Defaults) {
    const CCycle c;
    EXPECT_EQ(c.enable, 0);
    EXPECT_EQ(c.leadTimeLast, 1);
    EXPECT_EQ(c.nextEventId, 0);
    EXPECT_EQ(c.cycleCount(), 0);
    EXPECT_EQ(c.solidControl, tagSOLID_CONTROL{});
    EXPECT_EQ(c.sensorControl, tagSENSOR_CONTROL{});
    EXPECT_FALSE(c.isSectionEnabled());
}

TEST(Cycle, RunCodesAndSectionSwitch) {
    // Of these three combinations, only the one with the first two flags set and the third clear
    // gives 5. Setting the third flag or clearing either of the first two changes the code to 4.
    EXPECT_EQ((tagRUN_MODE{1, 1, 0}.runCode()), 5);
    EXPECT_EQ((tagRUN_MODE{1, 0, 1}.runCode()), 4);
    EXPECT_EQ((tagRUN_MODE{0, 1, 0}.runCode()), 4);
    CCycle c;
    // The enable flag alone does not switch the section on; there must be run modes as well. Their
    // number is the cycle count.
    c.enable = 1;
    EXPECT_FALSE(c.isSectionEnabled());
    c.runModes = {{1, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(c.cycleCount(), 2);
    EXPECT_TRUE(c.isSectionEnabled());
}

TEST(Cycle, LeadTimeLastTakesTheLatestEnd) {
    CCycle c;
    CCycEvt* lead = Add(c, CYCEVT_LEAD_TIME, 1e10f, 5);
    EXPECT_EQ(lead->time, 1e10f); // one event: no sort, no derived time
    Add(c, CYCEVT_DIE_CLOSE, 8, 1);
    Add(c, CYCEVT_DIE_OPEN, 0, 2);
    Add(c, CYCEVT_SPRAY, 3, 7);
    // Ends are 2 for Die Open, 10 for the spray and 9 for Die Close. The lead time starts at 10,
    // the latest end, although the event listed just before it ends at 9. Its 5 seconds make the
    // cycle 15.
    EXPECT_EQ(Kinds(c),
              (std::vector<int32_t>{CYCEVT_DIE_OPEN, CYCEVT_SPRAY, CYCEVT_DIE_CLOSE, CYCEVT_LEAD_TIME}));
    EXPECT_FLOAT_EQ(lead->time, 10.0f);
    EXPECT_FLOAT_EQ(c.getCycleTime(), 15.0f);

    // Changing the flag moves nothing by itself; sortEvents has to run before the order and the
    // lead time's start follow it.
    c.leadTimeLast = 0;
    c.sortEvents();
    EXPECT_EQ(c.events.front().get(), lead);
    EXPECT_EQ(lead->time, 0.0f);
    EXPECT_FLOAT_EQ(c.getCycleTime(), 10.0f); // lead time first: later events outlast it
}

// The second lead time is treated as an ordinary timed event: it keeps 42 and does not count
// towards the latest end, or the first would start at 43. The first is derived from Die Open
// alone, whose end of -2 is raised to 0.
TEST(Cycle, OnlyTheFirstLeadTimeIsPlaced) {
    CCycle c;
    CCycEvt* first = Add(c, CYCEVT_LEAD_TIME, 1e10f, 1);
    CCycEvt* second = Add(c, CYCEVT_LEAD_TIME, 42, 1);
    Add(c, CYCEVT_DIE_OPEN, -3, 1); // ends before 0: the lead time never goes below 0
    EXPECT_EQ(c.events[1].get(), first);
    EXPECT_EQ(c.events[2].get(), second);
    EXPECT_EQ(first->time, 0.0f);
    EXPECT_EQ(second->time, 42.0f);
}

// NaN compares false with everything, so a bare less-than on the times would break the strict weak
// ordering a sort relies on. Damaged events go to the end in the order they were added, Die Open
// before Spray.
TEST(Cycle, DamagedTimeSortsLastWithoutBreakingTheOrder) {
    CCycle c;
    Add(c, CYCEVT_DIE_OPEN, std::nanf(""), 1);
    Add(c, CYCEVT_DIE_CLOSE, 3, 1);
    Add(c, CYCEVT_REMOVE, 1, 1);
    Add(c, CYCEVT_SPRAY, std::nanf(""), 1);
    Add(c, CYCEVT_DISASSEMBLE, 2, 1);
    EXPECT_EQ(Kinds(c), (std::vector<int32_t>{CYCEVT_REMOVE, CYCEVT_DISASSEMBLE, CYCEVT_DIE_CLOSE,
                                              CYCEVT_DIE_OPEN, CYCEVT_SPRAY}));
}

TEST(Cycle, CycleTimeSkipsCoolingAndAddsLeadTime) {
    CCycle c;
    EXPECT_EQ(c.getCycleTime(), 0.0f);
    Add(c, CYCEVT_DISASSEMBLE, 0, 10);
    Add(c, CYCEVT_COOLING, 0, 100);
    Add(c, CYCEVT_DIE_OPEN, 4, 5);
    Add(c, CYCEVT_LEAD_TIME, 0, 3);
    // Ends are 10 and 9, and the cooling end at 100 is ignored both here and when the lead time is
    // placed. The lead time starts at 10 and adds 3.
    EXPECT_FLOAT_EQ(c.getCycleTime(), 13.0f);
    EXPECT_FLOAT_EQ(c.cyclePeriod(), 13.0f);
}

TEST(Cycle, RemoveAndDefaults) {
    CCycle c;
    CSimEntityPool pool;
    c.resetDefaultEvents(&pool);
    EXPECT_EQ(Kinds(c), (std::vector<int32_t>{CYCEVT_DIE_OPEN, CYCEVT_REMOVE, CYCEVT_SPRAY, CYCEVT_DIE_CLOSE,
                                              CYCEVT_LEAD_TIME}));
    std::vector<int32_t> ids;
    for (const auto& e : c.events)
        ids.push_back(e->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(c.nextEventId, 5);
    EXPECT_EQ(*c.events[2]->spray, tagSPRAY_DATA{});
    EXPECT_EQ(c.events[0]->entityPool, &pool);
    EXPECT_EQ(c.events[4]->entityPool, nullptr);
    EXPECT_EQ(c.events[4]->time, 0.0f); // placed after the others, which all end at 0

    // Removal looks for this very object. An event of a kind the cycle also holds is still refused
    // when it is not in the list.
    const CCycEvt outsider(CYCEVT_REMOVE, 0, 0);
    EXPECT_EQ(c.removeEvent(&outsider), 0);
    EXPECT_EQ(c.removeEvent(nullptr), 0);
    EXPECT_EQ(c.removeEvent(c.events[1].get()), 1);
    EXPECT_EQ(c.events.size(), 4u);
    c.resetDefaultEvents(nullptr);
    EXPECT_EQ(c.events.front()->id, 5); // ids are never reused
    c.removeAllEvents();
    EXPECT_TRUE(c.events.empty());
}

TEST(Cycle, CopyIsDeep) {
    CCycle c;
    c.resetDefaultEvents(nullptr);
    c.runModes = {{1, 1, 0}};
    c.sensorControl.targetControl = 1;
    // The id counter is copied along with the events, so the copy goes on at 5 and does not hand
    // out ids its own events already carry.
    CCycle copy(c);
    copy.events[2]->spray->media = 26;
    copy.events.front()->time = 5;
    EXPECT_EQ(c.events[2]->spray->media, 0);
    EXPECT_EQ(c.events.front()->time, 0.0f);
    EXPECT_EQ(copy.runModes, c.runModes);
    EXPECT_EQ(copy.sensorControl, c.sensorControl);
    EXPECT_EQ(copy.nextEventId, 5);
    c = copy;
    EXPECT_EQ(c.events[2]->spray->media, 26);
    EXPECT_NE(c.events[2].get(), copy.events[2].get());
}

// A gap runs from the end of a spray or air blow to the start of the next event that is not
// cooling. The old cooling event at 6 thus does not split [5, 8]. It gives its id 7 to the first
// gap, and the second gap draws 50.
TEST(Cycle, FillCoolingGapsRecyclesIds) {
    CCycle c;
    c.nextEventId = 50;
    Add(c, CYCEVT_DIE_OPEN, 0, 2, 1);
    Add(c, CYCEVT_SPRAY, 2, 3, 2);    // gap [5, 8]
    Add(c, CYCEVT_AIR_BLOW, 8, 1, 3); // gap [9, 12]
    Add(c, CYCEVT_DIE_CLOSE, 12, 0.5f, 4);
    Add(c, CYCEVT_SPRAY, 12, 0.5f, 5); // the lead time starts at its end: no gap
    Add(c, CYCEVT_COOLING, 6, 1, 7);
    Add(c, CYCEVT_LEAD_TIME, 0, 2, 6);
    EXPECT_EQ(c.fillCoolingGaps(), 2);
    EXPECT_EQ(CoolingEvents(c), (std::vector<Cooling>{{5, 3, 7}, {9, 3, 50}}));
    EXPECT_EQ(c.nextEventId, 51);
    EXPECT_EQ(c.events.back()->kind, CYCEVT_LEAD_TIME);
}

// With the lead time in front, the one gap runs from the spray's end at 1 to the air blow at 10.
// The cooling event at 20 does not count as a follower of the air blow. One gap needs one id, so
// the counter stays 0.
TEST(Cycle, SprayAsLastEventStopsTheGapSearch) {
    CCycle c;
    c.leadTimeLast = 0;
    Add(c, CYCEVT_LEAD_TIME, 0, 2);
    Add(c, CYCEVT_SPRAY, 0, 1);
    Add(c, CYCEVT_AIR_BLOW, 10, 1); // last event: nothing after it
    Add(c, CYCEVT_COOLING, 1, 9, 4);
    Add(c, CYCEVT_COOLING, 20, 1, 8);
    EXPECT_EQ(c.fillCoolingGaps(), 1);
    EXPECT_EQ(CoolingEvents(c), (std::vector<Cooling>{{1, 9, 4}})); // surplus id 8 dropped
    EXPECT_EQ(c.nextEventId, 0);
}

// Overlapping sprays count as one: 0 to 10 swallows the two short ones, where comparing neighbours
// would find a false gap between 3 and 4. The gap left is 10 to 12. Without a Die Close nothing is
// added after the last spray.
TEST(Cycle, RebuildCoolingFromMergedSprays) {
    CCycle c;
    c.nextEventId = 10;
    Add(c, CYCEVT_SPRAY, 0, 10);
    Add(c, CYCEVT_SPRAY, 2, 1);
    Add(c, CYCEVT_SPRAY, 4, 1);
    Add(c, CYCEVT_SPRAY, 12, 1);
    Add(c, CYCEVT_COOLING, 100, 1, 3);
    c.rebuildCoolingFromSprays();
    EXPECT_EQ(CoolingEvents(c), (std::vector<Cooling>{{10, 2, 3}}));

    Add(c, CYCEVT_DIE_CLOSE, 25, 0);
    Add(c, CYCEVT_DIE_CLOSE, 20, 0); // the earliest Die Close counts
    // The last spray ends at 13 and the die closes at 20, which adds a cooling of 7. Id 3 is
    // reused and only the extra event draws 10.
    c.rebuildCoolingFromSprays();
    EXPECT_EQ(CoolingEvents(c), (std::vector<Cooling>{{10, 2, 3}, {13, 7, 10}}));
    EXPECT_EQ(c.nextEventId, 11);

    Add(c, CYCEVT_SPRAY, 18, 4); // ends after the die closes: no wrap-around gap
    // The new spray shortens the second gap to 13 to 18, and its end at 22 lies past the closing
    // at 20. Both ids are reused, so rebuilding repeatedly does not use up numbers.
    c.rebuildCoolingFromSprays();
    EXPECT_EQ(CoolingEvents(c), (std::vector<Cooling>{{10, 2, 3}, {13, 5, 10}}));
}

TEST(Cycle, RenumberAndMergeReachEveryEvent) {
    CCycle c;
    CCycEvt* open = Add(c, CYCEVT_DIE_OPEN, 0, 1);
    CCycEvt* spray = Add(c, CYCEVT_SPRAY, 1, 1);
    open->targets = {1, 2};
    spray->targets = {PackEntityPair(1, 2)};
    // One map serves both events, but each applies it by its own kind: Die Open to whole numbers,
    // Spray to the halves of a pair.
    c.renumberEntities({{1, 2}, {2, 1}});
    EXPECT_EQ(open->targets, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(spray->targets, (std::vector<int32_t>{PackEntityPair(2, 1)}));
    c.mergeEntities({1, 2}, 1);
    EXPECT_EQ(open->targets, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(spray->targets, (std::vector<int32_t>{PackEntityPair(1, 1)}));
}
