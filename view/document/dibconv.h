// Conversions between packed device-independent bitmaps (DIBs, common/gl/capture.h) that the
// post-processor's pictures pass through, and the BMP writer over an open stdio file.
//
// A DIB here is one block: a 40-byte BITMAPINFOHEADER (or a 12-byte BITMAPCOREHEADER where a
// routine says so), the colour table, then the pixel rows, bottom row first, each row padded to
// 4 bytes. Every routine checks the block against what its header announces and never reads
// past it; none changes or frees the caller's block. Blocks they return are new.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/gl/capture.h"

namespace tn::view {

// Entries of the colour table: a 40-byte header's used-colours field when not 0, else 2, 16
// or 256 for 1, 4 or 8 bits per pixel, else 0; a core header 2, 16 or 256 by its bit count.
// 0 for a block without a complete header.
uint32_t DIBNumColors(const Dib& dib);
// Bytes of the colour table: entries x 4 (40-byte header) or x 3 (core header).
uint64_t PaletteSize(const Dib& dib);
// Offset of the pixel rows in the block: header size + PaletteSize; 0 without a header.
uint64_t FindDIBBits(const Dib& dib);

// Writes the BMP file layout ("BM", file size, two reserved words, pixel offset, then the DIB
// with biSizeImage set to padded row size x height, or kept for run-length DIBs) to `file`.
// 1 on success; 0 for a null file, an empty block, a header that is not 40 bytes, a block
// shorter than its header announces, or a write error.
int WriteDIB(const Dib& dib, std::FILE* file);

// A new 24-bit DIB (40-byte header, no colour table, same width and height, bottom-up) of a
// DIB with a colour table (1, 4 or 8 bits per pixel, 40-byte or core header). Empty when the
// DIB has no colour table, is damaged or compressed, or memory runs out.
Dib ConvertDibTo24Bit(const Dib& dib);

} // namespace tn::view
