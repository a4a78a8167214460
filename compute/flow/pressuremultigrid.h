// The cell-centred pressure solve in multigrid cycles. A red/black sweep removes the error that
// changes from cell to cell at once but the smooth error over many cells only slowly, and the
// slower the finer the grid; and the sweeps' stop test (a sweep's change against the pressures)
// passed while much of the smooth error was left, so a free-surface front moved differently on
// a coarse and a fine grid. Here the equations are solved by conjugate gradients, each step's
// direction from a cycle:
//
//   Gauss-Seidel sweep (colour 0, 1) → residual → coarse levels → correction → sweep (1, 0)
//
// The unknowns are the cells of the equation's lists; the cells it holds fixed (the free
// surface's, the inlets', the empty cells) stay fixed, so a correction is zero there. The
// coarse levels join the unknowns of 2 × 2 × 2 cells of the level below (only cells that are
// unknowns: a group exists where it has one). Their equations are the fine equations, each
// weighted by its cell's volume (which makes the graded equations symmetric), summed over the
// joined cells (a Galerkin product with a piecewise constant prolongation): a link across the
// faces between two groups is the sum of the fine links across them, a link inside a group
// cancels, and what ties a cell to a held cell stays in its diagonal. Each coarse level is
// solved by two conjugate steps whose directions come from its own cycle (TwoStepSolve): a
// piecewise constant correction alone is about half as large as it should be, and the gain of
// plain cycles wanes with every level. Where no cell is held (the filled cavity's pressure is
// fixed only up to a constant) the residuals lose their mean. The levels' frame (numbering,
// members, neighbours) depends only on the list of unknowns: it is kept from one solve to the
// next while the list stays the same (after filling, and in steps where no cell fills or
// empties), and only the coarse equations are summed again.
//
// The stopping rule is the sweeps' with a conjugate step as the iteration: the step's change of
// the pressures against the pressures (||Δp|| / ||p||) below the tolerance. A step counts as
// its cycle's two fine sweeps in the iteration count and against the iteration limit. A step
// that cannot be taken leaves the pressures as the last one did and the sweeps go on from there;
// so do the lists too short for a cycle to pay, the Jacobi scheme and the runs with volume gates
// (their pressures follow the sweeps).
//
// Every pass writes only what its own unknown owns; sums are kept per fixed block and added in
// block order, and each group adds its members in the order of their slots, so the results have
// the same bits on any number of threads and whether a region's team or the item team takes the
// passes. The cycles are the default; TARNOVALIS_PRESSURE_MULTIGRID=0 keeps the sweeps alone
// (for studies and A/B benchmarks; PressureMultigridSwitch).
#pragma once

#include "compute/flow/pressuresweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <omp.h>

