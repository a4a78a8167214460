// Air entrapment: the gas entrapment field, fed at the free surface where the melt borders an
// air region above the critical pressure, and the gas pocket field, fed where an air region is
// swallowed by the melt. Both are sources on the melt carried with it by an implicit upwind
// step solved by under-relaxed Jacobi sweeps.
//
// The air regions are the back-pressure model's (GasRegionOfCell and its previous-step copy,
// the regions' pressures and the fate of each previous region). A previous region that has
// vanished takes its own last pressure (GasRegionPressureOld), not that of a current region
// that happens to carry its number.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

// The depth (cm) under the free surface over which the air it takes in mixes into the melt: a
// property of the entrainment, not of the cells, so the field reads alike on every grid. At most
// this many cells carry it.
constexpr float kEntrainmentDepth = 1.0f;
constexpr int kEntrainmentCells = 64;

// The per-step source accumulated before the transport (free for other modules between calls).
float* Source() {
    return SecWork.CoefSource.data();
}

void ClearSource() {
    std::fill(SecWork.CoefSource.begin(), SecWork.CoefSource.end(), 0.0f);
}

} // namespace

void ClearGasPocketField() {
    AirEntrapmentState& a = AirEntrapment;
    const std::size_t slots = Slots(Sec.NCELL);
    if (a.GasEntrapmentField) std::fill(a.GasEntrapmentField, a.GasEntrapmentField + slots, 0.0f);
    if (a.GasPocketField) std::fill(a.GasPocketField, a.GasPocketField + slots, 0.0f);
    // 29 / 8.314e7: the molar mass of air over the gas constant, per unit melt density.
    a.GasPocketFactor = a.MeltDensity > 0.0f ? 3.4880924e-7f / a.MeltDensity : 0.0f;
}

