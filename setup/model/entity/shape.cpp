#include "setup/model/entity/shape.h"

#include "common/io/filezif.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr std::size_t kChunk = 4096; // records read per container call

Float3 apply3x3(const matrix_t& m, const Float3& v) {
    return Float3(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                  m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}

Float3 applyPoint(const matrix_t& m, const Float3& v) {
    const Float3 r = apply3x3(m, v);
    return Float3(r.x + m.m[12], r.y + m.m[13], r.z + m.m[14]);
}

float& component(Float3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

int32_t getI32(const unsigned char* b) {
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}
float getF32(const unsigned char* b) {
    const int32_t i = getI32(b);
    float f;
    std::memcpy(&f, &i, 4);
    return f;
}
void putI32(unsigned char* b, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}
void putF32(unsigned char* b, float v) {
    int32_t i;
    std::memcpy(&i, &v, 4);
    putI32(b, i);
}

Float3 faceNormal(const Float3& a, const Float3& b, const Float3& c) {
    Float3 n = VecCross(VecSub(b, a), VecSub(c, a));
    return VecNormalize(n);
}

struct UnionFind {
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    std::size_t find(std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    void join(std::size_t a, std::size_t b) { parent[find(a)] = find(b); }
    std::vector<std::size_t> parent;
};

} // namespace

CShape::~CShape() = default;

int32_t CShape::FindFeature(const Float3&, Float3&, int32_t&) const {
    return 0;
}

CTriMesh::~CTriMesh() = default;

bool CTriMesh::SetGeometry(std::vector<TriVertex> verts, std::vector<TriFace> faces) {
    const auto n = static_cast<int64_t>(verts.size());
    for (TriFace& t : faces) {
        for (int32_t v : t.v)
            if (v < 0 || v >= n) return false;
        t.normal = faceNormal(verts[t.v[0]].p, verts[t.v[1]].p, verts[t.v[2]].p);
    }
    vertices = std::move(verts);
    triangles = std::move(faces);
    transformed_ = false;
    originalVertices_.clear();
    originalTriangles_.clear();
    recompute();
    return true;
}

void CTriMesh::recompute() {
    area = 0.0f;
    volume = 0.0f;
    if (vertices.empty()) return;
    Float3 mx(-kFloatMax, -kFloatMax, -kFloatMax), mn(kFloatMax, kFloatMax, kFloatMax);
    for (const TriVertex& v : vertices) {
        mx = Float3(std::max(mx.x, v.p.x), std::max(mx.y, v.p.y), std::max(mx.z, v.p.z));
        mn = Float3(std::min(mn.x, v.p.x), std::min(mn.y, v.p.y), std::min(mn.z, v.p.z));
    }
    boxMax = mx;
    boxMin = mn;
    // Sums in double: a part of a million triangles loses no area to float rounding.
    double a = 0.0, vol = 0.0;
    for (const TriFace& t : triangles) {
        const Float3& p0 = vertices[t.v[0]].p;
        const Float3& p1 = vertices[t.v[1]].p;
        const Float3& p2 = vertices[t.v[2]].p;
        a += 0.5 * VecLength(VecCross(VecSub(p1, p0), VecSub(p2, p0)));
        // Signed volume of the tetrahedron with the origin (divergence theorem).
        vol += (double(p0.x) * (double(p1.y) * p2.z - double(p1.z) * p2.y) -
                double(p0.y) * (double(p1.x) * p2.z - double(p1.z) * p2.x) +
                double(p0.z) * (double(p1.x) * p2.y - double(p1.y) * p2.x)) /
               6.0;
    }
    area = static_cast<float>(a);
    volume = static_cast<float>(std::fabs(vol));
}

void CTriMesh::UpdateBounds(Float3& max, Float3& min) {
    recompute();
    max = boxMax;
    min = boxMin;
}

long long CTriMesh::Load(ZIF_FILE* f, float /*version*/, const ReadProgress& progress) {
    BlockReader r(f);
    const int32_t value = r.i32();
    const Float3 mx = r.vec3();
    const Float3 mn = r.vec3();
    const int32_t nv = r.i32();
    if (!r.ok() || nv < 0) return -1;
    std::vector<TriVertex> verts;
    std::vector<unsigned char> buf;
    for (int64_t done = 0; done < nv;) {
        const std::size_t n = std::min<std::size_t>(kChunk, static_cast<std::size_t>(nv - done));
        buf.resize(n * 16);
        if (!r.raw(buf.data(), buf.size())) return -1;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* b = buf.data() + i * 16;
            TriVertex v;
            v.p = Float3(getF32(b), getF32(b + 4), getF32(b + 8));
            v.tag = getI32(b + 12);
            verts.push_back(v);
        }
        done += static_cast<int64_t>(n);
        if (progress) progress(r.bytes());
    }
    const int32_t nt = r.i32();
    if (!r.ok() || nt < 0) return -1;
    std::vector<TriFace> faces;
    for (int64_t done = 0; done < nt;) {
        const std::size_t n = std::min<std::size_t>(kChunk, static_cast<std::size_t>(nt - done));
        buf.resize(n * 40);
        if (!r.raw(buf.data(), buf.size())) return -1;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* b = buf.data() + i * 40;
            TriFace t;
            for (int k = 0; k < 3; ++k) {
                t.v[k] = getI32(b + 4 * k);
                if (t.v[k] < 0 || t.v[k] >= nv) return -1; // never index past the vertices
            }
            t.normal = Float3(getF32(b + 12), getF32(b + 16), getF32(b + 20));
            for (int k = 0; k < 3; ++k)
                t.adjacent[k] = getI32(b + 24 + 4 * k);
            t.flags = getI32(b + 36);
            faces.push_back(t);
        }
        done += static_cast<int64_t>(n);
        if (progress) progress(r.bytes());
    }
    shapeValue = value;
    vertices = std::move(verts);
    triangles = std::move(faces);
    transformed_ = false;
    originalVertices_.clear();
    originalTriangles_.clear();
    recompute();
    if (vertices.empty()) { // no geometry: the stored box is all there is
        boxMax = mx;
        boxMin = mn;
    }
    return r.bytes();
}

