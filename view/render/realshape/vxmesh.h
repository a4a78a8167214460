// The padded cell-code grid of RealShape over the result mesh: every result cell carries the
// code of the entity that fills it (-1 for cast, else the entity number), and two layers of
// padding on every side (code 0) let the RealShape steps look at neighbours and corner nodes
// without bounds tests. Result cell (i, j, k) is padded cell
// (i + 2) + (j + 2) m_nStrideY + (k + 2) m_nStrideZ; node n is the lower corner of cell n.
//
// Mesh block of the RealShape file (little-endian):
// | field     | type                          |
// |-----------|-------------------------------|
// | strideY   | int32, nx + 4                 |
// | strideZ   | int32, (nx + 4)(ny + 4)       |
// | cellCount | int32, (nx + 4)(ny + 4)(nz + 4) |
// | cellCodes | int32[cellCount]              |
// | bounds    | float32[6], never used on reading: the open mesh's own bounds replace them |
#pragma once

#include <cstdint>
#include <vector>

#include "view/render/realshape/vxio.h"
#include "view/results/resultsfwd.h"

class CMesh;

class CVXMesh {
public:
    CVXMesh() = default;
    virtual ~CVXMesh() = default;
    CVXMesh(const CVXMesh&) = default;
    CVXMesh(CVXMesh&&) = default;
    CVXMesh& operator=(const CVXMesh&) = default;
    CVXMesh& operator=(CVXMesh&&) = default;

    // Lays the grid over `mesh`; nothing when either is missing.
    void Build(const CMesh* mesh, const CEntitySet* entities);
    bool Write(tn::realshape::VXWriter& out) const;
    // Reads the block for `mesh`. Refused (false, the grid left as it was) when the block is
    // short, when strides or cell count differ from those of `mesh`, or when `mesh` is null.
    bool Read(tn::realshape::VXReader& in, const CMesh* mesh);

    // The strides and count a grid over `mesh` has; false when they exceed int32.
    static bool Dimensions(const CMesh& mesh, int32_t& strideY, int32_t& strideZ, int32_t& cells);

    std::vector<int32_t> m_cellCodes;
    int32_t m_nStrideY = 0;
    int32_t m_nStrideZ = 0;
    int32_t m_nCells = 0;
    float m_bounds[6] = {0, 0, 0, 0, 0, 0};
    const CMesh* m_pResultMesh = nullptr;
};
