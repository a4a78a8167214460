// Pressure iterations of the flow stage: the staggered path while filling (Jacobi and SOR) and
// after filling, the cell-centred path while filling, and the inlet pressures they hold fixed.
//
// Jacobi is never over-relaxed: beyond ω = 1 it diverges, so it runs with min(ω, 1) while SOR
// keeps ω. A solve stopped by its iteration limit before converging is counted and the first
// one warned in the run log. Gate cells of velocity gates in a run with pressure gates take
// the interior pressure (they have no condition pressure of their own).
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/pressuremultigrid.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <omp.h>

namespace tn::compute {

using namespace pressure_detail;

namespace {

inline void CopyCells(float* to, const float* from) {
    std::memcpy(to, from, sizeof(float) * (static_cast<size_t>(FieldSizes.NCELL) + 1));
}

bool IsVolumeGateNode(int32_t node) { return EntityType[EntityOfNode[node]] == 16; }

// Courant check over the open cells and the cut of the step when a velocity carries melt
// beyond one cell into a wet neighbour.
void CourantCheck() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float fe = EmptyFractionLimit, dt = FlowSet.TimeStep;
    const float* F = FluidFraction;
    float cmax = 1.0f;
    for (int32_t l = 1; l <= FlowLists.CastCellCount; ++l) {
        const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        if (CellState[c] < 0 || F[c] < fe) continue;
        const float cu = std::fabs(VelocityU[c] * dt), cv = std::fabs(VelocityV[c] * dt),
                    cw = std::fabs(VelocityW[c] * dt);
        const float dx = CellWidthX[i], dy = CellWidthY[j], dz = CellWidthZ[k];
        if ((F[GridToCell[n + 1]] >= fe && cu > dx) || (F[GridToCell[n + imax]] >= fe && cv > dy) ||
            (F[GridToCell[n + ijmax]] >= fe && cw > dz)) {
            FlowStage.FlowStepRejected = 1;
            cmax = std::max({cmax, cu / dx, cv / dy, cw / dz});
        }
    }
    if (FlowStage.FlowStepRejected != 1) return;
    const float cut = 0.7f * dt / std::sqrt(cmax);
    GateFlow.SimTime += double(cut) - double(dt);
    FlowStage.TotalTime += double(cut) - double(dt);
    FlowSet.TimeStep = cut;
}

// Zero pressure gradient across velocity inlets.
void CopyGateCellPressures() {
    if (FlowStage.GatePressureFlag != 0 || GateFlow.GateCount < 1) return;
    for (int32_t e = 1; e <= GateCells.Count; ++e) Pressure[GateCells.Cell[e]] = Pressure[GateCells.Inner[e]];
}

float CentredSpeed2(int32_t node) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t c = GridToCell[node];
    const float u = 0.5f * (VelocityU[GridToCell[node - 1]] + VelocityU[c]);
    const float v = 0.5f * (VelocityV[GridToCell[node - imax]] + VelocityV[c]);
    const float w = 0.5f * (VelocityW[GridToCell[node - ijmax]] + VelocityW[c]);
    return u * u + v * v + w * w;
}

