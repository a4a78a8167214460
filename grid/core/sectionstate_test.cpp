// The section state: the six directions' axes, points to cells, moving the current cell and
// the section.
#include "grid/core/sectionstate.h"

#include "grid/core/sectioncamera.h"

#include <gtest/gtest.h>

namespace tn::grid::test {
namespace {

// nx 3, ny 4, nz 5 cells of sizes graded differently along each axis; cell (i, j, k) holds
// 100 i + 10 j + k.
struct Section : testing::Test {
    COrtho g;
    void SetUp() override {
        ASSERT_TRUE(g.Allocate(3, 4, 5));
        g.size[0] = {1, 2, 4};
        g.size[1] = {3, 5, 7, 9};
        g.size[2] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
        g.AccumulateNodes();
        g.Translate({100, 200, 300});
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 4; ++j)
                for (int32_t k = 0; k < 5; ++k)
                    g.Cell(i, j, k) = 100 * i + 10 * j + k;
    }
};

TEST_F(Section, EachDirectionShowsItsAxes) {
    // direction, expected horizontal, vertical and normal axes
    const int axes[6][3] = {{2, 1, 0}, {2, 1, 0}, {0, 2, 1}, {0, 2, 1}, {0, 1, 2}, {0, 1, 2}};
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(d);
        C2DStatus s;
        s.Attach(&g);
        s.SetDirection(d);
        s.current[0] = 2, s.current[1] = 3, s.current[2] = 4;
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(s.Axis(slot), axes[d][slot]);
        EXPECT_EQ(s.GetCount(0), g.n[axes[d][0]]);
        EXPECT_EQ(s.GetIndex(2), s.current[axes[d][2]]);
        int32_t at[3];
        at[axes[d][0]] = 1, at[axes[d][1]] = 0, at[axes[d][2]] = s.current[axes[d][2]];
        EXPECT_EQ(s.GetValueAt(1, 0), 100 * at[0] + 10 * at[1] + at[2]);
        EXPECT_EQ(s.GetValueAt(s.GetCount(0), 0), -1);
    }
    C2DStatus none;
    EXPECT_EQ(none.GetCurrentValue(), -1);
    EXPECT_EQ(none.GetCount(0), -1);
    EXPECT_FALSE(none.MoveCurrent(1, false));
}

TEST_F(Section, CentreAndPointsOnNodes) {
    C2DStatus s;
    s.Attach(&g);
    // (node[0] + node[n - 1]) / 2: the last cell's start, not the far end.
    EXPECT_EQ(s.GetCentre(), (std::array<float, 3>{(100 + 103) / 2.0f, (200 + 215) / 2.0f, (300 + 308) / 2.0f}));
    s.SetDirection(4); // h along x, v along y
    const float ch = s.centre[0], cv = s.centre[1];
    int32_t h = -1, v = -1;
    EXPECT_FALSE(s.PointToCell(100 - ch, 201 - cv, h, v));  // on the first node: outside
    EXPECT_FALSE(s.PointToCell(107 - ch, 201 - cv, h, v));  // on the last node: outside
    ASSERT_TRUE(s.PointToCell(101 - ch, 208 - cv, h, v));   // inner nodes start their cells
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(s.PointToCell(106.9f - ch, 223.9f - cv, h, v));
    EXPECT_EQ(h, 2);
    EXPECT_EQ(v, 3);
}

TEST_F(Section, MovingTheCurrentCellAndTheSection) {
    COrtho row;
    ASSERT_TRUE(row.Allocate(1, 1, 10));
    for (float& s : row.size[2])
        s = 1;
    row.AccumulateNodes();
    C2DStatus s;
    s.Attach(&row); // West: h along z
    s.SetIndex(0, 9);
    EXPECT_FALSE(s.MoveCurrent(1, false)); // at the end of the row
    EXPECT_TRUE(s.MoveCurrent(0, true));   // identical values: to the row's start
    EXPECT_EQ(s.GetIndex(0), 0);
    const int32_t values[10] = {1, 1, 1, 1, 2, 2, 1, 1, 1, 1};
    for (int32_t k = 0; k < 10; ++k)
        row.Cell(0, 0, k) = values[k];
    s.SetIndex(0, 3);
    EXPECT_EQ(s.FindNextChange(1), (std::pair<int32_t, int32_t>{4, 0}));
    EXPECT_TRUE(s.MoveCurrent(1, true));
    EXPECT_EQ(s.GetIndex(0), 4);
    EXPECT_TRUE(s.MoveCurrent(1, true)); // from inside the 2s: the next other value
    EXPECT_EQ(s.GetIndex(0), 6);
    EXPECT_TRUE(s.MoveCurrent(1, true)); // none left: the last cell
    EXPECT_EQ(s.GetIndex(0), 9);
    EXPECT_FALSE(s.MoveCurrent(2, false)); // one cell high
    EXPECT_FALSE(s.MoveCurrent(3, false));
    EXPECT_TRUE(s.MoveCurrent(7, false)); // no such move: nothing happens

    C2DStatus t;
    t.Attach(&g);
    t.SetDirection(2); // normal along y, 4 layers
    t.SetIndex(2, 2);
    t.MoveSection(-5);
    EXPECT_EQ(t.current[1], 0);
    t.MoveSection(100);
    EXPECT_EQ(t.current[1], 3);
    t.SetIndex(0, -4);
    EXPECT_EQ(t.current[0], 0);
}

