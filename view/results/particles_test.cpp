// Particle files read into the handler: records, birth times, cycle shifts and data blocks
// that do not match their counts.
#include <gtest/gtest.h>

#include "view/results/particles.h"
#include "view/results/results_testutil.h"

using namespace resultstest;

TEST(ParticleHandler, RecordsBirthsAndIntervals) {
    CParticleHandler h;
    EXPECT_EQ(h.trailLength, 16.0f);
    ASSERT_EQ(h.Load(Generated("v2/cast_Res/cast0001.ptc"), 0.0f, 1), 1);
    ASSERT_EQ(h.records.size(), 4u);
    EXPECT_EQ(h.maxCount, 8);
    EXPECT_FLOAT_EQ(h.firstTime, 0.1f);
    EXPECT_FLOAT_EQ(h.lastTime, 0.4f);
    EXPECT_FLOAT_EQ(h.recordInterval, 0.1f);
    const float births[8] = {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.4f, 0.4f, 0.4f};
    ASSERT_EQ(h.birthTable.size(), 8u);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(h.birthTable[p].index, p);
        EXPECT_FLOAT_EQ(h.birthTable[p].time, births[p]) << p;
    }
    // Record n holds the floats 100 n, 100 n + 1, ...
    ASSERT_EQ(h.records[3].positions.size(), 24u);
    EXPECT_EQ(h.records[3].positions[0], 300.0f);
    EXPECT_EQ(h.records[3].positions[23], 323.0f);
}

TEST(ParticleHandler, CycleShiftAndASecondLoad) {
    CParticleHandler h(9.0f);
    ASSERT_EQ(h.Load(Generated("v2/cast_Res/cast0001.ptc"), 60.0f, 3), 1);
    EXPECT_FLOAT_EQ(h.records[0].time, 0.1f - 120.0f);
    ASSERT_EQ(h.Load(Generated("particles/single.ptc"), 0.0f, 1), 1);
    ASSERT_EQ(h.records.size(), 1u);
    EXPECT_FLOAT_EQ(h.recordInterval, 0.75f); // a single record: its own time
    EXPECT_EQ(h.maxCount, 1);
    EXPECT_EQ(h.trailLength, 9.0f);
}

TEST(ParticleHandler, DataBlocksOfAnotherLength) {
    CParticleHandler h;
    ASSERT_EQ(h.Load(Generated("particles/odd.ptc"), 0.0f, 1), 1);
    ASSERT_EQ(h.records.size(), 3u);
    // Count 2, block of 5 triples: the first 6 values only.
    ASSERT_EQ(h.records[0].positions.size(), 6u);
    EXPECT_EQ(h.records[0].positions[5], 5.0f);
    // Count 4, block of 1 triple: that triple, the rest 0.
    ASSERT_EQ(h.records[1].positions.size(), 12u);
    EXPECT_EQ(h.records[1].positions[2], 9.0f);
    EXPECT_EQ(h.records[1].positions[11], 0.0f);
    // No attributes: time 0 shifted by the cycle, no positions.
    EXPECT_EQ(h.records[2].count, 0);
    EXPECT_EQ(h.records[2].time, 0.0f);
    CParticleHandler none;
    EXPECT_EQ(none.Load("/nonexistent/x.ptc", 0.0f, 1), 1);
    EXPECT_TRUE(none.records.empty());
}