namespace tn::compute::pressure_detail {

// Red/black sweeps of a coarse level before and after the next level's correction, and of the
// coarsest; coarsening ends at kMgCoarsest unknowns, at kMgMaxLevels levels or where a level
// hardly shrinks. A level smaller than the team threshold (and every level below it) goes on one
// thread: its passes are shorter than a team's barrier. Lists shorter than kMgMinUnknowns are
// left to the sweeps.
constexpr int kMgCoarseSweeps = 1, kMgCoarsestSweeps = 12, kMgMaxLevels = 12;
constexpr int32_t kMgCoarsest = 256, kMgMinUnknowns = 64, kMgBlock = 1024;

// The level size from which a team takes a level's passes: the team threshold (tests lower it
// to run their small boxes' levels through a team too).
inline int32_t MgSerial() { return TeamMinCells(); }

// Whether the solves go in cycles: yes unless TARNOVALIS_PRESSURE_MULTIGRID=0 is in the
// environment at the first solve (=0 keeps the sweeps alone); tests set it. At the default
// criterion the sweeps stop with much of the smooth error left (a fill time 1 % off the
// converged one), the cycles within about 0.1 % (BENCHMARKS.md).
inline bool& PressureMultigridSwitch() {
    static bool on = [] {
        const char* v = std::getenv("TARNOVALIS_PRESSURE_MULTIGRID");
        return !(v != nullptr && v[0] == '0' && v[1] == '\0');
    }();
    return on;
}
inline bool PressureMultigridOn() { return PressureMultigridSwitch(); }

// Cycles and fine sweeps of the multigrid solves since the start, and the solves that made
// their levels' frame anew (the benchmarks print them).
struct MultigridCounts {
    int64_t solves = 0, cycles = 0, fallbacks = 0, frames = 0;
    // Wall seconds of the iterations (sweeps or cycles, from the gathered entries to the
    // outcome) and of the cycles' set-up in them, counted on each solve's first thread.
    double iterating = 0.0, setup = 0.0;
};
inline double MgSecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
inline MultigridCounts& PressureCycleCounts() {
    static MultigridCounts counts;
    return counts;
}

// Room for n values, left untouched until written (pages the melt never reaches cost nothing).
template <class T> using MgBuf = UntouchedBuffer<T>;

// One coarse level: its groups numbered colour by colour ((I + J + K) even first), each colour
// in the order of the level's grid, so a colour's sweep is one range.
struct MgLevel {
    int32_t NI = 0, NJ = 0, NK = 0; // the level's grid (groups at 1..N − 2 along each axis)
    std::vector<int32_t> map;       // grid position → group, −1 between solves
    std::vector<int32_t> planeCount; // 2 per plane: the groups of each colour
    int32_t n = 0, n0 = 0;           // groups; those of colour 0
    MgBuf<int32_t> key, nb[6], child, parent, upKey; // child: 8 slots a group, −1 for none
    MgBuf<float> link[6], diag, R, E;
    MgBuf<float> C1, R0, V; // the two-step solve's first correction, right-hand side, A·correction
    MgBuf<uint8_t> inner; // bit d: the link of direction d stays inside the next level's group
};

struct MgWork {
    std::vector<MgLevel> levels;
    int used = 0;         // levels of this solve
    bool singular = false; // no unknown is tied to a held cell
    int32_t imax = 0, jmax = 0, kmax = 0, ncell = 0;
    // The fine unknowns (the entries' order): cell, volume weight, residual, pressure at the
    // cycle's start, group and its grid position, which links stay inside the group.
    MgBuf<int32_t> cellOf, parent, upKey;
    MgBuf<float> weight, r, q, sc; // sc: the reciprocal diagonal over the weight
    // The correction and the direction over the cells. E is zero at every cell outside the
    // frame (a cycle reads it at the held neighbours); D is read only at the unknowns' own
    // cells, each solve after writing it, so it is never cleared.
    std::vector<float> fieldE, fieldD;
    MgBuf<uint8_t> inner;
    // cell → fine unknown: written for the frame's cells, never cleared, so a cell that has left
    // the frame keeps an old number (IsUnknown tells).
    std::vector<int32_t> unknownOf;
    std::vector<double> sums;       // block sums: 2 sets of 2 for the cycle's change, 2 for scales
    std::vector<double> dummy;      // the smoothing sweeps' block sums (not read)
    size_t levelSums = 0;           // where the levels' block sums start in `sums`
    // The levels' frame (numbering, members, neighbours) depends only on the list of unknowns
    // and the grid: it is kept while they stay the same (after filling, and between the steps
    // where no cell fills or empties); only the equations' sums are taken again.
    int32_t kept = -1;               // unknowns of the kept frame, −1 for none
    int32_t dirty = 0;               // unknowns whose cells the field E may hold values at
    MgBuf<int32_t> nodeOf;           // the kept frame's node of each unknown
    std::vector<float> widths;       // the spacings the kept frame was made with
    std::vector<int32_t> same;       // each thread's gather matched the kept frame (padded)
};
inline MgWork& Multigrid() {
    static MgWork w;
    return w;
}

// Whether a cell is one of the n unknowns of the frame just made or kept: its number must lead
// back to it (an old number at a cell that has left the frame leads elsewhere or past n).
inline bool IsUnknown(const MgWork& w, int32_t cell, int32_t n) {
    const int32_t u = w.unknownOf[cell];
    return u >= 0 && u < n && w.cellOf.data[u] == cell;
}

inline int32_t MgBlocks(int32_t n) { return (n + kMgBlock - 1) / kMgBlock; }

// Sizes the levels for the grid and the work of a solve; on one thread before the solve.
inline void ReserveMultigrid(int32_t work) {
    MgWork& w = Multigrid();
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX, ncell = FieldSizes.NCELL;
    if (w.imax != imax || w.jmax != jmax || w.kmax != kmax || w.ncell != ncell) {
        w = MgWork{};
        w.imax = imax, w.jmax = jmax, w.kmax = kmax, w.ncell = ncell;
        w.unknownOf.assign(static_cast<size_t>(ncell) + 1, -1);
        w.fieldE.assign(static_cast<size_t>(ncell) + 1, 0.0f);
        w.fieldD.assign(static_cast<size_t>(ncell) + 1, 0.0f);
        int32_t ni = ((imax - 1) >> 1) + 2, nj = ((jmax - 1) >> 1) + 2, nk = ((kmax - 1) >> 1) + 2;
        for (int l = 0; l < kMgMaxLevels; ++l) {
            MgLevel& c = w.levels.emplace_back();
            c.NI = ni, c.NJ = nj, c.NK = nk;
            c.map.assign(static_cast<size_t>(ni) * nj * nk, -1);
            c.planeCount.assign(2 * static_cast<size_t>(nk), 0);
            if (std::max({ni, nj, nk}) <= 3) break;
            ni = ((ni - 1) >> 1) + 2, nj = ((nj - 1) >> 1) + 2, nk = ((nk - 1) >> 1) + 2;
        }
    }
    // Room for every cell at once, left untouched: a growing melt allocates nothing further
    // and the kept frame stays where it is.
    const size_t n = static_cast<size_t>(std::max(work, ncell)) + 1;
    if (n > w.cellOf.capacity) {
        // A fresh room: nothing is kept and the fields start from zero.
        w.kept = -1, w.dirty = 0;
        std::fill(w.fieldE.begin(), w.fieldE.end(), 0.0f);
        std::fill(w.fieldD.begin(), w.fieldD.end(), 0.0f);
        std::fill(w.unknownOf.begin(), w.unknownOf.end(), -1);
    }
    w.cellOf.Room(n), w.parent.Room(n), w.upKey.Room(n), w.nodeOf.Room(n);
    w.weight.Room(n), w.r.Room(n), w.q.Room(n), w.sc.Room(n), w.inner.Room(n);
    const size_t threads = static_cast<size_t>(std::max(omp_get_max_threads(), omp_get_num_threads())) + 1;
    if (w.same.size() < 16 * threads) w.same.assign(16 * threads, 0);
    const size_t blocks = static_cast<size_t>(MgBlocks(work)) + 1;
    if (w.sums.size() < 10 * blocks) w.sums.assign(10 * blocks, 0.0);
    w.levelSums = 4 * blocks; // then two sets of three a block for the levels
    const size_t sweepBlocks = 2 * (static_cast<size_t>(BlocksOf(work)) + 2);
    if (w.dummy.size() < 2 * sweepBlocks) w.dummy.assign(2 * sweepBlocks, 0.0);
}

// body(b) for the blocks b of n unknowns. `shared`: every thread of a region calls it, or one
// thread whose loops the item team takes; the loop is the team's where the level is large
// enough for one, else one thread's (the others wait at its end). Otherwise the calling thread
// runs it alone.
template <class Body> inline void MgFor(bool shared, int32_t n, const Body& body) {
    const int32_t blocks = MgBlocks(n);
    if (shared && n >= MgSerial()) {
        PassFor(0, blocks - 1, body, n, 1);
        return;
    }
    if (shared && omp_get_num_threads() > 1) {
#pragma omp single
        for (int32_t b = 0; b < blocks; ++b)
            body(b);
        return;
    }
    for (int32_t b = 0; b < blocks; ++b)
        body(b);
}

// The same over a plain range first..last (a loop over planes).
template <class Body> inline void MgRange(bool shared, int32_t first, int32_t last, int32_t cells, const Body& body) {
    if (shared && cells >= MgSerial()) {
        PassFor(first, last, body, cells, 1);
        return;
    }
    if (shared && omp_get_num_threads() > 1) {
#pragma omp single
        for (int32_t k = first; k <= last; ++k)
            body(k);
        return;
    }
    for (int32_t k = first; k <= last; ++k)
        body(k);
}

// body(lo, hi) for the pieces lo..hi − 1 of `piece` items of 0..n, in a pass that takes no sums:
// by the team (as MgFor) where `cells`, the pass's work, is large enough for one.
template <class Body> inline void MgPieces(bool shared, int32_t n, int32_t cells, int32_t piece, const Body& body) {
    const int32_t pieces = (n + piece - 1) / piece;
    MgRange(shared, 0, pieces - 1, cells, [&](int32_t q) { body(q * piece, std::min(n, (q + 1) * piece)); });
}
constexpr int32_t kMgPiece = 256;

// Runs f on one thread of a region (the others wait at its end), or on the calling thread
// (`shared` false: the caller alone runs the pass, perhaps inside a single of its own).
template <class F> inline void MgOnce(const F& f, bool shared = true) {
    if (shared && omp_get_num_threads() > 1) {
#pragma omp single
        f();
    } else {
        f();
    }
}

// The slot of a member in its group (0..7, its corner of the group's 2 × 2 × 2) from which of its
// links stay inside the group (bit d of `inner` for direction d).
inline int MemberSlot(uint8_t inner) { return (inner & 1 ? 0 : 1) | (inner & 4 ? 0 : 2) | (inner & 16 ? 0 : 4); }

// Level `up`'s groups from the n unknowns below, whose grid positions in `up` (upKey) are marked
// −2 in up.map: numbered, with their members in their slots (−1 for none).
inline void NumberGroups(MgLevel& up, int32_t n, const int32_t* upKey, const uint8_t* inner, int32_t* parent,
                         bool shared) {
    int32_t* const map = up.map.data();
    const int32_t NI = up.NI, NJ = up.NJ, NK = up.NK, plane = NI * NJ;
    MgRange(shared, 0, NK - 1, n, [&](int32_t K) {
        int32_t c0 = 0, c1 = 0;
        for (int32_t J = 0; J < NJ; ++J) {
            const int32_t* row = map + K * plane + J * NI;
            for (int32_t I = 0; I < NI; ++I)
                if (row[I] == -2) ((I + J + K) & 1 ? c1 : c0) += 1;
        }
        up.planeCount[2 * K] = c0;
        up.planeCount[2 * K + 1] = c1;
    });
    MgOnce([&] {
        int32_t total0 = 0, total = 0;
        for (int32_t K = 0; K < NK; ++K) total0 += up.planeCount[2 * K];
        for (int32_t K = 0; K < NK; ++K) total += up.planeCount[2 * K] + up.planeCount[2 * K + 1];
        // The counts become where each plane's groups of each colour start.
        int32_t s0 = 0, s1 = total0;
        for (int32_t K = 0; K < NK; ++K) {
            const int32_t c0 = up.planeCount[2 * K], c1 = up.planeCount[2 * K + 1];
            up.planeCount[2 * K] = s0, up.planeCount[2 * K + 1] = s1;
            s0 += c0, s1 += c1;
        }
        up.n = total, up.n0 = total0;
        // Room for every position of the level's grid: a growing melt allocates nothing further.
        const size_t room = std::max(static_cast<size_t>(total), up.map.size()) + 1;
        up.key.Room(room), up.parent.Room(room), up.child.Room(8 * room);
        up.upKey.Room(room), up.inner.Room(room), up.diag.Room(room), up.R.Room(room), up.E.Room(room);
        up.C1.Room(room), up.R0.Room(room), up.V.Room(room);
        for (int d = 0; d < 6; ++d) up.nb[d].Room(room), up.link[d].Room(room);
    }, shared);
    MgRange(shared, 0, NK - 1, n, [&](int32_t K) {
        int32_t x0 = up.planeCount[2 * K], x1 = up.planeCount[2 * K + 1];
        int32_t* key = up.key.data.get();
        int32_t* child = up.child.data.get();
        for (int32_t J = 0; J < NJ; ++J) {
            int32_t* row = map + K * plane + J * NI;
            for (int32_t I = 0; I < NI; ++I) {
                if (row[I] != -2) continue;
                const int32_t x = (I + J + K) & 1 ? x1++ : x0++;
                row[I] = x;
                key[x] = K * plane + J * NI + I;
                std::fill(child + 8 * x, child + 8 * x + 8, -1);
            }
        }
    });
    int32_t* const child = up.child.data.get();
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u) {
            const int32_t x = map[upKey[u]];
            parent[u] = x;
            child[8 * x + MemberSlot(inner[u])] = u;
        }
    });
}

