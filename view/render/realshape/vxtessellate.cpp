// Cutting an entity's surface along the cells of one block: every facet is clipped against
// the cells it overlaps, the pieces are grouped by cell, coplanar neighbouring pieces of a
// cell are merged into polygons and triangulated again, which keeps the facet count near
// that of the input surface. The cut surface is closed as the input is: no corner of a
// polygon is dropped (a neighbouring cell's piece may end there), and a polygon that cannot be
// cut into ears keeps the pieces it was merged from.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "view/render/realshape/triboxoverlap.h"
#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxgeom.h"
#include "view/render/realshape/vxmesh.h"

using tn::realshape::PaddedIndex;
using tn::realshape::PlaceFacet;
using tn::realshape::VXAxis;

namespace {

using P3 = std::array<double, 3>;

struct CellPiece {
    float p[3][3];
    int32_t facet;
    int32_t cell;
};

// Triangles of a clipped convex polygon of g corners (3 to 9), keeping its orientation.
constexpr int kPieceTris[10][7][3] = {
    {},
    {},
    {},
    {{0, 1, 2}},
    {{0, 1, 2}, {0, 2, 3}},
    {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
    {{0, 1, 2}, {0, 2, 3}, {0, 3, 5}, {3, 4, 5}},
    {{0, 1, 2}, {0, 2, 3}, {0, 3, 6}, {6, 3, 4}, {6, 4, 5}},
    {{0, 1, 2}, {0, 2, 4}, {2, 3, 4}, {0, 4, 6}, {4, 5, 6}, {6, 7, 0}},
    {{0, 1, 2}, {0, 2, 4}, {2, 3, 4}, {0, 4, 6}, {4, 5, 6}, {6, 7, 0}, {0, 7, 8}},
};
constexpr int kPieceTriCount[10] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7};

// One Sutherland-Hodgman pass against the half-space sign * x[axis] <= sign * value (sign +1
// keeps the lower side). A corner within `snap` of the plane counts as on it, so that a facet
// corner or edge that only grazes a cell leaves no sliver of it there (the corner stays where
// it is, on the facet). Crossing points take the plane's value exactly on its axis, so the
// pieces on both sides of a cell face share their corners bit for bit. Repeated corners are
// dropped.
int ClipPolygonByPlane(const P3* in, int n, P3* out, int axis, int sign, double value, double snap) {
    const auto ax = static_cast<std::size_t>(axis);
    double s[16];
    for (int c = 0; c < n; ++c) {
        s[c] = sign * (in[c][ax] - value);
        if (std::fabs(s[c]) <= snap) s[c] = 0.0;
    }
    int m = 0;
    auto put = [&](const P3& x) {
        if (m == 0 || out[m - 1] != x) out[m++] = x;
    };
    for (int c = 0; c < n; ++c) {
        const int d = (c + 1) % n;
        if (s[c] <= 0.0) put(in[c]);
        if (s[c] * s[d] < 0.0) {
            const double t = s[d] / (s[d] - s[c]);
            P3 x;
            for (std::size_t a = 0; a < 3; ++a)
                x[a] = t * in[c][a] + (1.0 - t) * in[d][a];
            x[ax] = value;
            put(x);
        }
    }
    while (m > 1 && out[m - 1] == out[0])
        --m;
    return m;
}

// Twice the area of a polygon's triangle fan (its corners in space).
double PolygonArea2(const P3* p, int n) {
    double sum[3] = {0, 0, 0};
    for (int c = 1; c + 1 < n; ++c) {
        const double u[3] = {p[c][0] - p[0][0], p[c][1] - p[0][1], p[c][2] - p[0][2]};
        const double w[3] = {p[c + 1][0] - p[0][0], p[c + 1][1] - p[0][1], p[c + 1][2] - p[0][2]};
        sum[0] += u[1] * w[2] - u[2] * w[1];
        sum[1] += u[2] * w[0] - u[0] * w[2];
        sum[2] += u[0] * w[1] - u[1] * w[0];
    }
    return std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
}

// Corners closer to a cell plane than this share of the cell size count as on it.
constexpr double kSnap = 1e-4;
// Pieces with less area than this share of the cell size squared are none.
constexpr double kNoArea = 1e-9;

// Three corners whose turn is below this sine are in a line.
constexpr double kStraight = 1e-5;

const float kCosOneDegree = static_cast<float>(std::cos(0.01745328888888889));

float CosAngle(const double a[3], const double b[3]) {
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (!(la > 0.0) || !(lb > 0.0)) return -1.0f;
    return static_cast<float>(std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb), -1.0, 1.0));
}

