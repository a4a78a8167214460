#include "setup/model/entity/shapetest.h"
#include "setup/model/entity/trimesh.h"

#include "setup/model/values/blockio.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

using testsupport::ZifTemp;

namespace {

// Fields at the offsets the record tables give.
int32_t I32(const std::string& b, std::size_t off) {
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}
float F32(const std::string& b, std::size_t off) {
    float v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

struct Recorder : IShapeEmitter {
    std::vector<std::string> calls;
    std::vector<Float3> vertices;
    void Normal(float x, float y, float z) override { calls.push_back("N " + Text(x, y, z)); }
    void Vertex(float x, float y, float z) override {
        vertices.emplace_back(x, y, z);
        calls.push_back("V " + Text(x, y, z));
    }
    void BeginTriangles() override { calls.push_back("begin"); }
    void End() override { calls.push_back("end"); }
    void PushMatrix() override { calls.push_back("push"); }
    void PopMatrix() override { calls.push_back("pop"); }
    void TranslateMatrix(float x, float y, float z) override {
        calls.push_back("translate " + Text(x, y, z));
    }
    void QuadricFill() override { calls.push_back("fill"); }
    void QuadricOrientation(bool inside) override { calls.push_back(inside ? "inside" : "outside"); }
    void Cylinder(float b, float t, float h, int s, int st) override {
        calls.push_back("cylinder " + Text(b, t, h) + " " + std::to_string(s) + " " + std::to_string(st));
    }
    void Disk(float i, float o, int s, int l) override {
        calls.push_back("disk " + Text(i, o, 0) + " " + std::to_string(s) + " " + std::to_string(l));
    }
    static std::string Text(float x, float y, float z) {
        char b[96];
        std::snprintf(b, sizeof b, "%g %g %g", double(x), double(y), double(z));
        return b;
    }
};

} // namespace

TEST(Shape, PipeDimensionsTakeTheSmallerRadiusAsInner) {
    struct Case {
        float a, b, c;
    } cases[] = {{20, 10, 50}, {10, 20, 50}};
    for (const Case& c : cases) {
        CSHPipe p;
        p.SetDimensions(c.a, c.b, c.c);
        EXPECT_EQ(p.innerRadius(), 10.0f);
        EXPECT_EQ(p.outerRadius(), 20.0f);
        EXPECT_EQ(p.length(), 50.0f);
    }
    CShape plain;
    plain.SetDimensions(1, 2, 3); // the base does nothing
    EXPECT_EQ(plain.boxMax.x, 0.0f);
}

TEST(Shape, PipeRecordIs112BytesAtTheTableOffsetsAndReadsBackExactly) {
    CSHPipe p;
    p.SetDimensions(20, 10, 50);
    p.wordA = 7;
    p.wordB = -2;
    p.wordC = 9;
    p.boxMin = Float3(-20, -20, 0);
    p.boxMax = Float3(20, 20, 50);
    p.matrix.m[12] = 3.5f;
    ZifTemp file("pipe");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return p.Save(f) == 1; }, 0));
    const std::string bytes = shapetest::ReadFile(file.path());
    ASSERT_EQ(bytes.size(), 112u);
    EXPECT_EQ(I32(bytes, 0), 7);
    EXPECT_EQ(I32(bytes, 4), -2);
    EXPECT_EQ(I32(bytes, 8), 9);
    EXPECT_EQ(F32(bytes, 12), 20.0f); // upper corner first
    EXPECT_EQ(F32(bytes, 32), 0.0f);  // lower corner z
    EXPECT_EQ(F32(bytes, 36), 1.0f);  // matrix m[0]
    EXPECT_EQ(F32(bytes, 36 + 48), 3.5f);
    EXPECT_EQ(F32(bytes, 100), 10.0f);
    EXPECT_EQ(F32(bytes, 104), 20.0f);
    EXPECT_EQ(F32(bytes, 108), 50.0f);

    CSHPipe back;
    long long running = 5;
    ASSERT_EQ(file.read([&](ZIF_FILE* f) { return static_cast<long long>(back.Load(f, running)); }), 1);
    EXPECT_EQ(running, 5 + 112);
    ZifTemp again("pipe2");
    ASSERT_TRUE(again.write([&](ZIF_FILE* f) { return back.Save(f) == 1; }, 0));
    EXPECT_EQ(shapetest::ReadFile(again.path()), bytes);

    // A record cut short leaves the pipe as it was.
    file.truncate(106);
    CSHPipe cut;
    cut.SetDimensions(1, 2, 3);
    running = 0;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return static_cast<long long>(cut.Load(f, running)); }), 0);
    EXPECT_EQ(cut.outerRadius(), 2.0f);
}

