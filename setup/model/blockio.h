// Little-endian 4-byte fields of the model's project-file blocks over a container stream.
//
// A block writer or reader keeps a sticky failure flag, so an object writes or reads its
// whole block and checks ok() once. The reader counts the bytes it consumed (what the
// blocks' load functions return) and never trusts a count read from the file to size an
// allocation: lists grow only as far as the stream really holds data.
#pragma once

#include "common/vecmath.h"

#include <cstdint>
#include <vector>

struct ZIF_FILE;

class BlockWriter {
public:
    explicit BlockWriter(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    void i32(int32_t v);
    void f32(float v);
    void pairs(const std::vector<Float2>& points);

private:
    void put(const void* p, std::size_t n);
    ZIF_FILE* f_;
    bool ok_ = true;
};

class BlockReader {
public:
    explicit BlockReader(ZIF_FILE* f) : f_(f) {}
    bool ok() const { return ok_; }
    long long bytes() const { return bytes_; }
    int32_t i32();
    float f32();
    // Reads `count` (x, y) pairs; fails for a negative count or a stream that ends early.
    bool pairs(int32_t count, std::vector<Float2>& out);

private:
    bool get(void* p, std::size_t n);
    ZIF_FILE* f_;
    long long bytes_ = 0;
    bool ok_ = true;
};
