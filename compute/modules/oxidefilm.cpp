// Oxide film: oxide forms on the free surface of the melt at the rate of the generation table
// and is carried with the flow, by the implicit upwind transport that the inclusions share:
//   ρ/dt (C − C_old) = Σ_inflow a_X (C_X − C) + sources,  a_X = ρ |u_X| A_X / width
// solved by point-Jacobi sweeps relaxed by 0.5. A dry cell holds no oxide.
//
// Settings (OxideSettings, [OXIDE_INCLUSION_TRACKING]): the rate table over time (code 0), the
// filled fraction (1), the solidified fraction (2) or the temperature in °C (3), and its largest
// rate (used when the table holds a single point).
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace secondary {

void OxideCoefficients(float* C) {
    SecWork.EnsureCells(Sec.NCELL);
    const float dt = Sec.TimeStep;
    float* xp = SecWork.CoefXP.data();
    float* xm = SecWork.CoefXM.data();
    float* yp = SecWork.CoefYP.data();
    float* ym = SecWork.CoefYM.data();
    float* zp = SecWork.CoefZP.data();
    float* zm = SecWork.CoefZM.data();
    float* diag = SecWork.CoefDiag.data();
    float* src = SecWork.CoefSource.data();
    const CellListView& open = Sec.OpenCellList;
    const float* F = Sec.FluidFraction;
    const auto inflow = [&](float rate, int32_t nb, float area) {
        if (Sec.CellState[nb] < 0 || area < kOpenFace || F[nb] < kWet) return 0.0f;
        return std::max(0.0f, rate);
    };
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int i = open.I[q], j = open.J[q], k = open.K[q];
        const int32_t n = Sec.Node(i, j, k);
        const int32_t c = Sec.GridToCell[n];
        if (F[c] < kWet) {
            C[c] = 0.0f;
            continue;
        }
        const float rho = Sec.Density[n];
        const int32_t cw = Sec.GridToCell[n - 1], ce = Sec.GridToCell[n + 1];
        const int32_t cs = Sec.GridToCell[n - Sec.IMAX], cn = Sec.GridToCell[n + Sec.IMAX];
        const int32_t cb = Sec.GridToCell[n - Sec.IJMAX], ct = Sec.GridToCell[n + Sec.IJMAX];
        xp[c] = inflow(-rho * Sec.U[c] * Sec.OpenAreaX[c] / Sec.DX[i], ce, Sec.OpenAreaX[c]);
        xm[c] = inflow(rho * Sec.U[cw] * Sec.OpenAreaX[cw] / Sec.DX[i], cw, Sec.OpenAreaX[cw]);
        yp[c] = inflow(-rho * Sec.V[c] * Sec.OpenAreaY[c] / Sec.DY[j], cn, Sec.OpenAreaY[c]);
        ym[c] = inflow(rho * Sec.V[cs] * Sec.OpenAreaY[cs] / Sec.DY[j], cs, Sec.OpenAreaY[cs]);
        zp[c] = inflow(-rho * Sec.W[c] * Sec.OpenAreaZ[c] / Sec.DZ[k], ct, Sec.OpenAreaZ[c]);
        zm[c] = inflow(rho * Sec.W[cb] * Sec.OpenAreaZ[cb] / Sec.DZ[k], cb, Sec.OpenAreaZ[cb]);
        diag[c] = rho / dt;
        src[c] = rho * C[c] / dt;
    }
}

