#include "setup/process/cyclic.h"

#include <gtest/gtest.h>

TEST(CycEvt, RenumberSwapsWithoutChaining) {
    CCycEvt e;
    e.entities = {2, 3, 5};
    e.otherEntities = {3};
    e.renumberEntities({{2, 3}, {3, 2}});
    EXPECT_EQ(e.entities, (std::vector<int32_t>{3, 2, 5}));
    EXPECT_EQ(e.otherEntities, (std::vector<int32_t>{2}));
}

TEST(CycEvt, MergedNumbersBecomeTheTarget) {
    CCycEvt e;
    e.entities = {1, 4, 2, 7};
    e.otherEntities = {4};
    e.mergeEntities({2, 4}, 2);
    EXPECT_EQ(e.entities, (std::vector<int32_t>{1, 2, 2, 7}));
    EXPECT_EQ(e.otherEntities, (std::vector<int32_t>{2}));
}

TEST(Cycle, PeriodSkipsKind5AndAccumulatesKind8) {
    CCycle c;
    EXPECT_EQ(c.cyclePeriod(), 0.0f);
    c.events = {{1, 0.0f, 10.0f, {}, {}},
                {5, 0.0f, 100.0f, {}, {}},
                {8, 0.0f, 3.0f, {}, {}},
                {2, 4.0f, 5.0f, {}, {}}};
    EXPECT_FLOAT_EQ(c.cyclePeriod(), 13.0f);
}
