// Evaluating the RealShape entities of a document against the fill and value fields.
#include "view/render/realshape/vxdata.h"

#include <algorithm>
#include <cmath>

#include "view/render/realshape/mctables.h"
#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxmanager.h"
#include "view/render/realshape/vxmesh.h"
#include "view/results/mesh.h"

namespace tn::realshape {

namespace {

constexpr float kEps = 1.1920929e-7f; // 2^-23

struct Pt {
    float p[3];
    float fill;
    float value;
};

Pt Mix(const Pt& a, const Pt& b, float t) {
    // t of the way from a to b.
    Pt r;
    for (int q = 0; q < 3; ++q)
        r.p[q] = t * b.p[q] + (1 - t) * a.p[q];
    r.fill = t * b.fill + (1 - t) * a.fill;
    r.value = t * b.value + (1 - t) * a.value;
    return r;
}

// Walks a, edge a-b, b, edge b-c, c, edge c-a: inside corners and the crossings of the
// edges whose ends differ, at `level` of the fill. Returns the point count (0, 3 or 4) and the
// crossings (two when the triangle is split).
int ClipByFill(const Pt corner[3], const bool inside[3], float level, Pt out[4], Pt crossing[2],
               int& crossings) {
    int n = 0;
    crossings = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (inside[i] && n < 4) out[n++] = corner[i];
        if (inside[i] != inside[j]) {
            const float d = corner[j].fill - corner[i].fill;
            const float t = d != 0.0f ? (level - corner[i].fill) / d : 0.5f;
            const Pt x = Mix(corner[i], corner[j], t);
            if (n < 4) out[n++] = x;
            if (crossings < 2) crossing[crossings] = x;
            ++crossings;
        }
    }
    return n;
}

} // namespace

CVXEntityData::CVXEntityData(const CVXEntity* entity, const CVXMesh* mesh, const VXSectionPlane* section,
                             VXBuffers* buffers)
    : m_facetFlags(entity->m_facets.size(), 0), m_pEntity(entity), m_pMesh(mesh), m_pSection(section),
      m_buf(buffers) {}

void CVXEntityData::UpdateColorRange(float maximum, float minimum, float lo, float hi) {
    m_fLegendMin = minimum;
    m_surfaceMap = {minimum, maximum - minimum, lo * 1.001f + kEps,
                    (hi * 0.999f - kEps) - (lo * 1.001f + kEps)};
    m_isoMap = {minimum, maximum - minimum, lo * 1.001f, hi * 0.999f - lo * 1.001f};
}

void CVXEntityData::ReleaseVertexArrays() {
    m_bEvaluated = false;
    m_vertexValues.clear();
    m_vertexValues.shrink_to_fit();
    m_vertexFill.clear();
    m_vertexFill.shrink_to_fit();
}

bool CVXEntityData::CellCorners(int32_t c, int cell[3]) const {
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    cell[0] = c % sy - 2;
    cell[1] = (c % sz) / sy - 2;
    cell[2] = c / sz - 2;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    // Cells whose corner nodes lie on the mesh: the lower padding layer up to the last cell.
    for (int a = 0; a < 3; ++a)
        if (cell[a] < -1 || cell[a] > mesh.Count(a) - 1) return false;
    return true;
}

void CVXEntityData::Interpolate(const float* nodes, std::vector<float>& out) const {
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    const auto& verts = m_pEntity->m_vertices;
    out.resize(verts.size());
    for (std::size_t n = 0; n < verts.size(); ++n) {
        const tagVXCellVertex& v = verts[n];
        int ijk[3] = {v.cell % sy - 2, (v.cell % sz) / sy - 2, v.cell / sz - 2};
        for (int a = 0; a < 3; ++a)
            ijk[a] = std::clamp(ijk[a], 0, std::max(mesh.Count(a) - 1, 0));
        const int32_t c = (ijk[0] + 2) + (ijk[1] + 2) * sy + (ijk[2] + 2) * sz;
        const float p[3] = {v.x, v.y, v.z};
        float t[3];
        for (int a = 0; a < 3; ++a) {
            const float d = mesh.SizeArray(a)[ijk[a]];
            t[a] = d > 0.0f ? std::clamp((p[a] - mesh.NodeArray(a)[ijk[a]]) / d, 0.0f, 1.0f) : 0.0f;
        }
        const float u = t[0], w1 = t[1], w = t[2];
        const float* f = nodes;
        out[n] = f[c] * (1 - u) * (1 - w1) * (1 - w) + f[c + 1] * u * (1 - w1) * (1 - w) +
                 f[c + sy] * (1 - u) * w1 * (1 - w) + f[c + sy + 1] * u * w1 * (1 - w) +
                 f[c + sz] * (1 - u) * (1 - w1) * w + f[c + sz + 1] * u * (1 - w1) * w +
                 f[c + sy + sz] * (1 - u) * w1 * w + f[c + sy + sz + 1] * u * w1 * w;
    }
}