TEST(Shape, TranslateMovesBothCornersButNotTheMatrix) {
    CShape plain;
    CSHPipe pipe;
    for (CShape* s : {&plain, static_cast<CShape*>(&pipe)}) {
        s->boxMin = Float3(0, 0, 0);
        s->boxMax = Float3(5, 5, 5);
        s->Translate(Float3(1, 2, 3));
        EXPECT_EQ(s->boxMin.y, 2.0f);
        EXPECT_EQ(s->boxMax.z, 8.0f);
        EXPECT_TRUE(s->matrix.IsIdentity());
    }
}

TEST(Shape, PipeDrawsOuterWallFarRingInnerWallNearRing) {
    CSHPipe p;
    p.SetDimensions(2, 3, 10);
    Recorder r;
    p.Draw(r);
    const std::vector<std::string> expect = {"fill",
                                             "push",
                                             "outside",
                                             "cylinder 3 3 10 18 12",
                                             "push",
                                             "translate 0 0 10",
                                             "disk 2 3 0 18 4",
                                             "pop",
                                             "inside",
                                             "cylinder 2 2 10 18 12",
                                             "disk 2 3 0 18 4",
                                             "pop"};
    EXPECT_EQ(r.calls, expect);
}

TEST(TriMesh, ClosedCubeHasItsAreaVolumeEdgesAndFeatureEdges) {
    CTriMesh m = shapetest::Box(10, 10, 10);
    EXPECT_FLOAT_EQ(m.area, 600.0f);
    EXPECT_FLOAT_EQ(m.volume, 1000.0f);
    EXPECT_EQ(m.edgeList.size(), 18u);
    EXPECT_TRUE(m.openEdges.empty());
    EXPECT_EQ(m.featureEdges.size(), 12u);
    // Every edge slot names the edge between its two vertices.
    for (const TriFace& t : m.triangles) {
        const int32_t pairs[3][2] = {{t.v[0], t.v[1]}, {t.v[1], t.v[2]}, {t.v[0], t.v[2]}};
        for (int k = 0; k < 3; ++k) {
            const tagEdge& e = m.edgeList[t.edges[k]];
            EXPECT_EQ(e.lower, std::min(pairs[k][0], pairs[k][1]));
            EXPECT_EQ(e.higher, std::max(pairs[k][0], pairs[k][1]));
        }
    }
    CTriMesh empty;
    empty.ComputeAreaAndVolume();
    EXPECT_EQ(empty.area, 0.0f);
    EXPECT_EQ(empty.volume, 0.0f);
}

TEST(TriMesh, FeatureEdgeByFoldedAngleBetweenNormals) {
    struct Case {
        float degrees;
        bool feature;
    } cases[] = {{42, true},  {40.5f, false}, {160, false}, {50, true},
                 {130, true}, {30, false},    {150, false}};
    for (const Case& c : cases) {
        CTriMesh m;
        m.SetGeometry(
            {{Float3(0, 0, 0), 0}, {Float3(1, 0, 0), 0}, {Float3(0.5f, 1, 0), 0}, {Float3(0.5f, -1, 0), 0}},
            {TriFace{{}, {0, 1, 2}, {}, 0}, TriFace{{}, {1, 0, 3}, {}, 0}});
        const double r = c.degrees * M_PI / 180.0;
        m.triangles[0].normal = Float3(0, 0, 1);
        m.triangles[1].normal = Float3(0, float(-std::sin(r)), float(std::cos(r)));
        m.BuildTopology();
        EXPECT_EQ(m.featureEdges.size(), c.feature ? 1u : 0u) << c.degrees;
        EXPECT_EQ(m.openEdges.size(), 4u);
    }
}

