#include "view/document/camera.h"

#include <gtest/gtest.h>

namespace tn::view {
namespace {

Float3 Apply(const matrix_t& m, Float3 v) {
    return Float3(m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
                  m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z);
}

void ExpectNear(const matrix_t& a, const matrix_t& b, float tol = 1e-6f) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << i;
}

TEST(TrackBall, IsometricTurnsTheZAxisToTheViewer) {
    CTrackBall tb;
    tb.SetIsometricRotation();
    Float3 z = Apply(tb.m_rotation, Float3(0, 0, 1));
    EXPECT_NEAR(z.x, -0.7071f, 5e-5f);
    EXPECT_NEAR(z.y, -0.5f, 5e-5f);
    EXPECT_NEAR(z.z, 0.5f, 5e-5f);
    ExpectNear(tb.m_rotation,
               MatProduct(RotationMatrix(45.0f, Float3(1, 0, 0)), RotationMatrix(-45.0f, Float3(0, 1, 0))));
}

TEST(TrackBall, HorizontalDragTurnsAboutTheVerticalAxis) {
    CTrackBall tb;
    tb.m_rotation = RotationMatrix(20.0f, Float3(1, 0, 0)); // an earlier turn stays behind the new one
    const TMatrix before = tb.m_rotation;
    tb.Drag(0, 0, CPoint{300, 150}, CPoint{200, 150}, CSize{400, 300});
    EXPECT_NEAR(tb.m_angle, 109.05f, 0.01f);
    EXPECT_NEAR(tb.m_axis.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tb.m_axis.y, 0.57735f, 1e-5f);
    EXPECT_NEAR(tb.m_axis.z, 0.0f, 1e-6f);
    Float3 b = CTrackBall::Project(CPoint{300, 150}, CSize{400, 300});
    EXPECT_NEAR(b.x, 0.57735f, 1e-5f);
    EXPECT_NEAR(b.z, 0.81650f, 1e-5f);
    ExpectNear(tb.m_rotation, MatProduct(RotationMatrix(tb.m_angle, Float3(0, 1, 0)), before), 1e-5f);
}

TEST(TrackBall, HeldGravityKeepsOnlyTheHorizontalPartOfADrag) {
    CTrackBall flat, diagonal, spun;
    flat.Drag(0, 0, CPoint{300, 150}, CPoint{200, 150}, CSize{400, 300});
    diagonal.Drag(1, 0, CPoint{300, 40}, CPoint{200, 260}, CSize{400, 300});
    ExpectNear(diagonal.m_rotation, flat.m_rotation);
    spun.Drag(1, 1, CPoint{300, 40}, CPoint{200, 260}, CSize{400, 300}); // centrifugal: free drag
    EXPECT_NE(spun.m_rotation.m[9], flat.m_rotation.m[9]);
}

TEST(TrackBall, StepsThatChangeNothing) {
    CTrackBall tb;
    tb.SetIsometricRotation();
    const TMatrix iso = tb.m_rotation;
    tb.RotateAboutAxis(30.0f, 3);
    ExpectNear(tb.m_rotation, iso, 0.0f);
    tb.Drag(0, 0, CPoint{5, 5}, CPoint{5, 5}, CSize{100, 100});
    EXPECT_EQ(tb.m_angle, 0.0f);
    ExpectNear(tb.m_rotation, iso, 0.0f);
    tb.Drag(0, 0, CPoint{9, 5}, CPoint{5, 5}, CSize{0, 100}); // no size yet
    ExpectNear(tb.m_rotation, iso, 0.0f);
    tb.RotateAboutAxis(90.0f, 2);
    Float3 x = Apply(tb.m_rotation, Float3(1, 0, 0));
    Float3 expected = Apply(MatProduct(RotationMatrix(-90.0f, Float3(0, 0, 1)), iso), Float3(1, 0, 0));
    EXPECT_NEAR(x.x, expected.x, 1e-6f);
    EXPECT_NEAR(x.y, expected.y, 1e-6f);
}

TEST(TrackBall, ReplacingSetRotationKeepsOneOrientation) {
    const float c = 0.8f, s = 0.6f;
    const Float3 axis(0, 0, 1);
    CTrackBall once, twice;
    once.SetRotation(c, s, axis, 1);
    twice.SetRotation(0.6f, 0.8f, axis, 1);
    twice.SetRotation(c, s, axis, 1); // replaces the first
    ExpectNear(twice.m_rotation, once.m_rotation, 1e-6f);
    CTrackBall added;
    added.SetRotation(c, s, axis, 0);
    added.SetRotation(c, s, axis, 0); // without replace the turns add up
    ExpectNear(added.m_rotation, MatProduct(once.m_rotation, once.m_rotation), 1e-6f);
}

TEST(Transform, PresetRestoresOnlyRotationAndProjection) {
    CTransform saved;
    saved.m_preset = 1;
    saved.m_panOffsetX = 11;
    saved.m_metricMode = 1;
    saved.m_trackBall.SetIsometricRotation();
    CElem root("r");
    ASSERT_EQ(saved.WriteElement(&root, ""), 1);
    const CElem* t = root.FindChild("Transform");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->GetAttribute("panOffsetX").isEmpty());
    EXPECT_EQ(t->FindChild("vector3"), nullptr);
    CTransform reader;
    reader.m_panOffsetX = 3;
    reader.m_scaleFactor = 2;
    reader.m_center = Float3(1, 2, 3);
    ASSERT_EQ(reader.ReadElement(&root, ""), 1);
    EXPECT_EQ(reader.m_panOffsetX, 3.0f);
    EXPECT_EQ(reader.m_scaleFactor, 2.0f);
    EXPECT_TRUE(VecEqual(reader.m_center, Float3(1, 2, 3)));
    EXPECT_EQ(reader.m_metricMode, 1);
    EXPECT_TRUE(reader.m_trackBall.IsEqual(saved.m_trackBall));
}

TEST(Transform, EqualityIgnoresPanOfPresetsOnly) {
    CTransform a, b;
    a.m_preset = b.m_preset = 1;
    a.m_panOffsetX = 5;
    EXPECT_TRUE(a.IsEqual(b));
    a.m_preset = b.m_preset = 0;
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(a.IsDifferent(b));
    b.Copy(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.m_trackBall.RotateAboutAxis(1.0f, 0);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(Transform, FullRoundTripAndInitKeepsTheTrackBall) {
    CTransform t;
    t.m_panOffsetX = 1.25f;
    t.m_panOffsetY = -3.5f;
    t.m_scaleFactor = 0.1f;
    t.m_center = Float3(0.3f, 1e-7f, -2);
    t.m_trackBall.Drag(0, 0, CPoint{31, 7}, CPoint{200, 150}, CSize{400, 300});
    CElem root("r");
    t.WriteElement(&root, "");
    CTransform back;
    ASSERT_EQ(back.ReadElement(&root, ""), 1);
    EXPECT_TRUE(back.IsEqual(t)); // floats survive the text form exactly
    back.Init();
    EXPECT_TRUE(back.m_trackBall.IsEqual(t.m_trackBall));
    EXPECT_EQ(back.m_scaleFactor, 1.0f);
}

} // namespace
} // namespace tn::view
