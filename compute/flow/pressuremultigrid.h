// The cell-centred pressure solve as a multigrid cycle. A red/black sweep removes the error that
// changes from cell to cell at once but the smooth error over many cells only slowly, and the
// slower the finer the grid: the plain solve's sweeps per step grew with the grid, and its stop
// test (the sweep's change against the pressure) passed while much of the smooth error was left,
// so a free-surface front lagged on coarse and fine grids alike. A cycle smooths with one
// Gauss-Seidel sweep (an over-relaxed sweep leaves the error rough), corrects the pressures from
// the coarser levels, where the smooth error is local again, and smooths once more:
//
//   sweep → residual → coarse levels → corrected pressures → sweep → the cycle's change
//
// The unknowns are the cells of the equation's lists; the cells it holds fixed (the free
// surface's cells, the inlets, the empty cells) stay fixed, so the correction is zero there.
// The coarse levels join the unknowns of 2 × 2 × 2 cells of the level below (only the cells
// that are unknowns: a coarse unknown is a group that has one). Their equations are the fine
// equations, each weighted by its cell's volume (which makes the graded equations symmetric),
// summed over the joined cells (a Galerkin product with a piecewise constant prolongation): a
// link across the faces between two groups is the sum of the fine links across them, a link
// inside a group cancels, and what ties a cell to a fixed cell stays in its diagonal. Each
// level's correction is scaled by the factor that minimises the level's energy norm of the error
// along it (a piecewise constant correction alone is about half as large as it should be). Where
// no cell is held (the filled cavity's pressure is fixed only up to a constant) every coarse
// right-hand side loses its mean, so the constant is left to the level's own normalisation.
//
// The stopping rule is the sweeps' with the cycle as the iteration: the cycle's change of the
// pressures against the pressures (||Δp|| / ||p||) below the tolerance. A cycle counts as its
// two fine sweeps in the iteration count and against the iteration limit. A solve whose cycles
// stop converging goes back to where its last cycle started and goes on with the sweeps alone.
//
// Every pass writes only what its own unknown owns; sums are kept per fixed block and added in
// block order, and each group adds its members in the order of their numbers, so the results
// have the same bits on any number of threads and whether a region's team or the item team
// takes the passes. TARNOVALIS_PRESSURE_MULTIGRID=0 turns the cycle off (the sweeps alone).
#pragma once

#include "compute/flow/pressuresweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <omp.h>

