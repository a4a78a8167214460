// Byte layout of bulk data files and the record reader and writer the pool uses.
//
// A bulk data file is a run of named records. The solver appends one per output step of a
// tracer stream (particles, chill, sand); the post-processor reads them through the pool.
// All integers little-endian; no index, record count or trailer.
//
//   header (20 bytes)
//     magic        16  "_TQBULKDATAFILE_", no terminator
//     version       4  int32; written as 4096, never checked
//   record (back to back up to the end of the file)
//     identifier  256  text form of a CXGuid, NUL-padded (unparsable text: null identifier)
//     name        256  8-bit text, NUL-padded (a field without NUL is taken whole)
//     n             4  uint32, trait text length
//     trait text    n  'name="value";' items; the writer counts a closing NUL in n
//     m             4  uint32, data size
//     data          m  opaque; the name says how to read it
//
// The solver's tracer record: name "PARTICLE_TRACE", traits
//   SEQUENCE="%d";TIME="%f";FILLING_RATE="%f";PARTICLE_COUNT="%d";
// and PARTICLE_COUNT float triples (x, y, z in mm), so m = 12 * PARTICLE_COUNT.
//
// Texts are UTF-8 (the locale's code page here). A record cut short anywhere before the end
// of its m field ends reading quietly: a file the solver is still appending to reads as
// the records it holds so far.
//
// The constants serve any writer of the format; the functions below are the library's own
// and are not exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tnparts {

inline constexpr char kBulkMagic[] = "_TQBULKDATAFILE_";
inline constexpr std::size_t kBulkMagicSize = 16;
inline constexpr int32_t kBulkVersion = 4096;
inline constexpr std::size_t kBulkHeaderSize = 20;
inline constexpr std::size_t kGuidFieldSize = 256;
inline constexpr std::size_t kNameFieldSize = 256;
// No writer of the suite comes near this; a longer trait text inside the file is damage,
// and refusing it keeps a damaged length from sizing a huge buffer.
inline constexpr uint32_t kMaxTraitTextSize = 1u << 20;

// The fixed head of one record and where its parts lie (absolute file positions).
struct BulkRecordHead {
    std::string guidText;
    std::string name;
    int64_t traitPosition = 0;
    uint32_t traitLength = 0;
    int64_t dataPosition = 0;
    uint32_t dataSize = 0;
};

enum class RecordStatus {
    Read,    // a complete head; the data block has been skipped
    End,     // end of the file, or a record cut short
    Damaged, // sizes no writer produces: a trait text over the limit, a data size over 2 GiB
};

// Reads 16 bytes and compares them with the magic, then reads and ignores the version.
bool ReadBulkHeader(std::FILE* file);

// Reads one record head and its trait text into `traitText` (cut at its first NUL) and
// skips the data block. `buffer` is reused between records and grows as needed.
RecordStatus ReadBulkRecord(std::FILE* file, std::vector<char>& buffer, BulkRecordHead& head,
                            std::string_view& traitText);

// Splits a trait text into (name, value) items in their order (duplicates kept):
// items end with ';'; the name is the part before the first '='; the value lies between the
// first and the last '"' (after the only one, when there is one).
std::vector<std::pair<std::string_view, std::string_view>> ParseTraitText(std::string_view text);

// The trait text of `traits` as a writer stores it (without the closing NUL). False when a
// name holds '=', ';', '"' or NUL, or a value holds ';' or NUL: they would read back
// differently.
bool FormatTraitText(const std::vector<std::pair<std::string, std::string>>& traits, std::string& out);

} // namespace tnparts
