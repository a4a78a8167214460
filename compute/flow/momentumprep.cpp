// Property and velocity preparation before a momentum predictor.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cstdint>

namespace tn::compute {

namespace {

inline void ZeroFaces(int32_t c, int32_t ijk, int32_t imax, int32_t ijmax) {
    VelocityU[c] = 0.0f;
    VelocityU[GridToCell[ijk - 1]] = 0.0f;
    VelocityV[c] = 0.0f;
    VelocityV[GridToCell[ijk - imax]] = 0.0f;
    VelocityW[c] = 0.0f;
    VelocityW[GridToCell[ijk - ijmax]] = 0.0f;
}

}  // namespace

void SetPropV() {
#pragma omp parallel if (RunRegion(FlowLists.NCASTCELL))
    SetPropVTeam();
}

void SetPropVTeam() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit;
    const int32_t n = FlowLists.NCASTCELL;
    PassFor(1, n, [&](int32_t l) {
        const int32_t ijk = CastCellListI[l] + imax * (CastCellListJ[l] - 1) + ijmax * (CastCellListK[l] - 1);
        const int32_t c = GridToCell[ijk];
        if (FluidFraction[c] >= fe) return;
        const int32_t nodes[6] = {ijk - 1, ijk + 1, ijk - imax, ijk + imax, ijk - ijmax, ijk + ijmax};
        const float area[6] = {AreaFractionX[GridToCell[ijk - 1]], AreaFractionX[c],
                               AreaFractionY[GridToCell[ijk - imax]], AreaFractionY[c],
                               AreaFractionZ[GridToCell[ijk - ijmax]], AreaFractionZ[c]};
        float mu = 0.0f, rho = 0.0f;
        int m = 0;
        for (int d = 0; d < 6; ++d) {
            const int32_t q = GridToCell[nodes[d]];
            if (FluidFraction[q] >= fe && CellState[q] > 0 && area[d] > 1.0e-6f) {
                ++m;
                mu += Viscosity[q];
                rho += Density[nodes[d]];
            }
        }
        if (m > 0) {
            Viscosity[c] = mu / static_cast<float>(m);
            Density[ijk] = rho / static_cast<float>(m);
        }
    });
}

void SlipWall() {
#pragma omp parallel if (RunRegion(std::max(FlowSet.Filled == 1 ? FlowLists.CastCellCount : 0, FlowLists.WallCellCount)))
    SlipWallTeam();
}

void SlipWallTeam() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit, beta = FlowSet.SlipFactor;
    if (FlowSet.Filled == 1) {
        const int32_t n = FlowLists.CastCellCount;
        PassFor(1, n, [&](int32_t l) {
            const int32_t ijk = CastCellI[l] + imax * (CastCellJ[l] - 1) + ijmax * (CastCellK[l] - 1);
            const int32_t c = GridToCell[ijk];
            if (FluidFraction[c] < fe) ZeroFaces(c, ijk, imax, ijmax);
        });
    }
    const int32_t nw = FlowLists.WallCellCount;
    // All wall faces are zeroed before any tangential value is set, so the result does not
    // depend on the order of the wall cells.
    PassFor(1, nw, [&](int32_t l) {
        const int32_t ijk = WallCellI[l] + imax * (WallCellJ[l] - 1) + ijmax * (WallCellK[l] - 1);
        const int32_t e = EntityOfNode[ijk];
        if (EntityType[e] == 16 || e == FlowSet.PlungerEntity) return;
        ZeroFaces(GridToCell[ijk], ijk, imax, ijmax);
    });
    // The face and the cell-centred tangential values in one pass over the wall cells: the two
    // touch different arrays and neither reads the other's, so each array sees the same
    // operations in the same order as in two passes.
    float* vel[3] = {VelocityU, VelocityV, VelocityW};
    float* cc[3] = {CellCenterU, CellCenterV, CellCenterW};
    const bool centred = FlowSet.CellCenteredSolver == 1;
    const float* width[3] = {CellWidthX, CellWidthY, CellWidthZ};
    const int32_t stride[3] = {1, imax, ijmax};
    PassFor(1, nw, [&](int32_t l) {
        const int32_t idx[3] = {WallCellI[l], WallCellJ[l], WallCellK[l]};
        const int32_t ijk = idx[0] + imax * (idx[1] - 1) + ijmax * (idx[2] - 1);
        const int32_t e = EntityOfNode[ijk];
        if (EntityType[e] == 16) return;
        const int32_t c = GridToCell[ijk];
        const bool closedPlus[3] = {CellState[GridToCell[ijk + 1]] < 0, CellState[GridToCell[ijk + imax]] < 0,
                                    CellState[GridToCell[ijk + ijmax]] < 0};
        if (centred && e != FlowSet.PlungerEntity) cc[0][c] = cc[1][c] = cc[2][c] = 0.0f;
        for (int dir = 0; dir < 6; ++dir) {
            const int a = dir / 2, side = dir % 2 == 0 ? -1 : 1;
            const int32_t q = GridToCell[ijk + side * stride[a]];
            if (CellState[q] <= 0) continue;
            const float scale = width[a][idx[a]] / (width[a][idx[a] + side] + 1.0e-10f);
            for (int t : {(a + 1) % 3, (a + 2) % 3}) {
                if (closedPlus[t]) vel[t][c] = beta * vel[t][q] * scale;
                if (centred) cc[t][c] = beta * cc[t][q] * scale;
            }
        }
    });
}

}  // namespace tn::compute
