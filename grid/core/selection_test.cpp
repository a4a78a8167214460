// The selection tools against an independent point-in-polygon and point-in-ellipse test, and
// painting and extruding the selection.
#include "grid/core/selection.h"

#include "grid/core/sectioncamera.h"
#include "grid/core/sectionstate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace tn::grid::test {
namespace {

// Ray casting towards +x, even-odd: for a simple polygon the same as the winding rule.
bool InPolygon(const std::vector<WindowPoint>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// Sum of the distances to the two foci against the major axis.
int InEllipse(double l, double t, double r, double b, double x, double y) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, a = std::max(r - l, b - t) / 2, c2 = std::min(r - l, b - t) / 2;
    const double f = std::sqrt(a * a - c2 * c2);
    const bool wide = r - l >= b - t;
    const double fx = wide ? f : 0, fy = wide ? 0 : f;
    const double d = std::hypot(x - cx - fx, y - cy - fy) + std::hypot(x - cx + fx, y - cy + fy);
    if (std::abs(d - 2 * a) < 1e-6 * a) return -1; // on the boundary: either answer will do
    return d < 2 * a;
}

// A star-shaped polygon: simple, with concave corners.
std::vector<WindowPoint> Star(std::mt19937& rng, int cx, int cy) {
    std::uniform_int_distribution<int> corners(3, 12), radius(8, 120);
    const int n = corners(rng);
    std::vector<WindowPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * (i + 0.3) / n, r = radius(rng);
        p.push_back({cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a)))});
    }
    return p;
}

TEST(SelectionRegion, PolygonsAndEllipsesAgreeWithTheIndependentTests) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-20, 320);
    int polygonInside = 0, ellipseInside = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const std::vector<WindowPoint> star = Star(rng, 150, 150);
        const SelectionRegion polygon = SelectionRegion::Polygon(star);
        const WindowPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        const SelectionRegion ellipse = SelectionRegion::Ellipse(a, b);
        const SelectionRegion rect = SelectionRegion::Rectangle(b, a);
        for (int k = 0; k < 200; ++k) {
            const int x = coord(rng), y = coord(rng);
            const bool p = InPolygon(star, x + 0.5, y + 0.5);
            EXPECT_EQ(polygon.Contains(x, y), p) << trial << " " << x << " " << y;
            polygonInside += p;
            const int e = InEllipse(ellipse.left(), ellipse.top(), ellipse.right(), ellipse.bottom(), x + 0.5, y + 0.5);
            if (e >= 0 && ellipse.right() - ellipse.left() > 0 && ellipse.bottom() - ellipse.top() > 0) {
                EXPECT_EQ(ellipse.Contains(x, y), e == 1) << trial << " " << x << " " << y;
                ellipseInside += e;
            }
            EXPECT_EQ(rect.Contains(x, y), x >= std::min(a.x, b.x) && x < std::max(a.x, b.x) &&
                                               y >= std::min(a.y, b.y) && y < std::max(a.y, b.y));
        }
    }
    EXPECT_GT(polygonInside, 2000); // the points were not all outside
    EXPECT_GT(ellipseInside, 1000);
    // An ellipse drawn from (10, 10) to (30, 50): centre (20, 30), radii 10 and 20.
    const SelectionRegion e = SelectionRegion::Ellipse({10, 10}, {30, 50});
    EXPECT_TRUE(e.Contains(19, 10));
    EXPECT_TRUE(e.Contains(10, 29));
    EXPECT_FALSE(e.Contains(11, 12));
}

// A grid of 6 x 5 x 4 cells graded along each axis, seen from each direction through the
// camera: the cells selected are exactly those with a corner inside the independent test.
struct SelectCells : testing::Test {
    COrtho g;
    std::vector<MeshEntityRecord> table;
    void SetUp() override {
        ASSERT_TRUE(g.Allocate(6, 5, 4, 1));
        g.size[0] = {1, 2, 1, 3, 1, 2};
        g.size[1] = {2, 2, 1, 4, 1};
        g.size[2] = {3, 1, 2, 1};
        g.AccumulateNodes();
        g.Translate({-5, 7, 1});
        for (int e = 0; e <= 3; ++e) {
            MeshEntityRecord r;
            r.number = e;
            table.push_back(r);
        }
    }
};

