// Sweeps of the cell-centred pressure equations (after filling and while filling), shared by
// both. CoefCentre holds the reciprocal diagonal and CoefSource is added in the update. The
// coefficients are fixed for the whole iteration, so each solve gathers them once, with the
// neighbours' cell numbers, into entries in list order that every sweep then streams.
//
// Sums of a sweep are taken over fixed blocks of the node list and the block sums added in
// block order, so the residual, and hence the iteration count, is the same for any number of
// threads and whether the sweep runs in parallel or on the calling thread.
#pragma once

#include "compute/flow/flowfields.h"
#include "compute/flow/flowstage.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "compute/state/fieldstore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <omp.h>
#include <vector>

namespace tn::compute::pressure_detail {

constexpr int32_t kBlock = 2048;

struct BlockSums {
    std::vector<double> delta, value;
    // Room for two sets of at least `blocks` block sums; returns where the second set starts.
    size_t ReserveBlocks(int32_t blocks) {
        const size_t need = 2 * (static_cast<size_t>(blocks) + 1);
        if (delta.size() < need) {
            delta.resize(need);
            value.resize(need);
        }
        return delta.size() / 2;
    }
};
inline BlockSums& Sums() {
    static BlockSums sums;
    return sums;
}

inline int32_t NodeOf(int i, int j, int k) {
    return i + FieldSizes.IMAX * (j - 1) + FieldSizes.IJMAX * (k - 1);
}

// One equation of a sweep in list order, gathered once per solve: the cell, its six
// neighbours' cells (so a sweep reads no node-to-cell map) and its coefficients. 64 bytes, one
// cache line: a colour's sweep streams its entries and gathers only the neighbour pressures.
struct alignas(64) Entry {
    int32_t cell, east, west, north, south, top, bottom;
    float ce, cw, cn, cs, ct, cb, source, centre;
};
static_assert(sizeof(Entry) == 64);

// Room for the entries of a solve. Allocated once for every cell (a growing melt allocates
// nothing further) but left untouched: a page is only mapped when a solve first writes it, so
// the cells the melt never reaches cost no memory (and no page faults).
template <class T> struct UntouchedBuffer {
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
using EntryBuffer = UntouchedBuffer<Entry>;
inline EntryBuffer& Entries() {
    static EntryBuffer entries;
    return entries;
}

// One list cell's entry: its neighbours' cells and its equation's coefficients.
inline void FillEntry(Entry& e, int32_t ijk, int32_t P, int32_t imax, int32_t ijmax, const int32_t* g) {
    e.cell = P;
    e.east = g[ijk + 1];
    e.west = g[ijk - 1];
    e.north = g[ijk + imax];
    e.south = g[ijk - imax];
    e.top = g[ijk + ijmax];
    e.bottom = g[ijk - ijmax];
    e.ce = CoefEast[P];
    e.cw = CoefWest[P];
    e.cn = CoefNorth[P];
    e.cs = CoefSouth[P];
    e.ct = CoefTop[P];
    e.cb = CoefBottom[P];
    e.source = CoefSource[P];
    e.centre = CoefCentre[P];
}

// The entries of node list entries 1..n into out[0..n-1], work-shared by the enclosing team
// without a barrier at the end.
inline void Gather(const int32_t* list, int32_t n, Entry* out) {
    const int32_t imax = FieldSizes.IMAX, ijmax = FieldSizes.IJMAX;
    const int32_t* g = GridToCell;
#pragma omp for schedule(static) nowait
    for (int32_t l = 1; l <= n; ++l) {
        const int32_t ijk = list[l];
        FillEntry(out[l - 1], ijk, g[ijk], imax, ijmax, g);
    }
}

// One update of an entry's cell, neighbours read from `from`; returns the change δ.
inline float Relax(const Entry& e, const float* from, float* p, float omega) {
    const float sum = e.ce * from[e.east] + e.cw * from[e.west] + e.cn * from[e.north] + e.cs * from[e.south] +
                      e.ct * from[e.top] + e.cb * from[e.bottom];
    const float delta = omega * ((sum + e.source) * e.centre - p[e.cell]);
    p[e.cell] += delta;
    return delta;
}
// The same, adding δ² and p².
inline void Update(const Entry& e, const float* from, float* p, float omega, double& dd, double& pp) {
    const float delta = Relax(e, from, p, omega);
    dd += static_cast<double>(delta) * delta;
    pp += static_cast<double>(p[e.cell]) * p[e.cell];
}

inline int32_t BlocksOf(int32_t n) { return n > 0 ? (n + kBlock - 1) / kBlock : 0; }

// What a team's sweep keeps of each entry for its block's sums: the change and the new value.
struct Change {
    float delta, value;
};
// A team's sweep goes in pieces, a few to a block (PiecesOfBlocks).
constexpr int32_t kPiece = 512;

// The blocks of a sweep over entries 0..n-1, work-shared by the enclosing team (or run by the
// calling thread outside one, or by the item team on shared cores); block b's sums go to bd[b],
// bp[b]. A team keeps each entry's change in changes[0..n) and counts the ended pieces of block
// b in done[b] (zero between sweeps).
inline void SweepBlocks(const Entry* entries, int32_t n, const float* from, float omega, double* bd,
                        double* bp, Change* changes, std::atomic<int32_t>* done, ShareCursors& cursors) {
    const int32_t blocks = BlocksOf(n);
    float* const p = Pressure;
    // A block's sums are added in entry order, from the same values, so they keep their bits
    // whichever threads took its pieces.
    const auto work = [&](int32_t lo, int32_t hi) {
        for (int32_t l = lo; l < hi; ++l) {
            const float delta = Relax(entries[l], from, p, omega);
            changes[l] = Change{delta, p[entries[l].cell]};
        }
    };
    const auto sum = [&](int32_t b, int32_t first, int32_t last) {
        double d = 0.0, s = 0.0;
        for (int32_t l = first; l < last; ++l) {
            d += static_cast<double>(changes[l].delta) * changes[l].delta;
            s += static_cast<double>(changes[l].value) * changes[l].value;
        }
        bd[b] = d;
        bp[b] = s;
    };
    if (omp_get_num_threads() == 1) {
        // On shared cores the item team takes the pieces, outside a region.
        if (RunItemTeam(n)) {
            ItemPiecesOfBlocks(n, kBlock, kPiece, done, work, sum);
            return;
        }
        for (int32_t b = 0; b < blocks; ++b) {
            double d = 0.0, s = 0.0;
            const int32_t hi = std::min(n, (b + 1) * kBlock);
            for (int32_t l = b * kBlock; l < hi; ++l) Update(entries[l], from, p, omega, d, s);
            bd[b] = d;
            bp[b] = s;
        }
        return;
    }
    // A colour has a few blocks: a team takes them in pieces.
    PiecesOfBlocks(n, kBlock, kPiece, done, cursors, work, sum);
}

struct SweepLists {
    bool sor;                 // red-black SOR over even and odd; else Jacobi over all
    const int32_t* all;       // every cell of the equation (Jacobi)
    int32_t allCount;
    const int32_t* even;
    int32_t evenCount;
    const int32_t* odd;
    int32_t oddCount;
};

struct IterationResult {
    int count = 0;
    bool converged = false, diverged = false;
};

// The block sums and entries of one iteration, reserved on the calling thread before its
// region.
struct IterationRoom {
    int32_t be = 0, total = 0, work = 0;
    double* sd[2] = {};
    double* sp[2] = {};
    Entry* first = nullptr;
    Entry* second = nullptr;
    Change* changes = nullptr;  // the entries' changes of a team's sweep, in the entries' order
    std::atomic<int32_t>* done = nullptr; // the ended pieces of each block, zero between sweeps
    bool multigrid = false;               // the iteration goes in multigrid cycles
};

// The changes and the piece counts of a team's sweeps, allocated as the entries are.
struct SweepRoom {
    std::unique_ptr<Change[]> changes;
    size_t capacity = 0;
    PieceCounts counts;
    void Reserve(size_t n) {
        if (n > capacity) {
            changes.reset(new Change[n]);
            capacity = n;
        }
    }
};
inline SweepRoom& Sweeps() {
    static SweepRoom room;
    return room;
}

inline IterationRoom ReserveIteration(const SweepLists& L) {
    IterationRoom r;
    r.be = BlocksOf(L.sor ? L.evenCount : L.allCount);
    const int32_t bo = L.sor ? BlocksOf(L.oddCount) : 0;
    r.total = r.be + bo;
    const int32_t ncell = FieldSizes.NCELL;
    // Two sets of block sums: a sweep writes one while a slower thread may still add the other.
    // Sized for every cell at once (two colours), so a growing melt allocates nothing further.
    const size_t half = Sums().ReserveBlocks(std::max(r.total, BlocksOf(ncell) + 1));
    r.sd[0] = Sums().delta.data(), r.sd[1] = Sums().delta.data() + half;
    r.sp[0] = Sums().value.data(), r.sp[1] = Sums().value.data() + half;
    r.work = L.sor ? L.evenCount + L.oddCount : L.allCount;
    r.first = Entries().Room(static_cast<size_t>(std::max(r.work, ncell)) + 1);
    r.second = r.first + (L.sor ? L.evenCount : 0);
    Sweeps().Reserve(static_cast<size_t>(std::max(r.work, ncell)) + 1);
    r.changes = Sweeps().changes.get();
    r.done = Sweeps().counts.Reserve(half);
    return r;
}

}  // namespace tn::compute::pressure_detail
