#include "compute/init/flowinit.h"

#include "compute/init/inithooks.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

namespace tn::compute {

CastCellListStore CastCellList;
CellListCounts CellLists;
InitHooks InitSteps;

void CallInitStep(const std::function<void()>& step, const char* name) {
    if (!step) throw RunFault(std::string(name) + " is not available in this build.");
    step();
}

namespace {

// Appends (i, j, k) to a list of the store; the lists hold NCELL + 1 entries and every entry
// is a flow cell, so a list that would pass NCELL means damaged cell tables.
void Append(int16_t* I, int16_t* J, int16_t* K, int32_t& count, int i, int j, int k) {
    if (count >= FieldSizes.NCELL) throw RunFault("cell list longer than the flow cells");
    ++count;
    I[count] = int16_t(i), J[count] = int16_t(j), K[count] = int16_t(k);
}

int32_t* FaceArray(int dir) {
    int32_t* const faces[6] = {FaceCodeXMin, FaceCodeXMax, FaceCodeYMin, FaceCodeYMax, FaceCodeZMin, FaceCodeZMax};
    return faces[dir - 1];
}

// Entry index of face `dir` and the grid node of the entry for (a, b) as node indices.
void FaceEntry(const SolverGrid& g, int dir, int a, int b, int32_t& entry, int32_t& node) {
    switch (dir) {
    case 1: case 2:
        entry = a + g.JMAX * (b - 1), node = g.ijk(dir == 1 ? 1 : g.IMAX, a, b);
        break;
    case 3: case 4:
        entry = a + g.IMAX * (b - 1), node = g.ijk(a, dir == 3 ? 1 : g.JMAX, b);
        break;
    default:
        entry = a + g.IMAX * (b - 1), node = g.ijk(a, b, dir == 5 ? 1 : g.KMAX);
        break;
    }
}

void FaceSize(const SolverGrid& g, int dir, int& na, int& nb) {
    na = dir <= 2 ? g.JMAX : g.IMAX;
    nb = dir <= 4 ? g.KMAX : g.JMAX;
}

// Code `code` on the entries of a box whose cell holds state 1 or more; that cell takes it too.
void MarkBox(const SolverGrid& g, int dir, const int box[4], int code) {
    if (dir < 1 || dir > 6) return;
    int na, nb;
    FaceSize(g, dir, na, nb);
    auto& state = FlowCells.CellState;
    for (int b = box[1] + 1; b <= box[3] + 1; ++b)
        for (int a = box[0] + 1; a <= box[2] + 1; ++a) {
            if (a < 1 || a > na || b < 1 || b > nb) continue; // outside the face: not trusted
            int32_t entry, node;
            FaceEntry(g, dir, a, b, entry, node);
            const int32_t c = FlowCells.GridToCell[node];
            if (state[c] >= 1) {
                FaceArray(dir)[entry] = code;
                state[c] = int16_t(code);
            }
        }
}

} // namespace

void InitFlowFields(const InputState& s, bool restartRun, bool fillingFinished) {
    const SolverGrid& g = MeshGrid;
    const int mode = s.Control.AnalysisRunMode;
    const bool filling = !(mode == 4 || (mode == 3 && s.Switches.SolidificationRunRaised == 1));
    const auto& map = FlowCells.GridToCell;
    auto& state = FlowCells.CellState;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& type = s.Mesh.EntityType;
    if (mode != 4 && s.Modules.BasinPresent > 0)
        for (int32_t n = 1; n <= g.NGRID; ++n)
            if (type[eon[n]] != 5) VelocityU[map[n]] = VelocityV[map[n]] = VelocityW[map[n]] = 0.0f;

    CellListCounts& L = CellLists;
    const CastCellListStore& cl = CastCellList;
    if (filling && s.Optional.Links.RealFlowOn)
        for (int m = 1; m <= cl.ClosedCutCellCount; ++m) state[map[cl.ClosedCutCellList[m]]] = -1;
    L.CastCellCount = L.FluidCellCount = 0;
    if (filling) L.PartialCellCount = 0;
    for (int m = 1; m <= cl.NCASTCELL; ++m) {
        const int i = cl.I[m], j = cl.J[m], k = cl.K[m];
        const int32_t n = map[g.ijk(i, j, k)];
        if (state[n] < 0) continue;
        Append(CastCellI, CastCellJ, CastCellK, L.CastCellCount, i, j, k);
        if (FluidFraction[n] > EmptyFractionLimit) Append(FluidCellI, FluidCellJ, FluidCellK, L.FluidCellCount, i, j, k);
        if (filling && FluidFraction[n] >= EmptyFractionLimit && FluidFraction[n] < FullFractionLimit)
            Append(PartialCellI, PartialCellJ, PartialCellK, L.PartialCellCount, i, j, k);
    }
    L.CastListCount = L.CastCellCount;
    for (int m = cl.NCASTCELL + 1; m <= cl.NCASTCELLMIN; ++m) {
        const int i = cl.I[m], j = cl.J[m], k = cl.K[m];
        if (state[map[g.ijk(i, j, k)]] >= 0) Append(CastCellI, CastCellJ, CastCellK, L.CastListCount, i, j, k);
    }
    if (filling) {
        L.WallCellCount = 0;
        for (int k = 2; k <= g.KM1; ++k)
            for (int j = 2; j <= g.JM1; ++j)
                for (int i = 2; i <= g.IM1; ++i) {
                    const int32_t node = g.ijk(i, j, k);
                    if (state[map[node]] >= 0) continue;
                    for (const int32_t d : {1, -1, g.IMAX, -g.IMAX, g.IJ, -g.IJ})
                        if (state[map[node + d]] >= 0) {
                            Append(WallCellI, WallCellJ, WallCellK, L.WallCellCount, i, j, k);
                            break;
                        }
                }
    }

    for (int dir = 1; dir <= 6; ++dir) {
        int na, nb;
        FaceSize(g, dir, na, nb);
        std::fill(FaceArray(dir), FaceArray(dir) + int64_t(na) * nb + 1, 0);
    }
    for (int dir = 1; dir <= 6; ++dir) {
        if (s.Inflow.Faces[dir - 1].Symmetric != 1) continue;
        int na, nb;
        FaceSize(g, dir, na, nb);
        for (int b = 1; b <= nb; ++b)
            for (int a = 1; a <= na; ++a) {
                int32_t entry, node;
                FaceEntry(g, dir, a, b, entry, node);
                FaceArray(dir)[entry] = 2;
                if (state[map[node]] >= 1) state[map[node]] = 2;
            }
    }
    for (int n = 1; n <= s.Inflow.GateCount && n < int(s.Inflow.Gates.size()); ++n) {
        const GateRecord& r = s.Inflow.Gates[n];
        const int box[4] = {int(r.Extent[0]), int(r.Extent[1]), int(r.Extent[2]), int(r.Extent[3])};
        MarkBox(g, int(r.Direction), box, 4);
    }
    for (int n = 1; n <= s.Hpdc.OutletCount && n < int(s.Hpdc.Outlets.size()); ++n) {
        const OutletRecord& o = s.Hpdc.Outlets[n];
        const int box[4] = {o.Extent[2], o.Extent[3], o.Extent[4], o.Extent[5]};
        MarkBox(g, o.Extent[1], box, 3);
    }
    if (!restartRun && s.Optional.InitDistribution.Enabled) {
        L.InitialFrameFlag = 1;
        CallInitStep(InitSteps.CheckDiskSpaceForProgressResult, "CheckDiskSpaceForProgressResult", 2);
        CallInitStep(InitSteps.PrintTQRVer010002, "PrintTQRVer010002", 0);
    }
    if (mode != 4 && !fillingFinished) CallInitStep(InitSteps.ApplyGatePressureBC, "ApplyGatePressureBC");
}

}  // namespace tn::compute
