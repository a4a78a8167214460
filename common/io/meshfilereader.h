// The mesh file of a run as the readers of a run's results see it: the post-processor's result
// mesh (view/results/mesh.h) and the batch runner's estimate of a queued run (libs/tnstream).
// ".mshx" through the compressed container, ".msh" plain; little-endian:
// | field      | content |
// |------------|---------|
// | version    | 6 ASCII characters ("010000", "010002", "010003") |
// | header     | int32 (ignored), int32 entity count, int32 unit system (ignored) |
// | grid       | int32 nx, ny, nz; nx float32 sizes along x, then ny along y, nz along z (mm) |
// | cells      | one byte per cell, x outer, y, z fastest: the entity number (0 for 256 and up) |
// | entities   | int32 count twice, then per entity 528 bytes: int32 number, int32 type, the rest |
// | mould      | int32 flag, one more int32 when the flag is 1 ("010003" only) |
// | origin     | three float32: the grid's lower corner ("010003" only) |
// | at the end | "_ADVMSH_" and nx ny nz int32 entity numbers (x outer, z fastest) |
// Each part is read in that order by its own call; what a caller does with a file that ends
// early or names another version is its own affair.
//
// Bad input: every count is checked in 64 bits against the rest of the file before anything
// is sized by it, so no count can make a reader allocate or loop beyond the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/io/zifin.h"

// What the entity list tells of one entity.
struct MeshEntityRecord {
    int32_t number = 0;
    int32_t type = 0;
};

class CMeshFileReader {
public:
    static constexpr int64_t kEntityRecordBytes = 528;

    explicit CMeshFileReader(const std::string& path);
    CMeshFileReader(const CMeshFileReader&) = delete;
    CMeshFileReader& operator=(const CMeshFileReader&) = delete;

    // False when the file could not be opened.
    explicit operator bool() const { return bool(m_in); }
    int64_t Length() const { return m_in.Length(); }

    // The 6-byte version tag; false when the file is shorter.
    bool ReadVersion(std::string& version);

    // The header and the three cell counts; false when they are missing or a count is not
    // positive.
    bool ReadHeader();
    int32_t headerEntityCount = 0;
    int32_t nx = 0, ny = 0, nz = 0;
    int64_t CellCount() const { return int64_t(nx) * ny * nz; }

    enum class Grid { kRead, kNoCounts, kCellsDoNotFit, kEntityCountOutOfRange, kShortRead };
    // ReadHeader, then checks and reads the cell sizes: the sizes and one byte per cell must
    // fit in the rest of the file, and the header's entity count must be at least 0 and either
    // at most 65535 or what the file's length could hold in entity records.
    Grid ReadGrid();
    std::vector<float> sizes[3];

    // The next `count` cell bytes (rows of nz, x outer, y, z fastest); false on a short read.
    bool ReadCells(uint8_t* cells, std::size_t count);

    enum class List { kRead, kAbsent, kDoesNotFit };
    // The entity list after the cells: kAbsent when the file ends before its two counts,
    // kDoesNotFit when a count is negative or its records reach past the end. `records` null
    // skips them; the list holds the second count's records.
    List ReadEntityList(std::vector<MeshEntityRecord>* records);
    int32_t listEntityCount = 0;

    // The mould record and the origin after the list ("010003"); false when the file ends.
    bool ReadOrigin(float origin[3]);

    // Moves to the wide entity numbers: true when the file's last 8 + 4 x cells bytes begin
    // with "_ADVMSH_" and do not begin before the end of the cells.
    bool FindWideNumbers();
    // The next `count` wide entity numbers; false on a short read.
    bool ReadWideNumbers(int32_t* numbers, std::size_t count);

    int64_t Pos() const { return m_in.Pos(); }
    bool SeekTo(int64_t pos) { return m_in.SeekTo(pos); }

private:
    tn::ZifIn m_in;
    int64_t m_cellsEnd = -1;
};