// The staggered iteration while filling; jacobi selects the sweep that reads the last iterate.
void SolvePressureFilling(bool jacobi) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const float fe = EmptyFractionLimit, ff = FullFractionLimit, dt = FlowSet.TimeStep;
    const bool gatePressure = FlowStage.GatePressureFlag == 1;
    const bool volumeGates = FlowSet.VolumeGateCount >= 1;
    float* F = FluidFraction;
    float* P = Pressure;

    if (gatePressure) CopyCells(PressureWork, P);
    int32_t m = 0;
    for (int32_t l = 1; l <= FlowLists.FluidCellCount; ++l) {
        const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        CoefSource[c] = 0.0f;
        if (F[c] < ff) continue;
        const int32_t nb[6] = {n + 1, n - 1, n + imax, n - imax, n + ijmax, n - ijmax};
        const int32_t W = GridToCell[nb[1]], S = GridToCell[nb[3]], B = GridToCell[nb[5]];
        CoefSource[c] = Density[n] *
                        ((VelocityU[c] - VelocityU[W]) / CellWidthX[i] + (VelocityV[c] - VelocityV[S]) / CellWidthY[j] +
                         (VelocityW[c] - VelocityW[B]) / CellWidthZ[k]) /
                        (dt + 1.0e-10f);
        float* coef[6] = {CoefEast, CoefWest, CoefNorth, CoefSouth, CoefTop, CoefBottom};
        const float lap[6] = {LaplaceCoefXPlus[i], LaplaceCoefXMinus[i], LaplaceCoefYPlus[j],
                              LaplaceCoefYMinus[j], LaplaceCoefZPlus[k], LaplaceCoefZMinus[k]};
        float sum = 1.0e-10f;
        for (int s = 0; s < 6; ++s) {
            const int16_t st = CellState[GridToCell[nb[s]]];
            float w = lap[s];
            if (st < 0 && (!volumeGates || !IsVolumeGateNode(nb[s]))) w = 0.0f;
            if (!gatePressure && st == 4) w = 0.0f;
            coef[s][c] = w;
        }
        for (int s = 0; s < 6; ++s) sum += coef[s][c];
        CoefCentre[c] = sum;
        WorkIndexList[++m] = n;
    }
    SetPressureCoefficients();
    const int minimum = m > 0 ? 5 : 1;
    if (gatePressure) {
        PressureIter.IterationCount = 0;
        SetGateCellPressure();
    }
    const float omega = jacobi ? std::min(FlowSet.FillingRelaxation, 1.0f) : FlowSet.FillingRelaxation;
    const int maxIt = FlowSet.FillingMaxIterations;
    const float* Q = jacobi ? WorkField : P;
    int count = 0;
    bool converged = false;
    for (;;) {
        PressureIter.IterationCount = ++count;
        CopyCells(WorkField, P);
        float sd = 0.0f, sp = 0.0f;
        for (int32_t l = 1; l <= m; ++l) {
            const int32_t n = WorkIndexList[l], c = GridToCell[n];
            const float q = (CoefEast[c] * Q[GridToCell[n + 1]] + CoefWest[c] * Q[GridToCell[n - 1]] +
                             CoefNorth[c] * Q[GridToCell[n + imax]] + CoefSouth[c] * Q[GridToCell[n - imax]] +
                             CoefTop[c] * Q[GridToCell[n + ijmax]] + CoefBottom[c] * Q[GridToCell[n - ijmax]] -
                             CoefSource[c]) /
                            CoefCentre[c];
            const float d = omega * (q - Q[c]);
            P[c] += d;
            sd += d * d;
            sp += P[c] * P[c];
        }
        if (!(sd + sp <= FLT_MAX))
            SolveDiverged("pressure solve residual", WorkIndexList, m, {P, "pressure"});
        if (!gatePressure && volumeGates) ApplyGateEntityPressure();
        const float r = std::sqrt(sd / (1.0e-10f + sp));
        if (r < FlowStage.FillingTolerance && count >= minimum) {
            converged = true;
            break;
        }
        if (count >= maxIt) break;
    }
    if (!converged && m > 0) NoteUnconvergedSolve(jacobi ? "SolvePressureJacobi" : "SolvePressureSor");
    PressureIter.IterationTotal += count;
    CopyGateCellPressures();

    for (int32_t l = 1; l <= FlowLists.CastCellCount; ++l) {
        const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        const int32_t E = GridToCell[n + 1], N = GridToCell[n + imax], T = GridToCell[n + ijmax];
        if (CellState[E] >= 0 && F[c] + F[E] >= fe && i != im1)
            VelocityU[c] -= (P[E] - P[c]) * dt /
                            (0.5f * (Density[n + 1] * CellWidthX[i] + Density[n] * CellWidthX[i + 1]) + 1.0e-10f);
        if (CellState[N] >= 0 && F[c] + F[N] >= fe && j != jm1)
            VelocityV[c] -= (P[N] - P[c]) * dt /
                            (0.5f * (Density[n + imax] * CellWidthY[j] + Density[n] * CellWidthY[j + 1]) + 1.0e-10f);
        if (CellState[T] >= 0 && F[c] + F[T] >= fe && k != km1)
            VelocityW[c] -= (P[T] - P[c]) * dt /
                            (0.5f * (Density[n + ijmax] * CellWidthZ[k] + Density[n] * CellWidthZ[k + 1]) + 1.0e-10f);
    }
    if (gatePressure) CourantCheck();
}

}  // namespace

