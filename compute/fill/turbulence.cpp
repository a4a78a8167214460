/*
 * Advances turbulent kinetic energy and its dissipation rate (or specific dissipation, omega) over
 * one time step on the fluid cells of a filling flow, by relaxed outer iterations. Each iteration
 * assembles the transport coefficients for k, evaluates shear production and wall functions,
 * relaxes k, repeats the assembly for the second quantity with wall values held fixed, and ends
 * with the eddy viscosity that feeds the next assembly. Shared arrays do double duty: VelocityWOld
 * carries production, while VelocityUOld and VelocityVOld are read as the k and epsilon of the
 * previous time step and must hold them on entry. WorkField holds face diffusivities during
 * assembly and the frozen iterate during relaxation, so these stages cannot be reordered.
 */
#include "compute/fill/turbulence.h"

#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tn::compute {

TurbulenceRunSettings Turb;

namespace {

// Two numberings meet here: m is the grid node, used for Density, while P and its six neighbours
// are compact cell numbers, used for the solver's coefficient and turbulence arrays. Mixing them
// up compiles but reads another cell.
struct Cell {
    int i, j, k;
    int32_t m, P, W, E, S, N, B, T;
};

inline Cell At(int32_t e) {
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    Cell c;
    c.i = FluidCellI[e], c.j = FluidCellJ[e], c.k = FluidCellK[e];
    // Indices are 1-based, so with IMAX = 10 and IJMAX = 100 the cell (3, 2, 1) gives 3 + 10 * 1 +
    // 100 * 0 = 13. The neighbour lookups below need a cell that is not on the outermost grid
    // layer.
    c.m = c.i + imax * (c.j - 1) + ij * (c.k - 1);
    c.P = GridToCell[c.m];
    c.W = GridToCell[c.m - 1], c.E = GridToCell[c.m + 1];
    c.S = GridToCell[c.m - imax], c.N = GridToCell[c.m + imax];
    c.B = GridToCell[c.m - ij], c.T = GridToCell[c.m + ij];
    return c;
}

// A closed neighbour counts as open flow when it is a gate-entity cell holding melt.
inline bool ClosedSide(int32_t nb, float area) {
    // This test must come before the next one, because -4 is itself negative and would count as
    // closed there. A gate cell with melt is open whatever its area fraction.
    if (CellState[nb] == -4 && FluidFraction[nb] >= FMIN) return false;
    return CellState[nb] < 0 || area < kFaceOpen;
}

// Wall sides of a cell as bits -x, +x, -y, +y, -z, +z.
inline int WallSides(const Cell& c) {
    int w = 0;
    // An area fraction belongs to the upper face of its cell, so the lower sides read it from the
    // lower neighbour and the upper sides from the cell itself.
    if (ClosedSide(c.W, AreaFractionX[c.W])) w |= 1;
    if (ClosedSide(c.E, AreaFractionX[c.P])) w |= 2;
    if (ClosedSide(c.S, AreaFractionY[c.S])) w |= 4;
    if (ClosedSide(c.N, AreaFractionY[c.P])) w |= 8;
    if (ClosedSide(c.B, AreaFractionZ[c.B])) w |= 16;
    if (ClosedSide(c.T, AreaFractionZ[c.P])) w |= 32;
    return w;
}

// Sum of f(e) over e = 1..n in 64 fixed blocks (parallel over blocks, each block in order).
template <class F> double BlockSum(int32_t n, F f) {
    // The block count does not depend on the number of threads, so the floating-point result is
    // the same for any thread count. f runs exactly once per e, which lets the callers update
    // their own cell inside it; f must not write what another cell's call reads.
    constexpr int kBlocks = 64;
    double part[kBlocks] = {};
#pragma omp parallel for schedule(static)
    for (int b = 0; b < kBlocks; ++b) {
        // The 64-bit product avoids overflow for large n. With n = 100, block 0 covers 1..1 and
        // block 1 covers 2..3; with n below 64 some blocks have hi < lo and add nothing.
        const int32_t lo = 1 + int32_t(int64_t(n) * b / kBlocks),
                      hi = int32_t(int64_t(n) * (b + 1) / kBlocks);
        double s = 0.0;
        for (int32_t e = lo; e <= hi; ++e)
            s += f(e);
        part[b] = s;
    }
    double s = 0.0;
    for (double v : part)
        s += v;
    return s;
}

inline float Neighbours(const Cell& c, const float* x) {
    return CoefEast[c.P] * x[c.E] + CoefWest[c.P] * x[c.W] + CoefNorth[c.P] * x[c.N] +
           CoefSouth[c.P] * x[c.S] + CoefTop[c.P] * x[c.T] + CoefBottom[c.P] * x[c.B];
}

// Moves the coefficient of cell c towards a face into its diagonal.
inline void ToDiagonal(int32_t c, float* coef) {
    // CoefCentre is stored negative, so adding the link shrinks the diagonal: -5 with a link of 2
    // becomes -3. This equals setting the neighbour's value to the cell's own, a zero gradient. A
    // second call on the same face changes nothing, since the link is then 0.
    CoefCentre[c] += coef[c];
    coef[c] = 0.0f;
}

void CopyToPN(const float* x) {
    // Cell numbers run from 0 to NCELL inclusive, hence the extra element.
    std::memcpy(WorkField, x, sizeof(float) * size_t(FieldSizes.NCELL + 1));
}

// Returns one byte per cell, growing the buffer when needed. Old marks survive, so callers clear
// them before use.
uint8_t* Marks() {
    const size_t n = size_t(FieldSizes.NCELL) + 1;
    if (Turb.CellMark.size() < n) Turb.CellMark.resize(n);
    return Turb.CellMark.data();
}

// The k passes of one outer iteration (residual, reference, update); returns the update norm.
double KPasses(int it, double& rk0) {
    // Needs fresh results from SetFDCoeffTurb(1) and GenED(1), as the first sweep consumes
    // CoefSource by turning it into the full right-hand side. The second sweep reuses that
    // right-hand side, so the two cannot be swapped or run separately.
    const int32_t nf = FlowLists.FluidCellCount;
    const float dt = FlowSet.TimeStep;
    float* k = TurbulentKineticEnergy;
    const float* eps = TurbDissipation;
    // Destruction is linearised as epsilon / k times the new k and put in the diagonal, where it
    // adds to the diagonal instead of driving k negative from the right-hand side. Subtracting the
    // negative CoefCentre adds the neighbour links and the net outflow.
    const auto diag = [&](const Cell& c, float kp) {
        return 1e-10f + Density[c.m] - CoefCentre[c.P] +
               dt * Density[c.m] * eps[c.P] / (std::fabs(kp) + 1e-10f);
    };
    const double rk = std::sqrt(BlockSum(nf, [&](int32_t e) {
        const Cell c = At(e);
        CoefSource[c.P] =
            k[c.P] * CoefSource[c.P] + dt * VelocityWOld[c.P] + Density[c.m] * VelocityUOld[c.P];
        const float d = (Neighbours(c, k) + CoefSource[c.P]) / diag(c, k[c.P]) - k[c.P];
        return double(d) * d;
    }));
    // A vanishing first residual is replaced by 1 so that the relative convergence test keeps a
    // usable scale.
    if (it == 1) rk0 = rk <= 1e-10 ? 1.0 : rk;
    CopyToPN(k);
    const float* pn = WorkField;
    // Reads the frozen copy and writes k, so the result does not depend on the order in which
    // cells are visited. Each cell moves 0.7 of the way to its solved value; the absolute value
    // and the floor keep k positive for the square roots and divisions that follow.
    return std::sqrt(BlockSum(nf, [&](int32_t e) {
        const Cell c = At(e);
        const float d = (Neighbours(c, pn) + CoefSource[c.P]) / diag(c, pn[c.P]) - pn[c.P];
        k[c.P] = std::max(std::fabs(pn[c.P] + 0.7f * d), 1e-10f);
        return double(d) * d;
    }));
}

// RNG's extra destruction coefficient at strain invariant g, k and epsilon.
inline float RngR(float eta) {
    // The sign changes at eta = 4.38. With CMU = 0.085, eta = 2 gives about 0.33, while eta = 10
    // gives about -6.8, which outweighs C2_EPS = 1.68 and triggers the explicit branch in
    // EpsPasses.
    const float e3 = eta * eta * eta;
    return Turb.CMU * e3 * (1.0f - eta / 4.38f) / (1.0f + 0.015f * e3);
}

// Epsilon passes; rng selects the RNG term. Returns the update norm.
double EpsPasses(int it, double& re0, bool rng) {
    const int32_t nf = FlowLists.FluidCellCount;
    const float dt = FlowSet.TimeStep;
    const float* k = TurbulentKineticEnergy;
    float* eps = TurbDissipation;
    // Marks the cells whose epsilon is solved for. Wall cells stay at 0 and keep the value
    // GenED(2) gave them, yet still act as neighbours in the sums.
    uint8_t* mark = Marks();
    std::memset(mark, 0, size_t(FieldSizes.NCELL) + 1);
    // Diagonal and the explicit part of the RNG term. Where C2 + R would turn the diagonal
    // negative, R goes to the right-hand side with the current epsilon.
    const auto solve = [&](const Cell& c, const float* x, float ep, float eta) {
        const float rho = Density[c.m], kk = std::fabs(k[c.P]) + 1e-10f;
        float r = rng ? RngR(eta) : 0.0f, extra = 0.0f;
        if (rng && Turb.C2_EPS + r < 0.0f) {
            extra = -r * dt * rho * ep * ep / kk;
            r = 0.0f;
        }
        const float b = 1e-10f + rho - CoefCentre[c.P] + (Turb.C2_EPS + r) * dt * rho * ep / kk;
        return (Neighbours(c, x) + CoefSource[c.P] + extra) / b - ep;
    };
    const double re = std::sqrt(BlockSum(nf, [&](int32_t e) {
        const Cell c = At(e);
        CoefSource[c.P] = eps[c.P] * CoefSource[c.P] +
                          dt * Turb.C1_EPS * (eps[c.P] / (std::fabs(k[c.P]) + 1e-10f)) * VelocityWOld[c.P] +
                          Density[c.m] * VelocityVOld[c.P];
        if (WallSides(c) != 0) return 0.0;
        mark[c.P] = 1;
        float eta = 0.0f;
        // TurbOmega holds the squared strain measure here, not omega. GenED writes it when
        // TURB_MODEL is 1, so the RNG variant depends on that model being set.
        if (rng && TurbOmega[c.P] >= 1e-10f)
            eta = std::sqrt(TurbOmega[c.P] + 1e-10f) * k[c.P] / (1e-10f + eps[c.P]);
        const float d = solve(c, eps, eps[c.P], eta);
        return double(d) * d;
    }));
    if (it == 1) re0 = re <= 1e-10 ? 1.0 : re;
    CopyToPN(eps);
    const float* pn = WorkField;
    return std::sqrt(BlockSum(nf, [&](int32_t e) {
        const Cell c = At(e);
        if (mark[c.P] != 1) return 0.0;
        const float eta = rng ? std::sqrt(TurbOmega[c.P] + 1e-10f) * k[c.P] / (1e-10f + pn[c.P]) : 0.0f;
        const float d = solve(c, pn, pn[c.P], eta);
        eps[c.P] = std::max(std::fabs(pn[c.P] + 0.7f * d), 1e-10f);
        return double(d) * d;
    }));
}

bool Converged(double r, double r0, double prev) {
    // Passes when the update norm is small against the first residual, or when it has stalled,
    // changing by a fraction below FMIN since the last iteration. The second test accepts a
    // plateau even if the norm is still large.
    return r < double(Turb.FLOW_TOL) * r0 || std::fabs(1.0 - r / prev) < double(FMIN);
}

// Expects the constants to be set and the old-time arrays filled. With fluid cells present at
// least two iterations run, so the second one sees the eddy viscosity updated by the first.
void KEpsilonStep(bool rng) {
    SetInflowTurbulence();
    const int mmin = FlowLists.FluidCellCount > 0 ? 2 : 1;
    double rk0 = 1.0, re0 = 1.0, prevK = 1.0, prevE = 1.0;
    int it = 1;
    for (; it <= Turb.TURB_MAXITER; ++it) {
        Turb.TURB_ITER = it;
        SetFDCoeffTurb(1);
        GenED(1);
        const double rk = KPasses(it, rk0);
        if (it == 1) prevK = rk0;
        // Assembly is repeated because KPasses has overwritten CoefSource and WorkField, and
        // because the diffusivity now uses SIGMA_E. GenED(2) must follow KPasses, as it derives
        // wall epsilon from the new k.
        SetFDCoeffTurb(2);
        GenED(2);
        const double re = EpsPasses(it, re0, rng);
        if (it == 1) prevE = re0;
        UpdateEddyViscosity();
        if (Converged(rk, rk0, prevK) && Converged(re, re0, prevE) && it >= mmin) return;
        prevK = rk, prevE = re;
    }
    // Reached when the limit runs out: TURB_ITER is then TURB_MAXITER + 1, for example 21 for a
    // limit of 20, which tells this exit from convergence on the last iteration.
    Turb.TURB_ITER = it;
}

} // namespace