int CVXEntityData::Evaluate(GridArray value, GridArray fill, float threshold, int mode,
                            const float* fillNodes, const float* valueNodes, int inverse) {
    if (!value && !fill) return 0;
    ReleaseVertexArrays();
    m_nMode = mode;
    const float level = mode == 1 ? threshold : 0.5f;
    m_innerIso = m_surfaceIso = m_clipped = m_frontLines = m_sectionFaces = m_sectionLines = VXRange{};
    if (m_pEntity->m_nType != 1) return 1;
    if (!fillNodes || !m_pMesh || !m_pMesh->m_pResultMesh) return 0;
    try {
        Interpolate(fillNodes, m_vertexFill);
        if (value && valueNodes) Interpolate(valueNodes, m_vertexValues);
        m_facetFlags.assign(m_pEntity->m_facets.size(), 0);
        m_innerIso = Polygonise(m_pEntity->m_innerCells, fillNodes, value ? valueNodes : nullptr, inverse);
        m_surfaceIso =
            Polygonise(m_pEntity->m_surfaceCells, fillNodes, value ? valueNodes : nullptr, inverse);
        ClipSurface(level, inverse);
        if (m_pSection && m_pSection->active)
            BuildSectionFaces(m_pSection->plane, fillNodes, value ? valueNodes : nullptr, inverse);
        m_bEvaluated = true;
    } catch (const std::bad_alloc&) {
        ReleaseVertexArrays();
        return 0;
    }
    return 1;
}

