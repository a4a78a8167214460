/*
 * Checks the per-step process conditions on a channel one cell wide, small enough to work out the
 * expected pressures, angles and marks by hand. A Channel resets the global Proc and points the
 * shared field arrays at its own vectors; a test then sets switches in Proc, runs the step and
 * reads the results back from either. The Channel must outlive those calls, and building the next
 * one discards the Proc settings of the last. ProcHooks is not reset with it, so a hook installed
 * by a test stays installed.
 */
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tn::compute;

namespace {

// Pads the rows at both ends so that real rows sit at 1..count: keys {1, 2, 4} with values {10,
// 20, 40} become x = {-1e-10, 1, 2, 4, 1e10} and y = {10, 10, 20, 40, 40}. Both vectors must be
// non-empty, with a value for each key.
PropertyTable Table(int dependency, std::vector<float> b, std::vector<float> v, float low = -1e-10f) {
    PropertyTable t;
    t.dependency = dependency;
    t.count = static_cast<int>(b.size());
    t.x.push_back(low);
    t.y.push_back(v.front());
    for (size_t i = 0; i < b.size(); ++i) t.x.push_back(b[i]), t.y.push_back(v[i]);
    t.x.push_back(1e10f);
    t.y.push_back(v.back());
    return t;
}

// A straight channel of `len` cells along x (j = k = 2) in a grid with one ghost layer; every
// node is its own flow cell. The ghost nodes at both ends of the channel are outlet cells.
struct Channel {
    int len;
    std::vector<int16_t> state;
    std::vector<int32_t> g2c;
    std::vector<float> f, p, outF;
    std::vector<int32_t> work, tag, outI;
    std::vector<int16_t> li, lj, lk, oi, oj, ok, pi, pj, pk;