// Group x's neighbours, its grid position in the next level (marked there) and which of its
// links stay inside its group there.
inline void GroupFrame(MgLevel& up, int32_t x, bool hasNext, MgLevel* next) {
    const int32_t NI = up.NI, plane = NI * up.NJ, key = up.key.data[x];
    const int32_t stride[6] = {1, -1, NI, -NI, plane, -plane};
    for (int d = 0; d < 6; ++d) {
        const int32_t y = up.map[key + stride[d]];
        up.nb[d].data[x] = y >= 0 ? y : up.n;
    }
    if (hasNext) {
        const int32_t K = key / plane, J = (key - K * plane) / NI, I = key - K * plane - J * NI;
        const int32_t key2 = ((I + 1) >> 1) + next->NI * (((J + 1) >> 1) + next->NJ * ((K + 1) >> 1));
        up.upKey.data[x] = key2;
        __atomic_store_n(&next->map[key2], -2, __ATOMIC_RELAXED);
        // Groups of the next level join positions 1–2, 3–4, …: odd positions link inside upward.
        up.inner.data[x] = static_cast<uint8_t>((I & 1 ? 1 : 2) | (J & 1 ? 4 : 8) | (K & 1 ? 16 : 32));
    }
}

// The fine unknowns' frame: cell, weight, grid position in the first level, inner links. The
// correction is cleared at the last frame's cells (`dirty` unknowns) in the same pass: each
// unknown's old cell is read before its new one is written, by the same thread.
inline void FineFrame(const SweepLists& L, const Entry* entries, int32_t n, int32_t dirty, bool shared) {
    MgWork& w = Multigrid();
    MgLevel& up = w.levels[0];
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    int32_t* const unknownOf = w.unknownOf.data();
    float* const fieldE = w.fieldE.data();
    MgFor(shared, std::max(n, dirty), [&](int32_t b) {
        const int32_t lo = b * kMgBlock;
        for (int32_t u = lo, end = std::min(dirty, (b + 1) * kMgBlock); u < end; ++u) fieldE[w.cellOf.data[u]] = 0.0f;
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        // The grid row of the last unknown (its first node): the next one is mostly in the same
        // row, and then its position needs no division.
        int32_t rowFirst = -imax, j = 0, k = 0;
        for (int32_t u = lo; u < hi; ++u) {
            const int32_t node = u < L.evenCount ? L.even[u + 1] : L.odd[u - L.evenCount + 1];
            if (static_cast<uint32_t>(node - rowFirst) >= static_cast<uint32_t>(imax)) {
                k = (node - 1) / ijmax + 1;
                const int32_t rest = (node - 1) - (k - 1) * ijmax;
                j = rest / imax + 1;
                rowFirst = node - (rest - (j - 1) * imax);
            }
            const int32_t i = node - rowFirst + 1;
            const int32_t cell = entries[u].cell;
            w.cellOf.data[u] = cell;
            w.nodeOf.data[u] = node;
            unknownOf[cell] = u;
            w.weight.data[u] = CellWidthX[i] * CellWidthY[j] * CellWidthZ[k];
            const int32_t key = (i >> 1) + up.NI * ((j >> 1) + up.NJ * (k >> 1));
            w.upKey.data[u] = key;
            __atomic_store_n(&up.map[key], -2, __ATOMIC_RELAXED);
            // The first level joins cells 2–3, 4–5, …: even cells link inside upward.
            w.inner.data[u] = static_cast<uint8_t>((i & 1 ? 2 : 1) | (j & 1 ? 8 : 4) | (k & 1 ? 32 : 16));
        }
    });
}

