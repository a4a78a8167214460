// Tying an entity's surface to the cells: the cell lists, the cell of every compiled vertex,
// the neighbour shells, the clean-up of the compiled surface and the compile driver.
#include <algorithm>
#include <cmath>
#include <new>

#include "view/render/realshape/triboxoverlap.h"
#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxgeom.h"
#include "view/render/realshape/vxmesh.h"

using tn::realshape::PaddedIndex;
using tn::realshape::PlaceFacet;
using tn::realshape::VXAxis;

void CVXEntity::MarkCells() {
    m_innerCells.clear();
    m_surfaceCells.clear();
    if (!m_pMesh || !m_pMesh->m_pResultMesh) return;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const VXAxis axes[3] = {VXAxis(mesh, 0), VXAxis(mesh, 1), VXAxis(mesh, 2)};
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    std::vector<uint8_t> marks(static_cast<std::size_t>(m_pMesh->m_nCells), 0);

    // Own cells, the lower padding layer included (the entity's index, not its cell value).
    for (int i = -1; i < mesh.nx; ++i)
        for (int j = -1; j < mesh.ny; ++j)
            for (int k = -1; k < mesh.nz; ++k)
                if (mesh.EntityAt(i, j, k) == m_nIndex)
                    marks[static_cast<std::size_t>(PaddedIndex(i, j, k, sy, sz))] = 1;

    // Crossed cells: a facet flat on a cell face crosses none.
    for (const tagVXPatchFacet& f : m_patch.m_facets) {
        const auto pl = PlaceFacet(m_patch, f, axes);
        if (pl.onFace) continue;
        const int flatAxis = pl.faceCode < 0 ? -1 : pl.faceCode % 3;
        const int lo[3] = {std::max(pl.lo[0], 0), std::max(pl.lo[1], 0), std::max(pl.lo[2], 0)};
        const int hi[3] = {std::min(pl.hi[0], mesh.nx - 1), std::min(pl.hi[1], mesh.ny - 1),
                           std::min(pl.hi[2], mesh.nz - 1)};
        for (int i = lo[0]; i <= hi[0]; ++i)
            for (int j = lo[1]; j <= hi[1]; ++j)
                for (int k = lo[2]; k <= hi[2]; ++k) {
                    const int cell[3] = {i, j, k};
                    float centre[3], half[3];
                    for (int a = 0; a < 3; ++a) {
                        const float d = axes[a].size[cell[a]];
                        centre[a] = axes[a].node[cell[a]] + d / 2;
                        half[a] = a == flatAxis ? d : d / 2;
                    }
                    if (TriBoxOverlap(centre, half, pl.corner))
                        marks[static_cast<std::size_t>(PaddedIndex(i, j, k, sy, sz))] = 2;
                }
    }
    for (std::size_t c = 0; c < marks.size(); ++c) {
        if (marks[c] == 1) m_innerCells.push_back(static_cast<int32_t>(c));
        if (marks[c] == 2) m_surfaceCells.push_back(static_cast<int32_t>(c));
    }
}

