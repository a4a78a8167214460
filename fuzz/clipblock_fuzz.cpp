// The copy block of tnmaterials comes off the system clipboard, where any program may have
// put bytes under its format name: reading must neither crash nor name a source that is not
// an open database of this process, and a block read must encode back to the same bytes.
#include "materials/core/clipblock.h"
#include "materials/core/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tnmat::CMaterialSession open; // one open database, identity 1
    const std::span<const uint8_t> bytes(data, size);
    tnmat::CClipboardForTQDBASE block;
    const int materials = block.ReadBlock(bytes);
    if (block.source && block.source != &open) std::abort();
    const auto decoded = tnmat::CClipboardForTQDBASE::Decode(bytes);
    if (materials && !decoded) std::abort();
    if (block.source) {
        const std::vector<uint8_t> again = block.Encode();
        if (again != std::vector<uint8_t>(data, data + size)) std::abort();
    }
    return 0;
}