void SolvePressureJacobi() { SolvePressureFilling(true); }
void SolvePressureSor() { SolvePressureFilling(false); }

void SolvePressureFilled() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const float fe = EmptyFractionLimit, dt = FlowSet.TimeStep;
    float* F = FluidFraction;
    float* P = Pressure;
    int32_t m = 0;
    for (int32_t l = 1; l <= FlowLists.FluidCellCount; ++l) {
        const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        CoefSource[c] = 0.0f;
        if (F[c] < fe) continue;
        const int32_t nb[6] = {n + 1, n - 1, n + imax, n - imax, n + ijmax, n - ijmax};
        const int32_t W = GridToCell[nb[1]], S = GridToCell[nb[3]], B = GridToCell[nb[5]];
        CoefSource[c] = Density[n] *
                        ((VelocityW[c] - VelocityW[B]) / CellWidthZ[k] + (VelocityV[c] - VelocityV[S]) / CellWidthY[j] +
                         (VelocityU[c] - VelocityU[W]) / CellWidthX[i]) /
                        (dt + 1.0e-10f);
        float* coef[6] = {CoefEast, CoefWest, CoefNorth, CoefSouth, CoefTop, CoefBottom};
        const float lap[6] = {LaplaceCoefXPlus[i], LaplaceCoefXMinus[i], LaplaceCoefYPlus[j],
                              LaplaceCoefYMinus[j], LaplaceCoefZPlus[k], LaplaceCoefZMinus[k]};
        float sum = 1.0e-10f;
        for (int s = 0; s < 6; ++s) coef[s][c] = CellState[GridToCell[nb[s]]] < 0 ? 0.0f : lap[s];
        for (int s = 0; s < 6; ++s) sum += coef[s][c];
        CoefCentre[c] = sum;
        WorkIndexList[++m] = n;
    }
    SetPressureCoefficients();
    const int minimum = m > 0 ? 5 : 1;
    const float omega = FlowSet.FillingRelaxation;
    const float tol = FlowSet.FeedingFlowTolerance;
    int count = 0;
    bool converged = false;
    for (;;) {
        PressureIter.IterationCount = ++count;
        CopyCells(WorkField, P);
        float sd = 0.0f, sp = 0.0f;
        for (int32_t l = 1; l <= m; ++l) {
            const int32_t n = WorkIndexList[l], c = GridToCell[n];
            const float q = (CoefEast[c] * P[GridToCell[n + 1]] + CoefWest[c] * P[GridToCell[n - 1]] +
                             CoefNorth[c] * P[GridToCell[n + imax]] + CoefSouth[c] * P[GridToCell[n - imax]] +
                             CoefTop[c] * P[GridToCell[n + ijmax]] + CoefBottom[c] * P[GridToCell[n - ijmax]] -
                             CoefSource[c]) /
                            CoefCentre[c];
            const float d = omega * (q - P[c]);
            P[c] += d;
            sd += d * d;
            sp += P[c] * P[c];
        }
        if (!(sd + sp <= FLT_MAX))
            SolveDiverged("pressure solve residual", WorkIndexList, m, {P, "pressure"});
        const float r = std::sqrt(sd / (sp + 1.0e-10f));
        if (r < tol && count >= minimum) {
            converged = true;
            break;
        }
        if (count >= FlowSet.FillingMaxIterations) break;
    }
    if (!converged && tol > 0.0f && m > 0) NoteUnconvergedSolve("SolvePressureFilled");
    PressureIter.IterationTotal += count;
    if (m >= 1) {
        const float p1 = P[GridToCell[WorkIndexList[1]]];
        for (int32_t l = 1; l <= m; ++l) P[GridToCell[WorkIndexList[l]]] -= p1;
    }
    for (int32_t l = 1; l <= FlowLists.CastCellCount; ++l) {
        const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
        if (i == 1 || j == 1 || k == 1) continue;
        const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
        if (CellState[c] < 0 || F[c] < fe) continue;
        const int32_t E = GridToCell[n + 1], N = GridToCell[n + imax], T = GridToCell[n + ijmax];
        if (CellState[E] >= 0 && F[E] >= fe && i != im1)
            VelocityU[c] -= (P[E] - P[c]) * dt /
                            (0.5f * (CellWidthX[i + 1] * Density[n] + Density[n + 1] * CellWidthX[i]) + 1.0e-10f);
        if (CellState[N] >= 0 && F[N] >= fe && j != jm1)
            VelocityV[c] -= (P[N] - P[c]) * dt /
                            (0.5f * (CellWidthY[j + 1] * Density[n] + Density[n + imax] * CellWidthY[j]) + 1.0e-10f);
        if (CellState[T] >= 0 && F[T] >= fe && k != km1)
            VelocityW[c] -= (P[T] - P[c]) * dt /
                            (0.5f * (CellWidthZ[k + 1] * Density[n] + Density[n + ijmax] * CellWidthZ[k]) + 1.0e-10f);
    }
}

