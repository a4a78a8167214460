/*
 * Decides whether an earlier result can be used, by reading its head field by field up to the mesh
 * numbers. The byte helpers report a short stream as false, the head reader stops at the first
 * failure, and the public functions add the filling condition and close the stream.
 */
#include "setup/model/devices/resultprobe.h"

#include "common/io/filezif.h"

#include <cstring>

namespace {

// Reads exactly `n` bytes; false when the stream ends first.
bool Get(ZIF_FILE* f, void* p, std::size_t n) {
    return n == 0 || ZifRead(p, 1, n, f) == n;
}

bool GetI32(ZIF_FILE* f, int32_t& v) {
    unsigned char b[4];
    if (!Get(f, b, 4)) return false;
    // Built byte by byte, so the result does not depend on the host's byte order.
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool GetF32(ZIF_FILE* f, float& v) {
    int32_t i = 0;
    if (!GetI32(f, i)) return false;
    std::memcpy(&v, &i, 4);
    return true;
}

bool ReadHead(ZIF_FILE* f, float& filling, int32_t mesh[3]) {
    char skip[128];
    int32_t nameLength = 0;
    if (!Get(f, skip, 6) || !GetI32(f, nameLength)) return false;
    // Must come before the name is read: at most 109 bytes then go into the 128-byte buffer.
    if (nameLength < 0 || nameLength > kResultNameMax) return false;
    if (!Get(f, skip, std::size_t(nameLength)) || !Get(f, skip, 100)) return false;
    int32_t i = 0;
    float x = 0;
    if (!GetI32(f, i) || !GetF32(f, x) || !GetF32(f, x) || !GetF32(f, filling) || !GetF32(f, x)) return false;
    // Collected locally so that a file ending inside these numbers leaves the caller's zeros in
    // place.
    int32_t m[3];
    for (int32_t& v : m)
        if (!GetI32(f, v)) return false;
    std::memcpy(mesh, m, sizeof m);
    return true;
}

} // namespace

bool ReadResultFileHeader(int32_t meshNumbers[3], bool allExceptCavity, ZIF_FILE* file) {
    meshNumbers[0] = meshNumbers[1] = meshNumbers[2] = 0;
    if (file == nullptr) return false;
    float filling = 0;
    const bool read = ReadHead(file, filling, meshNumbers);
    ZifClose(file);
    return read && (allExceptCavity || filling >= 1.0f);
}

bool ProbeResultFile(const std::filesystem::path& path, bool allExceptCavity, int32_t meshNumbers[3]) {
    return ReadResultFileHeader(meshNumbers, allExceptCavity, ZifOpen(path, ZIF_READ, 0, 0));
}
