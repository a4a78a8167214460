/*
 * Checks the speed lookup, the set-up and the per-step update of the rotation on hand-built global
 * state, without a mesh. Constructing a Mould resets the globals Proc and Centrifugal and points
 * them at its own vectors, so it has to come before a test's own settings and outlive the calls.
 * Apart from the plain lookup test, the tests then run InitCentrifugal, step UpdateCentrifugal
 * where needed, and read the results back from the globals.
 */
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tn::compute;

namespace {

// Frames the given rows with the guard rows the lookup expects, repeating the first and last speed
// so that the curve is flat outside the keys. Keys {1, 2} with speeds {10, 30} give y = {10, 10,
// 30, 30}. There must be at least one speed, and as many speeds as keys.
PropertyTable Speeds(int kind, std::vector<float> key, std::vector<float> speed) {
    PropertyTable t;
    t.dependency = kind;
    t.count = static_cast<int>(key.size());
    t.x = {-1e-10f};
    t.y = {speed.front()};
    t.x.insert(t.x.end(), key.begin(), key.end());
    t.y.insert(t.y.end(), speed.begin(), speed.end());
    t.x.push_back(1e10f), t.y.push_back(speed.back());
    return t;
}

struct Mould {
    std::vector<int8_t> mask;
    std::vector<int32_t> work = std::vector<int32_t>(11, 0);
    Mould(std::vector<float> key, std::vector<float> speed, float ax, float ay, float az) {
        Proc = ProcessStepState{};
        Centrifugal = CentrifugalState{};
        Proc.NCELL = 10;
        // Eleven entries for NCELL = 10, since cells count from 1; filled with 1 so that a
        // clearing shows.
        mask.assign(11, 1);
        Centrifugal.GateStreamMask = mask.data();
        WorkIndexList = work.data();
        Centrifugal.Table = Speeds(0, key, speed);
        Centrifugal.Axis[0] = ax, Centrifugal.Axis[1] = ay, Centrifugal.Axis[2] = az;
        Centrifugal.EntityCount = 3;
        Centrifugal.Entities = {0, 2};
        Centrifugal.TimeStep = 0.01f;
        Proc.Gravity[1] = -980.0f;
        Proc.CentrifugalOn = 1;
    }
};

// Key 1.0 stops at row 1 and reads the flat segment from the lower guard row, 1.5 lies halfway
// between 10 and 30, and 5.0 falls in the flat segment behind the last key.
TEST(Centrifugal, SpeedLookupTiesToTheLowerRow) {
    Mould m({1.0f, 2.0f}, {10.0f, 30.0f}, 0, 0, 1);
    struct Case {
        float x, speed;
    } cases[] = {{0.0f, 10.0f}, {1.0f, 10.0f}, {1.5f, 20.0f}, {2.0f, 30.0f}, {5.0f, 30.0f}};
    for (const Case& c : cases) EXPECT_NEAR(CentrifugalSpeedAt(c.x), c.speed, 1e-4f) << c.x;
}

TEST(Centrifugal, ATrailingZeroSpeedRunEndsTheRotationAtItsFirstKey) {
    Mould m({0.0f, 1.0f, 2.0f, 3.0f}, {10.0f, 10.0f, 0.0f, 0.0f}, 0, 0, 1);
    InitCentrifugal();
    EXPECT_EQ(Centrifugal.LastRow, 3);
    EXPECT_EQ(Centrifugal.RotatingEntityFlag, (std::vector<int32_t>{0, 0, 1, 0}));
    // Just before the key of row 3 the speed is still interpolated, about 0.1, so the rotation has
    // not ended.
    Proc.SimTime = 1.99;
    UpdateCentrifugal();
    EXPECT_EQ(Centrifugal.Done, 0);
    Proc.SimTime = 2.0;
    UpdateCentrifugal();
    EXPECT_EQ(Centrifugal.Done, 1);
    EXPECT_EQ(Centrifugal.Omega[2], 0.0f);
}

TEST(Centrifugal, DefaultGateDirectionByAxis) {
    struct Case {
        float axis[3], dir[3];
    } cases[] = {{{0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}}, {{0.6f, 0.6f, 0.52915f}, {0, 1, 0}}};
    for (const Case& c : cases) {
        Mould m({1.0f}, {5.0f}, c.axis[0], c.axis[1], c.axis[2]);
        InitCentrifugal();
        for (int a = 0; a < 3; ++a) EXPECT_EQ(Centrifugal.GateDirection[a], c.dir[a]);
    }
}

TEST(Centrifugal, PausesUpToATenthOfASecondKeepThePour) {
    struct Case {
        int pauseSteps; // of 0.01 s
        int active, mask;
    } cases[] = {{10, 1, 1}, {11, 0, 0}};
    // Ten steps of 0.01 s do not exceed the 0.1 s limit, the eleventh does.
    for (const Case& c : cases) {
        Mould m({1.0f}, {5.0f}, 0, 0, 1);
        Centrifugal.GateCount = 1;
        InitCentrifugal();
        EXPECT_EQ(m.mask[5], 0); // the set-up rebuilt the mask: no gate faces here
        // Assigning the same size reuses the vector's storage, so GateStreamMask still points at
        // it.
        m.mask.assign(11, 1);
        Proc.InflowRate = 1.0f;
        UpdateCentrifugal();
        EXPECT_EQ(Proc.PouringActive, 1);
        Proc.InflowRate = 0.0f;
        for (int s = 0; s < c.pauseSteps; ++s) UpdateCentrifugal();
        EXPECT_EQ(Proc.PouringActive, c.active) << c.pauseSteps;
        EXPECT_EQ(m.mask[5], c.mask) << c.pauseSteps;
    }
    Mould m({1.0f}, {0.0f}, 0, 0, 1);
    Centrifugal.GateCount = 1;
    InitCentrifugal();
    m.mask.assign(11, 1);
    Proc.InflowRate = 1.0f;
    UpdateCentrifugal();
    EXPECT_EQ(Proc.PouringActive, 0); // no speed: the mask goes at once
    EXPECT_EQ(m.mask[5], 0);
}

// Global because the hook's lambda captures nothing and could not reach a local list.
std::vector<std::string> g_logLines;

TEST(Centrifugal, TheEndOfPouringUnderStaticGatesLogsTheMeltTheTransportLost) {
    Mould m({1.0f}, {5.0f}, 0, 0, 1);
    Centrifugal.GateCount = 1;
    InitCentrifugal();
    Proc.StaticGateOn = 1;
    Centrifugal.LostVolume = 0.25;
    g_logLines.clear();
    ProcHooks.RunLogLine = [](const char* line) { g_logLines.emplace_back(line); };
    Proc.InflowRate = 1.0f;
    UpdateCentrifugal();
    Proc.InflowRate = 0.0f;
    // The eleventh step ends the pour; the remaining nine find PouringActive at 0 and must not log
    // again.
    for (int s = 0; s < 20; ++s) UpdateCentrifugal(); // 0.2 s without inflow: one end of pouring
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find("0.25 cm3"), std::string::npos) << g_logLines[0];
}

