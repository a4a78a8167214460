#include "common/gl/axistriad.h"

#include <gtest/gtest.h>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

class QGuiApplication;
QGuiApplication& TestGuiApp(); // texfont_test.cpp

namespace {

int g_builderCalls = 0;
bool FailingBuilder(const LogFont&, int, int, unsigned) {
    ++g_builderCalls;
    return false;
}

class AxisTest : public testing::Test {
protected:
    static constexpr int S = 120; // view of 120 x 120 pixels over -0.06 .. 0.06
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(S, S, &error)) << error;
        glMatrixMode(GL_PROJECTION);
        glOrtho(-0.06, 0.06, -0.06, 0.06, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        // Half a pixel off, so lines along the axes run through pixel centres.
        glTranslatef(0.0005f, 0.0005f, 0);
        glClearColor(0.5f, 0.5f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CAxis::SetLabelFontBuilder(nullptr);
    }
    void TearDown() override { CAxis::SetLabelFontBuilder(nullptr); }
    // Pixel at GL coordinates (x, y) of the model.
    const uint8_t* At(const std::vector<uint8_t>& px, float x, float y) const {
        const int col = int((x + 0.0605f) / 0.12f * S), row = S - 1 - int((y + 0.0605f) / 0.12f * S);
        return px.data() + (size_t(row) * S + col) * 4;
    }
    tn::gl::OffscreenContext ctx_;
};

TEST_F(AxisTest, ArmsInTheirColoursAlongTheAxesAndStateKept) {
    CAxis axis;
    axis.SetStyle(0);
    axis.length = 7;
    glLineWidth(3);
    glEnable(GL_LIGHTING);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    axis.Draw(1.0f, 0x000000);
    EXPECT_EQ(axis.length, 0.05f);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture(), {"GL_LIGHTING", "GL_CURRENT_COLOR"}), "");
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_NEAR(c[0], 200 / 255.0f, 1e-6f);
    EXPECT_NEAR(c[2], 200 / 255.0f, 1e-6f);
    EXPECT_EQ(axis.fontListBase, -1); // no label font builder: arms only

    const std::vector<uint8_t> px = ctx_.readRGBA();
    const uint8_t* x = At(px, 0.03f, 0.0f);
    EXPECT_EQ(x[0], 255);
    EXPECT_EQ(x[1], 0);
    const uint8_t* y = At(px, 0.0f, 0.03f);
    EXPECT_EQ(y[1], 255);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(At(px, -0.03f, 0.0f)[0], 128); // nothing on -x
    EXPECT_EQ(At(px, 0.055f, 0.0f)[0], 128); // arms end at 0.05
}

TEST_F(AxisTest, ColourModesAndStyles) {
    struct Case {
        int style, mode;
        uint8_t r, g; // expected on the X arm
    } cases[] = {{0, 1, 0, 0}, {0, 2, 255, 255}, {1, 0, 255, 0}, {2, 0, 255, 0}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        CAxis axis;
        axis.SetStyle(c.style);
        axis.SetColorMode(c.mode);
        const tn::gl::GlState before = tn::gl::GlState::Capture();
        axis.Draw(1.0f, 0xFFFFFF);
        EXPECT_EQ(before.Diff(tn::gl::GlState::Capture(), {"GL_LIGHTING", "GL_CURRENT_COLOR"}), "");
        const std::vector<uint8_t> px = ctx_.readRGBA();
        // Style 2 draws no line: look at its cone, style 1 at its head.
        const uint8_t* p = At(px, c.style == 0 ? 0.02f : 0.045f, 0.0f);
        EXPECT_EQ(p[0], c.r) << "style " << c.style << " mode " << c.mode;
        EXPECT_EQ(p[1], c.g) << "style " << c.style << " mode " << c.mode;
    }
    // Style 1's cone head is wider than one pixel at its base (radius 0.05 L = 0.0025 = 2.5 px).
    glClear(GL_COLOR_BUFFER_BIT);
    CAxis head;
    head.Draw(1.0f, 0);
    EXPECT_EQ(At(ctx_.readRGBA(), 0.0415f, 0.0015f)[0], 255);
}

TEST_F(AxisTest, FailingFontBuilderIsTriedTenTimesThenArmsOnly) {
    g_builderCalls = 0;
    CAxis::SetLabelFontBuilder(&FailingBuilder);
    CAxis axis;
    axis.SetStyle(0);
    axis.Draw(1.0f, 0xFFFFFF);
    EXPECT_EQ(g_builderCalls, 10);
    EXPECT_EQ(axis.fontListBase, -1);
    EXPECT_EQ(At(ctx_.readRGBA(), 0.03f, 0.0f)[0], 255);
}

TEST_F(AxisTest, LettersAtTheArmEnds) {
    TestGuiApp();
    CAxis::SetLabelFontBuilder(&UseFontBitmaps);
    // Look at the triad from a corner so the Z letter is off the centre.
    glClear(GL_COLOR_BUFFER_BIT);
    {
        COrigin origin;
        origin.SetStyle(0);
        origin.SetColorMode(1); // black arms, so only the letters are blue
        const tn::gl::GlState before = tn::gl::GlState::Capture();
        origin.Draw(1.0f, 0xFF0000);
        EXPECT_EQ(before.Diff(tn::gl::GlState::Capture(), {"GL_LIGHTING", "GL_CURRENT_COLOR"}), "");
        ASSERT_GE(origin.fontListBase, 0);
    }
    const std::vector<uint8_t> px = ctx_.readRGBA();
    // Blue letter pixels right of and above the X arm's end (0.05, 0), and above Y's (0, 0.05).
    auto blueIn = [&](float x0, float y0, float x1, float y1) {
        int n = 0;
        for (float y = y0; y < y1; y += 0.001f)
            for (float x = x0; x < x1; x += 0.001f) {
                const uint8_t* p = At(px, x, y);
                n += p[2] == 255 && p[0] == 0;
            }
        return n;
    };
    EXPECT_GT(blueIn(0.05f, 0.0f, 0.059f, 0.012f), 5);
    EXPECT_GT(blueIn(0.0f, 0.05f, 0.009f, 0.059f), 5);
    EXPECT_EQ(blueIn(-0.059f, -0.059f, -0.01f, -0.01f), 0);
}

} // namespace