// Model 1 selects the RNG constants, model 2 those of k-omega, and any other value the standard
// k-epsilon set. For k-omega, C1_EPS and C2_EPS act as the production and destruction factors of
// the omega equation.
void SetTurbulenceConstants(int model) {
    TurbulenceRunSettings& t = Turb;
    t.TURB_MODEL = model;
    if (model == 1) {
        t.CMU = 0.085f, t.SIGMA_K = t.SIGMA_E = 0.7179f, t.C1_EPS = 1.42f, t.C2_EPS = 1.68f,
        t.KAPPA = 0.3875f;
    } else if (model == 2) {
        t.CMU = 0.09f, t.SIGMA_K = t.SIGMA_E = 2.0f, t.C1_EPS = 0.5555556f, t.C2_EPS = 0.075f,
        t.KAPPA = 0.4082f;
    } else {
        t.CMU = 0.09f, t.SIGMA_K = 1.0f, t.SIGMA_E = 1.3f, t.C1_EPS = 1.44f, t.C2_EPS = 1.92f,
        t.KAPPA = 0.41f;
    }
}

void CheckTurbulenceSettings() {
    // The negated comparison also rejects NaN, which a plain "<= 0" would let through.
    // SetInflowTurbulence divides by this length.
    if (!(Turb.TURB_LENGTH > 0.0f))
        throw RunFault("turbulence: the inlet length scale TURB_LENGTH must be above 0 (it is " +
                       std::to_string(Turb.TURB_LENGTH) + ")");
}

