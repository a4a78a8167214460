#include "compute/init/castcontacts.h"

#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

PropertyTable Table(std::vector<float> x, std::vector<float> y) {
    PropertyTable t;
    t.count = int(x.size());
    t.x = x, t.y = y;
    t.x.insert(t.x.begin(), x.front()), t.x.push_back(x.back());
    t.y.insert(t.y.begin(), y.front()), t.y.push_back(y.back());
    return t;
}

// 4x3x3 interior; row (j, k) = (3, 3): entity 1 at i = 2 and 4, entity 3 (a sleeve, type 4) at
// i = 3 between them, entity 4 alone at (5, 2, 2); mould elsewhere. Entity 1 also at the
// X- ghost node of the row (a gate cell).
InputState Model() {
    MeshModel m;
    m.resize(4, 3, 3, 2);
    m.entities.push_back({3, 1, 4, "Sleeve", "sleeve", 0});
    m.entities.push_back({4, 1, 1, "Cavity", "lone", 0});
    m.at(0, 1, 1) = 1, m.at(2, 1, 1) = 1, m.at(1, 1, 1) = 3;
    m.at(3, 0, 0) = 4;
    InputState s;
    std::string error;
    EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
    s.Mesh.EntityOfNode[MeshGrid.ijk(1, 3, 3)] = 1;
    BuildCastEntityList(s);
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    InitCellStates(s);
    return s;
}

} // namespace

TEST(CastContacts, ListsBoxesPlanesAndAreas) {
    InputState s = Model();
    BuildCastCellsAndContacts(s, ContactInputs{});
    const CastCellListStore& cl = CastCellList;
    ASSERT_EQ(cl.NCASTCELL, 4);
    EXPECT_EQ(cl.I[1], 5); // (5, 2, 2) comes first: k outermost
    EXPECT_EQ(cl.I[2], 2);
    EXPECT_EQ(cl.NCASTCELLMIN, 5);
    EXPECT_EQ(cl.I[5], 1);
    EXPECT_EQ(CastContacts.NCASTCELLEXT, 5);
    EXPECT_EQ(CastContacts.CastBox[0], 5);
    EXPECT_EQ(CastContacts.CastBox[1], 2);
    EXPECT_EQ(CastContacts.CastBoxCore[0], 5); // without the sleeve cell at i = 3 the box is the same in i
    EXPECT_EQ(CastContacts.CastBoxCore[4], 3);

    const EntityCellRecord& sleeve = CastContacts.EntityCellList[3];
    ASSERT_EQ(sleeve.PartnerCount, 1);
    EXPECT_EQ(sleeve.Partners[1], 1);
    ASSERT_EQ(sleeve.PlaneTotal(), 1);
    EXPECT_EQ(sleeve.PlaneMaskX[1], 3); // both x faces touch entity 1
    EXPECT_EQ(sleeve.PlaneMaskY[1], 0);
    EXPECT_FLOAT_EQ(sleeve.ContactArea[1 + 1], 1.0f); // counted once
    const EntityCellRecord& cavity = CastContacts.EntityCellList[1];
    EXPECT_EQ(cavity.PlaneTotal(), 2);
    EXPECT_FLOAT_EQ(cavity.ContactArea[3 + 1], 2.0f);
    EXPECT_FLOAT_EQ(cavity.Volume, 2.0f);
    EXPECT_EQ(cavity.CellCount, 2);
    const EntityCellRecord& lone = CastContacts.EntityCellList[4];
    EXPECT_EQ(lone.PartnerCount, 0);
    EXPECT_EQ(lone.PlaneTotal(), 0);
    // Wall layer: the lone cell is alone in the mould (state -1) but cast, so not a wall
    // cell; the mould flow cells around the casting are.
    EXPECT_GT(CastContacts.NCASTCELLWALL, CastContacts.NCASTCELLEXT);
    EXPECT_EQ(CastContacts.EntityCellList[2].CellCount, 36 - 4);
}

TEST(CastContacts, GatesOutletsEndTimesAndReach) {
    InputState s = Model();
    s.Inflow.GateCount = 2;
    s.Inflow.Gates.resize(13);
    s.Inflow.Conditions.resize(3);
    for (int g = 1; g <= 2; ++g) {
        s.Inflow.Gates[g].Direction = 1;
        const float ext[4] = {2, 2, 2, 2}; // X- at (j, k) = (3, 3)
        std::copy(ext, ext + 4, s.Inflow.Gates[g].Extent);
    }
    s.Inflow.Conditions[1].Flow[0] = Table({0, 1, 2}, {5, 5, 0});
    s.Inflow.Conditions[2].Flow[0] = Table({0, 1}, {5, 5});
    s.Hpdc.OutletCount = 1;
    s.Hpdc.Outlets.resize(2);
    const int out[6] = {0, 2, 2, 2, 2, 2}; // X+ at (3, 3): no entity-1 node there
    std::copy(out, out + 6, s.Hpdc.Outlets[1].Extent);
    ContactInputs in;
    in.GateEntities = {{}, {1}, {0}};
    in.GateConditionType = {{}, {{7, 0, 0}}, {{8, 0, 0}}};
    in.OutletEntities = {{}, {1, 1}};
    BuildCastCellsAndContacts(s, in);
    const EntityCellRecord& cavity = CastContacts.EntityCellList[1];
    // Partners: entity 3, the outlet twice, gate 1.
    ASSERT_EQ(cavity.PartnerCount, 4);
    EXPECT_EQ(cavity.Partners[2], 0);
    EXPECT_EQ(cavity.Partners[3], 0);
    EXPECT_EQ(cavity.PartnerPlaneCount[2], cavity.PartnerPlaneCount[3]);
    EXPECT_EQ(cavity.Partners[4], -1);
    EXPECT_EQ(cavity.PartnerSource[4], 1);
    ASSERT_EQ(cavity.PartnerPlaneCount[4], 1);
    const int plane = cavity.PlaneTotal();
    EXPECT_EQ(cavity.PlaneI[plane], 2);
    EXPECT_EQ(cavity.PlaneMaskX[plane], 2); // the gate is on the minus side
    ASSERT_EQ(cavity.GateType.size(), 3u);
    EXPECT_EQ(cavity.GateType[1], 7);
    EXPECT_EQ(cavity.GateType[2], 255);
    EXPECT_FLOAT_EQ(cavity.GateEndTime[1], 2.0f);
    EXPECT_FLOAT_EQ(cavity.GateEndTime[2], 1e10f);
    // Gate 1 reaches the cavity and the sleeve: class 2. Gate 2 sits on entity 0: class 0.
    EXPECT_EQ(CastContacts.GateReaches[1].Count, 2);
    EXPECT_EQ(CastContacts.GateReaches[1].ReachClass, 2);
    EXPECT_EQ(CastContacts.GateReaches[2].ReachClass, 0);
    EXPECT_EQ(CastContacts.GateReaches[2].Count, 0);
}
