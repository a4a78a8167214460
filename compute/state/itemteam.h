// A team of threads for loops that end when their items are done, not when every thread has come.
#pragma once

#include "compute/state/piececounts.h"
#include "compute/state/teamsize.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

#include <omp.h>

namespace tn::compute {

// Where the cores are shared with other work, a thread woken for a loop waits in the run queue
// behind the other work, often for longer than the loop takes. An OpenMP region and its
// barriers wait for every thread of the team, so each loop waits for the thread the host runs
// last. The item team's calling thread takes items with the others and waits only for the items
// taken: a thread the host has not run yet when the items run out takes none, and the loop ends
// without it. Measured on four cores each shared with a busy process (tn_team_bench
// BM_TeamJoin), a loop of forty items of 2 k cells took 348 us against 711 us in a region.
//
// Items are taken one at a time from one counter, so which thread takes which item changes from
// run to run: a body must write only what its own item owns. Sums that must keep their bits are
// kept per item and added in item order by the caller afterwards.
class ItemTeam {
public:
    // `threads` in all, the calling thread among them; a waiting thread spins `spin` turns of
    // the pause instruction before it sleeps.
    ItemTeam(int threads, long long spin);
    ~ItemTeam();
    ItemTeam(const ItemTeam&) = delete;
    ItemTeam& operator=(const ItemTeam&) = delete;

    int Threads() const { return static_cast<int>(workers_.size()) + 1; }
    // The turns a waiting thread spins from now on (at least 1).
    void SetSpin(long long spin) { spin_.store(spin < 1 ? 1 : spin, std::memory_order_relaxed); }

    // body(item, slot) for items 0..count-1, each once, on this thread and the team's; slot is
    // 0 on the calling thread and 1..Threads()-1 on the others (a thread's scratch). Returns when
    // every item is done, its writes then seen by the caller. One caller at a time.
    template <class Body> void Run(int64_t count, const Body& body) {
        RunErased(
            count, [](const void* b, int64_t item, int slot) { (*static_cast<const Body*>(b))(item, slot); },
            &body);
    }

private:
    using Call = void (*)(const void*, int64_t, int);
    // One loop: its fields are written before its epoch is published and read through acquire
    // loads, so a thread whose claim (a CAS on `next` that carries the epoch) succeeds has read
    // the fields of that loop, not of a later one in the same slot.
    struct Job {
        std::atomic<Call> call{nullptr};
        std::atomic<const void*> body{nullptr};
        std::atomic<int64_t> count{0};
        // Items done; the calling thread sleeps on it.
        std::atomic<uint32_t> done{0};
    };
    void RunErased(int64_t count, Call call, const void* body);
    // Takes and does items of loop `epoch` until none is left.
    void Work(uint32_t epoch, int slot);
    void Loop(int slot);

