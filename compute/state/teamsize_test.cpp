#include "compute/state/teamsize.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace tn::compute;

namespace {

// Blocks of 64 entries in pieces of 16, the last block short and in two pieces: each block's sum
// is taken once a sweep, after all its pieces, over its entries in order, on any thread count,
// and the counts are back at zero for the next sweep.
TEST(PiecesOfBlocks, EachBlockIsSummedOnceInEntryOrderAfterAllItsPieces) {
    constexpr int32_t kBlock = 64, kPiece = 16, n = 2 * kBlock + kPiece + 5, blocks = 3;
    struct Result {
        std::vector<uint64_t> fold;  // per sweep and block: an order-sensitive fold of its entries
        std::vector<int> calls;      // per sweep and block: how often its sum was taken
    };
    const auto run = [&](int threads) {
        constexpr int sweeps = 3;
        Result r{std::vector<uint64_t>(sweeps * blocks), std::vector<int>(sweeps * blocks)};
        std::vector<uint64_t> value(n);
        PieceCounts counts;
        ShareCursors cursors;
        std::atomic<int32_t>* done = counts.Reserve(blocks);
#pragma omp parallel num_threads(threads)
        for (int s = 0; s < sweeps; ++s)
            PiecesOfBlocks(
                n, kBlock, kPiece, done, cursors,
                [&](int32_t lo, int32_t hi) {
                    for (int32_t l = lo; l < hi; ++l)
                        value[l] = uint64_t(l) * 2654435761u + uint64_t(s);
                },
                [&](int32_t b, int32_t first, int32_t last) {
                    uint64_t f = 0;
                    for (int32_t l = first; l < last; ++l)
                        f = f * 31 + value[l];
                    r.fold[s * blocks + b] = f;
                    ++r.calls[s * blocks + b];  // one thread per block and sweep
                });
        for (int32_t b = 0; b < blocks; ++b) EXPECT_EQ(done[b].load(), 0);
        return r;
    };
    const Result alone = run(1);
    for (int c : alone.calls) EXPECT_EQ(c, 1);
    for (int threads : {3, 8}) {
        SCOPED_TRACE(threads);
        const Result team = run(threads);
        EXPECT_EQ(team.fold, alone.fold);
        EXPECT_EQ(team.calls, alone.calls);
    }
}

// Loops of different lengths one after another in one region, one thread held back at the
// start of each: every item is taken once a loop, the held thread's share is partly taken by
// the others, and a later loop, shorter or longer, starts from cursors set back to zero. Threads
// beyond the cursors' room own no share and take items of the others'.
TEST(TeamShare, EachItemOnceAndAHeldThreadsShareIsTakenByTheOthers) {
    const std::vector<int64_t> counts{37, 5, 200, 0, 64, 3};
    for (int threads : {1, 4, 7, ShareCursors::kMaxThreads + 3}) {
        SCOPED_TRACE(threads);
        ShareCursors cursors;
        std::vector<std::vector<std::atomic<int>>> taken(counts.size());
        std::vector<std::vector<int>> by(counts.size());
        for (std::size_t l = 0; l < counts.size(); ++l) {
            taken[l] = std::vector<std::atomic<int>>(static_cast<std::size_t>(counts[l]));
            by[l].assign(static_cast<std::size_t>(counts[l]), -1);
        }
        int nt = 0;
#pragma omp parallel num_threads(threads)
        for (std::size_t l = 0; l < counts.size(); ++l) {
            const int t = omp_get_thread_num();
            if (t == 0) nt = omp_get_num_threads();
            if (t == 1 && threads <= 8) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            for (TeamShare share(counts[l], cursors); share.Next();) {
                const auto q = static_cast<std::size_t>(share.Item());
                taken[l][q].fetch_add(1);
                by[l][q] = t;
            }
        }
        for (std::size_t l = 0; l < counts.size(); ++l) {
            SCOPED_TRACE(counts[l]);
            for (const std::atomic<int>& n : taken[l])
                EXPECT_EQ(n.load(), 1);
            if (threads == 1 || threads > 8 || counts[l] < 4 * nt) continue;
            // The held thread's own share, as a static schedule gives it.
            const int64_t lo = counts[l] * 1 / nt, hi = counts[l] * 2 / nt;
            int others = 0;
            for (int64_t q = lo; q < hi; ++q)
                others += by[l][static_cast<std::size_t>(q)] != 1 ? 1 : 0;
            EXPECT_GT(others, 0);
        }
        for (const ShareCursors::Cursor& c : cursors.at)
            EXPECT_EQ(c.next.load(), 0);
        EXPECT_EQ(cursors.finished.load(), 0);
    }
}

}  // namespace
