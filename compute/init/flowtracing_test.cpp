/*
 * Sets up a one-row mould model and checks what InitFlowTracing makes of it: tracer numbers,
 * source nodes, the header of the result file, and the two cases in which tracing is switched off.
 * Each model reads a small binary mesh into an InputState, then runs the grid, cell, contact and
 * field steps in that order, because each test then looks up cells through GridToCell and fields
 * that those steps fill. The results land in the globals FlowTracing, FlowCells and MeshGrid, so
 * one model has to be gone before the next is built.
 */
#include "compute/init/flowtracing.h"

#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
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

// Four columns interleave the two halves of the labels (1 3 2 4). An odd count of 5 puts the last
// label in front of that same pattern. With b = 1 each label moves up by one, so six columns start
// at 2 and end at 7.
TEST(FlowTracing, ColumnLabels) {
    const auto run = [](int b, int m) {
        std::string s;
        for (int c = 1; c <= m; ++c) s += std::to_string(TracerLabel(b, m, c)) + " ";
        return s;
    };
    EXPECT_EQ(run(0, 3), "1 2 3 ");
    EXPECT_EQ(run(0, 4), "1 3 2 4 ");
    EXPECT_EQ(run(0, 5), "5 1 3 2 4 ");
    EXPECT_EQ(run(1, 6), "2 5 3 6 4 7 ");
}

namespace {

// Row (j, k) = (3, 3) along x: ingate A (type 2) at i = 2, cavity (type 1) at i = 3..5,
// ingate B (type 2) at i = 6; melt in the first cavity cell.
struct Model {
    InputState s;
    TempProject p{"flowtracing"};
    explicit Model(int ingateType = 2) {
        MeshModel m;
        m.resize(5, 3, 3, 2);
        m.entities.push_back({3, 1, ingateType, "Ingate", "a", 0});
        m.entities.push_back({4, 1, ingateType, "Ingate", "b", 0});
        // Mesh indices start at 0 and grid indices at 2, so at(0, 1, 1) is grid node (2, 3, 3) and
        // at(4, 1, 1) is (6, 3, 3).
        m.at(0, 1, 1) = 3, m.at(1, 1, 1) = 1, m.at(2, 1, 1) = 1, m.at(3, 1, 1) = 1, m.at(4, 1, 1) = 4;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        BuildCastEntityList(s);
        s.Control.AnalysisRunMode = 3;
        s.Optional.FlowTracingOn = 1;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        // Has to follow the allocation, since FluidFraction belongs to the field store. It is
        // indexed by flow cell, hence the lookup through GridToCell.
        FluidFraction[FlowCells.GridToCell[MeshGrid.ijk(3, 3, 3)]] = 1.0f;
    }
    ~Model() { clear_memory(); }
};

} // namespace

TEST(FlowTracing, TwoInterfacesGiveThreeTracersAndTheHeader) {
    Model m;
    ASSERT_TRUE(InitFlowTracing(m.s, m.p.paths(), false));
    EXPECT_EQ(m.s.Optional.FlowTracingOn, 1);
    EXPECT_EQ(FlowTracing.TracerMode, 1);
    EXPECT_EQ(FlowTracing.TracerCount, 3);
    EXPECT_EQ(TempProject::Read(m.p.dir() / "P_Res" / "FlowTracing.dat"),
              "        Time\t     GATE-01\t     GATE-02\t     GATE-03\n");
    // The ends are 1-based positions in TracerSourceNodes: tracer 2 ends at 1 and tracer 3 at 2,
    // so each owns one node. Tracer 1 is the melt already in the cavity.
    const int first = FlowTracing.TracerSourceEnd[2];
    EXPECT_EQ(first, 1);
    EXPECT_EQ(FlowTracing.TracerSourceNodes[1], MeshGrid.ijk(2, 3, 3));
    EXPECT_EQ(FlowTracing.TracerSourceEnd[3], 2);
    EXPECT_EQ(FlowTracing.TracerSourceNodes[2], MeshGrid.ijk(6, 3, 3));
    const int c = FlowCells.GridToCell[MeshGrid.ijk(3, 3, 3)];
    EXPECT_EQ(FlowTracing.TracerOfCell[c], 1);
    EXPECT_EQ(FlowTracing.TracerFields[1][c], 1.0f);
    EXPECT_DOUBLE_EQ(FlowTracing.TracerVolume[1], 1.0);
}

TEST(FlowTracing, ClosedFacesAndSingleGatesSwitchItOff) {
    {
        // Both interfaces closed (open area 1e-6): no type-2 source; no gate: off.
        Model m;
        // A face fraction is kept at the cell on the lower side of the face: cell 2 holds the face
        // between 2 and 3, cell 5 the one between 5 and 6.
        FlowCells.CellFaceFractionX[FlowCells.GridToCell[MeshGrid.ijk(2, 3, 3)]] = 1e-6f;
        FlowCells.CellFaceFractionX[FlowCells.GridToCell[MeshGrid.ijk(5, 3, 3)]] = 1e-6f;
        ASSERT_TRUE(InitFlowTracing(m.s, m.p.paths(), false));
        // Switching off is not a failure: the call still returns true, and the result shows in
        // FlowTracingOn and the log.
        EXPECT_EQ(m.s.Optional.FlowTracingOn, 0);
        EXPECT_NE(m.p.Log().find(" Flow tracing is switched off: no inlet to trace.\n"), std::string::npos);
    }
    {
        // No ingates (types 0) and one gate: a single tracer.
        Model m(0);
        m.s.Inflow.GateCount = 1;
        m.s.Inflow.Gates.resize(12);
        ASSERT_TRUE(InitFlowTracing(m.s, m.p.paths(), false));
        EXPECT_EQ(m.s.Optional.FlowTracingOn, 0);
        EXPECT_NE(m.p.Log().find("a single tracer"), std::string::npos);
    }
}
