// Surface cell classification. Pass 2 scales the inflows to integers so that ties between
// axes are exact and cheap to test.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tn::compute {

namespace {

inline int32_t NodeOf(int i, int j, int k, int32_t imax, int32_t ijmax) {
    return i + imax * (j - 1) + ijmax * (k - 1);
}

// Pass 1: the cast cells' flags reset (0 holding melt, 8 empty).
void ResetFlags() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit;
    const float* F = FluidFraction;
    int8_t* flag = SurfaceFlag;
    const bool obstacle = FlowSet.SolidCellObstacle == 1;
    if (obstacle) {
        const int32_t n = FlowLists.NCASTCELL;
        PassFor(1, n, [&](int32_t l) {
            const int32_t ijk = NodeOf(CastCellListI[l], CastCellListJ[l], CastCellListK[l], imax, ijmax);
            if (EntityMaterial[EntityOfNode[ijk]] != 1) return;
            const int32_t c = GridToCell[ijk];
            flag[c] = F[c] >= fe ? 0 : 8;
        });
    } else {
        const int32_t n = FlowLists.CastCellCount;
        PassFor(1, n, [&](int32_t l) {
            const int32_t c = GridToCell[NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l], imax, ijmax)];
            if (CellState[c] < 0) return;
            flag[c] = F[c] >= fe ? 0 : 8;
        });
    }
}

// Pass 2: the partial cells' directions.
void ClassifyPartialCells() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit, ff = FullFractionLimit;
    const float* F = FluidFraction;
    int8_t* flag = SurfaceFlag;
    const int32_t np = FlowLists.PartialCellCount;
    PassFor(1, np, [&](int32_t l) {
        const int32_t ijk = NodeOf(PartialCellI[l], PartialCellJ[l], PartialCellK[l], imax, ijmax);
        const int32_t p = GridToCell[ijk];
        // W, E, S, N, B, T
        const int32_t nb[6] = {GridToCell[ijk - 1],     GridToCell[ijk + 1],    GridToCell[ijk - imax],
                               GridToCell[ijk + imax],  GridToCell[ijk - ijmax], GridToCell[ijk + ijmax]};
        bool anyEmpty = false;
        int fullCount = 0, fullDir = 0;
        for (int d = 0; d < 6; ++d) {
            const float f = F[nb[d]];
            if (f < fe) anyEmpty = true;
            if (f >= ff) {
                ++fullCount;
                fullDir = d;
            }
        }
        if (!anyEmpty) {
            flag[p] = 7;
            return;
        }
        int64_t v[6];
        if (fullCount == 1) {
            for (int d = 0; d < 6; ++d) v[d] = d == fullDir ? 1 : 0;
        } else {
            constexpr float S = 1.0e7f;
            // Scaled flux through each shared face, single precision, then truncated.
            float fl[6];
            fl[0] = (S * F[nb[0]]) * VelocityU[nb[0]] * AreaFractionX[nb[0]];
            fl[1] = (-(S * F[nb[1]])) * VelocityU[p] * AreaFractionX[p];
            fl[2] = (S * F[nb[2]]) * VelocityV[nb[2]] * AreaFractionY[nb[2]];
            fl[3] = (-(S * F[nb[3]])) * VelocityV[p] * AreaFractionY[p];
            fl[4] = (S * F[nb[4]]) * VelocityW[nb[4]] * AreaFractionZ[nb[4]];
            fl[5] = (-(S * F[nb[5]])) * VelocityW[p] * AreaFractionZ[p];
            for (int d = 0; d < 6; ++d) v[d] = static_cast<int64_t>(fl[d]);
            bool tied = false;
            for (int a = 0; a < 6 && !tied; ++a) {
                if (v[a] == 0) continue;
                for (int b = 0; b < 6; ++b)
                    if (a / 2 != b / 2 && v[a] == v[b]) {
                        tied = true;
                        break;
                    }
            }
            if (tied) {
                flag[p] = 7;
                return;
            }
            int64_t mx = v[0], sum = 0;
            for (int d = 0; d < 6; ++d) {
                if (v[d] > mx) mx = v[d];
                sum += v[d];
            }
            if (mx == 0) {
                if (sum == 0) {
                    for (int d = 0; d < 6; ++d) v[d] = static_cast<int64_t>(S * F[nb[d]]);
                } else {
                    for (int d = 0; d < 6; ++d) v[d] = static_cast<int64_t>(std::fabs(fl[d]));
                }
            }
        }
        int best = 0;
        for (int d = 1; d < 6; ++d)
            if (v[d] > v[best]) best = d;
        flag[p] = static_cast<int8_t>(best + 1);
    }, np * kSurfaceCellWeight);
}

}  // namespace

void PetaCal() {
    // One region for both passes where both are on a team (none where the item team takes
    // their loops); the partial cells are classified after every cast cell's flag is reset
    // (the barrier ending the first loop).
    const bool obstacle = FlowSet.SolidCellObstacle == 1;
    const bool team[2] = {RunRegion(obstacle ? FlowLists.NCASTCELL : FlowLists.CastCellCount),
                          RunRegion(FlowLists.PartialCellCount * kSurfaceCellWeight)};
    RunPasses(team, 2, [](int pass) { pass == 0 ? ResetFlags() : ClassifyPartialCells(); });
}

}  // namespace tn::compute
