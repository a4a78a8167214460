#include "setup/view/selectbuffer.h"

namespace tn::setup {

SelectHit SelectWinner(const SelectBuffer& buffer, int hits) {
    SelectHit best;
    const auto& w = buffer.words;
    std::size_t at = 0;
    for (int h = 0; h < hits; ++h) {
        if (at + 3 > w.size()) return SelectHit{};
        const uint32_t count = w[at];
        if (count > w.size() - at - 3) return SelectHit{};
        const uint32_t depth = w[at + 1];
        if (!best.found || depth < best.minDepth) {
            best.found = true;
            best.minDepth = depth;
            best.firstName = count ? w[at + 3] : 0;
            best.lastName = count ? w[at + 3 + count - 1] : 0;
        }
        at += 3 + count;
    }
    return best;
}

} // namespace tn::setup
