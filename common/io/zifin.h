// A read stream over a file of the container (compressed or plain) with 64-bit positions:
// the container's seek takes 32-bit offsets, so longer moves go in steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/io/filezif.h"

namespace tn {

class ZifIn {
public:
    explicit ZifIn(const std::string& path);
    ~ZifIn();
    ZifIn(const ZifIn&) = delete;
    ZifIn& operator=(const ZifIn&) = delete;

    explicit operator bool() const { return m_zf != nullptr; }
    // Reads exactly n bytes; false (and the bytes that came in place) on a short read.
    bool Read(void* out, std::size_t n);
    bool I32(int32_t& v) { return Read(&v, 4); }
    bool F32(float& v) { return Read(&v, 4); }
    int64_t Length() const { return m_length; }
    int64_t Pos() const;
    // Moves to an absolute position inside the data (the end itself included).
    bool SeekTo(int64_t pos);
    void Close();

private:
    ZIF_FILE* m_zf = nullptr;
    int64_t m_length = 0;
};

} // namespace tn
