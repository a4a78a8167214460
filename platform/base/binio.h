// Little-endian binary readers and writers over a byte buffer or a FILE*.
//
// Every fixed record of the suite's file formats is read and written through these.
// Readers are bounds-checked: a short read sets a sticky failure flag, fills the
// destination with zeros and makes every later read fail too, so a caller may read a
// whole record and check ok() once. Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

// Reads from a caller-owned buffer that must outlive the reader.
class ByteReader {
public:
    ByteReader(const void* data, std::size_t size);

    bool ok() const { return ok_; }
    std::size_t pos() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }

    bool seek(std::size_t pos);  // beyond size(): fails
    bool skip(std::size_t n);
    bool readBytes(void* out, std::size_t n);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int16_t i16();
    int32_t i32();
    int64_t i64();
    float f32();
    double f64();
    // A narrow name field of fieldBytes bytes: the text up to the first NUL (or the whole field).
    std::string nameField(std::size_t fieldBytes);
    // A UTF-16LE field of `units` code units: the text up to the first NUL unit, as UTF-8.
    std::string nameField16(std::size_t units);

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Appends to an owned, growable buffer.
class ByteWriter {
public:
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i16(int16_t v);
    void i32(int32_t v);
    void i64(int64_t v);
    void f32(float v);
    void f64(double v);
    void bytes(const void* p, std::size_t n);
    // Writes `text` as a zero-padded narrow field of fieldBytes bytes (at most fieldBytes-1
    // bytes of text, cut at a UTF-8 character boundary).
    void nameField(std::string_view text, std::size_t fieldBytes);
    // Writes UTF-8 `text` as a zero-padded UTF-16LE field of `units` code units (at most units-1).
    void nameField16(std::string_view text, std::size_t units);

    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t>& data() { return buf_; }
    std::size_t size() const { return buf_.size(); }

private:
    std::vector<uint8_t> buf_;
};

// Reads from a caller-owned FILE* (not closed here). Same failure rules as ByteReader;
// eof() tells a clean end (nothing more to read) apart from a short record.
class FileReader {
public:
    explicit FileReader(std::FILE* f);

    bool ok() const { return ok_; }
    bool eof() const;
    bool readBytes(void* out, std::size_t n);
    bool skip(std::size_t n);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int16_t i16();
    int32_t i32();
    int64_t i64();
    float f32();
    double f64();
    std::string nameField(std::size_t fieldBytes);
    std::string nameField16(std::size_t units);

private:
    std::FILE* f_;
    bool ok_ = true;
};

// Writes to a caller-owned FILE* through the checked file layer (fileio.h); the first failed
// write makes ok() false and later writes do nothing.
class FileWriter {
public:
    explicit FileWriter(std::FILE* f);

    bool ok() const { return ok_; }
    void u8(uint8_t v);
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i16(int16_t v);
    void i32(int32_t v);
    void i64(int64_t v);
    void f32(float v);
    void f64(double v);
    void bytes(const void* p, std::size_t n);
    void nameField(std::string_view text, std::size_t fieldBytes);
    void nameField16(std::string_view text, std::size_t units);

private:
    std::FILE* f_;
    bool ok_ = true;
};

}  // namespace tn
