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
#include <functional>
#include <vector>

#include "view/render/realshape/tripatch.h"
#include "view/render/realshape/vxio.h"

class CVXMesh;
class CMesh;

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

// One block's compiled surface: cut along the cells, vertex cells assigned, merged within the
// block. Blocks are merged in block order into the entity's surface.
struct VXBlockSurface {
    std::vector<tagVXCellVertex> vertices;
    std::vector<tagVXCellFacet> facets;
};

class CVXEntity {
public:
    static constexpr int kShells = 5;

    CVXEntity() = default;
    CVXEntity(int32_t index, int32_t type, int32_t color)
        : m_nIndex(index), m_nType(type), m_nColor(color), m_nCellValue(type == 1 ? -1 : index) {}
    virtual ~CVXEntity() = default;

    // ---- compiling against the grid (m_pMesh) -------------------------------------------
    // Caps, cell lists, the eight blocks (tessellated in parallel, merged in block order, so
    // the surface does not depend on the thread count) and the shells. 0 and nothing changed
    // when m_pMesh or its result mesh is missing; 1 otherwise. `progress` (may be empty) is
    // called after each of the 12 steps with the number done.
    int Compile(const std::function<void(int done, int total)>& progress = {});
    // Cuts the patch at each side of the mesh box it overhangs by more than one average cell
    // and closes each cut with a flat cap; nothing when no side is overhung.
    void CapAtMeshBounds();
    // The entity's own cells its surface does not cross (m_innerCells) and the cells its
    // surface crosses (m_surfaceCells), ascending.
    void MarkCells();
    // The cell of every vertex in `vertices` (uses the cell lists).
    void AssignVertexCells(std::vector<tagVXCellVertex>& vertices) const;
    // Five layers of neighbour cells around the entity's cells (m_shells).
    void BuildShells();
    // The surface of the inclusive cell ranges [x0, x1] x [y0, y1] x [z0, z1], cut so that
    // every facet lies in one cell. Reads only; safe to run for several blocks at once.
    VXBlockSurface TessellateBlock(int x0, int x1, int y0, int y1, int z0, int z1) const;
    // Appends the blocks in order into m_vertices/m_facets, then merges vertices, drops unused
    // vertices and degenerate facets.
    void MergeBlocks(const std::vector<VXBlockSurface>& blocks);

    // Clean-up of the compiled surface.
    void MergeVertices() { MergeCellVertices(m_vertices, m_facets); }
    void RemoveUnusedVertices();
    void RemoveDegenerateFacets() { RemoveDegenerate(m_facets); }
    // Vertices closer than 1e-5 on every axis in one bucket of the grid's bounds become one
    // (the record of the lowest index survives); facet indices rewritten.
    void MergeCellVertices(std::vector<tagVXCellVertex>& vertices, std::vector<tagVXCellFacet>& facets) const;
    static void RemoveDegenerate(std::vector<tagVXCellFacet>& facets);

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
