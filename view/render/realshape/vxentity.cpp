/*
 * Writes an entity as one binary record and reads it back. Both directions go through the fields
 * in the same order, with each array preceded by its count, so a change to one needs the same
 * change in the other. Loading first reads everything, then checks the indices against the arrays
 * and the grid they point into.
 */
#include "view/render/realshape/vxentity.h"

#include "view/render/realshape/vxmesh.h"

using tn::realshape::VXReader;
using tn::realshape::VXWriter;

bool CVXEntity::Save(VXWriter& out) const {
    out.I32(m_nIndex);
    out.I32(m_nType);
    out.I32(m_nCellValue);
    out.I32(m_nColor);
    out.I32(static_cast<int32_t>(m_innerCells.size()));
    out.Bytes(m_innerCells.data(), m_innerCells.size() * 4);
    out.I32(static_cast<int32_t>(m_surfaceCells.size()));
    out.Bytes(m_surfaceCells.data(), m_surfaceCells.size() * 4);
    m_patch.Save(out);
    out.I32(static_cast<int32_t>(m_vertices.size()));
    out.Bytes(m_vertices.data(), m_vertices.size() * sizeof(tagVXCellVertex));
    // Reserved words are written as zero whatever the records hold.
    out.I32(static_cast<int32_t>(m_facets.size()));
    for (tagVXCellFacet f : m_facets) {
        f.reserved = 0;
        out.Bytes(&f, sizeof f);
    }
    out.I32(kShells);
    for (const auto& shell : m_shells) {
        out.I32(static_cast<int32_t>(shell.size()));
        for (tagVXShellCell s : shell) {
            s.reserved[0] = s.reserved[1] = 0;
            out.Bytes(&s, sizeof s);
        }
    }
    return out.Ok();
}

bool CVXEntity::Load(VXReader& in, CVXMesh* mesh) {
    *this = CVXEntity();
    m_pMesh = mesh;
    // Without a mesh the count is 0 and every cell index is refused, so only a record that lists
    // no cells can load.
    const int32_t cells = mesh ? mesh->m_nCells : 0;
    auto cellOk = [cells](int32_t c) { return c >= 0 && c < cells; };
    int32_t n = 0;
    // The chain stops at the first failed read, so later fields are not read from a wrong
    // position.
    bool ok = in.I32(m_nIndex) && in.I32(m_nType) && in.I32(m_nCellValue) && in.I32(m_nColor);
    ok = ok && in.Count(n, 4) && in.Array(m_innerCells, n);
    ok = ok && in.Count(n, 4) && in.Array(m_surfaceCells, n);
    ok = ok && m_patch.Load(in);
    ok = ok && in.Count(n, sizeof(tagVXCellVertex)) && in.Array(m_vertices, n);
    ok = ok && in.Count(n, sizeof(tagVXCellFacet)) && in.Array(m_facets, n);
    int32_t shells = 0;
    // Fewer than five shells are accepted; the remaining ones stay empty.
    ok = ok && in.I32(shells) && shells >= 0 && shells <= kShells;
    for (int32_t s = 0; ok && s < shells; ++s)
        ok = in.Count(n, sizeof(tagVXShellCell)) && in.Array(m_shells[static_cast<std::size_t>(s)], n);

    for (std::size_t i = 0; ok && i < m_innerCells.size(); ++i)
        ok = cellOk(m_innerCells[i]);
    for (std::size_t i = 0; ok && i < m_surfaceCells.size(); ++i)
        ok = cellOk(m_surfaceCells[i]);
    // A vertex's cell is 0 until cells are assigned; 0 is a padding cell of every grid.
    for (std::size_t i = 0; ok && i < m_vertices.size(); ++i)
        ok = cellOk(m_vertices[i].cell);
    // With three vertices the valid indices are 0 to 2. The drawing code indexes with these values
    // unchecked, so a bad one has to be caught here.
    const auto nv = static_cast<int32_t>(m_vertices.size());
    for (std::size_t i = 0; ok && i < m_facets.size(); ++i) {
        const tagVXCellFacet& f = m_facets[i];
        ok = f.a >= 0 && f.a < nv && f.b >= 0 && f.b < nv && f.c >= 0 && f.c < nv && f.patchFacet >= 0 &&
             f.patchFacet < m_patch.m_nFacets;
    }
    for (std::size_t s = 0; ok && s < m_shells.size(); ++s)
        for (std::size_t i = 0; ok && i < m_shells[s].size(); ++i)
            ok = cellOk(m_shells[s][i].cell);
    // Resetting also drops m_pMesh, so no half-read data stays behind.
    if (!ok) {
        *this = CVXEntity();
        return false;
    }
    return true;
}