TEST(TriMesh, NormalThatIsNoNumberMakesNoFeatureEdgeAndARecordGetsItRecomputed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The topology over a NaN normal: the fold is neither a feature edge nor a cast of NaN.
    CTriMesh m;
    m.SetGeometry({{Float3(0, 0, 0), 0}, {Float3(1, 0, 0), 0}, {Float3(0, 1, 0), 0}, {Float3(0, 0, 1), 0}},
                  {TriFace{{}, {0, 1, 2}, {}, 0}, TriFace{{}, {0, 2, 3}, {}, 0}});
    ASSERT_EQ(m.featureEdges.size(), 1u);
    m.triangles[1].normal = Float3(nan, 0, 1);
    m.BuildTopology();
    EXPECT_TRUE(m.featureEdges.empty());
    EXPECT_EQ(m.openEdges.size(), 4u);

    // A project record with such normals (and zero ones from an earlier import) reads back
    // with the normals its vertices give.
    CTriMesh box = shapetest::Box(1, 1, 1);
    const CTriMesh original = box;
    box.triangles[0].normal = Float3(nan, 0, 1);
    box.triangles[5].normal = Float3(0, 0, 0);
    ZifTemp file("nannormal");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return box.Save(f, 1.02f) == 1; }, 0));
    CTriMesh back;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); }), 0);
    for (std::size_t i = 0; i < back.triangles.size(); ++i) {
        const Float3 &p = back.triangles[i].normal, &q = original.triangles[i].normal;
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << i;
    }
    EXPECT_EQ(back.featureEdges.size(), 12u);
    EXPECT_FLOAT_EQ(back.volume, 1.0f);
}

TEST(TriMesh, EdgeOfThreeTrianglesRecordsTheFirstAndTheThird) {
    CTriMesh m;
    m.SetGeometry(
        {{Float3(0, 0, 0), 0},
         {Float3(1, 0, 0), 0},
         {Float3(0, 1, 0), 0},
         {Float3(0, -1, 0), 0},
         {Float3(0, 0, 1), 0}},
        {TriFace{{}, {0, 1, 2}, {}, 0}, TriFace{{}, {1, 0, 3}, {}, 0}, TriFace{{}, {0, 1, 4}, {}, 0}});
    const tagEdge& e = m.edgeList[m.triangles[0].edges[0]];
    EXPECT_EQ(e.first, 0);
    EXPECT_EQ(e.second, 2);
    EXPECT_EQ(m.triangles[2].edges[0], m.triangles[0].edges[0]);
}

TEST(TriMesh, ReverseThenResetRestoresAndASecondResetDoesNothing) {
    CTriMesh m = shapetest::Box(2, 2, 2);
    const std::vector<TriFace> before = m.triangles;
    m.Reverse(4);
    EXPECT_EQ(m.triangles[0].v[0], before[0].v[2]);
    EXPECT_EQ(m.triangles[0].normal.z, 1.0f);
    EXPECT_FLOAT_EQ(m.volume, -8.0f);
    m.ResetTransformation();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::memcmp(&m.triangles[i], &before[i], sizeof(TriFace)), 0);
    EXPECT_FLOAT_EQ(m.volume, 8.0f);
    m.Translate(Float3(0, 0, 0)); // keeps a copy of the restored state, moving nothing
    m.ResetTransformation();
    const std::vector<TriFace> after = m.triangles;
    m.ResetTransformation();
    EXPECT_EQ(std::memcmp(after.data(), m.triangles.data(), after.size() * sizeof(TriFace)), 0);

    m.Reverse(2); // the normals only
    EXPECT_EQ(m.triangles[0].normal.z, 1.0f);
    EXPECT_EQ(m.triangles[0].v[0], before[0].v[0]);
}

