// One model entity of the RealShape view: identity, surface patch, and what compiling the
// surface against the result mesh gives: the cells it fills and crosses, the surface cut
// along the cells (each vertex knows the cell that colours it), and five shells of
// neighbour cells through which cell values are extended outward.
//
// Entity record of the RealShape file (little-endian, no padding):
// | field          | type |
// |----------------|------|
// | index, type, cellValue, colour | int32 each (cell value before the colour) |
// | inner cells    | int32 count, int32[count] padded cell indices |
// | surface cells  | int32 count, int32[count] |
// | patch          | the patch record (tripatch.h) |
// | vertices       | int32 count, 16 bytes each: float32 x, y, z; int32 cell |
// | facets         | int32 count, 20 bytes each: int32 a, b, c, patchFacet, reserved 0 |
// | shells         | int32 count (5), then per shell int32 count and 8-byte records:
// |                | int32 cell; uint8 faceMask; uint8 faceCount; 2 reserved bytes |
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "view/render/realshape/tripatch.h"
#include "view/render/realshape/vxio.h"

class CVXMesh;

struct tagVXCellVertex {
    float x, y, z;
    int32_t cell;
};
struct tagVXCellFacet {
    int32_t a, b, c;
    int32_t patchFacet;
    int32_t reserved;
};
struct tagVXShellCell {
    int32_t cell;
    uint8_t faceMask; // bit 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z: neighbour already inside
    uint8_t faceCount;
    uint8_t reserved[2];
};
static_assert(sizeof(tagVXCellVertex) == 16 && sizeof(tagVXCellFacet) == 20 && sizeof(tagVXShellCell) == 8);

class CVXEntity {
public:
    static constexpr int kShells = 5;

    CVXEntity() = default;
    CVXEntity(int32_t index, int32_t type, int32_t color)
        : m_nIndex(index), m_nType(type), m_nColor(color), m_nCellValue(type == 1 ? -1 : index) {}
    virtual ~CVXEntity() = default;

    bool Save(tn::realshape::VXWriter& out) const;
    // Reads a record whose cell indices address `mesh` (m_nCells cells). Refused (false, the
    // entity left empty) when a count overruns the bytes left, an index falls outside its
    // array or the grid, or the record has more than five shells.
    bool Load(tn::realshape::VXReader& in, CVXMesh* mesh);

    int32_t m_nIndex = 0;
    int32_t m_nType = 0;
    int32_t m_nColor = 0;
    int32_t m_nCellValue = 0;
    std::vector<int32_t> m_innerCells;
    std::vector<int32_t> m_surfaceCells;
    CVXTriPatch m_patch;
    std::vector<tagVXCellVertex> m_vertices;
    std::vector<tagVXCellFacet> m_facets;
    std::array<std::vector<tagVXShellCell>, kShells> m_shells;
    CVXMesh* m_pMesh = nullptr;
};
