#include "compute/fill/balance.h"
#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/gatecells.h"
#include "compute/fill/plunger.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// A sleeve along x: piston (entity 5) at i = 2..3, sleeve (entity 4, type 4) at i = 4..9 over
// the whole 3 x 3 cross-section; gravity along -z; melt density 7.
struct SleeveBox : FillBox {
    std::vector<float> gateRecord;
    std::vector<FlowGate> gates;
    std::vector<std::string> log;
    static inline std::vector<std::string>* Log = nullptr;
    SleeveBox() : FillBox(8, 3, 3) {
        entityMaterial = {0, 1, 2, 2, 1, 3, 5};
        entityType = {0, 0, 0, 16, 4, 0, 0};
        Bind();
        BindFill();
        Filling = FillingState{};
        Balance = BalanceState{};
        Filling.TREF = -273.0f;
        RunGravity()[0] = RunGravity()[1] = 0.0f, RunGravity()[2] = -981.0f;
        Fill.Entities.assign(7, EntityRecord{});
        Fill.EntityDensity = {0, 7, 0, 0, 7, 0, 0};
        for (int k = 2; k <= 4; ++k)
            for (int j = 2; j <= 4; ++j)
                for (int i = 2; i <= 9; ++i) {
                    if (i <= 3) {
                        Close(i, j, k, 5);
                    } else {
                        entityOfNode[Node(i, j, k)] = 4;
                        Fill.Entities[4].Nodes.push_back(Node(i, j, k));
                    }
                }
        Fill.Entities[4].Volume = 54.0f;
        PlungerFaceState& p = Fill.Plunger;
        p.NPLUNGER = 1, p.PLUNGER_SLEEVE = 4, p.PLUNGER_PISTON = 5, p.PLUNGER_MODE = 1;
        p.PLUNGER_FILLRATE = 0.5f, p.PLUNGER_TMELT = 953.0f, p.PLUNGER_HOLD = 0.2f, p.PLUNGER_VX = 1.0f;
        Log = &log;
        FillHooks.RunLogLine = [](const char* l) { Log->emplace_back(l); };
        Relist();
    }
};

struct DirCase {
    float v[3];
    int dir, sign, start, end;
};

TEST(InitPlungerInlet, MotionAxisFromTheDirectionVector) {
    // Sleeve box: i 4..9, j 2..4, k 2..4.
    const DirCase cases[] = {
        {{0, 0, -1}, 6, -1, 4, 2},
        {{1e-5f, 0, 2}, 5, 1, 2, 4},
        {{1, 0, 0}, 1, 1, 4, 9},
        {{0, -3, 0}, 4, -1, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v[0] << " " << c.v[1] << " " << c.v[2]);
        SleeveBox box;
        Fill.Plunger.PLUNGER_MODE = 2;
        Fill.Plunger.PLUNGER_VX = c.v[0], Fill.Plunger.PLUNGER_VY = c.v[1], Fill.Plunger.PLUNGER_VZ = c.v[2];
        InitPlungerInlet();
        EXPECT_EQ(Fill.Plunger.PLUNGER_DIR, c.dir);
        EXPECT_EQ(Fill.Plunger.PLUNGER_SIGN, c.sign);
        EXPECT_EQ(Fill.Plunger.PLUNGER_START_PLANE, c.start);
        EXPECT_EQ(Fill.Plunger.PLUNGER_END_PLANE, c.end);
        EXPECT_EQ(Fill.Plunger.PLUNGER_START_TIME, 1e10f);
    }
}

