// The frame file header: slot counts and flags, headerless files, the grid check and the
// slot offsets, which must all lie inside the stream of an accepted frame (its unpacked bytes:
// a packed frame's offsets pass its file's size).
#include "common/io/zifin.h"
#include "fuzz/fuzzinput.h"
#include "view/results/resfile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.tqr", data, size);
    // The grid the frame names, so the reader gets past the grid check.
    int32_t grid[3] = {2, 3, 4};
    if (size >= 242) std::memcpy(grid, data + 230, 12);
    unsigned char defaults[100] = {};
    for (int s = 0; s < 6; ++s)
        defaults[s] = static_cast<unsigned char>(1 + s % 2);
    int count = 6;
    CResFile f;
    if (!f.Open(path.string(), defaults, count, 13, grid[0], grid[1], grid[2])) return 0;
    tnfuzz::Check(f.slotCount >= 0 && f.slotCount <= 100);
    const int64_t length = tn::ZifIn(path.string()).Length();
    for (int s = 0; s < 100; ++s)
        tnfuzz::Check(f.slotOffsets[s] >= 0 && f.slotOffsets[s] <= length);
    return 0;
}
