#include "compute/state/teamsize.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cstdint>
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
        std::atomic<int32_t>* done = counts.Reserve(blocks);
#pragma omp parallel num_threads(threads)
        for (int s = 0; s < sweeps; ++s)
            PiecesOfBlocks(
                n, kBlock, kPiece, done,
                [&](int32_t lo, int32_t hi) {
                    for (int32_t l = lo; l < hi; ++l) value[l] = uint64_t(l) * 2654435761u + uint64_t(s);
                },
                [&](int32_t b, int32_t first, int32_t last) {
                    uint64_t f = 0;
                    for (int32_t l = first; l < last; ++l) f = f * 31 + value[l];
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

}  // namespace
