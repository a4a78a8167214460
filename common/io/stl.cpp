#include "common/io/stl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>

namespace tn::stl {

namespace {

constexpr std::size_t kWordMax = 160; // longer words are cut: a bounded read, never an overrun

uint32_t getU32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads a whole line (the newline consumed); false at the end of the file with nothing read.
bool readLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

bool iequals(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// strtof in the C locale, whatever the process's locale: the value of a number beyond the
// float range (infinite, or the nearest small value) that from_chars does not give.
float strtofC(const std::string& s) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtof_l(s.c_str(), nullptr, c);
}

} // namespace

long long FileLength(std::FILE* f) {
    const long pos = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long len = std::ftell(f);
    std::fseek(f, pos, SEEK_SET);
    return len;
}

bool IsBinary(const unsigned char* head, std::size_t headSize, unsigned long long length) {
    if (length < kBinaryHeaderSize || headSize < kBinaryHeaderSize) return false;
    // A length that is exactly the header plus the stated facets is binary, whatever bytes the
    // coordinates happen to have (small positive values and zero normals are all ASCII-range).
    const unsigned long long count = getU32(head + 80);
    if (length == kBinaryHeaderSize + kBinaryFacetSize * count) return true;
    for (std::size_t i = kBinaryHeaderSize; i < headSize && i < kBinaryHeaderSize + kBinaryProbeSize; ++i)
        if (head[i] > 0x7F) return true;
    return false;
}

bool IsBinaryFile(std::FILE* f) {
    unsigned char head[kBinaryHeaderSize + kBinaryProbeSize] = {};
    const long long length = FileLength(f);
    std::rewind(f);
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
    return length >= 0 && IsBinary(head, got, static_cast<unsigned long long>(length));
}

BinaryReader::BinaryReader(std::FILE* f) : f_(f) {
    const long long length = FileLength(f);
    unsigned char head[kBinaryHeaderSize];
    std::rewind(f);
    if (std::fread(head, 1, kBinaryHeaderSize, f) != kBinaryHeaderSize) return;
    hasHeader_ = true;
    count_ = getU32(head + 80);
    room_ = length > static_cast<long long>(kBinaryHeaderSize)
                ? static_cast<unsigned long long>(length - static_cast<long long>(kBinaryHeaderSize)) /
                      kBinaryFacetSize
                : 0;
}

BinaryFacets BinaryReader::read(std::size_t want) {
    if (!hasHeader_ || want == 0) return {bytes_.data(), 0};
    if (bytes_.size() < want * kBinaryFacetSize) bytes_.resize(want * kBinaryFacetSize);
    return {bytes_.data(), std::fread(bytes_.data(), kBinaryFacetSize, want, f_)}; // whole facets only
}

AsciiReader::AsciiReader(std::FILE* f, Tokens tokens) : f_(f), tokens_(tokens) {
    std::rewind(f);
    std::string line;
    readLine(f, line); // the whole first line goes, however long the solid's name is
}

long long AsciiReader::EstimateFacets(std::FILE* f) {
    const long long length = FileLength(f);
    std::string line;
    std::rewind(f);
    readLine(f, line);
    const long long afterFirst = std::ftell(f);
    long long afterFacet = -1;
    while (readLine(f, line)) {
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (line.find("endfacet") != std::string::npos) {
            afterFacet = std::ftell(f);
            break;
        }
    }
    std::rewind(f);
    const long long span = afterFacet - afterFirst;
    return afterFacet < 0 || span <= 0 ? 0 : length / span;
}

// One whitespace-delimited word of at most kWordMax characters (the rest of a longer one is
// skipped), or as fscanf's "%79s" reads it; false at the end of the file.
bool AsciiReader::word(std::string& out) {
    out.clear();
    if (tokens_ == Tokens::Scanf) {
        char w[80];
        if (std::fscanf(f_, "%79s", w) != 1) return false;
        out = w;
        return true;
    }
    int c;
    do {
        c = std::fgetc(f_);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) {
        if (out.size() < kWordMax) out.push_back(static_cast<char>(c));
        c = std::fgetc(f_);
    }
    return true;
}

// A float in the C locale's form. A number that is NaN, infinite or beyond the float range is
// NotFinite (`out` then as strtof gives it); a word that is no number is Bad. With
// Tokens::Scanf, what fscanf makes of it (NotFinite only for NaN and infinite values).
AsciiReader::Num AsciiReader::number(float& out) {
    if (tokens_ == Tokens::Scanf) {
        const int n = std::fscanf(f_, "%f", &out);
        if (n == EOF) return Num::End;
        if (n != 1) return Num::Bad;
        return std::isfinite(out) ? Num::Ok : Num::NotFinite;
    }
    if (!word(word_)) return Num::End;
    std::string_view s(word_);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ptr != s.data() + s.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Num::Bad;
    if (ec != std::errc()) {
        out = strtofC(std::string(s));
        return Num::NotFinite;
    }
    return std::isfinite(out) ? Num::Ok : Num::NotFinite;
}

AsciiReader::Result AsciiReader::next(Facet& out) {
    Result r;
    if (!word(word_) || iequals(word_, "ENDSOLID") || iequals(word_, "END")) return r; // End
    auto keyword = [&](int part, const char* expected) {
        if (!word(word_)) return false;
        if (r.wrongKeyword == kNoPart && !iequals(word_, expected)) r.wrongKeyword = part;
        return true;
    };
    auto stop = [&](Step step, int part) {
        r.step = step;
        r.stoppedIn = part;
        return r;
    };
    // Three numbers; false with the step to stop with.
    auto triple = [&](float* v, unsigned& nonFinite, unsigned firstBit, Step& failed) {
        for (int c = 0; c < 3; ++c) {
            const Num n = number(v[c]);
            if (n == Num::End || n == Num::Bad) {
                failed = n == Num::End ? Step::Short : Step::Bad;
                return false;
            }
            if (n == Num::NotFinite) nonFinite |= 1u << (firstBit + unsigned(c));
        }
        return true;
    };
    if (!iequals(word_, "facet")) r.wrongKeyword = kNormal;
    if (!keyword(kNormal, "normal")) return stop(Step::Short, kNormal);
    Step failed = Step::Short;
    if (!triple(out.normal, r.nonFiniteNormal, 0, failed)) return stop(failed, kNormal);
    if (!keyword(kLoop, "outer") || !keyword(kLoop, "loop")) return stop(Step::Short, kLoop);
    for (int k = 0; k < 3; ++k) {
        if (!keyword(kCorner, "vertex")) return stop(Step::Short, kCorner);
        if (!triple(out.corner[k], r.nonFiniteCorner, 3u * unsigned(k), failed)) return stop(failed, kCorner);
        ++r.corners;
    }
    if (!keyword(kClose, "endloop") || !keyword(kClose, "endfacet")) return stop(Step::Short, kClose);
    r.step = Step::Facet;
    return r;
}

} // namespace tn::stl