namespace {

// The velocity correction of CalP_SOR along one axis (0 x, 1 y, 2 z), each axis its own
// instance so its arrays and stride are fixed and the three axes are written out.
struct AxisCorrection {
    const float* P;
    const float* F;
    float fe, dt;
    int32_t last[3];

    template <int a> static int32_t Stride() {
        return a == 0 ? 1 : a == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX;
    }
    template <int a> static const float* Width() { return a == 0 ? CellWidthX : a == 1 ? CellWidthY : CellWidthZ; }
    template <int a> static const float* Area() {
        return a == 0 ? AreaFractionX : a == 1 ? AreaFractionY : AreaFractionZ;
    }

    // The face velocity on the plus side of the cell, from the pressure difference across it.
    template <int a> void FaceVelocity(const int32_t idx[3], int32_t n, int32_t c, float rhoP, float pP) const {
        float* const vel = a == 0 ? VelocityU : a == 1 ? VelocityV : VelocityW;
        const int32_t s = Stride<a>();
        const float* const width = Width<a>();
        const int32_t Pp = GridToCell[n + s];
        const float d = width[idx[a]], dp = width[idx[a] + 1];
        if (CellState[Pp] >= 0 && F[Pp] >= fe && idx[a] != last[a] && Area<a>()[c] > 1.0e-6f)
            vel[c] -= (P[Pp] - pP) * dt / (0.5f * (d + dp) * (dp * rhoP + Density[n + s] * d) / (d + dp));
    }

    // The cell-centred pressure gradient along the axis, one-sided at a closed face.
    template <int a> float Gradient(const int32_t idx[3], int32_t n, int32_t c, float pP) const {
        const int32_t s = Stride<a>();
        const float* const width = Width<a>();
        const float* const frac = Area<a>();
        const int32_t Pp = GridToCell[n + s], Pm = GridToCell[n - s];
        const float d = width[idx[a]], dp = width[idx[a] + 1], dm = width[idx[a] - 1];
        float pPlus = F[Pp] >= fe ? (pP * dp + P[Pp] * d) / (d + dp) : P[Pp];
        float pMinus = F[Pm] >= fe ? (pP * dm + P[Pm] * d) / (dm + d) : P[Pm];
        auto open = [&](int32_t nb, float area) {
            return (CellState[nb] >= 0 && area >= 1.0e-6f) || (CellState[nb] == -4 && F[nb] >= fe && area > 1.0e-6f);
        };
        const bool plusOpen = open(Pp, frac[c]), minusOpen = open(Pm, frac[Pm]);
        if (!plusOpen && !minusOpen) {
            pPlus = pMinus = pP;
        } else if (!plusOpen) {
            pPlus = 2.0f * pP - pMinus;
        } else if (!minusOpen) {
            pMinus = 2.0f * pP - pPlus;
        }
        return (pPlus - pMinus) / d;
    }
};

// Each thread's counts of the lists' entries in its block of the fluid list, kept between steps.
std::vector<int32_t> gListCounts;

}  // namespace

