// Thermal stress: the cast cells as a linear thermo-elastic body on the staggered mesh of the
// flow solver, once the melt has stopped flowing. Each call takes the temperature change of the
// last heat step, solves the quasi-static equilibrium for the displacement increment by
// directional Jacobi solves, and accumulates displacements and normal stresses; the von Mises
// stress follows from the three normal stresses. The body is held from the end of filling and
// its liquid cells carry β·ΔT too, so the values are a constrained-thermal-strain index (the run
// log says so), not the stress a melt could hold.
//
// Displacements live on the faces (x on the cell's +x face, like the velocities), stresses and
// properties at the centres. With λ and μ the Lamé moduli:
//   σ_dd = (λ + 2μ) ε_dd + λ (ε_aa + ε_bb) − β ΔT,   β = E α / (1 − 2ν) = 3λ + 2μ times α
// so a body heated expands and a clamped one cooled goes into tension. A face towards an
// unfilled cell is traction-free (σ_dd = 0 there); a face towards a wall is held. Poisson
// ratios at or above 0.5 (an incompressible solid has no finite λ) are taken as 0.499. Every
// modulus over a width is taken as a product, never with a fixed guard beside it, so the
// results do not depend on the unit of the elasticity table; the relative change of a sweep is
// 0 for a field that stayed 0.
//
// Every loop is parallel over its list: each face is written by the cell that owns it, and the
// sweep sums are taken in fixed blocks, so any thread count gives the same bits.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include <cmath>

namespace tn::compute {

using namespace secondary;

namespace {

constexpr float kPoissonLimit = 0.499f;

// The displacement increment arrays and widths by axis.
float* Inc(int d) {
    ThermalStressState& ts = ThermalStress;
    return d == 0 ? ts.DisplacementIncU : d == 1 ? ts.DisplacementIncV : ts.DisplacementIncW;
}
const float* Width(int d) {
    return d == 0 ? Sec.DX : d == 1 ? Sec.DY : Sec.DZ;
}
const float* Area(int d) {
    return d == 0 ? Sec.OpenAreaX : d == 1 ? Sec.OpenAreaY : Sec.OpenAreaZ;
}
int32_t Stride(int d) {
    return d == 0 ? 1 : d == 1 ? Sec.IMAX : Sec.IJMAX;
}

// x over (w / M): a difference over a width times a modulus. Written as a product: moduli in
// dyn/cm² (10¹¹ and more) would put w / M below any fixed guard added to it.
inline float Over(float x, float w, float M) {
    return x * M / w;
}

// x over the series resistance r (a sum of width-over-modulus terms); nothing passes an
// infinite resistance or none at all.
inline float Series(float x, float r) {
    return r > 0.0f && std::isfinite(r) ? x / r : 0.0f;
}

inline bool Active(int32_t c) {
    return Sec.CellState[c] > 0;
}
inline bool Wet(int32_t c) {
    return Sec.FluidFraction[c] >= kWet;
}

// Node indices of a node.
inline void Indices(int32_t n, int idx[3]) {
    const int32_t z = n - 1;
    idx[2] = z / Sec.IJMAX + 1;
    idx[1] = (z % Sec.IJMAX) / Sec.IMAX + 1;
    idx[0] = z % Sec.IMAX + 1;
}

// 1 and 2: properties at the cells' temperatures, extended into the cast cells that are dry.
void Properties() {
    ThermalStressState& ts = ThermalStress;
    const ThermalStressSettings& st = *ts.Settings;
    const CellListView& cl = Sec.CastCellList;
    const auto* recs = Sec.Entities;
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        ts.DisplacementIncU[c] = ts.DisplacementIncV[c] = ts.DisplacementIncW[c] = 0.0f;
        if (!Wet(c)) continue;
        const float t = Sec.Temperature[n];
        const int32_t e = Sec.EntityOfNode[n];
        ts.ExpansionCoeff[c] =
            recs && static_cast<std::size_t>(e) < recs->size() ? StressTableAt((*recs)[static_cast<std::size_t>(e)].ThermalExpansion, t) : 0.0f;
        ts.YoungModulus[c] = StressTableAt(st.Elasticity, t);
        ts.PoissonRatio[c] = std::min(StressTableAt(st.PoissonRatio, t), kPoissonLimit);
    }
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        if (Wet(c)) continue;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        int counted = 0;
        for (int f = 0; f < 6; ++f) {
            const int d = f / 2;
            const bool plus = f % 2 == 0;
            const int32_t nb = Sec.GridToCell[plus ? n + Stride(d) : n - Stride(d)];
            const float open = plus ? Area(d)[c] : Area(d)[nb];
            if (!Wet(nb) || Sec.CellState[nb] < 1 || !(open > kOpenFace)) continue;
            sum[0] += ts.ExpansionCoeff[nb];
            sum[1] += ts.YoungModulus[nb];
            sum[2] += ts.PoissonRatio[nb];
            ++counted;
        }
        if (counted == 0) continue;
        ts.ExpansionCoeff[c] = sum[0] / float(counted);
        ts.YoungModulus[c] = sum[1] / float(counted);
        ts.PoissonRatio[c] = sum[2] / float(counted);
    }
    // The moduli and the thermal stress of the step, per cast cell.
    float* lame = SecWork.Lame.data();
    float* shear = SecWork.Shear.data();
    float* normal = SecWork.Normal.data();
    float* thermal = SecWork.Thermal.data();
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t n = ListNode(cl, q);
        const int32_t c = Sec.GridToCell[n];
        const float E = ts.YoungModulus[c], nu = std::min(ts.PoissonRatio[c], kPoissonLimit);
        lame[c] = nu * (E / (1.0f + nu)) / (1.0f - 2.0f * nu);
        shear[c] = E * 0.5f / (1.0f + nu);
        normal[c] = lame[c] + 2.0f * shear[c];
        const float beta = E * ts.ExpansionCoeff[c] / (1.0f - 2.0f * nu);
        thermal[c] = beta * (Sec.Temperature[n] - Sec.CellTemperatureOld[c]);
    }
}

