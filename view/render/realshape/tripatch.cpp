/*
 * Turns a flat list of triangle corners into an indexed mesh with merged vertices, facet normals
 * and the sharp edges between facets, and supplies the growable point buffer that collects such
 * corners. Build runs its steps in a fixed order: the bounds size the grid used for merging,
 * merging gives facets shared indices and exposes collapsed ones, and the normals must exist
 * before edges are judged by angle. Append joins finished patches without repeating these steps,
 * and Save and Load move a finished patch through a byte stream.
 */
#include "view/render/realshape/tripatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

using tn::realshape::VXReader;
using tn::realshape::VXWriter;

// Makes room for n points and keeps the contents; returns 0 only when n is below the points in
// use. An empty buffer gets exactly n, a later enlargement gets growth on top: with growth 10,
// single appends take the capacity from 0 to 1, then to 12. Flag mode 1 keeps a byte per point,
// mode 2 a bit per point rounded up to whole bytes, so 9 points need (9 - 1) / 8 + 1 = 2.
int tagVXPointBuf::Reserve(int32_t n) {
    if (n < count) return 0;
    if (n <= capacity) return 1;
    const int32_t cap = capacity == 0 ? n : n + growth;
    points.resize(static_cast<std::size_t>(cap));
    if (flagMode == 1) flags.resize(static_cast<std::size_t>(cap), 0);
    if (flagMode == 2) flags.resize(static_cast<std::size_t>((cap - 1) / 8 + 1), 0);
    capacity = cap;
    return 1;
}

// Unlike Reserve, this discards the contents: points and flags are zeroed and count restarts at 0.
// It still refuses an n below the old count, and growth is added even on first use.
int tagVXPointBuf::Allocate(int32_t n) {
    if (n < count) return 0;
    capacity = n + growth;
    points.assign(static_cast<std::size_t>(capacity), {0, 0, 0});
    count = 0;
    flags.clear();
    if (flagMode == 1) flags.assign(static_cast<std::size_t>(capacity), 0);
    if (flagMode == 2) flags.assign(static_cast<std::size_t>((capacity - 1) / 8 + 1), 0);
    return 1;
}

// Compacts in place, keeping the order; kept never passes i, so no point is overwritten before it
// is read. Only a mark of exactly 1 removes a point.
void tagVXPointBuf::RemoveFlagged(const uint8_t* marks) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
        if (marks[i] != 1) points[static_cast<std::size_t>(kept++)] = points[static_cast<std::size_t>(i)];
    count = kept;
    // Memory is given back only when more than two growth steps are spare, and one step is left so
    // that the next append need not enlarge again. With growth 10, capacity 100 and 50 points
    // left, 50 < 80 and the capacity becomes 60.
    if (count < capacity - 2 * growth) {
        capacity = count + growth;
        points.resize(static_cast<std::size_t>(capacity));
        points.shrink_to_fit();
    }
}

void tagVXPointBuf::Free() {
    points.clear();
    points.shrink_to_fit();
    flags.clear();
    capacity = 0;
    count = 0;
}

void tagVXPointBuf::Append(float x, float y, float z) {
    Reserve(count + 1);
    points[static_cast<std::size_t>(count++)] = {x, y, z};
}

// The third coordinate carries the flag of the edge leaving that corner, not a position: bits 5
// (binary 101) gives 1, 0, 1.
void tagVXPointBuf::AppendTriangle(const double corners[3][2], unsigned bits) {
    for (int i = 0; i < 3; ++i)
        Append(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]),
               (bits >> i) & 1u ? 1.0f : 0.0f);
}

