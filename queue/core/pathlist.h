// The older queue file: a framework archive holding a list of set-up file paths.
//
//   offset size  field
//   0      4     count of paths (unsigned 32-bit, little-endian)
//   4      ...   `count` strings, each a length prefix and its characters:
//                  1 byte n < 0xFF: n 8-bit characters
//                  0xFF, then 2 bytes n < 0xFFFF: n 8-bit characters
//                  0xFF, 0xFFFF, then 4 bytes n < 0xFFFFFFFF (else 8 more bytes): n characters
//                  0xFF, 0xFFFE: 16-bit characters follow; the length starts over as above
//                8-bit text is Windows-1252, 16-bit text UTF-16LE.
//
// Nothing in the file is trusted: the count and every length are checked against the bytes
// that are left before anything is allocated, and a file that ends early is refused whole.
// Paths come back in UTF-8 with '\\' separators turned into '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tn::queue {

// False (and `paths` empty, `error` saying why) for a damaged or short list.
bool ReadPathList(const uint8_t* data, std::size_t size, std::vector<std::string>& paths, std::string* error = nullptr);

// The list form of `paths` (8-bit for ASCII text, else 16-bit): for
// tests and for converting fixtures; the program itself never writes the older form.
std::vector<uint8_t> WritePathList(const std::vector<std::string>& paths);

} // namespace tn::queue