void TransportModuleField(float* phi, float* S) {
    SecWork.EnsureCells(Sec.NCELL);
    const float dt = Sec.TimeStep;
    float* aE = SecWork.CoefXP.data();
    float* aW = SecWork.CoefXM.data();
    float* aN = SecWork.CoefYP.data();
    float* aS = SecWork.CoefYM.data();
    float* aT = SecWork.CoefZP.data();
    float* aB = SecWork.CoefZM.data();
    float* D = SecWork.CoefDiag.data();
    const CellListView& open = Sec.OpenCellList;
    const CellListView& wet = Sec.WetCellList;
    const int16_t* state = Sec.CellState;
    const float* F = Sec.FluidFraction;
    // The inflow coefficient through a face: 0 towards a wall, a closed face or a dry cell.
    const auto inflow = [&](float rate, int32_t nb, float area) {
        if (state[nb] < 0 || area < kOpenFace || F[nb] < kWet) return 0.0f;
        return std::max(rate, 0.0f);
    };
    // 1. Coefficients.
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int i = open.I[q], j = open.J[q], k = open.K[q];
        const int32_t n = Sec.Node(i, j, k);
        const int32_t c = Sec.GridToCell[n];
        if (F[c] < kWet) {
            phi[c] = 0.0f;
            continue;
        }
        const int32_t cw = Sec.GridToCell[n - 1], ce = Sec.GridToCell[n + 1];
        const int32_t cs = Sec.GridToCell[n - Sec.IMAX], cn = Sec.GridToCell[n + Sec.IMAX];
        const int32_t cb = Sec.GridToCell[n - Sec.IJMAX], ct = Sec.GridToCell[n + Sec.IJMAX];
        const float dx = Sec.DX[i], dy = Sec.DY[j], dz = Sec.DZ[k];
        aE[c] = inflow(-Sec.U[c] * Sec.OpenAreaX[c] / dx, ce, Sec.OpenAreaX[c]);
        aW[c] = inflow(Sec.U[cw] * Sec.OpenAreaX[cw] / dx, cw, Sec.OpenAreaX[cw]);
        aN[c] = inflow(-Sec.V[c] * Sec.OpenAreaY[c] / dy, cn, Sec.OpenAreaY[c]);
        aS[c] = inflow(Sec.V[cs] * Sec.OpenAreaY[cs] / dy, cs, Sec.OpenAreaY[cs]);
        aT[c] = inflow(-Sec.W[c] * Sec.OpenAreaZ[c] / dz, ct, Sec.OpenAreaZ[c]);
        aB[c] = inflow(Sec.W[cb] * Sec.OpenAreaZ[cb] / dz, cb, Sec.OpenAreaZ[cb]);
        S[c] += phi[c] / dt;
    }
    // 2. Symmetry faces: nothing enters from the ghost layer but through a gate.
    const int32_t I = Sec.IMAX, J = Sec.JMAX, K = Sec.KMAX;
    for (int f = 0; f < 6; ++f) {
        if (Sec.DomainFaceCondition[f] != 1) continue;
        const int32_t* code = Sec.DomainFaceCode[f];
        float* coef = f == 0 ? aW : f == 1 ? aE : f == 2 ? aS : f == 3 ? aN : f == 4 ? aB : aT;
        const int na = f < 2 ? J : I, nb = f < 4 ? K : J;
        for (int b = 2; b <= nb - 1; ++b)
            for (int a = 2; a <= na - 1; ++a) {
                const int32_t at = f < 2 ? a + (b - 1) * J : a + (b - 1) * I;
                if (code && code[at] == 4) continue;
                const int32_t n = f < 2 ? Sec.Node(f == 0 ? 2 : I - 1, a, b)
                                  : f < 4 ? Sec.Node(a, f == 2 ? 2 : J - 1, b)
                                          : Sec.Node(a, b, f == 4 ? 2 : K - 1);
                coef[Sec.GridToCell[n]] = 0.0f;
            }
    }
    // 3. Inverse diagonal.
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t c = Sec.CellOf(wet.I[q], wet.J[q], wet.K[q]);
        D[c] = 1.0f / (1.0f / dt + aE[c] + aW[c] + aN[c] + aS[c] + aT[c] + aB[c] + kGuard);
    }
    // 4. Relaxed Jacobi sweeps on the previous iterate.
    float* old = SecWork.CellWorkReal.data();
    const std::size_t slots = Slots(Sec.NCELL);
    const bool parallel = Sec.ParallelSweeps == 1;
    double first = 0.0;
    for (int32_t it = 1; it <= Sec.IterationLimit; ++it) {
        std::copy(phi, phi + slots, old);
        const double r = BlockSum(1, wet.Count, parallel, [&](int32_t q) {
            const int32_t n = Sec.Node(wet.I[q], wet.J[q], wet.K[q]);
            const int32_t c = Sec.GridToCell[n];
            const float sum = aE[c] * old[Sec.GridToCell[n + 1]] + aW[c] * old[Sec.GridToCell[n - 1]] +
                              aN[c] * old[Sec.GridToCell[n + Sec.IMAX]] + aS[c] * old[Sec.GridToCell[n - Sec.IMAX]] +
                              aT[c] * old[Sec.GridToCell[n + Sec.IJMAX]] + aB[c] * old[Sec.GridToCell[n - Sec.IJMAX]];
            const float delta = (S[c] + sum) * D[c] - old[c];
            phi[c] = old[c] + 0.5f * delta;
            return static_cast<double>(delta) * delta;
        });
        if (it == 1) first = r;
        if (r <= Sec.FillingTolerance * first) break;
    }
    // 5. Traces below 1e-10 are none.
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t c = Sec.CellOf(wet.I[q], wet.J[q], wet.K[q]);
        if (phi[c] < 1e-10f) phi[c] = 0.0f;
    }
}