TEST_F(SelectCells, ByRegionInEveryDirection) {
    std::mt19937 rng(11);
    for (int d = 0; d < 6; ++d)
        for (int r = 0; r < 4; r += 1) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(r));
            C2DStatus s;
            s.Attach(&g);
            s.SetDirection(d);
            CSectionCamera cam;
            cam.direction = d;
            cam.rotation = r;
            cam.Resize(300, 240);
            cam.FitToWindow(&g);
            const WindowToCell toCell = [&](WindowPoint p, int32_t& h, int32_t& v) {
                float x, y;
                cam.WindowToSection(float(p.x), float(p.y), x, y);
                return s.PointToCell(x, y, h, v);
            };
            const SectionToWindow toWindow = [&](float h, float v) { return cam.SectionToWindow(h, v); };
            // The grid's whole picture in the window: bounding corners of regions inside it.
            const WindowPoint c0 = toWindow(g.node[s.Axis(0)].front() - s.centre[s.Axis(0)], g.node[s.Axis(1)].front() - s.centre[s.Axis(1)]);
            const WindowPoint c1 = toWindow(g.node[s.Axis(0)].back() - s.centre[s.Axis(0)], g.node[s.Axis(1)].back() - s.centre[s.Axis(1)]);
            std::uniform_int_distribution<int> px(std::min(c0.x, c1.x) + 2, std::max(c0.x, c1.x) - 2);
            std::uniform_int_distribution<int> py(std::min(c0.y, c1.y) + 2, std::max(c0.y, c1.y) - 2);
            for (int trial = 0; trial < 20; ++trial) {
                const WindowPoint a{px(rng), py(rng)}, b{px(rng), py(rng)};
                std::vector<WindowPoint> poly{a, {b.x, a.y}, b, {(a.x + b.x) / 2, (a.y + 3 * b.y) / 4}};
                const SelectionRegion regions[] = {SelectionRegion::Rectangle(a, b), SelectionRegion::Ellipse(a, b),
                                                   SelectionRegion::Polygon(poly)};
                for (const SelectionRegion& region : regions) {
                    CellList got{{-9, -9}};
                    const bool any = SelectByRegion(s, region, toCell, toWindow, got);
                    int32_t h0, v0, h1, v1;
                    ASSERT_TRUE(toCell({region.left(), region.top()}, h0, v0));
                    ASSERT_TRUE(toCell({region.right(), region.bottom()}, h1, v1));
                    CellList want;
                    for (int32_t h = std::min(h0, h1); h <= std::max(h0, h1); ++h)
                        for (int32_t v = std::min(v0, v1); v <= std::max(v0, v1); ++v) {
                            bool in = false;
                            for (int corner = 0; corner < 4; ++corner) {
                                const WindowPoint w = toWindow(g.node[s.Axis(0)][size_t(h + (corner & 1))] - s.centre[s.Axis(0)],
                                                               g.node[s.Axis(1)][size_t(v + (corner >> 1))] - s.centre[s.Axis(1)]);
                                const double x = w.x + 0.5, y = w.y + 0.5;
                                if (region.shape() == SelectionRegion::Shape::kPolygon)
                                    in = in || InPolygon(poly, x, y);
                                else if (region.shape() == SelectionRegion::Shape::kEllipse)
                                    in = in || InEllipse(region.left(), region.top(), region.right(), region.bottom(), x, y) == 1;
                                else
                                    in = in || (x >= region.left() && x < region.right() && y >= region.top() && y < region.bottom());
                            }
                            if (in) want.emplace_back(h, v);
                        }
                    EXPECT_EQ(got, want);
                    EXPECT_EQ(any, !want.empty());
                }
            }
            // A band that ends outside the grid selects nothing and keeps the selection.
            CellList kept{{1, 1}};
            EXPECT_FALSE(SelectByRegion(s, SelectionRegion::Rectangle(c0, {c1.x + (c1.x > c0.x ? 5 : -5), c1.y}),
                                        toCell, toWindow, kept));
            EXPECT_EQ(kept, (CellList{{1, 1}}));
        }
}

// An extrusion of sections 3 to 5 paints the footprint into each, keeps the section it started
// from and comes undone in one step; locked cells keep their entity.
TEST_F(SelectCells, ExtrudeIsOneUndoStep) {
    C2DStatus s;
    s.Attach(&g);
    s.SetDirection(0); // normal along x: 6 sections
    s.SetIndex(2, 1);
    g.Cell(3, 2, 1) = 2;
    table[2].locked = 1;
    g.Snapshot();
    const std::vector<int32_t> before = g.Cells();
    const CellList footprint{{0, 0}, {1, 2}, {3, 4}}; // (h = k, v = j)
    ASSERT_TRUE(Extrude(g, s, footprint, 3, table, 3, 5));
    EXPECT_EQ(s.GetIndex(2), 1);
    for (int32_t i = 0; i < 6; ++i)
        for (const auto& [h, v] : footprint) {
            const bool inRange = i >= 2 && i <= 4;
            const int32_t was = before[size_t(g.Index(i, v, h))];
            EXPECT_EQ(g.Cell(i, v, h), inRange && was != 2 ? 3 : was) << i << " " << h << " " << v;
        }
    EXPECT_EQ(g.Cell(3, 2, 1), 2);
    EXPECT_TRUE(g.undoAvailable);
    g.Undo();
    EXPECT_EQ(g.Cells(), before);
    EXPECT_FALSE(Extrude(g, s, footprint, 3, table, 5, 3));
    EXPECT_EQ(g.Cells(), before);
    // Applying the selection to one section.
    ASSERT_TRUE(ApplySelection(g, s.Plane(), footprint, 0, table));
    EXPECT_EQ(g.Cell(1, 2, 1), 0);
    EXPECT_EQ(g.Cell(2, 2, 1), 1);
}

} // namespace
} // namespace tn::grid::test
