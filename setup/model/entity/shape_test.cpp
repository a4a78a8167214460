#include "setup/model/entity/shape.h"

#include "setup/model/testkit/testsupport.h"

#include <gtest/gtest.h>

using testsupport::ZifTemp;

namespace {

// A closed box [0,a]x[0,b]x[0,c] with outward winding.
CTriMesh MakeBox(float a, float b, float c) {
    std::vector<TriVertex> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({Float3(i & 1 ? a : 0.0f, i & 2 ? b : 0.0f, i & 4 ? c : 0.0f), i});
    const int f[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<TriFace> t;
    for (const auto& tri : f) {
        TriFace face;
        for (int k = 0; k < 3; ++k)
            face.v[k] = tri[k];
        t.push_back(face);
    }
    CTriMesh m;
    EXPECT_TRUE(m.SetGeometry(v, t));
    return m;
}

} // namespace

TEST(TriMesh, BoxHasItsAreaVolumeAndBounds) {
    CTriMesh m = MakeBox(2, 3, 4);
    EXPECT_FLOAT_EQ(m.area, 2 * (6 + 8 + 12));
    EXPECT_FLOAT_EQ(m.volume, 24.0f);
    EXPECT_EQ(m.boxMax.z, 4.0f);
    EXPECT_EQ(m.boxMin.x, 0.0f);
    EXPECT_EQ(m.GetTriangleCount(), 12);
    // Outward winding: the -z face's normal points down.
    EXPECT_EQ(m.triangles[0].normal.z, -1.0f);
}

TEST(TriMesh, RecordRoundTripsThroughTheContainer) {
    CTriMesh m = MakeBox(1, 1, 1);
    m.shapeValue = 77;
    m.triangles[3].flags = kFacePicked;
    m.triangles[5].adjacent[1] = 9;
    ZifTemp file("trimesh");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.02f) == 1; }));
    CTriMesh back;
    const long long n = file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); });
    EXPECT_EQ(n, 4 + 24 + 4 + 8 * 16 + 4 + 12 * 40);
    EXPECT_EQ(back.shapeValue, 77);
    ASSERT_EQ(back.vertices.size(), 8u);
    EXPECT_EQ(back.vertices[7].tag, 7);
    EXPECT_EQ(back.triangles[3].flags, kFacePicked);
    EXPECT_EQ(back.triangles[5].adjacent[1], 9);
    EXPECT_FLOAT_EQ(back.volume, 1.0f);
}

TEST(TriMesh, TriangleNamingAMissingVertexIsRejected) {
    // A damaged record must never make the reader index past its vertex array.
    CTriMesh m = MakeBox(1, 1, 1);
    m.triangles[2].v[1] = 8;
    ZifTemp file("badindex");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.02f) == 1; }, 0));
    CTriMesh back = MakeBox(5, 5, 5);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); }), -1);
    EXPECT_FLOAT_EQ(back.volume, 125.0f); // unchanged
}

TEST(TriMesh, ShortRecordFailsAndHugeCountAllocatesNothing) {
    CTriMesh m = MakeBox(1, 1, 1);
    ZifTemp file("short");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return m.Save(f, 1.02f) == 1; }, 0));
    file.truncate(4 + 24 + 4 + 3 * 16);
    CTriMesh back;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); }), -1);

    // A vertex count of 2^31-1 with no data behind it.
    ASSERT_TRUE(file.write(
        [&](ZIF_FILE* f) {
            BlockWriter w(f);
            w.i32(0);
            w.vec3(Float3());
            w.vec3(Float3());
            w.i32(0x7FFFFFFF);
            return w.ok();
        },
        0));
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); }), -1);
}

TEST(TriMesh, TransformsAndResetRestoreTheGeometry) {
    CTriMesh m = MakeBox(2, 2, 2);
    m.Mirror(0);
    EXPECT_EQ(m.boxMin.x, -2.0f);
    EXPECT_EQ(m.boxMax.x, 0.0f);
    EXPECT_FLOAT_EQ(m.volume, 8.0f);
    // The winding was reversed with the reflection, so the -z face still points down.
    EXPECT_EQ(m.triangles[0].normal.z, -1.0f);

    m.Translate(Float3(10, 0, 0));
    EXPECT_EQ(m.boxMax.x, 10.0f);

    m.Rotate(Float3(0, 0, 1), Float3(0, 0, 0), 90.0f);
    EXPECT_NEAR(m.boxMin.y, 8.0f, 1e-4);
    EXPECT_NEAR(m.boxMax.y, 10.0f, 1e-4);

    m.ResetTransformation();
    EXPECT_EQ(m.boxMin.x, 0.0f);
    EXPECT_EQ(m.boxMax.x, 2.0f);
    EXPECT_EQ(m.boxMin.y, 0.0f);
}

TEST(TriMesh, PickedAreaAndConnectedRegions) {
    CTriMesh m = MakeBox(1, 1, 1);
    EXPECT_EQ(m.GetPickedRegionCount(), 0);
    m.triangles[0].flags = kFacePicked; // the two triangles of the -z face: one region
    m.triangles[1].flags = kFacePicked;
    m.triangles[2].flags = kFacePicked; // one of the +z face: a second region
    EXPECT_FLOAT_EQ(m.GetPickedFaceArea(), 1.5f);
    EXPECT_EQ(m.GetPickedRegionCount(), 2);
}

TEST(TriMesh, FeatureNearestInDirection) {
    CTriMesh m;
    Float3 p;
    int32_t index = -1;
    EXPECT_EQ(m.FindFeature(Float3(1, 0, 0), p, index), 0);
    m.features = {{Float3(0, 0, 1), Float3(0, 0, 5)},
                  {Float3(1, 0.1f, 0), Float3(7, 0, 0)},
                  {Float3(0, 1, 0), Float3(0, 3, 0)}};
    EXPECT_EQ(m.FindFeature(Float3(5, 0, 0), p, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(p.x, 7.0f);
}

TEST(SHPipe, RecordKeepsDimensionsAndMatrix) {
    CSHPipe pipe;
    pipe.dims[0] = 5;
    pipe.dims[1] = 8;
    pipe.dims[2] = 30;
    pipe.Translate(Float3(1, 2, 3));
    ZifTemp file("pipe");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return pipe.Save(f, 1.02f) == 1; }));
    CSHPipe back;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return back.Load(f, 1.02f, {}); }), 4 + 24 + 12 + 64);
    EXPECT_EQ(back.innerRadius(), 5.0f);
    EXPECT_EQ(back.outerRadius(), 8.0f);
    EXPECT_EQ(back.length(), 30.0f);
    EXPECT_EQ(back.matrix.m[14], 3.0f);
    EXPECT_EQ(back.boxMin.x, -7.0f);
    EXPECT_EQ(back.boxMax.z, 33.0f);
    EXPECT_EQ(back.kind, kShapePipe);
}
