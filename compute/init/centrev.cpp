// Static-gate melt transport in centrifugal casting: the melt of the stream cells below a static
// gate moves with the rigid rotation of the mould relative to the mesh (donor-acceptor fluxes
// through every face touching a stream cell), then the field is cleaned: overshoots go to
// neighbouring surface cells, specks are deleted, enclosed voids packed, wall, closed and ghost
// cells get display values.
//
// The clean-up can drop melt (surplus no neighbour takes, deleted specks, the surface opening)
// or create it (a deficit or a packed void no neighbour can cover). Each is counted in
// Centrifugal.LostVolume so that the balance closes; UpdateCentrifugal logs the total when
// pouring ends.
#include "compute/init/processconditions.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cstddef>

namespace tn::compute {

namespace {

constexpr float kEmptyFloor = 1.1e-4f;  // FEmptyFloor
constexpr float kDonorFloor = 0.1f;     // VofDonorFloor
constexpr float kFaceOpen = 1.0e-6f;
constexpr float kShareCap = 0.999f;

struct Grid {
    int32_t IMAX, JMAX, KMAX, IJMAX;
    const int32_t* g2c;
    const int16_t* state;
    int32_t node(int i, int j, int k) const { return i + IMAX * (j - 1) + IJMAX * (k - 1); }
    int32_t cell(int i, int j, int k) const { return g2c[node(i, j, k)]; }
};

inline Grid GridOf(const ProcessStepState& s) { return Grid{s.IMAX, s.JMAX, s.KMAX, s.IJMAX, s.GridToCell, s.CellState}; }

// The signed flux through the +axis face of the cell at (i, j, k) (cm3 per step).
float FaceFlux(const Grid& g, const CentrifugalState& c, int axis, int i, int j, int k, int32_t cell, float q,
               const float* area, float dA) {
    const int idx[3] = {i, j, k};
    const int hi[3] = {g.IMAX, g.JMAX, g.KMAX};
    auto at = [&](int v) {
        int p[3] = {idx[0], idx[1], idx[2]};
        p[axis] = v;
        return g.cell(p[0], p[1], p[2]);
    };
    const int32_t nb = at(idx[axis] + 1);
    if (nb <= 0 || g.state[nb] < 0) return 0.0f;
    if (!(q != 0.0f) || area[cell] <= kFaceOpen) return 0.0f;
    const int8_t* mask = c.GateStreamMask;
    if (mask[cell] != 1 && mask[nb] != 1) return 0.0f;
    int d, a, u;
    if (q >= 0.0f) {
        d = idx[axis], a = idx[axis] + 1, u = std::max(idx[axis] - 1, 1);
    } else {
        d = idx[axis] + 1, a = idx[axis], u = std::min(idx[axis] + 2, hi[axis]);
    }
    const int32_t cd = at(d), ca = at(a), cu = at(u);
    const float* fo = FluidFractionOld;
    const float fD = fo[cd], fA = fo[ca];
    const float fU = cu > 0 ? fo[cu] : 0.0f;
    const int8_t flag = SurfaceFlag[cd];
    const int8_t along = static_cast<int8_t>(2 * axis + 1); // flags 1/2, 3/4, 5/6 lie along the axis
    float fAD = (flag == along || flag == along + 1) ? fA : fD;
    if (fA < Proc.FEmpty || fU < Proc.FEmpty) fAD = fA;
    float fDM = std::max(fU, fD);
    if (cu > 0 && g.state[cu] > 0 && fU >= Proc.FEmpty) fDM = std::max(fDM, kDonorFloor);
    const float* w = axis == 0 ? c.Dx : axis == 1 ? c.Dy : c.Dz;
    const float vD = w[d] * dA * c.OpenVolume[cd];
    const float aq = q < 0.0f ? -q : q;
    float flux = aq * fAD + std::max(aq * (fDM - fAD) - (fDM - fD) * vD, 0.0f);
    flux = std::max(std::min(flux, fD * vD), 0.0f);
    return q < 0.0f ? -flux : flux;
}

// Face neighbours in the order +x, -x, +y, -y, +z, -z with whether their shared face is open.
struct Neighbours {
    int32_t cell[6];
    bool open[6];
};

inline Neighbours NeighboursOf(const Grid& g, const CentrifugalState& c, int32_t n, int32_t cell) {
    Neighbours r;
    const int32_t off[3] = {1, g.IMAX, g.IJMAX};
    const float* area[3] = {c.AreaX, c.AreaY, c.AreaZ};
    for (int a = 0; a < 3; ++a) {
        const int32_t up = g.g2c[n + off[a]], dn = g.g2c[n - off[a]];
        r.cell[2 * a] = up;
        r.open[2 * a] = area[a][cell] > kFaceOpen;
        r.cell[2 * a + 1] = dn;
        r.open[2 * a + 1] = dn > 0 && area[a][dn] > kFaceOpen;
    }
    return r;
}

// Takes `volume` of melt from the surface cells around `cell` (each gives F_n x C and keeps at
// least the empty floor, C at most 0.999); returns the volume actually taken.
double TakeFromNeighbours(const Grid& g, const CentrifugalState& c, int32_t n, int32_t cell, double volume,
                          const float* f, float* work) {
    const float* vol = Entities.CellVolume;
    const Neighbours nb = NeighboursOf(g, c, n, cell);
    double S = 0.0;
    bool use[6] = {};
    for (int d = 0; d < 6; ++d) {
        const int32_t m = nb.cell[d];
        if (m <= 0 || !nb.open[d]) continue;
        const float fm = f[m];
        if (fm < kEmptyFloor || fm >= Proc.FFull || g.state[m] < 1 || SurfaceFlag[m] == 0) continue;
        use[d] = true;
        S += static_cast<double>(vol[m]) * fm;
    }
    const float C = std::min(static_cast<float>(volume / (S + 1e-10)), kShareCap);
    double taken = 0.0;
    for (int d = 0; d < 6; ++d) {
        if (!use[d]) continue;
        const int32_t m = nb.cell[d];
        const float before = work[m];
        work[m] = std::max(before - f[m] * C, kEmptyFloor);
        taken += static_cast<double>(before - work[m]) * vol[m];
    }
    return taken;
}

// Gives `volume` of melt to the partly filled cells around `cell` in proportion to their free
// room (C at most 0.999, each at most 1 - 1.1 FEmpty); returns the volume actually given.
double GiveToNeighbours(const Grid& g, const CentrifugalState& c, int32_t n, int32_t cell, double volume,
                        const float* f, float* work) {
    const float* vol = Entities.CellVolume;
    const float full = Proc.FFull, top = 1.0f - 1.1f * Proc.FEmpty;
    const Neighbours nb = NeighboursOf(g, c, n, cell);
    double S = 0.0;
    bool use[6] = {};
    for (int d = 0; d < 6; ++d) {
        const int32_t m = nb.cell[d];
        if (m <= 0 || !nb.open[d]) continue;
        const float fm = f[m];
        if (fm < Proc.FEmpty || fm >= full || g.state[m] < 1 || SurfaceFlag[m] == 0) continue;
        use[d] = true;
        S += static_cast<double>(full - fm) * vol[m];
    }
    const float C = std::min(static_cast<float>(volume / (S + 1e-10)), kShareCap);
    double given = 0.0;
    for (int d = 0; d < 6; ++d) {
        if (!use[d]) continue;
        const int32_t m = nb.cell[d];
        const float before = work[m];
        work[m] = std::min(before + (full - f[m]) * C, top);
        given += static_cast<double>(work[m] - before) * vol[m];
    }
    return given;
}

inline bool CastNode(const ProcessStepState& s, int32_t n) { return s.EntityMaterial[s.EntityOfNode[n]] == 1; }

} // namespace

void VfConvJ_CentRev() {
    ProcessStepState& s = Proc;
    CentrifugalState& c = Centrifugal;
    const Grid g = GridOf(s);
    const int32_t ncell = s.NCELL;
    float* F = FluidFraction;
    float* Fo = FluidFractionOld;
    float* work = WorkField;
    float* Qx = VelocityUOld;
    float* Qy = VelocityVOld;
    float* Qz = VelocityWOld;
    const float* vol = Entities.CellVolume;
    const float dt = c.TimeStep;
    const float fe = s.FEmpty, ff = s.FFull;

    // 1. Fluxes cleared, the start fraction kept.
    std::fill(Qx, Qx + ncell + 1, 0.0f);
    std::fill(Qy, Qy + ncell + 1, 0.0f);
    std::fill(Qz, Qz + ncell + 1, 0.0f);
    std::copy(F, F + ncell + 1, Fo);

    // 2. Fluxes with the rigid-rotation velocity at each cell centre.
    const int32_t listCount = Entities.CastListCount;
    const int16_t* oi = s.OpenCastI;
    const int16_t* oj = s.OpenCastJ;
    const int16_t* ok = s.OpenCastK;
    const float om[3] = {c.Omega[0], c.Omega[1], c.Omega[2]};
#pragma omp parallel for schedule(static) if (listCount > 4096)
    for (int32_t m = 1; m <= listCount; ++m) {
        const int i = oi[m], j = oj[m], k = ok[m];
        const int32_t cell = g.cell(i, j, k);
        if (cell <= 0) continue;
        const float r[3] = {c.CellCentreX[i] - c.Centre[0], c.CellCentreY[j] - c.Centre[1], c.CellCentreZ[k] - c.Centre[2]};
        const float u = om[1] * r[2] - om[2] * r[1];
        const float v = om[2] * r[0] - om[0] * r[2];
        const float w = om[0] * r[1] - om[1] * r[0];
        const float dx = c.Dx[i], dy = c.Dy[j], dz = c.Dz[k];
        Qx[cell] = FaceFlux(g, c, 0, i, j, k, cell, u * dy * dz * dt * c.AreaX[cell], c.AreaX, dy * dz);
        Qy[cell] = FaceFlux(g, c, 1, i, j, k, cell, v * dx * dz * dt * c.AreaY[cell], c.AreaY, dx * dz);
        Qz[cell] = FaceFlux(g, c, 2, i, j, k, cell, w * dx * dy * dt * c.AreaZ[cell], c.AreaZ, dx * dy);
    }

    // 3. Update of the open cells.
    const int32_t openCount = s.CastCellCount;
#pragma omp parallel for schedule(static) if (openCount > 4096)
    for (int32_t m = 1; m <= openCount; ++m) {
        const int i = oi[m], j = oj[m], k = ok[m];
        const int32_t n = g.node(i, j, k);
        const int32_t cell = g.g2c[n];
        if (cell <= 0) continue;
        const float net = Qx[cell] - Qx[g.g2c[n - 1]] + Qy[cell] - Qy[g.g2c[n - g.IMAX]] + Qz[cell] - Qz[g.g2c[n - g.IJMAX]];
        F[cell] = Fo[cell] - net / vol[cell];
    }

    double lost = 0.0;
    // 4. Overshoots above full and below empty go to the neighbouring surface cells.
    std::copy(F, F + ncell + 1, work);
    for (int32_t m = 1; m <= openCount; ++m) {
        const int32_t n = g.node(oi[m], oj[m], ok[m]);
        const int32_t cell = g.g2c[n];
        if (cell <= 0) continue;
        const float f = F[cell];
        float gap;
        if (f >= ff) {
            work[cell] = 1.0f, gap = f - 1.0f;
        } else if (f < fe) {
            work[cell] = 0.0f, gap = f;
        } else {
            continue;
        }
        const double v = static_cast<double>(gap) * vol[cell];
        if (gap < 0.0f)
            lost += v + TakeFromNeighbours(g, c, n, cell, -v, F, work);
        else if (gap > 0.0f)
            lost += v - GiveToNeighbours(g, c, n, cell, v, F, work);
    }
    std::copy(work, work + ncell + 1, F);

    // 5. Surface opening and speck removal.
    const int32_t off[6] = {1, -1, g.IMAX, -g.IMAX, g.IJMAX, -g.IJMAX};
#pragma omp parallel for schedule(static) if (openCount > 4096)
    for (int32_t m = 1; m <= openCount; ++m) {
        const int32_t n = g.node(oi[m], oj[m], ok[m]);
        const int32_t cell = g.g2c[n];
        if (cell <= 0) continue;
        const float f = F[cell];
        if (f > ff) {
            const Neighbours nb = NeighboursOf(g, c, n, cell);
            for (int d = 0; d < 6; ++d) {
                const int32_t q = nb.cell[d];
                if (q > 0 && nb.open[d] && g.state[q] >= 1 && F[q] < fe) {
                    work[cell] = f - 1.1f * fe;
                    break;
                }
            }
        } else if (f >= fe) {
            bool alone = true;
            for (int d = 0; d < 6 && alone; ++d) {
                const int32_t q = g.g2c[n + off[d]];
                alone = q <= 0 || F[q] < fe || !CastNode(s, n + off[d]) || g.state[q] == 2;
            }
            if (alone) work[cell] = 0.0f;
        }
    }
    for (int32_t m = 1; m <= openCount; ++m) {
        const int32_t cell = g.cell(oi[m], oj[m], ok[m]);
        if (cell > 0) lost += static_cast<double>(F[cell] - work[cell]) * vol[cell];
    }
    std::copy(work, work + ncell + 1, F);

    // 6. Enclosed voids of cast entities packed.
    const std::vector<int32_t>& type = Entities.Type;
    for (int32_t m = 1; m <= s.NCASTCELL; ++m) {
        const int32_t n = g.node(s.CastListI[m], s.CastListJ[m], s.CastListK[m]);
        const int32_t cell = g.g2c[n];
        if (cell <= 0 || !CastNode(s, n)) continue;
        const int32_t e = s.EntityOfNode[n];
        const int32_t t = e >= 0 && static_cast<std::size_t>(e) < type.size() ? type[e] : 0;
        if (t == 16 || (t == 13 && g.state[cell] < 0)) continue;
        const float f = F[cell];
        if (f >= ff) continue;
        if (c.VofPackingLimited == 0 ? Fo[cell] < fe : SurfaceFlag[cell] != 0) continue;
        const Neighbours nb = NeighboursOf(g, c, n, cell);
        bool enclosed = true;
        for (int d = 0; d < 6 && enclosed; ++d) {
            const int32_t q = nb.cell[d];
            enclosed = !nb.open[d] || q <= 0 || F[q] >= fe || g.state[q] < 0;
        }
        if (!enclosed) continue;
        const double need = static_cast<double>(1.0f - f) * vol[cell];
        lost -= need - TakeFromNeighbours(g, c, n, cell, need, F, work);
        work[cell] = 1.0f;
    }
    std::copy(work, work + ncell + 1, F);

    // 7. Wall cells show the mean of their open neighbours.
    const int32_t walls = Entities.WallCellCount;
#pragma omp parallel for schedule(static) if (walls > 4096)
    for (int32_t m = 1; m <= walls; ++m) {
        const int32_t n = g.node(WallCellI[m], WallCellJ[m], WallCellK[m]);
        const int32_t cell = g.g2c[n];
        if (cell <= 0 || CastNode(s, n)) continue;
        float sum = 0.0f, all = 0.0f;
        int q = 0;
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = g.g2c[n + off[d]];
            all += F[nb];
            if (nb > 0 && g.state[nb] >= 1) sum += F[nb], ++q;
        }
        work[cell] = q > 0 ? sum / static_cast<float>(q) : all / 6.0f;
    }
    std::copy(work, work + ncell + 1, F);