// Group x's equation on level `up`: the sum of its members' equations below (the fine entries
// where `fine`, else level `low`), a link inside the group cancelling against the diagonal.
// Where `fine`, it also takes each member's reciprocal diagonal over its weight.
inline void GroupEquation(MgWork& w, MgLevel& up, int32_t x, bool fine, const MgLevel* low, const Entry* entries,
                          int32_t n) {
    double link[6] = {0, 0, 0, 0, 0, 0}, diag = 0.0;
    for (int a = 0; a < 8; ++a) {
        const int32_t u = up.child.data[8 * x + a];
        if (u < 0) continue;
        if (fine) {
            const Entry& e = entries[u];
            const float c[6] = {e.ce, e.cw, e.cn, e.cs, e.ct, e.cb};
            const int32_t nb[6] = {e.east, e.west, e.north, e.south, e.top, e.bottom};
            const double v = w.weight.data[u];
            w.sc.data[u] = e.centre / w.weight.data[u];
            double own = v / static_cast<double>(e.centre);
            for (int d = 0; d < 6; ++d) {
                if (c[d] == 0.0f || !IsUnknown(w, nb[d], n)) continue;
                if (w.inner.data[u] & (1u << d))
                    own -= v * c[d];
                else
                    link[d] += v * c[d];
            }
            diag += own;
        } else {
            double own = low->diag.data[u];
            for (int d = 0; d < 6; ++d) {
                const float c = low->link[d].data[u];
                if (c == 0.0f || low->nb[d].data[u] == low->n) continue;
                if (low->inner.data[u] & (1u << d))
                    own -= c;
                else
                    link[d] += c;
            }
            diag += own;
        }
    }
    for (int d = 0; d < 6; ++d) up.link[d].data[x] = static_cast<float>(link[d]);
    up.diag.data[x] = static_cast<float>(diag);
}

// Whether the kept frame serves the n unknowns just gathered: the same unknowns in the same
// order (each thread's gather compared its share, GatherMatching) on the same spacings. Each
// thread takes the same decision.
inline bool FrameKept(int32_t n) {
    const MgWork& w = Multigrid();
    if (w.kept != n || n <= 0) return false;
    const int nt = omp_get_num_threads();
    for (int t = 0; t < nt; ++t)
        if (!w.same[16 * static_cast<size_t>(t)]) return false;
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX;
    if (w.widths.size() != static_cast<size_t>(imax + jmax + kmax) + 3) return false;
    const float* kept = w.widths.data();
    return std::equal(CellWidthX, CellWidthX + imax + 1, kept) &&
           std::equal(CellWidthY, CellWidthY + jmax + 1, kept + imax + 1) &&
           std::equal(CellWidthZ, CellWidthZ + kmax + 1, kept + imax + jmax + 2);
}

// Gathers node list entries 1..n into out[0..n) as Gather does, comparing each with the kept
// frame's unknown base + l − 1 (node and cell) where the frame has as many unknowns as this
// list pair; `same` is left false where any differs.
inline void GatherMatching(const int32_t* list, int32_t n, Entry* out, int32_t base, int32_t total, bool& same) {
    MgWork& w = Multigrid();
    if (w.kept != total) {
        same = false;
        Gather(list, n, out);
        return;
    }
    const int32_t* const node = w.nodeOf.data.get() + base;
    const int32_t* const cell = w.cellOf.data.get() + base;
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t* g = GridToCell;
    bool ok = same;
#pragma omp for schedule(static) nowait
    for (int32_t l = 1; l <= n; ++l) {
        const int32_t ijk = list[l], P = g[ijk];
        ok &= (node[l - 1] == ijk) & (cell[l - 1] == P);
        FillEntry(out[l - 1], ijk, P, imax, ijmax, g);
    }
    same = ok;
}

// Gathers the two colours' entries (as IterateTeam's Gather does) and notes for this thread
// whether they match the kept frame (FrameKept reads it after the barrier that follows).
inline void GatherCycles(const SweepLists& L, Entry* first, Entry* second) {
    MgWork& w = Multigrid();
    const int32_t total = L.evenCount + L.oddCount;
    bool same = true;
    GatherMatching(L.even, L.evenCount, first, 0, total, same);
    GatherMatching(L.odd, L.oddCount, second, L.evenCount, total, same);
    w.same[16 * static_cast<size_t>(omp_get_thread_num())] = same ? 1 : 0;
}

// Runs f(shared) where a pass's work `cells` is large enough for the team; below it, f(false)
// on one thread of the region (the others wait at its end): the small levels' passes then
// share one wait instead of one each.
template <class F> inline void MgSmall(bool shared, int32_t cells, const F& f) {
    if (shared && cells < MgSerial() && omp_get_num_threads() > 1) {
#pragma omp single
        f(false);
        return;
    }
    f(shared);
}

// Whether no unknown is tied to a held cell: the coarsest level's diagonals exceed its links
// nowhere (to rounding).
inline void FindSingular(MgWork& w) {
    const MgLevel& c = w.levels[static_cast<size_t>(w.used) - 1];
    double excess = 0.0, total = 0.0;
    for (int32_t x = 0; x < c.n; ++x) {
        double links = 0.0;
        for (int d = 0; d < 6; ++d) links += c.link[d].data[x];
        excess += c.diag.data[x] - links;
        total += c.diag.data[x];
    }
    w.singular = !(excess > 1.0e-5 * total);
}

