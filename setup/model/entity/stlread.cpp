// Reading ASCII and binary STL files into an empty triangle mesh, through the shared STL
// reader (common/io/stl.h): the facets are welded, their normals normalised, and a file with
// a number that is no number or a corner that is not finite is refused whole.
#include "setup/model/entity/trimesh.h"

#include "common/io/stl.h"
#include "platform/base/debuglog.h"
#include "setup/model/entity/shapeprogress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr int kNoFacet = 11;

Float3 normalised(Float3 n) {
    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (len2 > 1e-7f) {
        const float len = std::sqrt(len2);
        n = Float3(n.x / len, n.y / len, n.z / len);
    }
    return n;
}

void completeRead(CTriMesh& mesh, IShapeProgress* progress) {
    // The mesher tells inside from outside by the normals: a facet without a usable one would
    // leave its entity without cells.
    if (const std::size_t repaired = mesh.RepairNormals())
        tn::DebugOutF("STL: %zu facet normal(s) missing or not finite, recomputed from the vertices\n", repaired);
    mesh.BuildTopology(progress);
    mesh.ReleaseWeldTable();
    mesh.ComputeAreaAndVolume();
}

void emptyMesh(CTriMesh& mesh) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.edgeList.clear();
    mesh.openEdges.clear();
    mesh.featureEdges.clear();
    mesh.ReleaseWeldTable();
    mesh.area = 0.0f;
    mesh.volume = 0.0f;
    mesh.ResetCorners();
}

// Stands in for the dialog: records how the worker finished and passes every report on.
class FinishRecorder : public IShapeProgress {
public:
    explicit FinishRecorder(IShapeProgress* next) : next_(next) {}
    void SetMessage(const std::string& t) override {
        if (next_) next_->SetMessage(t);
    }
    void SetRange(int a, int b) override {
        if (next_) next_->SetRange(a, b);
    }
    void SetStep(int s) override {
        if (next_) next_->SetStep(s);
    }
    void StepIt() override {
        if (next_) next_->StepIt();
    }
    void SetPos(long long p) override {
        if (next_) next_->SetPos(p);
    }
    void Finish(bool ok) override {
        success = ok;
        if (next_) next_->Finish(ok);
    }
    std::atomic<bool> success{false};

private:
    IShapeProgress* next_;
};

} // namespace

int CTriMesh::ReadStlAscii(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress,
                           const std::string& status) {
    mesh.ResetCorners();
    // Estimate the facet count from the size of the first facet.
    const long long estimate = tn::stl::AsciiReader::EstimateFacets(f);
    if (estimate <= 0) {
        if (progress) progress->Finish(false);
        return kNoFacet;
    }
    if (progress) {
        progress->SetMessage(status);
        progress->SetRange(0, static_cast<int>(std::min<long long>(estimate, INT32_MAX)));
        const long long step = estimate / 100 == 0 ? estimate : estimate / 100;
        progress->SetStep(static_cast<int>(std::min<long long>(step, INT32_MAX)));
    }
    const long long step = estimate / 100 == 0 ? estimate : estimate / 100;
    mesh.triangles.reserve(static_cast<std::size_t>(estimate));
    tn::stl::AsciiReader in(f);
    const float scale = s_unitImporter == 1 ? 25.4f : 1.0f;
    bool bad = false;
    for (;;) {
        tn::stl::Facet facet;
        const tn::stl::AsciiReader::Result r = in.next(facet);
        if (r.step == tn::stl::AsciiReader::Step::End) break;
        // A vertex must be a finite number.
        if (r.step == tn::stl::AsciiReader::Step::Bad || r.nonFiniteCorner != 0) {
            bad = true;
            break;
        }
        tagTriangle t;
        for (int k = 0; k < r.corners; ++k)
            t.v[k] = static_cast<int32_t>(
                mesh.WeldVertex(facet.corner[k][0], facet.corner[k][1], facet.corner[k][2], scale, true));
        if (r.step == tn::stl::AsciiReader::Step::Short) break;
        // A normal that is not finite is left NaN: recomputed when the read completes.
        Float3 n(facet.normal[0], facet.normal[1], facet.normal[2]);
        float* c[3] = {&n.x, &n.y, &n.z};
        for (int a = 0; a < 3; ++a)
            if (r.nonFiniteNormal & (1u << a)) *c[a] = std::numeric_limits<float>::quiet_NaN();
        t.normal = normalised(n);
        t.index = static_cast<uint32_t>(mesh.triangles.size());
        mesh.triangles.push_back(t);
        if (progress && mesh.triangles.size() % static_cast<std::size_t>(step) == 0) progress->StepIt();
    }
    if (bad || mesh.triangles.empty()) {
        // A number that is no number fails the whole file: no NaN or half-read geometry.
        emptyMesh(mesh);
        if (progress) progress->Finish(false);
        return kNoFacet;
    }
    completeRead(mesh, progress);
    if (progress) progress->Finish(true);
    return 0;
}

