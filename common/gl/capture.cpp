#include "common/gl/capture.h"

// libjpeg's header needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <new>

#include "platform/base/binio.h"
#include "platform/base/fileio.h"
#include "platform/gl/glapi.h"

namespace {

constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kFileHeader = 14;

// The fields of a 40-byte header that saving needs.
struct InfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
};

bool ReadHeader(const Dib& dib, InfoHeader& h) {
    tn::ByteReader r(dib.data(), dib.size());
    h.size = r.u32();
    h.width = r.i32();
    h.height = r.i32();
    h.planes = r.u16();
    h.bitCount = r.u16();
    h.compression = r.u32();
    h.sizeImage = r.u32();
    r.skip(8); // resolution
    h.clrUsed = r.u32();
    return r.ok();
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

uint64_t RowBytes(int32_t width, uint16_t bitCount) {
    return ((uint64_t(bitCount) * uint64_t(width) + 31) / 32) * 4;
}

// libjpeg reports fatal errors through error_exit, whose default calls exit(): jump back
// to the caller instead, with the message kept for the error text.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
    JpegError* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

void JpegSilentMessage(j_common_ptr) {}

// Compresses into `out` (malloc'ed by libjpeg, freed by the caller). Kept free of C++
// objects so that the longjmp out of libjpeg skips no destructor.
bool CompressJpeg(const uint8_t* rgb, int width, int height, unsigned char** out, unsigned long* outSize,
                  char* message) {
    jpeg_compress_struct cinfo;
    JpegError err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.output_message = JpegSilentMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

Dib MakeDib(int width, int height, int bitCount, int paletteEntries) {
    if (width < 1 || height == 0 || bitCount < 1 || paletteEntries < 0) return {};
    const uint64_t image =
        RowBytes(width, uint16_t(bitCount)) * uint64_t(height < 0 ? -int64_t(height) : height);
    tn::ByteWriter w;
    w.u32(kInfoHeader);
    w.i32(width);
    w.i32(height);
    w.u16(1);
    w.u16(uint16_t(bitCount));
    w.u32(0);
    w.u32(uint32_t(image));
    w.i32(0);
    w.i32(0);
    w.u32(uint32_t(paletteEntries));
    w.u32(0);
    Dib dib = std::move(w.data());
    try {
        dib.resize(kInfoHeader + size_t(paletteEntries) * 4 + image, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    return dib;
}

Dib CaptureGLPixels(int width, int height) {
    width -= width % 4;
    if (width < 1 || height < 1) return {};
    Dib dib = MakeDib(width, height, 24);
    if (dib.empty()) return dib;
    GLint oldAlign = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlign);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, dib.data() + kInfoHeader);
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlign);
    return dib;
}

void FlipImageRows(uint8_t* bits, std::size_t rowBytes, std::size_t rows) {
    std::vector<uint8_t> tmp(rowBytes);
    for (std::size_t top = 0, bottom = rows ? rows - 1 : 0; top < bottom; ++top, --bottom) {
        std::memcpy(tmp.data(), bits + top * rowBytes, rowBytes);
        std::memcpy(bits + top * rowBytes, bits + bottom * rowBytes, rowBytes);
        std::memcpy(bits + bottom * rowBytes, tmp.data(), rowBytes);
    }
}

void SwapRedBlue(uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        std::swap(pixels[3 * i], pixels[3 * i + 2]);
}

bool WriteJPEGFile(const std::filesystem::path& path, const uint8_t* rgb, int width, int height,
                   std::string* error) {
    if (!rgb || width < 1 || height < 1) return Fail(error, "JPEG: the picture has no valid size");
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (!CompressJpeg(rgb, width, height, &out, &outSize, message)) {
        std::free(out);
        return Fail(error, std::string("JPEG: ") + message);
    }
    const bool ok = tn::WriteFileAtomic(path, out, outSize, error);
    std::free(out);
    return ok;
}

uint32_t CTQImageConv::PaletteSize(const uint8_t* header, std::size_t size) {
    if (!header || size < 4) return 0;
    tn::ByteReader r(header, size);
    const uint32_t headerSize = r.u32();
    if (headerSize == kInfoHeader) {
        r.seek(14);
        const uint16_t bits = r.u16();
        r.seek(32);
        const uint32_t clrUsed = r.u32();
        if (!r.ok()) return 0;
        if (clrUsed != 0) return clrUsed * 4;
        return bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0;
    }
    if (headerSize == kCoreHeader) {
        r.seek(10);
        const uint16_t bits = r.u16();
        if (!r.ok()) return 0;
        return bits == 1 ? 6 : bits == 4 ? 48 : bits == 8 ? 768 : 0;
    }
    return 0;
}

int CTQImageConv::SaveDIBFile(const Dib& dib, const std::filesystem::path& path, std::string* error) const {
    InfoHeader h;
    if (!ReadHeader(dib, h) || h.size != kInfoHeader)
        return Fail(error, "BMP: the picture has no 40-byte header");
    if (h.width < 1 || h.height == 0 || h.height == INT32_MIN || h.bitCount == 0 || h.bitCount > 32)
        return Fail(error, "BMP: the picture header is damaged");
    const uint64_t palette = PaletteSize(dib.data(), dib.size());
    const uint64_t image =
        (h.compression == 1 || h.compression == 2)
            ? h.sizeImage
            : RowBytes(h.width, h.bitCount) * uint64_t(h.height < 0 ? -int64_t(h.height) : h.height);
    const uint64_t body = kInfoHeader + palette + image;
    if (body > dib.size() || kFileHeader + body > UINT32_MAX)
        return Fail(error, "BMP: the picture is shorter than its header announces");

    tn::AtomicFile file(path);
    if (!file.open(error)) return 0;
    tn::FileWriter w(file.file());
    w.u16(0x4D42); // "BM"
    w.u32(uint32_t(kFileHeader + body));
    w.u16(0);
    w.u16(0);
    w.u32(uint32_t(kFileHeader + kInfoHeader + palette));
    // The header as given, with the computed image size in biSizeImage (offset 20); the
    // caller's block itself is left as it was.
    w.bytes(dib.data(), 20);
    w.u32(uint32_t(image));
    w.bytes(dib.data() + 24, size_t(body) - 24);
    if (!w.ok()) {
        file.abandon();
        return Fail(error, "BMP: cannot write " + path.string());
    }
    return file.commit(error) ? 1 : 0;
}

int CTQImageConv::SaveDibAsJpeg(const Dib& dib, const std::filesystem::path& path, std::string* error) const {
    InfoHeader h;
    if (!ReadHeader(dib, h) || h.size != kInfoHeader)
        return Fail(error, "JPEG: the picture has no 40-byte header");
    const bool supported = h.bitCount == 1 || h.bitCount == 4 || h.bitCount == 8 || h.bitCount == 16 ||
                           h.bitCount == 24 || h.bitCount == 32;
    if (h.width < 1 || h.height == 0 || h.height == INT32_MIN || !supported || h.compression != 0)
        return Fail(error, "JPEG: the picture is not an uncompressed 1, 4, 8, 16, 24 or 32-bit bitmap");
    const uint32_t paletteBytes = PaletteSize(dib.data(), dib.size());
    const uint64_t rows = h.height < 0 ? -int64_t(h.height) : h.height;
    const uint64_t stride = RowBytes(h.width, h.bitCount);
    if (kInfoHeader + uint64_t(paletteBytes) + stride * rows > dib.size())
        return Fail(error, "JPEG: the picture is shorter than its header announces");
    const uint8_t* palette = dib.data() + kInfoHeader;
    const uint32_t paletteCount = paletteBytes / 4;
    const uint8_t* bits = palette + paletteBytes;

    // Converted into a top-down RGB copy; the caller's pixels stay as they are.
    std::vector<uint8_t> rgb;
    try {
        rgb.resize(size_t(h.width) * 3 * rows);
    } catch (const std::bad_alloc&) {
        return Fail(error, "JPEG: out of memory");
    }
    for (uint64_t y = 0; y < rows; ++y) {
        const uint8_t* src = bits + stride * (h.height > 0 ? rows - 1 - y : y);
        uint8_t* dst = rgb.data() + size_t(h.width) * 3 * y;
        for (int32_t x = 0; x < h.width; ++x, dst += 3) {
            uint32_t index = 0;
            switch (h.bitCount) {
            case 24:
            case 32: {
                const uint8_t* p = src + size_t(x) * (h.bitCount / 8);
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                continue;
            }
            case 16: {
                const unsigned v = src[2 * x] | (src[2 * x + 1] << 8); // x-5-5-5
                auto expand = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
                dst[0] = expand((v >> 10) & 31);
                dst[1] = expand((v >> 5) & 31);
                dst[2] = expand(v & 31);
                continue;
            }
            case 8:
                index = src[x];
                break;
            case 4:
                index = (src[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                break;
            default:
                index = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            }
            if (index < paletteCount) {
                dst[0] = palette[4 * index + 2];
                dst[1] = palette[4 * index + 1];
                dst[2] = palette[4 * index];
            } else {
                dst[0] = dst[1] = dst[2] = 0; // an index past the table: black, never read beyond it
            }
        }
    }
    return WriteJPEGFile(path, rgb.data(), h.width, int(rows), error) ? 1 : 0;
}
