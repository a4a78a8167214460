/*
 * Runs InitGateCells on a small hand-built grid and checks counts, inflow, ghost nodes, entity
 * lists and refusals against numbers that can be worked out by hand. A case builds a GateModel,
 * adds gates or outlets, calls InitGateCells and reads the results from the model's InputState and
 * the globals GateSetup and GateOpen. The GateModel constructor rebuilds MeshGrid and clears both
 * globals, so checks on one model must be finished before the next is built.
 */
#include "compute/fill/gatecells.h"

#include "compute/init/pourinit.h"
#include "compute/input/inputstate.h"
#include "compute/input/meshreader.h"
#include "compute/state/runfault.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tn::compute;

namespace {

// The three ordinates are equal, so the expected rates do not depend on where the table is read.
PropertyTable Constant(float v) {
    PropertyTable t;
    t.count = 1;
    t.x = {-1e-10f, 0, 1e10f};
    t.y = {v, v, v};
    return t;
}

// A 4 x 3 x 3 interior of 1 cm cells (x 2 cm wide), cast entity 1 inside, mould entity 2 at
// inner node (2, 3, 3); gates and outlets added by the cases.
struct GateModel {
    InputState s;
    GateModel(int gates) {
        SolverGrid& g = MeshGrid;
        g = SolverGrid{};
        g.IMAX = 6, g.JMAX = 5, g.KMAX = 5, g.IJ = 30, g.NGRID = 150;
        g.dx.assign(7, 2.0f), g.dy.assign(6, 1.0f), g.dz.assign(6, 1.0f);
        // The first interior node, i = 2, has its centre at 2 x 2 - 3 = 1 cm, which puts the low
        // face of the interior at x = 0; in y and z node 2 lies at 0.5.
        for (int i = 0; i <= 6; ++i)
            g.xc.push_back(2.0f * float(i) - 3.0f);
        for (int j = 0; j <= 5; ++j)
            g.yc.push_back(float(j) - 1.5f), g.zc.push_back(float(j) - 1.5f);
        s.Mesh.EntityCount = 3;
        s.Mesh.EntityMaterial = {0, 1, 2, 1};
        // The outer node layer keeps entity 0, which lets a case see whether a ghost node was
        // written.
        s.Mesh.EntityOfNode.assign(151, 0);
        for (int k = 2; k <= 4; ++k)
            for (int j = 2; j <= 4; ++j)
                for (int i = 2; i <= 5; ++i)
                    s.Mesh.EntityOfNode[std::size_t(g.ijk(i, j, k))] = 1;
        s.Mesh.EntityOfNode[std::size_t(g.ijk(2, 3, 3))] = 2;
        s.Inflow.GateCount = gates;
        s.Inflow.Gates.resize(std::size_t(gates) + 11);
        s.Inflow.Conditions.resize(std::size_t(gates) + 1);
        s.Modules.GateConditionKind.assign(std::size_t(gates) + 1, 0);
        s.Run.BodyForce[2] = -980.0f;
        GateOpen.clear();
        GateSetup = GateSetupState{};
    }
    // Gate g on face d over in-face cells (a0..a1, b0..b1) with velocity v along the normal.
    void Gate(int g, int d, int a0, int b0, int a1, int b1, float v, int kind = 0) {
        GateRecord& r = s.Inflow.Gates[std::size_t(g)];
        r.Direction = float(d);
        r.Extent[0] = float(a0), r.Extent[1] = float(b0), r.Extent[2] = float(a1), r.Extent[3] = float(b1);
        GateCondition& c = s.Inflow.Conditions[std::size_t(g)];
        c.FlowKind = kind;
        // Faces pair up by axis: 1 and 2 give component 0, 3 and 4 give 1, 5 and 6 give 2.
        // Direction 9, used by one case, gives 4, so its three tables are all zero.
        for (int k = 0; k < 3; ++k)
            c.Flow[k] = Constant(k == (d - 1) / 2 ? v : 0.0f);
    }
};

// The last two fields are the expected results: rate is cells x face area x velocity into the
// domain. In the last row +10 on the Z+ face points outward through one face of 2 cm2, hence -20.
struct GateCase {
    const char* name;
    int face, a0, b0, a1, b1;
    float v;
    int cells;
    float rate;
};

// X faces are 1 x 1 cm; the node (2, 3, 3) behind the X- face is mould.
const GateCase kGates[] = {
    {"X- gate, one node behind it mould", 1, 1, 1, 3, 3, 50.0f, 8, 8 * 50.0f},
    {"X+ gate with a negative velocity adds the same", 2, 1, 1, 3, 3, -50.0f, 9, 9 * 50.0f},
    {"Z- gate, 2 cm by 1 cm faces", 5, 1, 1, 4, 3, 10.0f, 12, 12 * 2 * 10.0f},
    {"outflow on a gate counts negative", 6, 2, 2, 2, 2, 10.0f, 1, -2 * 10.0f},
};

TEST(InitGateCells, CountsCellsAndSumsInflow) {
    for (const auto& c : kGates) {
        SCOPED_TRACE(c.name);
        GateModel m(1);
        m.Gate(1, c.face, c.a0, c.b0, c.a1, c.b1, c.v);
        InitGateCells(m.s);
        EXPECT_EQ(GateSetup.NGATECELL, c.cells);
        EXPECT_FLOAT_EQ(GateSetup.INFLOW_RATE, c.rate);
        EXPECT_EQ(GateSetup.GATE_PRESSURE, 0);
        ASSERT_EQ(GateOpen.size(), 2u);
        EXPECT_EQ(GateOpen[1], 1);
        EXPECT_EQ(GateSetup.GateEntityList[1], (std::vector<int16_t>{0, 1}));
    }
    GateModel m(1);
    m.Gate(1, 1, 1, 1, 3, 3, 50.0f);
    InitGateCells(m.s);
    EXPECT_EQ(m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(1, 2, 2))], 1);
    EXPECT_EQ(m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(1, 3, 3))], 0); // mould behind: untouched
    // A later cycle recounts from zero.
    m.s.Run.CycleNumber = 2;
    // Counts added on top of the first call would show 16 cells and a rate of 800 here.
    InitGateCells(m.s);
    EXPECT_EQ(GateSetup.NGATECELL, 8);
    EXPECT_FLOAT_EQ(GateSetup.INFLOW_RATE, 8 * 50.0f);
}

