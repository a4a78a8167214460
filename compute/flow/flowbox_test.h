// Test harness: a flow state built in code. Every node of an nx·ny·nz interior box plus its
// ghost layer has a flow cell (cell = node), interior nodes are cast (entity 1, material 1),
// ghost nodes closed (entity 0) unless a patch opens them. The harness owns the storage and
// points the solver's globals at it; the destructor resets them.
#pragma once

#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <cstdint>
#include <algorithm>
#include <functional>
#include <vector>

namespace tn::compute::testkit {

struct FlowBox {
    int imax, jmax, kmax, ngrid;
    std::vector<int32_t> gridToCell, entityOfNode, entityMaterial{0, 1, 2, 2}, entityType{0, 0, 0, 16};
    std::vector<int16_t> cellState;
    std::vector<float> F, fold, U, V, W, P, visc, solid, dens, temp, rhocp, uc, vc, wc, ax, ay, az;
    std::vector<float> coefSource, coefEast, coefWest, coefNorth, coefSouth, coefTop, coefBottom, coefCentre, solute;
    std::vector<float> dx, dy, dz, lxp, lxm, lyp, lym, lzp, lzm, work;
    std::vector<int32_t> indexList, evenList, oddList;
    std::vector<int8_t> flag;
    std::vector<int16_t> castI, castJ, castK, fluidI, fluidJ, fluidK, openI, openJ, openK, partI, partJ, partK, wallI, wallJ, wallK;
    std::vector<int32_t> fcXm, fcXp, fcYm, fcYp, fcZm, fcZp;

    FlowBox(int nx, int ny, int nz, float h = 1.0f, int solutes = 0)
        : imax(nx + 2), jmax(ny + 2), kmax(nz + 2), ngrid(imax * jmax * kmax) {
        const auto cells = [&](float v) { return std::vector<float>(ngrid + 1, v); };
        gridToCell.resize(ngrid + 1);
        for (int n = 0; n <= ngrid; ++n) gridToCell[n] = n;
        entityOfNode.assign(ngrid + 1, 0);
        cellState.assign(ngrid + 1, -1);
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    entityOfNode[Node(i, j, k)] = 1;
                    cellState[Node(i, j, k)] = 1;
                }
        F = fold = U = V = W = P = visc = solid = dens = temp = rhocp = uc = vc = wc = cells(0.0f);
        coefSource = coefEast = coefWest = coefNorth = coefSouth = coefTop = coefBottom = coefCentre = cells(0.0f);
        ax = ay = az = cells(1.0f);
        solute.assign(size_t(solutes) * ngrid + 1, 0.0f);
        flag.assign(ngrid + 1, 8);
        dx.assign(imax + 1, h);
        dy.assign(jmax + 1, h);
        dz.assign(kmax + 1, h);
        work = cells(0.0f);
        indexList.assign(ngrid + 1, 0);
        evenList = oddList = indexList;
        SetLaplace();
        fcXm.assign(jmax * kmax + 1, 0);
        fcXp = fcXm;
        fcYm.assign(imax * kmax + 1, 0);
        fcYp = fcYm;
        fcZm.assign(imax * jmax + 1, 0);
        fcZp = fcZm;
        FlowSet = FlowSettings{};
        FlowSet.SoluteCount = solutes;
        EmptyFractionLimit = 1.0e-4f;
        FullFractionLimit = 1.0f - EmptyFractionLimit;
        Bind();
        RebuildLists();
    }
    ~FlowBox() {
        OutletRecord = nullptr;
        OutletType = nullptr;
        Piston = PistonState{};
        GateFlow = GateFlowState{};
        GateConditionHook = nullptr;
        PressureIter = PressureCounters{};
        FlowLists = FlowCounts{};
        FieldSizes = FieldStoreSizes{};
    }
    FlowBox(const FlowBox&) = delete;
    FlowBox& operator=(const FlowBox&) = delete;

    int Node(int i, int j, int k) const { return i + imax * (j - 1) + imax * jmax * (k - 1); }
    int Cell(int i, int j, int k) const { return gridToCell[Node(i, j, k)]; }