void UpdateAirEntrapment() {
    AirEntrapmentState& a = AirEntrapment;
    SecWork.EnsureCells(Sec.NCELL);
    ClearSource();
    float* S = Source();
    const CellListView& sl = Sec.SurfaceCellList;
    const float c0 = a.Settings->C0, critical = a.Settings->CriticalPressure;
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
    const float* width[3] = {Sec.DX, Sec.DY, Sec.DZ};
    // On one thread: a surface cell feeds the cells beneath it too, which another one may feed.
    for (int32_t q = 1; q <= sl.Count; ++q) {
        const int32_t n = ListNode(sl, q);
        const int32_t c = Sec.GridToCell[n];
        const int side = Sec.SurfaceFlag[c];
        if (Sec.EntityType[Sec.EntityOfNode[n]] == 5 || side == 7) continue;
        if (Sec.SolidFraction[c] > Sec.GravityCriticalFs) continue;
        const int32_t r = Sec.GasRegionOfCell ? Sec.GasRegionOfCell[c] : 0;
        if (r <= 0 || r > Sec.GasRegionCount) continue;
        const float p = Sec.GasRegionPressure[r];
        const float v = p > critical ? 298.0f / (Kelvin(Sec.Temperature[n]) + kGuard) * c0 * (p / kAtmosphere) : 0.0f;
        if (!(v > 0.0f)) continue;
        // The coefficient is per cm2 of free surface (per cell it would feed a cavity meshed at
        // half the size with four times the air), and the air it takes in mixes into the melt
        // under it down to the entrainment depth, counted in melt: the layer's air share rises
        // at v over the depth, and a layer thinner than that (a film, a drop) holds the part
        // of it that it has. Counted in cells, a part-filled surface cell stood for a whole
        // layer of its width and kept its fill's share of that, so the air taken in grew as
        // finer cells put less of the layer there.
        const float rate = v / kEntrainmentDepth;
        if (side < 1 || side > 6) {
            const float own = Sec.FluidFraction[c] * Sec.DZ[sl.K[q]];
            S[c] += rate * std::min(1.0f, kEntrainmentDepth / own);
            continue;
        }
        const int axis = (side - 1) / 2;
        const int32_t inward = side % 2 == 1 ? -stride[axis] : stride[axis]; // away from the open side
        const int idx[3] = {sl.I[q], sl.J[q], sl.K[q]};
        // The column of wet cells under the surface down to the depth of melt (at least the
        // cell itself), each with the share of its melt that lies within the depth.
        const int last = (axis == 0 ? Sec.IMAX : axis == 1 ? Sec.JMAX : Sec.KMAX) - 1; // interior 2 .. last
        float depth = 0.0f;
        for (int32_t m = n, at = idx[axis], count = 0;
             count < kEntrainmentCells && depth < kEntrainmentDepth && at >= 2 && at <= last;
             m += inward, at += inward > 0 ? 1 : -1, ++count) {
            const int32_t cm = Sec.GridToCell[m];
            if (count > 0 && (cm <= 0 || Sec.CellState[cm] < 0 || Sec.FluidFraction[cm] < kWet)) break;
            const float own = Sec.FluidFraction[cm] * width[axis][at];
            const float taken = std::min(own, kEntrainmentDepth - depth);
            S[cm] += rate * (taken / own);
            depth += taken;
        }
    }
    TransportModuleField(a.GasEntrapmentField, S);
    // The pockets were moved at the start of the step: a cell the melt has left since holds none.
    const CellListView& open = Sec.OpenCellList;
    float* pocket = a.GasPocketField;
    if (pocket == nullptr) return;
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(open, q)];
        if (Sec.FluidFraction[c] < kWet) pocket[c] = 0.0f;
    }
}

void UpdateGasPocketField(int endOfFilling) {
    AirEntrapmentState& a = AirEntrapment;
    SecWork.EnsureCells(Sec.NCELL);
    ClearSource();
    float* S = Source();
    const CellListView& open = Sec.OpenCellList;
    const float factor = a.GasPocketFactor;
    const float dt = Sec.TimeStep;
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        if (Sec.FluidFraction[c] < kWet) continue;
        float p = 0.0f;
        if (endOfFilling == 0) {
            const int32_t r = Sec.GasRegionOfCellOld ? Sec.GasRegionOfCellOld[c] : 0;
            if (r <= 0 || r > Sec.GasRegionCountOld || !Sec.GasRegionFate || Sec.GasRegionFate[r] != 2) continue;
            p = Sec.GasRegionPressureOld[r];
        } else {
            const int32_t r = Sec.GasRegionOfCell ? Sec.GasRegionOfCell[c] : 0;
            if (r <= 0 || r > Sec.GasRegionCount) continue;
            p = Sec.GasRegionPressure[r];
        }
        // The air the cell held is trapped once, whole: the transport takes a rate, so the
        // amount goes in over the step (as a rate per step it would shrink with the time step).
        S[c] += (1.0f - Sec.FluidFractionOld[c]) * p / Kelvin(Sec.Temperature[n]) * factor / dt;
    }
    TransportModuleField(a.GasPocketField, S);
}

} // namespace tn::compute