    explicit Channel(int n) : len(n) {
        Proc = ProcessStepState{};
        Proc.IMAX = n + 2, Proc.JMAX = 3, Proc.KMAX = 3;
        Proc.IJMAX = Proc.IMAX * 3;
        Proc.NGRID = Proc.IJMAX * 3;
        Proc.NCELL = Proc.NGRID;
        const int ng = Proc.NGRID;
        state.assign(ng + 1, -1);
        g2c.resize(ng + 1);
        for (int i = 0; i <= ng; ++i) g2c[i] = i;
        // The -7 is a marker: a cell that still holds it after a step was not written by that
        // step.
        f.assign(ng + 1, 0.0f), p.assign(ng + 1, -7.0f);
        work.assign(ng + 1, 0), tag.assign(ng + 1, 0);
        outF.assign(4, 0.0f), outI.assign(4, 0);
        li = lj = lk = oi = oj = ok = pi = pj = pk = std::vector<int16_t>(ng + 1, 0);
        int m = 0;
        // The counter is raised before each store, so list entries start at 1 and slot 0 stays
        // unused.
        for (int i = 2; i <= n + 1; ++i) {
            state[node(i)] = 1;
            ++m, li[m] = oi[m] = static_cast<int16_t>(i), lj[m] = oj[m] = 2, lk[m] = ok[m] = 2;
        }
        Proc.NCASTCELL = Proc.CastCellCount = m;
        // The two end nodes are appended after the cast cells and only to the extended list. For n
        // = 4, NCASTCELL is 4 while NCASTCELLEXT is 6, and passes over the shorter count do not
        // see the ends.
        for (int i : {1, n + 2}) {
            state[node(i)] = 3;
            ++m, li[m] = static_cast<int16_t>(i), lj[m] = 2, lk[m] = 2;
        }
        Proc.NCASTCELLEXT = m;
        Proc.CellState = state.data(), Proc.GridToCell = g2c.data();
        Proc.CastListI = li.data(), Proc.CastListJ = lj.data(), Proc.CastListK = lk.data();
        Proc.OpenCastI = oi.data(), Proc.OpenCastJ = oj.data(), Proc.OpenCastK = ok.data();
        FluidFraction = f.data(), Pressure = p.data(), WorkIndexList = work.data(), CellTag = tag.data();
        OutletFloat = outF.data(), OutletInt = outI.data();
        PartialCellI = pi.data(), PartialCellJ = pj.data(), PartialCellK = pk.data();
    }
    // One-based node number at j = k = 2, one row and one layer in. For n = 4, IMAX is 6 and IJMAX
    // is 18, so node(2) = 2 + 6 + 18 = 26.
    int node(int i) const { return i + Proc.IMAX + Proc.IJMAX; }
    // Outlet on the x-min (face 1) or x-max (face 2) face over the channel's ghost node.
    void AddOutlet(int face, int type, PropertyTable pressure = {}) {
        OutletRecord o;
        // The four extents are zero-based, so 1 stands for grid index 2, the row and layer of the
        // channel.
        o.Extent[1] = face, o.Extent[2] = 1, o.Extent[3] = 1, o.Extent[4] = 1, o.Extent[5] = 1;
        o.Type = type;
        o.Pressure = std::move(pressure);
        // Slot 0 is a placeholder, which makes the first outlet number 1 and the count one less
        // than the vector's size. The outF and outI buffers have four slots, enough for outlets 1
        // to 3.
        if (Proc.Outlets.empty()) Proc.Outlets.resize(1);
        Proc.Outlets.push_back(o);
        Proc.OutletCount = static_cast<int>(Proc.Outlets.size()) - 1;
        if (type == 2) Proc.PressureOutletPresent = 1;
    }
};

TEST(ProcessLookups, EachRuleAtItsBreakpoints) {
    // Between keys the value is linear: x = 3 lies halfway from 2 to 4, giving 20 + 0.5 * 20 = 30.
    const PropertyTable t = Table(0, {1.0f, 2.0f, 4.0f}, {10.0f, 20.0f, 40.0f});
    struct Case {
        float x, bisect, scan;
    } cases[] = {
        {0.0f, 10.0f, 10.0f},  // before the first key: v(1)
        {1.0f, 10.0f, 10.0f},  // exactly at a key: the interval ending there
        {2.0f, 20.0f, 20.0f},
        {3.0f, 30.0f, 30.0f},
        {4.0f, 40.0f, 40.0f},
        {9.0f, 40.0f, 40.0f},  // beyond the last key: v(n)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LookupFirstAtLeast(t, c.x), c.bisect, 1e-4f) << c.x;
        EXPECT_NEAR(LookupScanUpperValue(t, c.x), c.scan, 1e-4f) << c.x;
    }
    // With one row, both padded ends repeat its value, so any x gives 3.
    const PropertyTable one = Table(0, {5.0f}, {3.0f});
    EXPECT_EQ(LookupFirstAtLeast(one, -1.0f), 3.0f);
    EXPECT_EQ(LookupFirstAtLeast(one, 100.0f), 3.0f);
}

TEST(ProcessLookups, FastFlowIntervalsTruncateAndOpenAtTheirLowKey) {
    // Here an interval is closed at its low key, unlike the value lookups above: [1, 2) gives 1,
    // [2, 3) gives 2.7 cut to 2, and from 3 on the state is 0. Below the first key the state is 0
    // too, although the padding row carries the value 1.
    const PropertyTable t = Table(0, {1.0f, 2.0f, 3.0f}, {1.0f, 2.7f, 0.0f});
    struct Case {
        float x;
        int state;
    } cases[] = {{0.5f, 0}, {1.0f, 1}, {1.999f, 1}, {2.0f, 2}, {2.5f, 2}, {3.0f, 0}, {1e9f, 0}};
    for (const Case& c : cases) EXPECT_EQ(FastFlowStateAt(t, c.x), c.state) << c.x;
}

TEST(ProcessFastFlow, StaysOffBeforeMeltAndAfterOutflow) {
    Channel ch(2);
    Proc.FastFlowOn = 1;
    Proc.FastFlowTable = Table(0, {0.0f}, {1.0f});
    Proc.SimTime = 1.0;
    struct Case {
        float poured, inflow, outflow;
        int state;
    } cases[] = {{0.0f, 1.0f, 0.0f, 0}, {1.0f, 0.0f, 0.0f, 0}, {1.0f, 1.0f, 1.0f, 0}, {1.0f, 1.0f, 0.0f, 1}};
    for (const Case& c : cases) {
        // Preset to a value the step never yields here, so an expected 0 has to be written by the
        // step and cannot be left over.
        Proc.FastFlowState = 9;
        Proc.PouredVolume = c.poured, Proc.InflowRate = c.inflow, Proc.OutflowVolume = c.outflow;
        SpecialModule_First();
        EXPECT_EQ(Proc.FastFlowState, c.state);
    }
}

TEST(ProcessVoidPressure, NonFullCastCellsOnly) {
    Channel ch(4);
    ch.f[ch.node(3)] = 1.0f;
    // Just short of full, so it still counts as void and takes the void pressure, while the cell
    // at 1.0 keeps its marker.
    ch.f[ch.node(4)] = 0.9998f;
    SpecialModule_First();
    EXPECT_EQ(ch.p[ch.node(2)], 0.0f);
    EXPECT_EQ(ch.p[ch.node(3)], -7.0f);
    EXPECT_EQ(ch.p[ch.node(4)], 0.0f);
    EXPECT_EQ(ch.p[ch.node(1)], 0.0f); // outlet ghost nodes are on the extended list
}

TEST(ProcessBasin, FullCellsKeepTheirPressure) {
    Channel ch(3);
    Proc.BasinPresent = Proc.BasinPressureOn = 1;
    Proc.BasinPressureTable = Table(0, {1.0f, 3.0f}, {2e6f, 4e6f});
    // Entry 0 is a placeholder; basin nodes are listed from 1.
    Proc.BasinNodes = {0, ch.node(2), ch.node(3)};
    // In this pass 0.9999 already counts as full, so the node keeps its marker although it is in
    // the basin list.
    ch.f[ch.node(3)] = 0.9999f;
    Proc.SimTime = 3.0;
    SpecialModule_First();
    // The table holds absolute pressure and the cell gauge pressure: at the last key, 4e6 -
    // 1013250 = 2986750.
    EXPECT_NEAR(ch.p[ch.node(2)], 4e6f - 1013250.0f, 1.0f);
    EXPECT_EQ(ch.p[ch.node(3)], -7.0f);
}

TEST(ProcessOutlets, RegionTakesTheMeanOfThePressureOutletsItTouches) {
    // With no full cell, cells 2 to 6 form one region touching both outlets, so it gets the mean
    // of 2e6 and 4e6. A full cell at 4 cuts it into 2..3 and 5..6, and each part takes the
    // pressure of its own outlet.
    struct Case {
        int fullCell;       // 0: none
        float left, right;  // expected gauge pressures at both ends
    } cases[] = {
        {0, 3e6f - 1013250.0f, 3e6f - 1013250.0f},
        {4, 2e6f - 1013250.0f, 4e6f - 1013250.0f},
    };
    for (const Case& c : cases) {
        Channel ch(5);
        ch.AddOutlet(1, 2, Table(0, {0.0f}, {2e6f}));
        ch.AddOutlet(2, 2, Table(0, {1.0f, 2.0f}, {1e6f, 4e6f}));
        if (c.fullCell) ch.f[ch.node(c.fullCell)] = 1.0f;
        Proc.SimTime = 2.0; // at the key: the second table's last value
        SpecialModule_First();
        EXPECT_NEAR(ch.p[ch.node(2)], c.left, 1.0f);
        EXPECT_NEAR(ch.p[ch.node(6)], c.right, 1.0f);
        // The outlet's ghost node keeps that outlet's own pressure even where the region behind it
        // has the mean.
        EXPECT_NEAR(ch.p[ch.node(1)], 2e6f - 1013250.0f, 1.0f);
        // Outlet values are indexed by outlet number and stay absolute, without the 1013250 taken
        // off.
        EXPECT_NEAR(ch.outF[2], 4e6f, 1.0f);
        if (c.fullCell) {
            EXPECT_EQ(ch.p[ch.node(c.fullCell)], -7.0f);
        }
    }
}

TEST(ProcessOutlets, OtherTypesAndUnconnectedRegions) {
    Channel ch(4);
    ch.AddOutlet(1, 0);
    ch.AddOutlet(2, 1);
    // The cell is made full so that the void pressure does not replace the 55 which the type 0
    // outlet has to copy.
    ch.f[ch.node(2)] = 1.0f;
    ch.p[ch.node(2)] = 55.0f;
    Proc.VoidPressure = 0.0f;
    SpecialModule_First();
    EXPECT_EQ(ch.p[ch.node(1)], 55.0f); // zero normal gradient
    EXPECT_EQ(ch.p[ch.node(6)], 0.0f);  // open to the air
    EXPECT_EQ(ch.work[ch.node(3)], 0);  // no pressure outlet: the marks are left alone
}

TEST(ProcessHooks, AnUnfilledHookEndsTheRunByName) {
    Channel ch(2);
    Proc.AirEntrapmentOn = 1;
    try {
        SpecialModule_First();
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "AirTrapModule_First is not available in this build.");
    }
    // Cleared first, so that the moving parts alone decide whether the next two calls throw.
    Proc.AirEntrapmentOn = 0;
    Proc.FillingFinished = 1;
    Proc.PlungerCount = Proc.StopperCount = 1; // moving parts rest after filling
    EXPECT_NO_THROW(SpecialModule_First());
    Proc.FillingFinished = 0;
    EXPECT_THROW(SpecialModule_First(), RunFault);
}

