#include "common/gl/tgareader.h"

#include <new>

#include "platform/base/binio.h"

namespace {
constexpr std::size_t kHeaderSize = 18;
}

TGAImage* TGA_Load(const void* data, std::size_t size) {
    TGAImage* image = new (std::nothrow) TGAImage;
    if (!image) return nullptr;
    if (!data || size < kHeaderSize) return image; // status stays TGA_UNSUPPORTED

    tn::ByteReader r(data, size);
    const uint8_t idLength = r.u8();
    r.seek(2);
    image->imageType = r.u8();
    r.seek(12);
    image->width = r.u16();
    image->height = r.u16();
    image->bitsPerPixel = r.u8();

    if (image->imageType == 1) {
        image->status = TGA_COLOR_MAPPED;
        return image;
    }
    if ((image->imageType != 2 && image->imageType != 3) || image->bitsPerPixel == 0) {
        image->status = TGA_UNSUPPORTED;
        return image;
    }
    const std::size_t bytesPerPixel = (image->bitsPerPixel + 7u) / 8u;
    const std::size_t count = std::size_t(image->width) * image->height * bytesPerPixel;
    const std::size_t start = kHeaderSize + idLength;
    if (size < start || size - start < count) {
        image->status = TGA_UNSUPPORTED; // truncated: never read past the block
        return image;
    }
    try {
        image->pixels.assign(static_cast<const uint8_t*>(data) + start,
                             static_cast<const uint8_t*>(data) + start + count);
    } catch (const std::bad_alloc&) {
        image->status = TGA_NO_MEMORY;
        return image;
    }
    if (image->bitsPerPixel >= 24) {
        for (std::size_t i = 0; i + 2 < count; i += bytesPerPixel)
            std::swap(image->pixels[i], image->pixels[i + 2]);
    }
    image->status = TGA_OK;
    return image;
}

void TGA_Free(TGAImage* image) {
    delete image;
}

bool ReadTGA(const void* data, std::size_t size, int* width, int* height, std::vector<uint8_t>* pixels) {
    if (!data || size == 0 || !width || !height || !pixels) return false;
    TGAImage* image = TGA_Load(data, size);
    if (!image) return false;
    const bool ok = image->status == TGA_OK && image->bitsPerPixel == 32;
    if (ok) {
        *width = image->width;
        *height = image->height;
        *pixels = std::move(image->pixels);
    }
    TGA_Free(image);
    return ok;
}
