#include "platform/base/binio.h"

#include "platform/base/fileio.h"
#include "platform/base/text.h"

#include <bit>
#include <cstring>

namespace tn {

namespace {

static_assert(std::endian::native == std::endian::little, "the byte layouts assume a little-endian host");

template <class T> T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string Utf16FieldToUtf8(const uint8_t* p, std::size_t units) {
    std::u16string s;
    for (std::size_t i = 0; i < units; ++i) {
        const auto u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (u == 0) break;
        s += u;
    }
    return Utf16ToUtf8(s);
}

// The UTF-16LE bytes of a zero-padded field; a surrogate pair is never split at the cut.
std::vector<uint8_t> Utf16Field(std::string_view text, std::size_t units) {
    std::vector<uint8_t> out(units * 2, 0);
    if (units == 0) return out;
    std::u16string s = Utf8ToUtf16(text);
    const std::size_t nul = s.find(u'\0');
    if (nul != std::u16string::npos) s.resize(nul);
    std::size_t n = std::min(s.size(), units - 1);
    if (n > 0 && n < s.size() && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = static_cast<uint8_t>(s[i] & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
    }
    return out;
}

std::vector<char> NarrowField(std::string_view text, std::size_t fieldBytes) {
    std::vector<char> out(fieldBytes, 0);
    WriteNameField(text, out.data(), fieldBytes);
    return out;
}

} // namespace

// ---------------------------------------------------------------- ByteReader

ByteReader::ByteReader(const void* data, std::size_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

bool ByteReader::seek(std::size_t pos) {
    if (!ok_ || pos > size_) {
        ok_ = false;
        return false;
    }
    pos_ = pos;
    return true;
}

bool ByteReader::skip(std::size_t n) {
    if (!ok_ || n > remaining()) {
        ok_ = false;
        return false;
    }
    pos_ += n;
    return true;
}

bool ByteReader::readBytes(void* out, std::size_t n) {
    if (!ok_ || n > remaining()) {
        ok_ = false;
        if (n > 0) std::memset(out, 0, n);
        return false;
    }
    if (n > 0) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

// The buffer and FILE* classes share their typed readers and writers; each class supplies
// only readBytes() or bytes(), which carry the failure rules.
#define TN_READ_SCALAR(Class, Name, T)                                                                       \
    T Class::Name() {                                                                                        \
        uint8_t b[sizeof(T)];                                                                                \
        readBytes(b, sizeof b);                                                                              \
        return Load<T>(b);                                                                                   \
    }

#define TN_READ_ALL(Class)                                                                                   \
    TN_READ_SCALAR(Class, u8, uint8_t)                                                                       \
    TN_READ_SCALAR(Class, u16, uint16_t)                                                                     \
    TN_READ_SCALAR(Class, u32, uint32_t)                                                                     \
    TN_READ_SCALAR(Class, u64, uint64_t)                                                                     \
    TN_READ_SCALAR(Class, i16, int16_t)                                                                      \
    TN_READ_SCALAR(Class, i32, int32_t)                                                                      \
    TN_READ_SCALAR(Class, i64, int64_t)                                                                      \
    TN_READ_SCALAR(Class, f32, float)                                                                        \
    TN_READ_SCALAR(Class, f64, double)                                                                       \
    std::string Class::nameField(std::size_t fieldBytes) {                                                   \
        std::vector<char> b(fieldBytes);                                                                     \
        if (!readBytes(b.data(), fieldBytes)) return {};                                                     \
        return ReadNameField(b.data(), fieldBytes);                                                          \
    }                                                                                                        \
    std::string Class::nameField16(std::size_t units) {                                                      \
        std::vector<uint8_t> b(units * 2);                                                                   \
        if (!readBytes(b.data(), b.size())) return {};                                                       \
        return Utf16FieldToUtf8(b.data(), units);                                                            \
    }

TN_READ_ALL(ByteReader)

// ---------------------------------------------------------------- ByteWriter

void ByteWriter::bytes(const void* p, std::size_t n) {
    if (n == 0) return;
    const auto* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
}

#define TN_WRITE_SCALAR(Class, Name, T)                                                                      \
    void Class::Name(T v) {                                                                                  \
        bytes(&v, sizeof v);                                                                                 \
    }

#define TN_WRITE_ALL(Class)                                                                                  \
    TN_WRITE_SCALAR(Class, u8, uint8_t)                                                                      \
    TN_WRITE_SCALAR(Class, u16, uint16_t)                                                                    \
    TN_WRITE_SCALAR(Class, u32, uint32_t)                                                                    \
    TN_WRITE_SCALAR(Class, u64, uint64_t)                                                                    \
    TN_WRITE_SCALAR(Class, i16, int16_t)                                                                     \
    TN_WRITE_SCALAR(Class, i32, int32_t)                                                                     \
    TN_WRITE_SCALAR(Class, i64, int64_t)                                                                     \
    TN_WRITE_SCALAR(Class, f32, float)                                                                       \
    TN_WRITE_SCALAR(Class, f64, double)                                                                      \
    void Class::nameField(std::string_view text, std::size_t fieldBytes) {                                   \
        const std::vector<char> b = NarrowField(text, fieldBytes);                                           \
        bytes(b.data(), b.size());                                                                           \
    }                                                                                                        \
    void Class::nameField16(std::string_view text, std::size_t units) {                                      \
        const std::vector<uint8_t> b = Utf16Field(text, units);                                              \
        bytes(b.data(), b.size());                                                                           \
    }

TN_WRITE_ALL(ByteWriter)

// ---------------------------------------------------------------- FileReader

FileReader::FileReader(std::FILE* f) : f_(f) {
    if (!f_) ok_ = false;
}

bool FileReader::eof() const {
    if (!f_) return true;
    const int c = std::getc(f_);
    if (c == EOF) return true;
    std::ungetc(c, f_);
    return false;
}

bool FileReader::readBytes(void* out, std::size_t n) {
    if (!ok_) {
        if (n > 0) std::memset(out, 0, n);
        return false;
    }
    const std::size_t got = n > 0 ? std::fread(out, 1, n, f_) : 0;
    if (got != n) {
        ok_ = false;
        std::memset(out, 0, n);
        return false;
    }
    return true;
}

bool FileReader::skip(std::size_t n) {
    uint8_t chunk[4096];
    while (n > 0) {
        const std::size_t step = std::min(n, sizeof chunk);
        if (!readBytes(chunk, step)) return false;
        n -= step;
    }
    return ok_;
}

TN_READ_ALL(FileReader)

// ---------------------------------------------------------------- FileWriter

FileWriter::FileWriter(std::FILE* f) : f_(f) {
    if (!f_) ok_ = false;
}

void FileWriter::bytes(const void* p, std::size_t n) {
    if (!ok_ || n == 0) return;
    if (Write(f_, p, n) != n) ok_ = false;
}

TN_WRITE_ALL(FileWriter)

} // namespace tn
