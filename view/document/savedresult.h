// A saved filter result: a snapshot of one shown result field over the whole mesh, written by
// "Save current result as filter." into a ".frx" file and read back by the result filters,
// which mark the cells whose saved value lies in a range.
//
// File (the compressed container's stream; little-endian, no padding):
//   | offset | size      | field                                                    |
//   | 0      | 12        | nx, ny, nz (int32)                                       |
//   | 12     | 512       | name: 256 UTF-16LE units, zero-terminated, rest zero     |
//   | 524    | 4         | threshold (float32): the document's critical value      |
//   | 528    | 4         | upper (float32): the largest value of the field         |
//   | 532    | 4         | lower (float32): the smallest value                     |
//   | 536    | 4         | flags: bit 0 array 1 present, bit 4 array 2 present     |
//   | 540    | 4 n       | array 1 (n = nx ny nz), i outermost, k fastest           |
//   | then   | 4 n       | array 2                                                  |
// With both arrays, array 1 is a cell state (counts from 0.5) and array 2 the values; with
// array 1 alone it holds the values.
//
// States of a record: empty -(document fills, borrowed)-> borrowing -(Save)-> written
//                     empty -(Load mode 1)-> owning -(Clear)-> empty
// Invariants:
//   1. A borrowed record never frees its arrays.
//   2. The file is written under a temporary name and renamed over the target only when
//      complete; a failed save leaves the old file.
//   3. A failed load leaves the record as it was: sizes are checked against the bytes the
//      file holds before anything is allocated, and every byte is read before it is kept.
#pragma once

#include "view/results/gridarrays.h"

#include <cstdint>
#include <string>

namespace tn::view {

class CSavedResult {
public:
    static constexpr int kHeaderSize = 540;
    static constexpr int kNameUnits = 256;

    CSavedResult() = default;
    virtual ~CSavedResult();
    CSavedResult(const CSavedResult&) = delete;
    CSavedResult& operator=(const CSavedResult&) = delete;

    // 1 when the whole file was written and put in place, 0 otherwise (the old file stays).
    int Save(const std::string& path) const;
    // mode 1 takes the file's sizes (refused for a borrowing record) and allocates the
    // arrays; any other mode requires the record's sizes and arrays. headerOnly 1 reads
    // the header alone (mode 1 then drops the old arrays). 1 on success; 0 for a missing,
    // short or damaged file, another grid in reuse mode, or sizes the file cannot hold.
    int Load(const std::string& path, int mode, int headerOnly);
    // ORs `bit` into marks[i][j][k] for every cell that passes (both arrays: state >= 0.5 and
    // lower <= value <= upper; array 1 alone: lower <= value <= max(threshold, upper)). 0
    // without array 1 (nothing marked), else 1.
    int Apply(GridArray marks, int bit) const;
    // Frees owned arrays; sizes and the borrowed flag back to 0.
    void Clear();

    // The name, cut to 255 units.
    void SetName(const std::u16string& name);

    char16_t name[kNameUnits] = {};
    int32_t nx = 0, ny = 0, nz = 0;
    int32_t flags = 0;
    GridArray array1 = nullptr;
    GridArray array2 = nullptr;
    float lower = 0.0f;
    float upper = 0.0f;
    float threshold = 0.0f;
    int32_t borrowed = 0;
};

} // namespace tn::view