// Each three consecutive points form a facet. One or two left over at the end stay as vertices
// that no facet uses, and still count in the bounds: 7 points give 2 facets. A negative count is
// treated as 0.
int CVXTriPatch::Build(const float (*points)[3], int32_t count) {
    Clear();
    if (count < 0) count = 0;
    m_vertices.resize(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        m_vertices[static_cast<std::size_t>(i)] = {points[i][0], points[i][1], points[i][2]};
    m_nVertices = count;
    m_nFacets = count / 3;
    m_facets.resize(static_cast<std::size_t>(m_nFacets));
    for (int32_t k = 0; k < m_nFacets; ++k)
        m_facets[static_cast<std::size_t>(k)] = {3 * k, 3 * k + 1, 3 * k + 2, 0, 0, 0};
    ComputeBounds();
    MergeVertices();
    RemoveDegenerateFacets();
    ComputeNormals();
    FindFeatureEdges();
    return 1;
}

// The box starts inverted, so the first vertex sets both ends; with no vertices it stays inverted.
void CVXTriPatch::ComputeBounds() {
    for (int a = 0; a < 3; ++a) {
        m_min[a] = FLT_MAX;
        m_max[a] = -FLT_MAX;
    }
    for (const auto& v : m_vertices)
        for (int a = 0; a < 3; ++a) {
            m_min[a] = std::min(m_min[a], v[a]);
            m_max[a] = std::max(m_max[a], v[a]);
        }
    for (int a = 0; a < 3; ++a)
        m_size[a] = m_max[a] - m_min[a];
}

namespace {
constexpr int kMergeBuckets = 50;
constexpr float kMergeTol = 1e-5f;
} // namespace

// Replaces vertices that agree within kMergeTol on every axis by the first one met, which keeps
// its position. Later vertices are compared with that kept one, not with those merged into it: x =
// 0, 8e-6 and 16e-6, otherwise equal, leave two vertices, as the third is too far from the first.
void CVXTriPatch::MergeVertices() {
    if (m_nVertices == 0) return;
    float origin[3], span[3];
    for (int a = 0; a < 3; ++a) {
        // A margin of 2% on both sides keeps the extreme vertices off the grid's ends: for a size
        // of 10 the span is 10.4, and the maximum falls at 10.2 * 49 / 10.4, bucket 48.
        origin[a] = m_min[a] - 0.02f * m_size[a];
        span[a] = (m_max[a] + 0.02f * m_size[a]) - origin[a];
    }
    // A patch flat on an axis has no span there: every vertex goes to bucket 0 of that axis.
    auto bucketOf = [&](const std::array<float, 3>& v, int out[3]) {
        for (int a = 0; a < 3; ++a) {
            int b = 0;
            if (span[a] > 0.0f) {
                const float t = (v[a] - origin[a]) * (kMergeBuckets - 1) / span[a];
                b = t > 0.0f ? static_cast<int>(t) : 0; // NaN and below the box go to 0
            }
            out[a] = std::min(b, kMergeBuckets - 1);
        }
    };
    std::vector<std::vector<int32_t>> buckets(kMergeBuckets * kMergeBuckets * kMergeBuckets);
    std::vector<std::array<float, 3>> kept;
    std::vector<int32_t> newIndex(m_vertices.size());
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const auto& v = m_vertices[i];
        int b[3];
        bucketOf(v, b);
        int32_t found = -1;
        // Two vertices within tolerance can lie on either side of a bucket border, so the
        // neighbouring buckets are searched too.
        for (int dx = -1; dx <= 1 && found < 0; ++dx)
            for (int dy = -1; dy <= 1 && found < 0; ++dy)
                for (int dz = -1; dz <= 1 && found < 0; ++dz) {
                    const int x = b[0] + dx, y = b[1] + dy, z = b[2] + dz;
                    if (x < 0 || y < 0 || z < 0 || x >= kMergeBuckets || y >= kMergeBuckets ||
                        z >= kMergeBuckets)
                        continue;
                    for (int32_t n : buckets[static_cast<std::size_t>(x + kMergeBuckets * y +
                                                                      kMergeBuckets * kMergeBuckets * z)]) {
                        const auto& w = kept[static_cast<std::size_t>(n)];
                        if (std::fabs(w[0] - v[0]) <= kMergeTol && std::fabs(w[1] - v[1]) <= kMergeTol &&
                            std::fabs(w[2] - v[2]) <= kMergeTol) {
                            found = n;
                            break;
                        }
                    }
                }
        if (found < 0) {
            found = static_cast<int32_t>(kept.size());
            kept.push_back(v);
            buckets[static_cast<std::size_t>(b[0] + kMergeBuckets * b[1] +
                                             kMergeBuckets * kMergeBuckets * b[2])]
                .push_back(found);
        }
        newIndex[i] = found;
    }
    m_vertices = std::move(kept);
    m_nVertices = static_cast<int32_t>(m_vertices.size());
    for (auto& f : m_facets) {
        f.a = newIndex[static_cast<std::size_t>(f.a)];
        f.b = newIndex[static_cast<std::size_t>(f.b)];
        f.c = newIndex[static_cast<std::size_t>(f.c)];
    }
}

