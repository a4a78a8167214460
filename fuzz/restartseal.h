// Puts right checksums into a restart file the fuzzer has changed: each segment's CRC-32 over
// the bytes its trailer entry names, then the trailer's own CRC. The harness's own reading of
// the layout (compute/output/restarttrailer.h), so mutated blocks reach the reader behind the
// checksums instead of all ending at the first one.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace tnfuzz {

namespace seal {
template <class T> T Get(const std::string& s, std::size_t at) {
    T v{};
    if (at + sizeof v <= s.size()) std::memcpy(&v, s.data() + at, sizeof v);
    return v;
}
template <class T> void Set(std::string& s, std::size_t at, T v) {
    if (at + sizeof v <= s.size()) std::memcpy(s.data() + at, &v, sizeof v);
}
inline uint32_t Crc(const char* p, std::size_t n) {
    return static_cast<uint32_t>(crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(p), n));
}
} // namespace seal

inline void SealRestartFile(std::string& file) {
    using namespace seal;
    if (file.size() < 112) return;
    const uint32_t length = Get<uint32_t>(file, file.size() - 8);
    if (length < 112 || length > file.size()) return;
    const std::size_t start = file.size() - length;
    const uint32_t count = Get<uint32_t>(file, start + 8);
    for (uint64_t i = 0; i < count && start + 12 + 32 * (i + 1) <= file.size() - 100; ++i) {
        const std::size_t at = start + 12 + 32 * i;
        const uint64_t offset = Get<uint64_t>(file, at + 12), n = Get<uint64_t>(file, at + 20);
        if (offset <= start && n <= start - offset) Set<uint32_t>(file, at + 28, Crc(file.data() + offset, n));
    }
    Set<uint32_t>(file, file.size() - 12, Crc(file.data() + start, length - 12));
}

} // namespace tnfuzz