// Builds the implicit coefficients for k (quantity 1) or for epsilon or omega (any other value),
// already multiplied by the time step. The result is only a starting point for the passes:
// CoefSource holds the net outflow here, not yet a full right-hand side.
void SetFDCoeffTurb(int quantity) {
    const float sigma = quantity == 1 ? Turb.SIGMA_K : Turb.SIGMA_E;
    const int32_t ncell = FieldSizes.NCELL, nf = FlowLists.FluidCellCount;
    const float dt = FlowSet.TimeStep;
    float* pn = WorkField;
    const float* dx = CellWidthX;
    const float* dy = CellWidthY;
    const float* dz = CellWidthZ;
#pragma omp parallel for schedule(static) if (RunParallel(ncell))
    for (int32_t n = 0; n <= ncell; ++n)
        pn[n] = CellState[n] < 0 ? 0.0f : TurbulentViscosity[n] / sigma + Viscosity[n];
#pragma omp parallel for schedule(static) if (RunParallel(nf))
    for (int32_t e = 1; e <= nf; ++e) {
        const Cell c = At(e);
        const int i = c.i, j = c.j, k = c.k;
        const int32_t P = c.P;
        // Linear interpolation to the face, weighting each value by the other cell's width: widths
        // 1 and 3 with values 2 and 6 give (3 * 2 + 1 * 6) / 4 = 3. Cells with a negative state
        // have diffusivity 0 in pn, so the cell's own value is used towards them; that keeps
        // diffusion alive at an open gate cell.
        const auto face = [&](int32_t nb, float area, const float* d, int lo, int hi, int self) {
            // lo/hi: the indices of the two cells; self: the index of P.
            if (CellState[nb] < 0 || area < kFaceOpen) return pn[P];
            const int other = lo == self ? hi : lo;
            return (d[other] * pn[P] + d[self] * pn[nb]) / (d[lo] + d[hi]);
        };
        const float gw = face(c.W, AreaFractionX[c.W], dx, i - 1, i, i),
                    ge = face(c.E, AreaFractionX[P], dx, i, i + 1, i);
        const float gs = face(c.S, AreaFractionY[c.S], dy, j - 1, j, j),
                    gn = face(c.N, AreaFractionY[P], dy, j, j + 1, j);
        const float gb = face(c.B, AreaFractionZ[c.B], dz, k - 1, k, k),
                    gt = face(c.T, AreaFractionZ[P], dz, k, k + 1, k);
        const float hxm = (dx[i - 1] + dx[i]) / 2, hxp = (dx[i] + dx[i + 1]) / 2;
        const float hym = (dy[j - 1] + dy[j]) / 2, hyp = (dy[j] + dy[j + 1]) / 2;
        const float hzm = (dz[k - 1] + dz[k]) / 2, hzp = (dz[k] + dz[k + 1]) / 2;
        float xm = gw * dt / dx[i] / hxm, xp = ge * dt / dx[i] / hxp;
        float ym = gs * dt / dy[j] / hym, yp = gn * dt / dy[j] / hyp;
        float zm = gb * dt / dz[k] / hzm, zp = gt * dt / dz[k] / hzp;
        const float rho = Density[c.m];
        // Velocities sit on the upper face of their cell, so the west flux uses the west
        // neighbour's U and the east flux the cell's own.
        const float fw = rho * dt * VelocityU[c.W] / hxm, fe = rho * dt * VelocityU[P] / hxp;
        const float fs = rho * dt * VelocityV[c.S] / hym, fn = rho * dt * VelocityV[P] / hyp;
        const float fb = rho * dt * VelocityW[c.B] / hzm, ft = rho * dt * VelocityW[P] / hzp;
        // Below 0.5 the convection is central, with half the flux on each link; otherwise it is
        // upwind. For an outflow fe = 0.2, central takes 0.1 off the east link, while upwind
        // leaves it unchanged, so upwind cannot make a link negative.
        if (Turb.ALPHA < 0.5f) {
            xm += fw / 2, xp -= fe / 2, ym += fs / 2, yp -= fn / 2, zm += fb / 2, zp -= ft / 2;
        } else {
            xm += std::max(fw, 0.0f), xp += std::max(-fe, 0.0f), ym += std::max(fs, 0.0f);
            yp += std::max(-fn, 0.0f), zm += std::max(fb, 0.0f), zp += std::max(-ft, 0.0f);
        }
        // Walls are cut after diffusion and convection are combined, so neither crosses a closed
        // side.
        const int w = WallSides(c);
        if (w & 1) xm = 0.0f;
        if (w & 2) xp = 0.0f;
        if (w & 4) ym = 0.0f;
        if (w & 8) yp = 0.0f;
        if (w & 16) zm = 0.0f;
        if (w & 32) zp = 0.0f;
        // Net outflow enters both the diagonal and, multiplied by the current value in the passes,
        // the right-hand side, so the two cancel at convergence. A net inflow is clipped to 0 so
        // that it does not weaken the diagonal.
        const float s = std::max(fe - fw + fn - fs + ft - fb, 0.0f);
        CoefWest[P] = xm, CoefEast[P] = xp, CoefSouth[P] = ym, CoefNorth[P] = yp, CoefBottom[P] = zm,
        CoefTop[P] = zp;
        CoefSource[P] = s;
        CoefCentre[P] = -(xp + xm + yp + ym + zp + zm + s);
    }
    // Symmetry faces: no flux towards the face.
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX,
                  ij = FieldSizes.IJMAX;
    const auto node = [&](int i, int j, int k) { return i + imax * (j - 1) + ij * (k - 1); };
    const int* sym = FlowSet.FaceSymmetry;
    if (sym[0] == 1 || sym[1] == 1)
        for (int k = 1; k <= kmax; ++k)
            for (int j = 1; j <= jmax; ++j) {
                // Layer 1 is the boundary layer and layer 2 the first interior one, so the link
                // removed belongs to layer 2. Faces with code 4 keep their link to the boundary
                // cell.
                if (sym[0] == 1 && FaceCodeXMin[j + jmax * (k - 1)] != 4)
                    ToDiagonal(GridToCell[node(2, j, k)], CoefWest);
                if (sym[1] == 1 && FaceCodeXMax[j + jmax * (k - 1)] != 4)
                    ToDiagonal(GridToCell[node(imax - 1, j, k)], CoefEast);
            }
    if (sym[2] == 1 || sym[3] == 1)
        for (int k = 1; k <= kmax; ++k)
            for (int i = 1; i <= imax; ++i) {
                if (sym[2] == 1 && FaceCodeYMin[i + imax * (k - 1)] != 4)
                    ToDiagonal(GridToCell[node(i, 2, k)], CoefSouth);
                if (sym[3] == 1 && FaceCodeYMax[i + imax * (k - 1)] != 4)
                    ToDiagonal(GridToCell[node(i, jmax - 1, k)], CoefNorth);
            }
    if (sym[4] == 1 || sym[5] == 1)
        for (int j = 1; j <= jmax; ++j)
            for (int i = 1; i <= imax; ++i) {
                if (sym[4] == 1 && FaceCodeZMin[i + imax * (j - 1)] != 4)
                    ToDiagonal(GridToCell[node(i, j, 2)], CoefBottom);
                if (sym[5] == 1 && FaceCodeZMax[i + imax * (j - 1)] != 4)
                    ToDiagonal(GridToCell[node(i, j, kmax - 1)], CoefTop);
            }
    // Only the first outlet is treated, whatever their number.
    if (FlowSet.OutletCount > 0 && OutletRecord != nullptr) {
        const float* r = OutletRecord[1];
        const int d = int(r[1]);
        if (d >= 1 && d <= 6) {
            float* coef[7] = {nullptr, CoefWest, CoefEast, CoefSouth, CoefNorth, CoefBottom, CoefTop};
            // Record positions are one lower than grid indices: a stored range 3..5 covers 4..6.
            // The directions 1 to 6 follow the order -x, +x, -y, +y, -z, +z, matching the coef
            // table.
            for (int b = int(r[3]) + 1; b <= int(r[5]) + 1; ++b)
                for (int a = int(r[2]) + 1; a <= int(r[4]) + 1; ++a) {
                    int32_t ghost, inner;
                    switch (d) {
                    case 1:
                        ghost = node(1, a, b), inner = node(2, a, b);
                        break;
                    case 2:
                        ghost = node(imax, a, b), inner = node(imax - 1, a, b);
                        break;
                    case 3:
                        ghost = node(a, 1, b), inner = node(a, 2, b);
                        break;
                    case 4:
                        ghost = node(a, jmax, b), inner = node(a, jmax - 1, b);
                        break;
                    case 5:
                        ghost = node(a, b, 1), inner = node(a, b, 2);
                        break;
                    default:
                        ghost = node(a, b, kmax), inner = node(a, b, kmax - 1);
                        break;
                    }
                    // The zero gradient is applied where the boundary cell has a positive state;
                    // elsewhere the link stays as assembled.
                    if (CellState[GridToCell[ghost]] > 0) ToDiagonal(GridToCell[inner], coef[d]);
                }
        }
    }
}