// Level l's groups, their frame and equations from the `below` unknowns or groups of the level
// under it; returns whether a level follows.
inline bool BuildLevel(MgWork& w, int l, int32_t below, const Entry* entries, int32_t n, bool shared) {
    MgLevel& up = w.levels[static_cast<size_t>(l)];
    const bool fine = l == 0;
    MgLevel* const low = fine ? nullptr : &w.levels[static_cast<size_t>(l) - 1];
    const int32_t* upKey = fine ? w.upKey.data.get() : low->upKey.data.get();
    const uint8_t* inner = fine ? w.inner.data.get() : low->inner.data.get();
    int32_t* parent = fine ? w.parent.data.get() : low->parent.data.get();
    NumberGroups(up, below, upKey, inner, parent, shared);
    const bool hasNext = up.n > kMgCoarsest && static_cast<size_t>(l) + 1 < w.levels.size() &&
                         up.n < below - below / 8;
    MgLevel* const next = hasNext ? &w.levels[static_cast<size_t>(l) + 1] : nullptr;
    MgPieces(shared, up.n, below, kMgPiece, [&](int32_t lo, int32_t hi) {
        for (int32_t x = lo; x < hi; ++x) {
            GroupFrame(up, x, hasNext, next);
            GroupEquation(w, up, x, fine, low, entries, n);
        }
    });
    return hasNext;
}

// Sets up the levels of one solve from the entries (entries[0..n), colour 0 first): the
// frame kept from the last solve where it serves (FrameKept), else made anew; the equations'
// sums every solve. The first level goes on the team where the fine level has one; the levels
// below it, smaller than a team pays for, go together on one thread.
inline void SetupMultigrid(const SweepLists& L, const Entry* entries, int32_t n, bool shared) {
    MgWork& w = Multigrid();
    if (FrameKept(n)) {
        const auto equations = [&](int l, int32_t below, bool sh) {
            MgLevel& up = w.levels[static_cast<size_t>(l)];
            const MgLevel* const low = l == 0 ? nullptr : &w.levels[static_cast<size_t>(l) - 1];
            MgPieces(sh, up.n, below, kMgPiece, [&](int32_t lo, int32_t hi) {
                for (int32_t x = lo; x < hi; ++x) GroupEquation(w, up, x, l == 0, low, entries, n);
            });
        };
        equations(0, n, shared);
        MgSmall(shared, w.levels[0].n, [&](bool sh) {
            for (int l = 1; l < w.used; ++l) equations(l, w.levels[static_cast<size_t>(l) - 1].n, sh);
            MgOnce([&] { FindSingular(w); }, sh);
        });
        return;
    }
    // E is zero at every cell outside the frame: FineFrame clears it at the last frame's cells.
    FineFrame(L, entries, n, w.dirty, shared);
    const bool more = BuildLevel(w, 0, n, entries, n, shared);
    MgSmall(shared, w.levels[0].n, [&](bool sh) {
        int used = 1;
        for (bool next = more; next; ++used)
            next = BuildLevel(w, used, w.levels[static_cast<size_t>(used) - 1].n, entries, n, sh);
        // The maps are clear again for the next frame.
        for (int l = 0; l < used; ++l) {
            MgLevel& c = w.levels[static_cast<size_t>(l)];
            MgFor(sh, c.n, [&](int32_t b) {
                const int32_t hi = std::min(c.n, (b + 1) * kMgBlock);
                for (int32_t x = b * kMgBlock; x < hi; ++x) c.map[c.key.data[x]] = -1;
            });
        }
        MgOnce([&] {
            ++PressureCycleCounts().frames;
            w.used = used;
            w.kept = n, w.dirty = n;
            const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX;
            w.widths.assign(CellWidthX, CellWidthX + imax + 1);
            w.widths.insert(w.widths.end(), CellWidthY, CellWidthY + jmax + 1);
            w.widths.insert(w.widths.end(), CellWidthZ, CellWidthZ + kmax + 1);
            FindSingular(w);
        }, sh);
    });
}

// Σ over groups x of f(x, s) → three sums s[0..2], in block order: by the team where the level
// has one (block sums in `blocks`, 3 a block), else by each calling thread for itself (the same
// sums in the same order on every thread).
template <class F> inline void LevelSums(const MgLevel& c, bool shared, double* blocks, double (&out)[3],
                                         const F& f) {
    const int32_t nb = MgBlocks(c.n);
    const auto block = [&](int32_t q, double* s) {
        s[0] = s[1] = s[2] = 0.0;
        const int32_t hi = std::min(c.n, (q + 1) * kMgBlock);
        for (int32_t x = q * kMgBlock; x < hi; ++x) f(x, s);
    };
    out[0] = out[1] = out[2] = 0.0;
    if (shared && c.n >= MgSerial()) {
        PassFor(0, nb - 1, [&](int32_t q) { block(q, blocks + 3 * q); }, c.n, 1);
        for (int32_t q = 0; q < nb; ++q)
            for (int s = 0; s < 3; ++s) out[s] += blocks[3 * q + s];
        return;
    }
    for (int32_t q = 0; q < nb; ++q) {
        double s[3];
        block(q, s);
        for (int t = 0; t < 3; ++t) out[t] += s[t];
    }
}

inline float LevelAe(const MgLevel& c, int32_t x) {
    const float* e = c.E.data.get();
    float ax = c.diag.data[x] * e[x];
    for (int d = 0; d < 6; ++d) ax -= c.link[d].data[x] * e[c.nb[d].data[x]];
    return ax;
}

// One colour's Gauss-Seidel sweep of level c on A·e = R.
inline void LevelSweep(MgLevel& c, int colour, bool shared) {
    const int32_t lo = colour == 0 ? 0 : c.n0, hi = colour == 0 ? c.n0 : c.n;
    float* const e = c.E.data.get();
    MgPieces(shared, hi - lo, c.n, kMgPiece, [&](int32_t first, int32_t last) {
        for (int32_t x = lo + first; x < lo + last; ++x) {
            float sum = c.R.data[x];
            for (int d = 0; d < 6; ++d) sum += c.link[d].data[x] * e[c.nb[d].data[x]];
            e[x] = c.diag.data[x] > 0.0f ? sum / c.diag.data[x] : 0.0f;
        }
    });
}

inline double* LevelBlocks(int set) {
    MgWork& w = Multigrid();
    return w.sums.data() + w.levelSums + static_cast<size_t>(set) * (w.sums.size() - w.levelSums) / 2;
}

inline void LevelSolve(MgWork& w, int l, bool shared);

