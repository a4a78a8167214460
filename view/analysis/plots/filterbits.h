// The result filter list's cell marks: each filter owns one bit of a 32-bit word (at most 31
// filters, bit 31 never used); per cell, the bits of the filters the cell passes. A cell passes
// the list when its bits equal the bits in use, i.e. when it passes every filter.
//
// Invariants: 1. a row's bit is set in usedBits exactly while the row exists; 2. a cell never
// holds a bit outside usedBits; 3. freeing a row clears its bit from every cell first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CResultFilterBits {
public:
    static constexpr int kMaxFilters = 31;

    struct Row {
        std::string path;
        int32_t bit = 0;
    };

    CResultFilterBits(int nx, int ny, int nz);

    // Adds a row whose file's criterion each cell passes where passes[c] != 0 (flat
    // i + nx (j + ny k), one per cell). Returns its bit; 0 and nothing changed when the list
    // is full (the caller shows "You cannot add filters no more.") or `passes` is not one
    // per cell (a file of another mesh: refused, so it never takes a bit every cell fails).
    int32_t AddFilter(const std::string& path, const std::vector<uint8_t>& passes);
    // Edit: the row takes the new path and its cells are marked again from the new file.
    // False (nothing changed) for a bad row or a mask of another size.
    bool ReplaceFilter(std::size_t row, const std::string& path, const std::vector<uint8_t>& passes);
    // Delete: clears the row's bit in every cell and frees it for the next filter.
    bool RemoveFilter(std::size_t row);
    void RemoveAll();

    // The document's mask (1 shown, 0 hidden) for the whole list (Preview and OK) or one row
    // (its selection); per cell, same order as `passes`.
    std::vector<int32_t> CombinedMask() const;
    std::vector<int32_t> RowMask(std::size_t row) const;

    const std::vector<Row>& Rows() const { return rows_; }
    int32_t UsedBits() const { return usedBits_; }
    const std::vector<int32_t>& CellBits() const { return cellBits_; }

private:
    std::size_t cells_;
    std::vector<int32_t> cellBits_;
    int32_t usedBits_ = 0;
    std::vector<Row> rows_;
};