// Pass 1 prepares the k equation: production in VelocityWOld for all fluid cells, then
// wall-function production and a mean dissipation in wall cells. Pass 2 touches wall cells alone
// and sets the epsilon that the second equation holds fixed. In a cell with several walls, the
// last side in bit order determines the result.
void GenED(int pass) {
    const int32_t nf = FlowLists.FluidCellCount;
    const float cmu = Turb.CMU, kappa = Turb.KAPPA, slip = FlowSet.SlipFactor;
    const float c25 = std::sqrt(std::sqrt(cmu)), c75 = std::pow(cmu, 0.75f);
    const float* dx = CellWidthX;
    const float* dy = CellWidthY;
    const float* dz = CellWidthZ;
    const float* F = FluidFraction;
    const bool rng = Turb.TURB_MODEL == 1;
#pragma omp parallel for schedule(static) if (RunParallel(nf))
    for (int32_t e = 1; e <= nf; ++e) {
        const Cell c = At(e);
        const int i = c.i, j = c.j, k = c.k;
        const int32_t P = c.P;
        const float rho = Density[c.m], kp = TurbulentKineticEnergy[P], mu = Viscosity[P];
        const float sk = std::sqrt(kp);
        const int w = WallSides(c);
        if (pass == 1) {
            // Interpolated face values of a cell-centred component along one axis.
            const auto grad = [](const float* d, int p, float vp, float vm, float vplus) {
                // Values are interpolated to both faces and differenced over the cell width, which
                // allows for uneven spacing.
                const float hi = (d[p + 1] * vp + d[p] * vplus) / (d[p] + d[p + 1]);
                const float lo = (d[p - 1] * vp + d[p] * vm) / (d[p - 1] + d[p]);
                return (hi - lo) / d[p];
            };
            float dudx = (VelocityU[P] - VelocityU[c.W]) / dx[i];
            float dvdy = (VelocityV[P] - VelocityV[c.S]) / dy[j];
            float dwdz = (VelocityW[P] - VelocityW[c.B]) / dz[k];
            float dudy = grad(dy, j, CellCenterU[P], CellCenterU[c.S], CellCenterU[c.N]);
            float dudz = grad(dz, k, CellCenterU[P], CellCenterU[c.B], CellCenterU[c.T]);
            float dvdx = grad(dx, i, CellCenterV[P], CellCenterV[c.W], CellCenterV[c.E]);
            float dvdz = grad(dz, k, CellCenterV[P], CellCenterV[c.B], CellCenterV[c.T]);
            float dwdx = grad(dx, i, CellCenterW[P], CellCenterW[c.W], CellCenterW[c.E]);
            float dwdy = grad(dy, j, CellCenterW[P], CellCenterW[c.S], CellCenterW[c.N]);
            // A neighbour that is not full has no dependable velocity, so all derivatives along
            // that axis are dropped.
            if (F[c.W] < FFULL || F[c.E] < FFULL) dudx = dvdx = dwdx = 0.0f;
            if (F[c.S] < FFULL || F[c.N] < FFULL) dudy = dvdy = dwdy = 0.0f;
            if (F[c.B] < FFULL || F[c.T] < FFULL) dudz = dvdz = dwdz = 0.0f;
            // Twice the squared strain rate: a pure shear with dudy = 3 gives 9, and production is
            // the eddy viscosity times that.
            const float g = 2 * dudx * dudx + (dvdx + dudy) * (dvdx + dudy) + 2 * dvdy * dvdy +
                            (dwdx + dudz) * (dwdx + dudz) + (dwdy + dvdz) * (dwdy + dvdz) + 2 * dwdz * dwdz;
            VelocityWOld[P] = TurbulentViscosity[P] * g;
            if (rng) TurbOmega[P] = g;
        }
        for (int side = 0; side < 6; ++side) {
            if (!(w & (1 << side))) continue;
            const int axis = side / 2;
            // Wall distance is half the cell width, from the cell centre to the closed face.
            const float y = (axis == 0 ? dx[i] : (axis == 1 ? dy[j] : dz[k])) / 2;
            const float yp = rho * c25 * sk * y / (mu + 1e-10f);
            YPlus[P] = yp;
            if (pass == 2) {
                // Log-layer equilibrium value at the cell centre; pass 1 uses u+ / y in place of 1
                // / (kappa * y) to represent the cell mean.
                TurbDissipation[P] = c75 * kp * sk / (kappa * y + 1e-10f);
                continue;
            }
            float uplus, lambda;
            // 11.63 is where the linear and logarithmic profiles meet. With KAPPA = 0.41, yp = 30
            // gives uplus of about 13.9, while yp = 5 gives 5 and a purely viscous lambda of mu /
            // y.
            if (yp > 11.63f) {
                uplus = std::log(9.793f * yp) / kappa;
                lambda = rho * c25 * sk / uplus;
            } else {
                uplus = yp;
                lambda = mu / y;
            }
            // Picks the two velocity components tangential to the wall: V and W for x, U and W for
            // y, U and V for z.
            const float a = axis == 0 ? CellCenterV[P] : CellCenterU[P];
            const float b = axis == 2 ? CellCenterV[P] : CellCenterW[P];
            const float ut = std::sqrt(a * a + b * b);
            // A slip factor of 1 removes wall production altogether; 0 applies the full tangential
            // speed.
            const float slipped = (1.0f - slip) * ut;
            VelocityWOld[P] = std::fabs(lambda * slipped * slipped) / y;
            TurbDissipation[P] = c75 * kp * sk * uplus / y;
        }
    }
}