    // Makes a ghost node cast and open (a gate, outlet or symmetry ghost) with the given state.
    void OpenGhost(int i, int j, int k, int16_t state) {
        entityOfNode[Node(i, j, k)] = 1;
        cellState[Node(i, j, k)] = state;
    }
    // Closes an interior node (a core, entity 2; entity 3 is a gate entity): state -1.
    void Close(int i, int j, int k, int entity = 2) {
        entityOfNode[Node(i, j, k)] = entity;
        cellState[Node(i, j, k)] = -1;
    }
    void FillBy(const std::function<float(int, int, int)>& f) {
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j)
                for (int i = 1; i <= imax; ++i) F[Node(i, j, k)] = f(i, j, k);
    }

    // Second-difference weights from the widths (ghost widths equal their neighbours').
    void SetLaplace() {
        auto fill = [](const std::vector<float>& d, std::vector<float>& p, std::vector<float>& m) {
            const int n = int(d.size()) - 1;
            p.assign(n + 1, 0.0f);
            m.assign(n + 1, 0.0f);
            for (int i = 2; i < n; ++i) {
                p[i] = 2.0f / (d[i] * (d[i] + d[i + 1]));
                m[i] = 2.0f / (d[i] * (d[i - 1] + d[i]));
            }
        };
        fill(dx, lxp, lxm);
        fill(dy, lyp, lym);
        fill(dz, lzp, lzm);
        LaplaceCoefXPlus = lxp.data();
        LaplaceCoefXMinus = lxm.data();
        LaplaceCoefYPlus = lyp.data();
        LaplaceCoefYMinus = lym.data();
        LaplaceCoefZPlus = lzp.data();
        LaplaceCoefZMinus = lzm.data();
    }

    void Bind() {
        FieldSizes.IMAX = imax;
        FieldSizes.JMAX = jmax;
        FieldSizes.KMAX = kmax;
        FieldSizes.IJMAX = imax * jmax;
        FieldSizes.NGRID = ngrid;
        FieldSizes.NCELL = ngrid;
        GridToCell = gridToCell.data();
        CellState = cellState.data();
        EntityOfNode = entityOfNode.data();
        EntityMaterial = entityMaterial.data();
        EntityType = entityType.data();
        AreaFractionX = ax.data();
        AreaFractionY = ay.data();
        AreaFractionZ = az.data();
        CellWidthX = dx.data();
        CellWidthY = dy.data();
        CellWidthZ = dz.data();
        FluidFraction = F.data();
        FluidFractionOld = fold.data();
        VelocityU = U.data();
        VelocityV = V.data();
        VelocityW = W.data();
        Pressure = P.data();
        Viscosity = visc.data();
        SolidFraction = solid.data();
        Density = dens.data();
        Temperature = temp.data();
        HeatCapacity = rhocp.data();
        CellCenterU = uc.data();
        CellCenterV = vc.data();
        CellCenterW = wc.data();
        SoluteConcentration = solute.data();
        SurfaceFlag = flag.data();
        WorkField = work.data();
        WorkIndexList = indexList.data();
        EvenCastList = evenList.data();
        OddCastList = oddList.data();
        CoefSource = coefSource.data();
        CoefEast = coefEast.data();
        CoefWest = coefWest.data();
        CoefNorth = coefNorth.data();
        CoefSouth = coefSouth.data();
        CoefTop = coefTop.data();
        CoefBottom = coefBottom.data();
        CoefCentre = coefCentre.data();
        FaceCodeXMin = fcXm.data();
        FaceCodeXMax = fcXp.data();
        FaceCodeYMin = fcYm.data();
        FaceCodeYMax = fcYp.data();
        FaceCodeZMin = fcZm.data();
        FaceCodeZMax = fcZp.data();
        BindFlowViews();
    }

    // Every neighbour coefficient 1, the centre their sum.
    void UnitCoefficients() {
        for (auto* a : {&coefEast, &coefWest, &coefNorth, &coefSouth, &coefTop, &coefBottom})
            std::fill(a->begin(), a->end(), 1.0f);
        std::fill(coefCentre.begin(), coefCentre.end(), 6.0f);
    }

    // Lists in k-j-i order from the current states and fluid fractions.
    void RebuildLists() {
        castI = castJ = castK = fluidI = fluidJ = fluidK = openI = openJ = openK = partI = partJ = partK = wallI = wallJ = wallK = {0};
        const float fe = EmptyFractionLimit, ff = FullFractionLimit;
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    const int n = Node(i, j, k), c = gridToCell[n];
                    const bool cast = entityMaterial[entityOfNode[n]] == 1;
                    if (cast) Push(castI, castJ, castK, i, j, k);
                    if (cast && cellState[c] >= 0) {
                        Push(openI, openJ, openK, i, j, k);
                        if (F[c] >= fe) Push(fluidI, fluidJ, fluidK, i, j, k);
                        if (F[c] >= fe && F[c] < ff) Push(partI, partJ, partK, i, j, k);
                    }
                    if (cellState[c] < 0) {
                        const int nb[6] = {n - 1, n + 1, n - imax, n + imax, n - imax * jmax, n + imax * jmax};
                        bool touches = false;
                        for (int q : nb) touches = touches || cellState[gridToCell[q]] >= 0;
                        if (touches) Push(wallI, wallJ, wallK, i, j, k);
                    }
                }
        CastCellListI = castI.data();
        CastCellListJ = castJ.data();
        CastCellListK = castK.data();
        CastCellI = openI.data();
        CastCellJ = openJ.data();
        CastCellK = openK.data();
        PartialCellI = partI.data();
        PartialCellJ = partJ.data();
        PartialCellK = partK.data();
        FluidCellI = fluidI.data();
        FluidCellJ = fluidJ.data();
        FluidCellK = fluidK.data();
        FlowLists.FluidCellCount = int(fluidI.size()) - 1;
        WallCellI = wallI.data();
        WallCellJ = wallJ.data();
        WallCellK = wallK.data();
        FlowLists.NCASTCELL = int(castI.size()) - 1;
        FlowLists.CastCellCount = int(openI.size()) - 1;
        FlowLists.PartialCellCount = int(partI.size()) - 1;
        FlowLists.WallCellCount = int(wallI.size()) - 1;
    }
    // A one-entry surface list (for kernels tested on a single cell).
    void OnlySurfaceCell(int i, int j, int k) {
        partI = {0, int16_t(i)};
        partJ = {0, int16_t(j)};
        partK = {0, int16_t(k)};
        PartialCellI = partI.data();
        PartialCellJ = partJ.data();
        PartialCellK = partK.data();
        FlowLists.PartialCellCount = 1;
    }

private:
    static void Push(std::vector<int16_t>& a, std::vector<int16_t>& b, std::vector<int16_t>& c, int i, int j,
                     int k) {
        a.push_back(int16_t(i));
        b.push_back(int16_t(j));
        c.push_back(int16_t(k));
    }
};

}  // namespace tn::compute::testkit