void OxideSolve(float* C) {
    const float dt = Sec.TimeStep;
    float* coef[6] = {SecWork.CoefXP.data(), SecWork.CoefXM.data(), SecWork.CoefYP.data(),
                      SecWork.CoefYM.data(), SecWork.CoefZP.data(), SecWork.CoefZM.data()};
    float* diag = SecWork.CoefDiag.data();
    const float* src = SecWork.CoefSource.data();
    // Symmetry faces: nothing enters from outside but through a gate.
    const int32_t I = Sec.IMAX, J = Sec.JMAX, K = Sec.KMAX;
    for (int f = 0; f < 6; ++f) {
        if (Sec.DomainFaceCondition[f] != 1) continue;
        const int32_t* code = Sec.DomainFaceCode[f];
        float* out = coef[f % 2 == 0 ? 2 * (f / 2) + 1 : 2 * (f / 2)];
        const int na = f < 2 ? J : I, nb = f < 4 ? K : J;
        for (int b = 2; b <= nb - 1; ++b)
            for (int a = 2; a <= na - 1; ++a) {
                const int32_t at = f < 2 ? a + (b - 1) * J : a + (b - 1) * I;
                if (code && code[at] == 4) continue;
                const int32_t n = f < 2 ? Sec.Node(f == 0 ? 2 : I - 1, a, b)
                                  : f < 4 ? Sec.Node(a, f == 2 ? 2 : J - 1, b)
                                          : Sec.Node(a, b, f == 4 ? 2 : K - 1);
                out[Sec.GridToCell[n]] = 0.0f;
            }
    }
    const CellListView& wet = Sec.WetCellList;
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t n = ListNode(wet, q);
        const int32_t c = Sec.GridToCell[n];
        diag[c] = 1.0f / (Sec.Density[n] / dt + coef[0][c] + coef[1][c] + coef[2][c] + coef[3][c] + coef[4][c] +
                          coef[5][c] + kGuard);
    }
    float* old = SecWork.CellWorkReal.data();
    const std::size_t slots = Slots(Sec.NCELL);
    const bool parallel = Sec.ParallelSweeps == 1;
    double first = 0.0;
    for (int32_t it = 1; it <= Sec.IterationLimit; ++it) {
        std::copy(C, C + slots, old);
        const double r = BlockSum(1, wet.Count, parallel, [&](int32_t q) {
            const int32_t n = ListNode(wet, q);
            const int32_t c = Sec.GridToCell[n];
            const float cn = (coef[0][c] * old[Sec.GridToCell[n + 1]] + coef[1][c] * old[Sec.GridToCell[n - 1]] +
                              coef[2][c] * old[Sec.GridToCell[n + Sec.IMAX]] + coef[3][c] * old[Sec.GridToCell[n - Sec.IMAX]] +
                              coef[4][c] * old[Sec.GridToCell[n + Sec.IJMAX]] + coef[5][c] * old[Sec.GridToCell[n - Sec.IJMAX]] +
                              src[c]) *
                             diag[c];
            C[c] = old[c] + 0.5f * (cn - old[c]);
            const double d = static_cast<double>(cn) - old[c];
            return d * d;
        });
        if (it == 1) first = r;
        if (r <= Sec.FillingTolerance * first) break;
    }
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t q = 1; q <= wet.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(wet, q)];
        if (C[c] < 1e-10f) C[c] = 0.0f;
    }
}

} // namespace secondary

void TrackOxideInclusions() {
    const OxideSettings& st = *Oxide.Settings;
    float* C = Oxide.OxideFilm;
    OxideCoefficients(C);
    // Generation on the open side of every surface cell.
    float* src = SecWork.CoefSource.data();
    const CellListView& sl = Sec.SurfaceCellList;
    const PropertyTable& table = st.RateTable;
    const bool tabled = !table.empty() && table.count > 1;
    const int variable = table.dependency;
    float global = 0.0f;
    if (variable == 0) global = Sec.CurrentTime;
    if (variable == 1) global = Sec.FillingRate;
    if (variable == 2) global = Sec.SolidifiedRate;
#pragma omp parallel for schedule(static) if (sl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= sl.Count; ++q) {
        const int i = sl.I[q], j = sl.J[q], k = sl.K[q];
        const int32_t n = Sec.Node(i, j, k);
        const int32_t c = Sec.GridToCell[n];
        const int side = Sec.SurfaceFlag[c];
        if (side < 1 || side > 6) continue;
        float rate = st.MaxGenerationRate;
        if (tabled) rate = table.At(variable == 3 ? Sec.ReferenceTemperature + Sec.Temperature[n] : global);
        float area;
        switch (side) {
        case 1: area = Sec.DY[j] * Sec.DZ[k] * Sec.OpenAreaX[c]; break;
        case 2: area = Sec.DY[j] * Sec.DZ[k] * Sec.OpenAreaX[Sec.GridToCell[n - 1]]; break;
        case 3: area = Sec.DX[i] * Sec.DZ[k] * Sec.OpenAreaY[c]; break;
        case 4: area = Sec.DX[i] * Sec.DZ[k] * Sec.OpenAreaY[Sec.GridToCell[n - Sec.IMAX]]; break;
        case 5: area = Sec.DX[i] * Sec.DY[j] * Sec.OpenAreaZ[c]; break;
        default: area = Sec.DX[i] * Sec.DY[j] * Sec.OpenAreaZ[Sec.GridToCell[n - Sec.IJMAX]]; break;
        }
        src[c] += Sec.Density[n] * area * rate / Sec.CellVolume[c];
    }
    OxideSolve(C);
}

} // namespace tn::compute