// e ≈ A⁻¹·R on level l by two conjugate steps, each direction from the cycle of level l
// (LevelSolve): the first step alone is the correction scaled to the least energy of the error
// along it; the second removes most of what the piecewise constant corrections of the levels
// below leave, so the cycles' gain no longer wanes with the number of levels.
inline void TwoStepSolve(MgWork& w, int l, bool shared) {
    MgLevel& c = w.levels[static_cast<size_t>(l)];
    if (shared && c.n < MgSerial() && omp_get_num_threads() > 1) {
#pragma omp single
        TwoStepSolve(w, l, false);
        return;
    }
    const int32_t n = c.n;
    float* const e = c.E.data.get();
    const auto each = [&](auto body) {
        MgPieces(shared, n, n, kMgPiece, [&](int32_t lo, int32_t hi) {
            for (int32_t x = lo; x < hi; ++x) body(x);
        });
    };
    each([&](int32_t x) { c.R0.data[x] = c.R.data[x]; });
    LevelSolve(w, l, shared);
    double s1[3];
    // ρ1 = (c1, A c1), α1 = (c1, R), |R|².
    LevelSums(c, shared, LevelBlocks(0), s1, [&](int32_t x, double* s) {
        const float v = LevelAe(c, x);
        c.V.data[x] = v;
        s[0] += static_cast<double>(e[x]) * v;
        s[1] += static_cast<double>(e[x]) * c.R0.data[x];
        s[2] += static_cast<double>(c.R0.data[x]) * c.R0.data[x];
    });
    const double rho1 = s1[0], a1 = s1[1] / s1[0];
    if (!(rho1 > 0.0) || !std::isfinite(a1)) return; // the cycle's correction as it is
    const float fa1 = static_cast<float>(a1);
    double s2[3];
    LevelSums(c, shared, LevelBlocks(1), s2, [&](int32_t x, double* s) {
        c.C1.data[x] = e[x];
        const float r = c.R0.data[x] - fa1 * c.V.data[x];
        c.R.data[x] = r;
        s[0] += static_cast<double>(r) * r;
    });
    if (!(s2[0] > 0.0625 * s1[2])) {
        // The first step left little: it is the correction.
        each([&](int32_t x) { e[x] = fa1 * c.C1.data[x]; });
        return;
    }
    LevelSolve(w, l, shared);
    // γ = (c2, A c1), β = (c2, A c2), α2 = (c2, r̃).
    double s3[3];
    LevelSums(c, shared, LevelBlocks(0), s3, [&](int32_t x, double* s) {
        const double c2 = e[x];
        s[0] += c2 * c.V.data[x];
        s[1] += c2 * LevelAe(c, x);
        s[2] += c2 * c.R.data[x];
    });
    const double rho2 = s3[1] - s3[0] * s3[0] / rho1;
    const double k1 = a1 - s3[0] * s3[2] / (rho1 * rho2), k2 = s3[2] / rho2;
    if (!(rho2 > 0.0) || !std::isfinite(k1) || !std::isfinite(k2)) {
        each([&](int32_t x) { e[x] = fa1 * c.C1.data[x]; });
        return;
    }
    const float f1 = static_cast<float>(k1), f2 = static_cast<float>(k2);
    each([&](int32_t x) { e[x] = f1 * c.C1.data[x] + f2 * e[x]; });
}

// e ≈ A⁻¹·R on level l and below, from e = 0.
inline void LevelSolve(MgWork& w, int l, bool shared) {
    MgLevel& c = w.levels[static_cast<size_t>(l)];
    if (shared && c.n < MgSerial() && omp_get_num_threads() > 1) {
#pragma omp single
        LevelSolve(w, l, false);
        return;
    }
    const int32_t cells = c.n;
    MgPieces(shared, c.n + 1, cells, kMgPiece, [&](int32_t lo, int32_t hi) {
        std::fill(c.E.data.get() + lo, c.E.data.get() + hi, 0.0f);
    });
    if (w.singular) {
        // Only differences are fixed: the right-hand side loses its mean.
        double sum[3];
        LevelSums(c, shared, LevelBlocks(0), sum, [&c](int32_t x, double* s) { s[0] += c.R.data[x]; });
        const float mean = static_cast<float>(sum[0] / std::max(c.n, 1));
        MgPieces(shared, c.n, cells, kMgPiece, [&](int32_t lo, int32_t hi) {
            for (int32_t x = lo; x < hi; ++x) c.R.data[x] -= mean;
        });
    }
    const bool last = l + 1 == w.used;
    const int sweeps = last ? kMgCoarsestSweeps : kMgCoarseSweeps;
    for (int s = 0; s < sweeps; ++s) {
        LevelSweep(c, 0, shared);
        LevelSweep(c, 1, shared);
    }
    if (last) return;
    MgLevel& p = w.levels[static_cast<size_t>(l) + 1];
    // The residual R − A·e summed into the next level's right-hand sides.
    MgPieces(shared, p.n, cells, kMgPiece / 8, [&](int32_t lo, int32_t hi) {
        for (int32_t X = lo; X < hi; ++X) {
            double r = 0.0;
            for (int a = 0; a < 8; ++a) {
                const int32_t x = p.child.data[8 * X + a];
                if (x >= 0) r += static_cast<double>(c.R.data[x] - LevelAe(c, x));
            }
            p.R.data[X] = static_cast<float>(r);
        }
    });
    TwoStepSolve(w, l + 1, shared);
    MgPieces(shared, c.n, cells, kMgPiece, [&](int32_t lo, int32_t hi) {
        for (int32_t x = lo; x < hi; ++x) c.E.data[x] += p.E.data[c.parent.data[x]];
    });
    for (int s = 0; s < kMgCoarseSweeps; ++s) {
        LevelSweep(c, 1, shared);
        LevelSweep(c, 0, shared);
    }
}

struct CycleOutcome {
    int cycles = 0;
    bool converged = false, failed = false;
};

// Σ over the fine unknowns u of f(u, s, t) → two sums, block by block in a pass of the whole
// team, then added in block order by every thread (each takes the same decision). The blocks
// are dealt from both ends of the list, so each thread takes some of each colour (a pass that
// sweeps one colour and only sums the other costs more on the first half).
template <class F> inline void FineSums(int32_t n, double* blocks, double& a, double& b, const F& f) {
    const int32_t nb = MgBlocks(n);
    MgFor(true, n, [&](int32_t i) {
        const int32_t q = i & 1 ? nb - 1 - (i >> 1) : i >> 1;
        double s = 0.0, t = 0.0;
        const int32_t hi = std::min(n, (q + 1) * kMgBlock);
        for (int32_t u = q * kMgBlock; u < hi; ++u) f(u, s, t);
        blocks[2 * q] = s, blocks[2 * q + 1] = t;
    });
    a = 0.0, b = 0.0;
    for (int32_t q = 0; q < nb; ++q) a += blocks[2 * q], b += blocks[2 * q + 1];
}