int CTriMesh::Save(ZIF_FILE* f, float /*version*/) const {
    BlockWriter w(f);
    w.i32(shapeValue);
    w.vec3(boxMax);
    w.vec3(boxMin);
    w.i32(static_cast<int32_t>(vertices.size()));
    std::vector<unsigned char> buf;
    for (std::size_t i = 0; i < vertices.size(); i += kChunk) {
        const std::size_t n = std::min(kChunk, vertices.size() - i);
        buf.assign(n * 16, 0);
        for (std::size_t k = 0; k < n; ++k) {
            unsigned char* b = buf.data() + k * 16;
            const TriVertex& v = vertices[i + k];
            putF32(b, v.p.x);
            putF32(b + 4, v.p.y);
            putF32(b + 8, v.p.z);
            putI32(b + 12, v.tag);
        }
        w.raw(buf.data(), buf.size());
    }
    w.i32(static_cast<int32_t>(triangles.size()));
    for (std::size_t i = 0; i < triangles.size(); i += kChunk) {
        const std::size_t n = std::min(kChunk, triangles.size() - i);
        buf.assign(n * 40, 0);
        for (std::size_t k = 0; k < n; ++k) {
            unsigned char* b = buf.data() + k * 40;
            const TriFace& t = triangles[i + k];
            for (int j = 0; j < 3; ++j)
                putI32(b + 4 * j, t.v[j]);
            putF32(b + 12, t.normal.x);
            putF32(b + 16, t.normal.y);
            putF32(b + 20, t.normal.z);
            for (int j = 0; j < 3; ++j)
                putI32(b + 24 + 4 * j, t.adjacent[j]);
            putI32(b + 36, t.flags);
        }
        w.raw(buf.data(), buf.size());
    }
    return w.ok() ? 1 : 0;
}

void CTriMesh::keepOriginal() {
    if (transformed_) return;
    originalVertices_ = vertices;
    originalTriangles_ = triangles;
    transformed_ = true;
}

void CTriMesh::Rotate(const Float3& axis, const Float3& centre, float angle) {
    keepOriginal();
    Float3 a = axis;
    const TMatrix m = MakeRotationMatrix(angle, a);
    for (TriVertex& v : vertices)
        v.p = VecAdd(centre, apply3x3(m, VecSub(v.p, centre)));
    for (TriFace& t : triangles)
        t.normal = apply3x3(m, t.normal);
    recompute();
}

void CTriMesh::Translate(const Float3& offset) {
    keepOriginal();
    for (TriVertex& v : vertices)
        v.p = VecAdd(v.p, offset);
    recompute();
}

void CTriMesh::Mirror(int plane) {
    if (plane < 0 || plane > 2) return;
    keepOriginal();
    for (TriVertex& v : vertices)
        component(v.p, plane) = -component(v.p, plane);
    // A reflection turns the surface inside out: reverse the winding to keep normals outward.
    for (TriFace& t : triangles) {
        std::swap(t.v[1], t.v[2]);
        std::swap(t.adjacent[0], t.adjacent[2]);
        component(t.normal, plane) = -component(t.normal, plane);
    }
    recompute();
}

void CTriMesh::ResetTransformation() {
    if (transformed_) {
        vertices = std::move(originalVertices_);
        triangles = std::move(originalTriangles_);
        originalVertices_.clear();
        originalTriangles_.clear();
        transformed_ = false;
    }
    matrix.LoadIdentity();
    recompute();
}

