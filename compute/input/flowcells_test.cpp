/*
 * Builds small meshes, loads them through the binary reader and runs the grid steps on them by
 * hand, in the order each case needs. Loading fills the global MeshGrid and the steps fill the
 * global FlowCells, so a state belongs with the grid of the latest load. Expected numbers are
 * worked out from node positions, where a model cell counted from 0 sits two nodes higher because
 * of the ghost layer.
 */
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// Reads a model through the binary reader (no project: no log, no side file).
InputState Load(MeshModel& m) {
    InputState s;
    std::string error;
    EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
    return s;
}

// Cut cells by hand: every node open, then the given volume fractions.
void OpenCutCells(InputState& s) {
    // The steps recognise cut cells by this exact size, one more than the number of nodes.
    const std::size_t n = std::size_t(MeshGrid.NGRID) + 1;
    s.Mesh.CutCellVolume.assign(n, 1.0f);
    MeshGrid.CutCellFaceFractionX.assign(n, 1.0f);
    MeshGrid.CutCellFaceFractionY.assign(n, 1.0f);
    MeshGrid.CutCellFaceFractionZ.assign(n, 1.0f);
    s.Mesh.CutCellsRead = true;
}

// Adds a gate with a matching condition, both at index GateCount. The first call puts the gate at
// index 1 in front of the spare records and appends its condition after the filler at index 0.
void AddGate(InputState& s, int dir, float lo1, float lo2, float hi1, float hi2) {
    InflowSettings& in = s.Inflow;
    if (in.Gates.empty()) in.Gates.resize(11), in.Conditions.resize(1);
    ++in.GateCount;
    in.Gates.insert(in.Gates.begin() + in.GateCount, GateRecord{});
    in.Conditions.emplace_back();
    // The reference is taken after the insert, which may move the whole vector.
    GateRecord& g = in.Gates[in.GateCount];
    g.Direction = float(dir);
    g.Extent[0] = lo1, g.Extent[1] = lo2, g.Extent[2] = hi1, g.Extent[3] = hi2;
}

} // namespace

TEST(FlowCells, SingleCastNodeGivesTwentySevenCellsInGridOrder) {
    MeshModel m;
    m.resize(5, 5, 5, 2);
    // Model cell 2 is node 4, so its neighbourhood covers nodes 3 to 5 in each direction: 3 · 3 ·
    // 3 = 27 cells.
    m.at(2, 2, 2) = 1;
    InputState s = Load(m);
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    ASSERT_EQ(FlowCells.NCELL, 27);
    int expect = 0;
    for (int k = 3; k <= 5; ++k)
        for (int j = 3; j <= 5; ++j)
            for (int i = 3; i <= 5; ++i) EXPECT_EQ(FlowCells.GridToCell[MeshGrid.ijk(i, j, k)], ++expect);
    // Node 2 is two steps away from the cast node and gets no cell.
    EXPECT_EQ(FlowCells.GridToCell[MeshGrid.ijk(2, 4, 4)], 0);
    // The cast node is the middle one of the 27, so it has number 14.
    EXPECT_FLOAT_EQ(FlowCells.CellVolume[14], 1.0f);
    for (const auto* v : {&FlowCells.CellVolumeFraction, &FlowCells.CellFaceFractionX, &FlowCells.CellFaceFractionZ}) {
        // The dummy entry stays 0 while real cells are fully open.
        EXPECT_EQ((*v)[0], 0.0f);
        EXPECT_TRUE(std::all_of(v->begin() + 1, v->end(), [](float f) { return f == 1.0f; }));
    }
    // Alone in the mould, the cast cell takes no part in the flow.
    InitCellStates(s);
    EXPECT_EQ(FlowCells.CellState[14], -1);
    EXPECT_EQ(FlowCells.WetFlag[14], 2);
    EXPECT_EQ(FlowCells.WetFlag[1], 2); // mould material 2
    EXPECT_EQ(FlowCells.CellState[0], -1);
    EXPECT_EQ(FlowCells.WetFlag[0], 0);
    EXPECT_EQ(FlowCells.GridCastCellCount, 0);
}

