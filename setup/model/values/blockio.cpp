/*
 * Moves fixed-width fields between memory and a container stream, lowest byte first whatever the
 * host's byte order. Each typed field ends in raw, the one place that touches the stream, so after
 * one failure later writes do nothing and later numeric reads yield zero. The blocks carry no
 * field tags, so they must be read back in the order they were written.
 */
#include "setup/model/values/blockio.h"

#include "common/io/filezif.h"
#include "platform/base/text.h"

#include <cstring>

void BlockWriter::raw(const void* p, std::size_t n) {
    if (!ok_ || n == 0) return;
    // The field goes out as one item of n bytes, so a result of 1 means all of it was written and
    // bytes_ counts whole fields only.
    if (f_ == nullptr || ZifWrite(p, n, 1, f_) != 1) {
        ok_ = false;
        return;
    }
    bytes_ += static_cast<long long>(n);
}

void BlockWriter::u32(uint32_t u) {
    // 0x01020304 is stored as the bytes 04 03 02 01.
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    raw(b, 4);
}

void BlockWriter::i32(int32_t v) {
    u32(static_cast<uint32_t>(v));
}

void BlockWriter::f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
}

void BlockWriter::vec3(const Float3& v) {
    f32(v.x);
    f32(v.y);
    f32(v.z);
}

void BlockWriter::matrix(const matrix_t& m) {
    for (float v : m.m)
        f32(v);
}

void BlockWriter::pairs(const std::vector<Float2>& points) {
    // The number of pairs is not written here; the caller stores it first, as CInput::save does.
    for (const Float2& p : points) {
        f32(p.x);
        f32(p.y);
    }
}

void BlockWriter::name(std::string_view text) {
    char field[kEntityNameField];
    tn::WriteNameField(text, field, sizeof field);
    raw(field, sizeof field);
}

bool BlockReader::raw(void* p, std::size_t n) {
    if (n == 0) return ok_;
    if (!ok_ || f_ == nullptr || ZifRead(p, n, 1, f_) != 1) {
        ok_ = false;
        // Zeroing the buffer gives the typed readers a defined value, so callers may read on and
        // test ok() later.
        std::memset(p, 0, n);
        return false;
    }
    bytes_ += static_cast<long long>(n);
    return true;
}

uint32_t BlockReader::u32() {
    unsigned char b[4];
    raw(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int32_t BlockReader::i32() {
    return static_cast<int32_t>(u32());
}

float BlockReader::f32() {
    const uint32_t u = u32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

Float3 BlockReader::vec3() {
    Float3 v;
    v.x = f32();
    v.y = f32();
    v.z = f32();
    return v;
}

void BlockReader::matrix(matrix_t& m) {
    for (float& v : m.m)
        v = f32();
}

bool BlockReader::pairs(int32_t count, std::vector<Float2>& out) {
    out.clear();
    if (count < 0) {
        ok_ = false;
        return false;
    }
    for (int32_t i = 0; i < count && ok_; ++i) {
        // Two statements fix x before y; as arguments of one call their order would be
        // unspecified.
        const float x = f32();
        const float y = f32();
        if (ok_) out.emplace_back(x, y);
    }
    if (!ok_) out.clear();
    return ok_;
}

std::string DecodeNameField(const char* field, std::size_t size) {
    const std::string text = tn::ReadNameField(field, size);
    return tn::IsValidUtf8(text) ? text : tn::Windows1252ToUtf8(text);
}

std::string BlockReader::name() {
    char field[kEntityNameField];
    if (!raw(field, sizeof field)) return std::string();
    return DecodeNameField(field, sizeof field);
}

void BlockReader::account(long long nested) {
    if (nested < 0)
        ok_ = false;
    else
        bytes_ += nested;
}
