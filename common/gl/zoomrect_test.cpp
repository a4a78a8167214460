#include "common/gl/zoomrect.h"

#include <gtest/gtest.h>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

namespace {

void ExpectBox(const RBBox& b, int l, int t, int r, int bo) {
    EXPECT_EQ(b.left, l);
    EXPECT_EQ(b.top, t);
    EXPECT_EQ(b.right, r);
    EXPECT_EQ(b.bottom, bo);
}

TEST(ZoomRect, AspectCorrectedRectangle) {
    CRBZoomRect z;
    z.Set({300, 120}, {100, 100}, 400, 300, 0.75f); // wide drag: heightened
    ExpectBox(z.rect, 100, 100, 300, 120);
    ExpectBox(z.GetRect(), 100, 35, 300, 185);
    z.Set({120, 300}, {100, 100}, 400, 300, 0.75f); // tall drag: widened beyond the window
    ExpectBox(z.GetRect(), -23, 100, 243, 300);
    ExpectBox(z.previousZoomRect, 100, 35, 300, 185);
    // Back across the anchor's row: zero height, no edge left over from the last move.
    z.Set({250, 100}, {100, 100}, 400, 300, 0.75f);
    ExpectBox(z.rect, 100, 100, 250, 100);
    EXPECT_EQ(z.GetRect().left, 100);
    EXPECT_EQ(z.GetRect().right, 250);
    z.Reset();
    ExpectBox(z.GetRect(), 0, 0, 0, 0);
    ExpectBox(z.previousZoomRect, 0, 0, 0, 0);
    EXPECT_EQ(z.drawn, 0);
    EXPECT_EQ(z.width, 0);
}

class ZoomRectGl : public testing::Test {
protected:
    static constexpr int W = 200, H = 150;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(W, H, &error)) << error;
    }
    // A scene of two colours, so that the exclusive-or shows over either.
    void Scene() {
        glClearColor(0.4f, 0.2f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, W, 0, H, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(0, 0.5f, 1);
        glRecti(0, 0, W / 2, H);
        glColor3f(0.25f, 0.75f, 0.5f);
    }
    // Pixels that differ from `scene`, counted in a picture row (from the top).
    static int ChangedInRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& scene, int row) {
        int n = 0;
        for (int x = 0; x < W; ++x) {
            const size_t i = (size_t(row) * W + x) * 4;
            n += a[i] != scene[i] || a[i + 1] != scene[i + 1] || a[i + 2] != scene[i + 2];
        }
        return n;
    }
    tn::gl::OffscreenContext ctx_;
};

TEST_F(ZoomRectGl, SecondDrawErasesFirstPairExactly) {
    Scene();
    const std::vector<uint8_t> scene = ctx_.readRGBA();
    const float aspect = float(H) / W;
    const RBPoint anchor{20, 20};

    CRBZoomRect z;
    z.Reset();
    z.Set({120, 40}, anchor, W, H, aspect);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    z.Draw(anchor, anchor, {120, 40});
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    const std::vector<uint8_t> first = ctx_.readRGBA();
    EXPECT_NE(first, scene);
    // The solid bottom edge of the corrected rectangle (its top lies above the view) spans
    // its width, in its row or a neighbour.
    const RBBox r1 = z.GetRect();
    ASSERT_LT(r1.top, 0);
    ASSERT_TRUE(r1.bottom >= 1 && r1.bottom <= H - 2);
    int best = 0;
    for (int row = r1.bottom - 1; row <= r1.bottom + 1; ++row)
        best = std::max(best, ChangedInRow(first, scene, row));
    EXPECT_GE(best, (r1.right - r1.left) * 9 / 10);

    RBPoint previous{120, 40};
    for (RBPoint p : {RBPoint{150, 110}, RBPoint{60, 130}}) {
        z.Set(p, anchor, W, H, aspect);
        z.Draw(anchor, previous, p);
        previous = p;
    }
    const std::vector<uint8_t> incremental = ctx_.readRGBA();

    // The same last pair drawn once over a fresh scene: nothing of earlier pairs remains.
    Scene();
    CRBZoomRect fresh;
    fresh.Set({60, 130}, anchor, W, H, aspect);
    fresh.DrawOverlay(anchor, {60, 130});
    EXPECT_EQ(incremental, ctx_.readRGBA());

    // Drawing the same pair a second time restores the scene bit for bit.
    fresh.DrawOverlay(anchor, {60, 130});
    Scene();
    const std::vector<uint8_t> clean = ctx_.readRGBA();
    fresh.DrawOverlay(anchor, {60, 130});
    fresh.DrawOverlay(anchor, {60, 130});
    EXPECT_EQ(ctx_.readRGBA(), clean);
}

TEST_F(ZoomRectGl, FirstDrawAfterResetDrawsOnePair) {
    Scene();
    const std::vector<uint8_t> scene = ctx_.readRGBA();
    CRBZoomRect z;
    z.Set({100, 100}, {30, 30}, W, H, float(H) / W);
    z.Set({100, 100}, {30, 30}, W, H, float(H) / W); // previousZoomRect is a real rectangle
    z.Reset();
    z.Set({100, 100}, {30, 30}, W, H, float(H) / W);
    z.Draw({30, 30}, {100, 100}, {100, 100});
    EXPECT_EQ(z.drawn, 1);
    CRBZoomRect once;
    once.Set({100, 100}, {30, 30}, W, H, float(H) / W);
    const std::vector<uint8_t> afterReset = ctx_.readRGBA();
    Scene();
    once.DrawOverlay({30, 30}, {100, 100});
    EXPECT_EQ(afterReset, ctx_.readRGBA());
    EXPECT_NE(afterReset, scene);
}

} // namespace