TEST(SectionKeys, ArrowsFollowTheTurnAndTheMirror) {
    // West, turned one step: Left becomes Up, which moves to higher v.
    EXPECT_EQ(C2DStatus::MoveOfArrow(0, C2DStatus::RemapArrow(0, 1)), 2);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(C2DStatus::RemapArrow(C2DStatus::RemapArrow(3, r), 4 - r), 3);
    EXPECT_EQ(C2DStatus::MoveOfArrow(1, 0), 1); // East is mirrored: Left goes to higher h
    EXPECT_EQ(C2DStatus::MoveOfArrow(3, 1), 3); // North: Up goes to lower v
    EXPECT_EQ(C2DStatus::MoveOfArrow(5, 3), 3);
}

// The camera's conversions, its zoom and its turns.
TEST_F(Section, CameraZoomTurnsAndConversions) {
    CSectionCamera c;
    c.Resize(400, 300);
    COrtho flat;
    ASSERT_TRUE(flat.Allocate(1, 1, 1));
    flat.AccumulateNodes(); // zero extent
    c.FitToWindow(&flat);
    EXPECT_EQ(c.halfSize, 0.5f);
    c.FitToWindow(&g);
    const float fit = c.halfSize;
    c.Wheel(120);
    EXPECT_FLOAT_EQ(c.halfSize, fit * 1.06f);
    c.FitToWindow(&g);
    c.ZoomBy(-1);
    c.ZoomBy(1);
    EXPECT_FLOAT_EQ(c.halfSize, fit * 1.05f / 1.05f);
    EXPECT_FALSE(c.ZoomWindow({10, 10}, {12, 50})); // 2 x 40 pixels: nothing
    EXPECT_EQ(c.halfSize, fit);
    for (int i = 0; i < 4; ++i)
        c.RotateLeft();
    EXPECT_EQ(c.rotation, 0);
    c.RotateRight();
    EXPECT_EQ(c.rotation, 3);
    EXPECT_FALSE(c.RestorePreviousView());
    c.SavePreviousView();
    c.PanMouse({100, 100}, {140, 80});
    EXPECT_TRUE(c.RestorePreviousView());
    EXPECT_FALSE(c.RestorePreviousView());

    // Direction by direction and turn by turn: a point comes back from its window pixel, and
    // the section's horizontal axis runs where the mirrors and turns put it.
    for (int d = 0; d < 6; ++d)
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(r));
            c.direction = d;
            c.rotation = r;
            c.FitToWindow(&g);
            const WindowPoint p = c.SectionToWindow(3.25f, -2.5f);
            float h, v;
            c.WindowToSection(float(p.x) + 0.5f, float(p.y) + 0.5f, h, v);
            EXPECT_NEAR(h, 3.25f, 2 * c.halfSize / 300);
            EXPECT_NEAR(v, -2.5f, 2 * c.halfSize / 300);
            const WindowPoint o = c.SectionToWindow(0, 0), e = c.SectionToWindow(10, 0);
            const bool mirrored = d == 1 || d == 4;
            const int dx = e.x - o.x, dy = e.y - o.y;
            // +h runs right at r 0 (left when mirrored), then turns a quarter anticlockwise a step.
            const int want[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
            EXPECT_EQ(dx > 0 ? 1 : dx < 0 ? -1 : 0, want[r][0] * (mirrored ? -1 : 1));
            EXPECT_EQ(dy > 0 ? 1 : dy < 0 ? -1 : 0, want[r][1] * (mirrored ? -1 : 1));
            // Panning drags the picture with the mouse.
            const WindowPoint before = c.SectionToWindow(1, 1);
            c.PanMouse({200, 150}, {230, 130});
            const WindowPoint after = c.SectionToWindow(1, 1);
            EXPECT_NEAR(after.x - before.x, 30, 1);
            EXPECT_NEAR(after.y - before.y, -20, 1);
        }
}

} // namespace
} // namespace tn::grid::test
