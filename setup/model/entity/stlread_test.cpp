#include "setup/model/entity/shapeprogress.h"
#include "setup/model/entity/shapetest.h"
#include "setup/model/entity/trimesh.h"

#include "platform/base/debuglog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

using shapetest::TempDir;
using shapetest::WriteFile;

namespace {

struct ProgressLog : IShapeProgress {
    std::mutex m;
    std::vector<std::string> messages;
    int steps = 0, rangeHigh = -1, step = -1, finishes = 0;
    bool success = false;
    void SetMessage(const std::string& t) override {
        std::lock_guard<std::mutex> g(m);
        messages.push_back(t);
    }
    void SetRange(int, int hi) override { rangeHigh = hi; }
    void SetStep(int s) override { step = s; }
    void StepIt() override { ++steps; }
    void SetPos(long long) override {}
    void Finish(bool ok) override {
        ++finishes;
        success = ok;
    }
};

int Read(CTriMesh& m, const std::string& bytes, IShapeProgress* progress = nullptr) {
    TempDir dir("stl");
    WriteFile(dir / "part.stl", bytes);
    return CTriMesh::ReadStl(m, dir / "part.stl", progress);
}

} // namespace

TEST(StlRead, AsciiAndBinaryCubesReadClosedWithTheirVolume) {
    const CTriMesh cube = shapetest::Box(10, 10, 10);
    for (const std::string& bytes : {shapetest::AsciiStl(cube), shapetest::BinaryStl(cube)}) {
        CTriMesh m;
        ProgressLog log;
        ASSERT_EQ(Read(m, bytes, &log), 0);
        EXPECT_EQ(m.triangles.size(), 12u);
        EXPECT_EQ(m.vertices.size(), 8u);
        EXPECT_TRUE(m.openEdges.empty());
        EXPECT_EQ(m.featureEdges.size(), 12u);
        EXPECT_FLOAT_EQ(m.area, 600.0f);
        EXPECT_FLOAT_EQ(m.volume, 1000.0f);
        EXPECT_EQ(m.boxMax.x, 10.0f);
        EXPECT_EQ(m.boxMin.z, 0.0f);
        EXPECT_EQ(m.triangles[11].index, 11u);
        EXPECT_EQ(log.finishes, 1);
        EXPECT_TRUE(log.success);
        if (bytes[0] == 's') {
            // The estimate: the file's length over the first facet's (the header line aside).
            EXPECT_GE(log.rangeHigh, 12);
            EXPECT_EQ(log.step, log.rangeHigh); // fewer than 100 facets: one step
        } else {
            EXPECT_EQ(log.rangeHigh, 12);
            EXPECT_EQ(log.step, 1);
            EXPECT_EQ(log.steps, 12);
        }
        EXPECT_EQ(log.messages.back(), "Analyzing Geometry is done.");
    }
}

TEST(StlRead, KindIsToldByContent) {
    const CTriMesh cube = shapetest::Box(10, 10, 10);
    // A binary header starting "solid" is still binary.
    CTriMesh a;
    ASSERT_EQ(Read(a, shapetest::BinaryStl(cube, "solid cube exported")), 0);
    EXPECT_EQ(a.triangles.size(), 12u);

    // Small positive coordinates and zero normals keep every byte below 0x80: the length,
    // exactly 84 + 50 N, still tells it is binary.
    CTriMesh tiny;
    tiny.SetGeometry({{Float3(0.5f, 0.5f, 0.5f), 0}, {Float3(2, 0.5f, 0.5f), 0}, {Float3(0.5f, 3, 0.5f), 0}},
                     {TriFace{{}, {0, 1, 2}, {}, 0}});
    tiny.triangles[0].normal = Float3();
    const std::string bytes = shapetest::BinaryStl(tiny, "solid x");
    for (std::size_t i = 84; i < bytes.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80u);
    CTriMesh b;
    ASSERT_EQ(Read(b, bytes), 0);
    EXPECT_EQ(b.triangles.size(), 1u);

    // An ASCII file with a byte above 0x7F in its text there reads as binary (and so fails
    // to make sense as a cube).
    std::string ascii = shapetest::AsciiStl(cube);
    ascii[100] = static_cast<char>(0xE9);
    CTriMesh c;
    Read(c, ascii);
    EXPECT_NE(c.triangles.size(), 12u);
}

