// Domain-face boundary values: the ghost layer of the six faces of the box, and the closed
// border cells' F and P extrapolated from their open neighbours.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <cstdint>
#include <cstring>

namespace tn::compute {

namespace {

struct Face {
    int axis;     // 0 x, 1 y, 2 z
    bool upper;   // X+, Y+, Z+
    int32_t* code;
};

inline bool IsCastNode(int32_t ijk) { return EntityMaterial[EntityOfNode[ijk]] == 1; }

inline float* Component(int axis, float* u, float* v, float* w) { return axis == 0 ? u : axis == 1 ? v : w; }

void CopyCellValues(int32_t g, int32_t c, bool solutes) {
    Pressure[g] = Pressure[c];
    FluidFraction[g] = FluidFraction[c];
    Viscosity[g] = Viscosity[c];
    if (solutes) {
        const int32_t ncell = FieldSizes.NCELL;
        for (int s = 0; s < FlowSet.SoluteCount; ++s)
            SoluteConcentration[s * ncell + g] = SoluteConcentration[s * ncell + c];
    }
}

// One face node: a the inner node, g the ghost node, b the node behind a; code its face code.
void FaceNode(const Face& f, bool symmetry, int32_t g, int32_t a, int32_t b, int32_t code) {
    const int32_t C = GridToCell[a];
    float* vel[3] = {VelocityU, VelocityV, VelocityW};
    const int n = f.axis, t1 = (f.axis + 1) % 3, t2 = (f.axis + 2) % 3;
    if (symmetry) {
        if (code == 4) return;
        const int32_t G = IsCastNode(a) ? GridToCell[g] : 0;
        if (f.upper) vel[n][C] = 0.0f;
        if (G != 0) {
            vel[n][G] = 0.0f;
            vel[t1][G] = vel[t1][C];
            vel[t2][G] = vel[t2][C];
            CopyCellValues(G, C, true);
        }
        Density[g] = Density[a];
        Temperature[g] = Temperature[a];
        return;
    }
    const bool ghostCast = IsCastNode(g);
    const int32_t G = ghostCast ? GridToCell[g] : 0;
    const int32_t C2 = ghostCast && f.upper ? GridToCell[b] : 0;
    if (code != 4 && G != 0) {
        FluidFraction[G] = FluidFraction[C];
        Pressure[G] = Pressure[C];
    }
    if (code == 0) {
        if (f.upper) vel[n][C] = 0.0f;
        if (G != 0) {
            vel[n][G] = 0.0f;
            vel[t1][G] = vel[t1][C];
            vel[t2][G] = vel[t2][C];
        }
    } else if (code == 3) {
        // Without a resolved ghost cell an outlet node keeps the inner velocity (zero gradient
        // needs the cell behind, which exists only with the ghost).
        if (G == 0) return;
        if (f.upper) {
            vel[n][C] = vel[n][C2];
            vel[n][G] = vel[n][C2];
        } else {
            vel[n][G] = vel[n][C];
        }
        vel[t1][G] = vel[t1][C];
        vel[t2][G] = vel[t2][C];
        Density[g] = Density[a];
        Viscosity[G] = Viscosity[C];
        Temperature[g] = Temperature[a];
        if (FlowSet.AnalysisRunMode > 1) {
            HeatCapacity[g] = HeatCapacity[a];
            SolidFraction[G] = SolidFraction[C];
        }
    }
}

void CentredFaceNode(const Face& f, bool symmetry, int32_t g, int32_t a, int32_t code) {
    const int32_t C = GridToCell[a];
    float* vel[3] = {CellCenterU, CellCenterV, CellCenterW};
    const int n = f.axis, t1 = (f.axis + 1) % 3, t2 = (f.axis + 2) % 3;
    const int32_t G = (symmetry ? IsCastNode(a) : IsCastNode(g)) ? GridToCell[g] : 0;
    if (G == 0) return;
    if (symmetry) {
        if (code == 4) return;
        vel[n][G] = -vel[n][C];
        vel[t1][G] = vel[t1][C];
        vel[t2][G] = vel[t2][C];
    } else if (code == 0) {
        vel[n][G] = 0.0f;
        vel[t1][G] = vel[t1][C];
        vel[t2][G] = vel[t2][C];
    } else if (code == 3) {
        vel[0][G] = vel[0][C];
        vel[1][G] = vel[1][C];
        vel[2][G] = vel[2][C];
    }
}

template <bool centred>
void AllFaces() {
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX;
    const int32_t ijmax = FieldSizes.IJMAX;
    const int32_t max[3] = {imax, jmax, kmax};
    const int32_t stride[3] = {1, imax, ijmax};
    const Face faces[6] = {{0, false, FaceCodeXMin}, {0, true, FaceCodeXMax}, {1, false, FaceCodeYMin},
                           {1, true, FaceCodeYMax},  {2, false, FaceCodeZMin}, {2, true, FaceCodeZMax}};
    for (int fi = 0; fi < 6; ++fi) {
        const Face& f = faces[fi];
        const bool symmetry = FlowSet.FaceSymmetry[fi] == 1;
        // In-plane axes: (j, k) for x faces, (i, k) for y faces, (i, j) for z faces; the
        // second is the slower one.
        const int p = f.axis == 0 ? 1 : 0, q = f.axis == 2 ? 1 : 2;
        const int lo = symmetry ? 1 : 2;
        const int32_t gIdx = f.upper ? max[f.axis] : 1;
        const int32_t aIdx = f.upper ? max[f.axis] - 1 : 2;
        const int32_t bIdx = f.upper ? max[f.axis] - 2 : 3;
        const int32_t qHi = symmetry ? max[q] : max[q] - 1, pHi = symmetry ? max[p] : max[p] - 1;
        for (int32_t s = lo; s <= qHi; ++s)
            for (int32_t r = lo; r <= pHi; ++r) {
                const int32_t base = 1 + (r - 1) * stride[p] + (s - 1) * stride[q];
                const int32_t g = base + (gIdx - 1) * stride[f.axis];
                const int32_t a = base + (aIdx - 1) * stride[f.axis];
                const int32_t b = base + (bIdx - 1) * stride[f.axis];
                const int32_t code = f.code[r + max[p] * (s - 1)];
                if (centred)
                    CentredFaceNode(f, symmetry, g, a, code);
                else
                    FaceNode(f, symmetry, g, a, b, code);
            }
    }
}

}  // namespace

void BC_D() {
    const int32_t ncell = FieldSizes.NCELL, imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    std::memcpy(WorkB, Pressure, sizeof(float) * (ncell + 1));
    std::memcpy(WorkA, FluidFraction, sizeof(float) * (ncell + 1));
    const float* F0 = WorkA;
    const float* P0 = WorkB;
    const int32_t n = FlowLists.WallCellCount;
#pragma omp parallel for schedule(static) if (RunParallel(n))
    for (int32_t l = 1; l <= n; ++l) {
        const int32_t ijk = WallCellI[l] + imax * (WallCellJ[l] - 1) + ijmax * (WallCellK[l] - 1);
        if (IsCastNode(ijk)) continue;
        const int32_t c = GridToCell[ijk];
        const int32_t nb[6] = {GridToCell[ijk - 1],    GridToCell[ijk + 1],     GridToCell[ijk - imax],
                               GridToCell[ijk + imax], GridToCell[ijk - ijmax], GridToCell[ijk + ijmax]};
        float fs = 0.0f, ps = 0.0f;
        int m = 0;
        for (int d = 0; d < 6; ++d)
            if (CellState[nb[d]] >= 1) {
                ++m;
                fs += F0[nb[d]];
                ps += P0[nb[d]];
            }
        if (m == 0) {
            FluidFraction[c] = 0.0f;
            Pressure[c] = 0.0f;
        } else {
            FluidFraction[c] = fs / (static_cast<float>(m) + 1.0e-10f);
            Pressure[c] = ps / (static_cast<float>(m) + 1.0e-10f);
        }
    }
    AllFaces<false>();
    if (FlowSet.CellCenteredSolver == 1) AllFaces<true>();
}

}  // namespace tn::compute
