// Reader of uncompressed Truevision TGA images held in memory (the pre-processor's
// pictures kept among its resources).
//
// Reads image types 2 (true colour) and 3 (grey scale). Header fields used, by byte offset:
//   0   ID length (8-bit)        the ID field that follows the header is skipped
//   2   image type (8-bit)       1 colour-mapped (status 3), 2 or 3 read, others status 5
//   12  width (16-bit LE)
//   14  height (16-bit LE)
//   16  pixel depth (8-bit)      bits per pixel; pixels take (depth + 7) / 8 bytes
// Rows stay in stored order (bottom row first for the usual descriptor 0x08). Pixels of
// 24 bits or more come out red, green, blue(, alpha); the file stores blue first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum TGAStatus : int32_t {
    TGA_OK = 0,
    TGA_COLOR_MAPPED = 3, // colour-mapped image: not read
    TGA_NO_MEMORY = 4,
    TGA_UNSUPPORTED = 5, // any other image type, or a block too short for what its header announces
};

struct TGAImage {
    int32_t status = TGA_UNSUPPORTED;
    uint8_t imageType = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels; // filled only when status is TGA_OK
};

// Decodes the image in data[0, size). Returns a new record (free it with TGA_Free) whose
// status tells the outcome; null only when the record itself cannot be allocated.
TGAImage* TGA_Load(const void* data, std::size_t size);
// Frees an image from TGA_Load; null is ignored.
void TGA_Free(TGAImage* image);

// Decodes a 32-bit image: true with its width, height and width * height * 4 bytes of red,
// green, blue, alpha pixels in stored row order. False, with the outputs untouched, for null
// arguments, a size of 0, an image that did not decode, or a depth other than 32.
bool ReadTGA(const void* data, std::size_t size, int* width, int* height, std::vector<uint8_t>* pixels);
