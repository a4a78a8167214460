#include "common/gl/texfont.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>

#include "common/gl/glyphface.h"
#include "common/gl/qtglyphs.h"
#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

// Qt's glyphs need a QGuiApplication; one for the whole test program, kept to the end (Qt
// objects must not outlive it).
QGuiApplication& TestGuiApp() {
    static QGuiApplication* app = [] {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tn_common_gl_tests";
        static char* argv[] = {name, nullptr};
        InstallQtGlyphs();
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

namespace {

class TexFontTest : public testing::Test {
protected:
    static constexpr int W = 128, H = 64;
    void SetUp() override {
        TestGuiApp();
        std::string error;
        ASSERT_TRUE(ctx_.create(W, H, &error)) << error;
        glMatrixMode(GL_PROJECTION);
        glOrtho(0, W, 0, H, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        text_ = CTexText::Create();
        ASSERT_NE(text_, nullptr);
        LogFont lf = MakeLogFont("DejaVu Sans", 12);
        id_ = text_->CreateFont(lf);
        ASSERT_GT(id_, 0);
        EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
    }
    void TearDown() override { CTexText::Destroy(text_); }
    void Clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Bounding box (x0, y0, x1, y1 inclusive, picture rows from the top) of non-black pixels.
    std::array<int, 4> Ink() const {
        std::array<int, 4> b = {W, H, -1, -1};
        const std::vector<uint8_t> px = ctx_.readRGBA();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint8_t* p = px.data() + (size_t(y) * W + x) * 4;
                if (p[0] | p[1] | p[2]) {
                    b[0] = std::min(b[0], x);
                    b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x);
                    b[3] = std::max(b[3], y);
                }
            }
        return b;
    }
    tn::gl::OffscreenContext ctx_;
    CTexText* text_ = nullptr;
    int id_ = 0;
};

// A face of solid blocks, 6 x 10 pixels a character, drawn without any font engine.
class BlockFace : public CGlyphFace {
public:
    int Height() const override { return 10; }
    int Ascent() const override { return 8; }
    int Descent() const override { return 2; }
    int Advance(char16_t) const override { return 6; }
    void DrawInBox(char16_t, uint32_t* pixels, int width, int height, int x, int y, int w,
                   int h) const override {
        for (int r = y; r < std::min(y + h, height); ++r)
            for (int c = x; c < std::min(x + w, width); ++c)
                pixels[size_t(r) * size_t(width) + size_t(c)] = 0xFFFFFFFFu;
    }
    void DrawOnBaseline(char16_t ch, uint32_t* pixels, int width, int height, int x,
                        int baseline) const override {
        DrawInBox(ch, pixels, width, height, x, baseline - Ascent(), Advance(ch), Height());
    }
};

std::unique_ptr<CGlyphFace> MakeBlockFace(const LogFont&) {
    return std::make_unique<BlockFace>();
}
std::unique_ptr<CGlyphFace> MakeNoFace(const LogFont&) {
    return nullptr;
}

TEST_F(TexFontTest, GlyphsComeFromTheInstalledFaceMakerAlone) {
    const GlyphFaceMaker qt = GetGlyphFaceMaker();
    CTexText* text = CTexText::Create();
    LogFont lf = MakeLogFont("DejaVu Sans", 12);
    for (GlyphFaceMaker none : {GlyphFaceMaker(nullptr), &MakeNoFace}) {
        SetGlyphFaceMaker(none);
        EXPECT_EQ(text->CreateFont(lf), -1);
        EXPECT_NE(lf.lfQuality, NONANTIALIASED_QUALITY) << "a font that was not made leaves the record";
        EXPECT_FALSE(UseFontBitmaps(lf, 32, 96, 1));
    }
    SetGlyphFaceMaker(&MakeBlockFace);
    const int id = text->CreateFont(lf);
    ASSERT_GT(id, 0);
    EXPECT_EQ(text->GetFontHeight(id), 10);
    float w = 0, h = 0;
    ASSERT_TRUE(text->GetTextExtent(&w, &h, u"AB\nC", id));
    EXPECT_EQ(w, 12.0f);
    EXPECT_EQ(h, 20.0f);
    // Two blocks side by side fill exactly x 10..21 and GL rows 20..29.
    Clear();
    glColor3f(1, 1, 1);
    text->DrawText(10, 20, u"AB", id);
    EXPECT_EQ(Ink(), (std::array<int, 4>{10, H - 30, 21, H - 21}));
    const std::vector<uint8_t> px = ctx_.readRGBA();
    int lit = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        lit += px[i] == 255;
    EXPECT_EQ(lit, 12 * 10);
    CTexText::Destroy(text);
    SetGlyphFaceMaker(qt);
}

TEST_F(TexFontTest, DrawsGlyphsInTheCurrentColourInsideTheirBoxes) {
    Clear();
    float w = 0, h = 0;
    ASSERT_TRUE(text_->GetTextExtent(&w, &h, u"Hi", id_));
    EXPECT_EQ(h, float(text_->GetFontHeight(id_)));
    glColor3f(1, 0, 0);
    const tn::gl::GlState before = tn::gl::GlState::Capture();
    text_->DrawText(10, 20, u"Hi", id_);
    EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "");
    const auto ink = Ink();
    ASSERT_GE(ink[2], 0) << "nothing drawn";
    // Inside the text's box: x from 10 to 10 + w, y (GL, upwards) from 20 to 20 + h.
    EXPECT_GE(ink[0], 10);
    EXPECT_LE(ink[2], 10 + int(w));
    EXPECT_GE(ink[1], H - (20 + int(h)));
    EXPECT_LE(ink[3], H - 1 - 20);
    const std::vector<uint8_t> px = ctx_.readRGBA();
    for (size_t i = 0; i < px.size(); i += 4) {
        ASSERT_TRUE(px[i + 1] == 0 && px[i + 2] == 0) << "glyphs take the current colour, no antialiasing";
        ASSERT_TRUE(px[i] == 0 || px[i] == 255);
    }
    // Drawing again, after new glyphs changed the page and made it upload again, gives the
    // same picture.
    text_->DrawText(60, 40, u"Zq", id_);
    Clear();
    text_->DrawText(10, 20, u"Hi", id_);
    EXPECT_EQ(ctx_.readRGBA(), px);
}

TEST_F(TexFontTest, ExtentOfLinesAndLineFeeds) {
    float wa, ha, wb, hb, wc, hc, wlf, hlf, w, h;
    ASSERT_TRUE(text_->GetTextExtent(&wa, &ha, u"A", id_));
    ASSERT_TRUE(text_->GetTextExtent(&wb, &hb, u"B", id_));
    ASSERT_TRUE(text_->GetTextExtent(&wc, &hc, u"C", id_));
    ASSERT_TRUE(text_->GetTextExtent(&wlf, &hlf, u"\n", id_));
    ASSERT_TRUE(text_->GetTextExtent(&w, &h, u"AB\r\nC", id_));
    EXPECT_EQ(w, std::max(wa + wb, wc));
    EXPECT_EQ(h, ha + hlf);
    EXPECT_EQ(wlf, 0.0f);
    EXPECT_TRUE(text_->GetTextExtent(nullptr, &h, u"x", id_));
    EXPECT_FALSE(text_->GetTextExtent(&w, &h, u"", id_));

    // A line feed moves the next line down by its box height, back at the left.
    Clear();
    glColor3f(1, 1, 1);
    text_->DrawText(4.0f, 40.0f, 0.0f, u"AB\nC", id_);
    const std::vector<uint8_t> block = ctx_.readRGBA();
    EXPECT_GE(Ink()[2], 0);
    Clear();
    text_->DrawText(4.0f, 40.0f, 0.0f, u"AB", id_);
    text_->DrawText(4.0f, 40.0f - hlf, 0.0f, u"C", id_);
    EXPECT_EQ(ctx_.readRGBA(), block);
}

TEST_F(TexFontTest, GlyphsOnLaterPagesDrawAsOnTheFirst) {
    // Over a thousand distinct characters fill several 256 x 256 pages.
    std::u16string many;
    for (char16_t c = 0x100; c < 0x500; ++c)
        many += c;
    float w, h;
    ASSERT_TRUE(text_->GetTextExtent(&w, &h, many, id_));
    Clear();
    glColor3f(1, 1, 1);
    text_->DrawText(20, 20, u"\u04ff", id_); // made on a later page
    const std::vector<uint8_t> later = ctx_.readRGBA();
    CTexText* fresh = CTexText::Create();
    LogFont lf = MakeLogFont("DejaVu Sans", 12);
    const int id = fresh->CreateFont(lf);
    Clear();
    fresh->DrawText(20, 20, u"\u04ff", id);
    EXPECT_EQ(ctx_.readRGBA(), later);
    CTexText::Destroy(fresh);
}

TEST_F(TexFontTest, FontIdsAndUnknownIds) {
    LogFont got;
    EXPECT_EQ(text_->GetFont(id_, &got), 1);
    EXPECT_EQ(got.lfHeight, -12);
    EXPECT_EQ(std::u16string(got.lfFaceName), u"DejaVu Sans");
    EXPECT_EQ(text_->GetFont(id_, nullptr), 1);
    text_->DeleteFont(id_);
    EXPECT_EQ(text_->GetFont(id_, &got), 0);
    EXPECT_EQ(text_->GetFontHeight(id_), -1);
    float w = -1;
    EXPECT_FALSE(text_->GetTextExtent(&w, nullptr, u"A", id_));
    EXPECT_EQ(w, -1);
    Clear();
    text_->DrawText(5, 5, u"A", id_);
    EXPECT_EQ(Ink()[2], -1);
    text_->DeleteFont(12345); // ignored

    LogFont lf = MakeLogFont("DejaVu Sans", 14, 700);
    const int next = text_->CreateFont(lf);
    EXPECT_GT(next, id_); // never reused
    EXPECT_GT(text_->GetFontHeight(next), text_->GetFontHeight(id_ + 0) /* gone: -1 */);
    EXPECT_EQ(text_->Initialize(), 1);
    EXPECT_EQ(text_->GetFontHeight(next), -1);

    // A positive height is the cell height: glyph boxes are no higher.
    LogFont cell = MakeLogFont("DejaVu Sans", 0);
    cell.lfHeight = 16;
    const int cellId = text_->CreateFont(cell);
    EXPECT_LE(text_->GetFontHeight(cellId), 16);
    EXPECT_GE(text_->GetFontHeight(cellId), 13);

    // "A" does not fit a 256 x 256 page: no font.
    LogFont huge = MakeLogFont("DejaVu Sans", 400);
    EXPECT_EQ(text_->CreateFont(huge), -1);
}

TEST_F(TexFontTest, BitmapFontListsDrawAtTheRasterPosition) {
    const GLuint base = glGenLists(96);
    ASSERT_TRUE(UseFontBitmaps(MakeLogFont("DejaVu Sans", 12), 32, 96, base));
    Clear();
    glColor3f(0, 1, 0);
    glRasterPos2i(30, 30);
    glListBase(base - 32);
    glCallLists(1, GL_UNSIGNED_BYTE, "X");
    glListBase(0);
    const auto ink = Ink();
    ASSERT_GE(ink[2], 0);
    EXPECT_GE(ink[0], 30);
    EXPECT_LE(ink[3], H - 1 - 30 + 1); // on the baseline, nothing below it for "X"
    glDeleteLists(base, 96);
}

} // namespace
