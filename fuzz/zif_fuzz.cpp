// The compressed container: reading, seeking from every origin, length and position.
#include "common/io/filezif.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path p = tnfuzz::InputFile("input.zif", data, size);
    ZIF_FILE* zf = ZifOpen(p, ZIF_READ, 0, 0);
    if (zf == nullptr) return 0;
    unsigned char buf[4096];
    ZifGetLength(zf);
    while (ZifRead(buf, 1, sizeof buf, zf) > 0) {
    }
    // Seek distances come from the input's first bytes, so they reach far and negative.
    int32_t distance = 0;
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        distance = int32_t(uint32_t(distance) << 8 | data[i]);
    for (int origin : {SEEK_SET, SEEK_CUR, SEEK_END}) {
        if (ZifSeek(zf, distance, origin) == 0) ZifRead(buf, 1, 64, zf);
        if (ZifSeek(zf, distance / 3, origin) == 0) ZifRead(buf, 1, 64, zf);
    }
    int64_t pos = 0;
    ZifGetPos(zf, &pos);
    ZifEof(zf);
    ZifError(zf);
    ZifClose(zf);
    return 0;
}
