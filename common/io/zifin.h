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
    // ZifReadAsItComes: n bytes onto the end of `out`, allocated as they come.
    bool ReadAsItComes(std::size_t n, std::string& out) { return m_zf && ZifReadAsItComes(m_zf, n, out); }
    int64_t Length() const { return m_length; }
    // Whether the file is a compressed container (false for a plain file or none).
    bool Compressed() const { return m_zf && ZifIsCompressed(m_zf) == 1; }
    // ZifCheckLayout: the blocks laid out as the writer lays them out (1 for a plain file).
    bool CheckLayout() const { return m_zf && ZifCheckLayout(m_zf) == 1; }
    int64_t Pos() const;
    // Moves to an absolute position inside the data (the end itself included).
    bool SeekTo(int64_t pos);
    void Close();

private:
    ZIF_FILE* m_zf = nullptr;
    int64_t m_length = 0;
};

} // namespace tn
