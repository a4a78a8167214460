#include "compute/flow/flow.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/flowstage_test.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::StageBox;

namespace {

// A volume gate of one node (2, 3, 3) feeding through its +x face into (3, 3, 3).
struct VolumeGateBox : StageBox {
    float records[2][16] = {};
    std::vector<VolumeGate> vgs = std::vector<VolumeGate>(2);
    std::vector<int32_t> nodes;
    std::vector<int16_t> fi{0, 2}, fj{0, 3}, fk{0, 3};
    std::vector<int8_t> fx{0, 1}, fy{0, 0}, fz{0, 0};
    std::vector<float> tx{0, 0, 1, 3, 1e10f}, ty{0, 0, 10, 30, 30};
    std::vector<float> xc, yc, zc;
    VolumeGateBox() : StageBox(4, 3, 3, 0.5f) {
        nodes = {0, Node(2, 3, 3)};
        cellState[Node(2, 3, 3)] = -4;
        for (float& d : dens) d = 7.0f;
        VolumeGate& g = vgs[1];
        g.GateNumber = 1;
        g.Entity = 3;
        g.DirCode = 1;
        g.TableCount = 3;
        g.TableX = tx.data();
        g.TableY = ty.data();
        g.Cells.NodeCount = 1;
        g.Cells.Nodes = nodes.data();
        g.Cells.FaceCount = 1;
        g.Cells.FaceI = fi.data(), g.Cells.FaceJ = fj.data(), g.Cells.FaceK = fk.data();
        g.Cells.FlagX = fx.data(), g.Cells.FlagY = fy.data(), g.Cells.FlagZ = fz.data();
        VolumeGates.Count = 1;
        VolumeGates.Gates = vgs.data();
        VolumeGates.Records = records;
        FlowSet.VolumeGateCount = 1;
        RebuildLists();
    }
};

TEST(VolumeGates, ConditionSpeedsAndTheTableStepCap) {
    struct Case {
        int kind;
        float table, expectSpeed;
    };
    // Velocity; head of 5 cm; pressure 1 atm + 7000 dyn/cm2 over density 7; pressure 0 (raised
    // to 1e-5) and 1 atm: no excess over one atmosphere, no speed.
    const Case cases[] = {{0, 20.0f, 20.0f}, {2, 5.0f, std::sqrt(980.0f * 2 * 5.0f)},
                          {1, 1013250.0f + 7000.0f, std::sqrt(2000.0f)}, {1, 0.0f, 0.0f}, {1, 1013250.0f, 0.0f}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.table);
        VolumeGateBox box;
        box.vgs[1].Kind = cs.kind;
        box.vgs[1].Density = 7.0f;
        box.ty = {cs.table, cs.table, cs.table, cs.table, cs.table};
        GateFlow.SimTime = 2.0;
        VolumeGates.TableStepCap = 1e10f;
        EvalVolumeGateCondition(1);
        EXPECT_NEAR(box.records[1][6], cs.expectSpeed, 1e-3f * std::max(1.0f, cs.expectSpeed));
        EXPECT_EQ(box.records[1][7], 0.0f);
        EXPECT_FLOAT_EQ(VolumeGates.TableStepCap, 0.4f);
        if (cs.kind != 0) {
            EXPECT_EQ(box.records[1][10], cs.table == 0.0f ? 1e-5f : cs.table);
        }
    }
}

TEST(VolumeGates, PressureGateWithoutDensityIsRefusedNamingItsEntity) {
    VolumeGateBox box;
    box.vgs[1].Kind = 1;
    try {
        EvalVolumeGateCondition(1);
        FAIL();
    } catch (const RunFault& e) {
        EXPECT_NE(std::string(e.what()).find("entity 3"), std::string::npos);
    }
}

TEST(VolumeGates, FeedsUntilItsStopTimeThenEmptiesItsCells) {
    VolumeGateBox box;
    box.vgs[1].StopValue = 5.0f;
    FlowSet.CellCenteredSolver = 1;
    const int g = box.Cell(2, 3, 3);
    GateFlow.SimTime = 5.0;
    ApplyGatePressureBC();
    EXPECT_EQ(box.F[g], 1.0f);
    EXPECT_EQ(box.fold[g], 1.0f);
    EXPECT_FLOAT_EQ(box.U[g], 30.0f);
    EXPECT_FLOAT_EQ(box.uc[g], 30.0f);
    EXPECT_FLOAT_EQ(GateFlow.InflowRate, 30.0f * 0.25f);
    EXPECT_FLOAT_EQ(box.records[1][12], 30.0f);
    GateFlow.SimTime = 5.001;
    ApplyGatePressureBC();
    EXPECT_EQ(box.F[g], 0.0f);
    EXPECT_EQ(box.U[g], 0.0f);
    EXPECT_EQ(box.uc[g], 0.0f);
    EXPECT_EQ(box.cellState[g], -4);
    EXPECT_EQ(box.records[1][12], 0.0f);
    EXPECT_EQ(box.vgs[1].EndFlag, 1);
    EXPECT_EQ(GateFlow.InflowRate, 0.0f);
}

