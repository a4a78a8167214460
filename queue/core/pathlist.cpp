#include "queue/core/pathlist.h"

#include "platform/base/text.h"

#include <algorithm>

namespace tn::queue {
namespace {

class Reader {
public:
    Reader(const uint8_t* d, std::size_t n) : data_(d), size_(n) {}
    std::size_t Left() const { return size_ - at_; }
    bool Get(uint64_t& v, int bytes) {
        if (Left() < std::size_t(bytes)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t(data_[at_ + i]) << (8 * i);
        at_ += std::size_t(bytes);
        return true;
    }
    const uint8_t* Take(std::size_t n) {
        const uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The framework's length prefix: the length in characters and their size (1 or 2 bytes).
bool ReadLength(Reader& r, uint64_t& length, int& charSize) {
    charSize = 1;
    uint64_t v = 0;
    if (!r.Get(v, 1)) return false;
    if (v < 0xFF) return length = v, true;
    if (!r.Get(v, 2)) return false;
    if (v == 0xFFFE) {
        charSize = 2;
        if (!r.Get(v, 1)) return false;
        if (v < 0xFF) return length = v, true;
        if (!r.Get(v, 2)) return false;
    }
    if (v < 0xFFFF) return length = v, true;
    if (!r.Get(v, 4)) return false;
    if (v < 0xFFFFFFFF) return length = v, true;
    return r.Get(length, 8);
}

std::string Slashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

void PutLength(std::vector<uint8_t>& out, uint64_t n) {
    auto put = [&](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    if (n < 0xFF) return put(n, 1);
    put(0xFF, 1);
    if (n < 0xFFFE) return put(n, 2);
    put(0xFFFF, 2);
    put(n, 4);
}

} // namespace

bool ReadPathList(const uint8_t* data, std::size_t size, std::vector<std::string>& paths, std::string* error) {
    paths.clear();
    auto fail = [&](const char* why) {
        paths.clear();
        if (error) *error = why;
        return false;
    };
    Reader r(data, data ? size : 0);
    uint64_t count = 0;
    if (!r.Get(count, 4)) return fail("the list ends before its count");
    // Every path takes at least its one-byte length.
    if (count > r.Left()) return fail("the count is larger than the list");
    paths.reserve(std::size_t(std::min<uint64_t>(count, 4096)));
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        int charSize = 1;
        if (!ReadLength(r, length, charSize)) return fail("a path's length is cut short");
        if (length > r.Left() / std::size_t(charSize)) return fail("a path is longer than the list");
        const uint8_t* p = r.Take(std::size_t(length) * std::size_t(charSize));
        if (charSize == 1) {
            paths.push_back(Slashes(Windows1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length))));
        } else {
            std::u16string u16(std::size_t(length), u'\0');
            for (std::size_t k = 0; k < length; ++k) u16[k] = char16_t(p[2 * k] | (p[2 * k + 1] << 8));
            paths.push_back(Slashes(Utf16ToUtf8(u16)));
        }
    }
    return true;
}

std::vector<uint8_t> WritePathList(const std::vector<std::string>& paths) {
    std::vector<uint8_t> out;
    const uint32_t count = uint32_t(paths.size());
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(count >> (8 * i)));
    for (const std::string& path : paths) {
        const bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return uint8_t(c) < 0x80; });
        if (ascii) {
            PutLength(out, path.size());
            out.insert(out.end(), path.begin(), path.end());
        } else {
            const std::u16string u16 = Utf8ToUtf16(path);
            out.push_back(0xFF);
            out.push_back(0xFE);
            out.push_back(0xFF);
            PutLength(out, u16.size());
            for (char16_t c : u16) {
                out.push_back(uint8_t(c));
                out.push_back(uint8_t(c >> 8));
            }
        }
    }
    return out;
}

} // namespace tn::queue