TEST(FlowCells, CastCellOnTheInteriorBoundaryMakesGhostNodesFlowCellsWithoutWrapping) {
    MeshModel m;
    m.resize(3, 3, 3, 2);
    // The cast nodes are (2, 2, 2) and (3, 2, 2), so the layer around them reaches the ghost nodes
    // at index 1.
    m.at(0, 0, 0) = 1, m.at(1, 0, 0) = 1;
    InputState s = Load(m);
    BuildGridToCell(s);
    // Nodes (1..4, 1..3, 1..3): 4·3·3.
    EXPECT_EQ(FlowCells.NCELL, 36);
    EXPECT_GT(FlowCells.GridToCell[MeshGrid.ijk(1, 1, 1)], 0);
    // IMAX is 5 here, two steps from the cast node at i = 3, so the node has to stay without a
    // cell.
    EXPECT_EQ(FlowCells.GridToCell[MeshGrid.ijk(MeshGrid.IMAX, 1, 1)], 0);
    EXPECT_EQ(FlowCells.GridToCell[MeshGrid.ijk(1, 1, 4)], 0);
    InitCellStates(s);
    EXPECT_EQ(FlowCells.GridCastCellCount, 2);
    // The ghost cell adjoins a cast cell but is neither cast itself nor on a symmetry face, so it
    // stays outside the flow.
    EXPECT_EQ(FlowCells.CellState[FlowCells.GridToCell[MeshGrid.ijk(1, 2, 2)]], -1);
    // A symmetry face copies the interior state into its ghost cells.
    s.Inflow.Faces[0].Symmetric = 1;
    InitCellStates(s);
    const int ghost = FlowCells.GridToCell[MeshGrid.ijk(1, 2, 2)];
    EXPECT_EQ(FlowCells.CellState[ghost], 1);
    EXPECT_EQ(FlowCells.WetFlag[ghost], 1);
    // The two cast cells plus the ghost cell that now mirrors the first of them.
    EXPECT_EQ(FlowCells.GridCastCellCount, 3);
}

TEST(FlowCells, CutCellVolumeScalesCastCellsOnly) {
    MeshModel m;
    m.resize(3, 3, 3, 2);
    m.at(1, 1, 1) = 1;
    InputState s = Load(m);
    OpenCutCells(s);
    // The mould node is a direct neighbour of the cast node, so both have flow cells and differ
    // only in material.
    const int cast = MeshGrid.ijk(3, 3, 3), mould = MeshGrid.ijk(2, 3, 3);
    s.Mesh.CutCellVolume[cast] = 0.25f;
    s.Mesh.CutCellVolume[mould] = 0.5f;
    MeshGrid.CutCellFaceFractionX[mould] = 0.3f;
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    const int c = FlowCells.GridToCell[cast], w = FlowCells.GridToCell[mould];
    EXPECT_FLOAT_EQ(FlowCells.CellVolume[c], 0.25f);
    // The mould cell keeps volume 1 although its fraction is 0.5; the fraction is still stored for
    // it.
    EXPECT_FLOAT_EQ(FlowCells.CellVolume[w], 1.0f);
    EXPECT_FLOAT_EQ(FlowCells.CellVolumeFraction[w], 0.5f);
    EXPECT_FLOAT_EQ(FlowCells.CellFaceFractionX[w], 0.3f);
    // The node arrays are given up once their values have moved to the cells.
    EXPECT_TRUE(s.Mesh.CutCellVolume.empty());
    EXPECT_TRUE(MeshGrid.CutCellFaceFractionX.empty());
}