namespace {
// Neighbours a vertex near cell faces may move to, in the order they are tried.
constexpr int kCandidates[26][3] = {
    {-1, 0, 0},  {1, 0, 0},   {0, -1, 0}, {0, 1, 0},  {0, 0, -1},   {0, 0, 1},   {-1, -1, 0},
    {-1, 1, 0},  {-1, 0, -1}, {-1, 0, 1}, {1, -1, 0}, {1, 1, 0},    {1, 0, -1},  {1, 0, 1},
    {0, -1, -1}, {0, -1, 1},  {0, 1, -1}, {0, 1, 1},  {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
    {-1, 1, 1},  {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},
};
} // namespace

void CVXEntity::AssignVertexCells(std::vector<tagVXCellVertex>& vertices) const {
    if (!m_pMesh || !m_pMesh->m_pResultMesh) return;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const VXAxis axes[3] = {VXAxis(mesh, 0), VXAxis(mesh, 1), VXAxis(mesh, 2)};
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    std::vector<uint8_t> marks(static_cast<std::size_t>(m_pMesh->m_nCells) + 1, 0);
    for (int32_t c : m_innerCells)
        marks[static_cast<std::size_t>(c)] = 1;
    for (int32_t c : m_surfaceCells)
        marks[static_cast<std::size_t>(c)] = 1;
    const int32_t step[3] = {1, sy, sz};
    for (tagVXCellVertex& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        int cell[3];
        bool nearLow[3], nearHigh[3];
        for (int a = 0; a < 3; ++a) {
            const VXAxis& X = axes[a];
            cell[a] = std::clamp(X.CellOf(p[a]), 0, std::max(X.n - 1, 0));
            const float d = X.size[cell[a]];
            nearLow[a] = std::fabs(p[a] - X.node[cell[a]]) < 0.1f * d;
            nearHigh[a] = std::fabs(X.node[cell[a] + 1] - p[a]) < 0.1f * d;
        }
        const int32_t D = PaddedIndex(cell[0], cell[1], cell[2], sy, sz);
        v.cell = D;
        if (marks[static_cast<std::size_t>(D)]) continue;
        for (const auto& cand : kCandidates) {
            bool ok = true;
            int32_t c = D;
            for (int a = 0; a < 3 && ok; ++a) {
                if (cand[a] < 0) ok = nearLow[a];
                if (cand[a] > 0) ok = nearHigh[a];
                c += cand[a] * step[a];
            }
            if (ok && marks[static_cast<std::size_t>(c)]) {
                v.cell = c;
                break;
            }
        }
    }
}

void CVXEntity::BuildShells() {
    for (auto& s : m_shells)
        s.clear();
    if (!m_pMesh || m_pMesh->m_nCells <= 0) return;
    const int64_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ, n = m_pMesh->m_nCells;
    const int64_t nxp = sy, nyp = sz / sy, nzp = n / sz;
    std::vector<uint8_t> marks(static_cast<std::size_t>(n), 0);
    const auto& codes = m_pMesh->m_cellCodes;
    // The 3 x 3 x 3 block around c, held inside the index: padding cells may match too.
    auto around = [&](int64_t c, auto&& fn) {
        const int64_t i = c % sy, j = (c % sz) / sy, k = c / sz;
        for (int64_t dk = -1; dk <= 1; ++dk)
            for (int64_t dj = -1; dj <= 1; ++dj)
                for (int64_t di = -1; di <= 1; ++di) {
                    const int64_t a = i + di, b = j + dj, d = k + dk;
                    if (a < 0 || b < 0 || d < 0 || a >= nxp || b >= nyp || d >= nzp) continue;
                    fn(a + b * sy + d * sz);
                }
    };
    for (int64_t c = 0; c < n; ++c)
        if (codes[static_cast<std::size_t>(c)] == m_nCellValue) marks[static_cast<std::size_t>(c)] = 1;
    for (int64_t c = 0; c < n; ++c)
        if (marks[static_cast<std::size_t>(c)] == 1)
            around(c, [&](int64_t m) {
                if (codes[static_cast<std::size_t>(m)] != m_nCellValue)
                    marks[static_cast<std::size_t>(m)] = 2;
            });
    for (int32_t s : m_surfaceCells)
        around(s, [&](int64_t m) {
            if (marks[static_cast<std::size_t>(m)] != 1) marks[static_cast<std::size_t>(m)] = 2;
        });
    const int64_t offsets[6] = {1, -1, sy, -sy, sz, -sz};
    for (auto& shell : m_shells) {
        for (int64_t c = 0; c < n; ++c) {
            if (marks[static_cast<std::size_t>(c)] != 2) continue;
            uint8_t mask = 0, count = 0;
            for (int b = 0; b < 6; ++b) {
                const int64_t m = c + offsets[b];
                if (m >= 0 && m < n && marks[static_cast<std::size_t>(m)] == 1) {
                    mask = static_cast<uint8_t>(mask | (1u << b));
                    ++count;
                }
            }
            if (count == 0) continue;
            shell.push_back({static_cast<int32_t>(c), mask, count, {0, 0}});
            marks[static_cast<std::size_t>(c)] = 3;
        }
        for (auto& m : marks)
            if (m == 3) m = 1;
    }
}

void CVXEntity::MergeCellVertices(std::vector<tagVXCellVertex>& vertices,
                                  std::vector<tagVXCellFacet>& facets) const {
    if (vertices.empty() || !m_pMesh) return;
    const float* b = m_pMesh->m_bounds;
    float origin[3], span[3];
    for (int a = 0; a < 3; ++a) {
        const float size = b[a + 3] - b[a];
        origin[a] = b[a] - 0.02f * size;
        span[a] = 1.04f * size;
    }
    auto bucketOf = [&](const tagVXCellVertex& v) {
        const float p[3] = {v.x, v.y, v.z};
        int q[3];
        for (int a = 0; a < 3; ++a) {
            int c = 0;
            if (span[a] > 0.0f) {
                const float t = (p[a] - origin[a]) * 99.0f / span[a];
                c = t > 0.0f ? static_cast<int>(std::min(t, 99.0f)) : 0;
            }
            q[a] = c;
        }
        return q[2] * 10000 + q[1] * 100 + q[0];
    };
    // Buckets as linked lists over the kept vertices: one head per bucket.
    std::vector<int32_t> head(1000000, -1);
    std::vector<int32_t> next;
    std::vector<tagVXCellVertex> kept;
    std::vector<int32_t> newIndex(vertices.size());
    kept.reserve(vertices.size());
    next.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const tagVXCellVertex& v = vertices[i];
        const int bucket = bucketOf(v);
        int32_t found = -1;
        for (int32_t n = head[static_cast<std::size_t>(bucket)]; n >= 0;
             n = next[static_cast<std::size_t>(n)]) {
            const tagVXCellVertex& w = kept[static_cast<std::size_t>(n)];
            if (std::fabs(w.x - v.x) < 1e-5f && std::fabs(w.y - v.y) < 1e-5f &&
                std::fabs(w.z - v.z) < 1e-5f) {
                found = n;
                break;
            }
        }
        if (found < 0) {
            found = static_cast<int32_t>(kept.size());
            kept.push_back(v);
            next.push_back(-1);
            // Appended at the list's end, so the first entered is found first.
            int32_t* link = &head[static_cast<std::size_t>(bucket)];
            while (*link >= 0)
                link = &next[static_cast<std::size_t>(*link)];
            *link = found;
        }
        newIndex[i] = found;
    }
    vertices = std::move(kept);
    for (auto& f : facets) {
        f.a = newIndex[static_cast<std::size_t>(f.a)];
        f.b = newIndex[static_cast<std::size_t>(f.b)];
        f.c = newIndex[static_cast<std::size_t>(f.c)];
    }
}

