// Surface-tension force from height functions: the interface normal of a partly filled cell
// comes from the three-cell column sums of the fluid fraction, the curvature from the
// divergence of the unit normals, and the force is σ·κ times the raw normal.
//
// Work storage borrowed for the pass: the heights live in the force arrays until the forces
// overwrite them, the normals in the Old velocity arrays (cleared at the end; the momentum
// stage copies the velocities into them afterwards), their copy in the VelocityCopy views and
// the raw normal's length in WorkField.
#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/flow/momentum.h"
#include "compute/flow/momentumcommon.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tn::compute {

using momentum::NodeOf;

namespace {

constexpr float kPi = 3.1415927f;

inline float Sgn(float s) { return s >= 0.0f ? 1.0f : -1.0f; }

// The three column sums of a cell at (i, j, k), node n.
inline void Heights(int i, int j, int k, int32_t n, float& hx, float& hy, float& hz) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const float* F = FluidFraction;
    const int32_t* g = GridToCell;
    hx = F[g[n - 1]] * CellWidthX[i - 1] + F[g[n]] * CellWidthX[i] + F[g[n + 1]] * CellWidthX[i + 1];
    hy = F[g[n - imax]] * CellWidthY[j - 1] + F[g[n]] * CellWidthY[j] + F[g[n + imax]] * CellWidthY[j + 1];
    hz = F[g[n - ijmax]] * CellWidthZ[k - 1] + F[g[n]] * CellWidthZ[k] + F[g[n + ijmax]] * CellWidthZ[k + 1];
}

}  // namespace