TEST(InitGateCells, HeadGateBecomesAVelocityGateOnce) {
    GateModel m(1);
    m.Gate(1, 5, 1, 1, 4, 3, 20.0f, 2);
    InitGateCells(m.s);
    EXPECT_EQ(m.s.Inflow.Conditions[1].FlowKind, 0);
    EXPECT_NEAR(m.s.Inflow.Gates[1].Velocity[2], std::sqrt(2.0f * 980.0f * 20.0f), 1e-3);
    EXPECT_NEAR(m.s.Inflow.Gates[1].Velocity[2], 198.0f, 0.1f);
    EXPECT_EQ(GateSetup.GATE_PRESSURE, 0);
    // The gate is now a velocity gate and must be left alone: a second conversion would take
    // 197.99 for a head and give sqrt(2 x 980 x 197.99), about 623.
    InitGateCells(m.s);
    EXPECT_NEAR(m.s.Inflow.Gates[1].Velocity[2], 197.99f, 0.01f);
    // On a + face the velocity points out of the table's face, into the domain.
    GateModel p(1);
    p.Gate(1, 2, 1, 1, 3, 3, 20.0f, 2);
    InitGateCells(p.s);
    EXPECT_NEAR(p.s.Inflow.Gates[1].Velocity[0], -197.99f, 0.01f);
    EXPECT_GT(GateSetup.INFLOW_RATE, 0.0f);
}

