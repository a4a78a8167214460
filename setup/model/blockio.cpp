/*
 * Converts integers and floats to and from four bytes, lowest byte first, by shifting, so the
 * layout does not depend on the host's byte order. Floats travel as their bit pattern through the
 * integer functions, and all stream access ends in put or get, which hold the failure handling.
 */
#include "setup/model/blockio.h"

#include "common/filezif.h"

#include <cstring>

void BlockWriter::put(const void* p, std::size_t n) {
    if (!ok_) return;
    if (f_ == nullptr || ZifWrite(p, n, 1, f_) != 1) ok_ = false;
}

void BlockWriter::i32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    put(b, 4);
}

void BlockWriter::f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    i32(static_cast<int32_t>(u));
}

void BlockWriter::pairs(const std::vector<Float2>& points) {
    for (const Float2& p : points) {
        f32(p.x);
        f32(p.y);
    }
}

bool BlockReader::get(void* p, std::size_t n) {
    if (!ok_ || f_ == nullptr || ZifRead(p, n, 1, f_) != 1) {
        ok_ = false;
        // i32 does not look at get's result, so the zeroed buffer makes a failed read yield 0
        // rather than indeterminate bytes.
        std::memset(p, 0, n);
        return false;
    }
    bytes_ += static_cast<long long>(n);
    return true;
}

int32_t BlockReader::i32() {
    unsigned char b[4];
    get(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

float BlockReader::f32() {
    const uint32_t u = static_cast<uint32_t>(i32());
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

bool BlockReader::pairs(int32_t count, std::vector<Float2>& out) {
    out.clear();
    if (count < 0) {
        ok_ = false;
        return false;
    }
    for (int32_t i = 0; i < count && ok_; ++i) {
        const float x = f32();
        const float y = f32();
        // Checked after both reads, so an x whose y is missing is not added.
        if (ok_) out.emplace_back(x, y);
    }
    // A failure part way drops the pairs already read: the caller gets the whole list or an empty
    // one.
    if (!ok_) out.clear();
    return ok_;
}
