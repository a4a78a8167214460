#include "setup/dialogs/entityrepair.h"

#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace entityrepair {

namespace {

Float3 faceNormal(const std::vector<TriVertex>& v, const TriFace& t) {
    Float3 n = VecCross(VecSub(v[t.v[1]].p, v[t.v[0]].p), VecSub(v[t.v[2]].p, v[t.v[0]].p));
    return VecNormalize(n);
}

using Adjacency = std::vector<std::array<int32_t, 3>>;

void reverseWinding(TriFace& t) {
    std::swap(t.v[1], t.v[2]);
}

void reverseWinding(TriFace& t, std::array<int32_t, 3>& adjacent) {
    reverseWinding(t);
    // Edge j runs from v[j] to v[j+1]: reversing turns edges 0 and 2 into each other.
    std::swap(adjacent[0], adjacent[2]);
}

// Merges vertices at exactly the same position (the first one of each position stays) and
// drops triangles that collapse.
void weldVertices(CTriMesh& m) {
    std::map<std::tuple<float, float, float>, int32_t> first;
    std::vector<int32_t> remap(m.vertices.size());
    std::vector<TriVertex> kept;
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const Float3& p = m.vertices[i].p;
        auto [it, isNew] = first.try_emplace({p.x, p.y, p.z}, static_cast<int32_t>(kept.size()));
        if (isNew) kept.push_back(m.vertices[i]);
        remap[i] = it->second;
    }
    std::vector<TriFace> faces;
    faces.reserve(m.triangles.size());
    for (TriFace t : m.triangles) {
        for (int32_t& v : t.v)
            v = remap[v];
        if (t.v[0] == t.v[1] || t.v[1] == t.v[2] || t.v[0] == t.v[2]) continue;
        faces.push_back(t);
    }
    m.vertices = std::move(kept);
    m.triangles = std::move(faces);
}

// adjacent[j]: the triangle across edge j, -1 for an open or non-manifold edge.
Adjacency rebuildAdjacency(const CTriMesh& m) {
    Adjacency adjacent(m.triangles.size(), {-1, -1, -1});
    std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int>>> edges;
    for (std::size_t i = 0; i < m.triangles.size(); ++i) {
        const TriFace& t = m.triangles[i];
        for (int j = 0; j < 3; ++j) {
            const int32_t a = t.v[j], b = t.v[(j + 1) % 3];
            edges[{std::min(a, b), std::max(a, b)}].emplace_back(static_cast<int32_t>(i), j);
        }
    }
    for (const auto& [key, uses] : edges) {
        if (uses.size() != 2) continue;
        adjacent[uses[0].first][uses[0].second] = uses[1].first;
        adjacent[uses[1].first][uses[1].second] = uses[0].first;
    }
    return adjacent;
}

// True when triangle t runs its edge j in the same direction as triangle u runs the shared
// edge: then one of them is wound the wrong way.
bool sameDirection(const TriFace& t, int j, const TriFace& u) {
    const int32_t a = t.v[j], b = t.v[(j + 1) % 3];
    for (int k = 0; k < 3; ++k)
        if (u.v[k] == a && u.v[(k + 1) % 3] == b) return true;
    return false;
}

double signedVolume(const CTriMesh& m, const std::vector<int32_t>& faces) {
    double vol = 0.0;
    for (int32_t f : faces) {
        const TriFace& t = m.triangles[f];
        const Float3& p0 = m.vertices[t.v[0]].p;
        const Float3& p1 = m.vertices[t.v[1]].p;
        const Float3& p2 = m.vertices[t.v[2]].p;
        vol += (double(p0.x) * (double(p1.y) * p2.z - double(p1.z) * p2.y) -
                double(p0.y) * (double(p1.x) * p2.z - double(p1.z) * p2.x) +
                double(p0.z) * (double(p1.x) * p2.y - double(p1.y) * p2.x)) /
               6.0;
    }
    return vol;
}

// Walks each connected part from its first triangle, turning neighbours to agree with it,
// then turns a part whose enclosed volume is negative (wound inward) around.
void orientConsistently(CTriMesh& m) {
    Adjacency adjacent = rebuildAdjacency(m);
    const std::size_t n = m.triangles.size();
    std::vector<char> seen(n, 0);
    std::vector<int32_t> stack, part;
    for (std::size_t start = 0; start < n; ++start) {
        if (seen[start]) continue;
        part.clear();
        stack.assign(1, static_cast<int32_t>(start));
        seen[start] = 1;
        while (!stack.empty()) {
            const int32_t f = stack.back();
            stack.pop_back();
            part.push_back(f);
            for (int j = 0; j < 3; ++j) {
                const int32_t g = adjacent[f][j];
                if (g < 0 || seen[g]) continue;
                if (sameDirection(m.triangles[f], j, m.triangles[g])) reverseWinding(m.triangles[g], adjacent[g]);
                seen[g] = 1;
                stack.push_back(g);
            }
        }
        if (signedVolume(m, part) < 0.0)
            for (int32_t f : part)
                reverseWinding(m.triangles[f], adjacent[f]);
    }
    for (TriFace& t : m.triangles)
        t.normal = faceNormal(m.vertices, t);
}

} // namespace

void ReverseShape(CShape& shape, int32_t flags) {
    auto* m = dynamic_cast<CTriMesh*>(&shape);
    if (!m || flags == 0) return;
    // A zero move keeps the untransformed geometry, so resetTransformation undoes the repair
    // like any other transformation.
    m->Translate(Float3());
    if (flags & kRepairCrack) weldVertices(*m);
    if (flags & kRepairAuto) orientConsistently(*m);
    if (flags & kRepairReverseWinding)
        for (TriFace& t : m->triangles)
            reverseWinding(t);
    if (flags & kRepairReverseNormal)
        for (TriFace& t : m->triangles)
            t.normal = Float3(-t.normal.x, -t.normal.y, -t.normal.z);
    // The arrays were edited in place: edges, area, volume and bounds follow them.
    m->Rebuild();
}

int reverseNormals(CEntity& entity, int32_t flags) {
    entity.modified = 1;
    for (auto& s : entity.shapes)
        if (s) ReverseShape(*s, flags);
    entity.recomputeFromShapes();
    return 0;
}

void ReverseAllNormals(CGeomEntityPool& pool) {
    for (auto& e : pool.entities)
        if (e) reverseNormals(*e, kRepairReverseNormal);
}

} // namespace entityrepair
