// The cell-centred pressure stage once the cavity has filled.
//
// Sums of the sweeps are taken over fixed blocks of the cell lists and the block sums added in
// block order, so the residual, and hence the iteration count, is the same for any number of
// threads. Jacobi is never over-relaxed (it diverges beyond ω = 1); SOR keeps ω.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/pressuremultigrid.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tn::compute {

using namespace pressure_detail;

void CalP_SOR_Fend() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const float fe = EmptyFractionLimit;
    const float dt = FlowSet.TimeStep;
    float* F = FluidFraction;

    // 1. Lists of the equation's cells.
    int32_t n = 0, ne = 0, no = 0;
    for (int32_t l = 1; l <= FlowLists.FluidCellCount; ++l) {
        const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
        const int32_t ijk = NodeOf(i, j, k);
        if (F[GridToCell[ijk]] < fe) continue;
        WorkIndexList[++n] = ijk;
        if ((i + j + k) % 2 != 0)
            OddCastList[++no] = ijk;
        else
            EvenCastList[++ne] = ijk;
    }
    FlowLists.EvenCastCount = ne;
    FlowLists.OddCastCount = no;

    // 2. Assembly.
    const int32_t nf = FlowLists.FluidCellCount;
#pragma omp parallel for schedule(static) if (RunParallel(nf))
    for (int32_t l = 1; l <= nf; ++l) {
        const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
        const int32_t ijk = NodeOf(i, j, k);
        const int32_t P = GridToCell[ijk];
        CoefSource[P] = 0.0f;
        if (F[P] < fe) continue;
        const int32_t W = GridToCell[ijk - 1], E = GridToCell[ijk + 1], S = GridToCell[ijk - imax],
                      N = GridToCell[ijk + imax], B = GridToCell[ijk - ijmax], T = GridToCell[ijk + ijmax];
        const float rho = Density[ijk];
        CoefSource[P] = -rho *
                        ((AreaFractionX[P] * VelocityU[P] - AreaFractionX[W] * VelocityU[W]) / CellWidthX[i] +
                         (AreaFractionY[P] * VelocityV[P] - AreaFractionY[S] * VelocityV[S]) / CellWidthY[j] +
                         (AreaFractionZ[P] * VelocityW[P] - AreaFractionZ[B] * VelocityW[B]) / CellWidthZ[k]) /
                        (dt + 1.0e-10f);
        auto coef = [](float lap, float area, int32_t nb) {
            return (CellState[nb] < 0 || area < 1.0e-6f) ? 0.0f : lap * area;
        };
        CoefEast[P] = coef(LaplaceCoefXPlus[i], AreaFractionX[P], E);
        CoefWest[P] = coef(LaplaceCoefXMinus[i], AreaFractionX[W], W);
        CoefNorth[P] = coef(LaplaceCoefYPlus[j], AreaFractionY[P], N);
        CoefSouth[P] = coef(LaplaceCoefYMinus[j], AreaFractionY[S], S);
        CoefTop[P] = coef(LaplaceCoefZPlus[k], AreaFractionZ[P], T);
        CoefBottom[P] = coef(LaplaceCoefZMinus[k], AreaFractionZ[B], B);
        CoefCentre[P] = CoefEast[P] + CoefWest[P] + CoefNorth[P] + CoefSouth[P] + CoefTop[P] + CoefBottom[P];
    }

    // 3, 4. Boundary adjustments, then the inverted diagonal.
    SetPressureCoefficients();