void SetInflowTurbulence() {
    const TurbulenceRunSettings& t = Turb;
    const FillingState& f = Filling;
    // Without the cap, viscosity reduces to density * sqrt(k) * TURB_LENGTH. A speed of 2 at
    // intensity 0.05 gives k = 1.5 * 0.1 * 0.1 = 0.015; with length 0.01 and CMU = 0.09, epsilon
    // is about 0.0165. The cap changes the viscosity but leaves k and epsilon as they are.
    const auto store = [&](int32_t cell, int32_t node, float k) {
        const float eps = t.CMU * k * std::sqrt(k) / t.TURB_LENGTH;
        float mut = t.CMU * Density[node] * k * k / (eps + 1e-10f);
        mut = std::min(mut, t.MAX_EDDY_RATIO * Viscosity[cell]);
        TurbulentKineticEnergy[cell] = k, TurbDissipation[cell] = eps, TurbulentViscosity[cell] = mut;
    };
    for (int32_t n = 1; n <= Fill.GateCellCount; ++n) {
        if (size_t(n) >= f.GateCellCode.size() || f.GateCellCode[size_t(n)] != 4) continue;
        const int32_t cell = Fill.GateCellList[size_t(n)];
        const int face = f.GateCellFace[size_t(n)];
        // Takes the component normal to the gate face: faces 1 and 2 use U, 3 and 4 use V, the
        // rest W.
        const float v = face <= 2 ? VelocityU[cell] : (face <= 4 ? VelocityV[cell] : VelocityW[cell]);
        const float u = v * t.TURB_INTENSITY;
        store(cell, f.GateCellNode[size_t(n)], 1.5f * u * u);
    }
    for (size_t g = 1; g < Fill.VolumeGates.size(); ++g) {
        const VolumeGateCells& vg = Fill.VolumeGates[g];
        if (vg.Gate < 1 || vg.Gate > GateFlow.GateCount) continue;
        const float* r = GateFlow.Gates[vg.Gate].Record;
        const float kin =
            1.5f * t.TURB_INTENSITY * t.TURB_INTENSITY * (r[6] * r[6] + r[7] * r[7] + r[8] * r[8]);
        for (int32_t node : vg.Nodes) {
            const int32_t cell = GridToCell[node];
            // Gate volume cells without melt are skipped, matching ClosedSide, which treats them
            // as walls.
            if (FluidFraction[cell] >= FMIN) store(cell, node, kin);
        }
    }
}

