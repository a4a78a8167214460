// The six axis views (commands 32798 to 32803) and the view-point cycle (144) that the
// result view's commands call. Each replaces the track ball's rotation by a fixed matrix and
// switches to the isometric projection; pan, scale and centre stay.
//
// | view (command)       | c0          | c1          | c2          | facing | up  |
// | East (+x), 32798     | (0, 0, 1)   | (0, 1, 0)   | (-1, 0, 0)  | +x     | +y  |
// | West (-x), 32799     | (0, 0, -1)  | (0, 1, 0)   | (1, 0, 0)   | -x     | +y  |
// | North (+y), 32800    | (1, 0, 0)   | (0, 0, 1)   | (0, -1, 0)  | +y     | -z  |
// | South (-y), 32801    | (1, 0, 0)   | (0, 0, -1)  | (0, 1, 0)   | -y     | +z  |
// | Forward (+z), 32802  | (1, 0, 0)   | (0, 1, 0)   | (0, 0, 1)   | +z     | +y  |
// | Backward (-z), 32803 | (-1, 0, 0)  | (0, 1, 0)   | (0, 0, -1)  | -z     | +y  |
// (the columns of the rotation in OpenGL's storage order; the fourth is (0, 0, 0, 1))
#include "view/app/postview.h"

namespace tn::view {

namespace {

struct AxisView {
    int command;
    float c0[3], c1[3], c2[3];
};
constexpr AxisView kAxisViews[] = {
    {32798, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {32799, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    {32800, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {32801, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {32802, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {32803, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
};

// The order of the View Point button's cycle: East, West, North, South, Forward, Backward.
constexpr int kCycle[6] = {32798, 32799, 32800, 32801, 32802, 32803};

} // namespace

void CTQPostView::SetAxisView(int command) {
    if (IsCameraLocked()) return;
    for (const AxisView& v : kAxisViews) {
        if (v.command != command) continue;
        float* m = m_transform.m_trackBall.m_rotation.m;
        for (int r = 0; r < 3; ++r) {
            m[r] = v.c0[r];
            m[4 + r] = v.c1[r];
            m[8 + r] = v.c2[r];
        }
        m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0.0f;
        m[15] = 1.0f;
        m_transform.m_metricMode = 1;
        SetProjection();
        Invalidate(false);
        return;
    }
}

void CTQPostView::CycleViewPoint() {
    m_nViewPointIndex = m_nViewPointIndex + 1 >= 6 ? 0 : m_nViewPointIndex + 1;
    SetAxisView(kCycle[m_nViewPointIndex]);
}

} // namespace tn::view
