// Little-endian fields of the model's project-file and mesh-file blocks over a container
// stream: 4-byte integers and floats, vectors, matrices, 256-byte narrow names, raw bytes.
//
// A block writer or reader keeps a sticky failure flag, so an object writes or reads its
// whole block and checks ok() once. Both count the bytes they moved (what the blocks' load
// functions return). A reader never trusts a count read from the file to size an
// allocation: lists grow only as far as the stream really holds data.
#pragma once

#include "common/math/vecmath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ZIF_FILE;

// Every narrow name field of the project and mesh files: at most 255 bytes of text, zero-padded.
constexpr std::size_t kEntityNameField = 256;

// Told the running byte count of a long read (the project loader's progress bar); may be empty.
using ReadProgress = std::function<void(long long bytes)>;

class BlockWriter {
public:
    explicit BlockWriter(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    long long bytes() const { return bytes_; }

    void i32(int32_t v);
    void u32(uint32_t v);
    void f32(float v);
    void vec3(const Float3& v);
    void matrix(const matrix_t& m);
    void pairs(const std::vector<Float2>& points);
    void name(std::string_view text); // a 256-byte narrow field
    void raw(const void* p, std::size_t n);
    // Marks the writer failed (a nested block reported a failed stream).
    void fail() { ok_ = false; }

private:
    ZIF_FILE* f_;
    long long bytes_ = 0;
    bool ok_ = true;
};

// The text of a narrow name field up to its first zero, as UTF-8. Older projects stored
// names in the Windows code page: a field that is not valid UTF-8 is read as Windows-1252,
// which never fails, so no name comes back empty. Every reader of a name field uses this.
std::string DecodeNameField(const char* field, std::size_t size);

class BlockReader {
public:
    explicit BlockReader(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    long long bytes() const { return bytes_; }
    ZIF_FILE* stream() const { return f_; }

    int32_t i32();
    uint32_t u32();
    float f32();
    Float3 vec3();
    void matrix(matrix_t& m);
    // Reads `count` (x, y) pairs; fails for a negative count or a stream that ends early.
    bool pairs(int32_t count, std::vector<Float2>& out);
    // A 256-byte narrow field through DecodeNameField.
    std::string name();
    bool raw(void* p, std::size_t n);
    // Adds the bytes a nested loader reported; a negative count marks the reader failed.
    void account(long long nested);

private:
    ZIF_FILE* f_;
    long long bytes_ = 0;
    bool ok_ = true;
};