void SurfTension() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX, ncell = FieldSizes.NCELL;
    const int32_t im1 = FieldSizes.IMAX - 1, jm1 = FieldSizes.JMAX - 1, km1 = FieldSizes.KMAX - 1;
    const float fe = EmptyFractionLimit, ff = FullFractionLimit;
    float* H[3] = {SurfaceTensionForceX, SurfaceTensionForceY, SurfaceTensionForceZ};
    float* nrm[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
    float* copy[3] = {VelocityCopyU, VelocityCopyV, VelocityCopyW};
    const float* width[3] = {CellWidthX, CellWidthY, CellWidthZ};
    const int32_t stride[3] = {1, imax, ijmax};
    const float* F = FluidFraction;
    const int32_t* g = GridToCell;

    // 1. Slope of the wall adhesion angle.
    const float theta = MomentumSet.WallAdhesionAngle;
    float slope = 0.0f;
    if (theta != 0.0f && theta != 90.0f) {
        slope = std::tan(std::fabs(theta) * kPi / 180.0f);
        if (theta < 1.0e-10f) slope = -slope;
    }

    // 2. Clear.
    const size_t bytes = sizeof(float) * (static_cast<size_t>(ncell) + 1);
    for (int a = 0; a < 3; ++a) {
        std::memset(nrm[a], 0, bytes);
        std::memset(H[a], 0, bytes);
    }
    std::memset(WorkField, 0, bytes);

    // 3. Heights of the cast cells.
    const int32_t ncast = FlowLists.CastCellCount;
#pragma omp parallel for schedule(static) if (ncast > momentum::kParallelMin)
    for (int32_t l = 1; l <= ncast; ++l) {
        const int i = CastCellI[l], j = CastCellJ[l], k = CastCellK[l];
        const int32_t n = NodeOf(i, j, k), c = g[n];
        Heights(i, j, k, n, H[0][c], H[1][c], H[2][c]);
    }

    // 4. Gate cells: the two heights across the gate's axis.
    for (int32_t e = 1; e <= GateCells.Count; ++e) {
        const int axis = (GateCells.Face[e] - 1) / 2;
        const int32_t n = GateCells.Node[e] + (GateCells.Face[e] % 2 == 1 ? -stride[axis] : stride[axis]);
        const int32_t c = g[n];
        int idx[3];
        idx[2] = (n - 1) / ijmax + 1;
        idx[1] = (n - 1 - (idx[2] - 1) * ijmax) / imax + 1;
        idx[0] = n - (idx[2] - 1) * ijmax - (idx[1] - 1) * imax;
        float h[3];
        Heights(idx[0], idx[1], idx[2], n, h[0], h[1], h[2]);
        for (int a = 0; a < 3; ++a)
            if (a != axis) H[a][c] = h[a];
    }

    // 5. Wall adhesion: wall cells take the heights of their open neighbours across the wall.
    const int32_t nwall = FlowLists.WallCellCount;
#pragma omp parallel for schedule(static) if (nwall > momentum::kParallelMin)
    for (int32_t l = 1; l <= nwall; ++l) {
        const int idx[3] = {WallCellI[l], WallCellJ[l], WallCellK[l]};
        const int32_t n = NodeOf(idx[0], idx[1], idx[2]), c = g[n];
        if (CellState[c] >= 0) continue;
        for (int dir = 0; dir < 6; ++dir) {  // +x, -x, +y, -y, +z, -z
            const int axis = dir / 2, side = dir % 2 == 0 ? 1 : -1;
            const int32_t q = g[n + side * stride[axis]];
            if (CellState[q] <= 0) continue;
            for (int a = 0; a < 3; ++a) {
                if (a == axis) continue;
                if (H[a][q] < 3.0f * width[a][idx[a]]) H[a][c] = H[a][q] + slope * width[axis][idx[axis]];
            }
        }
    }

    // 6. Normals of the partly filled cells from the height with the smallest gradient.
    const int32_t npart = FlowLists.PartialCellCount;
#pragma omp parallel for schedule(static) if (npart > momentum::kParallelMin)
    for (int32_t l = 1; l <= npart; ++l) {
        const int i = PartialCellI[l], j = PartialCellJ[l], k = PartialCellK[l];
        const int32_t n = NodeOf(i, j, k), c = g[n];
        const int32_t W = g[n - 1], E = g[n + 1], S = g[n - imax], N = g[n + imax], B = g[n - ijmax], T = g[n + ijmax];
        const float hx2 = 2.0f * CellWidthX[i], hy2 = 2.0f * CellWidthY[j], hz2 = 2.0f * CellWidthZ[k];
        const float a = (H[1][E] - H[1][W]) / hx2, b = (H[1][T] - H[1][B]) / hz2;
        const float c1 = (H[0][N] - H[0][S]) / hy2, d = (H[0][T] - H[0][B]) / hz2;
        const float e = (H[2][E] - H[2][W]) / hx2, f = (H[2][N] - H[2][S]) / hy2;
        const float gY = std::sqrt(a * a + b * b), gX = std::sqrt(c1 * c1 + d * d), gZ = std::sqrt(e * e + f * f);
        if (gX < 1.0e-6f && gY < 1.0e-6f && gZ < 1.0e-6f) continue;
        float v[3];
        if (gZ <= gY && gZ <= gX) {
            v[0] = e, v[1] = f, v[2] = Sgn(b + d);
            if (std::fabs(gY - gZ) < 1.0e-6f) v[1] = Sgn(f);
            if (std::fabs(gX - gZ) < 1.0e-6f) v[0] = Sgn(e);
            if (std::fabs(b + d) < 1.0e-6f) v[0] = v[1] = v[2] = 0.0f;
        } else if (gY <= gX) {
            v[0] = a, v[1] = Sgn(c1 + f), v[2] = b;
            if (std::fabs(gY - gX) < 1.0e-6f) v[0] = Sgn(a);
            if (std::fabs(gY - gZ) < 1.0e-6f) v[2] = Sgn(b);
            if (std::fabs(c1 + f) < 1.0e-6f) v[0] = v[1] = v[2] = 0.0f;
        } else {
            v[0] = Sgn(a + e), v[1] = c1, v[2] = d;
            if (std::fabs(gY - gX) < 1.0e-6f) v[1] = Sgn(c1);
            if (std::fabs(gX - gZ) < 1.0e-6f) v[2] = Sgn(d);
            if (std::fabs(a + e) < 1.0e-6f) v[0] = v[1] = v[2] = 0.0f;
        }
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) + 1.0e-10f;
        WorkField[c] = len;
        for (int q = 0; q < 3; ++q) nrm[q][c] = v[q] / len;
    }

    // 7. Empty and full cells next to partly filled ones take the mean of their normals.