TEST(TriMesh, TransformsMoveVerticesNormalsAndBounds) {
    CTriMesh m = shapetest::Box(2, 2, 2);
    m.Translate(Float3(1, 2, 3));
    EXPECT_EQ(m.boxMin.x, 1.0f);
    EXPECT_EQ(m.boxMax.z, 5.0f);
    EXPECT_FLOAT_EQ(m.volume, 8.0f);
    // Only the last change is kept: a reset undoes the move, not the box's creation.
    m.ResetTransformation();
    EXPECT_EQ(m.boxMin.x, 0.0f);

    m.Rotate(2, Float3(0, 0, 0), 90.0f); // x' = y, y' = -x
    EXPECT_NEAR(m.boxMin.y, -2.0f, 1e-5);
    EXPECT_NEAR(m.boxMax.x, 2.0f, 1e-5);
    EXPECT_NEAR(m.triangles[0].normal.z, -1.0f, 1e-6);

    CTriMesh k = shapetest::Box(2, 2, 2);
    k.Mirror(0);
    EXPECT_EQ(k.boxMin.x, -2.0f);
    EXPECT_EQ(k.boxMax.x, 0.0f);
    EXPECT_FLOAT_EQ(k.volume, 8.0f);
    EXPECT_EQ(k.triangles[0].normal.z, -1.0f);
    // Exchanging i0 and i2 keeps every edge slot on the edge between its vertices.
    for (const TriFace& t : k.triangles) {
        const tagEdge& e = k.edgeList[t.edges[0]];
        EXPECT_EQ(e.lower, std::min(t.v[0], t.v[1]));
        EXPECT_EQ(e.higher, std::max(t.v[0], t.v[1]));
    }
}

TEST(TriMesh, CurrentRecordDecodesAtTheTableOffsetsAndReadsBackByteForByte) {
    CTriMesh m = shapetest::Box(1, 2, 3);
    m.colour = 0x00112233;
    ZifTemp file("mesh102");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.02f) == 1; }, 0));
    const std::string b = shapetest::ReadFile(file.path());
    ASSERT_EQ(b.size(), 4u + 24 + 4 + 8 * 16 + 4 + 12 * 40);
    EXPECT_EQ(static_cast<uint32_t>(I32(b, 0)), 0x00112233u);
    EXPECT_EQ(F32(b, 4 + 4), 2.0f); // maximum y
    EXPECT_EQ(F32(b, 16), 0.0f);    // minimum x
    EXPECT_EQ(I32(b, 28), 8);
    EXPECT_EQ(F32(b, 32 + 7 * 16 + 8), 3.0f); // vertex 7 z
    EXPECT_EQ(I32(b, 32 + 7 * 16 + 12), 7);
    const std::size_t tri = 32 + 8 * 16 + 4;
    EXPECT_EQ(I32(b, tri - 4), 12);
    EXPECT_EQ(F32(b, tri + 8), -1.0f);                    // triangle 0 normal z
    EXPECT_EQ(I32(b, tri + 12 + 4), m.triangles[0].v[1]); // i1
    EXPECT_EQ(I32(b, tri + 24 + 8), m.triangles[0].edges[2]);
    EXPECT_EQ(I32(b, tri + 11 * 40 + 36), 11); // own index

    CTriMesh back;
    long long running = 0;
    ASSERT_EQ(
        file.read([&](ZIF_FILE* f) { return static_cast<long long>(back.Load(f, nullptr, running, 1.02f)); }),
        1);
    EXPECT_EQ(running, static_cast<long long>(b.size()));
    EXPECT_FLOAT_EQ(back.volume, 6.0f);
    EXPECT_EQ(back.edgeList.size(), 18u);
    ZifTemp again("mesh102b");
    ASSERT_TRUE(again.write([&](ZIF_FILE* f) { return back.Save(f, 1.02f) == 1; }, 0));
    EXPECT_EQ(shapetest::ReadFile(again.path()), b);
}