void CalP_SOR() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t im1 = imax - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const float fe = EmptyFractionLimit, ff = FullFractionLimit, dt = FlowSet.TimeStep;
    const bool gatePressure = FlowStage.GatePressureFlag == 1;
    float* F = FluidFraction;
    float* P = Pressure;

    // 1 to 7 in one region: the backup, the lists of the equation's cells, the assembly, the
    // boundary adjustments on one thread, the reciprocal diagonal, the gate pressures on one
    // thread and the sweeps. The sweeps (whose residual is the same on any number of threads)
    // keep a region of their own where their list alone decides otherwise, or the Jacobi sweeps
    // are kept on the calling thread by the parallel option.
    const int32_t nf = FlowLists.FluidCellCount;
    const bool team = RunParallel(nf);
    const std::size_t threads = team ? std::size_t(std::max(omp_get_max_threads(), 1)) : 1;
    if (gListCounts.size() < 3 * threads) gListCounts.resize(3 * threads);
    int32_t* const counts = gListCounts.data();
    PressureIter.IterationCount = 0;
    const int scheme = FlowSet.SolvingScheme;
    const bool sweeps = scheme == 0 || scheme == 1;
    const float omega = scheme == 1 ? FlowSet.FillingRelaxation : std::min(FlowSet.FillingRelaxation, 1.0f);
    SweepLists lists{scheme == 1, WorkIndexList, 0, EvenCastList, 0, OddCastList, 0};
    const bool parallelSweeps = scheme == 1 || FlowSet.UseOmpReduction == 1;
    const bool gateEntities = !gatePressure && FlowSet.VolumeGateCount >= 1;
    // The sweeps join the region where they would be on a team of their own exactly when it is.
    bool fused = false;
    IterationRoom room;
    IterationResult it;
    int32_t m = 0;