TEST(FlowCells, InletExtensionCopiesTheBoundaryCellIntoTheGhostLayer) {
    MeshModel m;
    m.resize(3, 3, 3, 1);
    // Extent 2 means node 3, so the first two cases address the middle of a face. In the last one,
    // extent 7 becomes node 8, past the interior end at 4.
    struct Case {
        const char* what;
        int dir;
        float ext[4];
        int direct; // 1: pouring circle of radius 0
        bool extended;
    } cases[] = {
        {"X- gate", 1, {2, 2, 2, 2}, 0, true},
        {"X+ gate", 2, {2, 2, 2, 2}, 0, true},
        {"direct pouring of radius 0", 1, {2, 2, 2, 2}, 1, false},
        {"second axis high below low", 1, {2, 2, 2, 1}, 0, false},
        {"first axis high below low", 1, {2, 2, 1, 2}, 0, false},
        {"outside the face", 1, {7, 2, 7, 2}, 0, false},
    };
    for (const Case& c : cases) {
        // Each case loads the mesh again, because the extension changes the cut-cell arrays in
        // place.
        InputState s = Load(m);
        OpenCutCells(s);
        const bool plus = c.dir == 2;
        const int b = MeshGrid.ijk(plus ? MeshGrid.IM1 : 2, 3, 3), g = MeshGrid.ijk(plus ? MeshGrid.IMAX : 1, 3, 3);
        auto& V = s.Mesh.CutCellVolume;
        auto& FX = MeshGrid.CutCellFaceFractionX;
        auto& FY = MeshGrid.CutCellFaceFractionY;
        // The boundary cell gets values other than 1 and the ghost gets 0, so a copy can be told
        // from the untouched state.
        V[b] = 0.4f, FY[b] = 0.7f, V[g] = 0.0f, FY[g] = 0.0f;
        // The domain face closed, the opposite face of the boundary cell open by 0.6.
        if (plus) FX[b] = 0.0f, FX[b - 1] = 0.6f;
        else FX[g] = 0.0f, FX[b] = 0.6f;
        AddGate(s, c.dir, c.ext[0], c.ext[1], c.ext[2], c.ext[3]);
        s.Inflow.Conditions[1].DirectPouring = c.direct;
        ExtendCutCellsAtInlets(s);
        EXPECT_FLOAT_EQ(V[g], c.extended ? 0.4f : 0.0f) << c.what;
        EXPECT_FLOAT_EQ(FY[g], c.extended ? 0.7f : 0.0f) << c.what;
        // The face on the domain border is stored at b on the high side and at the ghost on the
        // low side.
        EXPECT_FLOAT_EQ(plus ? FX[b] : FX[g], c.extended ? 0.6f : 0.0f) << c.what;
    }
}

TEST(FlowCells, GateFaceCellsOfAnXPlusGateHoldTheGhostIndices) {
    MeshModel m;
    m.resize(3, 3, 3, 1);
    InputState s = Load(m);
    AddGate(s, 2, 1, 2, 2, 2); // j = 2..3, k = 3 on the X+ face
    // The gate's ghost nodes carry melt (as the gate set-up marks them).
    for (int j = 2; j <= 3; ++j) s.Mesh.EntityOfNode[MeshGrid.ijk(MeshGrid.IMAX, j, 3)] = 1;
    // The map and the states read the entity of the ghost nodes, so these were marked before this
    // call. Without the mark the ghost cells would stay at -1 and the list would be empty.
    BuildGridToCell(s);
    BuildFlowCellFractions(s);
    InitCellStates(s);
    BuildGateFaceCells(s);
    const GateFaceCellList& l = FlowCells.GateFaceCells;
    ASSERT_EQ(l.Count, 2);
    // Entries follow the rectangle with its first axis fastest, here j, so entry 1 is at j = 2 and
    // entry 2 at j = 3.
    for (int e = 1; e <= 2; ++e) {
        EXPECT_EQ(l.I[e], MeshGrid.IMAX);
        EXPECT_EQ(l.J[e], e + 1);
        EXPECT_EQ(l.K[e], 3);
        // The inner node is one step inside the face, at IM1, with the same j and k as the ghost.
        EXPECT_EQ(l.InnerNode[e], MeshGrid.ijk(MeshGrid.IM1, e + 1, 3));
        EXPECT_EQ(l.InnerCell[e], FlowCells.GridToCell[l.InnerNode[e]]);
        EXPECT_EQ(l.Kind[e], 4);
        EXPECT_EQ(l.Face[e], 2);
        EXPECT_EQ(l.Gate[e], 1);
    }
}
