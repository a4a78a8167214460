// Triangle mesh: welding, topology, area and volume, transformations and bounds.
#include "setup/model/entity/trimesh.h"

#include "setup/model/entity/shapeprogress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

constexpr float kFloatMax = 3.4028235e38f;

struct Key3 {
    float x, y, z;
    bool operator==(const Key3& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Key3Hash {
    std::size_t operator()(const Key3& k) const {
        // +0.0f folds -0 into 0: equal floats must hash alike.
        auto bits = [](float f) {
            f += 0.0f;
            uint32_t u;
            std::memcpy(&u, &f, 4);
            return static_cast<std::size_t>(u);
        };
        std::size_t h = bits(k.x);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(k.y);
        h = h * 0x9E3779B97F4A7C15ull ^ bits(k.z);
        return h ^ (h >> 29);
    }
};

Float3 cross(const Float3& a, const Float3& b) {
    return Float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float dot(const Float3& a, const Float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

struct CTriMesh::WeldTable {
    std::unordered_map<Key3, uint32_t, Key3Hash> map{8};
};

int CTriMesh::s_unitImporter = 0;

CTriMesh::CTriMesh(const CTriMesh& o)
    : CShape(o), colour(o.colour), triangles(o.triangles), keptTriangles(o.keptTriangles),
      edgeList(o.edgeList), vertices(o.vertices), keptVertices(o.keptVertices), boxFaces(o.boxFaces),
      featureEdges(o.featureEdges), openEdges(o.openEdges), facePatches(o.facePatches) {}

CTriMesh& CTriMesh::operator=(const CTriMesh& o) {
    if (this != &o) {
        CShape::operator=(o);
        colour = o.colour;
        triangles = o.triangles;
        keptTriangles = o.keptTriangles;
        edgeList = o.edgeList;
        vertices = o.vertices;
        keptVertices = o.keptVertices;
        boxFaces = o.boxFaces;
        featureEdges = o.featureEdges;
        openEdges = o.openEdges;
        facePatches = o.facePatches;
        weld_.reset();
    }
    return *this;
}

CTriMesh::CTriMesh() {
    kind = kShapeTriMesh;
}

CTriMesh::~CTriMesh() = default;

void CTriMesh::ResetCorners() {
    boxMin = Float3(kFloatMax, kFloatMax, kFloatMax);
    boxMax = Float3(-kFloatMax, -kFloatMax, -kFloatMax);
}

uint32_t CTriMesh::WeldVertex(float x, float y, float z, float scale, bool widen) {
    if (!weld_) weld_ = std::make_unique<WeldTable>();
    const auto next = static_cast<uint32_t>(vertices.size());
    auto [it, fresh] = weld_->map.try_emplace(Key3{x, y, z}, next);
    if (!fresh) return it->second;
    tagVertex v;
    v.p = Float3(x * scale, y * scale, z * scale);
    v.tag = next;
    vertices.push_back(v);
    if (widen) {
        boxMin = Float3(std::min(boxMin.x, v.p.x), std::min(boxMin.y, v.p.y), std::min(boxMin.z, v.p.z));
        boxMax = Float3(std::max(boxMax.x, v.p.x), std::max(boxMax.y, v.p.y), std::max(boxMax.z, v.p.z));
    }
    return next;
}

void CTriMesh::ReleaseWeldTable() {
    weld_.reset();
}

Float3 CTriMesh::ComputeTriangleNormal(const Float3& p0, const Float3& p1, const Float3& p2) {
    const Float3 a = cross(p0, p1), b = cross(p1, p2), c = cross(p2, p0);
    Float3 n(a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z);
    const float len2 = dot(n, n);
    if (len2 > 1e-7f) {
        const float len = std::sqrt(len2);
        n = Float3(n.x / len, n.y / len, n.z / len);
    }
    return n;
}

float CTriMesh::TriangleArea(const Float3& p0, const Float3& p1, const Float3& p2) {
    const double ax = double(p1.x) - p0.x, ay = double(p1.y) - p0.y, az = double(p1.z) - p0.z;
    const double bx = double(p2.x) - p0.x, by = double(p2.y) - p0.y, bz = double(p2.z) - p0.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    return static_cast<float>(0.5 * std::sqrt(cx * cx + cy * cy + cz * cz));
}

bool CTriMesh::SetGeometry(std::vector<tagVertex> verts, std::vector<tagTriangle> faces) {
    const auto n = static_cast<int64_t>(verts.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        tagTriangle& t = faces[i];
        for (int32_t v : t.v)
            if (v < 0 || v >= n) return false;
        t.normal = ComputeTriangleNormal(verts[t.v[0]].p, verts[t.v[1]].p, verts[t.v[2]].p);
        t.index = static_cast<uint32_t>(i);
    }
    vertices = std::move(verts);
    triangles = std::move(faces);
    keptVertices.clear();
    keptTriangles.clear();
    boxFaces.clear();
    facePatches.clear();
    Rebuild();
    return true;
}

void CTriMesh::Rebuild() {
    BuildTopology(nullptr);
    ComputeAreaAndVolume();
    UpdateBounds();
}

std::size_t CTriMesh::RepairNormals() {
    std::size_t repaired = 0;
    for (tagTriangle& t : triangles) {
        const Float3& n = t.normal;
        if (std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && dot(n, n) > 1e-7f) continue;
        t.normal = ComputeTriangleNormal(vertices[t.v[0]].p, vertices[t.v[1]].p, vertices[t.v[2]].p);
        ++repaired;
    }
    return repaired;
}

void CTriMesh::BuildTopology(IShapeProgress* progress) {
    if (progress) progress->SetMessage("Analyzing Geometry...");
    edgeList.clear();
    const uint64_t n = vertices.size();
    {
        std::map<uint64_t, int32_t> byKey;
        for (tagTriangle& t : triangles) {
            const int32_t pairs[3][2] = {{t.v[0], t.v[1]}, {t.v[1], t.v[2]}, {t.v[0], t.v[2]}};
            for (int k = 0; k < 3; ++k) {
                const int32_t lo = std::min(pairs[k][0], pairs[k][1]);
                const int32_t hi = std::max(pairs[k][0], pairs[k][1]);
                const uint64_t key = uint64_t(uint32_t(lo)) * n + uint64_t(uint32_t(hi));
                auto [it, fresh] = byKey.try_emplace(key, static_cast<int32_t>(edgeList.size()));
                if (fresh) {
                    tagEdge e;
                    e.lower = lo;
                    e.higher = hi;
                    e.first = static_cast<int32_t>(t.index);
                    e.second = -1;
                    e.index = it->second;
                    edgeList.push_back(e);
                } else {
                    edgeList[it->second].second =
                        static_cast<int32_t>(t.index); // a third replaces the second
                }
                t.edges[k] = it->second;
            }
        }
    }
    edgeList.shrink_to_fit();
    openEdges.clear();
    featureEdges.clear();
    // Triangles are looked up by their own index; a record may hold own indices that are not
    // positions, so map them (the first triangle of an index wins).
    std::unordered_map<uint32_t, std::size_t> position;
    bool identity = true;
    for (std::size_t i = 0; i < triangles.size() && identity; ++i)
        identity = triangles[i].index == i;
    if (!identity)
        for (std::size_t i = 0; i < triangles.size(); ++i)
            position.try_emplace(triangles[i].index, i);
    auto tri = [&](int32_t own) -> const tagTriangle* {
        if (identity) return &triangles[static_cast<std::size_t>(own)];
        auto it = position.find(static_cast<uint32_t>(own));
        return it == position.end() ? nullptr : &triangles[it->second];
    };
    for (const tagEdge& e : edgeList) {
        if (e.first == -1 || e.second == -1) {
            openEdges.push_back(static_cast<uint32_t>(e.index));
            continue;
        }
        const tagTriangle* a = tri(e.first);
        const tagTriangle* b = tri(e.second);
        if (!a || !b) continue;
        const float d = dot(a->normal, b->normal);
        // A normal that is no number (a degenerate triangle over non-finite vertices) tells
        // nothing about the angle.
        if (!std::isfinite(d)) continue;
        if (std::fabs(d - 1.0f) <= 1e-5f * std::fabs(d) || std::fabs(d + 1.0f) <= 1e-5f * std::fabs(d))
            continue;
        // Normals that are not unit length can give |d| > 1: clamp, so acos never yields NaN.
        const double angle = std::fabs(std::acos(std::clamp(double(d), -1.0, 1.0)) * 180.0 / 3.141592);
        const double folded = std::min(angle, 180.0 - angle);
        if (static_cast<int>(folded) > 40) featureEdges.push_back(static_cast<uint32_t>(e.index));
    }
    openEdges.shrink_to_fit();
    featureEdges.shrink_to_fit();
    if (progress) progress->SetMessage("Analyzing Geometry is done.");
}

void CTriMesh::ComputeAreaAndVolume() {
    area = 0.0f;
    volume = 0.0f;
    if (triangles.empty()) return;
    const Float3 r = vertices[triangles.front().v[0]].p;
    for (const tagTriangle& t : triangles) {
        const Float3& p0 = vertices[t.v[0]].p;
        const Float3& p1 = vertices[t.v[1]].p;
        const Float3& p2 = vertices[t.v[2]].p;
        const Float3 a = cross(p0, p1), b = cross(p1, p2), c = cross(p2, p0);
        const Float3 s(a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z);
        const float A = 0.5f * dot(t.normal, s);
        area += A;
        volume += dot(t.normal, Float3(p0.x - r.x, p0.y - r.y, p0.z - r.z)) * A / 3.0f;
    }
}

void CTriMesh::KeepCopy() {
    keptVertices = vertices;
    keptTriangles = triangles;
}

void CTriMesh::Translate(const Float3& offset) {
    KeepCopy();
    for (tagVertex& v : vertices)
        v.p = Float3(v.p.x + offset.x, v.p.y + offset.y, v.p.z + offset.z);
    boxMin = VecAdd(boxMin, offset);
    boxMax = VecAdd(boxMax, offset);
}

void CTriMesh::Rotate(int axis, const Float3& centre, float angle) {
    KeepCopy();
    const float theta = angle / 180.0f * 3.141592f;
    const float c = std::cos(theta), s = std::sin(theta);
    const float cx = centre.x, cy = centre.y, cz = centre.z;
    for (tagVertex& v : vertices) {
        const float x = v.p.x, y = v.p.y, z = v.p.z;
        switch (axis) {
        case 0:
            v.p.y = cy + (y - cy) * c + (z - cz) * s;
            v.p.z = cz - (y - cy) * s + (z - cz) * c;
            break;
        case 1:
            v.p.x = cx + (x - cx) * c + (z - cz) * s;
            v.p.z = cz - (x - cx) * s + (z - cz) * c;
            break;
        case 2:
            v.p.x = cx + (x - cx) * c + (y - cy) * s;
            v.p.y = cy - (x - cx) * s + (y - cy) * c;
            break;
        default:
            break;
        }
    }
    for (tagTriangle& t : triangles)
        t.normal = ComputeTriangleNormal(vertices[t.v[0]].p, vertices[t.v[1]].p, vertices[t.v[2]].p);
    UpdateBounds();
}

namespace {
// Exchanging i0 and i2 turns edge (i0,i1) into (i1,i2) and back: keep the slots naming the
// edges between their vertices.
void flipWinding(tagTriangle& t) {
    std::swap(t.v[0], t.v[2]);
    std::swap(t.edges[0], t.edges[1]);
}
} // namespace

void CTriMesh::Mirror(int k) {
    if (k < 0 || k > 2) return;
    KeepCopy();
    for (tagVertex& v : vertices)
        (k == 0 ? v.p.x : k == 1 ? v.p.y : v.p.z) *= -1.0f;
    for (tagTriangle& t : triangles) {
        flipWinding(t);
        (k == 0 ? t.normal.x : k == 1 ? t.normal.y : t.normal.z) *= -1.0f;
    }
    UpdateBounds();
}

int CTriMesh::Reverse(int flags) {
    KeepCopy();
    if (flags & 4)
        for (tagTriangle& t : triangles) {
            flipWinding(t);
            t.normal = ComputeTriangleNormal(vertices[t.v[0]].p, vertices[t.v[1]].p, vertices[t.v[2]].p);
        }
    if (flags & 2)
        for (tagTriangle& t : triangles) {
            Float3 n(-t.normal.x, -t.normal.y, -t.normal.z);
            const float len = std::sqrt(dot(n, n));
            if (len > 0.0f) n = Float3(n.x / len, n.y / len, n.z / len);
            t.normal = n;
        }
    ComputeAreaAndVolume();
    return 0;
}

void CTriMesh::ResetTransformation() {
    if (keptVertices.empty() || keptTriangles.empty()) return;
    std::swap(vertices, keptVertices);
    std::swap(triangles, keptTriangles);
    UpdateBounds();
    keptVertices.clear();
    keptTriangles.clear();
    // The restored triangles may be wound the other way (after Reverse): area and volume
    // follow the geometry they describe.
    ComputeAreaAndVolume();
}

void CTriMesh::UpdateBounds() {
    ResetCorners();
    for (const tagVertex& v : vertices) {
        boxMin = Float3(std::min(boxMin.x, v.p.x), std::min(boxMin.y, v.p.y), std::min(boxMin.z, v.p.z));
        boxMax = Float3(std::max(boxMax.x, v.p.x), std::max(boxMax.y, v.p.y), std::max(boxMax.z, v.p.z));
    }
}

void CTriMesh::UpdateBounds(Float3& max, Float3& min) {
    UpdateBounds();
    max = boxMax;
    min = boxMin;
}
