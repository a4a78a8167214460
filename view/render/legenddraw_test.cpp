#include "view/render/legenddraw.h"

#include "common/gl/texfont.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/document/legend.h"
#include "view/document/preference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tn::view {
namespace {

class LegendDraw : public testing::Test {
protected:
    static constexpr int W = 160, H = 400;
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx_.create(W, H, &error)) << error;
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_1D, texture_);
    }
    void TearDown() override {
        glDeleteTextures(1, &texture_);
        ctx_.destroy();
    }
    COLORREF Pixel(const std::vector<uint8_t>& px, int x, int glY) const {
        const uint8_t* p = px.data() + (size_t(H - 1 - glY) * W + size_t(x)) * 4;
        return COLORREF(p[0]) | (COLORREF(p[1]) << 8) | (COLORREF(p[2]) << 16);
    }
    tn::gl::OffscreenContext ctx_;
    GLuint texture_ = 0;
};

TEST_F(LegendDraw, BarShowsTheTexelsOfTheTableBetweenItsTextureBounds) {
    CLegend legend;
    legend.m_nColorMap = 5;
    legend.SetColorMap();
    legend.m_bBanded = 0;
    legend.m_fMaximum = 1.0f;
    legend.BuildColorTexture();
    LoadColorTexture(legend);
    DrawLegend(legend, W, H, nullptr, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    const std::vector<uint8_t> px = ctx_.readRGBA();
    const CRect r = legend.LegendRect(H); // 20, 60, 45, 253
    const float yTop = float(H - r.top), yBottom = float(H - r.bottom);
    const float sTop = legend.m_fTexUpper * 0.999f, sBottom = legend.m_fTexLower * 1.001f;
    int checked = 0;
    for (int y = int(yBottom) + 1; y < int(yTop) - 1; ++y) {
        const float s = sBottom + (float(y) + 0.5f - yBottom) / (yTop - yBottom) * (sTop - sBottom);
        const float texel = s * 1024.0f;
        if (std::fabs(texel - std::round(texel)) < 0.1f) continue; // too near a texel edge
        EXPECT_EQ(Pixel(px, 32, y), legend.TexelColor(int(texel))) << "row " << y;
        ++checked;
    }
    EXPECT_GT(checked, 150);
    // Texels 0 and 1023 (the boundary colours) are never reached inside the bar.
    EXPECT_NE(Pixel(px, 32, int(yTop) - 1), legend.TexelColor(1023));
    EXPECT_EQ(Pixel(px, 10, 200), 0u) << "left of the bar";
    EXPECT_EQ(Pixel(px, 60, 200), 0u) << "no labels without a font";
}

TEST_F(LegendDraw, BandedBarHasBandLinesAndLabelsInTheTextColour) {
    CLegend legend;
    legend.m_fMaximum = 660.0f;
    legend.m_fMinimum = 560.0f;
    legend.BuildColorTexture();
    LoadColorTexture(legend);
    CPreference& pref = CPreference::Instance();
    const COLORREF oldText = pref.m_colText;
    pref.m_colText = 0x00FF00;
    CTexText* text = CTexText::Create();
    ASSERT_NE(text, nullptr);
    LogFont lf = MakeLogFont("DejaVu Sans", 12);
    const int font = text->CreateFont(lf);
    ASSERT_GT(font, 0);
    DrawLegend(legend, W, H, text, font);
    const std::vector<uint8_t> px = ctx_.readRGBA();
    const CRect r = legend.LegendRect(H);
    // Black band lines cross the bar: ten bands, so at least nine interior lines.
    int lines = 0;
    for (int y = H - r.bottom + 2; y < H - r.top - 1; ++y)
        if (Pixel(px, 32, y) == 0 && Pixel(px, 33, y) == 0) ++lines;
    EXPECT_GE(lines, 9);
    // Labels sit right of the bar in the overlay text colour.
    int green = 0;
    for (int x = r.right + 5; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (Pixel(px, x, y) == 0x00FF00u) ++green;
    EXPECT_GT(green, 100);
    CTexText::Destroy(text);
    pref.m_colText = oldText;
}

} // namespace
} // namespace tn::view