TEST(VolumeGates, BalanceVelocityOfAFullNeighbourAndBackFlow) {
    struct Case {
        int backFlow;
        float fillRate, expect;
    };
    // The full neighbour passes on less than it would take (its +x face draws -4 cm/s): the
    // balance speed is negative; back flow enabled keeps it once the cavity is a fifth full.
    for (Case cs : {Case{1, 0.2f, -4.0f}, Case{0, 0.2f, 0.0f}, Case{1, 0.05f, 0.0f}}) {
        SCOPED_TRACE(cs.backFlow);
        VolumeGateBox box;
        box.vgs[1].Kind = 2;
        const int n = box.Cell(3, 3, 3);
        box.F[n] = 1.0f;
        box.U[n] = -4.0f;
        GateFlow.BackFlowMode = cs.backFlow;
        FlowFilling.FillingRate = cs.fillRate;
        ApplyGatePressureBC();
        EXPECT_NEAR(box.U[box.Cell(2, 3, 3)], cs.expect, 1e-5f);
    }
}

}  // namespace

namespace {

// A sphere gate of a rotating mould on a grid graded differently along x, y and z: its cells
// bound the step by width / |velocity of the sphere centre| along each axis, and the bound is
// the smallest over all covered cells, whichever of them comes last in the entity's list.
TEST(VolumeGates, RotatingSphereCapIsTheSmallestOverItsCells) {
    StageBox box(5, 4, 6, 1.0f);
    box.dx = {0, 0.9f, 0.9f, 0.5f, 1.4f, 0.7f, 1.1f, 1.1f};
    box.dy = {0, 0.6f, 0.6f, 1.2f, 0.35f, 0.8f, 0.8f};
    box.dz = {0, 1.0f, 1.0f, 0.45f, 1.6f, 0.3f, 0.9f, 1.3f, 1.3f};
    box.Bind();
    std::vector<float> xc(box.imax + 1), yc(box.jmax + 1), zc(box.kmax + 1);
    auto centres = [](const std::vector<float>& d, std::vector<float>& c) {
        c[1] = -d[1] / 2.0f;
        for (std::size_t i = 2; i < c.size(); ++i) c[i] = c[i - 1] + (d[i - 1] + d[i]) / 2.0f;
    };
    centres(box.dx, xc);
    centres(box.dy, yc);
    centres(box.dz, zc);
    // The gate entity: i 3..5, j 3..4, k 3..5, listed from the top down so that the narrowest
    // cells are not the last.
    std::vector<int32_t> nodes{0};
    for (int k = 5; k >= 3; --k)
        for (int j = 4; j >= 3; --j)
            for (int i = 5; i >= 3; --i) {
                box.Close(i, j, k, 3);
                nodes.push_back(box.Node(i, j, k));
            }
    box.RebuildLists();
    float records[2][16] = {};
    std::vector<float> tx{0, 0, 1e10f}, ty{5.0f, 5.0f, 5.0f};
    std::vector<VolumeGate> vgs(2);
    VolumeGate& g = vgs[1];
    g.GateNumber = 1;
    g.Entity = 3;
    g.TableCount = 1;
    g.TableX = tx.data();
    g.TableY = ty.data();
    g.Sphere = 1;
    g.Centre[0] = 2.0f, g.Centre[1] = 1.0f, g.Centre[2] = -3.0f;
    g.Radius = 100.0f;
    g.Cells.NodeCount = int32_t(nodes.size()) - 1;
    g.Cells.Nodes = nodes.data();
    VolumeGates.Count = 1;
    VolumeGates.Gates = vgs.data();
    VolumeGates.Records = records;
    VolumeGates.CellCentreX = xc.data();
    VolumeGates.CellCentreY = yc.data();
    VolumeGates.CellCentreZ = zc.data();
    // Ω = (1, −2, 0.5) about the origin: the centre (2, 1, −3) moves at Ω × r = (5.5, 4, 5).
    VolumeGates.AngularVelocity[0] = 1.0f, VolumeGates.AngularVelocity[1] = -2.0f, VolumeGates.AngularVelocity[2] = 0.5f;
    FlowSet.VolumeGateCount = 1;
    UpdateVolumeGates();
    float expect = 1e10f;
    for (int l = 1; l < int(nodes.size()); ++l) {
        const int n = nodes[l], i = (n - 1) % box.imax + 1, j = (n - 1) / box.imax % box.jmax + 1,
                  k = (n - 1) / (box.imax * box.jmax) + 1;
        expect = std::min({expect, box.dx[i] / 5.5f, box.dy[j] / 4.0f, box.dz[k] / 5.0f});
        EXPECT_EQ(box.F[box.Cell(i, j, k)], 1.0f);
    }
    EXPECT_NEAR(expect, 0.3f / 5.0f, 1e-7f);  // the z width 0.3 of layer 5 holds it
    EXPECT_NEAR(VolumeGates.RotatingGateStepCap, expect, 1e-7f);
    VolumeGates = VolumeGateTable{};
}

}  // namespace
