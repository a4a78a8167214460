// Reading ASCII and binary STL files into an empty triangle mesh, through the shared STL
// reader (common/io/stl.h): the facets are welded, oriented by their vertex order and the
// solid's enclosed volume (common/io/stlsolid.h), and their normals computed from the vertices.
// A number that is no number or a corner that is not finite refuses the file whole; what the
// file lacks (facets cut short, a count it does not hold, duplicates, an open surface) is
// read as far as it goes and told in the read's report.
#include "setup/model/entity/trimesh.h"

#include "common/io/stl.h"
#include "common/io/stlsolid.h"
#include "platform/base/numfmt.h"
#include "platform/base/debuglog.h"
#include "setup/model/entity/shapeprogress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr int kNoFacet = 11;

// Orients the facets read and drops duplicates: the mesher tells inside from outside by the
// normals, so they come from the vertex order of a consistently turned surface, never from the
// file, whose normals are often wrong or missing.
void completeRead(CTriMesh& mesh, IShapeProgress* progress, StlReadReport* report) {
    std::vector<std::array<uint32_t, 3>> tris(mesh.triangles.size());
    std::vector<std::size_t> number(mesh.triangles.size());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const tagTriangle& t = mesh.triangles[i];
        tris[i] = {uint32_t(t.v[0]), uint32_t(t.v[1]), uint32_t(t.v[2])};
        number[i] = std::size_t(t.index) + 1;
    }
    std::vector<float> xyz(3 * mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        xyz[3 * v] = mesh.vertices[v].p.x;
        xyz[3 * v + 1] = mesh.vertices[v].p.y;
        xyz[3 * v + 2] = mesh.vertices[v].p.z;
    }
    const tn::stl::SolidCheck check = tn::stl::OrientSolid(tris, number, xyz.data(), mesh.vertices.size());
    mesh.triangles.resize(tris.size());
    for (std::size_t i = 0; i < tris.size(); ++i) {
        tagTriangle& t = mesh.triangles[i];
        for (int k = 0; k < 3; ++k)
            t.v[k] = static_cast<int32_t>(tris[i][k]);
        t.index = static_cast<uint32_t>(i);
        t.normal = CTriMesh::ComputeTriangleNormal(mesh.vertices[t.v[0]].p, mesh.vertices[t.v[1]].p,
                                                   mesh.vertices[t.v[2]].p);
    }
    mesh.BuildTopology(progress);
    mesh.ReleaseWeldTable();
    mesh.ComputeAreaAndVolume();
    if (report) {
        report->check = check;
        for (std::string& line : tn::stl::DescribeSolid(check))
            report->warnings.push_back(std::move(line));
    }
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