void CVXEntity::RemoveUnusedVertices() {
    std::vector<int32_t> map(m_vertices.size(), -1);
    for (const auto& f : m_facets)
        map[static_cast<std::size_t>(f.a)] = map[static_cast<std::size_t>(f.b)] =
            map[static_cast<std::size_t>(f.c)] = 0;
    int32_t n = 0;
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i] == 0) {
            map[i] = n;
            m_vertices[static_cast<std::size_t>(n++)] = m_vertices[i];
        }
    m_vertices.resize(static_cast<std::size_t>(n));
    for (auto& f : m_facets) {
        f.a = map[static_cast<std::size_t>(f.a)];
        f.b = map[static_cast<std::size_t>(f.b)];
        f.c = map[static_cast<std::size_t>(f.c)];
    }
}

void CVXEntity::RemoveDegenerate(std::vector<tagVXCellFacet>& facets) {
    std::erase_if(facets, [](const tagVXCellFacet& f) { return f.a == f.b || f.b == f.c || f.c == f.a; });
}

void CVXEntity::MergeBlocks(const std::vector<VXBlockSurface>& blocks) {
    m_vertices.clear();
    m_facets.clear();
    std::size_t nv = 0, nf = 0;
    for (const auto& b : blocks) {
        nv += b.vertices.size();
        nf += b.facets.size();
    }
    m_vertices.reserve(nv);
    m_facets.reserve(nf);
    for (const auto& b : blocks) {
        const auto shift = static_cast<int32_t>(m_vertices.size());
        m_vertices.insert(m_vertices.end(), b.vertices.begin(), b.vertices.end());
        for (tagVXCellFacet f : b.facets) {
            f.a += shift;
            f.b += shift;
            f.c += shift;
            m_facets.push_back(f);
        }
    }
    MergeVertices();
    RemoveUnusedVertices();
    RemoveDegenerateFacets();
}

int CVXEntity::Compile(const std::function<void(int, int)>& progress) {
    if (!m_pMesh || !m_pMesh->m_pResultMesh) return 0;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    constexpr int kSteps = 12;
    int done = 0;
    auto step = [&] {
        if (progress) progress(++done, kSteps);
    };
    m_vertices.clear();
    m_facets.clear();
    CapAtMeshBounds();
    step();
    MarkCells();
    step();
    // Eight blocks; on each axis block 0 holds cells 0 .. h - 1 and block 1 the rest.
    const int h[3] = {mesh.nx / 2 + 1, mesh.ny / 2 + 1, mesh.nz / 2 + 1};
    std::vector<VXBlockSurface> blocks(8);
    bool failed = false;
#pragma omp parallel for schedule(static, 1)
    for (int b = 0; b < 8; ++b) {
        const int bx = b & 1, by = (b >> 1) & 1, bz = b >> 2;
        try {
            blocks[static_cast<std::size_t>(b)] =
                TessellateBlock(bx * h[0], bx * h[0] + h[0] - 1, by * h[1], by * h[1] + h[1] - 1, bz * h[2],
                                bz * h[2] + h[2] - 1);
        } catch (const std::bad_alloc&) {
#pragma omp critical
            failed = true;
        }
    }
    if (failed) throw std::bad_alloc();
    for (int b = 0; b < 8; ++b)
        step();
    MergeBlocks(blocks);
    step();
    BuildShells();
    step();
    return 1;
}