TEST(BuildPlungerFaces, OpenSleeveHasOneLinePerPositionWithItsPistonFront) {
    SleeveBox box;
    Fill.Plunger.PLUNGER_MODE = 2;
    InitPlungerInlet();
    const PlungerFaceState& p = Fill.Plunger;
    ASSERT_EQ(p.NPLUNGERFACE, 9);
    EXPECT_FLOAT_EQ(p.PLUNGER_AREA, 9.0f);
    EXPECT_EQ(p.PLUNGER_MAXFACE, 18);
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(p.PlungerFaceFirst[size_t(n)], 4);
        EXPECT_EQ(p.PlungerFaceAxis[size_t(n)], 3);
        EXPECT_EQ(p.PlungerFaceLast[size_t(n)], 9);
        EXPECT_FLOAT_EQ(p.PlungerFaceCover[size_t(n)], 1.0f);
        // The line's node at its front index is a sleeve node.
        EXPECT_EQ(box.entityOfNode[size_t(p.PlungerFaceBase[size_t(n)] + 4)], 4);
    }
    EXPECT_EQ(box.F, box.fold); // mode 2 leaves the melt alone
}

TEST(InitPlungerInlet, HalfFilledSleeveHoldsThePouredVolumeHydrostatically) {
    SleeveBox box;
    InitPlungerInlet();
    // Layer k = 2 full (18 cm3), layer k = 3 halved by the correction: 27 cm3 in all.
    EXPECT_NEAR(Balance.POURED_VOLUME, 27.0f, 1e-4f);
    EXPECT_NEAR(box.InteriorMelt(), 27.0, 1e-4);
    EXPECT_FLOAT_EQ(Fill.Entities[4].MeltVolume, Balance.POURED_VOLUME);
    for (int i = 4; i <= 9; ++i) {
        EXPECT_EQ(box.F[box.Cell(i, 3, 2)], 1.0f);
        EXPECT_NEAR(box.F[box.Cell(i, 3, 3)], 0.5f, 1e-4f);
        EXPECT_EQ(box.F[box.Cell(i, 3, 4)], 0.0f);
        // One cm below the level plane through layer 3.
        EXPECT_NEAR(box.P[box.Cell(i, 3, 2)], 7.0f * 981.0f, 0.5f);
        EXPECT_FLOAT_EQ(box.temp[box.Node(i, 3, 2)], 953.0f + 273.0f);
        EXPECT_EQ(box.temp[box.Node(i, 3, 3)], 0.0f); // surface cells keep theirs
    }
    EXPECT_EQ(Fill.Plunger.PLUNGER_STARTED, 1);
    EXPECT_FLOAT_EQ(Fill.Plunger.PLUNGER_START_TIME, float(RunTime()) + 0.2f);
    EXPECT_EQ(box.fold, box.F);
}

TEST(InitPlungerInlet, GateInsideTheSleeveIsShut) {
    SleeveBox box;
    // Gate 1 on the Y- face over x cells 5..6 (nodes 6..7), z cell 1 (node 2): codes 4 and 3.
    box.gateRecord = {0, 3, 5, 1, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    box.gates.resize(2);
    box.gates[1].Record = box.gateRecord.data();
    box.gates[1].Open = 1;
    GateFlow.GateCount = 1;
    GateFlow.Gates = box.gates.data();
    box.fcYm[6 + box.imax] = 4, box.fcYm[7 + box.imax] = 3;
    Fill.Entities[4].ContactNeighbour = {-1};
    Fill.Entities[4].ContactGate = {1};
    InitPlungerInlet();
    EXPECT_EQ(box.fcYm[6 + box.imax], 0);
    EXPECT_EQ(box.fcYm[7 + box.imax], 3);
    EXPECT_EQ(box.gates[1].Open, 0);
}

TEST(InitPlungerInlet, SleeveWithoutCellsSkipsItsFillWithAnError) {
    SleeveBox box;
    for (int32_t m : Fill.Entities[4].Nodes)
        box.entityOfNode[size_t(m)] = 1;
    Fill.Entities[4].Nodes.clear();
    InitPlungerInlet();
    ASSERT_EQ(box.log.size(), 1u);
    EXPECT_NE(box.log[0].find("sleeve entity 4 has no cells"), std::string::npos);
    EXPECT_EQ(Fill.Plunger.NPLUNGERFACE, 0);
    Fill.Plunger.PLUNGER_PISTON = 12;
    EXPECT_THROW(InitPlungerInlet(), RunFault);
}

} // namespace

