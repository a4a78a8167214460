// Test harness of the flow stage: the flow box with the arrays the step driver, the pressure
// iterations, the gate stage and the bookkeeping read besides the kernels' own, a gate-cell
// list and field snapshots for bit-for-bit comparisons.
#pragma once

#include "compute/flow/flowbox_test.h"
#include "compute/flow/flowstage.h"

#include <cstring>
#include <vector>

namespace tn::compute::testkit {

struct StageBox : FlowBox {
    std::vector<float> pwork, uold, vold, wold, ucs, vcs, wcs, heat, turbVisc, fsaved, cellVolume, frec;
    std::vector<int32_t> tag;
    std::vector<int32_t> gcCell{0}, gcInner{0}, gcNode{0}, gcGate{0};
    std::vector<int8_t> gcFace{0};

    StageBox(int nx, int ny, int nz, float h = 1.0f, int solutes = 0) : FlowBox(nx, ny, nz, h, solutes) {
        const auto cells = [&](float v) { return std::vector<float>(ngrid + 1, v); };
        pwork = uold = vold = wold = ucs = vcs = wcs = heat = turbVisc = fsaved = frec = cells(0.0f);
        cellVolume = cells(h * h * h);
        tag.assign(ngrid + 1, 0);
        FlowStage = FlowStageState{};
        FlowHooks = FlowStageHooks{};
        FlowFilling = FlowFillingState{};
        Betan = BetanState{};
        VolumeGates = VolumeGateTable{};
        GateCells = GateCellTable{};
        FlowStage.Gravity[0] = FlowStage.Gravity[1] = 0.0f;
        FlowStage.Gravity[2] = -980.0f;
        BindStage();
        ReserveLists();
    }
    ~StageBox() {
        FlowHooks = FlowStageHooks{};
        FlowStage = FlowStageState{};
        FlowFilling = FlowFillingState{};
        Betan = BetanState{};
        VolumeGates = VolumeGateTable{};
        GateCells = GateCellTable{};
    }

    // Lists in k-j-i order from the states and fractions, with room for every node (the stage
    // rebuilds them in place, as the run's arrays sized at set-up allow).
    void RebuildLists() {
        FlowBox::RebuildLists();
        ReserveLists();
    }
    void ReserveLists() {
        for (auto* v : {&castI, &castJ, &castK, &fluidI, &fluidJ, &fluidK, &openI, &openJ, &openK, &partI, &partJ,
                        &partK, &wallI, &wallJ, &wallK})
            v->resize(ngrid + 1, 0);
        CastCellListI = castI.data(), CastCellListJ = castJ.data(), CastCellListK = castK.data();
        CastCellI = openI.data(), CastCellJ = openJ.data(), CastCellK = openK.data();
        FluidCellI = fluidI.data(), FluidCellJ = fluidJ.data(), FluidCellK = fluidK.data();
        PartialCellI = partI.data(), PartialCellJ = partJ.data(), PartialCellK = partK.data();
        WallCellI = wallI.data(), WallCellJ = wallJ.data(), WallCellK = wallK.data();
    }

    void BindStage() {
        PressureWork = pwork.data();
        VelocityUOld = uold.data();
        VelocityVOld = vold.data();
        VelocityWOld = wold.data();
        CellCenterSavedU = ucs.data();
        CellCenterSavedV = vcs.data();
        CellCenterSavedW = wcs.data();
        HeatContent = heat.data();
        EffectiveViscosity = heat.data();
        TurbulentViscosity = turbVisc.data();
        FluidFractionSaved = fsaved.data();
        CellTag = tag.data();
        FlowFilling.CellVolume = cellVolume.data();
        FlowFilling.FluidFractionRecord = frec.data();
        BindGateCells();
    }
    void BindGateCells() {
        GateCells.Count = int32_t(gcCell.size()) - 1;
        GateCells.Cell = gcCell.data();
        GateCells.Inner = gcInner.data();
        GateCells.Node = gcNode.data();
        GateCells.Face = gcFace.data();
        GateCells.Gate = gcGate.data();
    }
    // A gate cell on the x-min face at (1, j, k) of gate g.
    void AddGateCellXMin(int j, int k, int g) {
        gcCell.push_back(Cell(1, j, k));
        gcInner.push_back(Cell(2, j, k));
        gcNode.push_back(Node(2, j, k));
        gcFace.push_back(1);
        gcGate.push_back(g);
        BindGateCells();
    }

    // Every array a flow stage writes, for bit-for-bit comparisons.
    std::vector<std::vector<float>*> StageFields() {
        return {&P, &U, &V, &W, &uc, &vc, &wc, &F, &fold};
    }
    std::vector<std::vector<float>> Snapshot() {
        std::vector<std::vector<float>> s;
        for (auto* f : StageFields()) s.push_back(*f);
        return s;
    }
    static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    }
};

}  // namespace tn::compute::testkit
