// Field readers and writers of the entity and shape records in the project and mesh files.
//
// Like the block reader of blockio.h they keep a sticky failure flag and count the bytes
// consumed, and add what the entity records need on top: 256-byte narrow names, vectors,
// matrices and raw byte runs. A reader never sizes an allocation from a count read from the
// file; lists grow only as far as the stream really holds data.
#pragma once

#include "common/vecmath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ZIF_FILE;

// Every narrow name field of the entity records: at most 255 bytes of text, zero-padded.
constexpr std::size_t kEntityNameField = 256;

// Told the running byte count of a long read (the project loader's progress bar); may be empty.
using ReadProgress = std::function<void(long long bytes)>;

class RecordWriter {
public:
    explicit RecordWriter(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    long long bytes() const { return bytes_; }

    void i32(int32_t v);
    void u32(uint32_t v);
    void f32(float v);
    void vec3(const Float3& v);
    void matrix(const matrix_t& m);
    void name(std::string_view text); // a 256-byte narrow field
    void raw(const void* p, std::size_t n);
    // Marks the writer failed (a nested block reported a failed stream).
    void fail() { ok_ = false; }

private:
    ZIF_FILE* f_;
    long long bytes_ = 0;
    bool ok_ = true;
};

class RecordReader {
public:
    explicit RecordReader(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    long long bytes() const { return bytes_; }
    ZIF_FILE* stream() const { return f_; }

    int32_t i32();
    uint32_t u32();
    float f32();
    Float3 vec3();
    void matrix(matrix_t& m);
    // A 256-byte narrow field, the text up to the first zero; text that is not valid UTF-8
    // (a damaged or foreign file) reads as an empty name.
    std::string name();
    bool raw(void* p, std::size_t n);
    // Adds the bytes a nested loader reported; a negative count marks the reader failed.
    void account(long long nested);

private:
    ZIF_FILE* f_;
    long long bytes_ = 0;
    bool ok_ = true;
};
