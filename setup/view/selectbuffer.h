// The selection buffer of the 3-D view's picks (GL_SELECT) and the rule that chooses among its
// hit records: the record with the smallest minimum depth wins (unsigned comparison, strictly
// smaller replaces), ties keep the earliest record. A record is: name count, minimum depth,
// maximum depth, the names. A negative hit count (the buffer overflowed) or a record that runs
// past the buffer finds nothing.
#pragma once

#include <array>
#include <cstdint>

namespace tn::setup {

struct SelectBuffer {
    std::array<uint32_t, 512> words{};
};

struct SelectHit {
    bool found = false;
    uint32_t minDepth = 0;
    uint32_t firstName = 0; // 0 when the record has no names
    uint32_t lastName = 0;
};

SelectHit SelectWinner(const SelectBuffer& buffer, int hits);

} // namespace tn::setup
