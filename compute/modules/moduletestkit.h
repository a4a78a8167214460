// The module fields of a heat harness, owned here and bound to the SolidModules the hooks use
// (tests and the benchmark only).
#pragma once

#include "compute/heat/heatharness.h"
#include "compute/modules/solidmodules.h"

#include <vector>

namespace tn::compute {

// Owns the arrays that the solidification modules and the heat model reach through raw pointers.
// The constructor connects the modules to the harness's model, fetches them and calls Bind, which
// sizes the arrays and hands out their addresses. The object must therefore outlive every module
// call that uses those pointers, and Bind must run again once the cell count changes.
struct ModuleFields {
    HeatHarness& h;
    SolidModules* sm = nullptr;
    std::vector<float> previous, volume, width, retainedV, retainedA, shrinkVolume, solute;
    std::vector<int32_t> label, labelOld;

    explicit ModuleFields(HeatHarness& harness) : h(harness) {
        ConnectSolidificationModules(h.model);
        sm = SolidificationModules(h.model);
        Bind();
    }

    // Sizes every array to the harness's cells (after a Rebuild), volumes from the widths.
    void Bind(int solutes = 0) {
        const HeatGrid& g = h.model.G;
        // One slot more than the cells, so that index NCELL is valid: 10 cells give slots 0 to 10.
        const std::size_t slots = static_cast<std::size_t>(g.NCELL) + 1;
        for (auto* v : {&previous, &volume, &width, &retainedV, &retainedA, &shrinkVolume})
            v->assign(slots, 0.0f);
        label.assign(slots, 0);
        labelOld.assign(slots, 0);
        // Only listed cast cells get a volume, the others keep 0; widths of 0.5 give 0.125.
        for (int32_t q = 1; q <= g.NCASTALL; ++q) {
            const int i = g.CastCellI[q], j = g.CastCellJ[q], k = g.CastCellK[q];
            volume[static_cast<std::size_t>(g.GridToCell[g.Node(i, j, k)])] = g.DX[i] * g.DY[j] * g.DZ[k];
        }
        // Taken after the assigns, which may reallocate and leave earlier pointers dangling.
        sm->PreviousSolidFraction = previous.data();
        sm->CellVolume = volume.data();
        sm->MeanCellWidth = width.data();
        sm->RetainedMeltVolume = retainedV.data();
        sm->RetainedMeltArea = retainedA.data();
        sm->ShrinkageVolume = shrinkVolume.data();
        sm->PocketLabel = label.data();
        sm->PocketLabelOld = labelOld.data();
        const std::size_t ne = h.model.Entities.size();
        sm->ShrinkageRatio.assign(ne, 0.0f);
        sm->Expansion.assign(ne, PropertyTable{});
        sm->CycleEntityAmbient.assign(ne, 20.0f);
        InitRetainedMelt(h.model, *sm, width.data());
        if (solutes > 0) {
            // One spare slot serves all solutes together: 2 solutes over 10 cells take 21 values.
            solute.assign(static_cast<std::size_t>(solutes) * static_cast<std::size_t>(g.NCELL) + 1, 0.0f);
            h.model.G.SoluteConcentration = solute.data();
            h.model.S.SoluteCount = solutes;
        }
    }

    int32_t Cell(int i, int j, int k) const { return h.model.G.GridToCell[h.model.G.Node(i, j, k)]; }
};

} // namespace tn::compute
