/*
 * Checks CMeasure through its public calls: each test sets a mode, feeds picks through addPoint
 * and compares the held count, the computed value, the result text or the drawn pixels. SetMode
 * has to come before the picks, because a new object is in mode 0 and drops them. Only the drawing
 * test needs OpenGL, for which it makes a 32 x 32 offscreen context; the others are plain
 * arithmetic and text.
 */
#include "common/gl/measure.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gl/glapi.h"
#include "platform/gl/glstate.h"
#include "platform/gl/offscreen.h"

namespace {

MeasurePoint P(float x, float y, float z) {
    return {x, y, z, 0};
}

// The points go through addPoint, so a list longer than the mode's count would wrap into a new
// selection, and a shorter one leaves the measurement incomplete, which some tests use on purpose.
CMeasure With(int mode, std::initializer_list<MeasurePoint> pts) {
    CMeasure m;
    m.SetMode(mode);
    for (const MeasurePoint& p : pts)
        m.addPoint(p);
    return m;
}

TEST(Measure, PicksFollowEachModesCount) {
    CMeasure m;
    EXPECT_EQ(m.addPoint(P(1, 2, 3)), -1); // mode 0 keeps nothing
    EXPECT_TRUE(m.GetPoints().empty());
    m.SetMode(2);
    EXPECT_EQ(m.addPoint(P(1, 0, 0)), 1);
    EXPECT_EQ(m.addPoint(P(2, 0, 0)), 2);
    EXPECT_EQ(m.addPoint(P(3, 0, 0)), 1); // a third pick starts a new measurement
    // Index 0 now holds the third pick: both older points are gone.
    EXPECT_EQ(m.GetPoints()[0].x, 3.0f);
    m.SetMode(3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m.addPoint(P(float(i), 0, 0)), i);
    EXPECT_EQ(m.addPoint(P(9, 0, 0)), 1);
    m.SetMode(7);
    EXPECT_EQ(m.addPoint(P(1, 0, 0)), 1);
    EXPECT_EQ(m.addPoint(P(2, 0, 0)), 1);
    m.SetMode(7); // same mode still empties the selection
    EXPECT_TRUE(m.GetPoints().empty());
    m.viewState2 = 5;
    m.SetMode(0);
    EXPECT_EQ(m.viewState2, 0);
    // A mode outside the table answers 0, unlike the -1 of mode 0.
    m.SetMode(12);
    EXPECT_EQ(m.addPoint(P(1, 0, 0)), 0);
}

TEST(Measure, RightAngleIsExactlyNinetyAndDegenerateGivesNoNaN) {
    EXPECT_EQ(With(3, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)}).getAngle(), 90.0f);
    // Seen from the centre (2, 2, 0) the legs are (3, 0, 0) and (0, 7, 0): unequal lengths away
    // from the origin must still give 90 with no rounding error, hence the exact comparison.
    EXPECT_EQ(With(3, {P(5, 2, 0), P(2, 2, 0), P(2, 9, 0)}).getAngle(), 90.0f);
    EXPECT_NEAR(With(3, {P(1, 0, 0), P(0, 0, 0), P(1, 1, 0)}).getAngle(), 45.0f, 1e-5f);
    EXPECT_NEAR(With(3, {P(1, 0, 0), P(0, 0, 0), P(-3, 0, 0)}).getAngle(), 180.0f, 1e-5f);
    // Degenerate: a point on the centre, all three equal, nearly straight legs.
    for (const CMeasure& m :
         {With(3, {P(0, 0, 0), P(0, 0, 0), P(0, 1, 0)}), With(3, {P(1, 1, 1), P(1, 1, 1), P(1, 1, 1)}),
          With(3, {P(0.1f, 0.1f, 0.1f), P(0, 0, 0), P(0.3f, 0.3f, 0.3f)})}) {
        const float a = m.getAngle();
        EXPECT_FALSE(std::isnan(a));
        // The parallel legs of the third case can give a cosine slightly off 1, where acos is
        // steep: an error of 1e-7 already means about 0.026 degrees. The tolerance is therefore
        // 0.05 here, against 1e-5 above.
        EXPECT_NEAR(a, 0.0f, 0.05f);
    }
    EXPECT_EQ(With(3, {P(1, 0, 0), P(0, 0, 0)}).getAngle(), 0.0f);
}

TEST(Measure, DistanceAndCircumradius) {
    EXPECT_EQ(With(2, {P(1, 2, 3), P(4, 6, 3)}).getDistance(), 5.0f);
    EXPECT_EQ(With(2, {P(1, 2, 3)}).getDistance(), 0.0f);
    // The circle of a right triangle has the hypotenuse as its diameter: sqrt(8) / 2 = sqrt(2).
    EXPECT_NEAR(With(4, {P(0, 0, 0), P(2, 0, 0), P(0, 2, 0)}).getCircumradius(), std::sqrt(2.0f), 1e-6f);
    EXPECT_EQ(With(4, {P(0, 0, 0), P(1, 1, 1), P(3, 3, 3)}).getCircumradius(), 0.0f);
    EXPECT_EQ(With(4, {P(0, 0, 0), P(0, 0, 0), P(0, 0, 0)}).getCircumradius(), 0.0f);
    const float nearlyLine =
        With(4, {P(0, 0, 0), P(1.1f, 1.1f, 1.1f), P(3.3f, 3.3f, 3.3f)}).getCircumradius();
    // 1.1 and 3.3 have no exact float form, so rounding may leave a tiny non-zero result; the test
    // demands a number, not exactly 0.
    EXPECT_FALSE(std::isnan(nearlyLine));
}