TEST(StlRead, AsciiEndingsAndTruncation) {
    const CTriMesh cube = shapetest::Box(10, 10, 10);
    struct Case {
        std::string ending;
        std::size_t facets;
    } cases[] = {{"endsolid cube\n", 12}, {"END\n", 12}, {"", 12}, {"endsolid", 12}};
    for (const Case& c : cases) {
        CTriMesh m;
        ASSERT_EQ(Read(m, shapetest::AsciiStl(cube, c.ending)), 0) << c.ending;
        EXPECT_EQ(m.triangles.size(), c.facets) << c.ending;
    }
    // Ending inside a facet: the facets before it stay and the mesh is completed.
    std::string text = shapetest::AsciiStl(cube, "");
    text.resize(text.rfind("vertex"));
    CTriMesh cut;
    ASSERT_EQ(Read(cut, text), 0);
    EXPECT_EQ(cut.triangles.size(), 11u);
    EXPECT_FALSE(cut.openEdges.empty());
}

TEST(StlRead, BinaryCountBeyondTheDataReadsWhatIsThere) {
    CTriMesh ten;
    std::vector<TriVertex> v;
    std::vector<TriFace> f;
    for (int i = 0; i < 10; ++i) {
        for (int k = 0; k < 3; ++k)
            v.push_back({Float3(float(i), float(k == 1), float(k == 2)), 0});
        f.push_back(TriFace{{}, {3 * i, 3 * i + 1, 3 * i + 2}, {}, 0});
    }
    ten.SetGeometry(v, f);
    CTriMesh m;
    ASSERT_EQ(Read(m, shapetest::BinaryStl(ten, "", 1000)), 0);
    EXPECT_EQ(m.triangles.size(), 10u);
    EXPECT_LE(m.triangles.capacity(), 10u); // reserved for what the file can hold
}

TEST(StlRead, WeldingIsByExactValueAsRead) {
    const std::string twoFacets =
        "solid s\n"
        "facet normal 0 0 2\nouter loop\nvertex 0 0 0\nvertex 1.0 0 0\nvertex 0 1 0\n"
        "endloop\nendfacet\n"
        "facet normal 0 0 0\nouter loop\nvertex 1.0 0 0\nvertex 1 1 0\nvertex 0 1 0\n"
        "endloop\nendfacet\nendsolid s\n";
    CTriMesh same;
    ASSERT_EQ(Read(same, twoFacets), 0);
    EXPECT_EQ(same.vertices.size(), 4u);
    EXPECT_EQ(same.openEdges.size(), 4u);
    EXPECT_EQ(same.triangles[0].normal.z, 1.0f); // (0, 0, 2) normalised
    EXPECT_EQ(same.triangles[1].normal.z, 1.0f); // (0, 0, 0) recomputed from the vertices

    std::string apart = twoFacets;
    apart.replace(apart.find("vertex 1.0 0 0\nvertex 1 1"), 14, "vertex 1.00001 0 0");
    CTriMesh two;
    ASSERT_EQ(Read(two, apart), 0);
    EXPECT_EQ(two.vertices.size(), 5u);
    EXPECT_EQ(two.openEdges.size(), 6u); // the shared edge became two open edges
}

TEST(StlRead, InchImportScalesAfterWelding) {
    CTriMesh::s_unitImporter = 1;
    CTriMesh m;
    const int r =
        Read(m, "solid s\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 2 2 3\nvertex 1 3 3\n"
                "endloop\nendfacet\nendsolid\n");
    CTriMesh::s_unitImporter = 0;
    ASSERT_EQ(r, 0);
    EXPECT_FLOAT_EQ(m.vertices[0].p.x, 25.4f);
    EXPECT_FLOAT_EQ(m.vertices[0].p.y, 50.8f);
    EXPECT_FLOAT_EQ(m.vertices[0].p.z, 76.2f);
    EXPECT_FLOAT_EQ(m.boxMax.x, 50.8f);
    EXPECT_FLOAT_EQ(m.boxMax.y, 76.2f);
}

