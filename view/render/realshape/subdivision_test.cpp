// Direct cases of the cap triangulation; random point sets and segments are checked by
// subdivision_test.py against exact arithmetic and scipy.
#include "view/render/realshape/subdivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The 4 by 2 rectangle the tests start from, corners counter-clockwise as the constructor
// requires. CVXSubdivision cannot be copied, so the returned temporary has to be built directly in
// the caller's variable; returning a named local would not compile.
CVXSubdivision Rectangle() {
    return CVXSubdivision({0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0});
}

// Signed area: positive for counter-clockwise corners, so a check for a value above zero also
// tests the winding.
double Area(const CVXSubdivision::Triangle& t) {
    return 0.5 *
           ((t.p[1].x - t.p[0].x) * (t.p[2].y - t.p[0].y) - (t.p[1].y - t.p[0].y) * (t.p[2].x - t.p[0].x));
}

TEST(RealShapeCapTriangulation, RectangleAloneIsTwoTrianglesOnTheDiagonal) {
    CVXSubdivision s = Rectangle();
    const auto tris = s.Triangles();
    ASSERT_EQ(tris.size(), 2u);
    for (const auto& t : tris) {
        EXPECT_DOUBLE_EQ(Area(t), 4.0);
        // Two border edges and the free diagonal.
        EXPECT_EQ(__builtin_popcount(t.freeEdges), 1);
    }
    tagVXPointBuf buf;
    s.ExtractTriangles(buf);
    EXPECT_EQ(buf.count, 6);
}

TEST(RealShapeCapTriangulation, PointNearAVertexAddsNothingAndOutsideIsRefused) {
    CVXSubdivision s = Rectangle();
    s.InsertSite({1, 1, 0}, CVXSubdivision::kTolerance);
    const std::size_t edges = s.EdgeCount();
    // The offset is about 5.7e-6 long, inside the tolerance of 1e-5, so the vertex at (1, 1)
    // serves and no edge is added. The next call does the same with the border corner (4, 2).
    EXPECT_NE(s.InsertSite({1 + 4e-6, 1 - 4e-6, 0}, CVXSubdivision::kTolerance), nullptr);
    EXPECT_NE(s.InsertSite({4 - 1e-6, 2, 0}, CVXSubdivision::kTolerance), nullptr);
    EXPECT_EQ(s.EdgeCount(), edges);
    EXPECT_EQ(s.InsertSite({5, 1, 0}, CVXSubdivision::kTolerance), nullptr);
    EXPECT_EQ(s.InsertSite({2, -0.1, 0}, CVXSubdivision::kTolerance), nullptr);
    EXPECT_EQ(s.EdgeCount(), edges);
}

TEST(RealShapeCapTriangulation, PointOnTheBorderSplitsItIntoConstrainedHalves) {
    CVXSubdivision s = Rectangle();
    ASSERT_NE(s.InsertSite({1.5, 0, 0}, CVXSubdivision::kTolerance), nullptr);
    const auto c = s.ConstrainedEdges();
    // Four border edges, one of them split in two, make five.
    EXPECT_EQ(c.size(), 5u);
    auto has = [&](double x0, double x1) {
        return std::any_of(c.begin(), c.end(), [&](const auto& e) {
            return e.first.y == 0 && e.second.y == 0 && std::min(e.first.x, e.second.x) == x0 &&
                   std::max(e.first.x, e.second.x) == x1;
        });
    };
    EXPECT_TRUE(has(0, 1.5));
    EXPECT_TRUE(has(1.5, 4));
    double area = 0;
    for (const auto& t : s.Triangles()) {
        EXPECT_GT(Area(t), 0);
        area += Area(t);
    }
    // Together with the positive areas, a sum of 4 * 2 shows that no part of the rectangle is lost
    // or counted twice.
    EXPECT_DOUBLE_EQ(area, 8.0);
}

TEST(RealShapeCapTriangulation, CarriedWordAndFlagsReachThePointBuffer) {
    CVXSubdivision s = Rectangle();
    ASSERT_TRUE(s.InsertConstrainedEdge({1, 1, 7}, {3, 1, 7}));
    tagVXPointBuf buf;
    s.ExtractTriangles(buf);
    ASSERT_EQ(buf.count % 3, 0);
    // Every corner's third value is its flag bit: 0 or 1, and some edges are free.
    int free = 0;
    for (int i = 0; i < buf.count; ++i) {
        const float f = buf.points[i][2];
        EXPECT_TRUE(f == 0.0f || f == 1.0f);
        free += f == 1.0f;
    }
    // The inner segment touches no border, so free edges must join it to the rectangle.
    EXPECT_GT(free, 0);
}

} // namespace
