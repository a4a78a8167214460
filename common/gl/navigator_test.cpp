#include "common/gl/navigator.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

namespace {

// Strips of nine 8 x 8 images. Masks, rows bottom first: the lower left quarter is region 1,
// the lower right region 3, the upper left region 2, the upper right corner 2 x 2 region 8
// and the rest of the upper right region 0. Looks: image i is grey level 20 * (i + 1).
constexpr int kSize = 8, kImages = 9, kStrip = kSize * kImages;

int RegionAt(int column, int row) {
    if (row < 4) return column < 4 ? 1 : 3;
    if (column < 4) return 2;
    return column >= 6 && row >= 6 ? 8 : 0;
}

struct Strips {
    std::vector<uint8_t> looks, masks;
    Strips() : looks(size_t(kStrip) * kSize * 4), masks(size_t(kStrip) * kSize * 4) {
        for (int i = 0; i < kImages; ++i)
            for (int r = 0; r < kSize; ++r)
                for (int c = 0; c < kSize; ++c) {
                    uint8_t* l = &looks[(size_t(r) * kStrip + size_t(i * kSize + c)) * 4];
                    l[0] = l[1] = l[2] = uint8_t(20 * (i + 1));
                    l[3] = 255;
                    uint8_t* m = &masks[(size_t(r) * kStrip + size_t(i * kSize + c)) * 4];
                    const uint8_t v = RegionAt(c, r) == i ? 255 : 0;
                    m[0] = m[1] = m[2] = m[3] = v;
                }
    }
};

// A tool of 64 x 64 pixels (8 pixels per mask pixel) at (100, 50) in a 400 x 300 view; GL y
// up, so window y = 300 - GL y.
class NavigatorTest : public testing::Test {
protected:
    void SetUp() override {
        Strips s;
        ASSERT_TRUE(nav.SetImages(s.looks.data(), s.masks.data(), kSize, kStrip));
        nav.left = 100, nav.right = 164, nav.bottom = 50, nav.top = 114;
        nav.Resize(400, 300);
        nav.target = [this](unsigned m) { posted.push_back(m); };
        action.Bind(&nav);
    }
    // The window point of mask pixel (column, row) of the tool.
    static int X(int column) { return 100 + column * 8 + 4; }
    static int Y(int row) { return 300 - (50 + row * 8 + 4); }