namespace tn::compute::pressure_detail {

// Red/black sweeps of a coarse level before and after the next level's correction, and of the
// coarsest; coarsening ends at kMgCoarsest unknowns or kMgMaxLevels levels. A level of fewer than
// kMgSerial unknowns (and every level below it) goes on one thread: its passes are shorter than
// a team's barrier. Lists shorter than kMgMinUnknowns are left to the sweeps.
constexpr int kMgCoarseSweeps = 2, kMgCoarsestSweeps = 32, kMgMaxLevels = 12;
constexpr int32_t kMgCoarsest = 256, kMgSerial = 16384, kMgMinUnknowns = 64, kMgBlock = 1024;
constexpr double kMgMaxScale = 4.0;

// The level size from which a team takes a level's passes (tests lower the team threshold to
// run their small boxes' levels through a team too).
inline int32_t MgSerial() { return std::min(kMgSerial, 4 * TeamMinCells()); }

// Whether the solves go in cycles: from the environment at the first solve; tests set it.
inline bool& PressureMultigridSwitch() {
    static bool on = [] {
        const char* v = std::getenv("TARNOVALIS_PRESSURE_MULTIGRID");
        return !(v != nullptr && v[0] == '0' && v[1] == '\0');
    }();
    return on;
}
inline bool PressureMultigridOn() { return PressureMultigridSwitch(); }

// Cycles and fine sweeps of the multigrid solves since the start (the benchmarks print them).
struct MultigridCounts {
    int64_t solves = 0, cycles = 0, fallbacks = 0;
};
inline MultigridCounts& PressureCycleCounts() {
    static MultigridCounts counts;
    return counts;
}

// Room for n values, left untouched until written (pages the melt never reaches cost nothing).
template <class T> struct MgBuf {
    std::unique_ptr<T[]> data;
    size_t capacity = 0;
    T* Room(size_t n) {
        if (n > capacity) {
            data.reset(new T[n]);
            capacity = n;
        }
        return data.get();
    }
};

// One coarse level: its groups numbered colour by colour ((I + J + K) even first), each colour
// in the order of the level's grid, so a colour's sweep is one range.
struct MgLevel {
    int32_t NI = 0, NJ = 0, NK = 0; // the level's grid (groups at 1..N − 2 along each axis)
    std::vector<int32_t> map;       // grid position → group, −1 between solves
    std::vector<int32_t> planeCount; // 2 per plane: the groups of each colour
    int32_t n = 0, n0 = 0;           // groups; those of colour 0
    MgBuf<int32_t> key, nb[6], childStart, child, cursor, parent, upKey;
    MgBuf<float> link[6], diag, R, E;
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
    MgBuf<float> weight, r, p0;
    MgBuf<uint8_t> inner;
    std::vector<int32_t> unknownOf; // cell → fine unknown, −1 between solves
    std::vector<double> sums;       // block sums: 2 sets of 2 for the cycle's change, 2 for scales
    std::vector<double> dummy;      // the smoothing sweeps' block sums (not read)
    size_t levelSums = 0;           // where the levels' block sums start in `sums`
};
inline MgWork& Multigrid() {
    static MgWork w;
    return w;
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
    const size_t n = static_cast<size_t>(std::max(work, 1)) + 1;
    w.cellOf.Room(n), w.parent.Room(n), w.upKey.Room(n);
    w.weight.Room(n), w.r.Room(n), w.p0.Room(n), w.inner.Room(n);
    const size_t blocks = static_cast<size_t>(MgBlocks(work)) + 1;
    if (w.sums.size() < 8 * blocks) w.sums.assign(8 * blocks, 0.0);
    w.levelSums = 4 * blocks;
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

// Runs f on one thread of a region (the others wait at its end), or on the calling thread.
template <class F> inline void MgOnce(const F& f) {
    if (omp_get_num_threads() > 1) {
#pragma omp single
        f();
    } else {
        f();
    }
}

// Level `up`'s groups from the unknowns below (n of them, below.upKey their grid positions in
// `up`), numbered, with their member lists (each in the members' order) and neighbours.
inline void NumberGroups(MgLevel& up, int32_t n, const int32_t* upKey, int32_t* parent, bool shared) {
    int32_t* const map = up.map.data();
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u)
            __atomic_store_n(&map[upKey[u]], -2, __ATOMIC_RELAXED);
    });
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
        const size_t room = static_cast<size_t>(total) + 1;
        up.key.Room(room), up.childStart.Room(room + 1), up.cursor.Room(room), up.parent.Room(room);
        up.upKey.Room(room), up.inner.Room(room), up.diag.Room(room), up.R.Room(room), up.E.Room(room);
        for (int d = 0; d < 6; ++d) up.nb[d].Room(room), up.link[d].Room(room);
        up.child.Room(static_cast<size_t>(n) + 1);
    });
    MgRange(shared, 0, NK - 1, n, [&](int32_t K) {
        int32_t x0 = up.planeCount[2 * K], x1 = up.planeCount[2 * K + 1];
        int32_t* key = up.key.data.get();
        int32_t* count = up.cursor.data.get();
        for (int32_t J = 0; J < NJ; ++J) {
            int32_t* row = map + K * plane + J * NI;
            for (int32_t I = 0; I < NI; ++I) {
                if (row[I] != -2) continue;
                const int32_t x = (I + J + K) & 1 ? x1++ : x0++;
                row[I] = x;
                key[x] = K * plane + J * NI + I;
                count[x] = 0;
            }
        }
    });
    int32_t* const count = up.cursor.data.get();
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u) {
            const int32_t x = map[upKey[u]];
            parent[u] = x;
            __atomic_fetch_add(&count[x], 1, __ATOMIC_RELAXED);
        }
    });
    MgOnce([&] {
        int32_t* start = up.childStart.data.get();
        start[0] = 0;
        for (int32_t x = 0; x < up.n; ++x) {
            start[x + 1] = start[x] + count[x];
            count[x] = start[x];
        }
    });
    int32_t* const child = up.child.data.get();
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u)
            child[__atomic_fetch_add(&count[parent[u]], 1, __ATOMIC_RELAXED)] = u;
    });
}