// A·v of fine unknown u for a field v over the cells (zero at the held cells).
inline float FineAv(const Entry& e, const float* v) {
    return v[e.cell] / e.centre - (e.ce * v[e.east] + e.cw * v[e.west] + e.cn * v[e.north] + e.cs * v[e.south] +
                                   e.ct * v[e.top] + e.cb * v[e.bottom]);
}

// One colour's Gauss-Seidel sweep of the fine correction equation A·e = r / V over the entries
// lo..hi − 1, e a field over the cells.
inline void FineSweep(const Entry* entries, int32_t lo, int32_t hi, float* e) {
    MgWork& w = Multigrid();
    MgPieces(true, hi - lo, hi - lo, kMgPiece, [&](int32_t first, int32_t last) {
        for (int32_t u = lo + first; u < lo + last; ++u) {
            const Entry& q = entries[u];
            const float sum = q.ce * e[q.east] + q.cw * e[q.west] + q.cn * e[q.north] + q.cs * e[q.south] +
                              q.ct * e[q.top] + q.cb * e[q.bottom];
            e[q.cell] = sum * q.centre + w.r.data[u] * w.sc.data[u];
        }
    });
}

// Colour 0's start of the cycle from a zero correction: its equation alone (its neighbours, of
// colour 1, are zero), e = r / V · (1 / diagonal); colour 1 zero.
inline void StartCorrection(int32_t cell, int32_t u, int32_t ne, float* E) {
    const MgWork& w = Multigrid();
    E[cell] = u < ne ? w.r.data[u] * w.sc.data[u] : 0.0f;
}

// The cycle's middle part of z = M⁻¹·r, colour 0 started (StartCorrection): colour 1's sweep,
// the residual summed into the first level, the coarse levels, their correction, colour 1's
// sweep again. Colour 0's last sweep is the caller's (with its sums).
inline void Precondition(const Entry* entries, int32_t n, int32_t ne, float* E) {
    MgWork& w = Multigrid();
    MgLevel& c = w.levels[0];
    FineSweep(entries, ne, n, E);
    // Colour 1 has just been solved for: the residual is colour 0's.
    MgPieces(true, c.n, n, kMgPiece / 8, [&](int32_t lo, int32_t hi) {
        for (int32_t X = lo; X < hi; ++X) {
            double s = 0.0;
            for (int a = 0; a < 8; ++a) {
                const int32_t u = c.child.data[8 * X + a];
                if (u >= 0 && u < ne) s += w.r.data[u] - w.weight.data[u] * FineAv(entries[u], E);
            }
            c.R.data[X] = static_cast<float>(s);
        }
    });
    TwoStepSolve(w, 0, true);
    // Colour 1's sweep that follows reads only colour 0: only colour 0 takes the correction.
    MgPieces(true, ne, ne, kMgPiece, [&](int32_t lo, int32_t hi) {
        for (int32_t u = lo; u < hi; ++u) E[w.cellOf.data[u]] += c.E.data[w.parent.data[u]];
    });
    FineSweep(entries, ne, n, E);
}

// The pressure equations of the entries solved by conjugate gradients on the volume-weighted
// (symmetric) equations, each step's direction from the cycle (flexible: the cycle's scaled
// corrections make it vary a little from step to step, so the directions are kept conjugate to
// the last one explicitly), until a step's change of the pressures against the pressures falls
// below tol (after at least one) or the limit; called as IterateTeam's sweeps are (every thread
// of a region, or one thread whose loops the item team takes). Each thread returns the same
// outcome. A step that cannot be taken (a direction of no positive energy, a value that is not
// finite) leaves the pressures as the last step left them and the sweeps go on from there.
// Passes that need no neighbour's new value share one pass (a step's update with the next
// cycle's start; colour 0's last sweep with the step's sums; the direction with its A·d, as
// A·z + β·A·d of the last).
inline CycleOutcome CycleTeam(const SweepLists& L, const IterationRoom& room, float tol, int maxCycles) {
    MgWork& w = Multigrid();
    const int32_t n = room.work, ne = L.evenCount;
    const Entry* const entries = room.first;
    const auto started = std::chrono::steady_clock::now();
    SetupMultigrid(L, entries, n, true);
    if (omp_get_thread_num() == 0) PressureCycleCounts().setup += MgSecondsSince(started);
    float* const P = Pressure;
    float* const E = w.fieldE.data();
    float* const D = w.fieldD.data();
    // Two sets of block sums taken in turn: a thread may start the next sums while another
    // still adds the last ones.
    double* const sums[2] = {w.sums.data(), w.sums.data() + w.levelSums / 2};
    double a = 0.0, b = 0.0;
    // The weighted residual of the pressures the solve starts from.
    const bool singular = w.singular;
    FineSums(n, sums[0], a, b, [&](int32_t u, double& s, double&) {
        const Entry& e = entries[u];
        const float sum = e.ce * P[e.east] + e.cw * P[e.west] + e.cn * P[e.north] + e.cs * P[e.south] +
                          e.ct * P[e.top] + e.cb * P[e.bottom];
        const float r = w.weight.data[u] * (sum + e.source - P[e.cell] / e.centre);
        w.r.data[u] = r;
        s += r;
        if (!singular) StartCorrection(e.cell, u, ne, E);
    });
    // Only differences are fixed where no cell is held: the part of the residual no pressure
    // can remove goes (another pass: the mean is the whole residual's). Elsewhere the residual
    // pass itself started the cycle.
    if (w.singular) {
        const float mean = static_cast<float>(a / n);
        MgFor(true, n, [&](int32_t q) {
            const int32_t hi = std::min(n, (q + 1) * kMgBlock);
            for (int32_t u = q * kMgBlock; u < hi; ++u) {
                w.r.data[u] -= mean;
                StartCorrection(w.cellOf.data[u], u, ne, E);
            }
        });
    }
    CycleOutcome out;
    double rho = 0.0;
    float alpha = 0.0f;
    for (;;) {
        Precondition(entries, n, ne, E);
        // Colour 0's last sweep, then (z, r) and (z, q) of the last step's q.
        double zr = 0.0, zq = 0.0;
        const bool first = out.cycles == 0;
        FineSums(n, sums[1], zr, zq, [&](int32_t u, double& s, double& t) {
            if (u < ne) {
                const Entry& e = entries[u];
                const float sum = e.ce * E[e.east] + e.cw * E[e.west] + e.cn * E[e.north] + e.cs * E[e.south] +
                                  e.ct * E[e.top] + e.cb * E[e.bottom];
                E[e.cell] = sum * e.centre + w.r.data[u] * w.sc.data[u];
            }
            const double z = E[w.cellOf.data[u]];
            s += z * w.r.data[u];
            if (!first) t += z * w.q.data[u];
        });
        const double beta = first ? 0.0 : -alpha * zq / rho;
        if (!std::isfinite(beta) || !(zr > 0.0)) {
            // (z, r) = 0: nothing is left to solve (a cycle that found so counts).
            out.failed = !(zr == 0.0);
            out.converged = zr == 0.0;
            if (first && out.converged) out.cycles = 1;
            break;
        }
        rho = zr;
        const float fb = static_cast<float>(beta);
        // d = z + β·d, q = A·d = A·z + β·q, (d, q).
        double dq = 0.0;
        FineSums(n, sums[0], dq, b, [&](int32_t u, double& s, double&) {
            const Entry& e = entries[u];
            // The first direction is z itself (q holds no last step yet).
            const float d = first ? E[e.cell] : E[e.cell] + fb * D[e.cell];
            const float aq = w.weight.data[u] * FineAv(e, E);
            const float q = first ? aq : aq + fb * w.q.data[u];
            D[e.cell] = d;
            w.q.data[u] = q;
            s += static_cast<double>(d) * q;
        });
        alpha = static_cast<float>(rho / dq);
        if (!(dq > 0.0) || !std::isfinite(alpha)) {
            out.failed = true;
            break;
        }
        // The step, its change against the pressures, and the next cycle's start.
        double dd = 0.0, pp = 0.0;
        FineSums(n, sums[1], dd, pp, [&](int32_t u, double& s, double& t) {
            const int32_t cell = w.cellOf.data[u];
            const float step = alpha * D[cell];
            const float p = P[cell] + step;
            P[cell] = p;
            w.r.data[u] -= alpha * w.q.data[u];
            s += static_cast<double>(step) * step;
            t += static_cast<double>(p) * p;
            StartCorrection(cell, u, ne, E);
        });
        ++out.cycles;
        const float ratio = static_cast<float>(std::sqrt(dd / (1.0e-10 + pp)));
        if (!std::isfinite(dd + pp)) {
            out.failed = true;
            break;
        }
        if (ratio < tol) {
            out.converged = true;
            break;
        }
        if (out.cycles >= maxCycles) break;
    }
    // The fields keep their values at the unknowns' cells: a solve writes them before it reads
    // them there; a new frame clears E at the cells that were unknowns (FineFrame).
    MgOnce([&] {
        MultigridCounts& counts = PressureCycleCounts();
        ++counts.solves;
        counts.cycles += out.cycles;
        if (out.failed) ++counts.fallbacks;
    });
    return out;
}

