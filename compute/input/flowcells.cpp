/*
 * Turns the mesh and the gate, outlet and symmetry records into the compact cell arrays kept in
 * FlowCells. The inlet step first opens cut cells towards the ghost layer in the node arrays. The
 * numbering then fixes GridToCell and NCELL, on which the fractions, the cell states and finally
 * the gate list are built. Building the fractions releases the node arrays of the cut cells, so
 * the inlet step has to come earlier. Rectangles on the faces are walked by one shared helper,
 * which drops pairs outside the face.
 */
#include "compute/input/flowcells.h"

#include "compute/input/meshreader.h"

#include <algorithm>
#include <cmath>

namespace tn::compute {

// One instance serves the whole program, and the steps below pass results to each other through
// it. A step run out of order would work on sizes and numbers left by an earlier run.
FlowCellStore FlowCells;

namespace {

// The boundary node (interior, next to the face) and the ghost node beyond it for one
// (first, second) pair of a face rectangle; false when the pair is outside the face.
bool FaceNodes(const SolverGrid& g, int dir, int first, int second, int32_t& b, int32_t& ghost, int idx[3]) {
    // Node 1 is the ghost layer, so extent 1 means node 2. With 3 interior cells the nodes run
    // from 1 to 5, and extents 1 to 3 map to nodes 2 to 4.
    const int f = first + 1, s = second + 1; // extent indices are 1-based interior cells
    int i = 0, j = 0, k = 0, gi = 0, gj = 0, gk = 0;
    // Odd directions are the low faces and even ones the high faces of x, y and z. The first index
    // runs along x, except on the x faces, where it runs along y. The second runs along z, except
    // on the z faces, where it runs along y.
    switch (dir) {
    case 1: case 2:
        if (f < 2 || f > g.JM1 || s < 2 || s > g.KM1) return false;
        j = gj = f, k = gk = s;
        i = dir == 1 ? 2 : g.IM1, gi = dir == 1 ? 1 : g.IMAX;
        break;
    case 3: case 4:
        if (f < 2 || f > g.IM1 || s < 2 || s > g.KM1) return false;
        i = gi = f, k = gk = s;
        j = dir == 3 ? 2 : g.JM1, gj = dir == 3 ? 1 : g.JMAX;
        break;
    case 5: case 6:
        if (f < 2 || f > g.IM1 || s < 2 || s > g.JM1) return false;
        i = gi = f, j = gj = s;
        k = dir == 5 ? 2 : g.KM1, gk = dir == 5 ? 1 : g.KMAX;
        break;
    default:
        // An unknown direction makes each pair fail, so its rectangle counts as empty.
        return false;
    }
    b = g.ijk(i, j, k);
    ghost = g.ijk(gi, gj, gk);
    // The indices handed back are those of the ghost node, not of b.
    idx[0] = gi, idx[1] = gj, idx[2] = gk;
    return true;
}

// Calls fn(b, ghost, idx) for every pair of a rectangle, second axis outermost.
template <class Fn> void ForRectangle(const SolverGrid& g, int dir, const int ext[4], Fn fn) {
    // A rectangle whose high end lies below its low end visits nothing.
    for (int s = ext[1]; s <= ext[3]; ++s)
        for (int f = ext[0]; f <= ext[2]; ++f) {
            int32_t b, ghost;
            int idx[3];
            // Pairs are tested one by one, so a rectangle that overhangs the face still delivers
            // the part inside it.
            if (FaceNodes(g, dir, f, s, b, ghost, idx)) fn(b, ghost, idx);
        }
}

bool IsCast(const InputState& s, int32_t node) {
    const int32_t e = s.Mesh.EntityOfNode[node];
    return s.Mesh.EntityMaterial[e] == 1; // entity numbers were checked by the mesh readers
}

// A flow cell: selected itself or one of its 26 neighbours is; offsets off the grid are clipped.
template <class Sel> int32_t Number(const SolverGrid& g, Sel selected, std::vector<int32_t>& map, std::vector<float>* volume) {
    // Entry 0 and all nodes without a flow cell stay 0, which sends them to the dummy cell.
    map.assign(std::size_t(g.NGRID) + 1, 0);
    int32_t count = 0;
    for (int k = 1; k <= g.KMAX; ++k)
        for (int j = 1; j <= g.JMAX; ++j)
            for (int i = 1; i <= g.IMAX; ++i) {
                bool flow = false;
                // Clipping is needed because node numbers run on from row to row: i = IMAX + 1
                // would address the first node of the next row and mark cells across the grid.
                for (int kk = std::max(1, k - 1); kk <= std::min(g.KMAX, k + 1) && !flow; ++kk)
                    for (int jj = std::max(1, j - 1); jj <= std::min(g.JMAX, j + 1) && !flow; ++jj)
                        for (int ii = std::max(1, i - 1); ii <= std::min(g.IMAX, i + 1); ++ii)
                            if (selected(g.ijk(ii, jj, kk))) {
                                // The break leaves the innermost loop alone; the flag in the
                                // conditions of the two outer loops ends those.
                                flow = true;
                                break;
                            }
                if (!flow) continue;
                map[g.ijk(i, j, k)] = ++count;
                // The volume is stored by cell number, so the caller's array needs room for as
                // many cells as there are nodes.
                if (volume) (*volume)[count] = g.dz[k] * g.dy[j] * g.dx[i];
            }
    return count;
}

} // namespace

// Gives ghost nodes behind gates and outlets the openness of the cast cell they adjoin, so that a
// cut cell at the border does not block the opening. Face fractions belong to the + side of a
// node. The face between ghost and interior is therefore stored at the ghost on low faces and at b
// on high faces.
void ExtendCutCellsAtInlets(InputState& state) {
    const SolverGrid& g = MeshGrid;
    std::vector<float>& V = state.Mesh.CutCellVolume;
    std::vector<float>& FX = MeshGrid.CutCellFaceFractionX;
    std::vector<float>& FY = MeshGrid.CutCellFaceFractionY;
    std::vector<float>& FZ = MeshGrid.CutCellFaceFractionZ;
    if (V.size() != std::size_t(g.NGRID) + 1) return; // no cut cells
    const auto extend = [&](int dir, int32_t b, int32_t gh) {
        V[gh] = V[b];
        // The two fractions along the face are copied as they are; the one across it is handled
        // separately below.
        if (dir <= 2) FY[gh] = FY[b], FZ[gh] = FZ[b];
        else if (dir <= 4) FX[gh] = FX[b], FZ[gh] = FZ[b];
        else FX[gh] = FX[b], FY[gh] = FY[b];
        float* across = nullptr;
        float opposite = 0.0f;
        switch (dir) {
        case 1: across = &FX[gh], opposite = FX[b]; break;
        case 2: across = &FX[b], opposite = FX[b - 1]; break;
        case 3: across = &FY[gh], opposite = FY[b]; break;
        case 4: across = &FY[b], opposite = FY[b - g.IMAX]; break;
        case 5: across = &FZ[gh], opposite = FZ[b]; break;
        default: across = &FZ[b], opposite = FZ[b - g.IJ]; break;
        }
        // Only a closed face is replaced. With 0 across and 0.6 on the opposite side of b it
        // becomes 0.6, while a face already open by 0.3 keeps its value.
        if (*across < 1e-6f) *across = opposite;
    };
    const InflowSettings& in = state.Inflow;
    for (int n = 1; n <= in.GateCount && n < int(in.Gates.size()); ++n) {
        const GateRecord& gate = in.Gates[n];
        const int dir = int(gate.Direction);
        const int ext[4] = {int(gate.Extent[0]), int(gate.Extent[1]), int(gate.Extent[2]), int(gate.Extent[3])};
        // A gate without a condition record is treated as an ordinary gate, and its whole
        // rectangle is extended.
        const GateCondition* cond = n < int(in.Conditions.size()) ? &in.Conditions[n] : nullptr;
        ForRectangle(g, dir, ext, [&](int32_t b, int32_t gh, const int*) {
            if (!IsCast(state, b)) return;
            if (cond && cond->DirectPouring) {
                // Recovers the 1-based indices from the node number. On a 5 by 5 by 5 grid node 62
                // gives ib = 61 % 5 + 1 = 2, jb = 12 % 5 + 1 = 3 and kb = 61 / 25 + 1 = 3.
                const int ib = (b - 1) % g.IMAX + 1, jb = (b - 1) / g.IMAX % g.JMAX + 1, kb = (b - 1) / g.IJ + 1;
                const float* c = cond->DirectPouringRegion;
                float d1, d2;
                // The distance is measured within the face, so the coordinate normal to it is left
                // out.
                if (dir <= 2) d1 = g.yc[jb] - c[1], d2 = g.zc[kb] - c[2];
                else if (dir <= 4) d1 = g.xc[ib] - c[0], d2 = g.zc[kb] - c[2];
                else d1 = g.xc[ib] - c[0], d2 = g.yc[jb] - c[1];
                // The comparison is strict, so a circle of radius 0 selects no node, not even one
                // at its centre.
                if (!(std::sqrt(d1 * d1 + d2 * d2) < c[3])) return;
            }
            extend(dir, b, gh);
        });
    }
    const HpdcSettings& h = state.Hpdc;
    for (int n = 1; n <= h.OutletCount && n < int(h.Outlets.size()); ++n) {
        const OutletRecord& o = h.Outlets[n];
        // For outlets the direction sits in Extent[1] and the rectangle in the four values after
        // it.
        const int ext[4] = {o.Extent[2], o.Extent[3], o.Extent[4], o.Extent[5]};
        ForRectangle(g, o.Extent[1], ext, [&](int32_t b, int32_t gh, const int*) {
            if (IsCast(state, b)) extend(o.Extent[1], b, gh);
        });
    }
}

// Cast ghost nodes count as selected too, so any change of EntityOfNode at the gates has to be
// made before this step.
void BuildGridToCell(InputState& state) {
    const SolverGrid& g = MeshGrid;
    FlowCellStore& fc = FlowCells;
    std::vector<float> work(std::size_t(g.NGRID) + 1, 0.0f);
    std::vector<uint8_t> cast(std::size_t(g.NGRID) + 1, 0);
    // The flags are worked out once per node because the numbering may ask for the same node up to
    // 27 times.
    for (int32_t n = 1; n <= g.NGRID; ++n) cast[n] = IsCast(state, n);
    fc.NCELL = Number(g, [&](int32_t n) { return cast[n] != 0; }, fc.GridToCell, &work);
    // NCELL is not known until the numbering is done, so volumes are collected in a node-sized
    // array and cut to entries 0..NCELL here.
    fc.CellVolume.assign(work.begin(), work.begin() + fc.NCELL + 1);
    const CoreGasSettings& cg = state.Optional.CoreGas;
    if (cg.On) {
        const std::vector<int32_t>& flag = cg.CoreFlag;
        for (int32_t n = 1; n <= g.NGRID; ++n) {
            const int32_t e = state.Mesh.EntityOfNode[n];
            // The flag array is reused for the core-gas entities. An entity number beyond the end
            // of the list counts as not selected.
            cast[n] = e < int32_t(flag.size()) && flag[e] == 1;
        }
        fc.CoreGasCellCount = Number(g, [&](int32_t n) { return cast[n] != 0; }, fc.CoreGasGridToCell, nullptr);
    }
}

void BuildFlowCellFractions(InputState& state) {
    const SolverGrid& g = MeshGrid;
    FlowCellStore& fc = FlowCells;
    const std::size_t n1 = std::size_t(fc.NCELL) + 1;
    fc.CellVolumeFraction.assign(n1, 0.0f);
    fc.CellFaceFractionX.assign(n1, 0.0f), fc.CellFaceFractionY.assign(n1, 0.0f), fc.CellFaceFractionZ.assign(n1, 0.0f);
    const bool cut = state.Mesh.CutCellVolume.size() == std::size_t(g.NGRID) + 1;
    if (!cut) {
        std::fill(fc.CellVolumeFraction.begin() + 1, fc.CellVolumeFraction.end(), 1.0f);
        std::fill(fc.CellFaceFractionX.begin() + 1, fc.CellFaceFractionX.end(), 1.0f);
        std::fill(fc.CellFaceFractionY.begin() + 1, fc.CellFaceFractionY.end(), 1.0f);
        std::fill(fc.CellFaceFractionZ.begin() + 1, fc.CellFaceFractionZ.end(), 1.0f);
        return;
    }
    for (int32_t n = 1; n <= g.NGRID; ++n) {
        const int32_t c = fc.GridToCell[n];
        if (c <= 0) continue;
        fc.CellFaceFractionX[c] = MeshGrid.CutCellFaceFractionX[n];
        fc.CellFaceFractionY[c] = MeshGrid.CutCellFaceFractionY[n];
        fc.CellFaceFractionZ[c] = MeshGrid.CutCellFaceFractionZ[n];
        fc.CellVolumeFraction[c] = state.Mesh.CutCellVolume[n];
    }
    // Swapping with an empty vector gives the memory back, which clear would not do. Afterwards
    // the size check finds no cut cells, so a second call would fill all fractions with 1.
    std::vector<float>().swap(state.Mesh.CutCellVolume);
    std::vector<float>().swap(MeshGrid.CutCellFaceFractionX);
    std::vector<float>().swap(MeshGrid.CutCellFaceFractionY);
    std::vector<float>().swap(MeshGrid.CutCellFaceFractionZ);
    for (int32_t n = 1; n <= g.NGRID; ++n) {
        const int32_t c = fc.GridToCell[n];
        // A cast cell of volume 1 with fraction 0.25 ends at 0.25. The surrounding non-cast cells
        // keep their full volume whatever their fraction is.
        if (c > 0 && IsCast(state, n)) fc.CellVolume[c] *= fc.CellVolumeFraction[c];
    }
}

void InitCellStates(InputState& state) {
    const SolverGrid& g = MeshGrid;
    FlowCellStore& fc = FlowCells;
    const std::size_t n1 = std::size_t(fc.NCELL) + 1;
    if (fc.CellState.size() != n1) fc.CellState.assign(n1, 0), fc.WetFlag.assign(n1, 0);
    // These defaults are what a ghost cell keeps if the last pass does not copy an interior cell
    // into it.
    std::fill(fc.WetFlag.begin(), fc.WetFlag.end(), int16_t(2));
    std::fill(fc.CellState.begin(), fc.CellState.end(), int16_t(-1));
    const auto& eon = state.Mesh.EntityOfNode;
    const auto& mat = state.Mesh.EntityMaterial;
    const auto& map = fc.GridToCell;
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int32_t node = g.ijk(i, j, k), c = map[node];
                if (c <= 0) continue;
                const int32_t m = mat[eon[node]];
                fc.WetFlag[c] = int16_t(m == 1 ? 1 : m); // void 0, cast 1, else the material
                fc.CellState[c] = int16_t(m == 1 ? 1 : -1);
            }
    // A cast cell alone in the mould takes no part in the flow.
    for (int k = 2; k <= g.KM1; ++k)
        for (int j = 2; j <= g.JM1; ++j)
            for (int i = 2; i <= g.IM1; ++i) {
                const int32_t node = g.ijk(i, j, k), c = map[node];
                if (c <= 0 || fc.CellState[c] < 0) continue;
                // Only the six face neighbours count; a cast cell touching at an edge or corner
                // does not help. Changing states during the pass is harmless, since two cast
                // neighbours keep each other. Ghost cells still hold -1 at this point.
                bool alone = true;
                for (const int32_t d : {1, -1, g.IMAX, -g.IMAX, g.IJ, -g.IJ})
                    if (fc.CellState[map[node + d]] >= 0) alone = false;
                if (alone) fc.CellState[c] = -1, fc.WetFlag[c] = 2;
            }
    // Ghost layer: cast ghost nodes (gate cells) and symmetry faces copy the interior cell.
    for (int dir = 1; dir <= 6; ++dir) {
        const bool symmetric = state.Inflow.Faces[dir - 1].Symmetric != 0;
        const int ext[4] = {1, 1, (dir <= 2 ? g.JBAR : g.IBAR), (dir >= 5 ? g.JBAR : g.KBAR)};
        ForRectangle(g, dir, ext, [&](int32_t b, int32_t gh, const int*) {
            // If the ghost node has a flow cell, so has b, because b lies within one step of each
            // node that could have selected the ghost.
            const int32_t cg = map[gh], cb = map[b];
            if (cg <= 0) return;
            if (IsCast(state, gh) || symmetric) fc.CellState[cg] = fc.CellState[cb], fc.WetFlag[cg] = fc.WetFlag[cb];
        });
    }
    fc.CellState[0] = -1;
    // The fill above left 2 in the dummy cell, so it is put back to 0.
    fc.WetFlag[0] = 0;
    // Ghost cells that copied a cast cell are included in this count.
    fc.GridCastCellCount = int32_t(std::count_if(fc.CellState.begin() + 1, fc.CellState.end(), [](int16_t s) { return s > 0; }));
}

