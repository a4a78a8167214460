#include "view/document/dibconv.h"

#include <new>

#include "platform/base/binio.h"

namespace tn::view {
namespace {

constexpr uint32_t kInfo = 40;
constexpr uint32_t kCore = 12;

struct Header {
    uint32_t size = 0;
    int64_t width = 0;
    int64_t height = 0; // negative: top-down
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
};

bool ReadHeader(const Dib& dib, Header& h) {
    tn::ByteReader r(dib.data(), dib.size());
    h.size = r.u32();
    if (!r.ok()) return false;
    if (h.size == kCore) {
        h.width = r.u16();
        h.height = r.u16();
        r.skip(2);
        h.bitCount = r.u16();
        return r.ok();
    }
    if (h.size != kInfo) return false;
    h.width = r.i32();
    h.height = r.i32();
    r.skip(2);
    h.bitCount = r.u16();
    h.compression = r.u32();
    h.sizeImage = r.u32();
    r.skip(8);
    h.clrUsed = r.u32();
    return r.ok();
}

uint64_t RowBytes(int64_t width, unsigned bits) {
    return ((uint64_t(bits) * uint64_t(width) + 31) / 32) * 4;
}

} // namespace

uint32_t DIBNumColors(const Dib& dib) {
    Header h;
    if (!ReadHeader(dib, h)) return 0;
    if (h.size == kInfo && h.clrUsed != 0) return h.clrUsed;
    switch (h.bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint64_t PaletteSize(const Dib& dib) {
    Header h;
    if (!ReadHeader(dib, h)) return 0;
    // 64 bits: a damaged used-colours field cannot wrap the size.
    return uint64_t(DIBNumColors(dib)) * (h.size == kInfo ? 4 : 3);
}

uint64_t FindDIBBits(const Dib& dib) {
    Header h;
    if (!ReadHeader(dib, h)) return 0;
    return h.size + PaletteSize(dib);
}

int WriteDIB(const Dib& dib, std::FILE* file) {
    Header h;
    if (!file || dib.empty() || !ReadHeader(dib, h) || h.size != kInfo) return 0;
    if (h.width < 1 || h.height == 0 || h.bitCount == 0 || h.bitCount > 32) return 0;
    const uint64_t palette = PaletteSize(dib);
    const uint64_t rows = uint64_t(h.height < 0 ? -h.height : h.height);
    const uint64_t image =
        (h.compression == 1 || h.compression == 2) ? h.sizeImage : RowBytes(h.width, h.bitCount) * rows;
    const uint64_t body = kInfo + palette + image;
    if (body > dib.size() || 14 + body > UINT32_MAX) return 0;

    tn::ByteWriter w;
    w.u16(0x4D42);
    w.u32(uint32_t(14 + body));
    w.u16(0);
    w.u16(0);
    w.u32(uint32_t(14 + kInfo + palette));
    // The header as given but with the computed image size; the caller's block stays as it is.
    w.bytes(dib.data(), 20);
    w.u32(uint32_t(image));
    const std::vector<uint8_t>& head = w.data();
    if (std::fwrite(head.data(), 1, head.size(), file) != head.size()) return 0;
    const std::size_t rest = std::size_t(body) - 24;
    if (std::fwrite(dib.data() + 24, 1, rest, file) != rest) return 0;
    return std::fflush(file) == 0 ? 1 : 0;
}

Dib ConvertDibTo24Bit(const Dib& dib) {
    Header h;
    if (!ReadHeader(dib, h)) return {};
    const uint32_t colors = DIBNumColors(dib);
    if (colors == 0) return {};
    if (h.compression != 0 || h.width < 1 || h.width > 0x7FFFFFFF / 4 || h.height == 0) return {};
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8) return {};
    const uint32_t entryBytes = h.size == kInfo ? 4 : 3;
    const uint64_t rows = uint64_t(h.height < 0 ? -h.height : h.height);
    const uint64_t stride = RowBytes(h.width, h.bitCount);
    const uint64_t bitsAt = FindDIBBits(dib);
    if (stride * rows > dib.size() || bitsAt > dib.size() - stride * rows) return {};
    const uint64_t outStride = RowBytes(h.width, 24);
    if (outStride * rows > (uint64_t(1) << 34)) return {};

    Dib out;
    try {
        out = MakeDib(int(h.width), int(rows), 24);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (out.empty()) return {};
    const uint8_t* table = dib.data() + h.size;
    uint8_t* dst0 = out.data() + kInfo;
    for (uint64_t y = 0; y < rows; ++y) {
        // Rows of the result are bottom-up whatever order the source had.
        const uint8_t* src = dib.data() + bitsAt + stride * (h.height > 0 ? y : rows - 1 - y);
        uint8_t* dst = dst0 + outStride * y;
        for (int64_t x = 0; x < h.width; ++x, dst += 3) {
            uint32_t index;
            if (h.bitCount == 8)
                index = src[x];
            else if (h.bitCount == 4)
                index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            else
                index = (src[x / 8] >> (7 - x % 8)) & 1;
            if (index >= colors) {
                dst[0] = dst[1] = dst[2] = 0; // an index past the table is black, never read beyond it
                continue;
            }
            const uint8_t* e = table + std::size_t(index) * entryBytes;
            dst[0] = e[0];
            dst[1] = e[1];
            dst[2] = e[2];
        }
    }
    return out;
}

} // namespace tn::view
