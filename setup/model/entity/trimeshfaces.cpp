// Triangle mesh: faces on the owner's box, their patches, and the drawing emitters.
#include "setup/model/entity/trimesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

Float3 cross(const Float3& a, const Float3& b) {
    return Float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float dot(const Float3& a, const Float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

void CTriMesh::CollectBoxFaceTriangles(const Float3& lower, const Float3& upper) {
    boxFaces.clear();
    const float planes[6] = {lower.x, upper.x, lower.y, upper.y, lower.z, upper.z};
    for (const tagTriangle& t : triangles) {
        bool listed = false;
        for (int p = 0; p < 6 && !listed; ++p) {
            const int axis = p / 2;
            bool all = true;
            for (int k = 0; k < 3 && all; ++k) {
                const Float3& q = vertices[t.v[k]].p;
                const float c = axis == 0 ? q.x : axis == 1 ? q.y : q.z;
                all = std::fabs(c - planes[p]) < 1e-4f;
            }
            listed = all;
        }
        if (listed) boxFaces.push_back(t.index);
    }
    boxFaces.shrink_to_fit();
}

namespace {
// Box-face entries are own indices; own indices are positions for every mesh this program
// builds, but a record may say otherwise: look them up, skipping any that name nothing.
const tagTriangle* byOwnIndex(const std::vector<tagTriangle>& tris, uint32_t own) {
    if (own < tris.size() && tris[own].index == own) return &tris[own];
    for (const tagTriangle& t : tris)
        if (t.index == own) return &t;
    return nullptr;
}
} // namespace

float CTriMesh::BoxFaceArea() const {
    float sum = 0.0f;
    for (uint32_t i : boxFaces) {
        const tagTriangle* t = byOwnIndex(triangles, i);
        if (!t) continue;
        const Float3 &p0 = vertices[t->v[0]].p, &p1 = vertices[t->v[1]].p, &p2 = vertices[t->v[2]].p;
        const Float3 a = cross(p0, p1), b = cross(p1, p2), c = cross(p2, p0);
        sum += 0.5f * dot(t->normal, Float3(a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z));
    }
    return sum;
}

int CTriMesh::BuildFacePatches() {
    if (boxFaces.empty()) return 0;
    std::unordered_map<uint32_t, int32_t> firstPosition;
    for (std::size_t k = 0; k < boxFaces.size(); ++k)
        firstPosition.try_emplace(boxFaces[k], static_cast<int32_t>(k));
    std::vector<int32_t> neighbours(boxFaces.size() * 3, -1);
    for (std::size_t k = 0; k < boxFaces.size(); ++k) {
        const tagTriangle* t = byOwnIndex(triangles, boxFaces[k]);
        if (!t) continue;
        for (int j = 0; j < 3; ++j) {
            const int32_t ei = t->edges[j];
            if (ei < 0 || static_cast<std::size_t>(ei) >= edgeList.size()) continue;
            const tagEdge& e = edgeList[static_cast<std::size_t>(ei)];
            if (e.first == -1 || e.second == -1) continue;
            const int32_t other = e.first == static_cast<int32_t>(t->index) ? e.second : e.first;
            auto it = firstPosition.find(static_cast<uint32_t>(other));
            if (it != firstPosition.end()) neighbours[k * 3 + j] = it->second;
        }
    }
    facePatches.clear();
    std::vector<char> visited(boxFaces.size(), 0);
    int found = 0;
    for (std::size_t k = 0; k < boxFaces.size(); ++k) {
        if (visited[k]) continue;
        facePatches.push_back(GrowFacePatch(k, neighbours, visited));
        ++found;
    }
    return found;
}

tagFacePatch CTriMesh::GrowFacePatch(std::size_t start, const std::vector<int32_t>& neighbours,
                                     std::vector<char>& visited) const {
    double px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0, areaSum = 0;
    std::size_t count = 0;
    std::vector<std::size_t> stack{start};
    visited[start] = 1;
    while (!stack.empty()) {
        const std::size_t k = stack.back();
        stack.pop_back();
        const tagTriangle* t = byOwnIndex(triangles, boxFaces[k]);
        if (t) {
            const Float3 &p0 = vertices[t->v[0]].p, &p1 = vertices[t->v[1]].p, &p2 = vertices[t->v[2]].p;
            px += double(p0.x) + p1.x + p2.x;
            py += double(p0.y) + p1.y + p2.y;
            pz += double(p0.z) + p1.z + p2.z;
            nx += t->normal.x;
            ny += t->normal.y;
            nz += t->normal.z;
            areaSum += TriangleArea(p0, p1, p2);
            ++count;
        }
        for (int j = 0; j < 3; ++j) {
            const int32_t n = neighbours[k * 3 + j];
            if (n < 0 || visited[static_cast<std::size_t>(n)]) continue;
            visited[static_cast<std::size_t>(n)] = 1;
            stack.push_back(static_cast<std::size_t>(n));
        }
    }
    tagFacePatch p;
    if (count == 0) return p;
    p.centroid = Float3(float(px / (3.0 * count)), float(py / (3.0 * count)), float(pz / (3.0 * count)));
    Float3 n(float(nx / count), float(ny / count), float(nz / count));
    const float len = std::sqrt(dot(n, n));
    if (len > 0.0f) n = Float3(n.x / len, n.y / len, n.z / len);
    p.normal = n;
    p.area = float(areaSum);
    return p;
}

int CTriMesh::FindFacePatch(const Float3& d, Float3& centroid, float& patchArea) const {
    if (facePatches.empty()) return 0;
    std::size_t best = 0;
    double bestAngle = 0.0;
    for (std::size_t i = 0; i < facePatches.size(); ++i) {
        const Float3& n = facePatches[i].normal;
        const double c = dot(n, d) / (std::sqrt(double(dot(n, n))) * std::sqrt(double(dot(d, d))));
        // A zero normal or direction gives no angle: such a patch never wins.
        const double angle =
            std::isfinite(c) ? std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / 3.1415927 : 1e30;
        if (i == 0 || angle < bestAngle) {
            best = i;
            bestAngle = angle;
        }
    }
    centroid = facePatches[best].centroid;
    patchArea = facePatches[best].area;
    return 1;
}

int32_t CTriMesh::FindFeature(const Float3& direction, Float3& point, int32_t& index) const {
    float a = 0.0f;
    if (!FindFacePatch(direction, point, a)) return 0;
    // The index of the patch found (the same choice again).
    for (std::size_t i = 0; i < facePatches.size(); ++i)
        if (facePatches[i].centroid.x == point.x && facePatches[i].centroid.y == point.y &&
            facePatches[i].centroid.z == point.z && facePatches[i].area == a) {
            index = static_cast<int32_t>(i);
            break;
        }
    return 1;
}

// ---- emitters -------------------------------------------------------------------------------

void CTriMesh::DrawTriangles(IShapeEmitter& out) const {
    for (const tagTriangle& t : triangles) {
        out.Normal(t.normal.x, t.normal.y, t.normal.z);
        for (int32_t v : t.v) {
            const Float3& p = vertices[v].p;
            out.Vertex(p.x, p.y, p.z);
        }
    }
}

void CTriMesh::DrawBoxFaceTriangles(IShapeEmitter& out) const {
    out.BeginTriangles();
    for (uint32_t i : boxFaces) {
        const tagTriangle* t = byOwnIndex(triangles, i);
        if (!t) continue;
        out.Normal(t->normal.x, t->normal.y, t->normal.z);
        for (int32_t v : t->v) {
            const Float3& p = vertices[v].p;
            out.Vertex(p.x, p.y, p.z);
        }
    }
    out.End();
}

namespace {
void emitEdge(IShapeEmitter& out, const std::vector<tagVertex>& verts, const tagEdge& e) {
    const Float3& a = verts[e.lower].p;
    const Float3& b = verts[e.higher].p;
    out.Vertex(a.x, a.y, a.z);
    out.Vertex(b.x, b.y, b.z);
}
} // namespace

void CTriMesh::EmitEdgeVertices(IShapeEmitter& out) const {
    for (const tagEdge& e : edgeList)
        emitEdge(out, vertices, e);
}

void CTriMesh::DrawEdges(IShapeEmitter& out) const {
    for (uint32_t i : featureEdges)
        emitEdge(out, vertices, edgeList[i]);
}

void CTriMesh::EmitListedEdges(IShapeEmitter& out) const {
    for (uint32_t i : openEdges)
        emitEdge(out, vertices, edgeList[i]);
}

void CTriMesh::DrawPoints(IShapeEmitter& out) const {
    for (const tagVertex& v : vertices)
        out.Vertex(v.p.x, v.p.y, v.p.z);
}

void CTriMesh::EmitSectionLines(IShapeEmitter& out, float a, float b, float c, float d) const {
    for (const tagTriangle& t : triangles) {
        const Float3& P0 = vertices[t.v[0]].p;
        const Float3& P1 = vertices[t.v[1]].p;
        const Float3& P2 = vertices[t.v[2]].p;
        const float s0 = a * P0.x + b * P0.y + c * P0.z + d;
        const float s1 = a * P1.x + b * P1.y + c * P1.z + d;
        const float s2 = a * P2.x + b * P2.y + c * P2.z + d;
        const int code = (s0 < 0) + 2 * (s1 < 0) + 4 * (s2 < 0);
        if (code == 0 || code == 7) continue;
        auto at = [&](const Float3& A, const Float3& B, float sa, float sb) {
            const float u = sa / (sa - sb);
            out.Vertex(A.x + u * (B.x - A.x), A.y + u * (B.y - A.y), A.z + u * (B.z - A.z));
        };
        auto e01 = [&] { at(P0, P1, s0, s1); };
        auto e12 = [&] { at(P1, P2, s1, s2); };
        auto e20 = [&] { at(P2, P0, s2, s0); };
        if (code == 1 || code == 6) {
            e20();
            e01();
        } else if (code == 2 || code == 5) {
            e01();
            e12();
        } else {
            e12();
            e20();
        }
    }
}