#pragma omp parallel if (team)
    {
        // 1, 2. The lists in fluid-list order: each thread takes a contiguous block of the fluid
        // list and writes its entries after those of the blocks before it.
        if (gatePressure) TeamCopy(PressureWork, P, static_cast<std::size_t>(FieldSizes.NCELL) + 1);
        const int nt = omp_get_num_threads(), t = omp_get_thread_num();
        int32_t lo, hi;
        TeamBlock(nf, t, nt, lo, hi);
        int32_t am = 0, ae = 0, ao = 0;
        if (nt > 1) {
            // Where each block's entries start: the counts of the blocks before it.
            int32_t tm = 0, te = 0, to = 0;
            for (int32_t l = lo; l <= hi; ++l) {
                const int32_t n = NodeOf(FluidCellI[l], FluidCellJ[l], FluidCellK[l]);
                if (F[GridToCell[n]] < ff) continue;
                ++tm;
                if ((FluidCellI[l] + FluidCellJ[l] + FluidCellK[l]) % 2 != 0) ++to;
                else ++te;
            }
            counts[3 * t] = tm, counts[3 * t + 1] = te, counts[3 * t + 2] = to;
#pragma omp barrier
            for (int u = 0; u < t; ++u) am += counts[3 * u], ae += counts[3 * u + 1], ao += counts[3 * u + 2];
        }
        for (int32_t l = lo; l <= hi; ++l) {
            const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
            const int32_t n = NodeOf(i, j, k);
            if (F[GridToCell[n]] < ff) continue;
            WorkIndexList[++am] = n;
            if ((i + j + k) % 2 != 0)
                OddCastList[++ao] = n;
            else
                EvenCastList[++ae] = n;
        }
        if (nt == 1) counts[0] = am, counts[1] = ae, counts[2] = ao;
#pragma omp single
        {
            int32_t ne = 0, no = 0;
            for (int u = 0; u < nt; ++u) m += counts[3 * u], ne += counts[3 * u + 1], no += counts[3 * u + 2];
            FlowLists.EvenCastCount = ne;
            FlowLists.OddCastCount = no;
            lists.allCount = m, lists.evenCount = ne, lists.oddCount = no;
            fused = sweeps && parallelSweeps && RunParallel(m) == team;
            if (fused) room = ReserveCycles(lists);
        }

        // Each thread's own pieces, then those the others have left (here and in 13, TeamShare):
        // the cells cost alike, but the threads do not always run alike.
        ListPieces(nf, kCellPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t l = pieceFirst; l <= pieceLast; ++l) {
                const int i = FluidCellI[l], j = FluidCellJ[l], k = FluidCellK[l];
                const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
                CoefSource[c] = 0.0f;
                if (F[c] < ff) continue;
                const int32_t W = GridToCell[n - 1], S = GridToCell[n - imax], B = GridToCell[n - ijmax];
                CoefSource[c] =
                    -((AreaFractionX[c] * VelocityU[c] - AreaFractionX[W] * VelocityU[W]) / CellWidthX[i] +
                      (AreaFractionY[c] * VelocityV[c] - AreaFractionY[S] * VelocityV[S]) / CellWidthY[j] +
                      (AreaFractionZ[c] * VelocityW[c] - AreaFractionZ[B] * VelocityW[B]) / CellWidthZ[k]) *
                    Density[n] / (dt + 1.0e-10f);
                auto coef = [gatePressure](float lap, float area, int32_t nb) {
                    const int16_t st = CellState[nb];
                    if ((st < 0 && st != -4) || area < 1.0e-6f) return 0.0f;
                    if (!gatePressure && st == 4) return 0.0f;
                    return lap * area;
                };
                CoefEast[c] = coef(LaplaceCoefXPlus[i], AreaFractionX[c], GridToCell[n + 1]);
                CoefWest[c] = coef(LaplaceCoefXMinus[i], AreaFractionX[W], W);
                CoefNorth[c] = coef(LaplaceCoefYPlus[j], AreaFractionY[c], GridToCell[n + imax]);
                CoefSouth[c] = coef(LaplaceCoefYMinus[j], AreaFractionY[S], S);
                CoefTop[c] = coef(LaplaceCoefZPlus[k], AreaFractionZ[c], GridToCell[n + ijmax]);
                CoefBottom[c] = coef(LaplaceCoefZMinus[k], AreaFractionZ[B], B);
                CoefCentre[c] =
                    CoefEast[c] + CoefWest[c] + CoefNorth[c] + CoefSouth[c] + CoefTop[c] + CoefBottom[c];
            }
        });

        // 4, 5. Boundary adjustments, then the reciprocal diagonal.
#pragma omp single
        SetPressureCoefficients();
        PassFor(1, m, [&](int32_t l) {
            const int32_t c = GridToCell[WorkIndexList[l]];
            CoefCentre[c] = 1.0f / (CoefCentre[c] + 1.0e-10f);
        });

        // 6, 7. Sweeps.
        if (fused) {
            if (gatePressure) {
#pragma omp single
                SetGateCellPressure();
            }
            IterateTeam(lists, room, omega, FlowStage.FillingTolerance, m > 0 ? 5 : 1, FlowSet.FillingMaxIterations,
                        gateEntities, it);
        }
    }
    if (!fused) {
        if (gatePressure) SetGateCellPressure();
        if (sweeps)
            it = Iterate(lists, omega, parallelSweeps, FlowStage.FillingTolerance, m > 0 ? 5 : 1,
                         FlowSet.FillingMaxIterations, gateEntities);
    }
    if (sweeps) {
        PressureIter.IterationCount = it.count;
        if (it.diverged) SolveDiverged("pressure solve residual", WorkIndexList, m, {P, "pressure"});
        if (!it.converged && m > 0) NoteUnconvergedSolve("CalP_SOR");
    }
    PressureIter.IterationTotal += PressureIter.IterationCount;

    // 9, 10. Velocity inlets, the copy for the surface cells.
    CopyGateCellPressures();
    float* const PN = WorkField;

    // 11. Surface-cell pressures between the free surface and the melt-side neighbour. The
    // whole copy stays (later passes may read WorkField). Steps 11 to 17 in one region, what
    // ran between their loops on one thread between the same barriers.
    const int32_t nopen = FlowLists.CastCellCount, ncell = FieldSizes.NCELL;
    const AxisCorrection corr{P, F, fe, dt, {im1, jm1, km1}};
    const int32_t ns = FlowLists.PartialCellCount;
    const std::size_t cells = static_cast<std::size_t>(ncell) + 1;