    std::atomic<long long> spin_;
    Job jobs_[2];
    // The epoch (high 24 bits) and the next item (low 40) of the running loop.
    std::atomic<uint64_t> next_{0};
    // The running loop's epoch, on which idle threads sleep; kStop ends them.
    std::atomic<uint32_t> epoch_{0};
    std::atomic<int> sleepers_{0};
    std::atomic<bool> callerWaits_{false};
    uint32_t published_ = 0;
    std::vector<std::thread> workers_;
};

// The solver's item team, started at its first use with the solver's thread count and spin
// (GOMP_SPINCOUNT); its threads sleep while the run does not use them.
ItemTeam& SolverItemTeam();

// The loops any item team of this process has run with more than one thread (benchmarks' counts).
int64_t ItemTeamLoopsRun();

// Whether the solver's loops go to the item team instead of a region: on the cores the run
// found shared with other work (TARNOVALIS_SHARED_CORES=1, which the program sets for itself;
// tests set it to run the item team), and not inside a region or an item. The results are the
// same either way.
bool UseItemTeam();

// Whether the run takes its cores as shared (UseItemTeam): TARNOVALIS_SHARED_CORES at the start,
// then what the run's watch over its cores finds (compute/app/threads.h, WatchCores). Changed
// between steps only, never inside a loop.
bool SharedCoresNow();
void SetSharedCores(bool shared);

// Lists a loop on the item team pays for where the cores are shared: the item team's loop costs
// its caller a wake and waits for no thread the host has not run, so the shared cores' team
// threshold (kSharedTeamMinCells), set by the wake and the wait of a region, does not hold for
// it; the free cores' one does.
constexpr int32_t kItemTeamMinCells = kTeamMinCells;
inline bool RunItemTeam(int32_t cells) { return cells > kItemTeamMinCells && UseItemTeam(); }

// PiecesOfBlocks on the item team: each block's sums added in entry order by the thread that
// ends its last piece, so they keep their bits; done[b] is zero again on return.
template <class Work, class Sum>
void ItemPiecesOfBlocks(int32_t n, int32_t block, int32_t piece, std::atomic<int32_t>* done, const Work& work,
                        const Sum& sum) {
    SolverItemTeam().Run((n + piece - 1) / piece, [&](int64_t q, int) {
        PieceOfBlocks(static_cast<int32_t>(q), n, block, piece, done, work, sum);
    });
}

// Entries 1..n of a list in pieces of `piece`, body(first, last) taking entries first..last: as
// ListShare deals them to the team of the region it is called in (its barrier ending the loop),
// or, called on one thread (outside a region, or in one the list was too short to start a team
// for) where the item team pays, by the item team.
template <class Body> void ListPieces(int32_t n, int32_t piece, ShareCursors& cursors, const Body& body) {
    if (omp_get_num_threads() == 1 && RunItemTeam(n)) {
        SolverItemTeam().Run((static_cast<int64_t>(n) + piece - 1) / piece, [&](int64_t q, int) {
            const int32_t first = 1 + static_cast<int32_t>(q) * piece;
            body(first, std::min(n, first + piece - 1));
        });
        return;
    }
    for (ListShare share(n, piece, cursors); share.Next();)
        body(share.First(), share.Last());
}

// body(item) for items 0..count-1 of a loop over `cells` cells or nodes: through the item team
// where it pays (RunItemTeam), else in a region of its own where a team pays (RunParallel),
// whose threads take their own shares first (TeamShare); on the calling thread otherwise.
template <class Body> void TeamItems(int64_t count, int32_t cells, ShareCursors& cursors, const Body& body) {
    if (RunItemTeam(cells)) {
        SolverItemTeam().Run(count, [&body](int64_t item, int) { body(item); });
        return;
    }
#pragma omp parallel if (RunParallel(cells))
    for (TeamShare share(count, cursors); share.Next();)
        body(share.Item());
}

// Whether a pass over `cells` cells opens a region for a team: where a team pays (RunParallel)
// and the item team does not take the pass's loops instead. A pass written with PassFor and
// PassCopy runs either way: called by every thread of the region, or by the calling thread
// alone, its loops then going to the item team.
inline bool RunRegion(int32_t cells) { return RunParallel(cells) && !UseItemTeam(); }

// body(i) for i = first..last, in a pass that every thread of a region calls (shared as a
// static schedule deals it, the loop's barrier ending it unless `Wait` is false), or that one
// thread calls where RunRegion left the region out: there it goes to the item team in pieces of
// `piece` where `cells` (the loop's work in cells; its count if not given) pays, and runs on the
// calling thread otherwise. The body must write only what its own i owns.
template <bool Wait = true, class Body>
void PassFor(int32_t first, int32_t last, const Body& body, int32_t cells = -1, int32_t piece = 256) {
    if (omp_get_num_threads() == 1 && RunItemTeam(cells < 0 ? last - first + 1 : cells)) {
        const int64_t pieces = (static_cast<int64_t>(last) - first + piece) / piece;
        SolverItemTeam().Run(pieces, [&](int64_t q, int) {
            const int32_t lo = first + static_cast<int32_t>(q) * piece, hi = std::min(last, lo + piece - 1);
            for (int32_t i = lo; i <= hi; ++i)
                body(i);
        });
        return;
    }
    if constexpr (Wait) {
#pragma omp for schedule(static)
        for (int32_t i = first; i <= last; ++i)
            body(i);
    } else {
#pragma omp for schedule(static) nowait
        for (int32_t i = first; i <= last; ++i)
            body(i);
    }
}

// TeamCopy in a pass as PassFor runs it: called on one thread, the item team takes its pieces
// where the count pays. No barrier at its end in a region.
inline void PassCopy(float* to, const float* from, std::size_t count) {
    if (omp_get_num_threads() == 1 && RunItemTeam(static_cast<int32_t>(std::min<std::size_t>(count, INT32_MAX)))) {
        SolverItemTeam().Run(static_cast<int64_t>((count + kCopyPiece - 1) / kCopyPiece),
                             [&](int64_t p, int) { CopyPiece(to, from, count, p); });
        return;
    }
    TeamCopy(to, from, count);
}

// body(i) for i = first..last, each its own, in a loop of its own: on the item team where it
// pays (RunItemTeam), else in a region of its own where `region` says a team pays, as a static
// schedule deals it.
template <class Body>
void ParallelFor(int32_t first, int32_t last, bool region, const Body& body, int32_t piece = 256) {
    if (RunItemTeam(last - first + 1)) {
        PassFor(first, last, body, -1, piece);
        return;
    }
#pragma omp parallel for schedule(static) if (region)
    for (int32_t i = first; i <= last; ++i)
        body(i);
}

// body(i, acc) for i = first..last with an accumulator T per thread, then merge(acc) for each
// thread's, one at a time: on the item team in pieces of `piece` where `cells` pays (one
// accumulator per slot), else in a region of its own where `region`, as a static schedule deals
// it. Only for reductions whose result does not depend on how the items are grouped (maxima,
// minima, the least index).
template <class T, class Body, class Merge>
void ReduceFor(int32_t first, int32_t last, int32_t piece, int32_t cells, bool region, const Body& body,
               const Merge& merge) {
    if (RunItemTeam(cells)) {
        ItemTeam& team = SolverItemTeam();
        static std::vector<T> slots;
        slots.assign(static_cast<std::size_t>(team.Threads()), T{});
        team.Run((static_cast<int64_t>(last) - first + piece) / piece, [&](int64_t q, int slot) {
            const int32_t lo = first + static_cast<int32_t>(q) * piece, hi = std::min(last, lo + piece - 1);
            for (int32_t i = lo; i <= hi; ++i)
                body(i, slots[static_cast<std::size_t>(slot)]);
        });
        for (const T& acc : slots)
            merge(acc);
        return;
    }
#pragma omp parallel if (region)
    {
        T acc{};
#pragma omp for schedule(static) nowait
        for (int32_t i = first; i <= last; ++i)
            body(i, acc);
#pragma omp critical(tn_reduce_for)
        merge(acc);
    }
}

// The blocks LoopBlocks makes of a loop over `cells` cells: four for each thread of the item
// team where it takes the loop (so a thread the host has not run leaves little to the others),
// else one for each thread of a region where `region`, else one.
inline int LoopBlockCount(int32_t cells, bool region) {
    if (RunItemTeam(cells)) return 4 * SolverItemTeam().Threads();
    return region ? std::max(omp_get_max_threads(), 1) : 1;
}

// body(b, blocks) for the blocks b = 0..blocks-1 of a loop over `cells` cells whose results are
// kept by block and joined in block order afterwards (TeamBlock gives block b's entries): as many
// blocks as LoopBlockCount gives, on the item team or in a region of its own (one block a thread),
// or one on the calling thread.
template <class Body> void LoopBlocks(int32_t cells, bool region, const Body& body) {
    if (RunItemTeam(cells)) {
        const int blocks = LoopBlockCount(cells, region);
        SolverItemTeam().Run(blocks, [&](int64_t b, int) { body(static_cast<int>(b), blocks); });
        return;
    }
#pragma omp parallel if (region)
    body(omp_get_thread_num(), omp_get_num_threads());
}

// A list compaction in contiguous blocks of the entries 1..n that keeps list order, on the item
// team where it takes the loop (four blocks a thread), else on a team where RunParallel(n)
// passes (a block a thread), else in one block on the calling thread: count(lo, hi) returns how
// many of entries lo..hi are kept, then write(lo, hi, at) puts them in slots at + 1, ... after
// those of the blocks before. `counts` is scratch kept by the caller between calls. Returns the
// number kept.
template <class Count, class Write>
int32_t CompactByBlocks(int32_t n, std::vector<int32_t>& counts, const Count& count, const Write& write) {
    const bool region = RunParallel(n);
    const int room = LoopBlockCount(n, region);
    if (counts.size() < static_cast<std::size_t>(room) + 1) counts.resize(static_cast<std::size_t>(room) + 1);
    int32_t* kept = counts.data();
    int32_t total = 0;
    if (RunItemTeam(n)) {
        // Two loops on the item team, the blocks' starts added up between them.
        ItemTeam& team = SolverItemTeam();
        team.Run(room, [&](int64_t b, int) {
            int32_t lo, hi;
            TeamBlock(n, static_cast<int>(b), room, lo, hi);
            kept[b] = count(lo, hi);
        });
        for (int b = 0; b < room; ++b) {
            const int32_t mine = kept[b];
            kept[b] = total;
            total += mine;
        }
        team.Run(room, [&](int64_t b, int) {
            int32_t lo, hi;
            TeamBlock(n, static_cast<int>(b), room, lo, hi);
            write(lo, hi, kept[b]);
        });
        return total;
    }
#pragma omp parallel if (region)
    {
        const int nt = omp_get_num_threads(), t = omp_get_thread_num();
        int32_t lo, hi;
        TeamBlock(n, t, nt, lo, hi);
        kept[t] = count(lo, hi);
#pragma omp barrier
        int32_t at = 0;
        for (int u = 0; u < t; ++u)
            at += kept[u];
        write(lo, hi, at);
        if (t == nt - 1) total = at + kept[t];
    }
    return total;
}

// The entries e of 1..n with keep(e), handed to put(slot, e) with slots 1, 2, ... in list order
// (CompactByBlocks, so the slots are the one thread's on any thread count; keep is called twice
// per entry there), or on the calling thread in one pass where no team takes the list. `counts`
// is scratch kept by the caller between calls. Returns the number kept.
template <class Keep, class Put>
int32_t TeamCompact(int32_t n, std::vector<int32_t>& counts, const Keep& keep, const Put& put) {
    if (!RunParallel(n) && !RunItemTeam(n)) {
        int32_t kept = 0;
        for (int32_t e = 1; e <= n; ++e)
            if (keep(e)) put(++kept, e);
        return kept;
    }
    return CompactByBlocks(
        n, counts,
        [&](int32_t lo, int32_t hi) {
            int32_t mine = 0;
            for (int32_t e = lo; e <= hi; ++e)
                mine += keep(e) ? 1 : 0;
            return mine;
        },
        [&](int32_t lo, int32_t hi, int32_t at) {
            for (int32_t e = lo; e <= hi; ++e)
                if (keep(e)) put(++at, e);
        });
}

// Scratch of TeamListSum, kept by the caller between calls.
struct ListSumScratch {
    std::vector<float> value;
    std::vector<int32_t> counts; // per block, for TeamCompact
};

// The single-precision sum of value(e) over the entries e of 1..n with keep(e), added in list
// order on the calling thread (so its bits are the one thread's), the values gathered on the
// team by TeamCompact; `kept` takes their number.
template <class Keep, class Value>
float TeamListSum(int32_t n, ListSumScratch& s, const Keep& keep, const Value& value, int32_t& kept) {
    const std::size_t need = static_cast<std::size_t>(std::max(n, 0)) + 1;
    if (s.value.size() < need) s.value.resize(need);
    float* v = s.value.data();
    kept = TeamCompact(n, s.counts, keep, [&value, v](int32_t at, int32_t e) { v[at] = value(e); });
    float sum = 0.0f;
    for (int32_t at = 1; at <= kept; ++at)
        sum += v[at];
    return sum;
}

} // namespace tn::compute
