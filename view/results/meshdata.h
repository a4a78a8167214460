// One slot of a frame file read for display. A slot is stored either for the full grid (flag
// 1: nz layers of nx x ny float32, x fastest) or for the cast cells alone (flag 2: one
// float32 per cast cell in the order of the mesh's cast-cell list, z outer, y, x inner).
//
//   CMeshBasedData    either layout into a full-grid array, cell (i, j, k) at
//                     i + nx (j + ny k); cells outside the cast hold 0 for a cast-cell slot
//   CCavityBasedData  a cast-cell slot as one value per cast cell
//
// A slot the file holds only in part fails the read: what was read is never shown with
// stale or zero values after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "view/results/resultsfwd.h"

class CMesh;

class CMeshBasedData {
public:
    CMeshBasedData(const std::string& path, int64_t dataOffset, int slotKind, const CEntitySet* entities,
                   const CMesh* mesh);
    virtual ~CMeshBasedData();
    // 1 when the values were filled; 0 when the file cannot be opened, the slot has no data
    // (offset 0), its flag is neither 1 nor 2, or the file ends inside it.
    int Read();

    std::vector<float> values;
    int32_t nx, ny, nz;
    std::string path;
    int64_t dataOffset;
    const CEntitySet* entities;
    const CMesh* mesh;
    int32_t slotKind;
};

class CCavityBasedData {
public:
    CCavityBasedData(int mainType, int slot, int frame, const CMesh* mesh, const CEntitySet* entities,
                     const std::string& path, int64_t dataOffset, int slotKind);
    virtual ~CCavityBasedData();
    // 1 on success: a cast-cell slot fills the values; any other slot kind succeeds with no
    // values. 0 when the file cannot be opened, the offset is 0 or the file ends early.
    int Read();

    int32_t mainType, slot, frame;
    std::vector<float> values;
    int32_t slotKind;
    int32_t nx, ny, nz;
    int32_t entityCount;
    std::string path;
    int64_t dataOffset;
    const CEntitySet* entities;
    const CMesh* mesh;
};

// The chunking of a cast-cell slot read: n / 20 values a chunk, at most 1,000,000 and at least
// 1; `chunks` full chunks and a last one of `rest` values.
struct CastChunks {
    int64_t size, chunks, rest;
};
CastChunks CastCellChunks(int64_t castCells);