VXRange CVXEntityData::Polygonise(const std::vector<int32_t>& cells, const float* fill, const float* values,
                                  int inverse) {
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ, total = m_pMesh->m_nCells;
    VXRange range{m_buf->iso.m_nCount, 0};
    const int32_t cornerOffset[8] = {0, 1, 1 + sy, sy, sz, 1 + sz, 1 + sy + sz, sy + sz};
    const int cornerBits[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    auto at = [&](int32_t n) { return n >= 0 && n < total ? fill[n] : fill[std::clamp(n, 0, total - 1)]; };
    for (int32_t c : cells) {
        int ijk[3];
        if (!CellCorners(c, ijk)) continue;
        float f[8];
        int index = 0;
        for (int q = 0; q < 8; ++q) {
            f[q] = fill[c + cornerOffset[q]];
            if (inverse ? f[q] > 0.5f : f[q] < 0.5f) index |= 1 << q;
        }
        const uint16_t mask = kMcEdgeTable[index];
        if (mask == 0) continue;
        float P[8][3], N[8][3], V[8];
        for (int q = 0; q < 8; ++q) {
            const int32_t n = c + cornerOffset[q];
            for (int a = 0; a < 3; ++a)
                P[q][a] = mesh.NodeArray(a)[ijk[a] + cornerBits[q][a]];
            float g[3] = {at(n + 1) - at(n - 1), at(n + sy) - at(n - sy), at(n + sz) - at(n - sz)};
            if (!inverse)
                for (float& x : g)
                    x = -x;
            const float len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            for (int a = 0; a < 3; ++a)
                N[q][a] = len > 0.0f ? g[a] / len : 1.0f;
            V[q] = values ? values[n] : 0.5f;
        }
        float EP[12][3], EN[12][3], EV[12];
        for (int e = 0; e < 12; ++e) {
            if (!(mask & (1 << e))) continue;
            int a = kMcEdgeCorners[e][0], b = kMcEdgeCorners[e][1];
            // Both cells of an edge interpolate from its lower node, so they give the same
            // point bit for bit and the surface closes.
            if (cornerOffset[a] < cornerOffset[b]) std::swap(a, b);
            const float d = f[a] - f[b];
            const float t = d != 0.0f ? (0.5f - f[b]) / d : 0.5f;
            for (int q = 0; q < 3; ++q) {
                EP[e][q] = (1 - t) * P[b][q] + t * P[a][q];
                EN[e][q] = (1 - t) * N[b][q] + t * N[a][q];
            }
            EV[e] = values ? (1 - t) * V[b] + t * V[a] : 0.5f;
        }
        for (int t = 0; kMcTriTable[index][t] >= 0; t += 3) {
            tagVXTmpFacet& out = m_buf->iso.Append();
            for (int k = 0; k < 3; ++k) {
                const int e = kMcTriTable[index][t + k];
                for (int q = 0; q < 3; ++q) {
                    out.position[k][q] = EP[e][q];
                    out.normal[k][q] = EN[e][q];
                }
                out.value[k] = EV[e];
            }
            ++range.count;
        }
    }
    return range;
}

void CVXEntityData::ClipSurface(float level, int inverse) {
    const auto& verts = m_pEntity->m_vertices;
    const auto& patch = m_pEntity->m_patch;
    m_clipped = {m_buf->iso.m_nCount, 0};
    m_frontLines = {m_buf->front.m_nCount, 0};
    const bool haveValues = !m_vertexValues.empty();
    for (std::size_t k = 0; k < m_pEntity->m_facets.size(); ++k) {
        const tagVXCellFacet& f = m_pEntity->m_facets[k];
        const int32_t idx[3] = {f.a, f.b, f.c};
        Pt corner[3];
        bool inside[3];
        uint8_t mask = 0;
        for (int i = 0; i < 3; ++i) {
            const auto& v = verts[static_cast<std::size_t>(idx[i])];
            corner[i] = {{v.x, v.y, v.z},
                         m_vertexFill[static_cast<std::size_t>(idx[i])],
                         haveValues ? m_vertexValues[static_cast<std::size_t>(idx[i])] : m_fLegendMin};
            const float fl = corner[i].fill;
            inside[i] = inverse ? fl < level : fl > level;
            if (inside[i]) mask = static_cast<uint8_t>(mask | (1u << i));
        }
        m_facetFlags[k] = mask;
        if (mask == 0 || mask == 7) continue;
        Pt pts[4], cross[2];
        int crossings = 0;
        const int n = ClipByFill(corner, inside, level, pts, cross, crossings);
        const tagVXPatchFacet& pf = patch.m_facets[static_cast<std::size_t>(f.patchFacet)];
        auto emit = [&](const Pt& a, const Pt& b, const Pt& c) {
            tagVXTmpFacet& out = m_buf->iso.Append();
            const Pt* p[3] = {&a, &b, &c};
            for (int i = 0; i < 3; ++i) {
                for (int q = 0; q < 3; ++q)
                    out.position[i][q] = p[i]->p[q];
                out.normal[i][0] = pf.nx;
                out.normal[i][1] = pf.ny;
                out.normal[i][2] = pf.nz;
                out.value[i] = haveValues ? p[i]->value : m_fLegendMin;
            }
            ++m_clipped.count;
        };
        if (n >= 3) emit(pts[0], pts[1], pts[2]);
        if (n == 4) emit(pts[0], pts[2], pts[3]);
        if (crossings == 2) {
            tagVXTmpEdge& e = m_buf->front.Append();
            for (int q = 0; q < 3; ++q) {
                e.a[q] = cross[0].p[q];
                e.b[q] = cross[1].p[q];
            }
            ++m_frontLines.count;
        }
    }
}

void CVXEntityData::BuildSectionFaces(const double plane[4], const float* fill, const float* values,
                                      int inverse) {
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    const int32_t cornerOffset[8] = {0, 1, 1 + sy, sy, sz, 1 + sz, 1 + sy + sz, sy + sz};
    const int cornerBits[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    m_sectionFaces = {m_buf->section.m_nCount, 0};
    m_sectionLines = {m_buf->sectionFront.m_nCount, 0};
    for (const auto* list : {&m_pEntity->m_innerCells, &m_pEntity->m_surfaceCells})
        for (int32_t c : *list) {
            int ijk[3];
            if (!CellCorners(c, ijk)) continue;
            Pt P[8];
            double s[8];
            int index = 0;
            for (int q = 0; q < 8; ++q) {
                const int32_t n = c + cornerOffset[q];
                for (int a = 0; a < 3; ++a)
                    P[q].p[a] = mesh.NodeArray(a)[ijk[a] + cornerBits[q][a]];
                P[q].fill = fill[n];
                P[q].value = values ? values[n] : fill[n];
                s[q] = plane[0] * P[q].p[0] + plane[1] * P[q].p[1] + plane[2] * P[q].p[2] + plane[3];
                if (s[q] > 0) index |= 1 << q;
            }
            const uint16_t mask = kMcEdgeTable[index];
            if (mask == 0) continue;
            Pt E[12];
            for (int e = 0; e < 12; ++e) {
                if (!(mask & (1 << e))) continue;
                const int a = kMcEdgeCorners[e][0], b = kMcEdgeCorners[e][1];
                const double d = s[a] - s[b];
                const float t = d != 0.0 ? static_cast<float>(-s[b] / d) : 0.5f;
                E[e] = Mix(P[b], P[a], t);
            }
            for (int t = 0; kMcTriTable[index][t] >= 0; t += 3) {
                Pt corner[3];
                bool inside[3];
                int in = 0;
                for (int k = 0; k < 3; ++k) {
                    corner[k] = E[kMcTriTable[index][t + k]];
                    inside[k] = inverse ? corner[k].fill <= 0.5f : corner[k].fill >= 0.5f;
                    in += inside[k];
                }
                if (in == 0) continue;
                auto emit = [&](const Pt& a, const Pt& b, const Pt& c) {
                    tagVXTmpFacet& out = m_buf->section.Append();
                    const Pt* p[3] = {&a, &b, &c};
                    for (int i = 0; i < 3; ++i) {
                        for (int q = 0; q < 3; ++q) {
                            out.position[i][q] = p[i]->p[q];
                            out.normal[i][q] = 0;
                        }
                        out.value[i] = values ? p[i]->value : p[i]->fill;
                    }
                    for (int q = 0; q < 3; ++q)
                        out.normal[0][q] = static_cast<float>(plane[q]);
                    ++m_sectionFaces.count;
                };
                if (in == 3) {
                    emit(corner[0], corner[1], corner[2]);
                    continue;
                }
                Pt pts[4], cross[2];
                int crossings = 0;
                const int n = ClipByFill(corner, inside, 0.5f, pts, cross, crossings);
                if (n >= 3) emit(pts[0], pts[1], pts[2]);
                if (n == 4) emit(pts[0], pts[2], pts[3]);
                if (crossings == 2) {
                    tagVXTmpEdge& e = m_buf->sectionFront.Append();
                    for (int q = 0; q < 3; ++q) {
                        e.a[q] = cross[0].p[q];
                        e.b[q] = cross[1].p[q];
                    }
                    ++m_sectionLines.count;
                }
            }
        }
}

void CVXEntityData::CutSurfaceByPlane(const double plane[4]) {
    const auto& patch = m_pEntity->m_patch;
    m_cutLines = {m_buf->cut.m_nCount, 0};
    for (const auto& f : patch.m_facets) {
        const auto& A = patch.m_vertices[static_cast<std::size_t>(f.a)];
        const auto& B = patch.m_vertices[static_cast<std::size_t>(f.b)];
        const auto& C = patch.m_vertices[static_cast<std::size_t>(f.c)];
        auto s = [&](const std::array<float, 3>& P) {
            return plane[0] * P[0] + plane[1] * P[1] + plane[2] * P[2] + plane[3];
        };
        const double sA = s(A), sB = s(B), sC = s(C);
        const int above = (sA > 0) + (sB > 0) + (sC > 0);
        if (above == 0 || above == 3) continue;
        float pts[2][3];
        int n = 0;
        auto edge = [&](const std::array<float, 3>& P, double sP, const std::array<float, 3>& Q, double sQ) {
            // Point (1 - t) Q + t P with t = sQ / (sQ - sP).
            if ((sP > 0) == (sQ > 0) || n >= 2) return;
            const double t = sQ / (sQ - sP);
            for (int q = 0; q < 3; ++q)
                pts[n][q] = static_cast<float>((1 - t) * Q[static_cast<std::size_t>(q)] +
                                               t * P[static_cast<std::size_t>(q)]);
            ++n;
        };
        edge(A, sA, B, sB);
        edge(B, sB, C, sC);
        edge(C, sC, A, sA);
        if (n != 2) continue;
        tagVXTmpEdge& e = m_buf->cut.Append();
        for (int q = 0; q < 3; ++q) {
            e.a[q] = pts[0][q];
            e.b[q] = pts[1][q];
        }
        ++m_cutLines.count;
    }
}

int CVXEntityData::UpdateSection(const float* fillNodes, const float* valueNodes, int inverse) {
    if (!m_pSection || !m_pSection->active) return 1;
    CutSurfaceByPlane(m_pSection->plane);
    if (IsEvaluated() && m_nMode >= 0 && m_nMode <= 2 && m_pEntity->m_nType == 1 && fillNodes)
        BuildSectionFaces(m_pSection->plane, fillNodes, valueNodes, inverse);
    else
        m_sectionFaces = m_sectionLines = VXRange{};
    return 1;
}

void CVXEntityData::ExtendThroughShells(GridArray field) const {
    if (!field || !m_pMesh || !m_pMesh->m_pResultMesh) return;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    const int n[3] = {mesh.nx, mesh.ny, mesh.nz};
    const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    auto inField = [&](int i, int j, int k) {
        return i >= -1 && j >= -1 && k >= -1 && i <= n[0] && j <= n[1] && k <= n[2];
    };
    for (const auto& shell : m_pEntity->m_shells)
        for (const tagVXShellCell& s : shell) {
            const int i = s.cell % sy - 2, j = (s.cell % sz) / sy - 2, k = s.cell / sz - 2;
            if (!inField(i, j, k) || s.faceCount == 0) continue;
            float sum = 0;
            bool ok = true;
            for (int b = 0; b < 6 && ok; ++b) {
                if (!(s.faceMask & (1u << b))) continue;
                const int a = i + step[b][0], bb = j + step[b][1], c = k + step[b][2];
                ok = inField(a, bb, c);
                if (ok) sum += field[a][bb][c].f;
            }
            if (ok) field[i][j][k].f = sum / s.faceCount;
        }
}

// ---- CVXData ------------------------------------------------------------------------------

CVXData::CVXData(const CVXManager& manager, VXSectionPlane* section)
    : m_pManager(&manager), m_pSection(section) {
    for (const auto& e : manager.m_entities)
        m_entityData.push_back(
            std::make_unique<CVXEntityData>(e.get(), &manager.m_mesh, section, &m_buffers));
}

bool CVXData::AnyVisibleCast() const {
    for (const auto& d : m_entityData)
        if (d->m_bVisible && d->Entity()->m_nType == 1) return true;
    return false;
}

void CVXData::ComputeNodeValues(GridArray field, std::vector<float>& target) const {
    const CVXMesh& grid = m_pManager->m_mesh;
    const auto& flags = m_pManager->m_nodeFlags;
    target.assign(static_cast<std::size_t>(grid.m_nCells), 0.0f);
    if (!grid.m_pResultMesh || flags.size() != target.size()) return;
    const CMesh& mesh = *grid.m_pResultMesh;
    const int32_t sy = grid.m_nStrideY, sz = grid.m_nStrideZ, total = grid.m_nCells;
    const int nx = mesh.nx, ny = mesh.ny, nz = mesh.nz;
#pragma omp parallel for schedule(static)
    for (int32_t n = 0; n < total; ++n) {
        if (!flags[static_cast<std::size_t>(n)]) continue;
        const int i = n % sy - 2, j = (n % sz) / sy - 2, k = n / sz - 2;
        if (!field) {
            // No fill field: the whole cast counts as filled.
            target[static_cast<std::size_t>(n)] = 1.0f;
            continue;
        }
        float s = 0;
        for (int di = -1; di <= 0; ++di)
            for (int dj = -1; dj <= 0; ++dj)
                for (int dk = -1; dk <= 0; ++dk) {
                    // Held to the field's halo: nodes of the lower padding layer read it twice.
                    const int a = std::clamp(i + di, -1, nx), b = std::clamp(j + dj, -1, ny),
                              c = std::clamp(k + dk, -1, nz);
                    s += field[a][b][c].f;
                }
        target[static_cast<std::size_t>(n)] = 0.125f * s;
    }
}

void CVXData::ExtrapolateIntoEmptyCells(GridArray value, GridArray fill, float level) const {
    const CVXMesh& grid = m_pManager->m_mesh;
    if (!value || !fill || !grid.m_pResultMesh) return;
    const int32_t sy = grid.m_nStrideY, sz = grid.m_nStrideZ, total = grid.m_nCells;
    std::vector<uint8_t> marks(static_cast<std::size_t>(total), 0);
    auto ijk = [&](int32_t c, int& i, int& j, int& k) {
        i = c % sy - 2;
        j = (c % sz) / sy - 2;
        k = c / sz - 2;
    };
    for (int32_t c = 0; c < total; ++c) {
        if (grid.m_cellCodes[static_cast<std::size_t>(c)] != -1) continue;
        int i, j, k;
        ijk(c, i, j, k);
        marks[static_cast<std::size_t>(c)] = fill[i][j][k].f >= level ? 1 : 2;
    }
    const int32_t off[6] = {1, -1, sy, -sy, sz, -sz};
    for (int pass = 0; pass < 5; ++pass) {
        for (int32_t c = sz + sy + 1; c < total - sy - sz - 1; ++c) {
            if (marks[static_cast<std::size_t>(c)] != 2) continue;
            float sum = 0;
            int count = 0;
            for (int32_t o : off)
                if (marks[static_cast<std::size_t>(c + o)] == 1) {
                    int i, j, k;
                    ijk(c + o, i, j, k);
                    sum += value[i][j][k].f;
                    ++count;
                }
            if (count == 0) continue;
            int i, j, k;
            ijk(c, i, j, k);
            value[i][j][k].f = sum / count;
            marks[static_cast<std::size_t>(c)] = 3;
        }
        for (auto& m : marks)
            if (m == 3) m = 1;
    }
}

int CVXData::Update(GridArray value, GridArray fill, float threshold, int mode, int inverse) {
    if (m_entityData.empty()) return 1;
    if (!value && !fill) return 0;
    try {
        if (AnyVisibleCast()) {
            for (const auto& d : m_entityData)
                if (d->Entity()->m_nType == 1) d->ExtendThroughShells(fill);
            ComputeNodeValues(fill, m_fillNodes);
            if (value) {
                ExtrapolateIntoEmptyCells(value, fill, 0.1f);
                for (const auto& d : m_entityData)
                    if (d->Entity()->m_nType == 1) d->ExtendThroughShells(value);
                ComputeNodeValues(value, m_valueNodes);
            } else {
                m_valueNodes.clear();
            }
        } else {
            m_fillNodes.clear();
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_buffers.iso.Clear();
    m_buffers.front.Clear();
    m_buffers.section.Clear();
    m_buffers.cut.Clear();
    m_buffers.sectionFront.Clear();
    const float* fillNodes = m_fillNodes.empty() ? nullptr : m_fillNodes.data();
    const float* valueNodes = m_valueNodes.empty() ? nullptr : m_valueNodes.data();
    for (const auto& d : m_entityData) {
        if (!d->m_bVisible) continue;
        if (m_pSection && m_pSection->active) d->CutSurfaceByPlane(m_pSection->plane);
        if (!d->Evaluate(value, fill, threshold, mode, fillNodes, valueNodes, inverse)) return 0;
    }
    return 1;
}

void CVXData::Invalidate() {
    m_fillNodes.clear();
    m_valueNodes.clear();
    m_buffers.iso.Clear();
    m_buffers.front.Clear();
    m_buffers.section.Clear();
    m_buffers.cut.Clear();
    m_buffers.sectionFront.Clear();
    for (const auto& d : m_entityData)
        d->ReleaseVertexArrays();
}

int CVXData::RecomputeSection(int inverse) {
    m_buffers.section.Clear();
    m_buffers.cut.Clear();
    m_buffers.sectionFront.Clear();
    const float* fillNodes = m_fillNodes.empty() ? nullptr : m_fillNodes.data();
    const float* valueNodes = m_valueNodes.empty() ? nullptr : m_valueNodes.data();
    for (const auto& d : m_entityData) {
        d->m_cutLines = d->m_sectionFaces = d->m_sectionLines = VXRange{};
        if (d->m_bVisible) d->UpdateSection(fillNodes, valueNodes, inverse);
    }
    if (m_pSection) m_pSection->changed = 0;
    return 1;
}

void CVXData::SetEntityVisible(int entity, int visible) {
    for (const auto& d : m_entityData)
        if (d->Entity()->m_nIndex == entity) d->m_bVisible = visible;
}

void CVXData::UpdateColorRange(float maximum, float minimum, float texLow, float texHigh) {
    for (const auto& d : m_entityData)
        if (d->m_bVisible) d->UpdateColorRange(maximum, minimum, texLow, texHigh);
}

void CVXData::LayerAlphas(float a, float b, float& first, float& second) {
    first = a * b;
    second = a * b < 1.0f ? (a - a * b) / (1 - a * b) : 1.0f;
}

} // namespace tn::realshape
