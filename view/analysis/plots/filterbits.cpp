#include "view/analysis/plots/filterbits.h"

#include <algorithm>
#include <cassert>

CResultFilterBits::CResultFilterBits(int nx, int ny, int nz)
    : cells_(nx > 0 && ny > 0 && nz > 0 ? std::size_t(nx) * std::size_t(ny) * std::size_t(nz) : 0),
      cellBits_(cells_, 0) {}

int32_t CResultFilterBits::AddFilter(const std::string& path, const std::vector<uint8_t>& passes) {
    if (rows_.size() >= kMaxFilters || passes.size() != cells_) return 0;
    int32_t bit = 1;
    while (usedBits_ & bit)
        bit <<= 1;
    assert(bit != 0 && bit != INT32_MIN);
    for (std::size_t c = 0; c < cells_; ++c)
        if (passes[c]) cellBits_[c] |= bit;
    usedBits_ |= bit;
    rows_.push_back({path, bit});
    return bit;
}

bool CResultFilterBits::ReplaceFilter(std::size_t row, const std::string& path,
                                      const std::vector<uint8_t>& passes) {
    if (row >= rows_.size() || passes.size() != cells_) return false;
    const int32_t bit = rows_[row].bit;
    for (std::size_t c = 0; c < cells_; ++c)
        cellBits_[c] = passes[c] ? (cellBits_[c] | bit) : (cellBits_[c] & ~bit);
    rows_[row].path = path;
    return true;
}

bool CResultFilterBits::RemoveFilter(std::size_t row) {
    if (row >= rows_.size()) return false;
    const int32_t bit = rows_[row].bit;
    for (auto& b : cellBits_)
        b &= ~bit;
    usedBits_ &= ~bit;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

void CResultFilterBits::RemoveAll() {
    rows_.clear();
    usedBits_ = 0;
    std::fill(cellBits_.begin(), cellBits_.end(), 0);
}

std::vector<int32_t> CResultFilterBits::CombinedMask() const {
    std::vector<int32_t> mask(cells_);
    for (std::size_t c = 0; c < cells_; ++c)
        mask[c] = cellBits_[c] == usedBits_;
    return mask;
}

std::vector<int32_t> CResultFilterBits::RowMask(std::size_t row) const {
    std::vector<int32_t> mask(cells_, 0);
    if (row >= rows_.size()) return mask;
    const int32_t bit = rows_[row].bit;
    for (std::size_t c = 0; c < cells_; ++c)
        mask[c] = (cellBits_[c] & bit) != 0;
    return mask;
}
