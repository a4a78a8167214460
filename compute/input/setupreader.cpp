#include "compute/input/setupreader.h"

#include <charconv>
#include <cstring>

namespace tn::compute {

namespace {

// White space as the C locale's isspace sees it.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

constexpr std::size_t kNameField = 256;

} // namespace

SetupReader::SetupReader(std::string_view data, int encoding, std::string fileName)
    : data_(data), encoding_(encoding), fileName_(std::move(fileName)) {}

void SetupReader::Fail(const char* item, std::string_view what) const {
    std::string msg = fileName_;
    msg += ": ";
    msg += section_.empty() ? std::string("header") : section_;
    msg += ": ";
    msg += item ? item : "value";
    msg += ": ";
    msg += what;
    throw InputError(msg);
}

void SetupReader::SkipSpace() {
    while (pos_ < data_.size() && IsSpace(data_[pos_]))
        ++pos_;
}

void SetupReader::Bytes(void* out, std::size_t n, const char* item) {
    if (remaining() < n) Fail(item, "the file ends early");
    std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
}

int32_t SetupReader::Int(const char* item) {
    if (binary()) {
        unsigned char b[4];
        Bytes(b, 4, item);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                    (static_cast<uint32_t>(b[2]) << 16) |
                                    (static_cast<uint32_t>(b[3]) << 24));
    }
    SkipSpace();
    if (pos_ >= data_.size()) Fail(item, "the file ends early");
    const char* first = data_.data() + pos_;
    const char* last = data_.data() + data_.size();
    if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc::result_out_of_range) Fail(item, "the number is out of range");
    if (ec != std::errc()) Fail(item, "not a whole number");
    pos_ = static_cast<std::size_t>(end - data_.data());
    return v;
}

float SetupReader::Float(const char* item) {
    if (binary()) {
        const int32_t bits = Int(item);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    SkipSpace();
    if (pos_ >= data_.size()) Fail(item, "the file ends early");
    const char* first = data_.data() + pos_;
    const char* last = data_.data() + data_.size();
    if (*first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) Fail(item, "the number is out of range");
    if (ec != std::errc()) Fail(item, "not a number");
    pos_ = static_cast<std::size_t>(end - data_.data());
    return v;
}

std::string_view SetupReader::Token(const char* item) {
    SkipSpace();
    if (pos_ >= data_.size()) Fail(item, "the file ends early");
    const std::size_t start = pos_;
    // "%255s": at most 255 bytes; the rest of a longer word stays for the next read.
    while (pos_ < data_.size() && !IsSpace(data_[pos_]) && pos_ - start < kNameField - 1)
        ++pos_;
    return data_.substr(start, pos_ - start);
}

std::string SetupReader::Word(const char* item) {
    if (binary()) {
        char field[kNameField];
        Bytes(field, kNameField, item);
        return std::string(field, strnlen(field, kNameField));
    }
    return std::string(Token(item));
}

std::string SetupReader::NameLine(const char* item) {
    if (binary()) return Word(item);
    for (;;) {
        if (pos_ >= data_.size()) Fail(item, "the file ends early");
        std::size_t end = data_.find('\n', pos_);
        end = end == std::string_view::npos ? data_.size() : end + 1;
        const std::string_view line = data_.substr(pos_, end - pos_);
        bool blank = true;
        for (char c : line)
            if (!IsSpace(c)) blank = false;
        if (blank) {
            pos_ = end;
            continue;
        }
        if (line.size() > kNameField - 1) Fail(item, "the name is longer than 255 bytes");
        pos_ = end;
        return std::string(line);
    }
}

int32_t SetupReader::Count(const char* item, std::size_t minBytesText, std::size_t bytesBinary) {
    const int32_t n = Int(item);
    if (n < 0) Fail(item, "negative count " + std::to_string(n));
    const std::size_t per = binary() ? bytesBinary : minBytesText;
    if (per > 0 && static_cast<uint64_t>(n) > remaining() / per)
        Fail(item, "count " + std::to_string(n) + " exceeds what the rest of the file holds");
    return n;
}

std::string_view SetupReader::GetLine(std::size_t bufSize) {
    if (pos_ >= data_.size() || bufSize < 2) return {};
    const std::size_t limit = bufSize - 1;
    std::size_t end = pos_;
    while (end < data_.size() && end - pos_ < limit) {
        if (data_[end++] == '\n') break;
    }
    const std::string_view line = data_.substr(pos_, end - pos_);
    pos_ = end;
    return line;
}

void SetupReader::SkipSectionLabel() {
    if (binary()) return;
    for (;;) {
        const std::string_view piece = GetLine(kNameField);
        if (piece.empty()) return; // end of file: the next value read reports it
        for (char c : piece)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    }
}

bool SetupReader::AtEnd() const {
    if (binary()) return pos_ >= data_.size();
    for (std::size_t i = pos_; i < data_.size(); ++i)
        if (!IsSpace(data_[i]) && data_[i] != '\0') return false;
    return true;
}

void DropCarriageReturns(std::string& text) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < text.size(); ++r) {
        if (text[r] == '\r' && r + 1 < text.size() && text[r + 1] == '\n') continue;
        text[w++] = text[r];
    }
    text.resize(w);
}

}  // namespace tn::compute