    CGLNavigator nav;
    CMouseActionInterface action;
    std::vector<unsigned> posted;
};

TEST_F(NavigatorTest, HitTestFindsTheRegionOfEachMask) {
    EXPECT_EQ(nav.ImageCount(), 9);
    struct Case {
        int x, y, region;
    } cases[] = {
        {X(1), Y(1), 1},
        {X(6), Y(2), 3},
        {X(2), Y(6), 2},
        {X(7), Y(7), 8},
        {X(4), Y(5), 0},
        {99, Y(1), 9},
        {165, Y(1), 9},
        {X(1), 300 - 49, 9},
        {X(1), 300 - 115, 9},
        // The square's edges belong to it; the top and right edges read the last mask row and
        // column instead of one past them.
        {100, 300 - 50, 1},
        {164, 300 - 114, 8},
        {164, 300 - 50, 3},
        {100, 300 - 114, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nav.HitTest(c.x, c.y), c.region) << c.x << ", " << c.y;
    nav.shown = false;
    EXPECT_EQ(nav.HitTest(X(1), Y(1)), 9);
}

TEST_F(NavigatorTest, AClickOnAButtonPostsItsMessageOnlyWhenReleasedOverIt) {
    EXPECT_EQ(action.OnButtonDown(X(1), Y(1)), 1);
    EXPECT_EQ(nav.activeRegion, 1);
    EXPECT_EQ(action.OnButtonUp(X(1), Y(2)), 0);
    EXPECT_EQ(posted, (std::vector<unsigned>{2127}));
    EXPECT_EQ(nav.activeRegion, 9);

    // Pressed on a button, released outside it: nothing, and the normal image again.
    action.OnButtonDown(X(6), Y(1));
    action.OnButtonUp(X(1), Y(1));
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(nav.activeRegion, 9);

    action.OnButtonDown(X(7), Y(7));
    action.OnButtonUp(X(7), Y(7));
    EXPECT_EQ(posted.back(), 2132u);
    // Off the tool the press is not taken.
    EXPECT_EQ(action.OnButtonDown(10, 10), 0);
}

TEST_F(NavigatorTest, DraggingTheBodyMovesTheToolAndStopsAtTheLimits) {
    ASSERT_EQ(action.OnButtonDown(X(4), Y(5)), 1);
    EXPECT_TRUE(nav.dragging);
    action.OnMouseMove(X(4) + 10, Y(5) - 20); // right and up
    EXPECT_EQ(nav.left, 110);
    EXPECT_EQ(nav.bottom, 70);
    EXPECT_EQ(nav.top - nav.bottom, 64);
    action.OnMouseMove(X(4) - 1000, Y(5) + 1000); // far past the lower left corner
    EXPECT_EQ(nav.left, 0);
    EXPECT_EQ(nav.bottom, 0);
    action.OnMouseMove(X(4) + 1000, Y(5) - 1000); // past the upper right: margin 30 kept
    EXPECT_EQ(nav.right, 400 - 30);
    EXPECT_EQ(nav.top, 300 - 30);
    action.OnButtonUp(X(4), Y(5));
    EXPECT_FALSE(nav.dragging);
    EXPECT_TRUE(posted.empty());
}

TEST_F(NavigatorTest, ResizeKeepsTheToolInsideAndHidesItInASmallView) {
    nav.Resize(300, 200);
    EXPECT_EQ(nav.left, 100);
    EXPECT_EQ(nav.bottom, 50);
    EXPECT_FALSE(nav.tooSmall);
    nav.Resize(150, 120); // room for the tool: 150 - 30 - 64 = 56
    EXPECT_EQ(nav.left, 56);
    EXPECT_EQ(nav.bottom, 26);
    EXPECT_FALSE(nav.tooSmall);
    nav.Resize(90, 200); // narrower than margin + size
    EXPECT_TRUE(nav.tooSmall);
}

TEST(NavigatorLabel, TheStepAngleIsShownAsAWholeNumber) {
    CGLNavigator nav;
    nav.stepAngle = 22.5f;
    EXPECT_EQ(nav.LabelText(), "22");
    nav.stepAngle = 15.0f;
    EXPECT_EQ(nav.LabelText(), "15");
}

TEST(NavigatorImages, BadStripsHideTheTool) {
    CGLNavigator nav;
    std::vector<uint8_t> small(4 * 4 * 4);
    EXPECT_FALSE(nav.SetImages(small.data(), nullptr, 4, 4));
    EXPECT_FALSE(nav.shown);
    EXPECT_FALSE(nav.SetImages(small.data(), small.data(), 4, 2)); // narrower than one image
    EXPECT_EQ(nav.HitTest(0, 0), 9);
}

TEST(NavigatorDraw, NineTexturesAndTheActiveRegionsImageInTheSquare) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(200, 100, &error)) << error;
    Strips s;
    CGLNavigator nav;
    ASSERT_TRUE(nav.SetImages(s.looks.data(), s.masks.data(), kSize, kStrip));
    ASSERT_TRUE(nav.CreateTextures());
    EXPECT_TRUE(nav.HasTextures());
    // Hit testing keeps working once the pictures went to the textures.
    nav.left = 20, nav.right = 84, nav.bottom = 10, nav.top = 74;
    nav.Resize(200, 100);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    nav.activeRegion = 3;
    nav.DrawOverlay(0xFFFFFF);
    const tn::gl::GlState after = tn::gl::GlState::Capture();
    EXPECT_EQ(before.Diff(after, {"GL_CURRENT_COLOR", "GL_CURRENT_TEXTURE_COORDS", "GL_BLEND_SRC",
                                  "GL_BLEND_DST", "GL_TEXTURE_BINDING_2D"}),
              "");
    const std::vector<uint8_t> px = ctx.readRGBA();
    const uint8_t* centre = &px[(size_t(100 - 42) * 200 + 52) * 4];
    EXPECT_NEAR(centre[0], 80, 2); // image 3: grey 80
    const uint8_t* outside = &px[(size_t(100 - 42) * 200 + 150) * 4];
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(nav.HitTest(52, 100 - 42), 0); // the upper right quarter's body
}

} // namespace