#pragma omp parallel for schedule(static) if (RunParallel(n))
    for (int32_t l = 1; l <= n; ++l) {
        const int32_t P = GridToCell[WorkIndexList[l]];
        CoefCentre[P] = 1.0f / (CoefCentre[P] + 1.0e-10f);
    }

    // 5. Iteration.
    const bool sor = FlowSet.SolvingScheme == 1;
    const float omega = sor ? FlowSet.FillingRelaxation : std::min(FlowSet.FillingRelaxation, 1.0f);
    const int m = n > 0 ? 5 : 1;
    const int maxIt = std::max(1, FlowSet.FillingMaxIterations);
    const SweepLists lists{sor, WorkIndexList, n, EvenCastList, ne, OddCastList, no};
    const IterationResult it =
        Iterate(lists, omega, sor || FlowSet.UseOmpReduction == 1, FlowSet.FeedingFlowTolerance, m, maxIt, false);
    const int count = it.count;
    PressureIter.IterationCount = count;
    if (it.diverged) SolveDiverged("pressure solve residual", WorkIndexList, n, {Pressure, "pressure"});
    if (!it.converged && FlowSet.FeedingFlowTolerance > 0.0f) NoteUnconvergedSolve("CalP_SOR_Fend");
    PressureIter.IterationTotal += count;

    // 7. Level: the first listed cell has pressure 0.
    if (n > 0) {
        const float x = Pressure[GridToCell[WorkIndexList[1]]];
#pragma omp parallel for schedule(static) if (RunParallel(n))
        for (int32_t l = 1; l <= n; ++l) Pressure[GridToCell[WorkIndexList[l]]] -= x;
    }

    // 8.
    SetGhostPressures();

    // 9. Velocity correction.
#pragma omp parallel for schedule(static) if (RunParallel(nf))
    for (int32_t l = 1; l <= nf; ++l) {
        const int32_t idx[3] = {FluidCellI[l], FluidCellJ[l], FluidCellK[l]};
        const int32_t ijk = NodeOf(idx[0], idx[1], idx[2]);
        const int32_t P = GridToCell[ijk];
        const int32_t stride[3] = {1, imax, ijmax};
        const int32_t last[3] = {im1, jm1, km1};
        float* vel[3] = {VelocityU, VelocityV, VelocityW};
        float* cc[3] = {CellCenterU, CellCenterV, CellCenterW};
        const float* frac[3] = {AreaFractionX, AreaFractionY, AreaFractionZ};
        const float* width[3] = {CellWidthX, CellWidthY, CellWidthZ};
        const float rhoP = Density[ijk];
        const float pP = Pressure[P];
        float grad[3];
        for (int a = 0; a < 3; ++a) {
            const int32_t Pp = GridToCell[ijk + stride[a]], Pm = GridToCell[ijk - stride[a]];
            const float d = width[a][idx[a]], dp = width[a][idx[a] + 1], dm = width[a][idx[a] - 1];
            if (CellState[Pp] >= 0 && F[Pp] >= fe && idx[a] != last[a] && frac[a][P] > 1.0e-6f) {
                const float rhoF = (rhoP * dp + Density[ijk + stride[a]] * d) / (d + dp);
                vel[a][P] -= (Pressure[Pp] - pP) * dt / (0.5f * (d + dp) * rhoF);
            }
            float pPlus = F[Pp] < fe ? Pressure[Pp] : (pP * dp + Pressure[Pp] * d) / (d + dp);
            float pMinus = F[Pm] < fe ? Pressure[Pm] : (pP * dm + Pressure[Pm] * d) / (dm + d);
            const bool plusBlocked = CellState[Pp] < 0 || frac[a][P] < 1.0e-6f;
            const bool minusBlocked = CellState[Pm] < 0 || frac[a][Pm] < 1.0e-6f;
            if (plusBlocked) pPlus = 2.0f * pP - pMinus;
            if (minusBlocked) pMinus = 2.0f * pP - pPlus;
            if (plusBlocked && minusBlocked) pPlus = pMinus = pP;
            grad[a] = (pPlus - pMinus) / d;
        }
        for (int a = 0; a < 3; ++a) cc[a][P] -= dt / rhoP * grad[a];
    }

    // 10. Empty cells.
    const int32_t nc = FlowLists.CastCellCount;
#pragma omp parallel for schedule(static) if (RunParallel(nc))
    for (int32_t l = 1; l <= nc; ++l) {
        const int32_t ijk = NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l]);
        const int32_t P = GridToCell[ijk];
        if (F[P] >= fe) continue;
        if (F[GridToCell[ijk + 1]] < fe) VelocityU[P] = 0.0f;
        if (F[GridToCell[ijk + imax]] < fe) VelocityV[P] = 0.0f;
        if (F[GridToCell[ijk + ijmax]] < fe) VelocityW[P] = 0.0f;
        CellCenterU[P] = CellCenterV[P] = CellCenterW[P] = 0.0f;
    }
}

}  // namespace tn::compute
