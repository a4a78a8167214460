// The counts of a team's pieces of blocks (PiecesOfBlocks in teamsize.h), kept between calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tn::compute {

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