float CTriMesh::GetPickedFaceArea() const {
    double a = 0.0;
    for (const TriFace& t : triangles) {
        if (!(t.flags & kFacePicked)) continue;
        const Float3& p0 = vertices[t.v[0]].p;
        a += 0.5 * VecLength(VecCross(VecSub(vertices[t.v[1]].p, p0), VecSub(vertices[t.v[2]].p, p0)));
    }
    return static_cast<float>(a);
}

int32_t CTriMesh::GetPickedRegionCount() const {
    // Picked triangles sharing an edge belong to one region.
    UnionFind uf(triangles.size());
    std::unordered_map<uint64_t, std::size_t> edgeOwner;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const TriFace& t = triangles[i];
        if (!(t.flags & kFacePicked)) continue;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = static_cast<uint32_t>(t.v[k]), b = static_cast<uint32_t>(t.v[(k + 1) % 3]);
            const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
            auto [it, fresh] = edgeOwner.emplace(key, i);
            if (!fresh) uf.join(i, it->second);
        }
    }
    int32_t regions = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if ((triangles[i].flags & kFacePicked) && uf.find(i) == i) ++regions;
    return regions;
}

int32_t CTriMesh::FindFeature(const Float3& direction, Float3& point, int32_t& index) const {
    if (features.empty()) return 0;
    Float3 d = direction;
    VecNormalize(d);
    float best = -std::numeric_limits<float>::infinity();
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < features.size(); ++i) {
        Float3 f = features[i].direction;
        VecNormalize(f);
        const float c = f.x * d.x + f.y * d.y + f.z * d.z; // the largest cosine, the smallest angle
        if (c > best) {
            best = c;
            bestIndex = i;
        }
    }
    point = features[bestIndex].point;
    index = static_cast<int32_t>(bestIndex);
    return 1;
}

CSHPipe::~CSHPipe() = default;

long long CSHPipe::Load(ZIF_FILE* f, float /*version*/, const ReadProgress& /*progress*/) {
    BlockReader r(f);
    const int32_t value = r.i32();
    const Float3 mx = r.vec3();
    const Float3 mn = r.vec3();
    float d[3];
    for (float& v : d)
        v = r.f32();
    TMatrix m;
    r.matrix(m);
    if (!r.ok()) return -1;
    shapeValue = value;
    boxMax = mx;
    boxMin = mn;
    std::copy(d, d + 3, dims);
    matrix = m;
    Float3 a, b;
    UpdateBounds(a, b);
    return r.bytes();
}

int CSHPipe::Save(ZIF_FILE* f, float /*version*/) const {
    BlockWriter w(f);
    w.i32(shapeValue);
    w.vec3(boxMax);
    w.vec3(boxMin);
    for (float v : dims)
        w.f32(v);
    w.matrix(matrix);
    return w.ok() ? 1 : 0;
}

void CSHPipe::Rotate(const Float3& axis, const Float3& centre, float angle) {
    Float3 a = axis;
    const TMatrix rot = MakeRotationMatrix(angle, a);
    TMatrix toOrigin, back;
    toOrigin.m[12] = -centre.x;
    toOrigin.m[13] = -centre.y;
    toOrigin.m[14] = -centre.z;
    back.m[12] = centre.x;
    back.m[13] = centre.y;
    back.m[14] = centre.z;
    matrix = MatMultiply(MatMultiply(MatMultiply(matrix, toOrigin), rot), back);
    Float3 x, y;
    UpdateBounds(x, y);
}

void CSHPipe::Translate(const Float3& offset) {
    matrix.m[12] += offset.x;
    matrix.m[13] += offset.y;
    matrix.m[14] += offset.z;
    Float3 x, y;
    UpdateBounds(x, y);
}

void CSHPipe::Mirror(int plane) {
    if (plane < 0 || plane > 2) return;
    TMatrix reflect;
    reflect.m[plane * 5] = -1.0f;
    matrix = MatMultiply(matrix, reflect);
    Float3 x, y;
    UpdateBounds(x, y);
}

void CSHPipe::ResetTransformation() {
    matrix.LoadIdentity();
    Float3 x, y;
    UpdateBounds(x, y);
}

void CSHPipe::UpdateBounds(Float3& max, Float3& min) {
    const double pi = 3.14159265358979;
    const double r = dims[0], R = dims[1], h = dims[2];
    area = static_cast<float>(2.0 * pi * (R + r) * h + 2.0 * pi * (R * R - r * r));
    volume = static_cast<float>(pi * (R * R - r * r) * h);
    Float3 mx(-kFloatMax, -kFloatMax, -kFloatMax), mn(kFloatMax, kFloatMax, kFloatMax);
    for (int c = 0; c < 8; ++c) {
        const Float3 p = applyPoint(
            matrix, Float3(c & 1 ? dims[1] : -dims[1], c & 2 ? dims[1] : -dims[1], c & 4 ? dims[2] : 0.0f));
        mx = Float3(std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z));
        mn = Float3(std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z));
    }
    boxMax = mx;
    boxMin = mn;
    max = boxMax;
    min = boxMin;
}
