/*
 * Refills the gates for a new pour in two passes, first the ghost layer at the gate faces, then
 * the cells of the gate entities. The first pass walks a gate's rectangle on its grid face and
 * copies the entity of the cell just inside out to the ghost cell. The mesh, the flow-cell map and
 * the contact lists must therefore exist before it runs. Both passes write the shared fields in
 * place, with temperatures stored relative to the run's reference temperature.
 */
#include "compute/init/pourinit.h"

#include "compute/init/castcontacts.h"
#include "compute/init/inithooks.h"
#include "compute/init/processmodules.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshreader.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <cmath>

namespace tn::compute {

std::vector<uint8_t> GateOpen;

namespace {

// Stops the run with a RunFault for an entity outside the material table, negative numbers
// included, rather than reading past its end.
float InitialTemperatureOf(const InputState& s, int e) {
    if (e < 0 || e >= int(s.Materials.Entities.size())) throw RunFault("entity " + std::to_string(e) + " has no material record");
    return s.Materials.Entities[std::size_t(e)].InitialTemperature;
}

} // namespace

void InitGateCellsForPouring(InputState& s) {
    const SolverGrid& g = MeshGrid;
    auto& eon = s.Mesh.EntityOfNode;
    const auto& mat = s.Mesh.EntityMaterial;
    const auto& map = FlowCells.GridToCell;
    const float ref = s.Run.ReferenceTemperature;
    const int gates = s.Inflow.GateCount;
    // Gates count from 1, so slot 0 is spare; the vector grows when needed and is not shrunk here.
    if (GateOpen.size() < std::size_t(gates) + 1) GateOpen.resize(std::size_t(gates) + 1, 0);
    for (int n = 1; n <= gates && n < int(s.Inflow.Gates.size()); ++n) {
        GateOpen[n] = 1;
        const GateRecord& gr = s.Inflow.Gates[n];
        const int face = int(gr.Direction);
        if (face < 1 || face > 6) continue;
        const GateCondition* cond = n < int(s.Inflow.Conditions.size()) ? &s.Inflow.Conditions[n] : nullptr;
        const int na = face <= 2 ? g.JMAX : g.IMAX, nb = face <= 4 ? g.KMAX : g.JMAX;
        // Extents are zero-based and inclusive, grid indices one-based: with Direction 1 and
        // Extent {0, 2, 3, 2}, a runs over j = 1..4 and b stays at k = 3.
        for (int b = int(gr.Extent[1]) + 1; b <= int(gr.Extent[3]) + 1; ++b)
            for (int a = int(gr.Extent[0]) + 1; a <= int(gr.Extent[2]) + 1; ++a) {
                if (a < 1 || a > na || b < 1 || b > nb) continue; // outside the face: not trusted
                int i, j, k, gi, gj, gk;
                float ca, cb, pa, pb;
                const float* c = cond ? cond->DirectPouringRegion : nullptr;
                switch (face) {
                case 1: case 2:
                    j = gj = a, k = gk = b, i = face == 1 ? 2 : g.IM1, gi = face == 1 ? 1 : g.IMAX;
                    pa = g.yc[j], pb = g.zc[k], ca = c ? c[1] : 0, cb = c ? c[2] : 0;
                    break;
                case 3: case 4:
                    i = gi = a, k = gk = b, j = face == 3 ? 2 : g.JM1, gj = face == 3 ? 1 : g.JMAX;
                    pa = g.xc[i], pb = g.zc[k], ca = c ? c[0] : 0, cb = c ? c[2] : 0;
                    break;
                default:
                    i = gi = a, j = gj = b, k = face == 5 ? 2 : g.KM1, gk = face == 5 ? 1 : g.KMAX;
                    pa = g.xc[i], pb = g.yc[j], ca = c ? c[0] : 0, cb = c ? c[1] : 0;
                    break;
                }
                // The negated test skips a cell unless the radius is strictly greater than its
                // distance: with radius 1 and distance 1 the cell is left out, and so is one whose
                // distance is NaN.
                if (cond && cond->DirectPouring == 1 &&
                    !(cond->DirectPouringRegion[3] > std::sqrt((pa - ca) * (pa - ca) + (pb - cb) * (pb - cb))))
                    continue;
                const int32_t inner = g.ijk(i, j, k), ghost = g.ijk(gi, gj, gk);
                const int e = eon[inner];
                if (mat[e] != 1) continue;
                eon[ghost] = e;
                Temperature[ghost] = InitialTemperatureOf(s, e) - ref;
                const int32_t cg = map[ghost];
                FlowCells.WetFlag[cg] = 1;
                FlowCells.CellState[cg] = 4;
                // Runs last, once the ghost cell has its entity, temperature and state.
                CallInitStep(InitSteps.UpdateCellProperties, "UpdateCellProperties", int(ghost));
            }
    }
    ProcessModuleState& pm = ProcessModules;
    const int records = s.Process.VolumeGateCount;
    if (pm.GateEntityState.size() < std::size_t(records) + 1) pm.GateEntityState.resize(std::size_t(records) + 1, 0);
    for (int r = 1; r <= records && r < int(s.Process.VolumeGates.size()); ++r) {
        pm.GateEntityState[r] = 1;
        const int e = s.Process.VolumeGates[r].Entity;
        if (e < 0 || e >= int(CastContacts.EntityCellList.size())) continue;
        const EntityCellRecord& rec = CastContacts.EntityCellList[std::size_t(e)];
        if (rec.CellCount <= 0 || rec.Cells.empty()) continue;
        // Looked up after the empty-list check, so an entity without cells needs no material
        // record.
        const float t = InitialTemperatureOf(s, e) - ref;
        for (int m = 1; m <= rec.CellCount && m < int(rec.Cells.size()); ++m) {
            const int32_t node = rec.Cells[m], c = map[node];
            // Fractions are indexed by flow cell, temperature by grid node. Old and current
            // fraction are set together so that they agree when the pour starts.
            FluidFractionOld[c] = FluidFraction[c] = 1.0f;
            Temperature[node] = t;
        }
    }
}

}  // namespace tn::compute
