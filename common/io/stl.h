// STL files, binary and ASCII, read facet by facet as the file holds them. The pre-processor's
// import (setup/model/entity/stlread.cpp) and the post-processor's analyses
// (view/analysis/monitors/stlread.cpp) both read through this; each decides what a facet
// becomes, which faults end its read and what it tells. The reader classifies what it finds
// (numbers that are no numbers, coordinates and normals that are not finite, facets cut short
// or with an unexpected keyword) and leaves the verdict to its caller.
//
// Binary, little-endian:
// | offset   | size | content                                                         |
// | 0        | 80   | header (any bytes, "solid" included)                            |
// | 80       | 4    | uint32 facet count                                              |
// | 84 + 50i | 50   | facet i: normal, three corners (12 floats), 2-byte attribute    |
//
// ASCII: a first line "solid <name>" (skipped whole, however long), then per facet
//   facet normal nx ny nz / outer loop / vertex x y z (three times) / endloop / endfacet
// up to "endsolid" or "end" (any case) where a facet would begin, or the end of the file.
// Words are separated by white space; a word is read up to 160 characters (the rest of a
// longer one is skipped). Numbers are read in the C locale's form, a leading '+' allowed (or,
// for the post-processor's analyses, words and numbers as fscanf reads them: AsciiReader::Tokens).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tn::stl {

constexpr std::size_t kBinaryHeaderSize = 84;
constexpr std::size_t kBinaryFacetSize = 50;
// Bytes after the binary header that tell a binary file by a byte above 127.
constexpr std::size_t kBinaryProbeSize = 128;

// One facet as the file states it: the normal and the three corners, unscaled.
struct Facet {
    float normal[3] = {0, 0, 0};
    float corner[3][3] = {};
};

// The file's length in bytes with its position kept; -1 when it cannot be told.
long long FileLength(std::FILE* f);

// True when the bytes are binary STL: the length is exactly 84 + 50 times the header's count
// (whatever bytes the coordinates happen to have), or one of the 128 bytes after offset 84 is
// above 127. `head` holds the first `headSize` bytes of a file of `length` bytes; shorter
// than 84 bytes is never binary.
bool IsBinary(const unsigned char* head, std::size_t headSize, unsigned long long length);
// The same for an open file: its first 84 + 128 bytes and its length; rewound after.
bool IsBinaryFile(std::FILE* f);

// A little-endian float of a binary facet.
inline float BinaryFloat(const unsigned char* b) {
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

// One binary facet as the file holds it, its floats read where they stand.
class BinaryFacet {
public:
    explicit BinaryFacet(const unsigned char* record) : b_(record) {}
    // Component c of the normal, and coordinate c of corner q.
    float normal(int c) const { return BinaryFloat(b_ + 4 * c); }
    float corner(int q, int c) const { return BinaryFloat(b_ + 12 + 12 * q + 4 * c); }

private:
    const unsigned char* b_;
};

// The facets of one read, in file order.
class BinaryFacets {
public:
    BinaryFacets(const unsigned char* records, std::size_t count) : b_(records), n_(count) {}
    std::size_t size() const { return n_; }
    BinaryFacet operator[](std::size_t k) const { return BinaryFacet(b_ + k * kBinaryFacetSize); }

private:
    const unsigned char* b_;
    std::size_t n_;
};

// Binary facets from the start of a file.
class BinaryReader {
public:
    // Reads the header.
    explicit BinaryReader(std::FILE* f);
    // False when the file is shorter than the header: it has no facet then.
    bool hasHeader() const { return hasHeader_; }
    // The header's facet count as it stands (it may promise more than the file holds).
    uint32_t count() const { return count_; }
    // Whole facets the file holds after the header (0 when its length cannot be told).
    unsigned long long room() const { return room_; }
    // Reads up to `want` facets: fewer only at the end of the file, where a facet cut short is
    // not counted. They stay readable until the next read.
    BinaryFacets read(std::size_t want);

private:
    std::FILE* f_;
    bool hasHeader_ = false;
    uint32_t count_ = 0;
    unsigned long long room_ = 0;
    std::vector<unsigned char> bytes_;
};

// ASCII facets from the start of a file.
class AsciiReader {
public:
    // How words and numbers are read.
    enum class Tokens {
        // Words up to 160 characters (the rest of a longer one skipped); a number is a whole
        // word in the C locale's form, a leading '+' allowed (the pre-processor's import).
        WholeWords,
        // As fscanf reads them: a word is what "%79s" takes (a longer one goes on as the next
        // word; a NUL ends it), a number what "%f" takes in the process's locale, ending where its
        // form ends, the rest of the word read next ("1-2" is two numbers). The analyses of the
        // post-processor have always read so.
        Scanf,
    };
    // Skips the first line.
    explicit AsciiReader(std::FILE* f, Tokens tokens = Tokens::WholeWords);

    enum class Step {
        Facet, // a whole facet was read
        End,   // "endsolid", "end" or the end of the file where a facet would begin
        Short, // the file ended inside a facet
        Bad,   // a word where a number belongs is no number
    };
    // The parts of a facet in file order.
    enum Part : int {
        kNoPart = -1,
        kNormal = 0, // "facet normal" and three numbers
        kLoop = 1,   // "outer loop"
        kCorner = 2, // "vertex" and three numbers, three times
        kClose = 3,  // "endloop endfacet"
    };
    struct Result {
        Step step = Step::End;
        // Short, Bad: the part in which the read stopped.
        int stoppedIn = kNoPart;
        // The first part whose keyword was not the expected one (the read goes on: only the
        // words' places are read, not their spelling), kNoPart when every keyword was right.
        int wrongKeyword = kNoPart;
        // Corners whose three numbers were read (3 for a whole facet).
        int corners = 0;
        // Bit c: normal component c is no finite float (NaN, infinite, or beyond the float
        // range as a number too large or too small); its value is then as strtof gives it.
        unsigned nonFiniteNormal = 0;
        // Bit 3k + c: coordinate c of corner k is no finite float, as above.
        unsigned nonFiniteCorner = 0;
    };
    // Reads the next facet into `out` (the parts read so far when it stops early).
    Result next(Facet& out);

    // The facets the file would hold at the size of its first one, for a progress range:
    // the file's length over the bytes from the end of the first line to the end of the first
    // line that holds "endfacet" (any case). 0 when no line holds it. Rewinds the file.
    static long long EstimateFacets(std::FILE* f);

private:
    enum class Num { Ok, NotFinite, End, Bad };
    bool word(std::string& out);
    Num number(float& out);

    std::FILE* f_;
    Tokens tokens_;
    std::string word_;
};

} // namespace tn::stl