// The members of group x in their numbers' order, its neighbours, its grid position in the next
// level and which of its links stay inside its group there.
inline void GroupFrame(MgLevel& up, int32_t x, bool hasNext, const MgLevel* next) {
    int32_t* const child = up.child.data.get();
    const int32_t lo = up.childStart.data[x], hi = up.childStart.data[x + 1];
    for (int32_t a = lo + 1; a < hi; ++a) {
        const int32_t v = child[a];
        int32_t b = a;
        for (; b > lo && child[b - 1] > v; --b) child[b] = child[b - 1];
        child[b] = v;
    }
    const int32_t NI = up.NI, plane = NI * up.NJ, key = up.key.data[x];
    const int32_t stride[6] = {1, -1, NI, -NI, plane, -plane};
    for (int d = 0; d < 6; ++d) {
        const int32_t y = up.map[key + stride[d]];
        up.nb[d].data[x] = y >= 0 ? y : up.n;
    }
    if (hasNext) {
        const int32_t K = key / plane, J = (key - K * plane) / NI, I = key - K * plane - J * NI;
        up.upKey.data[x] = ((I + 1) >> 1) + next->NI * (((J + 1) >> 1) + next->NJ * ((K + 1) >> 1));
        // Groups of the next level join positions 1–2, 3–4, …: odd positions link inside upward.
        up.inner.data[x] = static_cast<uint8_t>((I & 1 ? 1 : 2) | (J & 1 ? 4 : 8) | (K & 1 ? 16 : 32));
    }
}

// The fine unknowns' frame: cell, weight, grid position in the first level, inner links.
inline void FineFrame(const SweepLists& L, const Entry* entries, int32_t n, bool shared) {
    MgWork& w = Multigrid();
    const MgLevel& up = w.levels[0];
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    int32_t* const unknownOf = w.unknownOf.data();
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u) {
            const int32_t node = u < L.evenCount ? L.even[u + 1] : L.odd[u - L.evenCount + 1];
            const int32_t k = (node - 1) / ijmax + 1, rest = (node - 1) - (k - 1) * ijmax;
            const int32_t j = rest / imax + 1, i = rest - (j - 1) * imax + 1;
            const int32_t cell = entries[u].cell;
            w.cellOf.data[u] = cell;
            unknownOf[cell] = u;
            w.weight.data[u] = CellWidthX[i] * CellWidthY[j] * CellWidthZ[k];
            w.upKey.data[u] = (i >> 1) + up.NI * ((j >> 1) + up.NJ * (k >> 1));
            // The first level joins cells 2–3, 4–5, …: even cells link inside upward.
            w.inner.data[u] = static_cast<uint8_t>((i & 1 ? 2 : 1) | (j & 1 ? 8 : 4) | (k & 1 ? 32 : 16));
        }
    });
}