    // 8. Closed cut cells.
    for (int32_t m = 1; m <= c.ClosedCutCellCount; ++m) {
        const int32_t n = c.ClosedCutCells[m];
        const int32_t cell = g.g2c[n];
        if (cell <= 0) continue;
        float sum = 0.0f;
        int q = 0;
        for (int d = 0; d < 6; ++d) {
            const int32_t nb = g.g2c[n + off[d]];
            if (nb > 0 && g.state[nb] > 0) sum += F[nb], ++q;
        }
        work[cell] = q > 0 ? sum / static_cast<float>(q) : 0.0f;
    }
    std::copy(work, work + ncell + 1, F);

    // 9. The ghost layer copies the first interior layer.
    auto copyFace = [&](int32_t ghost, int32_t inner) {
        const int32_t cg = g.g2c[ghost], ci = g.g2c[inner];
        if (cg > 0 && ci > 0) F[cg] = F[ci];
    };
    for (int k = 1; k <= g.KMAX; ++k)
        for (int j = 1; j <= g.JMAX; ++j) {
            copyFace(g.node(1, j, k), g.node(2, j, k));
            copyFace(g.node(g.IMAX, j, k), g.node(g.IMAX - 1, j, k));
        }
    for (int k = 1; k <= g.KMAX; ++k)
        for (int i = 1; i <= g.IMAX; ++i) {
            copyFace(g.node(i, 1, k), g.node(i, 2, k));
            copyFace(g.node(i, g.JMAX, k), g.node(i, g.JMAX - 1, k));
        }
    for (int j = 1; j <= g.JMAX; ++j)
        for (int i = 1; i <= g.IMAX; ++i) {
            copyFace(g.node(i, j, 1), g.node(i, j, 2));
            copyFace(g.node(i, j, g.KMAX), g.node(i, j, g.KMAX - 1));
        }

    c.LostVolume += lost;
    // 10. The fill-front record.
    if (s.AnalysisRunMode != 4) TN_CALL_HOOK(write_filling_event, FluidFractionSaved, FluidFraction);
}

} // namespace tn::compute
