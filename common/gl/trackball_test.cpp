#include "common/gl/trackball.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

namespace {

class TrackBallGl : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(4, 4, &error)) << error;
        glMatrixMode(GL_MODELVIEW);
    }
    // The model-view matrix that the given GL calls build from the identity.
    static TMatrix Gl(const std::function<void()>& calls) {
        glLoadIdentity();
        calls();
        TMatrix m;
        glGetFloatv(GL_MODELVIEW_MATRIX, m.m);
        return m;
    }
    static void ExpectNear(const TMatrix& a, const TMatrix& b, float tol = 2e-6f) {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
    }
    tn::gl::OffscreenContext ctx_;
};

TEST_F(TrackBallGl, RotationMatrixMatchesGlRotatef) {
    struct Case {
        float angle;
        Float3 axis;
    } cases[] = {{45, {1, 0, 0}}, {-45, {0, 1, 0}},          {90, {0, 0, 3}}, {254.56f, {0, 1, 0}},
                 {33, {1, 2, 3}}, {-170, {-1, 0.5f, 0.25f}}, {0, {0, 0, 1}},  {360, {1, 1, 0}}};
    for (const Case& c : cases) {
        Float3 axis = c.axis;
        const TMatrix mine = MakeRotationMatrix(c.angle, axis);
        EXPECT_NEAR(VecLength(axis), 1.0f, 1e-6f); // normalised in place
        ExpectNear(mine, Gl([&] { glRotatef(c.angle, c.axis.x, c.axis.y, c.axis.z); }));
    }
    Float3 zero;
    EXPECT_TRUE(MakeRotationMatrix(0, zero).IsIdentity());
}

TEST_F(TrackBallGl, ResetAndExplicitRotationsMatchGlCallOrder) {
    CTrackBall tb;
    tb.Reset();
    const TMatrix reset = Gl([] {
        glRotatef(-45, 0, 1, 0);
        glRotatef(45, 1, 0, 0);
    });
    ExpectNear(tb.GetMatrix(), reset);
    // The model's unit axes in eye coordinates (columns of the matrix).
    const TMatrix& m = tb.rotation;
    EXPECT_NEAR(m.m[0], 0.70711f, 1e-5f);
    EXPECT_NEAR(m.m[1], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[2], 0.70711f, 1e-5f);
    EXPECT_NEAR(m.m[4], -0.5f, 1e-5f);
    EXPECT_NEAR(m.m[5], 0.70711f, 1e-5f);
    EXPECT_NEAR(m.m[6], 0.5f, 1e-5f);
    EXPECT_NEAR(m.m[8], -0.5f, 1e-5f);
    EXPECT_NEAR(m.m[9], -0.70711f, 1e-5f);
    EXPECT_NEAR(m.m[10], 0.5f, 1e-5f);

    // Prepending turns about the model's own x axis: the last GL call.
    tb.rotateAboutXAxis(30);
    EXPECT_TRUE(VecEqual(tb.axis, Float3(1, 0, 0)));
    ExpectNear(tb.GetMatrix(), Gl([] {
                   glRotatef(-45, 0, 1, 0);
                   glRotatef(45, 1, 0, 0);
                   glRotatef(-30, 1, 0, 0);
               }));
    // Appending turns about a screen axis: the first GL call.
    tb.Reset();
    tb.rotateAboutAxis(30, Float3(0, 0, 2));
    EXPECT_TRUE(VecEqual(tb.axis, Float3(0, 0, 2)));
    ExpectNear(tb.GetMatrix(), Gl([] {
                   glRotatef(-30, 0, 0, 1);
                   glRotatef(-45, 0, 1, 0);
                   glRotatef(45, 1, 0, 0);
               }));
}

TEST_F(TrackBallGl, DragsRollsAndSpins) {
    CTrackBall tb;
    tb.width = 200;
    tb.height = 100;
    // Centre (lifted to (0, 0, 1)) to the middle of the right edge (lifted to (1, 0, 0)).
    tb.rotateByDrag({200, 50}, {100, 50});
    EXPECT_NEAR(tb.angle, 254.558f, 1e-3f);
    EXPECT_NEAR(tb.axis.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tb.axis.y, 1.0f, 1e-6f);
    EXPECT_NEAR(tb.axis.z, 0.0f, 1e-6f);
    ExpectNear(tb.GetMatrix(), Gl([&] { glRotatef(tb.angle, 0, 1, 0); }), 1e-5f);

    // A roll from the right edge to the top edge turns counter-clockwise (positive about z).
    tb.rotation.LoadIdentity();
    const float dragAngle = tb.angle;
    tb.rollByDrag({100, 0}, {200, 50});
    EXPECT_EQ(tb.angle, dragAngle);
    EXPECT_TRUE(VecEqual(tb.axis, Float3(0, 0, 1)));
    ExpectNear(tb.GetMatrix(), Gl([] { glRotatef(254.558f, 0, 0, 1); }), 1e-4f);
    tb.rollByDrag({200, 50}, {100, 0}); // back again: the opposite sense
    ExpectNear(tb.GetMatrix(), TMatrix(), 1e-5f);

    // The spin timer repeats the last free drag's angle about the roll axis.
    tb.spinStep();
    ExpectNear(tb.GetMatrix(), Gl([&] { glRotatef(dragAngle, 0, 0, 1); }), 1e-5f);

    // Coinciding points: angle 0, axis 0, rotation unchanged.
    const TMatrix before = tb.GetMatrix();
    tb.rotateByDrag({37, 12}, {37, 12});
    EXPECT_EQ(tb.angle, 0.0f);
    EXPECT_TRUE(VecEqual(tb.axis, Float3(0, 0, 0)));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(tb.rotation.m[i], before.m[i]);
}

TEST(TrackBall, PreviousViewAndUnsizedView) {
    CTrackBall tb;
    tb.Reset();
    const TMatrix reset = tb.GetMatrix();
    tb.applyPending(); // nothing saved: unchanged
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(tb.rotation.m[i], reset.m[i]);
    tb.saved.LoadIdentity();
    tb.savedValid = 1;
    tb.applyPending();
    EXPECT_TRUE(tb.rotation.IsIdentity());
    EXPECT_EQ(tb.savedValid, 0);
    // Before the view gives its size a drag must not fill the matrix with NaN.
    tb.rotateByDrag({10, 10}, {0, 0});
    EXPECT_TRUE(tb.rotation.IsIdentity());
}

} // namespace