#pragma omp parallel if (RunParallel(nopen))
    {
        PassFor(0, ncell, [&](int32_t c) { PN[c] = P[c]; }, -1, 4096);
        PassFor(1, nopen, [&](int32_t l) {
            const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
            const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
            const int s = SurfaceFlag[c];
            if (s < 1 || s > 6) return;
            const int axis = (s - 1) / 2;
            const bool plus = s % 2 == 0;
            const int32_t stride[3] = {1, imax, ijmax};
            const float* width[3] = {CellWidthX, CellWidthY, CellWidthZ};
            const int idx[3] = {i, j, k};
            const float e = width[axis][idx[axis]];
            const float f = 0.5f * (e + width[axis][idx[axis] + (plus ? 1 : -1)]);
            const float g = PN[GridToCell[n + (plus ? stride[axis] : -stride[axis])]];
            P[c] = g - f / (0.5f * e + f) * (g - P[c]);
        });

    // 12.
#pragma omp single
        SetGhostPressures();

        // 13. Velocity correction.
        ListPieces(nf, kCellPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t l = pieceFirst; l <= pieceLast; ++l) {
                const int32_t idx[3] = {FluidCellI[l], FluidCellJ[l], FluidCellK[l]};
                const int32_t n = NodeOf(idx[0], idx[1], idx[2]), c = GridToCell[n];
                const float rhoP = Density[n], pP = P[c];
                corr.FaceVelocity<0>(idx, n, c, rhoP, pP);
                corr.FaceVelocity<1>(idx, n, c, rhoP, pP);
                corr.FaceVelocity<2>(idx, n, c, rhoP, pP);
                if (SurfaceFlag[c] == 8) continue;
                const float grad[3] = {corr.Gradient<0>(idx, n, c, pP), corr.Gradient<1>(idx, n, c, pP),
                                       corr.Gradient<2>(idx, n, c, pP)};
                CellCenterU[c] -= dt / rhoP * grad[0];
                CellCenterV[c] -= dt / rhoP * grad[1];
                CellCenterW[c] -= dt / rhoP * grad[2];
            }
        });

        // 14. Courant check.
#pragma omp single
        if (gatePressure) CourantCheck();

        // 15, 16. Surface cells take the mean cell-centred velocity of their wet neighbours.
        PassCopy(WorkA, CellCenterU, cells);
        PassCopy(WorkB, CellCenterV, cells);
        PassCopy(WorkC, CellCenterW, cells);