void BuildGateFaceCells(InputState& state) {
    const SolverGrid& g = MeshGrid;
    FlowCellStore& fc = FlowCells;
    GateFaceCellList& l = fc.GateFaceCells;
    // Starting from an empty list drops the entries of an earlier run, also when there are no
    // gates.
    l = GateFaceCellList{};
    const InflowSettings& in = state.Inflow;
    if (in.GateCount < 1) return;
    // The filler at index 0 makes entries run from 1 to Count. All nine arrays have to grow
    // together below, or their indices drift apart.
    for (auto* v : {&l.InnerCell, &l.GhostCell, &l.InnerNode, &l.Kind, &l.Face, &l.Gate, &l.I, &l.J, &l.K}) v->assign(1, 0);
    for (int n = 1; n <= in.GateCount && n < int(in.Gates.size()); ++n) {
        const GateRecord& gate = in.Gates[n];
        const int dir = int(gate.Direction);
        const int ext[4] = {int(gate.Extent[0]), int(gate.Extent[1]), int(gate.Extent[2]), int(gate.Extent[3])};
        ForRectangle(g, dir, ext, [&](int32_t b, int32_t gh, const int* idx) {
            const int32_t cg = fc.GridToCell[gh];
            // A ghost node without a flow cell maps to cell 0, whose state is -1, and is skipped
            // here as well. The states must therefore be set before this step.
            if (fc.CellState.empty() || fc.CellState[cg] <= 0) return;
            l.InnerCell.push_back(fc.GridToCell[b]), l.GhostCell.push_back(cg), l.InnerNode.push_back(b);
            l.Kind.push_back(4), l.Face.push_back(dir), l.Gate.push_back(n);
            l.I.push_back(idx[0]), l.J.push_back(idx[1]), l.K.push_back(idx[2]);
            ++l.Count;
        });
    }
}

void InstallGridHooks(SolverInputHooks& hooks, const SolverInputArgs& args, const std::string& versionText) {
    hooks.readMesh = MakeReadMeshHook(args, versionText);
    hooks.extendCutCellsAtInlets = ExtendCutCellsAtInlets;
    hooks.buildGridToCell = BuildGridToCell;
    hooks.buildFlowCellFractions = BuildFlowCellFractions;
    hooks.initCellStates = InitCellStates;
    hooks.buildGateFaceCells = BuildGateFaceCells;
}

}  // namespace tn::compute