// The shear modulus of the pair (x, x + axis): width-weighted, or x's own when the pair's face
// is closed or the neighbour a wall.
inline float PairShear(int32_t node, int axis) {
    const float* shear = SecWork.Shear.data();
    const int32_t c = Sec.GridToCell[node];
    const int32_t p = Sec.GridToCell[node + Stride(axis)];
    if (Sec.CellState[p] < 0 || Area(axis)[c] < kOpenFace) return shear[c];
    int idx[3];
    Indices(node, idx);
    const float wc = Width(axis)[idx[axis]], wp = Width(axis)[idx[axis] + 1];
    return (shear[c] * wc + shear[p] * wp) / (wc + wp);
}

// True when the +d face of cell c (towards q) is solved.
inline bool Solved(int32_t c, int32_t q, int d) {
    return Active(c) && Active(q) && Wet(c) && Wet(q) && Area(d)[c] > kOpenFace;
}

void DirectionalSolve(int d, float& residual) {
    const int a = (d + 1) % 3 < (d + 2) % 3 ? (d + 1) % 3 : (d + 2) % 3;
    const int b = 3 - d - a;
    const int32_t sd = Stride(d);
    const float* lame = SecWork.Lame.data();
    const float* normal = SecWork.Normal.data();
    const float* thermal = SecWork.Thermal.data();
    float* coefP[3] = {SecWork.CoefXP.data(), SecWork.CoefYP.data(), SecWork.CoefZP.data()};
    float* coefM[3] = {SecWork.CoefXM.data(), SecWork.CoefYM.data(), SecWork.CoefZM.data()};
    float* diag = SecWork.CoefDiag.data();
    float* src = SecWork.CoefSource.data();
    float* ud = Inc(d);
    const float* ua = Inc(a);
    const float* ub = Inc(b);
    const CellListView& cl = Sec.CastCellList;
    const CellListView& wet = Sec.WetCellList;

    // 1 and 2: coefficients and source of every solved face.
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t m = 1; m <= cl.Count; ++m) {
        const int idx[3] = {cl.I[m], cl.J[m], cl.K[m]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        const int32_t nq = n + sd;
        const int32_t q = Sec.GridToCell[nq];
        if (!Solved(c, q, d)) continue;
        const float wd = Width(d)[idx[d]], wq = Width(d)[idx[d] + 1];
        const float G = 2.0f / (wd + wq);
        coefP[d][c] = G * Over(1.0f, wq, normal[q]);
        coefM[d][c] = G * Over(1.0f, wd, normal[c]);
        // The normal stresses' cross terms and the thermal stress on both sides of the face.
        const auto strain = [&](const float* u, int e, int32_t node) {
            const int32_t x = Sec.GridToCell[node];
            const int32_t xm = Sec.GridToCell[node - Stride(e)];
            return u[x] - u[xm];
        };
        const float wa = Width(a)[idx[a]], wb = Width(b)[idx[b]];
        float s = G * (Over(strain(ua, a, nq), wa, lame[q]) + Over(strain(ub, b, nq), wb, lame[q]) -
                       Over(strain(ua, a, n), wa, lame[c]) - Over(strain(ub, b, n), wb, lame[c]) -
                       thermal[q] + thermal[c]);
        // Shear along the two other axes. An edge of the face with an unfilled cell beside it
        // lies on the free surface: it carries no shear, neither through the neighbour's
        // displacement nor through the cross derivative.
        for (const int e : {a, b}) {
            const int32_t se = Stride(e);
            const float we = Width(e)[idx[e]];
            const float twoOver = 2.0f / we;
            const auto filled = [&](int32_t node) {
                const int32_t x = Sec.GridToCell[node];
                return Active(x) && Wet(x);
            };
            const bool plusEdge = filled(n + se) && filled(nq + se);
            const bool minusEdge = filled(n - se) && filled(nq - se);
            // Coefficients of the neighbours along e.
            const float Rc = we / PairShear(n, d);
            const float Rp = Width(e)[idx[e] + 1] / PairShear(n + se, d);
            const float Rm = Width(e)[idx[e] - 1] / PairShear(n - se, d);
            coefP[e][c] = plusEdge ? Series(twoOver, Rp + Rc) : 0.0f;
            coefM[e][c] = minusEdge ? Series(twoOver, Rc + Rm) : 0.0f;
            // The cross derivative ∂u_e/∂d on the two e-edges of the d-face.
            const auto P = [&](int32_t node) {
                int ix[3];
                Indices(node, ix);
                return Width(d)[ix[d]] / PairShear(node, e);
            };
            const float* ue = Inc(e);
            const int32_t qe = nq - se, ce = n - se;
            const float upper = plusEdge ? Series(ue[q] - ue[c], P(nq) + P(n)) : 0.0f;
            const float lower =
                minusEdge ? Series(ue[Sec.GridToCell[qe]] - ue[Sec.GridToCell[ce]], P(qe) + P(ce)) : 0.0f;
            s += twoOver * (upper - lower);
        }
        src[c] = s;
    }
    // 3. Inverse diagonal.
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t m = 1; m <= wet.Count; ++m) {
        const int32_t n = ListNode(wet, m);
        const int32_t c = Sec.GridToCell[n];
        if (!Solved(c, Sec.GridToCell[n + sd], d)) continue;
        diag[c] = 1.0f / (coefP[0][c] + coefM[0][c] + coefP[1][c] + coefM[1][c] + coefP[2][c] + coefM[2][c] + kGuard);
    }
    // 4. Five Jacobi sweeps on the previous values.
    float* old = SecWork.CellWorkReal.data();
    const std::size_t slots = Slots(Sec.NCELL);
    double change = 0.0, size = 0.0;
    std::vector<double>& blocks = SecWork.Blocks;
    for (int sweep = 0; sweep < 5; ++sweep) {
        std::copy(ud, ud + slots, old);
        const int32_t count = wet.Count;
        const int32_t nb = (count + kBlock - 1) / kBlock;
        if (blocks.size() < static_cast<std::size_t>(2 * nb)) blocks.resize(static_cast<std::size_t>(2 * nb));
        double* part = blocks.data();
#pragma omp parallel for schedule(static) if (nb > 1)
        for (int32_t blk = 0; blk < nb; ++blk) {
            double s1 = 0.0, s2 = 0.0;
            const int32_t end = std::min(count, (blk + 1) * kBlock);
            for (int32_t m = blk * kBlock + 1; m <= end; ++m) {
                const int32_t n = ListNode(wet, m);
                const int32_t c = Sec.GridToCell[n];
                if (!Solved(c, Sec.GridToCell[n + sd], d)) continue;
                const float sum = coefP[0][c] * old[Sec.GridToCell[n + 1]] + coefM[0][c] * old[Sec.GridToCell[n - 1]] +
                                  coefP[1][c] * old[Sec.GridToCell[n + Sec.IMAX]] +
                                  coefM[1][c] * old[Sec.GridToCell[n - Sec.IMAX]] +
                                  coefP[2][c] * old[Sec.GridToCell[n + Sec.IJMAX]] +
                                  coefM[2][c] * old[Sec.GridToCell[n - Sec.IJMAX]];
                const float value = (sum + src[c]) * diag[c];
                ud[c] = value;
                const double dv = static_cast<double>(value) - old[c];
                s1 += dv * dv;
                s2 += static_cast<double>(value) * value;
            }
            part[2 * blk] = s1;
            part[2 * blk + 1] = s2;
        }
        change = size = 0.0;
        for (int32_t blk = 0; blk < nb; ++blk) {
            change += part[2 * blk];
            size += part[2 * blk + 1];
        }
    }
    // 5. The relative change of the last sweep.
    residual = size > 0.0 ? static_cast<float>(std::sqrt(change / size)) : (change > 0.0 ? 1.0f : 0.0f);
}

} // namespace

