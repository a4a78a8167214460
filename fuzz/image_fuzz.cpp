// TGA images and the DIB blocks the capture code converts.
#include "common/gl/capture.h"
#include "common/gl/tgareader.h"
#include "fuzz/fuzzinput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (TGAImage* image = TGA_Load(data, size)) {
        if (image->status == TGA_OK)
            tnfuzz::Check(image->pixels.size() >= std::size_t(image->width) * image->height);
        TGA_Free(image);
    }
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (ReadTGA(data, size, &width, &height, &pixels))
        tnfuzz::Check(pixels.size() == std::size_t(width) * std::size_t(height) * 4);

    CTQImageConv::PaletteSize(data, size);
    const Dib dib(data, data + size);
    CTQImageConv conv;
    conv.SaveDibAsJpeg(dib, tnfuzz::WorkDir() / "out.jpg");
    conv.SaveDIBFile(dib, tnfuzz::WorkDir() / "out.bmp");
    return 0;
}
