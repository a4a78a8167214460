// Cut-cell blocking: cast cells the geometry leaves practically without volume, and open cells
// that no open face connects to an open neighbour, are closed and listed, so that the initial
// flow set-up can close them again after resetting the cell states.
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"

namespace tn::compute {

void BlockClosedCells() {
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    Fill.BlockedNode.assign(1, 0);
    for (int32_t e = 1; e <= FlowLists.NCASTCELL; ++e) {
        const int32_t m = CastCellListI[e] + imax * (CastCellListJ[e] - 1) + ij * (CastCellListK[e] - 1);
        const int32_t n = GridToCell[m];
        const int32_t xm = GridToCell[m - 1], ym = GridToCell[m - imax], zm = GridToCell[m - ij];
        if (Fill.VolumeFrac[n] <= 1e-4f) {
            CellState[n] = -1;
            AreaFractionX[xm] = AreaFractionX[n] = 0.0f;
            AreaFractionY[ym] = AreaFractionY[n] = 0.0f;
            AreaFractionZ[zm] = AreaFractionZ[n] = 0.0f;
            Fill.BlockedNode.push_back(m);
        } else if (CellState[n] > 0) {
            const int32_t nb[6] = {xm, GridToCell[m + 1], ym, GridToCell[m + imax], zm, GridToCell[m + ij]};
            const float area[6] = {AreaFractionX[xm], AreaFractionX[n],  AreaFractionY[ym],
                                   AreaFractionY[n],  AreaFractionZ[zm], AreaFractionZ[n]};
            bool closed = true;
            for (int q = 0; q < 6 && closed; ++q)
                closed = area[q] < 1e-4f || CellState[nb[q]] < 0;
            if (closed) {
                CellState[n] = -1;
                Fill.BlockedNode.push_back(m);
            }
        }
    }
    Fill.BlockedCount = int32_t(Fill.BlockedNode.size()) - 1;
}

} // namespace tn::compute
