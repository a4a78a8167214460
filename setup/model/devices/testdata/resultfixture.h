// Test fixtures of progress results: the head written byte by byte after its documented
// layout, as a plain or a compressed container file, in a temporary folder.
#pragma once

#include "common/io/filezif.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace resultfixture {

inline std::string I32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = char(uint32_t(v) >> (8 * i) & 0xff);
    return s;
}

inline std::string F32(float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    return I32(i);
}

// Version text, name length (the name's length unless given), name, 100 bytes, int32,
// float32 x 2, filling fraction, float32, mesh numbers; then some field data.
inline std::string Head(const std::string& name, float filling, int32_t mx, int32_t my, int32_t mz,
                        int32_t nameLength = -2) {
    std::string b = "TQR201";
    b += I32(nameLength == -2 ? int32_t(name.size()) : nameLength);
    b += name;
    b += std::string(100, '\x5a');
    b += I32(3);
    b += F32(12.5f);
    b += F32(0.01f);
    b += F32(filling);
    b += F32(680.0f);
    b += I32(mx) + I32(my) + I32(mz);
    for (int i = 0; i < 64; ++i)
        b += F32(25.0f + float(i));
    return b;
}

inline bool WriteResult(const std::filesystem::path& path, const std::string& bytes, int compressed) {
    ZIF_FILE* f = ZifOpen(path, ZIF_WRITE, compressed, 0);
    if (f == nullptr) return false;
    const bool ok = bytes.empty() || ZifWrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return ZifClose(f) == 0 && ok;
}

// The stream bytes of a container file (plain or compressed); "<unreadable>" on failure.
inline std::string ReadResult(const std::filesystem::path& path) {
    ZIF_FILE* f = ZifOpen(path, ZIF_READ, 0, 0);
    if (f == nullptr) return "<unreadable>";
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = ZifRead(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    const bool bad = ZifError(f) != ZIF_OK;
    ZifClose(f);
    return bad ? "<unreadable>" : out;
}

inline int IsCompressed(const std::filesystem::path& path) {
    ZIF_FILE* f = ZifOpen(path, ZIF_READ, 0, 0);
    if (f == nullptr) return -1;
    const int c = ZifIsCompressed(f);
    ZifClose(f);
    return c;
}

class TempDir {
public:
    explicit TempDir(const char* name)
        : path_(std::filesystem::temp_directory_path() /
                (std::string("tn_devices_") + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace resultfixture