// Compares the matrix with a separate double-precision rotation in vector form. At 2 pi rad/s, 100
// steps of 0.01 s make one full turn, so gravity must come back to its start.
TEST(Centrifugal, RotationMatchesRodriguesAndAFullTurnReturnsGravity) {
    const double ax = 0.48, ay = 0.6, az = 0.64; // unit
    Mould m({1.0f}, {6.2831853f}, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az));
    Proc.Gravity[0] = 100.0f, Proc.Gravity[1] = -980.0f, Proc.Gravity[2] = 50.0f;
    InitCentrifugal();
    double g[3] = {100.0, -980.0, 50.0};
    const double th = 6.2831853 * 0.01;
    for (int s = 1; s <= 100; ++s) {
        UpdateCentrifugal();
        // Rodrigues in vector form: v cos + (k x v) sin + k (k.v)(1 - cos)
        const double kx[3] = {ay * g[2] - az * g[1], az * g[0] - ax * g[2], ax * g[1] - ay * g[0]};
        const double kv = ax * g[0] + ay * g[1] + az * g[2];
        const double k[3] = {ax, ay, az};
        for (int a = 0; a < 3; ++a) g[a] = g[a] * std::cos(th) + kx[a] * std::sin(th) + k[a] * kv * (1 - std::cos(th));
        // Only the first step is held to 1e-3; after the full turn the looser 0.05 leaves room for
        // accumulated float rounding.
        if (s == 1) {
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(Proc.Gravity[a], g[a], 1e-3) << a;
        }
    }
    EXPECT_NEAR(Proc.Gravity[0], 100.0f, 0.05f);
    EXPECT_NEAR(Proc.Gravity[1], -980.0f, 0.05f);
    EXPECT_NEAR(Proc.Gravity[2], 50.0f, 0.05f);
    EXPECT_NEAR(Centrifugal.Angle, 6.2831853f, 1e-4f);
}

TEST(Centrifugal, OnlyTheGatesFlaggedStaticTurn) {
    Mould m({1.0f}, {1.0f}, 0, 0, 1);
    Proc.StaticGateOn = 1;
    Centrifugal.Gates.resize(3);
    Centrifugal.Gates[1].Origin[0] = 5.0f; // on the axis in the reader's view: not static
    Centrifugal.Gates[2].Origin[0] = 5.0f, Centrifugal.Gates[2].Static = 1;
    Centrifugal.Gates[2].Direction[0] = 1.0f;
    // At 1 rad/s this single step is a quarter turn, which carries the flagged gate from +x to +y.
    Centrifugal.TimeStep = 1.5707963f;
    InitCentrifugal();
    UpdateCentrifugal();
    EXPECT_EQ(Centrifugal.Gates[1].Origin[0], 5.0f);
    EXPECT_NEAR(Centrifugal.Gates[2].Origin[1], 5.0f, 1e-5f);
    EXPECT_NEAR(Centrifugal.Gates[2].Direction[1], 1.0f, 1e-6f);
}

} // namespace