#pragma omp barrier
        PassFor(1, ns, [&](int32_t l) {
            const int i = PartialCellI[l], j = PartialCellJ[l], k = PartialCellK[l];
            const int32_t n = NodeOf(i, j, k), c = GridToCell[n];
            const int32_t nb[6] = {n - 1, n + 1, n - imax, n + imax, n - ijmax, n + ijmax};
            const bool inner[6] = {i != 2, i != im1, j != 2, j != jm1, k != 2, k != km1};
            const float area[6] = {AreaFractionX[GridToCell[nb[0]]], AreaFractionX[c],
                                   AreaFractionY[GridToCell[nb[2]]], AreaFractionY[c],
                                   AreaFractionZ[GridToCell[nb[4]]], AreaFractionZ[c]};
            float su = 0.0f, sv = 0.0f, sw = 0.0f;
            int count = 0;
            for (int s = 0; s < 6; ++s) {
                const int32_t q = GridToCell[nb[s]];
                if (!inner[s] || CellState[q] < 1 || F[q] < fe || area[s] <= 1.0e-6f) continue;
                su += WorkA[q];
                sv += WorkB[q];
                sw += WorkC[q];
                ++count;
            }
            if (count > 0) {
                CellCenterU[c] = su / float(count);
                CellCenterV[c] = sv / float(count);
                CellCenterW[c] = sw / float(count);
            }
        }, ns * kSurfaceCellWeight);

        // 17. Empty cells.
        PassFor(1, nopen, [&](int32_t l) {
            const int32_t n = NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l]), c = GridToCell[n];
            if (F[c] >= fe) return;
            if (F[GridToCell[n + 1]] < fe) VelocityU[c] = 0.0f;
            if (F[GridToCell[n + imax]] < fe) VelocityV[c] = 0.0f;
            if (F[GridToCell[n + ijmax]] < fe) VelocityW[c] = 0.0f;
            CellCenterU[c] = CellCenterV[c] = CellCenterW[c] = 0.0f;
        });
    }
}

void SetGateCellPressure() {
    if (GateFlow.GateCount >= 1) {
        const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
        const int32_t side[7] = {0, -1, 1, -imax, imax, -ijmax, ijmax};
        const float pref = FlowStage.AmbientPressure;
        for (int32_t e = 1; e <= GateCells.Count; ++e) {
            const int32_t n = GateCells.Node[e], cg = GateCells.Cell[e];
            const FlowGate& gate = GateFlow.Gates[GateCells.Gate[e]];
            if (gate.Kind == 0) {
                // A velocity gate has no condition pressure: zero gradient across its face.
                Pressure[cg] = Pressure[GateCells.Inner[e]];
                continue;
            }
            const int32_t b = n + side[GateCells.Face[e]];
            const float p0 = gate.Record[10];
            Pressure[cg] = std::max(p0 - 0.5f * Density[b] * CentredSpeed2(n), 1013250.0f) - pref;
        }
    }
    if (FlowSet.VolumeGateCount >= 1) ApplyGateEntityPressure();
}

void ApplyGateEntityPressure() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float pref = FlowStage.AmbientPressure;
    const float* g = FlowStage.Gravity;
    for (int r = 1; r <= VolumeGates.Count; ++r) {
        const VolumeGate& vg = VolumeGates.Gates[r];
        if (vg.Kind < 0 || vg.Kind > 2) continue;
        const float value = VolumeGates.Records[vg.GateNumber][10];
        const EntityContacts& ec = vg.Cells;
        for (int32_t f = 1; f <= ec.FaceCount; ++f) {
            const int32_t n = NodeOf(ec.FaceI[f], ec.FaceJ[f], ec.FaceK[f]), c = GridToCell[n];
            const int8_t flags[3] = {ec.FlagX[f], ec.FlagY[f], ec.FlagZ[f]};
            const int32_t stride[3] = {1, imax, ijmax};
            const float rho = Density[n];
            float sum = 0.0f;
            int sides = 0;
            for (int a = 0; a < 3; ++a) {
                for (int dir : {1, -1}) {
                    const int8_t fl = flags[a];
                    if (!(dir == 1 ? (fl == 1 || fl == 3) : (fl == 2 || fl == 3))) continue;
                    const int32_t s = n + dir * stride[a];
                    float v;
                    if (vg.Kind == 0) {
                        v = Pressure[GridToCell[s]];
                    } else if (vg.Kind == 1) {
                        v = value - 0.5f * rho * CentredSpeed2(s);
                    } else {
                        v = std::fabs(g[a]) * value * rho + 1013250.0f - 0.5f * rho * CentredSpeed2(s);
                    }
                    sum += v;
                    ++sides;
                }
            }
            // A face without a contact side has no mean: its cell keeps its pressure.
            if (sides == 0) continue;
            Pressure[c] = sum / float(sides) - (vg.Kind == 0 ? 0.0f : pref);
        }
    }
}

}  // namespace tn::compute
