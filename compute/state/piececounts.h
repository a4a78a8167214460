// The counts of a team's pieces of blocks (PiecesOfBlocks in teamsize.h), kept between calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute {

// Where each thread of a team stands in its own share of a loop (TeamShare in teamsize.h),
// kept by the caller between calls: all zero between loops.
struct ShareCursors {
    static constexpr int kMaxThreads = 64;
    struct alignas(64) Cursor {
        std::atomic<int64_t> next{0};
    };
    Cursor at[kMaxThreads];
    alignas(64) std::atomic<int> finished{0};
    ShareCursors() = default;
    // A copy holds cursors of its own, zero as they are between loops.
    ShareCursors(const ShareCursors&) {}
    ShareCursors& operator=(const ShareCursors&) { return *this; }
};

// Room for PiecesOfBlocks' counts, kept by the caller between calls (all zero).
struct PieceCounts {
    std::vector<std::atomic<int32_t>> done;
    PieceCounts() = default;
    // A copy holds counts of its own, zero as they are between calls.
    PieceCounts(const PieceCounts& o) : done(o.done.size()) {}
    PieceCounts& operator=(const PieceCounts& o) {
        if (this != &o) done = std::vector<std::atomic<int32_t>>(o.done.size());
        return *this;
    }
    std::atomic<int32_t>* Reserve(std::size_t blocks) {
        if (done.size() < blocks) done = std::vector<std::atomic<int32_t>>(blocks);
        return done.data();
    }
};

}  // namespace tn::compute