// The room of an iteration and, where it goes in cycles, of its levels; on one thread.
inline IterationRoom ReserveCycles(const SweepLists& L) {
    IterationRoom room = ReserveIteration(L);
    room.multigrid = L.sor && PressureMultigridOn() && room.work >= kMgMinUnknowns;
    if (room.multigrid) ReserveMultigrid(room.work);
    return room;
}

// Sweeps until the relative change falls below tol after at least `minimum` sweeps, or maxIt
// sweeps (at least one). Called by every thread of a region, a barrier per sweep (and colour):
// each thread adds the block sums in block order itself (even blocks, then odd), so all take
// the same decision and the residual is that of one thread, on any number of threads.
// gateEntities applies the volume-gate pressures after each sweep, on one thread. A
// non-finite residual stops the iteration with `diverged` set; the caller reports it. One
// thread writes `out` at the end, without a barrier: the region's end is the caller's.
inline void IterateTeam(const SweepLists& L, const IterationRoom& room, float omega, float tol, int minimum,
                        int maxIt, bool gateEntities, IterationResult& out) {
    const int32_t be = room.be, total = room.total;
    const int32_t ncell = FieldSizes.NCELL;
    Entry* const first = room.first;
    Entry* const second = room.second;
    {
        if (room.multigrid && !gateEntities) {
            GatherCycles(L, first, second);
        } else if (L.sor) {
            Gather(L.even, L.evenCount, first);
            Gather(L.odd, L.oddCount, second);
        } else {
            Gather(L.all, L.allCount, first);
        }
#pragma omp barrier
        const auto started = std::chrono::steady_clock::now();
        int count = 0;
        bool converged = false, diverged = false;
        if (room.multigrid && !gateEntities) {
            const CycleOutcome cycles = CycleTeam(L, room, tol, std::max(1, maxIt / 2));
            count = 2 * cycles.cycles;
            converged = cycles.converged;
        }
        while (!converged && (count < maxIt || count == 0)) {
            double* bd = room.sd[count & 1];
            double* bp = room.sp[count & 1];
            if (L.sor) {
                SweepBlocks(first, L.evenCount, Pressure, omega, bd, bp, room.changes, room.done,
                            FlowShares());
                SweepBlocks(second, L.oddCount, Pressure, omega, bd + be, bp + be, room.changes + L.evenCount,
                            room.done + be, FlowShares());
            } else {
#pragma omp for schedule(static)
                for (int32_t c = 0; c <= ncell; ++c) WorkField[c] = Pressure[c];
                SweepBlocks(first, L.allCount, WorkField, omega, bd, bp, room.changes, room.done,
                            FlowShares());
            }
            ++count;
            double dd = 0.0, pp = 0.0;
            for (int32_t b = 0; b < total; ++b) {
                dd += bd[b];
                pp += bp[b];
            }
            if (!std::isfinite(dd + pp)) {
                diverged = true;
                break;
            }
            if (gateEntities) {
#pragma omp single
                ApplyGateEntityPressure();
            }
            const float r = static_cast<float>(std::sqrt(dd / (1.0e-10 + pp)));
            if (r < tol && count >= minimum) {
                converged = true;
                break;
            }
            if (count >= maxIt) break;
        }
        if (omp_get_thread_num() == 0) PressureCycleCounts().iterating += MgSecondsSince(started);
#pragma omp single nowait
        {
            out.count = count;
            out.converged = converged;
            out.diverged = diverged;
        }
    }
}

// The iteration in a region of its own.
inline IterationResult Iterate(const SweepLists& L, float omega, bool parallel, float tol, int minimum, int maxIt,
                               bool gateEntities) {
    const IterationRoom room = ReserveCycles(L);
    IterationResult out;
#pragma omp parallel if (parallel && RunParallel(room.work))
    IterateTeam(L, room, omega, tol, minimum, maxIt, gateEntities, out);
    return out;
}

} // namespace tn::compute::pressure_detail