TEST(TriMesh, OlderRecordRebuildsTheTrianglesRenumberingVerticesFirstSeen) {
    // Vertices out of first-seen order, and one that no triangle uses.
    CTriMesh m;
    m.SetGeometry({{Float3(9, 9, 9), 0},
                   {Float3(1, 0, 0), 0},
                   {Float3(0, 1, 0), 0},
                   {Float3(0, 0, 0), 0},
                   {Float3(0, 0, 1), 0}},
                  {TriFace{{}, {3, 2, 1}, {}, 0}, TriFace{{}, {3, 1, 4}, {}, 0}});
    ZifTemp file("mesh1019");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.019f) == 1; }, 0));
    const std::string b = shapetest::ReadFile(file.path());
    ASSERT_EQ(b.size(), 4u + 24 + 4 + 2 * 48 + 4 + 5 * 16 + 3996);
    EXPECT_EQ(I32(b, 28), 2);         // triangle count first
    EXPECT_EQ(F32(b, 32 + 12), 0.0f); // triangle 0, i0 position x
    EXPECT_EQ(F32(b, 32 + 24), 0.0f); // i1 x
    EXPECT_EQ(F32(b, 32 + 28), 1.0f); // i1 y
    EXPECT_EQ(I32(b, 32 + 96), 5);    // then the vertex list
    EXPECT_EQ(b.substr(b.size() - 3996), std::string(3996, '\0'));

    CTriMesh back;
    long long running = 0;
    ASSERT_EQ(file.read([&](ZIF_FILE* f) {
        return static_cast<long long>(back.Load(f, nullptr, running, 1.019f));
    }),
              1);
    EXPECT_EQ(running, static_cast<long long>(b.size()));
    ASSERT_EQ(back.vertices.size(), 4u); // the unused vertex is gone
    EXPECT_EQ(back.vertices[0].p.x, 0.0f);
    EXPECT_EQ(back.vertices[1].p.y, 1.0f);
    ASSERT_EQ(back.triangles.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) {
            const Float3 &p = back.vertices[back.triangles[i].v[k]].p, &q = m.vertices[m.triangles[i].v[k]].p;
            EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z);
        }
    EXPECT_EQ(back.boxMax.x, 9.0f); // the corners come with the record
}

TEST(TriMesh, DamagedRecordsNeverIndexPastTheirArrays) {
    CTriMesh m = shapetest::Box(1, 1, 1);
    m.triangles[2].v[1] = 8; // names a vertex that does not exist
    ZifTemp file("damaged");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.02f) == 1; }, 0));
    CTriMesh back;
    long long running = 0;
    EXPECT_EQ(
        file.read([&](ZIF_FILE* f) { return static_cast<long long>(back.Load(f, nullptr, running, 1.02f)); }),
        0);
    for (const TriFace& t : back.triangles)
        for (int32_t v : t.v)
            EXPECT_LT(static_cast<std::size_t>(v), back.vertices.size());

    // Counts the stream cannot satisfy, in both layouts.
    for (float version : {1.02f, 1.019f}) {
        ASSERT_TRUE(file.write(
            [&](ZIF_FILE* f) {
                BlockWriter w(f);
                w.u32(0);
                w.vec3(Float3());
                w.vec3(Float3());
                w.i32(0x7FFFFFFF);
                return w.ok();
            },
            0));
        running = 0;
        EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.Load(f, version, {}); }), -1) << version;
    }
}