// Relies on merged indices: corners that became one vertex now compare equal. A facet with three
// distinct corners in a line stays.
void CVXTriPatch::RemoveDegenerateFacets() {
    std::erase_if(m_facets, [](const tagVXPatchFacet& f) { return f.a == f.b || f.b == f.c || f.c == f.a; });
    m_nFacets = static_cast<int32_t>(m_facets.size());
}

void CVXTriPatch::ComputeNormals() {
    for (auto& f : m_facets) {
        const auto& A = m_vertices[static_cast<std::size_t>(f.a)];
        const auto& B = m_vertices[static_cast<std::size_t>(f.b)];
        const auto& C = m_vertices[static_cast<std::size_t>(f.c)];
        const float u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        const float v[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0.0f) {
            f.nx = n[0] / len;
            f.ny = n[1] / len;
            f.nz = n[2] / len;
        } else {
            // Being non-zero, this also keeps the division by the lengths in FindFeatureEdges
            // defined.
            f.nx = f.ny = f.nz = 1.0f; // zero area: no direction to give
        }
    }
}

// Collects the edges shared by two facets whose normals differ by more than about 40 degrees. An
// edge used by a single facet is not recorded.
void CVXTriPatch::FindFeatureEdges() {
    m_edges.clear();
    constexpr uint32_t kBuckets = 10000;
    std::vector<std::vector<uint32_t>> buckets(kBuckets);
    auto ends = [&](uint32_t entry, int32_t& p, int32_t& q) {
        // An entry packs the edge number above bit 27 and the facet index below it, so the index
        // must stay under 2^27. Edge 2 of facet 5 is (2 << 27) | 5.
        const auto& f = m_facets[entry & 0x7FFFFFFu];
        const uint32_t e = entry >> 27;
        p = e == 0 ? f.a : e == 1 ? f.b : f.c;
        q = e == 0 ? f.b : e == 1 ? f.c : f.a;
    };
    for (uint32_t k = 0; k < static_cast<uint32_t>(m_facets.size()); ++k)
        for (uint32_t e = 0; e < 3; ++e) {
            const uint32_t entry = (e << 27) | k;
            int32_t p, q;
            ends(entry, p, q);
            // The sum ignores direction, so the edges 3-7 and 7-3 meet in the same bucket.
            buckets[(static_cast<uint32_t>(p) + static_cast<uint32_t>(q)) % kBuckets].push_back(entry);
        }
    const float cosLimit = static_cast<float>(std::cos(0.6981315555555555));
    for (auto& list : buckets) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            int32_t p, q;
            ends(list[i], p, q);
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                int32_t r, s;
                ends(list[j], r, s);
                // Neighbours with the same winding run along their shared edge in opposite
                // directions; two facets running the same way are not paired.
                if (r != q || s != p) continue;
                const auto& f1 = m_facets[list[i] & 0x7FFFFFFu];
                const auto& f2 = m_facets[list[j] & 0x7FFFFFFu];
                const double dot = double(f1.nx) * f2.nx + double(f1.ny) * f2.ny + double(f1.nz) * f2.nz;
                const double l1 =
                    std::sqrt(double(f1.nx) * f1.nx + double(f1.ny) * f1.ny + double(f1.nz) * f1.nz);
                const double l2 =
                    std::sqrt(double(f2.nx) * f2.nx + double(f2.ny) * f2.ny + double(f2.nz) * f2.nz);
                const double c = std::clamp(dot / (l1 * l2), -1.0, 1.0);
                if (static_cast<float>(c) < cosLimit) m_edges.push_back({p, q});
                // The partner sits next to its match and is skipped, so it pairs only once.
                std::swap(list[i + 1], list[j]);
                ++i;
                break;
            }
        }
    }
    m_nEdges = static_cast<int32_t>(m_edges.size());
}