TEST(Measure, ResultTextsByModeAndCount) {
    struct Case {
        int mode;
        std::vector<MeasurePoint> pts;
        const char* text;
    } cases[] = {
        {1, {P(1, 2.5f, -3)}, "Vertex\nA( 1, 2.5, -3 )"},
        {2, {P(0, 0, 0), P(1, 0, 0)}, "Distance\nA( 0, 0, 0 )\nB( 1, 0, 0 )"},
        {2, {P(0, 0, 0)}, ""},
        {3, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)}, "Angle\nA( 1, 0, 0 )\nCenter( 0, 0, 0 )\nB( 0, 1, 0 )"},
        {4, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)}, "Radius\nA( 1, 0, 0 )\nB( 0, 0, 0 )\nC( 0, 1, 0 )"},
        {5, {P(1, 2, 3)}, "MEASURE_TRANSLATE\n( 1, 2, 3 )"},
        {5, {P(1, 2, 3), P(4, 5, 6)}, ""},
        {6, {P(1, 2, 3)}, "MEASURE_SEL_CENTER\n( 1, 2, 3 )"},
        {7, {P(1e-7f, 2, 3)}, "MEASURE_SEL_CENTER_FREE\n( 1e-07, 2, 3 )"},
        {8, {P(0, 0, 0), P(1, 2, 3)}, "Center\nA( 0, 0, 0 )\nB( 1, 2, 3 )\nCenter( 0.5, 1, 1.5 )"},
        {0, {}, ""},
    };
    for (const Case& c : cases) {
        CMeasure m;
        m.SetMode(c.mode);
        for (const MeasurePoint& p : c.pts)
            m.addPoint(p);
        EXPECT_EQ(m.FormatResult(), c.text) << "mode " << c.mode;
    }
}

TEST(Measure, DrawsTheMeasurementAndLeavesStateAsFound) {
    tn::gl::OffscreenContext ctx;
    std::string error;
    ASSERT_TRUE(ctx.create(32, 32, &error)) << error;
    glMatrixMode(GL_PROJECTION);
    // One unit is one pixel with the origin at the lower left, so a coordinate ending in .5 is a
    // pixel centre.
    glOrtho(0, 32, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    // Colour, line width and point size differ from the GL defaults, so a draw that merely reset
    // them to the defaults would show up in the state comparison.
    glColor3f(0.2f, 0.4f, 0.6f);
    glLineWidth(5);
    glPointSize(7);
    // Scene y counts from the bottom, the probed y from the top: the point at y = 10.5 lies in row
    // 10 from below, which is row 31 - 10 = 21 from above.
    struct Case {
        int mode;
        std::vector<MeasurePoint> pts;
        int x, y; // a pixel (from the top) that must show the colour
        uint8_t r, g, b;
    } cases[] = {
        {2, {P(2.5f, 2.5f, 0), P(29.5f, 29.5f, 0)}, 16, 15, 77, 255, 255}, // the segment, (0.3, 1, 1)
        {2, {P(2.5f, 2.5f, 0), P(29.5f, 29.5f, 0)}, 16, 2, 255, 0, 0},     // x leg at B's height
        {2, {P(2.5f, 2.5f, 0), P(29.5f, 29.5f, 0)}, 2, 16, 0, 255, 0},     // y leg from A
        {1, {P(10.5f, 10.5f, 0)}, 10, 21, 255, 0, 0},                      // a red point
        {8, {P(2.5f, 4.5f, 0), P(28.5f, 4.5f, 0)}, 15, 27, 255, 255, 0},   // yellow midpoint
        {4, {P(4.5f, 4.5f, 0), P(28.5f, 4.5f, 0), P(4.5f, 28.5f, 0)}, 4, 16, 255, 255, 255},
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        CMeasure m;
        m.SetMode(c.mode);
        for (const MeasurePoint& p : c.pts)
            m.addPoint(p);
        // Captured after the clear, so the difference holds only what draw changed.
        const tn::gl::GlState before = tn::gl::GlState::Capture();
        m.draw();
        EXPECT_EQ(before.Diff(tn::gl::GlState::Capture()), "") << "mode " << c.mode;
        const std::vector<uint8_t> px = ctx.readRGBA();
        const uint8_t* p = px.data() + (size_t(c.y) * 32 + c.x) * 4;
        // One step of slack for rounding: 0.3 * 255 = 76.5 may be stored as 76 or 77.
        EXPECT_NEAR(p[0], c.r, 1) << "mode " << c.mode;
        EXPECT_NEAR(p[1], c.g, 1) << "mode " << c.mode;
        EXPECT_NEAR(p[2], c.b, 1) << "mode " << c.mode;
    }
}

} // namespace