TEST(TriMesh, CylinderCapsAreTheBoxFacesAndFormTwoPatches) {
    CTriMesh m = shapetest::Cylinder(5, 10, 24);
    m.CollectBoxFaceTriangles(m.boxMin, m.boxMax);
    EXPECT_EQ(m.boxFaces.size(), 48u); // the two fans of 24
    EXPECT_EQ(m.BuildFacePatches(), 2);
    const float capArea = float(12 * 25 * std::sin(2 * M_PI / 24));
    EXPECT_NEAR(m.BoxFaceArea(), 2 * capArea, 1e-3);
    Float3 c;
    float a = 0;
    ASSERT_EQ(m.FindFacePatch(Float3(0, 0, 1), c, a), 1);
    EXPECT_NEAR(c.z, 10.0f, 1e-5);
    EXPECT_NEAR(c.x, 0.0f, 1e-4);
    EXPECT_NEAR(a, capArea, 1e-3);
    ASSERT_EQ(m.FindFacePatch(Float3(0, 0, -1), c, a), 1);
    EXPECT_NEAR(c.z, 0.0f, 1e-5);

    CTriMesh box = shapetest::Box(2, 3, 4);
    box.CollectBoxFaceTriangles(box.boxMin, box.boxMax);
    EXPECT_EQ(box.boxFaces.size(), 12u);
    EXPECT_EQ(box.BuildFacePatches(), 1); // connected across the box edges

    CTriMesh none;
    EXPECT_EQ(none.BuildFacePatches(), 0);
    EXPECT_EQ(none.FindFacePatch(Float3(0, 0, 1), c, a), 0);
}

TEST(TriMesh, SectionLinesOneSegmentPerCutTriangle) {
    CTriMesh m;
    m.SetGeometry({{Float3(0, 0, 0), 0}, {Float3(2, 0, 0), 0}, {Float3(0, 2, 0), 0}},
                  {TriFace{{}, {0, 1, 2}, {}, 0}});
    struct Case {
        float a, b, c, d;
        std::size_t points;
    } cases[] = {{-1, 0, 0, 1, 2}, {1, 0, 0, 5, 0}, {1, 0, 0, -5, 0}, {0, 1, 0, -1, 2}};
    for (const Case& c : cases) {
        Recorder r;
        m.EmitSectionLines(r, c.a, c.b, c.c, c.d);
        EXPECT_EQ(r.vertices.size(), c.points);
    }
    // The plane x = 1 with vertex 1 on its positive side: code 5, edges (0,1) then (1,2).
    Recorder r;
    m.EmitSectionLines(r, -1, 0, 0, 1);
    ASSERT_EQ(r.vertices.size(), 2u);
    EXPECT_FLOAT_EQ(r.vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(r.vertices[0].y, 0.0f);
    EXPECT_FLOAT_EQ(r.vertices[1].x, 1.0f);
    EXPECT_FLOAT_EQ(r.vertices[1].y, 1.0f);
}

TEST(TriMesh, EmittersIssueWhatTheyDraw) {
    CTriMesh m = shapetest::Box(1, 1, 1);
    Recorder tri, edges, feature, open, points, boxTri;
    m.DrawTriangles(tri);
    EXPECT_EQ(tri.calls.size(), 12u * 4);
    EXPECT_EQ(tri.calls[0], "N 0 0 -1");
    m.EmitEdgeVertices(edges);
    EXPECT_EQ(edges.vertices.size(), 36u);
    m.DrawEdges(feature);
    EXPECT_EQ(feature.vertices.size(), 24u);
    m.EmitListedEdges(open);
    EXPECT_TRUE(open.vertices.empty());
    m.DrawPoints(points);
    EXPECT_EQ(points.vertices.size(), 8u);
    m.CollectBoxFaceTriangles(Float3(-5, -5, 0), Float3(5, 5, 5)); // only the bottom lies on a face
    m.DrawBoxFaceTriangles(boxTri);
    ASSERT_EQ(boxTri.calls.size(), 2u + 2 * 4);
    EXPECT_EQ(boxTri.calls.front(), "begin");
    EXPECT_EQ(boxTri.calls.back(), "end");
}