TEST(StlRead, BadFilesFailWithoutGeometry) {
    const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                              "endloop\nendfacet\n";
    const std::string cases[] = {
        "solid nothing here\nendsolid\n", // no facet
        "solid s\n" + facet +
            "facet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
            "endloop\nendfacet\nendsolid\n", // not finite
        "solid s\n" + facet +
            "facet normal 0 0 1\nouter loop\nvertex x 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
            "endloop\nendfacet\nendsolid\n", // not a number
        "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 1e999\nvertex 1 0 0\nvertex 0 1 0\n"
        "endloop\nendfacet\nendsolid\n", // out of range
        "",                              // empty
    };
    for (const std::string& bytes : cases) {
        CTriMesh m;
        ProgressLog log;
        EXPECT_EQ(Read(m, bytes, &log), 2) << bytes;
        EXPECT_TRUE(m.triangles.empty());
        EXPECT_TRUE(m.vertices.empty());
        if (!bytes.empty()) {
            EXPECT_EQ(log.finishes, 1);
            EXPECT_FALSE(log.success);
        }
    }
    CTriMesh none;
    EXPECT_EQ(CTriMesh::ReadStl(none, "/nonexistent/part.stl"), 2);
    // The corners of a failed read keep their start values.
    CTriMesh empty;
    Read(empty, cases[0]);
    EXPECT_EQ(empty.boxMin.x, 3.4028235e38f);
    EXPECT_EQ(empty.boxMax.x, -3.4028235e38f);
}

TEST(StlRead, LongSolidNameAndOverlongTokensAreSkippedSafely) {
    const CTriMesh cube = shapetest::Box(10, 10, 10);
    std::string text = shapetest::AsciiStl(cube);
    text.replace(0, 10, "solid " + std::string(300, 'n') + " " + std::string(500, 'q'));
    CTriMesh m;
    ASSERT_EQ(Read(m, text), 0);
    EXPECT_EQ(m.triangles.size(), 12u);
    EXPECT_FLOAT_EQ(m.volume, 1000.0f);
}

// A facet normal that is NaN reached the topology, where the angle between two facets was cast
// to int from NaN; a zero normal left the facet invisible to the mesher. Normals come from the
// vertices whatever the file says, so the fold between the two facets is a feature edge.
TEST(StlRead, NormalThatIsNoNumberOrZeroIsRecomputedFromTheVertices) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Facet A in z = 0 with normal (0, 0, 1); facet B in x = 0 folded along their shared edge,
    // whose vertices give (1, 0, 0).
    const float a[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float b[3][3] = {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    auto binary = [&](Float3 nb) {
        std::string s(80, '\0');
        shapetest::PutU32(s, 2);
        const Float3 normals[2] = {Float3(0, 0, 1), nb};
        const float(*corners[2])[3] = {a, b};
        for (int f = 0; f < 2; ++f) {
            for (float c : {normals[f].x, normals[f].y, normals[f].z})
                shapetest::PutF32(s, c);
            for (int k = 0; k < 3; ++k)
                for (int q = 0; q < 3; ++q)
                    shapetest::PutF32(s, corners[f][k][q]);
            s.append(2, '\0');
        }
        return s;
    };
    auto text = [](const std::string& nb) {
        return "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
               "endloop\nendfacet\nfacet normal " +
               nb + "\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex 0 0 1\nendloop\nendfacet\nendsolid s\n";
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary (NaN, 0, 1)", binary(Float3(nan, 0, 1))},
        {"binary (inf, 0, 0)", binary(Float3(inf, 0, 0))},
        {"binary zero", binary(Float3(0, 0, 0))},
        {"text (nan, 0, 1)", text("nan 0 1")},
        {"text beyond the float range", text("0 0 1e999")},
        {"text (-inf, 0, 0)", text("-inf 0 0")},
    };
    for (const auto& c : cases) {
        CTriMesh m;
        ASSERT_EQ(Read(m, c.bytes), 0) << c.what;
        ASSERT_EQ(m.triangles.size(), 2u) << c.what;
        EXPECT_EQ(m.triangles[0].normal.z, 1.0f) << c.what;
        const Float3 n = m.triangles[1].normal;
        EXPECT_TRUE(n.x == 1.0f && n.y == 0.0f && n.z == 0.0f) << c.what << ": " << n.x << " " << n.y << " " << n.z;
        EXPECT_EQ(m.featureEdges.size(), 1u) << c.what;
        EXPECT_EQ(m.openEdges.size(), 4u) << c.what;
    }
}