namespace {

// Melt as the melt balance counts it: cast cells less the covered part of each front cell.
double BalancedMelt(const FillBox& box) {
    double s = box.InteriorMelt();
    const PlungerFaceState& p = Fill.Plunger;
    for (int n = 1; n <= p.NPLUNGERFACE; ++n) {
        const int a = p.PlungerFaceAxis[size_t(n)];
        if (a < 1) continue;
        const int node = p.PlungerFaceBase[size_t(n)] + a;
        s -= double(box.F[size_t(node)]) * p.PlungerFaceCover[size_t(n)] * p.PlungerFaceArea[size_t(n)];
    }
    return s;
}

struct StrokeCase {
    const char* name;
    float fillRate;
    float stroke;
    int pistonCells; // sleeve cells of each line that became piston
    float cover;
};

TEST(PlungerEntSolid, PistonLeavesExactlyThePouredMelt) {
    const StrokeCase cases[] = {
        {"three widths", 0.5f, 3.0f, 3, 0.0f},
        {"two and a half widths", 31.5f / 54.0f, 2.5f, 2, 0.5f},
        {"more melt than cast: no stroke", 1.5f, 0.0f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SleeveBox box;
        Fill.Plunger.PLUNGER_FILLRATE = c.fillRate;
        Fill.Plunger.PLUNGER_MAX_STROKE = 100.0f;
        Fill.Plunger.SleeveTemperature = 973.0f;
        PlungerEntSolid();
        EXPECT_NEAR(Fill.Plunger.PLUNGER_STROKE, c.stroke, 1e-5f);
        const int front = 4 + c.pistonCells;
        for (int i = 4; i < front; ++i) {
            EXPECT_EQ(box.cellState[box.Cell(i, 3, 3)], -5) << i;
            EXPECT_EQ(box.entityOfNode[box.Node(i, 3, 3)], 5) << i;
            EXPECT_EQ(box.F[box.Cell(i, 3, 3)], 0.0f);
        }
        EXPECT_EQ(Fill.Plunger.PlungerFaceAxis[1], front);
        EXPECT_NEAR(Fill.Plunger.PlungerFaceCover[1], c.cover, 1e-5f);
        EXPECT_EQ(box.F[box.Cell(front, 3, 3)], 1.0f);
        EXPECT_FLOAT_EQ(box.temp[box.Node(9, 3, 3)], 973.0f + 273.0f);
        const double poured = std::min(double(c.fillRate) * 54.0, 54.0);
        EXPECT_NEAR(BalancedMelt(box), poured, 1e-4);
        EXPECT_EQ(box.log.size(), c.stroke == 0.0f ? 1u : 0u);
        EXPECT_EQ(Fill.Plunger.PLUNGER_STARTED, 1);
    }
}

TEST(PlungerEntSolid, ChannelIsCarriedThroughThePistonByTheStroke) {
    FillBox box(12, 3, 3);
    box.entityMaterial = {0, 1, 2, 2, 1, 3, 5};
    box.entityType = {0, 0, 0, 16, 4, 0, 0};
    box.Bind();
    box.BindFill();
    Filling = FillingState{};
    Balance = BalanceState{};
    Fill.Entities.assign(7, EntityRecord{});
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            for (int i = 2; i <= 13; ++i) {
                if (i <= 5) {
                    box.Close(i, j, k, 5);
                } else {
                    box.entityOfNode[box.Node(i, j, k)] = 4;
                    Fill.Entities[4].Nodes.push_back(box.Node(i, j, k));
                }
            }
    box.entityOfNode[box.Node(2, 3, 3)] = 6; // the channel's leading cell, 3 cells behind the face
    PlungerFaceState& p = Fill.Plunger;
    p.NPLUNGER = 1, p.PLUNGER_SLEEVE = 4, p.PLUNGER_PISTON = 5, p.NCHANNEL = 1, p.PLUNGER_VX = 1.0f;
    p.PLUNGER_FILLRATE = 1.0f - 12.6f / 72.0f, p.PLUNGER_MAX_STROKE = 100.0f;
    box.Relist();
    PlungerEntSolid();
    EXPECT_NEAR(p.PLUNGER_STROKE, 1.4f, 1e-5f);
    ASSERT_EQ(p.NPISTONCHANNEL, 1);
    EXPECT_EQ(box.entityOfNode[box.Node(3, 3, 3)], 6);
    EXPECT_EQ(box.entityOfNode[box.Node(4, 3, 3)], 5); // 0.4 of a width: not carried into it
    EXPECT_EQ(p.PistonChannelFront[1], 4);
    EXPECT_NEAR(p.PistonChannelCover[1], 0.4f, 1e-5f);
}

} // namespace

namespace {

TEST(InitCycleSleeveEvents, SensorAndSolidWaitsMoveToTheCastingStage) {
    SleeveBox box;
    // Mould entity 2 touches the sleeve on its +y side, entity 3 (a gate entity, material 2)
    // on fewer faces.
    for (int i = 4; i <= 9; ++i)
        for (int k = 2; k <= 4; ++k)
            box.entityOfNode[box.Node(i, 5, k)] = 2;
    box.entityOfNode[box.Node(5, 3, 5)] = 3;
    Filling.CYCLIC_ON = 1, Filling.CYCLE_NO = 1, Filling.END_TIME = 30.0f;
    CycleEventState& c = CycleEvents;
    c = CycleEventState{};
    c.NCYCLE = 3, c.NCYCLE_EVENT = 4;
    // 0 casting, 1 die open by sensor, 2 cooling, 3 die close by sensor, 4 die open by solid.
    c.Kind = {0, 2, 5, 6, 2};
    c.Control = {0, 7, 0, 7, 2};
    c.Compare = {0, 1, 0, 2, 0};
    c.Target = {0, 600, 0, 450, 0.9f};
    c.Time = {0, 5, 6, 7, 8};
    c.Duration = {5, 1, 1, 1, 1};
    c.CYCLE_SENSOR_I = 5, c.CYCLE_SENSOR_J = 3, c.CYCLE_SENSOR_K = 3;
    box.temp[box.Node(5, 3, 3)] = 800.0f;
    InitCycleSleeveEvents();
    EXPECT_EQ(c.NSLEEVEDIE, 1);
    EXPECT_EQ(c.SleeveDieEntity[1], 2);
    EXPECT_EQ(c.Wait, (std::vector<int>{7, 0, 7, 0, 0}));
    EXPECT_EQ(c.Compare[0], 1);
    EXPECT_EQ(c.Target[0], 600.0f);
    EXPECT_EQ(c.Target[2], 450.0f);
    EXPECT_FLOAT_EQ(c.CYCLE_SENSOR_TEMP, 800.0f - 273.0f);
    EXPECT_EQ(c.Time, (std::vector<float>{1e10f, 1e10f, 1e10f, 1e10f, 1e10f}));
    EXPECT_EQ(Filling.END_TIME, 1e10f);
    EXPECT_EQ(c.Control[4], 2); // by solidification: only the last cycle transfers it
    // The last cycle transfers a solid-fraction wait when the event before is the casting stage.
    c.Kind = {0, 2}, c.Control = {0, 2}, c.Target = {0, 0.95f}, c.NCYCLE_EVENT = 1;
    Filling.CYCLE_NO = 3;
    InitCycleSleeveEvents();
    EXPECT_EQ(c.Wait[0], 2);
    EXPECT_FLOAT_EQ(c.Target[0], 0.95f);
    c.Kind = {0, 2}, c.Control = {0, 7}, c.CYCLE_SENSOR_K = 40;
    EXPECT_THROW(InitCycleSleeveEvents(), RunFault);
}

} // namespace