#pragma omp parallel for schedule(static) if (ncast > momentum::kParallelMin)
    for (int32_t l = 1; l <= ncast; ++l) {
        const int32_t n = NodeOf(CastCellI[l], CastCellJ[l], CastCellK[l]), c = g[n];
        if (!(F[c] < fe || F[c] > ff)) continue;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        int m = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const int32_t q = g[n + (dir % 2 == 0 ? -1 : 1) * stride[dir / 2]];
            if (F[q] > fe && F[q] < ff) {
                ++m;
                for (int a = 0; a < 3; ++a) sum[a] += nrm[a][q];
            }
        }
        if (m > 0)
            for (int a = 0; a < 3; ++a) nrm[a][c] = sum[a] / static_cast<float>(m);
    }

    // 8. Gate cells take their interior neighbour's normal.
    for (int32_t e = 1; e <= GateCells.Count; ++e) {
        const int32_t cell = GateCells.Cell[e], inner = GateCells.Inner[e];
        if (CellState[cell] > 0 && F[inner] > fe)
            for (int a = 0; a < 3; ++a) nrm[a][cell] = nrm[a][inner];
    }

    // 9. Copy of the normals.
    for (int a = 0; a < 3; ++a) std::memcpy(copy[a], nrm[a], bytes);

    // 10. Normals extended into the walls by linear extrapolation from the open side.
    const int32_t upper[3] = {im1, jm1, km1};
#pragma omp parallel for schedule(static) if (nwall > momentum::kParallelMin)
    for (int32_t l = 1; l <= nwall; ++l) {
        const int idx[3] = {WallCellI[l], WallCellJ[l], WallCellK[l]};
        const int32_t n = NodeOf(idx[0], idx[1], idx[2]), c = g[n];
        if (CellState[c] >= 0) continue;
        float sum[3] = {0.0f, 0.0f, 0.0f};
        int m = 0;
        for (int dir = 0; dir < 6; ++dir) {
            const int axis = dir / 2, side = dir % 2 == 0 ? 1 : -1;
            const int32_t q = g[n + side * stride[axis]];
            if (CellState[q] <= 0) continue;
            if (side > 0 ? idx[axis] >= upper[axis] : idx[axis] <= 2) continue;
            const int32_t beyond = g[n + 2 * side * stride[axis]];
            ++m;
            for (int a = 0; a < 3; ++a) sum[a] += 2.0f * copy[a][q] - copy[a][beyond];
        }
        if (m > 0)
            for (int a = 0; a < 3; ++a) nrm[a][c] = sum[a] / static_cast<float>(m);
    }

    // 11. Curvature and force of the partly filled cells.
    const float tref = MomentumSet.ReferenceTemperature;
    const GuardedTable* sigmaOf = MomentumSet.SurfaceTensionTable;
#pragma omp parallel for schedule(static) if (npart > momentum::kParallelMin)
    for (int32_t l = 1; l <= npart; ++l) {
        const int i = PartialCellI[l], j = PartialCellJ[l], k = PartialCellK[l];
        const int32_t n = NodeOf(i, j, k), c = g[n];
        const float kappa = -((nrm[0][g[n + 1]] - nrm[0][g[n - 1]]) / 2.0f / CellWidthX[i] +
                              (nrm[1][g[n + imax]] - nrm[1][g[n - imax]]) / 2.0f / CellWidthY[j] +
                              (nrm[2][g[n + ijmax]] - nrm[2][g[n - ijmax]]) / 2.0f / CellWidthZ[k]);
        const float sigma = GuardedValue(sigmaOf[EntityOfNode[n]], Temperature[n] + tref);
        for (int a = 0; a < 3; ++a) H[a][c] = WorkField[c] * nrm[a][c] * kappa * sigma;
    }

    // 12. Normals cleared; forces only in partly filled cells.
#pragma omp parallel for schedule(static) if (ncell > momentum::kParallelMin)
    for (int32_t c = 0; c <= ncell; ++c) {
        nrm[0][c] = nrm[1][c] = nrm[2][c] = 0.0f;
        if (F[c] < fe || F[c] >= ff) H[0][c] = H[1][c] = H[2][c] = 0.0f;
    }
}

}  // namespace tn::compute
