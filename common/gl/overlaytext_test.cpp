#include "common/gl/overlaytext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gl/texfont.h"
#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

class QGuiApplication;
QGuiApplication& TestGuiApp(); // texfont_test.cpp

namespace {

// Records every piece with its window position (block origin + offset) and colour.
class Recorder : public COglDT {
public:
    struct Piece {
        int x, y;
        std::u16string text;
        float r, g, b;
    };
    void DrawString(int x, int y, std::u16string_view text) override {
        GLfloat mv[16], c[4];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        glGetFloatv(GL_CURRENT_COLOR, c);
        pieces.push_back({x + int(mv[12]), y + int(mv[13]), std::u16string(text), c[0], c[1], c[2]});
        COglDT::DrawString(x, y, text);
    }
    std::vector<Piece> pieces;
};

class OverlayTextTest : public testing::Test {
protected:
    static constexpr int W = 400, H = 300;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(W, H, &error)) << error;
        dt_.SetViewSize(W, H);
        dt_.SetLineHeight(L);
        dt_.SetMargin(m);
        dt_.SetColumnWidth(L * 12);
        dt_.SetTabWidth(L * 8);
        dt_.SetPerLineBackground();
        dt_.Begin();
    }
    static constexpr int L = 10, m = 3, step = L + m;
    tn::gl::OffscreenContext ctx_;
    Recorder dt_;
};

TEST_F(OverlayTextTest, LinesStackAndCursorsMoveBelowTheBlock) {
    EXPECT_EQ(dt_.leftY, H - 1);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    EXPECT_EQ(dt_.DrawViewportText("Distance\nA( 0, 0, 0 )\nB( 1, 0, 0 )", 0), 0);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    EXPECT_EQ(dt_.leftY, H - 1 - (3 * step + 2 * m));
    EXPECT_EQ(dt_.rightY, H - (3 * step + 2 * m));
    EXPECT_EQ(dt_.leftX, 0);
    ASSERT_EQ(dt_.pieces.size(), 3u);
    const int top = H - 1 - (2 * m + L) - m + m; // block origin y + margin
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dt_.pieces[i].x, 2 * m);
        EXPECT_EQ(dt_.pieces[i].y, top - i * step);
        EXPECT_EQ(dt_.pieces[i].r, 1.0f); // white on the background strip
    }
    EXPECT_EQ(dt_.pieces[1].text, u"A( 0, 0, 0 )");
    // A second block starts below the first.
    dt_.pieces.clear();
    dt_.SetBackground(0);
    dt_.SetTextColor(0x0000FF); // red in the lowest byte
    dt_.DrawViewportText("next", 0);
    EXPECT_EQ(dt_.pieces[0].y, H - 1 - (3 * step + 2 * m) - (2 * m + L));
    EXPECT_EQ(dt_.pieces[0].r, 1.0f);
    EXPECT_EQ(dt_.pieces[0].b, 0.0f);
    EXPECT_EQ(dt_.End(), 0);
    EXPECT_EQ(dt_.leftY, 0);
    EXPECT_EQ(dt_.rightX, 0);
}

TEST_F(OverlayTextTest, TabsColumnsAndEmptyText) {
    dt_.DrawViewportText("Volume\t42", 0);
    ASSERT_EQ(dt_.pieces.size(), 2u);
    EXPECT_EQ(dt_.pieces[1].x - dt_.pieces[0].x, L * 8);
    EXPECT_EQ(dt_.pieces[1].y, dt_.pieces[0].y);

    dt_.Begin();
    dt_.pieces.clear();
    dt_.DrawViewportText("first column", 2);
    dt_.DrawViewportText("second column", 2);
    EXPECT_EQ(dt_.pieces[1].x - dt_.pieces[0].x, L * 12 + m);
    EXPECT_EQ(dt_.pieces[1].y, dt_.pieces[0].y);
    EXPECT_EQ(dt_.leftY, H - 1);

    dt_.Begin();
    dt_.pieces.clear();
    dt_.DrawViewportText("right", 3);
    EXPECT_EQ(dt_.pieces[0].x, W - L * 12 - m + m);
    EXPECT_EQ(dt_.rightX, W - (L * 12 + m));

    dt_.pieces.clear();
    dt_.DrawViewportText("", 0);
    ASSERT_EQ(dt_.pieces.size(), 1u);
    EXPECT_TRUE(dt_.pieces[0].text.empty());
}

TEST_F(OverlayTextTest, BackgroundStripsDarkenTheSceneUnderTheBlock) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST); // a scene's state: kept after the block
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 1, 0, 0); // the scene's model-view matrix does not move the block
    dt_.DrawViewportText("one\ntwo\nthree", 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    const std::vector<uint8_t> px = ctx_.readRGBA();
    auto at = [&](int x, int glY) { return px[(size_t(H - 1 - glY) * W + x) * 4]; };
    const int origin = H - 1 - (2 * m + L) - m; // GL y of the first strip's bottom
    for (int y : {origin + 1, origin + 2 * m + L - 1, origin - step + 1, origin - 2 * step + 1})
        EXPECT_NEAR(at(W / 2, y), 128, 2) << "strip at " << y;
    EXPECT_EQ(at(W / 2, origin - 2 * step - 2), 255); // below the block
    EXPECT_EQ(at(1, origin + 1), 255);                // left of the margin
}

TEST_F(OverlayTextTest, DrawsWithTheTextureFont) {
    TestGuiApp();
    CTexText* text = CTexText::Create();
    LogFont lf = MakeLogFont("DejaVu Sans", 12);
    const int id = text->CreateFont(lf);
    ASSERT_GT(id, 0);
    COglDT dt;
    dt.SetViewSize(W, H);
    dt.SetLineHeight(text->GetFontHeight(id));
    dt.SetMargin(dt.lineHeight * 3 / 10);
    dt.SetTexText(text, id);
    dt.SetBackground(0);
    dt.SetTextColor(0x00FF00);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    dt.Begin();
    dt.DrawViewportText("Select a vertex", 0);
    const std::vector<uint8_t> px = ctx_.readRGBA();
    int green = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        green += px[i + 1] == 255 && px[i] == 0 && px[i + 2] == 0;
        other += px[i] != 0 || px[i + 2] != 0;
    }
    EXPECT_GT(green, 20);
    EXPECT_EQ(other, 0);
    // Only the top rows of the view carry text.
    for (int y = 3 * dt.lineHeight; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(px[(size_t(y) * W + x) * 4 + 1], 0) << x << "," << y;
    CTexText::Destroy(text);
}

} // namespace

namespace {

TEST_F(OverlayTextTest, DrawsWithBitmapFontListsWithoutTextureFont) {
    TestGuiApp();
    const GLuint base = glGenLists(96);
    ASSERT_TRUE(UseFontBitmaps(MakeLogFont("DejaVu Sans", 12), 32, 96, base));
    glListBase(base - 32);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    COglDT dt;
    dt.SetViewSize(W, H);
    dt.SetLineHeight(14);
    dt.SetMargin(4);
    dt.SetBackground(0);
    dt.SetTextColor(0x00FF00);
    dt.Begin();
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    dt.DrawViewportText("Vertex", 0);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    const std::vector<uint8_t> px = ctx_.readRGBA();
    int green = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool on = px[(size_t(y) * W + x) * 4 + 1] == 255;
            green += on;
            if (on) {
                ASSERT_LT(y, 2 * 14 + 3 * 4) << "text only in the first line";
            }
        }
    EXPECT_GT(green, 20);
    glListBase(0);
    glDeleteLists(base, 96);
}

} // namespace
