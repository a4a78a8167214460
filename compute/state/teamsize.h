// The smallest loop a team of threads is woken for in the solver's kernels (flow and heat).
#pragma once

#include "compute/state/piececounts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <omp.h>

namespace tn::compute {

// Loops over fewer cells (or heat nodes) run on the calling thread: starting a team costs more
// than the loop brings. The solver's threads spin briefly before they sleep (threads.h), so a
// team that is started region after region within that spin costs about a microsecond, not the
// tens of a futex wake. Measured with tn_team_bench (BENCHMARKS.md): a team of four then pays
// from about 1 k cells on a free machine; 4 k leaves room for the loops' own imbalance.
// Each cell's result is the same either way.
constexpr int32_t kTeamMinCells = 4096;
// Where the cores are shared the waiting threads sleep almost at once (threads.h), and every
// region and barrier then costs a futex wake, tens of microseconds: a heat solve of 8000 nodes
// (about thirty barriers a step) ran two to five times slower on two threads than on one, and
// took twice the processor time. From about 32 k a team pays even so.
constexpr int32_t kSharedTeamMinCells = 32768;

// The threshold in force: tests lower it to run their small boxes through a team.
inline int32_t& TeamMinCells() {
    static int32_t cells = kTeamMinCells;
    return cells;
}
inline bool RunParallel(int32_t cells) { return cells > TeamMinCells(); }
// For loops whose every item costs several of the simple cell updates the threshold was measured
// with: the free-surface cells read their six neighbours through the cell map and take a branchy
// rule, about forty nanoseconds a cell against six or seven, so a team pays at a sixth of the count.
constexpr int32_t kSurfaceCellWeight = 6;

// Entries 1..n in one contiguous block for each of nt threads: thread t takes lo..hi (empty when
// lo > hi). Passes that must keep list order write each block's results after those of the
// blocks before it.
inline void TeamBlock(int32_t n, int t, int nt, int32_t& lo, int32_t& hi) {
    lo = static_cast<int32_t>(1 + static_cast<int64_t>(n) * t / nt);
    hi = static_cast<int32_t>(static_cast<int64_t>(n) * (t + 1) / nt);
}

// 16 KB pieces: the fields of a flow list a little over the team threshold still make a piece
// for every thread (with 64 KB pieces a 31 k-cell field went to two threads of four).
constexpr std::size_t kCopyPiece = 4096;

// Piece p of TeamCopy.
inline void CopyPiece(float* to, const float* from, std::size_t count, int64_t p) {
    const std::size_t lo = static_cast<std::size_t>(p) * kCopyPiece, n = std::min(count - lo, kCopyPiece);
    if (from != nullptr)
        std::memcpy(to + lo, from + lo, sizeof(float) * n);
    else
        std::memset(to + lo, 0, sizeof(float) * n);
}

// to[0..count) = from[0..count), or zeros without `from`, in pieces shared among the threads of
// the parallel region it is called in (every thread calls it; on the calling thread outside
// one). No barrier at its end: the caller puts one before the copy is read.
inline void TeamCopy(float* to, const float* from, std::size_t count) {
    const int64_t pieces = static_cast<int64_t>((count + kCopyPiece - 1) / kCopyPiece);
#pragma omp for schedule(static) nowait
    for (int64_t p = 0; p < pieces; ++p)
        CopyPiece(to, from, count, p);
}

// Items 0..count-1, work-shared by the team of the region it is made in, as the loop
//     for (TeamShare share(count, cursors); share.Next();) body(share.Item());
// Each thread starts on its own contiguous share, the one a static schedule gives it, so loop
// after loop it takes the same items and finds their data in its own cache; a thread that has
// ended its share takes the items still left in the others' shares, so a thread the host slows
// keeps the team waiting for one item at most. The loop ends with a barrier (when the share
// goes out of scope), before which the thread that ends it last sets the cursors back to zero.
// Outside a region the calling thread takes every item, in order, and touches no cursor.
class TeamShare {
public:
    TeamShare(int64_t count, ShareCursors& cursors)
        : c_(cursors), count_(count), nt_(omp_get_num_threads()), t_(omp_get_thread_num()),
          owners_(std::min(nt_, ShareCursors::kMaxThreads)) {
        Start();
    }
    TeamShare(const TeamShare&) = delete;
    TeamShare& operator=(const TeamShare&) = delete;
    ~TeamShare() {
        if (nt_ == 1) return;
        // No thread claims an item once it has counted itself here, so the last one may reset.
        if (c_.finished.fetch_add(1, std::memory_order_acq_rel) + 1 == nt_) {
            for (int v = 0; v < owners_; ++v)
                c_.at[v].next.store(0, std::memory_order_relaxed);
            c_.finished.store(0, std::memory_order_relaxed);
        }
#pragma omp barrier
    }
    // Claims the next item; false once no share has one left.
    bool Next() {
        for (;;) {
            const int64_t k = nt_ > 1 ? next_->fetch_add(1, std::memory_order_relaxed) : alone_++;
            if (k < size_) {
                item_ = lo_ + k;
                return true;
            }
            if (++v_ >= owners_) return false;
            Start();
        }
    }
    int64_t Item() const {
        return item_;
    }

private:
    // The share of the v_-th owner from this thread's own; threads beyond the cursors' room own
    // none and start on the others'.
    void Start() {
        const int owner = (t_ + v_) % owners_;
        lo_ = count_ * owner / owners_;
        size_ = count_ * (owner + 1) / owners_ - lo_;
        next_ = &c_.at[owner].next;
        alone_ = 0;
    }
    ShareCursors& c_;
    const int64_t count_;
    const int nt_, t_, owners_;
    int v_ = 0;
    int64_t lo_ = 0, size_ = 0, alone_ = 0, item_ = 0;
    std::atomic<int64_t>* next_ = nullptr;
};

// Entries 1..n of a list in pieces of `piece` entries, shared among the team as TeamShare
// shares its items:
//     for (ListShare share(n, piece, cursors); share.Next();)
//         for (int32_t e = share.First(), pieceLast = share.Last(); e <= pieceLast; ++e) ...
class ListShare {
public:
    ListShare(int32_t n, int32_t piece, ShareCursors& cursors)
        : share_((static_cast<int64_t>(n) + piece - 1) / piece, cursors), n_(n), piece_(piece) {}
    bool Next() { return share_.Next(); }
    int32_t First() const { return 1 + static_cast<int32_t>(share_.Item()) * piece_; }
    int32_t Last() const { return std::min(n_, First() + piece_ - 1); }

private:
    TeamShare share_;
    const int32_t n_, piece_;
};

// The pieces of the flow's cell lists in its team loops.
constexpr int32_t kCellPiece = 512;

// The cursors of the flow's and the filling's team loops, which never run at once.
inline ShareCursors& FlowShares() {
    static ShareCursors cursors;
    return cursors;
}

// Piece q of PiecesOfBlocks (below): its work, then its block's sum when it is the block's last.
template <class Work, class Sum>
inline void PieceOfBlocks(int32_t q, int32_t n, int32_t block, int32_t piece, std::atomic<int32_t>* done,
                          const Work& work, const Sum& sum) {
    const int32_t lo = q * piece;
    work(lo, std::min(n, lo + piece));
    const int32_t b = q / (block / piece);
    const int32_t first = b * block, last = std::min(n, first + block);
    if (done[b].fetch_add(1, std::memory_order_acq_rel) + 1 != (last - first + piece - 1) / piece) return;
    sum(b, first, last);
    done[b].store(0, std::memory_order_relaxed);
}

// Entries 0..n-1 in blocks of `block` whose sums keep entry order, work-shared by the team of
// the region it is called in: pieces of `piece` entries (a divisor of `block`) go to threads by
// TeamShare, work(lo, hi) doing entries lo..hi-1 and keeping what the sums need; the thread
// that ends a block's last piece calls sum(b, first, last) for the block's entries
// first..last-1. done[b] counts the block's ended pieces and is zero again at the loop's end
// barrier. Whole blocks dealt to a team leave it waiting for the last, when a sweep has a few.
template <class Work, class Sum>
void PiecesOfBlocks(int32_t n, int32_t block, int32_t piece, std::atomic<int32_t>* done,
                    ShareCursors& cursors, const Work& work, const Sum& sum) {
    const int32_t pieces = (n + piece - 1) / piece;
    for (TeamShare share(pieces, cursors); share.Next();)
        PieceOfBlocks(static_cast<int32_t>(share.Item()), n, block, piece, done, work, sum);
}

// Runs pass(0), ..., pass(n - 1) in order, each on a team only where team[i] says its own loop
// passes the threshold (as in a region of its own), so every pass is shared as it was; passes
// next to each other on a team share one region, the others run on the calling thread without
// one. Every pass is called by every thread of its region and ends with a barrier.
template <class Pass> void RunPasses(const bool* team, int n, Pass&& pass) {
    for (int p = 0; p < n;) {
        int q = p + 1;
        while (q < n && team[q] == team[p]) ++q;
        if (team[p]) {
#pragma omp parallel
            for (int r = p; r < q; ++r) pass(r);
        } else {
            for (int r = p; r < q; ++r) pass(r);
        }
        p = q;
    }
}

// Sets the threshold for its lifetime.
struct ScopedTeamMinCells {
    int32_t saved;
    explicit ScopedTeamMinCells(int32_t cells) : saved(TeamMinCells()) { TeamMinCells() = cells; }
    ~ScopedTeamMinCells() { TeamMinCells() = saved; }
    ScopedTeamMinCells(const ScopedTeamMinCells&) = delete;
    ScopedTeamMinCells& operator=(const ScopedTeamMinCells&) = delete;
};

}  // namespace tn::compute
