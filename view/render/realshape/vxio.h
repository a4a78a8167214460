// Byte streams of the RealShape file: little-endian records through the compressed container.
// The reader knows how many bytes are left, so a count read from the file is checked against
// them before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/io/filezif.h"

namespace tn::realshape {

class VXWriter {
public:
    explicit VXWriter(ZIF_FILE* zf) : m_zf(zf) {}
    // Sticky: once a write fails every later one is skipped and Ok() stays false.
    void Bytes(const void* p, std::size_t n) {
        if (m_ok && n > 0 && ZifWrite(p, 1, n, m_zf) != n) m_ok = false;
    }
    void I32(int32_t v) { Bytes(&v, 4); }
    bool Ok() const { return m_ok; }

private:
    ZIF_FILE* m_zf;
    bool m_ok = true;
};

class VXReader {
public:
    // `length` is the stream's total length; reading starts at its beginning.
    VXReader(ZIF_FILE* zf, int64_t length) : m_zf(zf), m_left(length) {}
    bool Bytes(void* p, std::size_t n) {
        if (!m_ok || static_cast<int64_t>(n) > m_left) return m_ok = false;
        if (n > 0 && ZifRead(p, 1, n, m_zf) != n) return m_ok = false;
        m_left -= static_cast<int64_t>(n);
        return true;
    }
    bool I32(int32_t& v) { return Bytes(&v, 4); }
    // A count followed by that many records of `recordSize` bytes: refused when negative or
    // when the records cannot fit in the bytes left. Negative counts are not written by us.
    bool Count(int32_t& n, std::size_t recordSize) {
        if (!I32(n)) return false;
        if (n < 0 || static_cast<int64_t>(n) * static_cast<int64_t>(recordSize) > m_left) return m_ok = false;
        return true;
    }
    template <class T> bool Array(std::vector<T>& out, int32_t n) {
        out.resize(static_cast<std::size_t>(n));
        return Bytes(out.data(), out.size() * sizeof(T));
    }
    bool Ok() const { return m_ok; }
    int64_t Left() const { return m_left; }

private:
    ZIF_FILE* m_zf;
    int64_t m_left;
    bool m_ok = true;
};

} // namespace tn::realshape