// Vertices are not merged across the two patches, and no feature edges are sought where they
// touch.
void CVXTriPatch::Append(const CVXTriPatch& other) {
    // Taken before the vertices are added: with 4 already present, the other patch's facet 0, 1, 2
    // becomes 4, 5, 6.
    const int32_t shift = m_nVertices;
    // A cleared patch has a box of zeros, which would pull the origin into the result, so the
    // other box replaces it.
    if (m_nFacets == 0) {
        std::memcpy(m_min, other.m_min, sizeof m_min);
        std::memcpy(m_max, other.m_max, sizeof m_max);
    }
    m_vertices.insert(m_vertices.end(), other.m_vertices.begin(), other.m_vertices.end());
    for (auto f : other.m_facets) {
        f.a += shift;
        f.b += shift;
        f.c += shift;
        m_facets.push_back(f);
    }
    for (auto e : other.m_edges)
        m_edges.push_back({e.a + shift, e.b + shift});
    for (int a = 0; a < 3; ++a) {
        m_min[a] = std::min(m_min[a], other.m_min[a]);
        m_max[a] = std::max(m_max[a], other.m_max[a]);
        m_size[a] = m_max[a] - m_min[a];
    }
    m_nVertices = static_cast<int32_t>(m_vertices.size());
    m_nFacets = static_cast<int32_t>(m_facets.size());
    m_nEdges = static_cast<int32_t>(m_edges.size());
}

void CVXTriPatch::Clear() {
    m_vertices.clear();
    m_facets.clear();
    m_edges.clear();
    m_nVertices = m_nFacets = m_nEdges = 0;
    for (int a = 0; a < 3; ++a)
        m_min[a] = m_max[a] = m_size[a] = 0.0f;
}

// Each array is preceded by its count, and Load must read in this same order. m_size is not
// written, as it follows from the bounds.
bool CVXTriPatch::Save(VXWriter& out) const {
    out.I32(m_nVertices);
    out.Bytes(m_vertices.data(), m_vertices.size() * 12);
    out.I32(m_nFacets);
    out.Bytes(m_facets.data(), m_facets.size() * sizeof(tagVXPatchFacet));
    out.I32(m_nEdges);
    out.Bytes(m_edges.data(), m_edges.size() * sizeof(tagVXPatchEdge));
    out.Bytes(m_min, 12);
    out.Bytes(m_max, 12);
    return out.Ok();
}

// After the first failure nothing more is read, and the patch is left empty rather than half
// filled.
bool CVXTriPatch::Load(VXReader& in) {
    Clear();
    int32_t n = 0;
    bool ok = in.Count(n, 12) && in.Array(m_vertices, n);
    m_nVertices = n;
    ok = ok && in.Count(n, sizeof(tagVXPatchFacet)) && in.Array(m_facets, n);
    m_nFacets = n;
    ok = ok && in.Count(n, sizeof(tagVXPatchEdge)) && in.Array(m_edges, n);
    m_nEdges = n;
    ok = ok && in.Bytes(m_min, 12) && in.Bytes(m_max, 12);
    // Other methods index m_vertices without checking, so every facet corner and edge end must be
    // in range before the patch is accepted.
    auto bad = [&](int32_t i) { return i < 0 || i >= m_nVertices; };
    for (std::size_t i = 0; ok && i < m_facets.size(); ++i)
        ok = !bad(m_facets[i].a) && !bad(m_facets[i].b) && !bad(m_facets[i].c);
    for (std::size_t i = 0; ok && i < m_edges.size(); ++i)
        ok = !bad(m_edges[i].a) && !bad(m_edges[i].b);
    if (!ok) {
        Clear();
        return false;
    }
    for (int a = 0; a < 3; ++a)
        m_size[a] = m_max[a] - m_min[a];
    return true;
}
