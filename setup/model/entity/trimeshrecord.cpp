// Triangle mesh: its record in the project stream and its binary STL facets.
#include "setup/model/entity/trimesh.h"

#include "common/io/filezif.h"
#include "platform/base/debuglog.h"
#include "setup/model/entity/shapeprogress.h"
#include "setup/model/values/blockio.h"

#include <cstring>

namespace {

constexpr std::size_t kChunk = 4096; // records moved per stream call
// Records read per stream call, into a buffer of the reader's own: a damaged count must not
// size (and zero) a large buffer before the stream shows it holds no such records.
constexpr std::size_t kReadChunk = 256;
constexpr int kOldLists = 1000;

uint32_t getU32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
float getF32(const unsigned char* b) {
    const uint32_t u = getU32(b);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
void putU32(unsigned char* b, uint32_t u) {
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}
void putF32(unsigned char* b, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    putU32(b, u);
}

// Reports the running count to a byte-count callback (the entity's progress).
class ByteProgress : public IShapeProgress {
public:
    explicit ByteProgress(const std::function<void(long long)>& fn) : fn_(fn) {}
    void SetMessage(const std::string&) override {}
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    void StepIt() override {}
    void SetPos(long long pos) override {
        if (fn_) fn_(pos);
    }
    void Finish(bool) override {}

private:
    const std::function<void(long long)>& fn_;
};

} // namespace

int CTriMesh::Load(ZIF_FILE* f, IShapeProgress* progress, long long& running, float version) {
    vertices.clear();
    triangles.clear();
    keptVertices.clear();
    keptTriangles.clear();
    boxFaces.clear();
    facePatches.clear();
    ReleaseWeldTable();
    BlockReader r(f);
    long long counted = 0;
    auto account = [&] {
        running += r.bytes() - counted;
        counted = r.bytes();
    };
    auto setPos = [&] {
        account();
        if (progress) progress->SetPos(running);
    };
    colour = r.u32();
    boxMax = r.vec3();
    boxMin = r.vec3();
    bool ok = r.ok();
    unsigned char buf[kReadChunk * 40];
    if (ok && version >= 1.02f) {
        const int32_t n = r.i32();
        ok = r.ok() && n >= 0;
        // Grow only as far as the stream holds records: a damaged count never sizes memory.
        for (int64_t done = 0; ok && done < n;) {
            const std::size_t k = std::min<std::size_t>(kReadChunk, static_cast<std::size_t>(n - done));
            if (!r.raw(buf, k * 16)) {
                ok = false;
                break;
            }
            for (std::size_t i = 0; i < k; ++i) {
                const unsigned char* b = buf + i * 16;
                vertices.push_back({Float3(getF32(b), getF32(b + 4), getF32(b + 8)), getU32(b + 12)});
            }
            done += static_cast<int64_t>(k);
        }
        setPos();
        const int32_t m = ok ? r.i32() : 0;
        ok = ok && r.ok() && m >= 0;
        for (int64_t done = 0; ok && done < m;) {
            const std::size_t k = std::min<std::size_t>(kReadChunk, static_cast<std::size_t>(m - done));
            if (!r.raw(buf, k * 40)) {
                ok = false;
                break;
            }
            for (std::size_t i = 0; i < k && ok; ++i) {
                const unsigned char* b = buf + i * 40;
                tagTriangle t;
                t.normal = Float3(getF32(b), getF32(b + 4), getF32(b + 8));
                for (int j = 0; j < 3; ++j) {
                    const uint32_t v = getU32(b + 12 + 4 * j);
                    // Never index past the vertices read.
                    if (v >= vertices.size()) ok = false;
                    t.v[j] = static_cast<int32_t>(v);
                    t.edges[j] = static_cast<int32_t>(getU32(b + 24 + 4 * j));
                }
                t.index = getU32(b + 36);
                if (ok) triangles.push_back(t);
            }
            done += static_cast<int64_t>(k);
        }
    } else if (ok) {
        const int32_t m = r.i32();
        ok = r.ok() && m >= 0;
        setPos();
        unsigned char b[48];
        for (int32_t i = 0; ok && i < m; ++i) {
            if (!r.raw(b, sizeof b)) {
                ok = false;
                break;
            }
            tagTriangle t;
            t.normal = Float3(getF32(b), getF32(b + 4), getF32(b + 8));
            for (int j = 0; j < 3; ++j) {
                const unsigned char* p = b + 12 + 12 * j;
                t.v[j] =
                    static_cast<int32_t>(WeldVertex(getF32(p), getF32(p + 4), getF32(p + 8), 1.0f, false));
            }
            t.index = static_cast<uint32_t>(i);
            triangles.push_back(t);
            if (i % 100 == 0) setPos();
        }
        // The vertex block after the triangles is skipped: 1000 lists of 16-byte records.
        for (int list = 0; ok && list < kOldLists; ++list) {
            const int32_t count = r.i32();
            ok = r.ok() && count >= 0;
            for (int64_t left = ok ? count : 0; ok && left > 0;) {
                const std::size_t k = std::min<std::size_t>(kReadChunk, static_cast<std::size_t>(left));
                ok = r.raw(buf, k * 16);
                left -= static_cast<int64_t>(k);
            }
        }
    }
    // Projects saved from earlier STL imports may hold zero normals the mesher cannot use.
    if (const std::size_t repaired = RepairNormals())
        tn::DebugOutF("CTriMesh::Load: %zu normal(s) missing or not finite, recomputed from the vertices\n", repaired);
    BuildTopology(progress);
    ReleaseWeldTable();
    ComputeAreaAndVolume();
    setPos();
    return ok && r.ok() ? 1 : 0;
}

long long CTriMesh::Load(ZIF_FILE* f, float version, const std::function<void(long long)>& progress) {
    ByteProgress sink(progress);
    long long running = 0;
    return Load(f, progress ? &sink : nullptr, running, version) ? running : -1;
}

// The 16-byte vertex records of both layouts (x, y, z, tag), written in chunks.
static void PutVertices(BlockWriter& w, const std::vector<tagVertex>& vertices, std::vector<unsigned char>& buf) {
    for (std::size_t i = 0; i < vertices.size(); i += kChunk) {
        const std::size_t k = std::min(kChunk, vertices.size() - i);
        buf.assign(k * 16, 0);
        for (std::size_t j = 0; j < k; ++j) {
            unsigned char* b = buf.data() + j * 16;
            const tagVertex& v = vertices[i + j];
            putF32(b, v.p.x);
            putF32(b + 4, v.p.y);
            putF32(b + 8, v.p.z);
            putU32(b + 12, v.tag);
        }
        w.raw(buf.data(), buf.size());
    }
}

int CTriMesh::Save(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    w.u32(colour);
    w.vec3(boxMax);
    w.vec3(boxMin);
    std::vector<unsigned char> buf;
    if (version >= 1.02f) {
        w.i32(static_cast<int32_t>(vertices.size()));
        PutVertices(w, vertices, buf);
        w.i32(static_cast<int32_t>(triangles.size()));
        for (std::size_t i = 0; i < triangles.size(); i += kChunk) {
            const std::size_t k = std::min(kChunk, triangles.size() - i);
            buf.assign(k * 40, 0);
            for (std::size_t j = 0; j < k; ++j) {
                unsigned char* b = buf.data() + j * 40;
                const tagTriangle& t = triangles[i + j];
                putF32(b, t.normal.x);
                putF32(b + 4, t.normal.y);
                putF32(b + 8, t.normal.z);
                for (int q = 0; q < 3; ++q) {
                    putU32(b + 12 + 4 * q, static_cast<uint32_t>(t.v[q]));
                    putU32(b + 24 + 4 * q, static_cast<uint32_t>(t.edges[q]));
                }
                putU32(b + 36, t.index);
            }
            w.raw(buf.data(), buf.size());
        }
        return w.ok() ? 1 : 0;
    }
    w.i32(static_cast<int32_t>(triangles.size()));
    for (std::size_t i = 0; i < triangles.size(); i += kChunk) {
        const std::size_t k = std::min(kChunk, triangles.size() - i);
        buf.assign(k * 48, 0);
        for (std::size_t j = 0; j < k; ++j) {
            unsigned char* b = buf.data() + j * 48;
            const tagTriangle& t = triangles[i + j];
            putF32(b, t.normal.x);
            putF32(b + 4, t.normal.y);
            putF32(b + 8, t.normal.z);
            for (int q = 0; q < 3; ++q) {
                const Float3& p = vertices[t.v[q]].p;
                putF32(b + 12 + 12 * q, p.x);
                putF32(b + 16 + 12 * q, p.y);
                putF32(b + 20 + 12 * q, p.z);
            }
        }
        w.raw(buf.data(), buf.size());
    }
    w.i32(static_cast<int32_t>(vertices.size()));
    PutVertices(w, vertices, buf);
    const std::vector<unsigned char> zeros((kOldLists - 1) * 4, 0); // 999 empty lists
    w.raw(zeros.data(), zeros.size());
    return w.ok() ? 1 : 0;
}

void CTriMesh::AppendStlTriangles(std::vector<unsigned char>& out) const {
    const std::size_t start = out.size();
    out.resize(start + triangles.size() * 50, 0);
    unsigned char* b = out.data() + start;
    for (const tagTriangle& t : triangles) {
        putF32(b, t.normal.x);
        putF32(b + 4, t.normal.y);
        putF32(b + 8, t.normal.z);
        for (int q = 0; q < 3; ++q) {
            const Float3& p = vertices[t.v[q]].p;
            putF32(b + 12 + 12 * q, p.x);
            putF32(b + 16 + 12 * q, p.y);
            putF32(b + 20 + 12 * q, p.z);
        }
        b[48] = b[49] = 0;
        b += 50;
    }
}

int CTriMesh::WriteStlTriangles(ZIF_FILE* f) const {
    std::vector<unsigned char> buf;
    AppendStlTriangles(buf);
    BlockWriter w(f);
    if (!buf.empty()) w.raw(buf.data(), buf.size());
    return w.ok() ? 0 : 1;
}