TEST(InitGateCells, PressureGateAndPressureVolumeGateSelectThePressurePaths) {
    GateModel m(2);
    m.Gate(1, 1, 1, 1, 3, 3, 50.0f);
    m.Gate(2, 9, 1, 1, 1, 1, 0.0f, 1); // no face: no cells, still a pressure gate
    InitGateCells(m.s);
    EXPECT_EQ(GateSetup.GATE_PRESSURE, 1);
    EXPECT_EQ(m.s.Switches.GatePressureFlag, 1);
    EXPECT_EQ(GateSetup.NGATECELL, 8);
    GateModel v(1);
    v.Gate(1, 1, 1, 1, 3, 3, 50.0f);
    v.s.Process.VolumeGateCount = 2;
    v.s.Process.VolumeGates.resize(3);
    // One volume gate of kind 2 is enough to set GATE_PRESSURE, although gate 1 is a velocity
    // gate; both volume gates still start switched on.
    v.s.Process.VolumeGates[2].FlowKind = 2;
    InitGateCells(v.s);
    EXPECT_EQ(GateSetup.GATE_PRESSURE, 1);
    EXPECT_EQ(GateSetup.VolGateInflowOn, (std::vector<int16_t>{0, 1, 1}));
}

TEST(InitGateCells, DirectPouringCircleTakesNodesStrictlyInside) {
    GateModel m(1);
    // The index box alone covers 4 x 3 = 12 cells, so a count of 3 shows that the circle was
    // applied.
    m.Gate(1, 5, 1, 1, 4, 3, 10.0f);
    // Centre on node (3, 3): x 3, y 1.5; radius 2 reaches (4, 3) at x 5 exactly: out.
    m.s.Inflow.Conditions[1].DirectPouring = 1;
    const float region[4] = {3.0f, 1.5f, 0.0f, 2.0f};
    std::copy(region, region + 4, m.s.Inflow.Conditions[1].DirectPouringRegion);
    InitGateCells(m.s);
    // Inside: (3, 2), (3, 3), (3, 4) at distance 0 and 1; (2, 3) and (4, 3) at 2: out.
    EXPECT_EQ(GateSetup.NGATECELL, 3);
}

TEST(InitGateCells, BoxOutsideTheFaceIsRefusedNamingTheGate) {
    GateModel m(2);
    m.Gate(1, 1, 1, 1, 3, 3, 50.0f);
    m.Gate(2, 3, 1, 1, 5, 3, 50.0f); // x runs 1..4 on the Y- face
    try {
        // Gate 1 is valid, so the message has to carry the number of the gate that failed.
        InitGateCells(m.s);
        FAIL() << "accepted";
    } catch (const RunFault& e) {
        EXPECT_STREQ(e.what(), "gate 2: index box 1..5 x 1..3 lies outside the Y- face of the grid");
    }
    GateModel o(0);
    o.s.Hpdc.OutletCount = 1;
    o.s.Hpdc.Outlets.resize(2);
    // From index 1 on the entries are face, low pair, high pair. The first low number is 0, below
    // the first cell number 1.
    const int32_t bad[6] = {0, 6, 0, 1, 2, 2};
    std::copy(bad, bad + 6, o.s.Hpdc.Outlets[1].Extent);
    EXPECT_THROW(InitGateCells(o.s), RunFault);
}

TEST(InitGateCells, OutletsListTheirEntitiesAndSymmetryFacesMirror) {
    GateModel m(0);
    // Entity 3 is cast like entity 1, so the outlet must list both, and the ghost node above this
    // one must take 3 instead of 1.
    m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(5, 2, 4))] = 3;
    m.s.Hpdc.OutletCount = 1;
    m.s.Hpdc.Outlets.resize(2);
    const int32_t out[6] = {0, 6, 1, 1, 4, 3}; // Z+ face, whole
    std::copy(out, out + 6, m.s.Hpdc.Outlets[1].Extent);
    m.s.Inflow.Faces[2].Symmetric = 1; // Y-
    InitGateCells(m.s);
    EXPECT_EQ(GateSetup.OutletEntityList[1], (std::vector<int16_t>{0, 1, 3}));
    EXPECT_EQ(GateSetup.NGATECELL, 0);
    EXPECT_EQ(m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(5, 2, 5))], 3);
    EXPECT_EQ(m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(3, 1, 3))], 1);
    EXPECT_EQ(m.s.Mesh.EntityOfNode[std::size_t(MeshGrid.ijk(2, 1, 3))], 1); // (2,2,3) is cast
}

} // namespace