// Rows over time with a cumulative angle; axis z.
RotationRows Rows(std::vector<float> b, std::vector<float> speed, float ax = 0, float ay = 0, float az = 1) {
    // Builds rows 1..n between two padding rows at rest. The last one keeps the final angle, so a
    // lookup past the table does not turn back.
    RotationRows r;
    const int n = static_cast<int>(b.size());
    r.Count = n;
    r.Bp = {-1e-10f};
    r.Speed = {0.0f};
    r.Angle = {0.0f};
    for (int i = 0; i < n; ++i) {
        r.Bp.push_back(b[i]);
        r.Speed.push_back(speed[i]);
        // Bp already has its padding row in front, so Bp[i] is the key before b[i] and each row
        // adds its speed over the interval ending there. Keys {1, 2} at speed pi give angles 0,
        // pi, 2 pi, and 2 pi again in the closing row.
        r.Angle.push_back(r.Angle.back() + (b[i] - r.Bp[i]) * speed[i]);
    }
    r.Bp.push_back(1e10f), r.Speed.push_back(0.0f), r.Angle.push_back(r.Angle.back());
    r.AxisX.assign(n + 2, ax), r.AxisY.assign(n + 2, ay), r.AxisZ.assign(n + 2, az);
    return r;
}

TEST(ProcessRotation, KeepsTheLengthOfGravityAndTheAngleIsTheIntegralOfTheSpeed) {
    Channel ch(1);
    const float kPi = 3.14159265f;
    Proc.RotationOn = 1;
    Proc.Rotation = Rows({1.0f, 2.0f}, {kPi, kPi});
    Proc.RotationEndTime = 2.0f;
    Proc.RotationFinalAngle = 2.0f * kPi;
    // Set once before the loop and carried from step to step, so an error that built up over the
    // 40 steps would show in the length check.
    Proc.Gravity[0] = 0.0f, Proc.Gravity[1] = -980.0f, Proc.Gravity[2] = 0.0f;
    for (int s = 1; s <= 40; ++s) {
        Proc.SimTime = 0.05 * s;
        SpecialModule_First();
        const float g = std::sqrt(Proc.Gravity[0] * Proc.Gravity[0] + Proc.Gravity[1] * Proc.Gravity[1] +
                                  Proc.Gravity[2] * Proc.Gravity[2]);
        EXPECT_NEAR(g, 980.0f, 0.05f);
        if (s == 20) {
            EXPECT_NEAR(Proc.RotationAngle, kPi, 1e-5f);  // ∫ speed dt over the first second
            EXPECT_NEAR(Proc.Gravity[1], 980.0f, 0.05f);  // half a turn
            EXPECT_NEAR(Proc.AngularVelocity[2], kPi, 1e-5f);
        }
    }
    EXPECT_EQ(Proc.RotationDone, 1);
    EXPECT_NEAR(Proc.Gravity[1], -980.0f, 0.05f); // a full turn returns it
    EXPECT_EQ(Proc.AngularVelocity[2], 0.0f);
}