// Blends 70 % of the new value with 30 % of the old to damp the coupling with k and epsilon: a new
// value of 10 and an old one of 4 give 8.2. The result is capped at a multiple of the molecular
// viscosity.
void UpdateEddyViscosity() {
    const int32_t nf = FlowLists.FluidCellCount;
    const float cmu = Turb.CMU, bound = Turb.MAX_EDDY_RATIO;
#pragma omp parallel for schedule(static) if (RunParallel(nf))
    for (int32_t e = 1; e <= nf; ++e) {
        const Cell c = At(e);
        const float k = TurbulentKineticEnergy[c.P];
        // An epsilon of 0 gives infinity here, and the bound.
        const float mut = 0.7f * cmu * Density[c.m] * k * k / TurbDissipation[c.P] + 1e-10f +
                          0.3f * TurbulentViscosity[c.P];
        TurbulentViscosity[c.P] = std::min(mut, bound * Viscosity[c.P]);
    }
}

void TurbKnE() {
    KEpsilonStep(false);
}
void TurbRNG() {
    KEpsilonStep(true);
}

// Follows the k-epsilon loop, but solves omega = epsilon / (CMU * k) in the second half. Epsilon
// remains the stored link to GenED, KPasses and the viscosity update, so it is converted to omega
// and back in each iteration.
void TurbKnW() {
    SetInflowTurbulence();
    const int32_t nf = FlowLists.FluidCellCount, ncell = FieldSizes.NCELL;
    const int mmin = nf > 0 ? 2 : 1;
    const float dt = FlowSet.TimeStep, cmu = Turb.CMU;
    float* k = TurbulentKineticEnergy;
    float* eps = TurbDissipation;
    float* om = TurbOmega;
    double rk0 = 1.0, rw0 = 1.0, prevK = 1.0, prevW = 1.0;
    int it = 1;
    for (; it <= Turb.TURB_MAXITER; ++it) {
        Turb.TURB_ITER = it;
        SetFDCoeffTurb(1);
        GenED(1);
        const double rk = KPasses(it, rk0);
        if (it == 1) prevK = rk0;
        SetFDCoeffTurb(2);
        GenED(2);
        uint8_t* mark = Marks();
        std::memset(mark, 0, size_t(ncell) + 1);
#pragma omp parallel for schedule(static) if (RunParallel(ncell))
        // Covers all cells, not just fluid ones, because gate cells with melt supply omega as
        // neighbours. This must follow GenED(2), whose wall epsilon becomes the fixed wall omega.
        for (int32_t n = 0; n <= ncell; ++n) {
            om[n] = eps[n] / std::max(k[n], 1e-10f) / cmu;
            if (CellState[n] < 0 && !(CellState[n] == -4 && FluidFraction[n] >= FMIN)) om[n] = 0.0f;
        }
        const auto solve = [&](const Cell& c, const float* x, float w) {
            // Destruction is proportional to omega squared, so one factor goes into the diagonal.
            const float cp = 1e-10f + Density[c.m] - CoefCentre[c.P] + dt * Turb.C2_EPS * Density[c.m] * w;
            return (Neighbours(c, x) + CoefSource[c.P]) / cp - w;
        };
        const double rw = std::sqrt(BlockSum(nf, [&](int32_t e) {
            const Cell c = At(e);
            // The first term is the old-time omega, rebuilt from old epsilon and old k, since no
            // old omega is kept. The last must read CoefSource before this assignment replaces it.
            CoefSource[c.P] =
                Density[c.m] * VelocityVOld[c.P] / cmu / (VelocityUOld[c.P] + 1e-10f) +
                dt * Turb.C1_EPS * (om[c.P] / (std::fabs(k[c.P]) + 1e-10f)) * VelocityWOld[c.P] +
                om[c.P] * CoefSource[c.P];
            if (WallSides(c) != 0) return 0.0;
            mark[c.P] = 1;
            const float d = solve(c, om, om[c.P]);
            return double(d) * d;
        }));
        if (it == 1) rw0 = rw <= 1e-10 ? 1.0 : rw, prevW = rw0;
        CopyToPN(om);
        const float* pn = WorkField;
        const double rwu = std::sqrt(BlockSum(nf, [&](int32_t e) {
            const Cell c = At(e);
            if (mark[c.P] != 1) return 0.0;
            const float d = solve(c, pn, pn[c.P]);
            om[c.P] = std::max(std::fabs(pn[c.P] + 0.7f * d), 1e-10f);
            return double(d) * d;
        }));
#pragma omp parallel for schedule(static) if (RunParallel(ncell))
        // Writes the solved omega back as epsilon before UpdateEddyViscosity divides by it. Closed
        // cells have omega 0 and so get epsilon 0.
        for (int32_t n = 0; n <= ncell; ++n)
            eps[n] = cmu * k[n] * om[n];
        UpdateEddyViscosity();
        if (Converged(rk, rk0, prevK) && Converged(rwu, rw0, prevW) && it >= mmin) return;
        prevK = rk, prevW = rwu;
    }
    Turb.TURB_ITER = it;
}

} // namespace tn::compute