int CTriMesh::ReadStlAscii(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status,
                           StlReadReport* report) {
    mesh.ResetCorners();
    // Estimate the facet count from the size of the first facet.
    const long long estimate = tn::stl::AsciiReader::EstimateFacets(f);
    if (estimate <= 0) {
        if (report) report->error = "The file holds no facet.";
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
    std::string error;
    for (;;) {
        tn::stl::Facet facet;
        const tn::stl::AsciiReader::Result r = in.next(facet);
        if (r.step == tn::stl::AsciiReader::Step::End) break;
        const std::size_t number = mesh.triangles.size() + 1;
        // A vertex must be a finite number.
        if (r.step == tn::stl::AsciiReader::Step::Bad) {
            error = tn::FormatC("Facet %zu holds a word where a number belongs.", number);
            break;
        }
        if (r.nonFiniteCorner != 0) {
            error = tn::FormatC("Facet %zu has a corner that is not a finite number.", number);
            break;
        }
        if (r.step == tn::stl::AsciiReader::Step::Short) {
            // What was read stays, and the user is told: the surface it leaves is open.
            if (report)
                report->warnings.push_back(
                    tn::FormatC("The file ends inside facet %zu: only the %zu facets before it were read.", number,
                                number - 1));
            break;
        }
        tagTriangle t;
        for (int k = 0; k < 3; ++k)
            t.v[k] = static_cast<int32_t>(
                mesh.WeldVertex(facet.corner[k][0], facet.corner[k][1], facet.corner[k][2], scale, true));
        t.index = static_cast<uint32_t>(mesh.triangles.size());
        mesh.triangles.push_back(t);
        if (progress && mesh.triangles.size() % static_cast<std::size_t>(step) == 0) progress->StepIt();
    }
    if (!error.empty() || mesh.triangles.empty()) {
        // A number that is no number fails the whole file: no NaN or half-read geometry.
        if (report) report->error = error.empty() ? "The file holds no facet." : error;
        emptyMesh(mesh);
        if (progress) progress->Finish(false);
        return kNoFacet;
    }
    completeRead(mesh, progress, report);
    if (progress) progress->Finish(true);
    return 0;
}

int CTriMesh::ReadStlBinary(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status,
                            StlReadReport* report) {
    mesh.ResetCorners();
    tn::stl::BinaryReader in(f);
    if (!in.hasHeader()) {
        if (report) report->error = "The file is shorter than the header of a binary STL file.";
        if (progress) progress->Finish(false);
        return kNoFacet;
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
    std::string error;
    // Facets are read in batches of at most 4096, never more than the file holds.
    const std::size_t batch =
        static_cast<std::size_t>(std::clamp<unsigned long long>(std::min<unsigned long long>(n, room), 1, 4096));
    for (uint32_t i = 0; i < n && error.empty();) {
        const std::size_t want = std::min<std::size_t>(batch, n - i);
        const tn::stl::BinaryFacets facets = in.read(want);
        const std::size_t got = facets.size();
        for (std::size_t k = 0; k < got; ++k, ++i) {
            const tn::stl::BinaryFacet b = facets[k];
            float c[3][3];
            bool finite = true;
            for (int q = 0; q < 3; ++q)
                for (int a = 0; a < 3; ++a)
                    finite = finite && std::isfinite(c[q][a] = b.corner(q, a));
            if (!finite) {
                error = tn::FormatC("Facet %u has a corner that is not a finite number.", i + 1);
                break;
            }
            tagTriangle t;
            t.index = i;
            for (int q = 0; q < 3; ++q)
                t.v[q] = static_cast<int32_t>(mesh.WeldVertex(c[q][0], c[q][1], c[q][2], scale, true));
            mesh.triangles.push_back(t);
            if (progress && i % step == 0) progress->StepIt();
        }
        if (got < want) break;
    }
    if (error.empty() && mesh.triangles.empty()) error = "The file holds no facet.";
    if (!error.empty()) {
        if (report) report->error = error;
        emptyMesh(mesh);
        if (progress) progress->Finish(false);
        return kNoFacet;
    }
    if (report && room != n)
        report->warnings.push_back(
            room < n ? tn::FormatC("The file's header states %u facets, but the file holds only %llu; they were read.", n,
                                   room)
                     : tn::FormatC("The file holds more than the %u facets its header states; the rest was not read.",
                                   n));
    completeRead(mesh, progress, report);
    if (progress) progress->Finish(true);
    return 0;
}

namespace {

int readOpenStl(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress, const std::string& status,
                StlReadReport* report) {
    const bool binary = tn::stl::IsBinaryFile(f);
    FinishRecorder recorder(progress);
    // The reader runs on a worker of its own, as under the progress dialog; this thread waits.
    std::thread worker([&] {
        if (binary)
            CTriMesh::ReadStlBinary(mesh, f, &recorder, status, report);
        else
            CTriMesh::ReadStlAscii(mesh, f, &recorder, status, report);
    });
    worker.join();
    return recorder.success ? 0 : 2;
}

} // namespace

int CTriMesh::ReadStl(CTriMesh& mesh, const std::filesystem::path& path, IShapeProgress* progress,
                      StlReadReport* report) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 2;
    const int result = readOpenStl(mesh, f, progress, path.string(), report);
    std::fclose(f);
    return result;
}

int CTriMesh::ReadStlBytes(CTriMesh& mesh, const unsigned char* data, std::size_t size, StlReadReport* report) {
    if (size == 0) return 2;
    std::FILE* f = fmemopen(const_cast<unsigned char*>(data), size, "rb");
    if (!f) return 2;
    const int result = readOpenStl(mesh, f, nullptr, "memory", report);
    std::fclose(f);
    return result;
}
