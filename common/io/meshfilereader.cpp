#include "common/io/meshfilereader.h"

#include <cstring>
#include <new>

CMeshFileReader::CMeshFileReader(const std::string& path) : m_in(path) {}

bool CMeshFileReader::ReadVersion(std::string& version) {
    char tag[6];
    if (!m_in.Read(tag, sizeof tag)) return false;
    version.assign(tag, sizeof tag);
    return true;
}

bool CMeshFileReader::ReadHeader() {
    int32_t head[3], counts[3];
    if (!m_in.Read(head, sizeof head) || !m_in.Read(counts, sizeof counts)) return false;
    headerEntityCount = head[1];
    nx = counts[0], ny = counts[1], nz = counts[2];
    return nx > 0 && ny > 0 && nz > 0;
}

CMeshFileReader::Grid CMeshFileReader::ReadGrid() {
    if (!ReadHeader()) return Grid::kNoCounts;
    // Sizes and one byte per cell must be in the file: the products are checked before they
    // can overflow.
    const int64_t left = m_in.Length() - m_in.Pos();
    if (nx > left || int64_t(nx) * ny > left || int64_t(nx) * ny > left / nz) return Grid::kCellsDoNotFit;
    if (4 * (int64_t(nx) + ny + nz) + CellCount() > left) return Grid::kCellsDoNotFit;
    // The entity count sizes per-entity tables: at most what the entity list could hold, or the
    // range of the cell bytes' numbers for files that end after the cells.
    if (headerEntityCount < 0 ||
        (headerEntityCount > 65535 && int64_t(headerEntityCount) * kEntityRecordBytes > m_in.Length()))
        return Grid::kEntityCountOutOfRange;
    const int32_t counts[3] = {nx, ny, nz};
    try {
        for (int a = 0; a < 3; ++a)
            sizes[a].assign(std::size_t(counts[a]), 0.0f);
    } catch (const std::bad_alloc&) {
        return Grid::kShortRead;
    }
    for (int a = 0; a < 3; ++a)
        if (!m_in.Read(sizes[a].data(), 4u * sizes[a].size())) return Grid::kShortRead;
    m_cellsEnd = m_in.Pos() + CellCount();
    return Grid::kRead;
}

bool CMeshFileReader::ReadCells(uint8_t* cells, std::size_t count) {
    return m_in.Read(cells, count);
}

CMeshFileReader::List CMeshFileReader::ReadEntityList(std::vector<MeshEntityRecord>* records) {
    int32_t first = 0, second = 0;
    if (!m_in.I32(first) || !m_in.I32(second)) return List::kAbsent;
    const int64_t left = m_in.Length() - m_in.Pos();
    for (int32_t count : {first, second})
        if (count < 0 || int64_t(count) * kEntityRecordBytes > left) return List::kDoesNotFit;
    listEntityCount = second;
    if (!records)
        return m_in.SeekTo(m_in.Pos() + int64_t(second) * kEntityRecordBytes) ? List::kRead
                                                                              : List::kDoesNotFit;
    records->clear();
    records->reserve(std::size_t(second));
    for (int32_t n = 0; n < second; ++n) {
        int32_t head[3];
        if (!m_in.Read(head, sizeof head) ||
            !m_in.SeekTo(m_in.Pos() + kEntityRecordBytes - int64_t(sizeof head)))
            return List::kDoesNotFit;
        records->push_back({head[0], head[1]});
    }
    return List::kRead;
}

bool CMeshFileReader::ReadOrigin(float origin[3]) {
    int32_t mould = 0, extra = 0;
    if (!m_in.I32(mould)) return false;
    if (mould == 1 && !m_in.I32(extra)) return false;
    return m_in.Read(origin, 3 * sizeof(float));
}

bool CMeshFileReader::FindWideNumbers() {
    if (m_cellsEnd < 0) return false;
    const int64_t start = m_in.Length() - (8 + 4 * CellCount());
    if (start < m_cellsEnd || !m_in.SeekTo(start)) return false;
    char marker[8];
    return m_in.Read(marker, sizeof marker) && std::memcmp(marker, "_ADVMSH_", sizeof marker) == 0;
}

bool CMeshFileReader::ReadWideNumbers(int32_t* numbers, std::size_t count) {
    return m_in.Read(numbers, 4 * count);
}
