// DIB blocks through the post-processor's conversions: colour counts, the 24-bit conversion of
// colour-table DIBs and the BMP writer over a stdio file.
#include "fuzz/fuzzinput.h"
#include "view/document/dibconv.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Dib dib(data, data + size);
    const uint32_t colors = tn::view::DIBNumColors(dib);
    tnfuzz::Check(tn::view::PaletteSize(dib) <= uint64_t(colors) * 4);
    const Dib out = tn::view::ConvertDibTo24Bit(dib);
    if (!out.empty()) {
        tnfuzz::Check(out.size() >= 40 && out[14] == 24);
        tnfuzz::Check(tn::view::FindDIBBits(out) == 40);
    }
    if (std::FILE* f = std::fopen((tnfuzz::WorkDir() / "out.bmp").c_str(), "wb")) {
        tn::view::WriteDIB(dib, f);
        std::fclose(f);
    }
    return 0;
}
