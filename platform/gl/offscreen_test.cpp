/*
 * Exercises the offscreen context by drawing with immediate-mode GL and checking pixels read back
 * through readRGBA, and checks GlState by changing state between two snapshots. Each test creates
 * its own context, which create makes current, so no GL state carries over from one test to the
 * next. Sample points sit next to the edges of the drawn areas or well inside them, so a flipped
 * or shifted picture fails.
 */
#include "platform/gl/offscreen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"

namespace {

using tn::gl::GlState;
using tn::gl::OffscreenContext;

// The channels are int rather than uint8_t, so that the stream operator prints them as numbers and
// not as characters.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// GoogleTest uses this operator to print both colours when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Pixel at column x, row y counted from the top.
Rgba At(const std::vector<uint8_t>& px, int width, int x, int y) {
    // Four bytes per pixel and rows without padding: column 31, row 15 of a 64-wide picture starts
    // at byte (15 * 64 + 31) * 4 = 3964.
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(OffscreenContext, ImmediateModeDrawingReadsBackTopRowFirst) {
    OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(64, 32, &error)) << error;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::strstr(version, "Compatibility"), nullptr) << version;

    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit equals one pixel of the 64 x 32 surface, so the quad's edges fall exactly on pixel
    // borders.
    glOrtho(0, 64, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A red quad over the upper half of the left half (GL's y grows upwards).
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex2i(0, 16);
    glVertex2i(32, 16);
    glVertex2i(32, 32);
    glVertex2i(0, 32);
    glEnd();
    glFinish();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const std::vector<uint8_t> px = ctx.readRGBA();
    // The quad covers GL rows 16 to 31, which are rows 0 to 15 from the top, and columns 0 to 31.
    // Pixel (31,15) is its last one inside and (32,0) the first one to its right.
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(At(px, 64, 0, 0), (Rgba{255, 0, 0, 255})); // top-left: red
    EXPECT_EQ(At(px, 64, 31, 15), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 64, 32, 0), (Rgba{0, 0, 255, 255})); // top-right: clear colour
    EXPECT_EQ(At(px, 64, 0, 31), (Rgba{0, 0, 255, 255})); // bottom-left: clear colour
}

TEST(OffscreenContext, HasWorkingDepthAndStencilBuffers) {
    OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(16, 16, &error)) << error;
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(depthBits, 24);
    EXPECT_GE(stencilBits, 8);

    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // With identity matrices z = -0.5 lands at depth 0.25 and z = 0.5 at 0.75. The first beats the
    // cleared depth of 1, the second fails against 0.25.
    glDepthFunc(GL_LESS);
    // Near green drawn first, far red second over the whole view: depth keeps green.
    auto fullQuad = [](float z) {
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, z);
        glVertex3f(1, -1, z);
        glVertex3f(1, 1, z);
        glVertex3f(-1, 1, z);
        glEnd();
    };
    glColor3f(0, 1, 0);
    fullQuad(-0.5f);
    glColor3f(1, 0, 0);
    fullQuad(0.5f);
    EXPECT_EQ(At(ctx.readRGBA(), 16, 8, 8), (Rgba{0, 255, 0, 255}));

    // Stencil: mark the left half, then paint blue only where marked.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Colour writes are off while the stencil is marked; otherwise the marking quad would paint
    // the left half itself.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Now just pixels holding 1 pass. x from -1 to 0 is columns 0 to 7 of 16, so column 2 turns
    // blue and column 13 keeps the green drawn earlier.
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glColor3f(0, 0, 1);
    fullQuad(0);
    glDisable(GL_STENCIL_TEST);
    const std::vector<uint8_t> px = ctx.readRGBA();
    EXPECT_EQ(At(px, 16, 2, 8), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(At(px, 16, 13, 8), (Rgba{0, 255, 0, 255}));
}

TEST(OffscreenContext, SeveralContextsLiveSideBySideAndAfterDestroy) {
    OffscreenContext a, b;
    std::string error;
    ASSERT_TRUE(a.create(8, 8, &error)) << error;
    ASSERT_TRUE(b.create(4, 4, &error)) << error;
    // Creating b made it current, so a must be bound again before drawing into it.
    ASSERT_TRUE(a.makeCurrent());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(b.makeCurrent());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(a.makeCurrent());
    EXPECT_EQ(At(a.readRGBA(), 8, 7, 7), (Rgba{255, 255, 255, 255}));
    // Destroyed while current, with b still alive: the shared display has to survive, both for b
    // and for the new context c.
    a.destroy();
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(a.makeCurrent());
    ASSERT_TRUE(b.makeCurrent());
    EXPECT_EQ(At(b.readRGBA(), 4, 0, 0), (Rgba{0, 0, 0, 255}));
    OffscreenContext c;
    EXPECT_TRUE(c.create(2, 2, &error)) << error;
}

TEST(OffscreenContext, EmptySizeFailsWithMessage) {
    OffscreenContext ctx;
    std::string error;
    EXPECT_FALSE(ctx.create(0, 10, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ctx.isValid());
}

TEST(GlState, DiffNamesChangedValuesAndHonoursIgnoreList) {
    OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(4, 4, &error)) << error;
    const GlState before = GlState::Capture();
    // Two snapshots in a row must be equal, which also shows that taking one disturbs none of the
    // values it records.
    EXPECT_EQ(before.Diff(GlState::Capture()), "");
    glLineWidth(3);
    glEnable(GL_BLEND);
    glPushMatrix();
    const std::string diff = before.Diff(GlState::Capture());
    EXPECT_NE(diff.find("GL_LINE_WIDTH 1 -> 3"), std::string::npos) << diff;
    EXPECT_NE(diff.find("GL_BLEND 0 -> 1"), std::string::npos) << diff;
    EXPECT_NE(diff.find("GL_MODELVIEW_STACK_DEPTH 1 -> 2"), std::string::npos) << diff;
    glPopMatrix();
    glDisable(GL_BLEND);
    // Blending and the matrix stack are back as they were, but the line width is still 3, so the
    // result is empty through the ignore list alone.
    EXPECT_EQ(before.Diff(GlState::Capture(), {"GL_LINE_WIDTH"}), "");
}

} // namespace