struct CellTriangle {
    int v[3];
    double normal[3];
    int32_t facet;
};

// A boundary loop of cell vertices grown from coplanar triangles of one cell.
class CVXCellPolygon {
public:
    explicit CVXCellPolygon(const std::vector<std::array<float, 3>>& vertices) : m_verts(vertices) {}

    bool Absorb(const CellTriangle& t) {
        if (m_loop.empty()) {
            m_loop = {t.v[0], t.v[1], t.v[2]};
            m_taken.assign(1, {t.v[0], t.v[1], t.v[2]});
            for (int a = 0; a < 3; ++a)
                m_normal[a] = t.normal[a];
            m_facet = t.facet;
            const auto& A = m_verts[static_cast<std::size_t>(t.v[0])];
            const auto& B = m_verts[static_cast<std::size_t>(t.v[1])];
            double u[3] = {double(B[0]) - A[0], double(B[1]) - A[1], double(B[2]) - A[2]};
            Normalise(u);
            double n[3] = {m_normal[0], m_normal[1], m_normal[2]};
            Normalise(n);
            double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
            Normalise(v);
            for (int a = 0; a < 3; ++a) {
                m_u[a] = u[a];
                m_v[a] = v[a];
            }
            return true;
        }
        if (CosAngle(m_normal, t.normal) < kCosOneDegree) return false;
        for (int e = 0; e < 3; ++e) {
            const int from = t.v[e], to = t.v[(e + 1) % 3], third = t.v[(e + 2) % 3];
            const std::size_t n = m_loop.size();
            for (std::size_t i = 0; i < n; ++i)
                if (m_loop[i] == to && m_loop[(i + 1) % n] == from) {
                    m_loop.insert(m_loop.begin() + static_cast<std::ptrdiff_t>(i + 1), third);
                    m_taken.push_back({t.v[0], t.v[1], t.v[2]});
                    return true;
                }
        }
        return false;
    }

    bool Empty() const { return m_loop.empty(); }
    int32_t Facet() const { return m_facet; }

