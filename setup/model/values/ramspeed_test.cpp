/*
 * Exercises GetAlloyRamSpeedValue in three ways: exact values at the knots and between them,
 * inputs that must give 0, and a fine sweep over both modes. The table cases pin the numbers,
 * while the sweep pins the shape, bounding each step from below and above. The tests share no
 * state beyond the constant name list, so they can run in any order.
 */
#include "setup/model/values/ramspeed.h"

#include <gtest/gtest.h>

namespace {
// These must match the names the function compares. An unknown name gives 0 at every x, and such a
// flat line would pass both checks of the sweep.
const char* const kFamilies[] = {"Aluminum Alloy", "Zinc Alloy", "Magnesium Alloy", "Copper Alloy"};
}

TEST(RamSpeed, RangeEndsAndMidpoints) {
    struct Case {
        const char* family;
        int mode;
        float x;
        float want;
    } const cases[] = {
        {"Aluminum Alloy", 0, 0.5f, 30},  {"Aluminum Alloy", 0, 500, 30},   {"Aluminum Alloy", 0, 750, 40},
        {"Aluminum Alloy", 0, 1750, 50},  {"Aluminum Alloy", 0, 2500, 60},  {"Aluminum Alloy", 0, 9000, 60},
        {"Aluminum Alloy", 0, 1250, 45},  {"Zinc Alloy", 0, 500, 45},       {"Zinc Alloy", 0, 750, 50},
        {"Zinc Alloy", 0, 1750, 55},      {"Zinc Alloy", 0, 2500, 65},      {"Magnesium Alloy", 0, 750, 45},
        {"Copper Alloy", 0, 2500, 65},    {"Aluminum Alloy", 1, 2.9f, 30},  {"Aluminum Alloy", 1, 3, 30},
        {"Aluminum Alloy", 1, 3.25f, 40}, {"Aluminum Alloy", 1, 3.75f, 50}, {"Aluminum Alloy", 1, 4, 60},
        {"Zinc Alloy", 1, 3.25f, 50},     {"Zinc Alloy", 1, 3.5f, 52.5f},   {"Copper Alloy", 1, 4, 65},
        {"Magnesium Alloy", 1, 3.0f, 35}, {"Magnesium Alloy", 1, 20, 65},
    };
    // Inner points show the interpolation: 1250 lies halfway from 750 to 1750, so aluminium gives
    // 40 + 0.5 * 10 = 45, and zinc at 3.5 gives 50 + 0.5 * 5 = 52.5.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GetAlloyRamSpeedValue(c.family, c.mode, c.x), c.want)
            << c.family << " " << c.mode << " " << c.x;
}

TEST(RamSpeed, UnknownFamilyModeOrTinyInputGivesZero) {
    EXPECT_EQ(GetAlloyRamSpeedValue("Steel", 0, 1000), 0.0f);
    EXPECT_EQ(GetAlloyRamSpeedValue("aluminum alloy", 0, 1000), 0.0f); // exact comparison
    EXPECT_EQ(GetAlloyRamSpeedValue("Aluminum Alloy", 2, 10), 0.0f);
    EXPECT_EQ(GetAlloyRamSpeedValue("Aluminum Alloy", -1, 10), 0.0f);
    EXPECT_EQ(GetAlloyRamSpeedValue("Aluminum Alloy", 0, 1e-7f), 0.0f);
    EXPECT_EQ(GetAlloyRamSpeedValue("Aluminum Alloy", 0, -5), 0.0f);
    // The lower limit is compared strictly, so x equal to it is accepted and lands on the flat
    // start of the curve.
    EXPECT_EQ(GetAlloyRamSpeedValue("Aluminum Alloy", 1, 1.1920929e-7f), 30.0f);
}

// A recommendation that jumps at a range border or falls as the casting grows would make the
// dialog's figures depend on which side of a border a weight lands.
TEST(RamSpeed, NoJumpAtBordersAndNeverFalling) {
    // Both spans run past the upper borders 2500 and 4, so the sweep covers the flat ends too.
    const float spans[2] = {3000.0f, 5.0f};
    for (const char* family : kFamilies) {
        for (int mode = 0; mode < 2; ++mode) {
            const int steps = 20000;
            // Gives 0.15 in mode 0 and 0.00025 in mode 1, hence step limits of about 0.0062 and
            // 0.0102.
            const float h = spans[mode] / steps;
            // Largest slope of any piece: 10 per 250 (mode 0) or 10 per 0.25 (mode 1).
            const float maxStep = (mode == 0 ? 10.0f / 250.0f : 10.0f / 0.25f) * h * 1.01f + 1e-4f;
            // Starts at h because x = 0 returns 0, and the rise from there to the family's low
            // value would break the step limit.
            float prev = GetAlloyRamSpeedValue(family, mode, h);
            for (int i = 2; i <= steps; ++i) {
                const float cur = GetAlloyRamSpeedValue(family, mode, h * float(i));
                ASSERT_GE(cur, prev - 1e-4f) << family << " mode " << mode << " x " << h * float(i);
                ASSERT_LE(cur - prev, maxStep) << family << " mode " << mode << " x " << h * float(i);
                prev = cur;
            }
        }
    }
}
