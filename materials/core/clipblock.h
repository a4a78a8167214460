// The copy block of materials or a category between open databases, and its bytes on the
// clipboard under the format "tnmaterials Clipboard Format".
//
// Bytes: 32-bit little-endian words.
//   word      kind 1 (materials)            kind 2 (category)
//   0         1                             2
//   1         source document identity      source document identity
//   2         number of keys N (>= 1)       MDB_ID of the category
//   3..N+2    the MAT_IDs in list order     -
//   then      process id, process token     process id, process token
// A kind 1 block is (N + 5) * 4 bytes, a kind 2 block 20 bytes. The identity is a number the
// session got when it was made (never an address), and the trailer names the process that
// wrote the block: another process (or a later one with the same process id) never finds a
// source document in it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tnmat {

class CMaterialSession;

inline constexpr const char* kClipboardFormatName = "tnmaterials Clipboard Format";

enum ClipKind : int { kClipEmpty = 0, kClipMaterials = 1, kClipCategory = 2 };

class CClipboardForTQDBASE {
public:
    int kind = kClipEmpty;
    CMaterialSession* source = nullptr; // the document the block was taken from
    std::vector<int> keys;              // kind 1: MAT_IDs in list order
    int category = 0;                   // kind 1: the source's current category; kind 2: the category

    // The block's bytes for the clipboard; empty for kind 1 without keys, for kind 0 and for
    // another kind, or without a source.
    std::vector<uint8_t> Encode() const;

    // What a block read back says. `identity`, `pid` and `token` name the source.
    struct Block {
        int kind = kClipEmpty;
        uint32_t identity = 0;
        uint32_t pid = 0;
        uint32_t token = 0;
        std::vector<int> keys;
        int category = 0;
    };
    // The block of `bytes`; none for a size that is not a whole block of its kind (kind 1
    // with no key or a count that disagrees with the size, kind 2 of another size, another
    // kind).
    static std::optional<Block> Decode(std::span<const uint8_t> bytes);

    // Reads a block: kind, keys and category taken, and the source resolved among the open
    // sessions of this process. 1 for a materials block, 0 otherwise (a category block is
    // read but answers 0); `source` stays null when no open session matches.
    int ReadBlock(std::span<const uint8_t> bytes);
};

// The random number that tells this process's blocks from those of an earlier process with
// the same process id; made once per process.
uint32_t ProcessToken();

} // namespace tnmat