// Sets up the levels of one solve from the entries (entries[0..n), colour 0 first).
inline void SetupMultigrid(const SweepLists& L, const Entry* entries, int32_t n, bool shared) {
    MgWork& w = Multigrid();
    FineFrame(L, entries, n, shared);
    const int32_t* const unknownOf = w.unknownOf.data();
    int used = 0;
    int32_t below = n;
    for (;;) {
        MgLevel& up = w.levels[static_cast<size_t>(used)];
        const bool fine = used == 0;
        const int32_t* upKey = fine ? w.upKey.data.get() : w.levels[static_cast<size_t>(used) - 1].upKey.data.get();
        int32_t* parent = fine ? w.parent.data.get() : w.levels[static_cast<size_t>(used) - 1].parent.data.get();
        NumberGroups(up, below, upKey, parent, shared);
        ++used;
        const bool hasNext = up.n > kMgCoarsest && static_cast<size_t>(used) < w.levels.size() &&
                             up.n < below - below / 8;
        const MgLevel* next = hasNext ? &w.levels[static_cast<size_t>(used)] : nullptr;
        const MgLevel* low = fine ? nullptr : &w.levels[static_cast<size_t>(used) - 2];
        MgFor(shared, up.n, [&](int32_t b) {
            const int32_t hi = std::min(up.n, (b + 1) * kMgBlock);
            for (int32_t x = b * kMgBlock; x < hi; ++x) {
                GroupFrame(up, x, hasNext, next);
                double link[6] = {0, 0, 0, 0, 0, 0}, diag = 0.0;
                for (int32_t a = up.childStart.data[x]; a < up.childStart.data[x + 1]; ++a) {
                    const int32_t u = up.child.data[a];
                    if (fine) {
                        const Entry& e = entries[u];
                        const float c[6] = {e.ce, e.cw, e.cn, e.cs, e.ct, e.cb};
                        const int32_t nb[6] = {e.east, e.west, e.north, e.south, e.top, e.bottom};
                        const double v = w.weight.data[u];
                        double own = v / static_cast<double>(e.centre);
                        for (int d = 0; d < 6; ++d) {
                            if (c[d] == 0.0f || unknownOf[nb[d]] < 0) continue;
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
        });
        below = up.n;
        if (!hasNext) break;
    }
    w.used = used;
    // The singular case: the coarsest level's diagonals exceed its links nowhere (to rounding).
    MgOnce([&] {
        const MgLevel& c = w.levels[static_cast<size_t>(used) - 1];
        double excess = 0.0, total = 0.0;
        for (int32_t x = 0; x < c.n; ++x) {
            double links = 0.0;
            for (int d = 0; d < 6; ++d) links += c.link[d].data[x];
            excess += c.diag.data[x] - links;
            total += c.diag.data[x];
        }
        w.singular = !(excess > 1.0e-5 * total);
    });
    // The maps are clear again for the next solve.
    for (int l = 0; l < used; ++l) {
        MgLevel& c = w.levels[static_cast<size_t>(l)];
        MgFor(shared, c.n, [&](int32_t b) {
            const int32_t hi = std::min(c.n, (b + 1) * kMgBlock);
            for (int32_t x = b * kMgBlock; x < hi; ++x) c.map[c.key.data[x]] = -1;
        });
    }
    MgFor(shared, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u) w.unknownOf[w.cellOf.data[u]] = -1;
    });
}

// Σ over groups x of f(x) → two sums, in block order: by the team where the level has one,
// else by each calling thread for itself (the same sums in the same order on every thread).
template <class F> inline void LevelSums(const MgLevel& c, bool shared, double* blocks, double& a, double& b,
                                         const F& f) {
    const int32_t nb = MgBlocks(c.n);
    const auto block = [&](int32_t q, double& s, double& t) {
        s = 0.0, t = 0.0;
        const int32_t hi = std::min(c.n, (q + 1) * kMgBlock);
        for (int32_t x = q * kMgBlock; x < hi; ++x) f(x, s, t);
    };
    a = 0.0, b = 0.0;
    if (shared && c.n >= MgSerial()) {
        PassFor(0, nb - 1, [&](int32_t q) { block(q, blocks[2 * q], blocks[2 * q + 1]); }, c.n, 1);
        for (int32_t q = 0; q < nb; ++q) a += blocks[2 * q], b += blocks[2 * q + 1];
        return;
    }
    for (int32_t q = 0; q < nb; ++q) {
        double s, t;
        block(q, s, t);
        a += s, b += t;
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
    MgFor(shared, hi - lo, [&](int32_t b) {
        const int32_t end = std::min(hi, lo + (b + 1) * kMgBlock);
        for (int32_t x = lo + b * kMgBlock; x < end; ++x) {
            float sum = c.R.data[x];
            for (int d = 0; d < 6; ++d) sum += c.link[d].data[x] * e[c.nb[d].data[x]];
            e[x] = c.diag.data[x] > 0.0f ? sum / c.diag.data[x] : 0.0f;
        }
    });
}

// The scale of level c's correction along which the level's energy norm of the error is least:
// (e, R) / (e, A·e), within (0, kMgMaxScale], else 1.
inline float LevelScale(const MgLevel& c, bool shared) {
    double er, eae;
    LevelSums(c, shared, Multigrid().sums.data() + Multigrid().levelSums, er, eae,
              [&c](int32_t x, double& s, double& t) {
                  const float ex = c.E.data[x];
                  s += static_cast<double>(ex) * c.R.data[x];
                  t += static_cast<double>(ex) * LevelAe(c, x);
              });
    const double scale = er / eae;
    if (!(eae > 0.0) || !std::isfinite(scale) || !(scale > 0.0)) return 1.0f;
    return static_cast<float>(std::min(scale, kMgMaxScale));
}

// e ≈ A⁻¹·R on level l and below, from e = 0.
inline void LevelSolve(MgWork& w, int l, bool shared) {
    MgLevel& c = w.levels[static_cast<size_t>(l)];
    if (shared && c.n < MgSerial() && omp_get_num_threads() > 1) {
#pragma omp single
        LevelSolve(w, l, false);
        return;
    }
    MgFor(shared, c.n + 1, [&](int32_t b) {
        const int32_t hi = std::min(c.n + 1, (b + 1) * kMgBlock);
        std::fill(c.E.data.get() + b * kMgBlock, c.E.data.get() + hi, 0.0f);
    });
    if (w.singular) {
        // Only differences are fixed: the right-hand side loses its mean.
        double sum = 0.0, none = 0.0;
        LevelSums(c, shared, w.sums.data() + w.levelSums, sum, none,
                  [&c](int32_t x, double& s, double&) { s += c.R.data[x]; });
        const float mean = static_cast<float>(sum / std::max(c.n, 1));
        MgFor(shared, c.n, [&](int32_t b) {
            const int32_t hi = std::min(c.n, (b + 1) * kMgBlock);
            for (int32_t x = b * kMgBlock; x < hi; ++x) c.R.data[x] -= mean;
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
    MgFor(shared, p.n, [&](int32_t b) {
        const int32_t hi = std::min(p.n, (b + 1) * kMgBlock);
        for (int32_t X = b * kMgBlock; X < hi; ++X) {
            double r = 0.0;
            for (int32_t a = p.childStart.data[X]; a < p.childStart.data[X + 1]; ++a) {
                const int32_t x = p.child.data[a];
                r += static_cast<double>(c.R.data[x] - LevelAe(c, x));
            }
            p.R.data[X] = static_cast<float>(r);
        }
    });
    LevelSolve(w, l + 1, shared);
    const float scale = LevelScale(p, shared);
    MgFor(shared, c.n, [&](int32_t b) {
        const int32_t hi = std::min(c.n, (b + 1) * kMgBlock);
        for (int32_t x = b * kMgBlock; x < hi; ++x) c.E.data[x] += scale * p.E.data[c.parent.data[x]];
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

// Cycles on the entries' equations until the cycle's relative change falls below tol (after at
// least one cycle) or the limit; called as IterateTeam's sweeps are (every thread of a region,
// or one thread whose loops the item team takes). Each thread returns the same outcome.
inline CycleOutcome CycleTeam(const SweepLists& L, const IterationRoom& room, float tol, int maxCycles,
                              bool gateEntities) {
    MgWork& w = Multigrid();
    const int32_t n = room.work, ne = L.evenCount, no = L.oddCount;
    const Entry* const entries = room.first;
    SetupMultigrid(L, entries, n, true);
    float* const P = Pressure;
    MgLevel& c = w.levels[0];
    const int32_t fb = MgBlocks(n);
    double* const dummy = w.dummy.data();
    const size_t half = w.dummy.size() / 2;
    const auto sweep = [&](int colour) {
        if (colour == 0)
            SweepBlocks(room.first, ne, P, 1.0f, dummy, dummy + half, room.changes, room.done, FlowShares());
        else
            SweepBlocks(room.second, no, P, 1.0f, dummy + BlocksOf(ne), dummy + half + BlocksOf(ne),
                        room.changes + ne, room.done + BlocksOf(ne), FlowShares());
        if (gateEntities) MgOnce([] { ApplyGateEntityPressure(); });
    };
    // The pressures at the first cycle's start.
    MgFor(true, n, [&](int32_t b) {
        const int32_t hi = std::min(n, (b + 1) * kMgBlock);
        for (int32_t u = b * kMgBlock; u < hi; ++u) w.p0.data[u] = P[w.cellOf.data[u]];
    });
    CycleOutcome out;
    float lastRatio = 0.0f;
    int slow = 0;
    for (;;) {
        sweep(0);
        sweep(1);
        // The fine residual, weighted by the cells' volumes, summed into the first level.
        MgFor(true, n, [&](int32_t b) {
            const int32_t hi = std::min(n, (b + 1) * kMgBlock);
            for (int32_t u = b * kMgBlock; u < hi; ++u) {
                const Entry& e = entries[u];
                const float sum = e.ce * P[e.east] + e.cw * P[e.west] + e.cn * P[e.north] + e.cs * P[e.south] +
                                  e.ct * P[e.top] + e.cb * P[e.bottom];
                w.r.data[u] = w.weight.data[u] * (sum + e.source - P[e.cell] / e.centre);
            }
        });
        MgFor(true, c.n, [&](int32_t b) {
            const int32_t hi = std::min(c.n, (b + 1) * kMgBlock);
            for (int32_t X = b * kMgBlock; X < hi; ++X) {
                double r = 0.0;
                for (int32_t a = c.childStart.data[X]; a < c.childStart.data[X + 1]; ++a)
                    r += w.r.data[c.child.data[a]];
                c.R.data[X] = static_cast<float>(r);
            }
        });
        LevelSolve(w, 0, true);
        const float scale = LevelScale(c, true);
        MgFor(true, n, [&](int32_t b) {
            const int32_t hi = std::min(n, (b + 1) * kMgBlock);
            for (int32_t u = b * kMgBlock; u < hi; ++u) P[w.cellOf.data[u]] += scale * c.E.data[w.parent.data[u]];
        });
        sweep(1);
        sweep(0);
        ++out.cycles;
        // The cycle's change against the pressures, in block order; the start of the next.
        double* const sums = w.sums.data() + 2 * static_cast<size_t>(fb + 1) * (out.cycles & 1);
        MgFor(true, n, [&](int32_t b) {
            const int32_t hi = std::min(n, (b + 1) * kMgBlock);
            double dd = 0.0, pp = 0.0;
            for (int32_t u = b * kMgBlock; u < hi; ++u) {
                const float p = P[w.cellOf.data[u]], d = p - w.p0.data[u];
                dd += static_cast<double>(d) * d;
                pp += static_cast<double>(p) * p;
            }
            sums[2 * b] = dd, sums[2 * b + 1] = pp;
        });
        double dd = 0.0, pp = 0.0;
        for (int32_t b = 0; b < fb; ++b) dd += sums[2 * b], pp += sums[2 * b + 1];
        const float ratio = static_cast<float>(std::sqrt(dd / (1.0e-10 + pp)));
        if (!std::isfinite(dd + pp)) {
            out.failed = true;
        } else if (ratio < tol) {
            out.converged = true;
            break;
        } else if (out.cycles > 1 && ratio > 0.7f * lastRatio) {
            // Cycles that hardly gain: the sweeps go on instead.
            out.failed = ++slow >= 2;
        } else {
            slow = 0;
        }
        if (out.failed || out.cycles >= maxCycles) break;
        lastRatio = ratio;
        MgFor(true, n, [&](int32_t b) {
            const int32_t hi = std::min(n, (b + 1) * kMgBlock);
            for (int32_t u = b * kMgBlock; u < hi; ++u) w.p0.data[u] = P[w.cellOf.data[u]];
        });
    }
    if (out.failed) {
        // Back to where the last cycle started.
        MgFor(true, n, [&](int32_t b) {
            const int32_t hi = std::min(n, (b + 1) * kMgBlock);
            for (int32_t u = b * kMgBlock; u < hi; ++u) P[w.cellOf.data[u]] = w.p0.data[u];
        });
        if (gateEntities) MgOnce([] { ApplyGateEntityPressure(); });
    }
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
        if (L.sor) {
            Gather(L.even, L.evenCount, first);
            Gather(L.odd, L.oddCount, second);
        } else {
            Gather(L.all, L.allCount, first);
        }
#pragma omp barrier
        int count = 0;
        bool converged = false, diverged = false;
        if (room.multigrid) {
            const CycleOutcome cycles = CycleTeam(L, room, tol, std::max(1, maxIt / 2), gateEntities);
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
