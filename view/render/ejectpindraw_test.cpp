// Eject-pin arrows drawn off screen and read back by pixel.
#include <gtest/gtest.h>

#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/document/legend.h"
#include "view/render/ejectpindraw.h"
#include "view/results/postrecords.h"

namespace tn::view {
namespace {

constexpr int kSize = 80;

// Looks down -z at the x-y square [-20, 20]^2, black background, no lighting or depth test.
class PinPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ctx.create(kSize, kSize, &error)) << error;
        quadric = gluNewQuadric();
    }
    void TearDown() override { gluDeleteQuadric(quadric); }
    void Begin() {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-20, 20, -20, 20, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // The RGB of the model point (x, y).
    uint32_t At(float x, float y) {
        glFinish();
        const std::vector<uint8_t> px = ctx.readRGBA();
        const int col = static_cast<int>((x + 20.0f) / 40.0f * kSize);
        const int row = static_cast<int>((20.0f - y) / 40.0f * kSize);
        const uint8_t* p = &px[(static_cast<std::size_t>(row) * kSize + col) * 4];
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    tn::gl::OffscreenContext ctx;
    GLUquadric* quadric = nullptr;
};

CEjectPin* Pin(CEjectPinSet& set, float x, float y, float safety = 1.0f) {
    CEjectPin* p = set.AddPin();
    p->m_position[0] = x;
    p->m_position[1] = y;
    p->m_safetyFactor = safety;
    return p;
}

TEST_F(PinPicture, ArrowsPointAlongTheEjectingDirectionInTheirColours) {
    CEjectPinSet set;
    set.m_ejectDirection = 2; // -Y: the apex at the pin, the shaft above it
    Pin(set, -10, 0);
    Pin(set, 10, 0)->m_selected = 1;
    Pin(set, 0, -10)->m_visible = 0;
    Begin();
    DrawEjectPins(set, quadric, 1.0f);
    EXPECT_EQ(At(-10, 2), 0xFF80FFu); // the head of a plain pin, (255, 128, 255)
    EXPECT_EQ(At(-10, 7), 0xFF80FFu); // its shaft
    EXPECT_EQ(At(-10, -2), 0u);       // nothing beyond the apex
    EXPECT_EQ(At(10, 2), 0xFFFF00u);  // the selected pin is cyan
    EXPECT_EQ(At(0, -8), 0u);         // the hidden pin is not drawn
    EXPECT_EQ(set.Pins().size(), 3u); // and stays in the set

    set.m_ejectDirection = 1; // +X: the shaft lies on the -x side of the apex
    Begin();
    DrawEjectPins(set, quadric, 1.0f);
    EXPECT_EQ(At(-12, 0), 0xFF80FFu);
    EXPECT_EQ(At(-8, 0), 0u);

    set.m_ejectDirection = 9; // no direction: nothing drawn
    Begin();
    DrawEjectPins(set, quadric, 1.0f);
    EXPECT_EQ(At(-10, 2), 0u);
}

TEST_F(PinPicture, SafetyColoursAndTheCentre) {
    CLegend legend;
    legend.m_fMinimum = 1.0f;
    legend.m_fMaximum = 3.0f;
    legend.m_colBelow = 0x0000FF; // red
    legend.m_colAbove = 0x00FF00; // green
    CEjectPinSet set;
    set.m_ejectDirection = 3; // +Y: shafts below the apexes
    Pin(set, -12, 0, 0.5f);
    Pin(set, 0, 0, 5.0f);
    Pin(set, 12, 0, 0.5f)->m_selected = 1;
    Begin();
    DrawEjectPinsBySafety(set, quadric, 1.0f, legend);
    EXPECT_EQ(At(-12, -2), 0x0000FFu);
    EXPECT_EQ(At(0, -2), 0x00FF00u);
    EXPECT_EQ(At(12, -2), 0xFFFF00u);

    set.m_ejectCenter[0] = 5;
    set.m_ejectCenter[1] = 10;
    Begin();
    DrawEjectCenter(set, quadric, 1.5f);
    EXPECT_EQ(At(5, 7), 0xFFFF00u);
    EXPECT_EQ(At(5, 12), 0u);
}

TEST(ArrowFrame, AxesAndDegenerateDirections) {
    float m[16];
    const float tip[3] = {1, 2, 3};
    const float down[3] = {1, -18, 3};
    ASSERT_TRUE(BuildArrowFrame(tip, down, m));
    EXPECT_FLOAT_EQ(m[8], 0.0f); // z column = (0, -1, 0)
    EXPECT_FLOAT_EQ(m[9], -1.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
    const float alongX[3] = {21, 2, 3}; // z along x: u falls back to z x (0, 0, 1)
    ASSERT_TRUE(BuildArrowFrame(tip, alongX, m));
    EXPECT_FLOAT_EQ(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 1.0f);
    EXPECT_FALSE(BuildArrowFrame(tip, tip, m));
}

} // namespace
} // namespace tn::view