int CTriMesh::ReadStlBinary(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress,
                            const std::string& status) {
    mesh.ResetCorners();
    tn::stl::BinaryReader in(f);
    if (!in.hasHeader()) {
        completeRead(mesh, progress);
        if (progress) progress->Finish(true);
        return 0;
    }
    const uint32_t n = in.count();
    const unsigned long long room = in.room();
    mesh.triangles.reserve(static_cast<std::size_t>(std::min<unsigned long long>(n, room)));
    const uint32_t step = n / 100 == 0 ? 1 : n / 100;
    if (progress) {
        progress->SetMessage(status);
        progress->SetRange(0, static_cast<int>(std::min<uint32_t>(n, INT32_MAX)));
        progress->SetStep(static_cast<int>(step));
    }
    const float scale = s_unitImporter == 1 ? 25.4f : 1.0f;
    // Facets are read in batches of at most 4096, never more than the file holds.
    const std::size_t batch =
        static_cast<std::size_t>(std::clamp<unsigned long long>(std::min<unsigned long long>(n, room), 1, 4096));
    for (uint32_t i = 0; i < n;) {
        const std::size_t want = std::min<std::size_t>(batch, n - i);
        const tn::stl::BinaryFacets facets = in.read(want);
        const std::size_t got = facets.size();
        for (std::size_t k = 0; k < got; ++k, ++i) {
            const tn::stl::BinaryFacet b = facets[k];
            tagTriangle t;
            t.index = i;
            t.normal = normalised(Float3(b.normal(0), b.normal(1), b.normal(2)));
            for (int q = 0; q < 3; ++q)
                t.v[q] = static_cast<int32_t>(
                    mesh.WeldVertex(b.corner(q, 0), b.corner(q, 1), b.corner(q, 2), scale, true));
            mesh.triangles.push_back(t);
            if (progress && i % step == 0) progress->StepIt();
        }
        if (got < want) break;
    }
    completeRead(mesh, progress);
    if (progress) progress->Finish(true);
    return 0;
}

namespace {

int readOpenStl(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status) {
    const bool binary = tn::stl::IsBinaryFile(f);
    FinishRecorder recorder(progress);
    // The reader runs on a worker of its own, as under the progress dialog; this thread waits.
    std::thread worker([&] {
        if (binary)
            CTriMesh::ReadStlBinary(mesh, f, &recorder, status);
        else
            CTriMesh::ReadStlAscii(mesh, f, &recorder, status);
    });
    worker.join();
    return recorder.success ? 0 : 2;
}

} // namespace

int CTriMesh::ReadStl(CTriMesh& mesh, const std::filesystem::path& path, IShapeProgress* progress) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 2;
    const int result = readOpenStl(mesh, f, progress, path.string());
    std::fclose(f);
    return result;
}

int CTriMesh::ReadStlBytes(CTriMesh& mesh, const unsigned char* data, std::size_t size) {
    if (size == 0) return 2;
    std::FILE* f = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    if (!f) return 2;
    const int result = readOpenStl(mesh, f, nullptr, "memory");
    std::fclose(f);
    return result;
}
