// Test harness of the filling kernels: the flow harness plus the arrays only they use (open
// volume fractions, cell volumes, the flux arrays, the recorded fractions and wet flags), the
// ghost entries of the open list, gate faces and a recorder of the fill-front writer.
#pragma once

#include "compute/fill/fillstate.h"
#include "compute/flow/flow.h"
#include "compute/flow/flowbox_test.h"

#include <vector>

namespace tn::compute::testkit {

struct FillBox : FlowBox {
    std::vector<float> volFrac, cellVol, rec, un, vn, wn;
    std::vector<int16_t> wet;
    std::vector<float> heat, turbK, turbE, turbV, xc, yc, zc, xf, yf, zf;
    std::vector<int16_t> ghostI, ghostJ, ghostK; // open ghost cells, appended to the open list
    static inline int FrontWrites = 0;

    FillBox(int nx, int ny, int nz, float h = 1.0f) : FlowBox(nx, ny, nz, h) {
        const auto cells = [&](float v) { return std::vector<float>(ngrid + 1, v); };
        volFrac = cells(1.0f);
        cellVol = cells(h * h * h);
        rec = un = vn = wn = cells(0.0f);
        wet.assign(ngrid + 1, 0);
        heat = turbK = turbE = turbV = cells(0.0f);
        // Cell centres: node 2 is the first interior cell, centred at h/2.
        for (int i = 0; i <= imax; ++i)
            xc.push_back((float(i) - 1.5f) * h);
        for (int j = 0; j <= jmax; ++j)
            yc.push_back((float(j) - 1.5f) * h);
        for (int k = 0; k <= kmax; ++k)
            zc.push_back((float(k) - 1.5f) * h);
        // Face coordinates: the upper face of cell i.
        for (int i = 0; i <= imax; ++i)
            xf.push_back((float(i) - 1.0f) * h);
        for (int j = 0; j <= jmax; ++j)
            yf.push_back((float(j) - 1.0f) * h);
        for (int k = 0; k <= kmax; ++k)
            zf.push_back((float(k) - 1.0f) * h);
        Fill = FillState{};
        Sweep = GravitySweepFrame{};
        RunTime() = 0.0;
        FlowSet.TimeStep = 0.01f;
        FrontWrites = 0;
        FillHooks.write_filling_event = [](const float*, const float*) { ++FrontWrites; };
        BindFill();
        Relist();
    }
    ~FillBox() {
        Fill = FillState{};
        FillHooks = FillHookTable{};
        VelocityUOld = VelocityVOld = VelocityWOld = nullptr;
        HeatContent = TurbulentKineticEnergy = TurbDissipation = TurbulentViscosity = nullptr;
    }

    void BindFill() {
        Fill.VolumeFrac = volFrac.data();
        Fill.CellVolume = cellVol.data();
        Fill.FluidFractionRec = rec.data();
        Fill.WetFlag = wet.data();
        Fill.XI = xc.data(), Fill.YJ = yc.data(), Fill.ZK = zc.data();
        Fill.XFace = xf.data(), Fill.YFace = yf.data(), Fill.ZFace = zf.data();
        HeatContent = heat.data();
        TurbulentKineticEnergy = turbK.data();
        TurbDissipation = turbE.data();
        TurbulentViscosity = turbV.data();
        VelocityUOld = un.data();
        VelocityVOld = vn.data();
        VelocityWOld = wn.data();
    }

    // Rebuilds the flow lists and appends the open ghost cells after the interior ones.
    void Relist() {
        RebuildLists();
        for (size_t q = 0; q < ghostI.size(); ++q) {
            openI.push_back(ghostI[q]);
            openJ.push_back(ghostJ[q]);
            openK.push_back(ghostK[q]);
        }
        CastCellI = openI.data();
        CastCellJ = openJ.data();
        CastCellK = openK.data();
        Fill.OpenAllCount = int(openI.size()) - 1;
        // Lists the kernels rebuild in place get room for every node.
        for (auto* v : {&fluidI, &fluidJ, &fluidK, &partI, &partJ, &partK, &wallI, &wallJ, &wallK})
            v->resize(size_t(ngrid) + 1, 0);
        FluidCellI = fluidI.data(), FluidCellJ = fluidJ.data(), FluidCellK = fluidK.data();
        PartialCellI = partI.data(), PartialCellJ = partJ.data(), PartialCellK = partK.data();
        WallCellI = wallI.data(), WallCellJ = wallJ.data(), WallCellK = wallK.data();
    }

    // A gate on the X- face over the rows j0..j1, k0..k1: its ghost cells open and listed.
    void GateXMinus(int j0, int j1, int k0, int k1, float u) {
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j) {
                OpenGhost(1, j, k, 1);
                ghostI.push_back(1), ghostJ.push_back(int16_t(j)), ghostK.push_back(int16_t(k));
                Fill.GateCellList.push_back(Cell(1, j, k));
                F[Cell(1, j, k)] = 1.0f;
                U[Cell(1, j, k)] = u;
            }
        Fill.GateCellCount = int(Fill.GateCellList.size()) - 1;
        Relist();
    }

    // An outlet of `type` over the whole X+ face: ghost cells open (state 1), face code 3.
    std::vector<float> outletRec;
    std::vector<float*> outletRows;
    std::vector<int32_t> outletTypes;
    void OutletXPlus(int type) {
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j) {
                OpenGhost(imax, j, k, 1);
                ghostI.push_back(int16_t(imax)), ghostJ.push_back(int16_t(j)), ghostK.push_back(int16_t(k));
                fcXp[j + jmax * (k - 1)] = 3;
            }
        outletRec = {0, 2, 1, 1, float(jmax - 2), float(kmax - 2)};
        outletRows = {nullptr, outletRec.data()};
        outletTypes = {0, type};
        OutletRecord = outletRows.data();
        OutletType = outletTypes.data();
        FlowSet.OutletCount = 1;
        Relist();
    }

    // Melt in the interior open cells (cm3), summed in double.
    double InteriorMelt() const {
        double s = 0.0;
        for (int k = 2; k < kmax; ++k)
            for (int j = 2; j < jmax; ++j)
                for (int i = 2; i < imax; ++i) {
                    const int c = Cell(i, j, k);
                    if (cellState[c] >= 0) s += double(F[c]) * cellVol[c];
                }
        return s;
    }

    // One transport step as the run loop sees it: classify, move.
    void Step() {
        PetaCal();
        VfConvJ();
    }
};

} // namespace tn::compute::testkit