float StressTableAt(const PropertyTable& table, float t) {
    if (table.empty() || table.count < 1) return 0.0f;
    return table.At(t + Sec.ReferenceTemperature);
}

void Caltsdu() {
    DirectionalSolve(0, ThermalStress.ResidualU);
}
void Caltsdv() {
    DirectionalSolve(1, ThermalStress.ResidualV);
}
void Caltsdw() {
    DirectionalSolve(2, ThermalStress.ResidualW);
}

void tsbound() {
    const CellListView& wet = Sec.WetCellList;
    const float* lame = SecWork.Lame.data();
    const float* normal = SecWork.Normal.data();
    const float* thermal = SecWork.Thermal.data();
#pragma omp parallel for schedule(static) if (wet.Count >= kParallelFrom)
    for (int32_t m = 1; m <= wet.Count; ++m) {
        const int idx[3] = {wet.I[m], wet.J[m], wet.K[m]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        for (int d = 0; d < 3; ++d) {
            const int32_t sd = Stride(d);
            const int32_t p = Sec.GridToCell[n + sd], mm = Sec.GridToCell[n - sd];
            const bool freePlus = Active(p) && Area(d)[c] > kOpenFace && !Wet(p);
            const bool freeMinus = Active(mm) && Area(d)[mm] > kOpenFace && !Wet(mm);
            if (!freePlus && !freeMinus) continue;
            // The normal strain that leaves no normal stress in the cell: the face is free.
            const int a = (d + 1) % 3, b = (d + 2) % 3;
            const float* ua = Inc(a);
            const float* ub = Inc(b);
            const float ea = (ua[c] - ua[Sec.GridToCell[n - Stride(a)]]) / Width(a)[idx[a]];
            const float eb = (ub[c] - ub[Sec.GridToCell[n - Stride(b)]]) / Width(b)[idx[b]];
            const float strain = (thermal[c] - lame[c] * (ea + eb)) / (normal[c] + kGuard);
            float* ud = Inc(d);
            const float span = Width(d)[idx[d]] * strain;
            if (freePlus) ud[c] = ud[mm] + span;
            if (freeMinus) ud[mm] = ud[c] - span;
        }
    }
}

void ThermalStressModule() {
    ThermalStressState& ts = ThermalStress;
    SecWork.EnsureCells(Sec.NCELL);
    Properties();
    for (int32_t it = 1; it <= Sec.IterationLimit; ++it) {
        Caltsdu();
        tsbound();
        Caltsdv();
        tsbound();
        Caltsdw();
        tsbound();
        ts.StressResidual = std::max({ts.ResidualU, ts.ResidualV, ts.ResidualW});
        if (it >= 3 && ts.StressResidual <= Sec.FillingTolerance) break;
    }
    const CellListView& cl = Sec.CastCellList;
    const float* lame = SecWork.Lame.data();
    const float* normal = SecWork.Normal.data();
    const float* thermal = SecWork.Thermal.data();
#pragma omp parallel for schedule(static) if (cl.Count >= kParallelFrom)
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int idx[3] = {cl.I[q], cl.J[q], cl.K[q]};
        const int32_t n = Sec.Node(idx[0], idx[1], idx[2]);
        const int32_t c = Sec.GridToCell[n];
        ts.DisplacementX[c] += ts.DisplacementIncU[c];
        ts.DisplacementY[c] += ts.DisplacementIncV[c];
        ts.DisplacementZ[c] += ts.DisplacementIncW[c];
        if (!Wet(c)) {
            ts.StressXX[c] = ts.StressYY[c] = ts.StressZZ[c] = 0.0f;
            ts.VonMisesStress[c] = 0.0f;
            continue;
        }
        float term[3];
        for (int d = 0; d < 3; ++d) {
            const float* u = Inc(d);
            term[d] = u[c] - u[Sec.GridToCell[n - Stride(d)]];
        }
        float* stress[3] = {ts.StressXX, ts.StressYY, ts.StressZZ};
        for (int s = 0; s < 3; ++s) {
            float add = -thermal[c];
            for (int d = 0; d < 3; ++d) {
                const float modulus = d == s ? normal[c] : lame[c];
                add += Over(term[d], Width(d)[idx[d]], modulus);
            }
            stress[s][c] += add;
        }
        const float xx = ts.StressXX[c], yy = ts.StressYY[c], zz = ts.StressZZ[c];
        ts.VonMisesStress[c] = std::sqrt(0.5f * ((zz - yy) * (zz - yy) + (xx - yy) * (xx - yy) + (xx - zz) * (xx - zz)));
    }
}

} // namespace tn::compute