    // Appends the polygon's triangles (loop orientation) as vertex triples; empties the loop.
    // Where the loop cannot be cut into ears covering what it took in (a loop that touches
    // itself, corners in a line), the pieces it took in are appended as they were: a cell's
    // surface is never lost.
    void Triangulate(std::vector<std::array<int, 3>>& out) {
        std::vector<std::array<int, 3>> cut;
        const bool whole = CutEars(cut) && std::fabs(Area(cut) - Area(m_taken)) <= 1e-6 * Area(m_taken);
        const auto& use = whole ? cut : m_taken;
        out.insert(out.end(), use.begin(), use.end());
        m_taken.clear();
    }

private:
    // The loop's ears; false when none is left before the last three corners.
    bool CutEars(std::vector<std::array<int, 3>>& out) {
        std::vector<int> loop = std::move(m_loop);
        m_loop.clear();
        if (loop.size() < 3) return false;
        if (loop.size() == 3) {
            out.push_back({loop[0], loop[1], loop[2]});
            return true;
        }
        // Repeats.
        for (std::size_t i = 0; i < loop.size() && loop.size() > 1;) {
            const std::size_t prev = (i + loop.size() - 1) % loop.size();
            if (loop[prev] == loop[i])
                loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        // Spikes: out and back along one edge.
        for (bool again = true; again && loop.size() >= 3;) {
            again = false;
            const std::size_t n = loop.size();
            for (std::size_t i = 0; i < n; ++i)
                if (loop[(i + n - 1) % n] == loop[(i + 1) % n]) {
                    const std::size_t other = i == 0 ? 1 : i - 1;
                    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(std::max(i, other)));
                    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(std::min(i, other)));
                    again = true;
                    break;
                }
        }
        if (loop.size() < 3) return false;
        std::vector<std::array<double, 2>> uv(m_verts.size());
        auto UV = [&](int v) -> const std::array<double, 2>& {
            auto& p = uv[static_cast<std::size_t>(v)];
            const auto& P = m_verts[static_cast<std::size_t>(v)];
            p = {P[0] * m_u[0] + P[1] * m_u[1] + P[2] * m_u[2],
                 P[0] * m_v[0] + P[1] * m_v[1] + P[2] * m_v[2]};
            return p;
        };
        std::vector<std::array<double, 2>> pts;
        auto project = [&] {
            pts.resize(loop.size());
            for (std::size_t i = 0; i < loop.size(); ++i)
                pts[i] = UV(loop[i]);
        };
        project();
        // Ears. A corner counts as convex only when it turns by more than rounding (corners
        // on one clip line are in a line up to the float corners' precision), and a corner on
        // an ear's edges blocks it as one inside does: no ear has its corners in a line.
        std::vector<char> convex;
        auto cross = [](const std::array<double, 2>& o, const std::array<double, 2>& a,
                        const std::array<double, 2>& b) {
            return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
        };
        auto length = [](const std::array<double, 2>& a, const std::array<double, 2>& b) {
            return std::hypot(b[0] - a[0], b[1] - a[1]);
        };
        auto turns = [&](const std::array<double, 2>& a, const std::array<double, 2>& b,
                         const std::array<double, 2>& c) {
            return cross(a, b, c) > kStraight * length(a, b) * length(b, c);
        };
        while (loop.size() > 3) {
            const std::size_t n = loop.size();
            convex.assign(n, 0);
            for (std::size_t i = 0; i < n; ++i)
                convex[i] = turns(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]);
            // Of the ears the best shaped (largest area for its longest edge), so that a short
            // edge (a facet passing close by a cell corner) gets a facet of some width.
            std::size_t ear = n;
            double best = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                if (!convex[i]) continue;
                const std::size_t ia = (i + n - 1) % n, ic = (i + 1) % n;
                const auto& a = pts[ia];
                const auto& b = pts[i];
                const auto& c = pts[ic];
                const double la = length(a, b), lb = length(b, c), lc = length(c, a);
                bool blocked = false;
                for (std::size_t j = 0; j < n && !blocked; ++j) {
                    if (convex[j] || j == ia || j == ic) continue;
                    const auto& q = pts[j];
                    blocked = cross(a, b, q) >= -kStraight * la * la &&
                              cross(b, c, q) >= -kStraight * lb * lb &&
                              cross(c, a, q) >= -kStraight * lc * lc;
                }
                const double longest = std::max({la, lb, lc});
                const double shape = cross(a, b, c) / (longest * longest);
                if (!blocked && shape > best) {
                    ear = i;
                    best = shape;
                }
            }
            if (ear == n) return false;
            out.push_back({loop[(ear + n - 1) % n], loop[ear], loop[(ear + 1) % n]});
            loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(ear));
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(ear));
        }
        if (!turns(pts[0], pts[1], pts[2])) return false;
        out.push_back({loop[0], loop[1], loop[2]});
        return true;
    }

    // The sum of the triangles' areas in the polygon's plane, each signed by its turn.
    double Area(const std::vector<std::array<int, 3>>& tris) const {
        double sum = 0.0;
        for (const auto& t : tris) {
            double p[3][2];
            for (int c = 0; c < 3; ++c) {
                const auto& P = m_verts[static_cast<std::size_t>(t[static_cast<std::size_t>(c)])];
                p[c][0] = P[0] * m_u[0] + P[1] * m_u[1] + P[2] * m_u[2];
                p[c][1] = P[0] * m_v[0] + P[1] * m_v[1] + P[2] * m_v[2];
            }
            sum += (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
        }
        return 0.5 * sum;
    }

    static void Normalise(double v[3]) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l > 0.0)
            for (int a = 0; a < 3; ++a)
                v[a] /= l;
    }

    const std::vector<std::array<float, 3>>& m_verts;
    std::vector<int> m_loop;
    std::vector<std::array<int, 3>> m_taken; // the pieces the loop took in
    double m_normal[3] = {0, 0, 0};
    double m_u[3] = {0, 0, 0}, m_v[3] = {0, 0, 0};
    int32_t m_facet = 0;
};

} // namespace