// A single row reports its speed while the clock runs but leaves gravity alone until the end time,
// when the whole final angle is applied at once. Turning (0, -980) by 1 rad about z gives x = 980
// * sin(1), about 824.6.
TEST(ProcessRotation, OneRowTurnsOnlyAtTheEnd) {
    Channel ch(1);
    Proc.RotationOn = 1;
    Proc.Rotation = Rows({2.0f}, {0.5f});
    Proc.RotationEndTime = 2.0f;
    Proc.RotationFinalAngle = 1.0f;
    Proc.Gravity[1] = -980.0f;
    Proc.SimTime = 1.0;
    SpecialModule_First();
    EXPECT_EQ(Proc.Gravity[1], -980.0f);
    EXPECT_EQ(Proc.AngularVelocity[2], 0.5f);
    Proc.SimTime = 2.0;
    SpecialModule_First();
    EXPECT_NEAR(Proc.Gravity[0], 980.0f * std::sin(1.0f), 1e-3f);
    EXPECT_EQ(Proc.RotationDone, 1);
}

TEST(ProcessRotation, TheEndIsTestedAgainstTheModesArgument) {
    Channel ch(1);
    // Static, so that the lambda can count without a capture and the counter still exists if the
    // installed hook is called after this test. It is zeroed by hand for repeated runs.
    static int reselect;
    reselect = 0;
    ProcHooks.SelectGravitySweepAxes = [] { ++reselect; };
    Proc.RotationOn = 1, Proc.RotationMode = 1, Proc.ShrinkageModelOn = 1;
    Proc.Rotation = Rows({0.5f, 1.0f}, {0.0f, 0.2f});
    Proc.RotationEndTime = 1.0f;
    Proc.Gravity[1] = -980.0f;
    // Far beyond the end value of 1, yet in this mode the filling rate is what gets compared: 0.5
    // does not end the rotation, 1.0 does.
    Proc.SimTime = 5.0;
    Proc.FillingRate = 0.5f;
    SpecialModule_First();
    EXPECT_EQ(Proc.RotationDone, 0); // a filling-rate table does not end by the clock
    EXPECT_EQ(reselect, 0);
    Proc.FillingRate = 1.0f;
    SpecialModule_First();
    EXPECT_EQ(Proc.RotationDone, 1);
    EXPECT_EQ(reselect, 1);
    // A further step after the end must not call the hook again, so the count stays at 1.
    SpecialModule_First();
    EXPECT_EQ(reselect, 1);
}

