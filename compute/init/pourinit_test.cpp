#include "compute/init/pourinit.h"

#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/init/inithooks.h"
#include "compute/init/processmodules.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// 3x3x3: cast entity 1 along the X- face at (j, k) = (2..4, 3), mould elsewhere; entity 3 a
// gate entity of one cell.
struct Model {
    InputState s;
    TempProject p{"pourinit"};
    std::vector<int> updated;
    Model() {
        MeshModel m;
        m.resize(3, 3, 3, 2);
        m.entities.push_back({3, 1, 16, "Gate", "gate", 0});
        for (int j = 0; j < 3; ++j) m.at(0, j, 1) = 1;
        m.at(2, 1, 1) = 3;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        BuildCastEntityList(s);
        s.Control.AnalysisRunMode = 3;
        s.Run.ReferenceTemperature = 0.0f;
        s.Materials.Entities.resize(4);
        s.Materials.Entities[1].InitialTemperature = 700.0f;
        s.Materials.Entities[3].InitialTemperature = 710.0f;
        // The ghost layer in front of the cast cells is part of the flow cells (as after the
        // first pour's gate set-up).
        for (int j = 2; j <= 4; ++j) s.Mesh.EntityOfNode[MeshGrid.ijk(1, j, 3)] = 1;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        for (int j = 2; j <= 4; ++j) s.Mesh.EntityOfNode[MeshGrid.ijk(1, j, 3)] = 0; // emptied since
        InitSteps = InitHooks{};
        InitSteps.UpdateCellProperties = [this](int n) { updated.push_back(n); };
        s.Inflow.GateCount = 1;
        s.Inflow.Gates.resize(12);
        s.Inflow.Conditions.resize(2);
        GateRecord& g = s.Inflow.Gates[1];
        g.Direction = 1;
        const float ext[4] = {0, 2, 3, 2}; // j = 1..4 (the ghost row j = 1 is passed over), k = 3
        std::copy(ext, ext + 4, g.Extent);
        s.Process.VolumeGateCount = 1;
        s.Process.VolumeGates.resize(2);
        s.Process.VolumeGates[1].Entity = 3;
    }
    ~Model() { clear_memory(); }
};

} // namespace

TEST(PourInit, GateCellsAndGateEntitiesArePrimedAgain) {
    Model m;
    InitGateCellsForPouring(m.s);
    EXPECT_EQ(GateOpen[1], 1);
    EXPECT_EQ(m.updated.size(), 3u); // the cast rows only
    for (int j = 2; j <= 4; ++j) {
        const int ghost = MeshGrid.ijk(1, j, 3);
        EXPECT_EQ(m.s.Mesh.EntityOfNode[ghost], 1);
        EXPECT_FLOAT_EQ(Temperature[ghost], 700.0f);
        EXPECT_EQ(FlowCells.CellState[FlowCells.GridToCell[ghost]], 4);
        EXPECT_EQ(FlowCells.WetFlag[FlowCells.GridToCell[ghost]], 1);
    }
    const int gateNode = MeshGrid.ijk(4, 3, 3), c = FlowCells.GridToCell[gateNode];
    EXPECT_EQ(FluidFraction[c], 1.0f);
    EXPECT_EQ(FluidFractionOld[c], 1.0f);
    EXPECT_FLOAT_EQ(Temperature[gateNode], 710.0f);
    EXPECT_EQ(ProcessModules.GateEntityState[1], 1);
}

TEST(PourInit, PouringCircleLeavesCellsOnItsEdgeOut) {
    Model m;
    GateCondition& c = m.s.Inflow.Conditions[1];
    c.DirectPouring = 1;
    // Centre at the middle row (y = 1.5 cm, z = 1.5 cm), radius 1 cm: the neighbours' centres
    // lie exactly on the circle.
    c.DirectPouringRegion[0] = 0, c.DirectPouringRegion[1] = 1.5f, c.DirectPouringRegion[2] = 1.5f;
    c.DirectPouringRegion[3] = 1.0f;
    InitGateCellsForPouring(m.s);
    ASSERT_EQ(m.updated.size(), 1u);
    EXPECT_EQ(m.updated[0], MeshGrid.ijk(1, 3, 3));
}
