// Domain-face boundary values: the ghost layer of the six faces of the box, and the closed
// border cells' F and P extrapolated from their open neighbours.
#include "compute/flow/flow.h"
#include "compute/flow/flowfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// How a face node is treated. The nodes of one face share no cell but cell 0 (the cell of the
// nodes outside the flow cells), and of cell 0 only the normal velocity of an upper face is
// written: zero by most nodes, the velocity behind by an outlet node whose inner or behind
// node has no cell. kShared leaves out the zero writes into cell 0 and the outlet nodes that
// touch it, so the other nodes may run in any order; kCellZero then does what was left out, in
// node order (the caller only needs it when an outlet node was left out).
enum class Pass { kShared, kCellZero };

// What a node left to the kCellZero pass.
struct LeftOut {
    int32_t zeroWrites = 0;
    int32_t outlets = 0;
};

// One face node: a the inner node, g the ghost node, b the node behind a; code its face code.
void FaceNode(const Face& f, bool symmetry, int32_t g, int32_t a, int32_t b, int32_t code, Pass pass,
              LeftOut& left) {
    const int32_t C = GridToCell[a];
    float* vel[3] = {VelocityU, VelocityV, VelocityW};
    const int n = f.axis, t1 = (f.axis + 1) % 3, t2 = (f.axis + 2) % 3;
    // The zero written into the inner cell's normal velocity on an upper face.
    const auto zeroInner = [&] {
        if (!f.upper) return;
        if (C != 0)
            vel[n][C] = 0.0f;
        else
            ++left.zeroWrites;
    };
    if (symmetry) {
        if (code == 4) return;
        if (pass == Pass::kCellZero) {
            if (f.upper && C == 0) vel[n][C] = 0.0f;
            return;
        }
        const int32_t G = GridToCell[g] != 0 && IsCastNode(a) ? GridToCell[g] : 0;
        zeroInner();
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
    // Most face nodes lie in the mould, with no cell on either side: their entity is read only
    // where the ghost has a cell (the node behind matters only then).
    const int32_t G = GridToCell[g] != 0 && IsCastNode(g) ? GridToCell[g] : 0;
    const int32_t C2 = G != 0 && f.upper ? GridToCell[b] : 0;
    const bool outletOnZero = code == 3 && G != 0 && f.upper && (C == 0 || C2 == 0);
    if (pass == Pass::kCellZero) {
        if (code == 0 && f.upper && C == 0) vel[n][C] = 0.0f;
        if (!outletOnZero) return;
    } else if (outletOnZero) {
        ++left.outlets;
        return;
    }
    if (code != 4 && G != 0) {
        FluidFraction[G] = FluidFraction[C];
        Pressure[G] = Pressure[C];
    }
    if (code == 0) {
        zeroInner();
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
    if (GridToCell[g] == 0) return;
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

// The rows of one face: its in-plane axes, the range of its slower axis and the node layers.
struct FaceRows {
    const Face* f;
    bool symmetry;
    int p, q;              // in-plane axes, q the slower (its rows)
    int32_t lo, qHi, pHi;  // rows lo..qHi, nodes lo..pHi along a row
    int32_t gIdx, aIdx, bIdx;
    int32_t Count() const { return qHi - lo + 1; }
};

// The faces of the staggered pass, and of the cell-centred pass when it is on, in the order
// X-, X+, Y-, Y+, Z-, Z+ (an edge node of a later face reads what an earlier one wrote),
// work-shared by the team of the region it is called in, or by the item team where the region
// was left out (PassFor; zeroWrites and outlets, six each, shared and zero). The two faces of
// one axis touch disjoint layers once the axis has five nodes, so they share one loop; the
// nodes of cell 0 an upper face left out follow it.
void AllFaces(bool centredToo, int32_t* zeroWrites, int32_t* outlets) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t max[3] = {imax, FieldSizes.JMAX, FieldSizes.KMAX};
    const int32_t stride[3] = {1, imax, ijmax};
    const Face faces[6] = {{0, false, FaceCodeXMin}, {0, true, FaceCodeXMax}, {1, false, FaceCodeYMin},
                           {1, true, FaceCodeYMax},  {2, false, FaceCodeZMin}, {2, true, FaceCodeZMax}};
    FaceRows rows[6];
    for (int fi = 0; fi < 6; ++fi) {
        const Face& f = faces[fi];
        FaceRows& r = rows[fi];
        r.f = &f;
        r.symmetry = FlowSet.FaceSymmetry[fi] == 1;
        // In-plane axes: (j, k) for x faces, (i, k) for y faces, (i, j) for z faces.
        r.p = f.axis == 0 ? 1 : 0, r.q = f.axis == 2 ? 1 : 2;
        r.lo = r.symmetry ? 1 : 2;
        r.qHi = r.symmetry ? max[r.q] : max[r.q] - 1, r.pHi = r.symmetry ? max[r.p] : max[r.p] - 1;
        r.gIdx = f.upper ? max[f.axis] : 1;
        r.aIdx = f.upper ? max[f.axis] - 1 : 2;
        r.bIdx = f.upper ? max[f.axis] - 2 : 3;
    }
    // One row s of a face: node(g, a, b, code) for each of its nodes in order.
    const auto row = [&](const FaceRows& r, int32_t s, auto&& node) {
        const int axis = r.f->axis;
        for (int32_t i = r.lo; i <= r.pHi; ++i) {
            const int32_t base = 1 + (i - 1) * stride[r.p] + (s - 1) * stride[r.q];
            node(base + (r.gIdx - 1) * stride[axis], base + (r.aIdx - 1) * stride[axis],
                 base + (r.bIdx - 1) * stride[axis], r.f->code[i + max[r.p] * (s - 1)]);
        }
    };
    // The cell-centred pass touches only the cell-centred velocities, which the staggered pass
    // neither reads nor writes, so a row takes both and the two passes share each axis's join.
    for (int axis = 0; axis < 3; ++axis) {
        const bool paired = max[axis] >= 5;
        for (int fi = 2 * axis; fi < 2 * axis + 2; fi += paired ? 2 : 1) {
            // Faces fi..last share the loop: rows of the first, then of the second.
            const int last = paired ? fi + 1 : fi;
            const int32_t n0 = rows[fi].Count(), n = paired ? n0 + rows[last].Count() : n0;
            // Rows a piece: about 512 nodes.
            const int32_t rowNodes = std::max(1, rows[fi].pHi - rows[fi].lo + 1);
            PassFor(0, n - 1, [&](int32_t t) {
                const FaceRows& r = t < n0 ? rows[fi] : rows[last];
                const int32_t s = r.lo + (t < n0 ? t : t - n0);
                LeftOut left;
                row(r, s, [&](int32_t g, int32_t a, int32_t b, int32_t code) {
                    FaceNode(*r.f, r.symmetry, g, a, b, code, Pass::kShared, left);
                });
                if (centredToo)
                    row(r, s, [&](int32_t g, int32_t a, int32_t, int32_t code) {
                        CentredFaceNode(*r.f, r.symmetry, g, a, code);
                    });
                if (left.zeroWrites > 0) {
#pragma omp atomic
                    zeroWrites[last] += left.zeroWrites;
                }
                if (left.outlets > 0) {
#pragma omp atomic
                    outlets[last] += left.outlets;
                }
            }, n * rowNodes, std::max(1, 512 / rowNodes));
            // Only the upper face of the loop leaves nodes out. No node of a loop writes into
            // cell 0, so every thread reads the same counts and the same cell 0 here: where
            // the zero writes would leave it as it is (+0), the team goes on without a join.
            float* const normal = axis == 0 ? VelocityU : axis == 1 ? VelocityV : VelocityW;
            if (outlets[last] == 0 && (zeroWrites[last] == 0 || (normal[0] == 0.0f && !std::signbit(normal[0]))))
                continue;
#pragma omp single
            {
                const FaceRows& r = rows[last];
                LeftOut none;
                if (outlets[last] > 0) {
                    for (int32_t s = r.lo; s <= r.qHi; ++s)
                        row(r, s, [&](int32_t g, int32_t a, int32_t b, int32_t code) {
                            FaceNode(*r.f, r.symmetry, g, a, b, code, Pass::kCellZero, none);
                        });
                } else {
                    normal[0] = 0.0f;
                }
            }
        }
    }
}

// The wall list's cells (-1 for a cast node's, which keeps its values) with their new F and P,
// kept between steps.
std::vector<int32_t> gWallCell;
std::vector<float> gWallF, gWallP;

}  // namespace

int32_t PrepareBC_D() {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t n = FlowLists.WallCellCount;
    if (int32_t(gWallF.size()) < n + 1) {
        gWallCell.resize(std::size_t(n) + 1);
        gWallF.resize(std::size_t(n) + 1), gWallP.resize(std::size_t(n) + 1);
    }
    const bool centred = FlowSet.CellCenteredSolver == 1;
    const int32_t faceNodes = 2 * (FieldSizes.JMAX * FieldSizes.KMAX + imax * FieldSizes.KMAX + ijmax);
    return std::max(n, centred ? 2 * faceNodes : faceNodes);
}

void BC_DTeam(int32_t* zeroWrites, int32_t* outlets) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t n = FlowLists.WallCellCount;
    int32_t* cell = gWallCell.data();
    float* newF = gWallF.data();
    float* newP = gWallP.data();
    const bool centred = FlowSet.CellCenteredSolver == 1;
    // Every wall cell's values come from the fields as they were on entry: all are computed
    // first and written after (in place of a copy of both whole fields). Then the faces.
    {
        PassFor(1, n, [&](int32_t l) {
            const int32_t ijk = WallCellI[l] + imax * (WallCellJ[l] - 1) + ijmax * (WallCellK[l] - 1);
            cell[l] = IsCastNode(ijk) ? -1 : GridToCell[ijk];
            if (cell[l] < 0) return;
            const int32_t nb[6] = {GridToCell[ijk - 1],    GridToCell[ijk + 1],     GridToCell[ijk - imax],
                                   GridToCell[ijk + imax], GridToCell[ijk - ijmax], GridToCell[ijk + ijmax]};
            float fs = 0.0f, ps = 0.0f;
            int m = 0;
            for (int d = 0; d < 6; ++d)
                if (CellState[nb[d]] >= 1) {
                    ++m;
                    fs += FluidFraction[nb[d]];
                    ps += Pressure[nb[d]];
                }
            if (m == 0) {
                newF[l] = 0.0f;
                newP[l] = 0.0f;
            } else {
                newF[l] = fs / (static_cast<float>(m) + 1.0e-10f);
                newP[l] = ps / (static_cast<float>(m) + 1.0e-10f);
            }
        });
        PassFor(1, n, [&](int32_t l) {
            if (cell[l] < 0) return;
            FluidFraction[cell[l]] = newF[l];
            Pressure[cell[l]] = newP[l];
        });
        AllFaces(centred, zeroWrites, outlets);
    }
}

void BC_D() {
    const int32_t team = PrepareBC_D();
    // What each upper face left out, counted by the team.
    int32_t zeroWrites[6] = {}, outlets[6] = {};
#pragma omp parallel if (RunRegion(team))
    BC_DTeam(zeroWrites, outlets);
}

}  // namespace tn::compute
