// Reading ASCII and binary STL files into an empty triangle mesh.
#include "setup/model/entity/trimesh.h"

#include "platform/base/debuglog.h"
#include "setup/model/entity/shapeprogress.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>

namespace {

constexpr std::size_t kTokenMax = 160; // longer tokens are cut: a bounded read, never an overrun
constexpr int kNoFacet = 11;

long long fileLength(std::FILE* f) {
    const long pos = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long len = std::ftell(f);
    std::fseek(f, pos, SEEK_SET);
    return len;
}

// Reads a whole line (the newline consumed); false at the end of the file with nothing read.
bool readLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

// One whitespace-delimited token of at most kTokenMax characters (the rest of a longer one
// is skipped); false at the end of the file.
bool readToken(std::FILE* f, std::string& tok) {
    tok.clear();
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) {
        if (tok.size() < kTokenMax) tok.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    return true;
}

enum class Num { Ok, NotFinite, End, Bad };

// A float in the C locale's form. A number that is NaN, infinite or beyond the float range is
// NotFinite (`out` is then NaN); a token that is no number is Bad.
Num readFloat(std::FILE* f, std::string& tok, float& out) {
    if (!readToken(f, tok)) return Num::End;
    std::string_view s(tok);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (s.empty() || ptr != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Num::Bad;
    if (ec != std::errc() || !std::isfinite(out)) {
        out = std::numeric_limits<float>::quiet_NaN();
        return Num::NotFinite;
    }
    return Num::Ok;
}

bool iequals(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

Float3 normalised(Float3 n) {
    const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
    if (len2 > 1e-7f) {
        const float len = std::sqrt(len2);
        n = Float3(n.x / len, n.y / len, n.z / len);
    }
    return n;
}

float getF32(const unsigned char* b) {
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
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

bool CTriMesh::IsBinaryStl(const unsigned char* head, std::size_t headSize, unsigned long long length) {
    if (length < 84 || headSize < 84) return false;
    // A length that is exactly the header plus the stated facets is binary, whatever bytes the
    // coordinates happen to have (small positive values and zero normals are all ASCII-range).
    const unsigned long long count =
        uint32_t(head[80]) | uint32_t(head[81]) << 8 | uint32_t(head[82]) << 16 | uint32_t(head[83]) << 24;
    if (length == 84 + 50 * count) return true;
    for (std::size_t i = 84; i < headSize && i < 84 + 128; ++i)
        if (head[i] > 0x7F) return true;
    return false;
}

int CTriMesh::ReadStlAscii(CTriMesh& mesh, std::FILE* f, IShapeProgress* progress,
                           const std::string& status) {
    mesh.ResetCorners();
    const long long length = fileLength(f);
    std::string line, tok;
    std::rewind(f);
    // Estimate the facet count from the size of the first facet.
    readLine(f, line);
    const long long afterFirst = std::ftell(f);
    long long afterFacet = -1;
    while (readLine(f, line)) {
        for (char& c : line)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (line.find("endfacet") != std::string::npos) {
            afterFacet = std::ftell(f);
            break;
        }
    }
    const long long span = afterFacet - afterFirst;
    const long long estimate = afterFacet < 0 || span <= 0 ? 0 : length / span;
    if (estimate <= 0) {
        if (progress) progress->Finish(false);
        return kNoFacet;
    }
    std::rewind(f);
    if (progress) {
        progress->SetMessage(status);
        progress->SetRange(0, static_cast<int>(std::min<long long>(estimate, INT32_MAX)));
        const long long step = estimate / 100 == 0 ? estimate : estimate / 100;
        progress->SetStep(static_cast<int>(std::min<long long>(step, INT32_MAX)));
    }
    const long long step = estimate / 100 == 0 ? estimate : estimate / 100;
    mesh.triangles.reserve(static_cast<std::size_t>(estimate));
    // The whole first line goes, however long the solid's name is.
    readLine(f, line);
    const float scale = s_unitImporter == 1 ? 25.4f : 1.0f;
    bool bad = false;
    for (;;) {
        if (!readToken(f, tok)) break;
        if (iequals(tok, "ENDSOLID") || iequals(tok, "END")) break;
        tagTriangle t;
        Float3 n;
        bool complete = readToken(f, tok); // "normal"
        Num r = Num::Ok;
        if (complete) {
            for (float* c : {&n.x, &n.y, &n.z}) {
                if (r != Num::Ok) break;
                r = readFloat(f, tok, *c);
                if (r == Num::NotFinite) r = Num::Ok; // left NaN: recomputed when the read completes
            }
        }
        complete = complete && r == Num::Ok && readToken(f, tok) && readToken(f, tok); // outer loop
        for (int k = 0; k < 3 && complete; ++k) {
            float p[3];
            complete = readToken(f, tok); // "vertex"
            for (int j = 0; j < 3 && complete; ++j) {
                r = readFloat(f, tok, p[j]);
                if (r == Num::NotFinite) r = Num::Bad; // a vertex must be a finite number
                complete = r == Num::Ok;
            }
            if (complete) t.v[k] = static_cast<int32_t>(mesh.WeldVertex(p[0], p[1], p[2], scale, true));
        }
        if (r == Num::Bad) {
            bad = true;
            break;
        }
        complete = complete && readToken(f, tok) && readToken(f, tok); // endloop endfacet
        if (!complete) break;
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
    const long long length = fileLength(f);
    unsigned char head[84];
    std::rewind(f);
    if (std::fread(head, 1, 84, f) != 84) {
        completeRead(mesh, progress);
        if (progress) progress->Finish(true);
        return 0;
    }
    const uint32_t n =
        uint32_t(head[80]) | uint32_t(head[81]) << 8 | uint32_t(head[82]) << 16 | uint32_t(head[83]) << 24;
    const unsigned long long room = length > 84 ? static_cast<unsigned long long>(length - 84) / 50 : 0;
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
    std::vector<unsigned char> buf(batch * 50);
    for (uint32_t i = 0; i < n;) {
        const std::size_t want = std::min<std::size_t>(batch, n - i);
        const std::size_t got = std::fread(buf.data(), 50, want, f); // whole facets only
        for (std::size_t k = 0; k < got; ++k, ++i) {
            const unsigned char* b = buf.data() + k * 50;
            tagTriangle t;
            t.index = i;
            t.normal = normalised(Float3(getF32(b), getF32(b + 4), getF32(b + 8)));
            for (int q = 0; q < 3; ++q) {
                const unsigned char* p = b + 12 + 12 * q;
                t.v[q] = static_cast<int32_t>(
                    mesh.WeldVertex(getF32(p), getF32(p + 4), getF32(p + 8), scale, true));
            }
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
    unsigned char head[84 + 128] = {};
    const long long length = fileLength(f);
    std::rewind(f);
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
    const bool binary =
        length >= 0 && CTriMesh::IsBinaryStl(head, got, static_cast<unsigned long long>(length));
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
