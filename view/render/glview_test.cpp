// The GL view base: its targets, state, fonts and the polygon-offset guard.
#include "view/render/glview.h"

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include "common/gl/overlaytext.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"

namespace tn::view {
namespace {

class WindowView : public CGLView {
public:
    explicit WindowView(int w, int h) {
        m_nClientWidth = w;
        m_nClientHeight = h;
    }
    int MakeWindowCurrent() override { return window.isValid() && window.makeCurrent() ? 1 : 0; }
    void SetClearColor() override { glClearColor(0.25f, 0.5f, 0.75f, 1.0f); }
    tn::gl::OffscreenContext window;
};

TEST(GLView, StateAndFontsOfANewWindowContext) {
    WindowView v(120, 80);
    ASSERT_TRUE(v.window.create(120, 80));
    ASSERT_EQ(v.OnCreate(), 0);
    ASSERT_EQ(v.MakeCurrent(1), 1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint v1 = 0;
    glGetIntegerv(GL_FRONT_FACE, &v1);
    EXPECT_EQ(v1, GL_CCW);
    glGetIntegerv(GL_CULL_FACE_MODE, &v1);
    EXPECT_EQ(v1, GL_BACK);
    glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &v1);
    EXPECT_EQ(v1, GL_SEPARATE_SPECULAR_COLOR);
    GLfloat f[4] = {};
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, f);
    EXPECT_FLOAT_EQ(f[0], 0.7f);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, f);
    EXPECT_FLOAT_EQ(f[0], 0.3f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, f);
    EXPECT_FLOAT_EQ(f[0], 64.0f);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    EXPECT_FLOAT_EQ(f[2], 0.75f); // the derived class' clear colour
    EXPECT_EQ(v.StencilBits(), 8);
    // The three fonts (numbers 2, 3, 4) and the text renderer on font 4.
    for (int n = 0; n < 3; ++n)
        EXPECT_GT(v.FontId(n), 0) << n;
    ASSERT_NE(v.TextRenderer(), nullptr);
    EXPECT_EQ(v.TextRenderer()->fontId, v.FontId(2));
    // MakeCurrent(0) keeps the context current.
    const EGLContext current = eglGetCurrentContext();
    v.MakeCurrent(0);
    EXPECT_EQ(eglGetCurrentContext(), current);
    v.OnDestroy();
}

TEST(GLView, MemoryTargetRowsAreWholeMultiplesOfFour) {
    struct Case {
        int width, row;
    } cases[] = {{101, 104}, {104, 104}, {1, 4}, {7, 8}};
    for (const Case& c : cases) {
        WindowView v(c.width, 30);
        ASSERT_TRUE(v.window.create(c.width, 30));
        ASSERT_EQ(v.OnCreate(), 0);
        ASSERT_EQ(v.MakeCurrent(1), 1);
        const EGLContext window = eglGetCurrentContext();
        ASSERT_EQ(v.BeginOffscreen(), 1);
        // The window target is current again afterwards.
        EXPECT_EQ(eglGetCurrentContext(), window);
        EXPECT_EQ(v.OffscreenRowWidth(), c.row);
        ASSERT_NE(v.OffscreenTarget(), nullptr);
        EXPECT_EQ(v.OffscreenTarget()->width(), c.row);
        v.SetOffscreen(1);
        ASSERT_EQ(v.MakeCurrent(1), 1);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width); // the client width, not the row
        EXPECT_EQ(viewport[3], 30);
        EXPECT_GT(v.FontId(2), 0); // fonts of the memory target's own
        v.SetOffscreen(0);
        v.EndOffscreen(0);
        EXPECT_EQ(v.OffscreenTarget(), nullptr);
        EXPECT_EQ(v.OffscreenRowWidth(), 0);
        ASSERT_EQ(v.MakeCurrent(1), 1);
        EXPECT_GT(v.FontId(2), 0); // the window's fonts again
        v.OnDestroy();
    }
}

TEST(GLView, DestroyingAfterBeginOffscreenFreesTheMemoryTarget) {
    WindowView v(50, 40);
    ASSERT_TRUE(v.window.create(50, 40));
    ASSERT_EQ(v.OnCreate(), 0);
    ASSERT_EQ(v.BeginOffscreen(), 1);
    v.SetOffscreen(1);
    v.OnDestroy();
    EXPECT_EQ(v.OffscreenTarget(), nullptr);
}

TEST(GLView, WithoutAWindowContextNothingIsCurrent) {
    WindowView v(50, 40);
    EXPECT_EQ(v.OnCreate(), 0);
    EXPECT_EQ(v.MakeCurrent(1), 0);
    EXPECT_EQ(v.FontId(0), 0);
}

TEST(PolygonOffset, NestedGuardsRestoreTheOuterValuesAndEndDisabled) {
    tn::gl::OffscreenContext ctx;
    ASSERT_TRUE(ctx.create(8, 8));
    auto factor = [] {
        GLfloat f = -1;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f);
        return f;
    };
    auto units = [] {
        GLfloat u = -1;
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &u);
        return u;
    };
    glPolygonOffset(0.5f, 0.25f);
    {
        CPolygonOffset outer(GL_POLYGON_OFFSET_FILL, 2, 2);
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        EXPECT_EQ(factor(), 2.0f);
        {
            CPolygonOffset inner(GL_POLYGON_OFFSET_LINE, 3, 4);
            EXPECT_EQ(factor(), 3.0f);
            EXPECT_EQ(units(), 4.0f);
        }
        EXPECT_EQ(factor(), 2.0f);
        EXPECT_EQ(units(), 2.0f);
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
        EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        {
            // The same capability: it ends disabled although the outer guard enabled it.
            CPolygonOffset inner(GL_POLYGON_OFFSET_FILL, 3, 3);
        }
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
        EXPECT_EQ(factor(), 2.0f);
    }
    EXPECT_EQ(factor(), 0.5f);
    EXPECT_EQ(units(), 0.25f);
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

} // namespace
} // namespace tn::view