VXBlockSurface CVXEntity::TessellateBlock(int x0, int x1, int y0, int y1, int z0, int z1) const {
    VXBlockSurface out;
    if (!m_pMesh || !m_pMesh->m_pResultMesh) return out;
    const CMesh& mesh = *m_pMesh->m_pResultMesh;
    const VXAxis axes[3] = {VXAxis(mesh, 0), VXAxis(mesh, 1), VXAxis(mesh, 2)};
    const int32_t sy = m_pMesh->m_nStrideY, sz = m_pMesh->m_nStrideZ;
    const int blockLo[3] = {x0, y0, z0}, blockHi[3] = {x1, y1, z1};

    // Step 1: pieces.
    std::vector<CellPiece> pieces;
    P3 bufA[16], bufB[16];
    for (int32_t f = 0; f < m_patch.m_nFacets; ++f) {
        const tagVXPatchFacet& facet = m_patch.m_facets[static_cast<std::size_t>(f)];
        const auto pl = PlaceFacet(m_patch, facet, axes);
        int lo[3], hi[3];
        bool miss = false;
        for (int a = 0; a < 3; ++a) {
            if (pl.lo[a] > blockHi[a] || pl.hi[a] < blockLo[a]) miss = true;
            lo[a] = std::max({pl.lo[a], blockLo[a], 0});
            hi[a] = std::min({pl.hi[a], blockHi[a], axes[a].n - 1});
        }
        if (miss) continue;
        const int flatAxis = pl.faceCode < 0 ? -1 : pl.faceCode % 3;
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
                    if (!TriBoxOverlap(centre, half, pl.corner)) continue;
                    int n = 3;
                    for (int c = 0; c < 3; ++c)
                        for (int a = 0; a < 3; ++a)
                            bufA[c][static_cast<std::size_t>(a)] = pl.corner[c][a];
                    P3* cur = bufA;
                    P3* nxt = bufB;
                    double scale = 0.0;
                    for (int a = 0; a < 3 && n >= 3; ++a) {
                        const double d = axes[a].size[cell[a]];
                        scale = std::max(scale, d);
                        if (a == flatAxis) continue;
                        n = ClipPolygonByPlane(cur, n, nxt, a, -1, axes[a].node[cell[a]], kSnap * d);
                        std::swap(cur, nxt);
                        if (n < 3) break;
                        n = ClipPolygonByPlane(cur, n, nxt, a, +1, axes[a].node[cell[a] + 1], kSnap * d);
                        std::swap(cur, nxt);
                    }
                    // A facet that only touches the cell (at a corner or along an edge) has no
                    // piece in it.
                    if (n < 3 || PolygonArea2(cur, n) <= kNoArea * scale * scale) continue;
                    n = std::min(n, 9);
                    const int32_t padded = PaddedIndex(i, j, k, sy, sz);
                    for (int t = 0; t < kPieceTriCount[n]; ++t) {
                        CellPiece piece;
                        for (int c = 0; c < 3; ++c)
                            for (int a = 0; a < 3; ++a)
                                piece.p[c][a] =
                                    static_cast<float>(cur[kPieceTris[n][t][c]][static_cast<std::size_t>(a)]);
                        piece.facet = f;
                        piece.cell = padded;
                        pieces.push_back(piece);
                    }
                }
    }

    // Step 2: grouping by cell, polygons of coplanar pieces, triangulated again.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const CellPiece& a, const CellPiece& b) { return a.cell < b.cell; });
    std::vector<CellPiece> merged;
    merged.reserve(pieces.size());
    std::vector<std::array<float, 3>> cellVerts;
    std::vector<CellTriangle> tris;
    std::vector<std::array<int, 3>> outTris;
    for (std::size_t run = 0; run < pieces.size();) {
        std::size_t end = run;
        while (end < pieces.size() && pieces[end].cell == pieces[run].cell)
            ++end;
        cellVerts.clear();
        tris.clear();
        auto vertexOf = [&](const float* p) {
            for (std::size_t v = 0; v < cellVerts.size(); ++v) {
                const auto& q = cellVerts[v];
                if (std::fabs(q[0] - p[0]) < 1e-5f && std::fabs(q[1] - p[1]) < 1e-5f &&
                    std::fabs(q[2] - p[2]) < 1e-5f)
                    return static_cast<int>(v);
            }
            cellVerts.push_back({p[0], p[1], p[2]});
            return static_cast<int>(cellVerts.size() - 1);
        };
        for (std::size_t p = run; p < end; ++p) {
            CellTriangle t;
            for (int c = 0; c < 3; ++c)
                t.v[c] = vertexOf(pieces[p].p[c]);
            const tagVXPatchFacet& src = m_patch.m_facets[static_cast<std::size_t>(pieces[p].facet)];
            t.normal[0] = src.nx;
            t.normal[1] = src.ny;
            t.normal[2] = src.nz;
            t.facet = pieces[p].facet;
            tris.push_back(t);
        }
        while (!tris.empty()) {
            CVXCellPolygon poly(cellVerts);
            bool took = true;
            while (took && !tris.empty()) {
                took = false;
                for (std::size_t t = 0; t < tris.size();) {
                    if (poly.Absorb(tris[t])) {
                        tris.erase(tris.begin() + static_cast<std::ptrdiff_t>(t));
                        took = true;
                    } else {
                        ++t;
                    }
                }
            }
            if (poly.Empty()) break;
            outTris.clear();
            const int32_t facet = poly.Facet();
            poly.Triangulate(outTris);
            for (const auto& t : outTris) {
                CellPiece piece;
                for (int c = 0; c < 3; ++c)
                    for (int a = 0; a < 3; ++a)
                        piece.p[c][a] = cellVerts[static_cast<std::size_t>(t[static_cast<std::size_t>(c)])]
                                                 [static_cast<std::size_t>(a)];
                piece.facet = facet;
                piece.cell = pieces[run].cell;
                merged.push_back(piece);
            }
        }
        run = end;
    }

    // Step 3: output, vertex cells, merged within the block.
    out.vertices.resize(merged.size() * 3);
    out.facets.resize(merged.size());
    for (std::size_t t = 0; t < merged.size(); ++t) {
        const auto base = static_cast<int32_t>(3 * t);
        for (int c = 0; c < 3; ++c)
            out.vertices[3 * t + static_cast<std::size_t>(c)] = {merged[t].p[c][0], merged[t].p[c][1],
                                                                 merged[t].p[c][2], 0};
        out.facets[t] = {base, base + 1, base + 2, merged[t].facet, 0};
    }
    AssignVertexCells(out.vertices);
    MergeCellVertices(out.vertices, out.facets);
    RemoveDegenerate(out.facets);
    return out;
}