TEST(ProcessRotation, NoMatchingRowLeavesGravityAndStopsTheFrame) {
    Channel ch(1);
    Proc.RotationOn = 1, Proc.RotationMode = 1;
    Proc.Rotation = Rows({0.5f, 1.0f}, {1.0f, 1.0f});
    Proc.RotationEndTime = 1.0f;
    Proc.Gravity[1] = -980.0f;
    // A leftover speed, there to show that the step clears it when no row matches.
    Proc.AngularVelocity[2] = 3.0f;
    // Lies below the low padding key of -1e-10, so no interval contains it.
    Proc.FillingRate = -1.0f;
    SpecialModule_First();
    EXPECT_EQ(Proc.Gravity[1], -980.0f);
    EXPECT_EQ(Proc.AngularVelocity[2], 0.0f);
}

} // namespace

namespace {

TEST(ProcessFastFlow, JetLinesRunFromInflowFacesToTheFirstMouldCell) {
    struct Case {
        int code, marking;
        std::vector<int> marked; // i of the marked cells in the row j = k = 2
    } cases[] = {
        {4, 1, {2, 3, 4}},  // the runner up to the first mould cell
        {3, 1, {}},         // not an inflow face
        {4, 0, {}},         // marking off
    };
    for (const Case& c : cases) {
        Channel ch(6);
        std::vector<int32_t> entity(Proc.NGRID + 1, 0), faces(Proc.JMAX * Proc.KMAX + 1, 0);
        // Filled with 9 so that the cells outside a jet line have to be cleared by InitFastFlow
        // and not just left alone.
        std::vector<uint8_t> mark(Proc.NCELL + 1, 9), toggle(Proc.NCELL + 1, 9);
        int32_t material[2] = {0, 1};
        for (int i = 2; i <= 4; ++i) entity[ch.node(i)] = 1;
        // This cell must stay unmarked, which proves that the line stops at the gap and does not
        // resume behind it.
        entity[ch.node(6)] = 1; // cast again beyond the mould cell at i = 5
        Proc.EntityOfNode = entity.data(), Proc.EntityMaterial = material;
        // Face codes are stored by j + JMAX * (k - 1), here for j = k = 2.
        faces[2 + Proc.JMAX * 1] = c.code;
        FaceCodeXMin = faces.data();
        JetLineMark = mark.data(), JetLineToggle = toggle.data();
        // Gate 0 is a placeholder. Gate 1 lies on the x-min face, with zero-based extents of 1
        // that select j = k = 2.
        Proc.Gates = {InflowFace{}, InflowFace{1, 1, 1, 1, 1}};
        Proc.FastFlowOn = 1, Proc.FastFlowJetMarking = c.marking, Proc.FastFlowState = 1;
        // Values other than the expected 0.3 and 5, so the checks below show that InitFastFlow
        // overwrites them.
        Proc.FastFlowCriticalF = 0.7f, Proc.FastFlowInterval = 3;
        InitFastFlow();
        std::vector<int> got;
        for (int i = 1; i <= Proc.IMAX; ++i)
            if (mark[ch.node(i)]) got.push_back(i);
        EXPECT_EQ(got, c.marked);
        EXPECT_EQ(toggle, mark);
        EXPECT_EQ(Proc.FastFlowState, 0);
        EXPECT_EQ(Proc.FastFlowInterval, 5);
        EXPECT_EQ(Proc.FastFlowCriticalF, 0.3f);
    }
}

} // namespace
