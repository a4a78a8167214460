// Melt fraction transport: donor-acceptor fluxes from the start-of-step fractions through all
// faces at once, one update, then repair passes that restore 0 and 1 at the limits, hand the
// clipped melt to neighbouring surface cells, close pockets and refill ghost and gate cells.
//
// The face melt volumes stay in VelocityUOld/VOld/WOld after return (the bookkeeping and the
// outflow sum read them), and WorkField keeps the working copy of F.
#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <omp.h>
#include <vector>

namespace tn::compute {

namespace {

struct Grid {
    int32_t imax, jmax, kmax, ij, ncell;
    int32_t Node(int i, int j, int k) const { return i + imax * (j - 1) + ij * (k - 1); }
};

Grid CurrentGrid() {
    return Grid{FieldSizes.IMAX, FieldSizes.JMAX, FieldSizes.KMAX, FieldSizes.IJMAX, FieldSizes.NCELL};
}

} // namespace

// Flux of one face, written out once per axis below to keep the loops flat.
static inline float DonorAcceptor(float vabs, int32_t D, int32_t A, int32_t DM, float vd, int sfLo) {
    const float* fold = FluidFractionOld;
    const int sf = SurfaceFlag[D];
    int32_t ad = (sf == sfLo || sf == sfLo + 1) ? A : D;
    if (fold[A] < FMIN || fold[DM] < FMIN) ad = A;
    float fdm = std::max(fold[DM], fold[D]);
    if (CellState[DM] > 0 && fold[DM] >= FMIN) fdm = std::max(fdm, FDMMIN);
    float flux = fold[ad] * vabs + std::max(vabs * (fdm - fold[ad]) - (fdm - fold[D]) * vd, 0.0f);
    flux = std::min(flux, fold[D] * vd);
    return std::max(flux, 0.0f);
}

// The pieces of the cast lists that the passes with uneven work (the free surface's cells do
// most of it, and they lie together) go to each thread's own share first, then to those that
// have ended theirs (TeamShare). Each entry writes only its own slots, so the result does not
// depend on who takes a piece.
constexpr int32_t kListPiece = 256;

// Shared by the team of the region it is called in; the loop's barrier ends it.
static void FaceFluxes(const Grid& g, int32_t nopenall) {
    const float dt = FlowSet.TimeStep;
    ListPieces(nopenall, kListPiece, FlowShares(),
               [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
        for (int32_t e = pieceFirst; e <= pieceLast; ++e) {
            const int i = CastCellI[e], j = CastCellJ[e], k = CastCellK[e];
            const int32_t m = g.Node(i, j, k), c = GridToCell[m];
            // x
            if (CellState[GridToCell[m + 1]] >= 0) {
                const float vx = VelocityU[c] * CellWidthY[j] * CellWidthZ[k] * dt * AreaFractionX[c];
                if (std::fabs(vx) > 0.0f && AreaFractionX[c] > kFaceOpen) {
                    const bool pos = vx >= 0.0f;
                    const int d = pos ? i : i + 1,
                              dm = pos ? std::max(i - 1, 1) : std::min(i + 2, int(g.imax));
                    const int32_t D = GridToCell[g.Node(d, j, k)],
                                  A = GridToCell[g.Node(pos ? i + 1 : i, j, k)];
                    const int32_t DM = GridToCell[g.Node(dm, j, k)];
                    const float vd = CellWidthX[d] * CellWidthY[j] * CellWidthZ[k] * Fill.VolumeFrac[D];
                    const float f = DonorAcceptor(std::fabs(vx), D, A, DM, vd, 1);
                    VelocityUOld[c] = pos ? f : -f;
                }
            }
            // y
            if (CellState[GridToCell[m + g.imax]] >= 0) {
                const float vy = VelocityV[c] * CellWidthX[i] * CellWidthZ[k] * dt * AreaFractionY[c];
                if (std::fabs(vy) > 0.0f && AreaFractionY[c] > kFaceOpen) {
                    const bool pos = vy >= 0.0f;
                    const int d = pos ? j : j + 1,
                              dm = pos ? std::max(j - 1, 1) : std::min(j + 2, int(g.jmax));
                    const int32_t D = GridToCell[g.Node(i, d, k)],
                                  A = GridToCell[g.Node(i, pos ? j + 1 : j, k)];
                    const int32_t DM = GridToCell[g.Node(i, dm, k)];
                    const float vd = CellWidthX[i] * CellWidthY[d] * CellWidthZ[k] * Fill.VolumeFrac[D];
                    const float f = DonorAcceptor(std::fabs(vy), D, A, DM, vd, 3);
                    VelocityVOld[c] = pos ? f : -f;
                }
            }
            // z
            if (CellState[GridToCell[m + g.ij]] >= 0) {
                const float vz = VelocityW[c] * CellWidthX[i] * CellWidthY[j] * dt * AreaFractionZ[c];
                if (std::fabs(vz) > 0.0f && AreaFractionZ[c] > kFaceOpen) {
                    const bool pos = vz >= 0.0f;
                    const int d = pos ? k : k + 1,
                              dm = pos ? std::max(k - 1, 1) : std::min(k + 2, int(g.kmax));
                    const int32_t D = GridToCell[g.Node(i, j, d)],
                                  A = GridToCell[g.Node(i, j, pos ? k + 1 : k)];
                    const int32_t DM = GridToCell[g.Node(i, j, dm)];
                    const float vd = CellWidthX[i] * CellWidthY[j] * CellWidthZ[d] * Fill.VolumeFrac[D];
                    const float f = DonorAcceptor(std::fabs(vz), D, A, DM, vd, 5);
                    VelocityWOld[c] = pos ? f : -f;
                }
            }
        }
    });
}

// Pass 3: the piston face replaces pass 2's flux with one drawn from the cell ahead of it.
static void PlungerFluxes(const Grid& g) {
    const PlungerFaceState& p = Fill.Plunger;
    const float* vel;
    float* flux;
    int32_t stride;
    switch (p.PLUNGER_DIR) {
    case 1:
    case 2:
        vel = VelocityU, flux = VelocityUOld, stride = 1;
        break;
    case 3:
    case 4:
        vel = VelocityV, flux = VelocityVOld, stride = g.imax;
        break;
    case 5:
    case 6:
        vel = VelocityW, flux = VelocityWOld, stride = g.ij;
        break;
    default:
        return;
    }
    const float* fold = FluidFractionOld;
    const float* vol = Fill.CellVolume;
    for (int32_t n = 1; n <= p.NPLUNGERFACE; ++n) {
        const int32_t base = p.PlungerFaceBase[n], ax = p.PlungerFaceAxis[n];
        const int32_t node = stride == 1 ? base + ax : base + stride * (ax - 1);
        int32_t L, D;
        if (p.PLUNGER_SIGN < 1) {
            L = GridToCell[node], D = GridToCell[node + stride];
        } else {
            L = D = GridToCell[node - stride];
        }
        const float q = FlowSet.TimeStep * p.PlungerFaceArea[n] * vel[L];
        const float qa = std::fabs(q);
        float f = fold[D] * qa + std::max((qa - vol[D]) * (std::max(fold[D], FDMMIN) - fold[D]), 0.0f);
        f = std::min(f, vol[D] * fold[D]);
        f = std::max(f, 0.0f);
        flux[L] = q < 0.0f ? -f : (q > 0.0f ? f : 0.0f);
    }
}

// Pass 4: volume-gate cells are full sources; their faces carry what the velocity moves, at most
// one gate cell's volume.
static void VolumeGateFluxes(const Grid& g) {
    const float dt = FlowSet.TimeStep;
    const float* vol = Fill.CellVolume;
    for (size_t v = 1; v < Fill.VolumeGates.size(); ++v) {
        for (int32_t node : Fill.VolumeGates[v].Nodes) {
            const int32_t k = (node - 1) / g.ij + 1, j = (node - 1 - (k - 1) * g.ij) / g.imax + 1;
            const int32_t i = node - (j - 1) * g.imax - (k - 1) * g.ij;
            const int32_t c = GridToCell[node];
            const float widths[3] = {CellWidthY[j] * CellWidthZ[k], CellWidthZ[k] * CellWidthX[i],
                                     CellWidthX[i] * CellWidthY[j]};
            const int32_t strides[3] = {1, g.imax, g.ij};
            const float* af[3] = {AreaFractionX, AreaFractionY, AreaFractionZ};
            const float* vel[3] = {VelocityU, VelocityV, VelocityW};
            float* out[3] = {VelocityUOld, VelocityVOld, VelocityWOld};
            for (int a = 0; a < 3; ++a) {
                const int32_t cm = GridToCell[node - strides[a]];
                for (int32_t cell : {c, cm}) {
                    const float q = dt * widths[a] * af[a][cell] * vel[a][cell];
                    const float f = std::min(std::fabs(q), vol[c]);
                    out[a][cell] = q < 0.0f ? -f : (q > 0.0f ? f : 0.0f);
                }
            }
        }
    }
}

namespace {

// The six face neighbours of a cell in the order i+1, i-1, j+1, j-1, k+1, k-1, with the
// open-area fraction of the shared face.
struct Neighbours {
    int32_t cell[6];
    float area[6];
    Neighbours(const Grid& g, int32_t m, int32_t c) {
        const int32_t xm = GridToCell[m - 1], ym = GridToCell[m - g.imax], zm = GridToCell[m - g.ij];
        cell[0] = GridToCell[m + 1], area[0] = AreaFractionX[c];
        cell[1] = xm, area[1] = AreaFractionX[xm];
        cell[2] = GridToCell[m + g.imax], area[2] = AreaFractionY[c];
        cell[3] = ym, area[3] = AreaFractionY[ym];
        cell[4] = GridToCell[m + g.ij], area[4] = AreaFractionZ[c];
        cell[5] = zm, area[5] = AreaFractionZ[zm];
    }
};

// One cell's hand-over of melt: the wet surface neighbours that give or take, in face order,
// and the share b of each one's melt (take) or free space (give). Planning reads F alone, so
// the team plans every cell; the writes into PN are applied in list order, since a neighbour
// can serve two cells.
struct HandOver {
    int32_t cell[6];
    float b;
    int8_t n; // neighbours served; 0 for none
    bool give;
};

// Drains the missing melt `need` (cm3) from wet surface neighbours, none below FDONORMIN.
inline void PlanTake(const Neighbours& nb, float need, const float* F, HandOver& h) {
    const float* vol = Fill.CellVolume;
    int n = 0;
    float s = 0.0f;
    for (int q = 0; q < 6; ++q) {
        const int32_t x = nb.cell[q];
        if (F[x] >= FDONORMIN && F[x] < FFULL && CellState[x] >= 1 && nb.area[q] > kFaceOpen &&
            SurfaceFlag[x] != 0) {
            h.cell[n++] = x;
            s += vol[x] * F[x];
        }
    }
    h.n = int8_t(n), h.give = false;
    if (n > 0) h.b = std::min(std::fabs(need) / (s + kGuard), kShareCap);
}

// Hands the surplus melt `extra` (cm3) to wet surface neighbours by their free space.
inline void PlanGive(const Neighbours& nb, float extra, const float* F, HandOver& h) {
    const float* vol = Fill.CellVolume;
    int n = 0;
    float s = 0.0f;
    for (int q = 0; q < 6; ++q) {
        const int32_t x = nb.cell[q];
        if (F[x] >= FMIN && F[x] < FFULL && CellState[x] >= 1 && nb.area[q] > kFaceOpen &&
            SurfaceFlag[x] != 0) {
            h.cell[n++] = x;
            s += (FFULL - F[x]) * vol[x];
        }
    }
    h.n = int8_t(n), h.give = true;
    if (n > 0) h.b = std::min(std::fabs(extra) / (s + kGuard), kShareCap);
}

// Scratch of the repair passes, kept between steps: per list entry the cell a pass wrote (0 for
// none) and the hand-over it planned; and the entries that planned one, piece by piece in list
// order (piece p's from picked[p * kListPiece], their count in pickedCount[p]).
struct PassScratch {
    std::vector<int32_t> wrote;
    std::vector<HandOver> plan;
    std::vector<int32_t> picked, pickedCount;
    void Reserve(int32_t n) {
        if (int32_t(wrote.size()) < n + 1) {
            wrote.resize(size_t(n) + 1), plan.resize(size_t(n) + 1);
            picked.resize(size_t(n) + 1), pickedCount.resize(size_t(n / kListPiece) + 1);
        }
    }
};
PassScratch gPass;

inline int32_t PiecesOf(int32_t n) { return (n + kListPiece - 1) / kListPiece; }

// Calls each(e) for the picked entries of pieces 0..pieces-1, in list order.
template <class Each> inline void ForPicked(int32_t pieces, Each&& each) {
    const int32_t* picked = gPass.picked.data();
    const int32_t* count = gPass.pickedCount.data();
    for (int32_t p = 0; p < pieces; ++p)
        for (int32_t k = 0; k < count[p]; ++k) each(picked[std::size_t(p) * kListPiece + std::size_t(k)]);
}

// Work-shared by the team of the region it is called in (the loop's barrier at its end): the
// entries 1..n in pieces as threads come free, plan(e) true where e planned a hand-over; those are
// picked in list order (ForPicked over the pieces) and `planned` takes their number.
template <class Plan> inline void PlanInPieces(int32_t n, int32_t& planned, const Plan& plan) {
    const int32_t pieces = PiecesOf(n);
    const auto pick = [&](int32_t piece) __attribute__((always_inline)) {
        int32_t* picked = gPass.picked.data() + std::size_t(piece) * kListPiece;
        int32_t count = 0;
        const int32_t last = std::min(n, (piece + 1) * kListPiece);
        for (int32_t e = piece * kListPiece + 1; e <= last; ++e)
            if (plan(e)) picked[count++] = e;
        gPass.pickedCount[std::size_t(piece)] = count;
        return count;
    };
    // Called alone where the region was left out: the pieces go to the item team.
    if (omp_get_num_threads() == 1 && RunItemTeam(n)) {
        SolverItemTeam().Run(pieces, [&](int64_t piece, int) { pick(static_cast<int32_t>(piece)); });
        for (int32_t piece = 0; piece < pieces; ++piece)
            planned += gPass.pickedCount[std::size_t(piece)];
        return;
    }
    int32_t mine = 0;
#pragma omp for schedule(dynamic, 1) nowait
    for (int32_t piece = 0; piece < pieces; ++piece)
        mine += pick(piece);
    if (mine > 0) {
#pragma omp atomic
        planned += mine;
    }
#pragma omp barrier
}

// The cells 0..ncell block t of nt owns while hand-overs are applied (a thread of a region
// owns its own, all outside one): each block's owner applies, in list order, only the writes
// into its own cells, so every cell sees its writes in the order one thread would make them.
struct OwnCells {
    int32_t lo, hi;
    explicit OwnCells(int32_t ncell) : OwnCells(ncell, omp_get_thread_num(), omp_get_num_threads()) {}
    OwnCells(int32_t ncell, int t, int nt) {
        TeamBlock(ncell + 1, t, nt, lo, hi);
        --lo, --hi;
    }
    bool operator()(int32_t c) const { return c >= lo && c <= hi; }
};

// The hand-overs PlanInPieces picked from entries 1..n, applied by the team of the region it is
// called in, each thread into its own cells in list order (OwnCells), or alone, by the item
// team a block of cells an item; with `fill`, each picked entry's own cell (wrote[e]) is full
// after its hand-over. Then F takes every cell they wrote (with `fill` the entries' own too).
// Ends with a barrier.
inline void ApplyPicked(int32_t n, int32_t ncell, bool fill, const HandOver* plan, const int32_t* wrote, float* F,
                        float* PN) {
    const int32_t pieces = PiecesOf(n);
    const auto apply = [&](const OwnCells& own) {
        ForPicked(pieces, [&](int32_t e) {
            const HandOver& h = plan[e];
            for (int q = 0; q < h.n; ++q) {
                const int32_t x = h.cell[q];
                if (!own(x)) continue;
                PN[x] = h.give ? std::min(PN[x] + (FFULL - F[x]) * h.b, kReceiveCap)
                               : std::max(PN[x] - F[x] * h.b, FDONORMIN);
            }
            if (fill && own(wrote[e])) PN[wrote[e]] = 1.0f;
        });
        ForPicked(pieces, [&](int32_t e) {
            if (fill && own(wrote[e])) F[wrote[e]] = PN[wrote[e]];
            for (int q = 0; q < plan[e].n; ++q)
                if (own(plan[e].cell[q])) F[plan[e].cell[q]] = PN[plan[e].cell[q]];
        });
    };
    if (omp_get_num_threads() == 1 && RunItemTeam(n)) {
        const int blocks = SolverItemTeam().Threads();
        SolverItemTeam().Run(blocks, [&](int64_t b, int) { apply(OwnCells(ncell, static_cast<int>(b), blocks)); });
        return;
    }
    apply(OwnCells(ncell));
#pragma omp barrier
}

// After a pass that wrote PN only in the cells of the scratch list 1..n, F takes them back:
// elsewhere PN and F already agree, so this is the whole copy without its traffic. Shared by
// the team of the region it is called in, or by the item team (PassFor).
void CopyWrittenToF(int32_t n) {
    const int32_t* w = gPass.wrote.data();
    float* F = FluidFraction;
    const float* PN = WorkField;
    PassFor(1, n, [&](int32_t e) {
        if (w[e] != 0) F[w[e]] = PN[w[e]];
    });
}

inline bool CastCandidate(int32_t m, int32_t c) {
    const int32_t e = EntityOfNode[m];
    if (EntityMaterial[e] != 1 || EntityType[e] == 16) return false;
    return EntityType[e] != 13 || CellState[c] >= 0;
}

} // namespace

void VfConvJ() {
    const Grid g = CurrentGrid();
    const int32_t ncell = g.ncell, nopen = FlowLists.CastCellCount;
    const int32_t nopenall = std::max(nopen, Fill.OpenAllCount);
    float* F = FluidFraction;
    float* PN = WorkField;
    const float* fold = FluidFractionOld;
    const float* vol = Fill.CellVolume;
    double* pass = Fill.PassSeconds;
    double mark = pass ? omp_get_wtime() : 0.0;
    // Adds the time since the last mark to pass p (only while a benchmark asks), on the first
    // thread of the team after the barrier that ends the pass.
    const auto lap = [&](int p) {
        if (!pass || omp_get_thread_num() != 0) return;
        const double now = omp_get_wtime();
        pass[p] += now - mark;
        mark = now;
    };
    const int32_t ncast = FlowLists.NCASTCELL;
    const int32_t nborder = FlowLists.WallCellCount, nblocked = Fill.BlockedCount;
    const int32_t faceNodes = 2 * (g.jmax * g.kmax + g.imax * g.kmax + g.imax * g.jmax);
    gPass.Reserve(std::max({nopen, FlowLists.NCASTCELL, FlowLists.WallCellCount, Fill.BlockedCount}));
    int32_t* wrote = gPass.wrote.data();
    HandOver* plan = gPass.plan.data();
    const std::size_t cells = std::size_t(ncell) + 1;
    int32_t handOvers = 0, packs = 0;
    const bool extraFluxes = Fill.Plunger.NPLUNGER > 0 || FlowSet.VolumeGateCount > 0;

    // One parallel region for the passes 1 to 12, their loops in the order they ran one region
    // each; what must keep list order keeps it for each cell it writes, between the same
    // barriers. Where the item team takes the loops there is no region.
#pragma omp parallel if (RunRegion(std::max({nopenall, ncast, nborder, nblocked, faceNodes})))
    {
        // 1
        PassCopy(VelocityUOld, nullptr, cells);
        PassCopy(VelocityVOld, nullptr, cells);
        PassCopy(VelocityWOld, nullptr, cells);
        PassCopy(FluidFractionOld, F, cells);
#pragma omp barrier
        lap(1);
        // 2, 3, 4
        FaceFluxes(g, nopenall);
        lap(2);
        // The plungers' and volume gates' fluxes on one thread, the others waiting for them;
        // without either (the same for every thread) the flux pass's own barrier suffices.
        if (extraFluxes) {
#pragma omp single
            {
                if (Fill.Plunger.NPLUNGER > 0) PlungerFluxes(g);
                if (FlowSet.VolumeGateCount > 0) VolumeGateFluxes(g);
                lap(4);
            }
        } else {
            lap(4);
        }
        // 5
        ListPieces(nopen, kListPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t e = pieceFirst; e <= pieceLast; ++e) {
                const int32_t m = g.Node(CastCellI[e], CastCellJ[e], CastCellK[e]), c = GridToCell[m];
                const float net = VelocityUOld[c] - VelocityUOld[GridToCell[m - 1]] + VelocityVOld[c] -
                                  VelocityVOld[GridToCell[m - g.imax]] + VelocityWOld[c] -
                                  VelocityWOld[GridToCell[m - g.ij]];
                F[c] = fold[c] - net / vol[c];
            }
        });
        lap(5);
        // 6: sequential, one cell's clip updates its neighbours' working copy. A clipped cell is
        // never a neighbour that gives or takes (those lie strictly between the limits), so the
        // clips and the plans of their hand-overs run on the team; the hand-overs keep list
        // order in each cell they write (OwnCells).
        PassCopy(PN, F, cells);
#pragma omp barrier
        PlanInPieces(nopen, handOvers, [&](int32_t e) {
            const int32_t m = g.Node(CastCellI[e], CastCellJ[e], CastCellK[e]), c = GridToCell[m];
            float ex = 0.0f;
            wrote[e] = 0;
            if (F[c] >= FFULL) {
                PN[c] = 1.0f, ex = F[c] - 1.0f, wrote[e] = c;
            } else if (F[c] < FMIN) {
                PN[c] = 0.0f, ex = F[c], wrote[e] = c;
            }
            if (ex == 0.0f) return false;
            const Neighbours nb(g, m, c);
            HandOver h;
            if (ex < 0.0f)
                PlanTake(nb, ex * vol[c], F, h);
            else
                PlanGive(nb, ex * vol[c], F, h);
            // No wet surface neighbour to give to or take from: nothing to store.
            if (h.n == 0) return false;
            plan[e] = h;
            return true;
        });
        // F takes the neighbours that gave or took; the clipped cells are copied at the start of 7.
        if (handOvers > 0) ApplyPicked(nopen, ncell, false, plan, wrote, F, PN);
        lap(6);
        // 7, with the copy of 6's clipped cells and of its own.
        CopyWrittenToF(nopen);
        ListPieces(nopen, kListPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t e = pieceFirst; e <= pieceLast; ++e) {
                const int32_t m = g.Node(CastCellI[e], CastCellJ[e], CastCellK[e]), c = GridToCell[m];
                wrote[e] = 0;
                const Neighbours nb(g, m, c);
                if (F[c] > FFULL) {
                    for (int q = 0; q < 6; ++q) {
                        const int32_t x = nb.cell[q];
                        if (nb.area[q] > kFaceOpen && F[x] < FMIN && CellState[x] >= 1) {
                            PN[c] = F[c] - 1.1f * FMIN;
                            wrote[e] = c;
                            break;
                        }
                    }
                } else if (F[c] >= FMIN) {
                    const int32_t nodes[6] = {m + 1, m - 1, m + g.imax, m - g.imax, m + g.ij, m - g.ij};
                    bool wet = false;
                    for (int q = 0; q < 6 && !wet; ++q) {
                        const int32_t x = nb.cell[q];
                        wet = !(F[x] < FMIN || EntityMaterial[EntityOfNode[nodes[q]]] != 1 ||
                                CellState[x] == 2);
                    }
                    if (!wet) PN[c] = 0.0f, wrote[e] = c;
                }
            }
        });
        CopyWrittenToF(nopen);
        lap(7);
        // 8: sequential, as 6; which cells pack and from whom depends on F, Fold and the flags,
        // not on PN: planned by the team, applied in list order.
        if (Fill.VofPacking == 0 || Fill.VofPacking == 1) {
            const int packing = Fill.VofPacking;
            PlanInPieces(ncast, packs, [&](int32_t e) {
                const int32_t m = g.Node(CastCellListI[e], CastCellListJ[e], CastCellListK[e]), c = GridToCell[m];
                if (F[c] >= FFULL || (packing == 0 ? fold[c] < FMIN : SurfaceFlag[c] != 0) || !CastCandidate(m, c))
                    return false;
                const Neighbours nb(g, m, c);
                bool reachesEmpty = false;
                for (int q = 0; q < 6; ++q) {
                    const int32_t x = nb.cell[q];
                    reachesEmpty = reachesEmpty || (nb.area[q] > kFaceOpen && F[x] < FMIN && CellState[x] >= 0);
                }
                if (reachesEmpty) return false;
                PlanTake(nb, (1.0f - F[c]) * vol[c], F, plan[e]);
                wrote[e] = c;
                return true;
            });
            if (packs > 0) ApplyPicked(ncast, ncell, true, plan, wrote, F, PN);
        }
        lap(8);
        // 9
        ListPieces(ncast, kListPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t e = pieceFirst; e <= pieceLast; ++e) {
                const int32_t m = g.Node(CastCellListI[e], CastCellListJ[e], CastCellListK[e]),
                              c = GridToCell[m];
                wrote[e] = 0;
                if (F[c] < FMIN || F[c] >= FFULL || !CastCandidate(m, c)) continue;
                const Neighbours nb(g, m, c);
                bool enclosed = true;
                for (int q = 0; q < 6 && enclosed; ++q) {
                    const int32_t x = nb.cell[q];
                    enclosed = nb.area[q] < kFaceOpen || F[x] >= FFULL || CellState[x] < 0;
                }
                if (enclosed) PN[c] = 1.0f, wrote[e] = c;
            }
        });
        CopyWrittenToF(ncast);
        // 10
        ListPieces(nborder, kListPiece, FlowShares(),
                   [&](int32_t pieceFirst, int32_t pieceLast) __attribute__((always_inline)) {
            for (int32_t e = pieceFirst; e <= pieceLast; ++e) {
                const int32_t m = g.Node(WallCellI[e], WallCellJ[e], WallCellK[e]), c = GridToCell[m];
                wrote[e] = 0;
                if (EntityMaterial[EntityOfNode[m]] == 1) continue;
                const Neighbours nb(g, m, c);
                float s = 0.0f, all = 0.0f;
                int n = 0;
                for (int q = 0; q < 6; ++q) {
                    const int32_t x = nb.cell[q];
                    all += F[x];
                    if (CellState[x] > 0) s += F[x], ++n;
                }
                PN[c] = n > 0 ? s / (float(n) + kGuard) : all / 6.0f;
                wrote[e] = c;
            }
        });
        CopyWrittenToF(nborder);
        // 11: from Fold alone, so in any order.
        PassFor(1, nblocked, [&](int32_t b) {
            const int32_t m = Fill.BlockedNode[b], c = GridToCell[m];
            const Neighbours nb(g, m, c);
            float sw = 0.0f, swf = 0.0f;
            for (int q = 0; q < 6; ++q) {
                const int32_t x = nb.cell[q];
                const float w = CellState[x] > 0 ? fold[x] : 0.0f;
                sw += w, swf += w * fold[x];
            }
            PN[c] = sw > kGuard ? swf / (sw + kGuard) : 0.0f;
        });
        PassFor(1, nblocked, [&](int32_t b) {
            const int32_t c = GridToCell[Fill.BlockedNode[b]];
            F[c] = PN[c];
        });
        // 12: each row of a face pair reads and writes its own two ends, so the rows of one pair
        // may run in any order; the pairs keep theirs (an edge row reads what the pair before wrote).
        PassFor(1, g.kmax, [&](int k) {
            for (int j = 1; j <= g.jmax; ++j) {
                const int32_t a = GridToCell[g.Node(1, j, k)], b = GridToCell[g.Node(2, j, k)];
                if (a > 0 && b > 0) F[a] = F[b];
                const int32_t c = GridToCell[g.Node(g.imax, j, k)], d = GridToCell[g.Node(g.imax - 1, j, k)];
                if (c > 0 && d > 0) F[c] = F[d];
            }
        }, 2 * g.jmax * g.kmax, std::max(1, 512 / g.jmax));
        PassFor(1, g.kmax, [&](int k) {
            for (int i = 1; i <= g.imax; ++i) {
                const int32_t a = GridToCell[g.Node(i, 1, k)], b = GridToCell[g.Node(i, 2, k)];
                if (a > 0 && b > 0) F[a] = F[b];
                const int32_t c = GridToCell[g.Node(i, g.jmax, k)], d = GridToCell[g.Node(i, g.jmax - 1, k)];
                if (c > 0 && d > 0) F[c] = F[d];
            }
        }, 2 * g.imax * g.kmax, std::max(1, 512 / g.imax));
        PassFor(1, g.jmax, [&](int j) {
            for (int i = 1; i <= g.imax; ++i) {
                const int32_t a = GridToCell[g.Node(i, j, 1)], b = GridToCell[g.Node(i, j, 2)];
                if (a > 0 && b > 0) F[a] = F[b];
                const int32_t c = GridToCell[g.Node(i, j, g.kmax)], d = GridToCell[g.Node(i, j, g.kmax - 1)];
                if (c > 0 && d > 0) F[c] = F[d];
            }
        }, 2 * g.imax * g.jmax, std::max(1, 512 / g.imax));
        lap(12);
    }
    // 13
    for (int32_t n = 1; n <= Fill.GateCellCount; ++n)
        F[Fill.GateCellList[n]] = 1.0f;
    // 14
    RunTime() = std::max(RunTime(), 1e-10);
    FlowSet.TimeStep = std::max(FlowSet.TimeStep, 1e-10f);
    lap(14);
    // 15
    if (Fill.SimTarget != 4) TN_FILL_HOOK(write_filling_event, Fill.FluidFractionRec, F);
    lap(15);
}

} // namespace tn::compute
