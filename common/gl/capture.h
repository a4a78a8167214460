// Saving a captured picture, a device-independent bitmap (DIB), as a BMP or JPEG file.
//
// A DIB is one block of bytes laid out as in Windows bitmap files without the file header:
//   0    header            40-byte BITMAPINFOHEADER (biSize 40, biWidth, biHeight, biPlanes 1,
//                          biBitCount, biCompression, biSizeImage, ..., biClrUsed, ...)
//   40   colour table      PaletteSize bytes of blue, green, red, 0 entries
//   ...  pixel bits        rows bottom-up for a positive biHeight (top-down for a negative
//                          one), each row padded to a multiple of 4 bytes
// A 3-D view's capture is 24 bits per pixel with a width that is a multiple of 4. The saving
// operations never change or free the caller's DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Dib = std::vector<uint8_t>;

// Reads the current read buffer of the current OpenGL context into a 24-bit DIB, as the
// views capture a picture: width rounded down to a multiple of 4, rows bottom-up, pixels
// blue, green, red. Reads whichever buffer is bound for reading (the back buffer or a GL
// widget's frame buffer object), not the front buffer. Empty when the rounded width or
// the height is below 1 or memory runs out. Leaves the pack alignment as it found it.
Dib CaptureGLPixels(int width, int height);

// Makes a zero-filled DIB with a 40-byte header of the given size and depth and no colour
// table beyond `paletteEntries` (used by tests and by code that builds pictures itself).
Dib MakeDib(int width, int height, int bitCount, int paletteEntries = 0);

// Reverses the order of `rows` rows of `rowBytes` bytes each, in place.
void FlipImageRows(uint8_t* bits, std::size_t rowBytes, std::size_t rows);
// Exchanges the first and third byte of each of `count` 3-byte pixels, in place.
void SwapRedBlue(uint8_t* pixels, std::size_t count);

// Compresses top-down RGB rows (3 * width bytes each, no padding) as a baseline JPEG of
// quality 100 and saves it atomically to `path`. False with a message on any libjpeg or file
// error; the old file at `path` is then untouched.
bool WriteJPEGFile(const std::filesystem::path& path, const uint8_t* rgb, int width, int height,
                   std::string* error = nullptr);

class CTQImageConv {
public:
    virtual ~CTQImageConv() = default;

    // Saves the DIB as a BMP file (14-byte file header, then the DIB with biSizeImage set to
    // the image size). 1 on success. 0 with a message, the old file left as it was, when the
    // header is not 40 bytes, the block is shorter than its header announces, or the file
    // cannot be written.
    int SaveDIBFile(const Dib& dib, const std::filesystem::path& path, std::string* error = nullptr) const;

    // Saves the DIB as a JPEG of quality 100. Reads 1, 4, 8, 16 (5-5-5), 24 and 32-bit
    // uncompressed DIBs. 1 on success; 0 with a message, the old file left as it was, for a
    // damaged or run-length/bit-field DIB or a write failure.
    int SaveDibAsJpeg(const Dib& dib, const std::filesystem::path& path, std::string* error = nullptr) const;

    // Size in bytes of the colour table after the header at `header` (40-byte info header
    // or 12-byte core header, told apart by the size field); 0 for any other header or when
    // fewer than `size` bytes hold no complete header.
    static uint32_t PaletteSize(const uint8_t* header, std::size_t size);
};
