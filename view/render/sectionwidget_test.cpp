// The section plane widget and the section picker: picking by screen distance and ray, drags
// and tilts, the hover drawn over the finished frame, snapping, the axis lock and the band.
#include "view/render/render_testutil.h"

#include "view/render/picker.h"

#include <array>

namespace tn::view::test {
namespace {

// Column-major helpers for the camera of the tests.
struct Camera {
    double projection[16] = {};
    double modelview[16] = {};
    int viewport[4] = {0, 0, 400, 400};

    // Orthographic, 100 x 100 units on 400 x 400 pixels, looking along -z at (5, 10, 15),
    // the model first turned by `tilt` degrees about x.
    explicit Camera(double tilt = 0.0) {
        const double l = -50, r = 50, b = -50, t = 50, n = 1, f = 100;
        projection[0] = 2 / (r - l);
        projection[5] = 2 / (t - b);
        projection[10] = -2 / (f - n);
        projection[14] = -(f + n) / (f - n);
        projection[15] = 1;
        const double a = tilt * 3.141592653589793 / 180.0, c = std::cos(a), s = std::sin(a);
        // T(0, 0, -50) Rx(tilt) T(-5, -10, -15)
        const double rx[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
        for (int i = 0; i < 16; ++i)
            modelview[i] = rx[i];
        const double tx = -5, ty = -10, tz = -15;
        for (int row = 0; row < 3; ++row)
            modelview[12 + row] = rx[row] * tx + rx[4 + row] * ty + rx[8 + row] * tz;
        modelview[14] += -50;
    }
    // Window pixel (x, y from the top) of a model point.
    void Window(double px, double py, double pz, double& x, double& y) const {
        double z;
        gluProject(px, py, pz, modelview, projection, viewport, &x, &y, &z);
        y = viewport[3] - y;
    }
};

// The box (0, 0, 0)-(10, 20, 30) widened to (-0.5, -1, -1.5)-(10.5, 21, 31.5); the cut across
// z at the box centre, active and shown.
CVXSection Section(int freeMode = 0) {
    CVXSection s;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 20, 30};
    s.SetBox(lo, hi);
    s.m_state.clipDir = 2;
    s.SetCut(2, 15.0f);
    s.UpdatePlaneMatrix();
    s.m_state.enable = 1;
    s.m_state.show = 1;
    s.m_state.freeSection = freeMode;
    return s;
}

TEST(SectionWidget, PickTakesThePartWithinTheTenPixelSquare) {
    const Camera cam;
    CVXSection s = Section();
    const double e = s.WidgetHalfSize();
    EXPECT_NEAR(e, std::sqrt(11.0 * 11 + 22 * 22 + 33 * 33) / 2, 1e-5);
    double ex, ey, hx, hy, cx, cy;
    cam.Window(5 + e, 10 + 8, 15, ex, ey); // on a vertical edge, off the cross
    cam.Window(5 + 6, 10 + e, 15, hx, hy); // on a horizontal edge
    cam.Window(5, 10, 15, cx, cy);         // the centre
    struct Case {
        int mode;
        double x, y;
        int want;
    } cases[] = {
        {0, ex + 4, ey, 3},       {0, ex - 4, ey, 3}, {0, ex + 8, ey, 0}, {0, ex - 8, ey, 0},
        {0, hx, hy + 4, 4},       {0, hx, hy - 4, 4}, {0, hx, hy + 8, 0}, {0, cx + 3, cy - 2, 2},
        {1, cx + 30, cy + 20, 5}, {1, ex - 2, ey, 5}, {1, ex + 4, ey, 0},
    };
    for (const Case& c : cases) {
        float out[3] = {-99, -99, -99};
        EXPECT_EQ(s.Pick(c.mode, int(std::lround(c.x)), int(std::lround(c.y)), 0, out, cam.projection,
                         cam.modelview, cam.viewport, 0),
                  c.want)
            << "mode " << c.mode << " at " << c.x - ex << ", " << c.y - ey;
        if (c.want) {
            EXPECT_NEAR(out[2], 15.0f, 1e-3); // the hit lies on the plane
        }
    }
    // A hidden plane is picked only when forced; an inactive section never.
    s.m_state.show = 0;
    EXPECT_EQ(s.Pick(1, int(cx), int(cy), 0, nullptr, cam.projection, cam.modelview, cam.viewport, 0), 0);
    EXPECT_EQ(s.Pick(1, int(cx), int(cy), 0, nullptr, cam.projection, cam.modelview, cam.viewport, 1), 5);
    s.m_state.enable = 0;
    EXPECT_EQ(s.Pick(1, int(cx), int(cy), 0, nullptr, cam.projection, cam.modelview, cam.viewport, 1), 0);
}

TEST(SectionWidget, NearestPartWinsAndStoreSetsTheDraggedPart) {
    // Seen at a slant, the far vertical edge and a point of the cross can share the square:
    // the one nearer the eye is taken.
    const Camera cam(70.0);
    CVXSection s = Section();
    const double e = s.WidgetHalfSize();
    double x, y;
    cam.Window(5 + e, 10 + 2, 15, x, y);
    EXPECT_EQ(s.Pick(0, int(x), int(y), 1, nullptr, cam.projection, cam.modelview, cam.viewport, 0), 3);
    EXPECT_EQ(s.m_nDragPart, 3);
    // posPrev holds the window position of the hit point on the plane.
    EXPECT_NEAR(s.m_state.posPrev.x, int(x), 0.6);
    EXPECT_NEAR(s.m_state.posPrev.y, 400 - int(y), 0.6);
    // A press on nothing clears the dragged part.
    EXPECT_EQ(s.Pick(0, 2, 2, 1, nullptr, cam.projection, cam.modelview, cam.viewport, 0), 0);
    EXPECT_EQ(s.m_nDragPart, 0);
}

TEST(SectionWidget, IntersectPlaneMeetsTheRayOrReportsItParallel) {
    const Camera cam;
    double out[3];
    const double across[4] = {0, 0, 1, -15};
    ASSERT_EQ(IntersectPlane(200, 200, across, out, cam.projection, cam.modelview, cam.viewport), 1);
    EXPECT_NEAR(out[0], 5, 1e-6);
    EXPECT_NEAR(out[1], 10, 1e-6);
    EXPECT_NEAR(out[2], 15, 1e-6);
    const double along[4] = {1, 0, 0, -5}; // contains the view direction
    EXPECT_EQ(IntersectPlane(200, 200, along, out, cam.projection, cam.modelview, cam.viewport), 0);
}

// Column c (0 to 3) of the frame matrix.
std::array<float, 3> Column(const CVXSection& s, int c) {
    return {s.m_state.matTransform.m[4 * c], s.m_state.matTransform.m[4 * c + 1],
            s.m_state.matTransform.m[4 * c + 2]};
}

TEST(SectionWidget, EdgesMoveThePlaneOutsideFreeModeAndTiltItInFreeMode) {
    const Camera cam(60.0);
    struct Case {
        int freeMode;
        int part;
        bool tilts;
    } cases[] = {{0, 2, false}, {0, 3, false}, {0, 4, false}, {1, 2, false}, {1, 3, true}, {1, 4, true}};
    float moved = 0.0f;
    for (const Case& c : cases) {
        CVXSection s = Section(c.freeMode);
        const double e = s.WidgetHalfSize();
        const double local[3][2] = {{0, 0}, {e, 8}, {6, e}}; // on the cross, a vertical, a horizontal edge
        const double* at = local[c.part - 2];
        double x, y;
        cam.Window(5 + at[0], 10 + at[1], 15, x, y);
        const int px = int(std::lround(x)), py = int(std::lround(y));
        ASSERT_EQ(s.Pick(0, c.part == 2 ? px + 1 : px, py, 1, nullptr, cam.projection, cam.modelview,
                         cam.viewport, 0),
                  c.part)
            << c.freeMode << " " << c.part;
        const auto x0 = Column(s, 0), y0 = Column(s, 1), z0 = Column(s, 2), t0 = Column(s, 3);
        s.OnMouseMove(px + (c.part == 3 ? 12 : 0), py - 20, cam.projection, cam.modelview, cam.viewport);
        const auto x1 = Column(s, 0), y1 = Column(s, 1), z1 = Column(s, 2), t1 = Column(s, 3);
        EXPECT_FLOAT_EQ(s.m_state.posPrev.y, float(400 - (py - 20)));
        if (c.tilts) {
            EXPECT_EQ(t1, t0);
            // About the local y axis for vertical edges, about local x for horizontal ones.
            EXPECT_EQ(c.part == 3 ? y1 : x1, c.part == 3 ? y0 : x0);
            EXPECT_NE(z1, z0);
            EXPECT_NEAR(z1[0] * z1[0] + z1[1] * z1[1] + z1[2] * z1[2], 1.0f, 1e-5);
        } else {
            EXPECT_EQ(x1, x0);
            EXPECT_EQ(y1, y0);
            EXPECT_EQ(z1, z0);
            EXPECT_EQ(t1[0], 0.0f);
            EXPECT_EQ(t1[1], 0.0f);
            EXPECT_NE(t1[2], 0.0f);
            // Every handle moves the plane by the same amount for the same mouse motion.
            if (moved == 0.0f) moved = t1[2];
            EXPECT_NEAR(t1[2], moved, 1e-3) << c.freeMode << " " << c.part;
            if (!c.freeMode) {
                s.UpdateCutFromMatrix();
                EXPECT_NEAR(s.Cut(2), 15.0f + t1[2], 1e-4);
            }
        }
    }
}

TEST(SectionWidget, HoverFollowsTheMouseOnlyWhileNothingIsDragged) {
    const Camera cam;
    CVXSection s = Section();
    const double e = s.WidgetHalfSize();
    double x, y;
    cam.Window(5 + e, 18, 15, x, y);
    EXPECT_EQ(s.OnMouseMove(int(x), int(y), cam.projection, cam.modelview, cam.viewport), 1);
    EXPECT_EQ(s.m_nHoverPart, 3);
    EXPECT_EQ(s.OnMouseMove(int(x) + 1, int(y), cam.projection, cam.modelview, cam.viewport), 0); // same part
    EXPECT_EQ(s.OnMouseMove(5, 5, cam.projection, cam.modelview, cam.viewport), 1);
    EXPECT_EQ(s.m_nHoverPart, 0);
}

TEST(SectionWidget, ClipPlaneFromTheMatrixEqualsTheOneGLGives) {
    tn::gl::OffscreenContext context;
    ASSERT_TRUE(context.create(8, 8));
    ASSERT_TRUE(context.makeCurrent());
    for (int flip : {0, 1}) {
        CVXSection s = Section(1);
        s.m_state.flipClipFree = flip;
        TMatrix& m = s.m_state.matTransform;
        // A tilted frame, moved off the centre.
        const float c = std::cos(0.4f), sn = std::sin(0.4f);
        m.m[5] = c, m.m[6] = sn, m.m[9] = -sn, m.m[10] = c, m.m[13] = 2.0f, m.m[14] = -3.0f;
        double gl[4], math[4];
        s.ComputeClipPlane(gl);
        s.m_bChanged = 0;
        s.ComputeClipPlaneFromMatrix(math);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(math[i], gl[i], 1e-5) << i;
        EXPECT_EQ(s.m_bChanged, 0); // the same plane: nothing moved
    }
}

// ---- the picker ------------------------------------------------------------------------------

TEST(SectionPicker, AxisLockKeepsTheDominantAxisAndTiesKeepTheEarlierOne) {
    struct Case {
        float in[3];
        int axis;
        float out[3];
    } cases[] = {
        {{3, 5, 1}, 1, {0, 5, 0}},
        {{4, -4, 1}, 0, {4, 0, 0}}, // |dx| = |dy|: x
        {{1, 2, -2}, 1, {0, 2, 0}}, // |dy| = |dz|: y
        {{1, 1, 1.5f}, 2, {0, 0, 1.5f}},
    };
    for (const Case& c : cases) {
        float x = c.in[0], y = c.in[1], z = c.in[2];
        EXPECT_EQ(ConstrainToAxis(0, 0, 0, x, y, z, 1), c.axis);
        EXPECT_EQ(x, c.out[0]);
        EXPECT_EQ(y, c.out[1]);
        EXPECT_EQ(z, c.out[2]);
    }
    CVXPicker picker;
    picker.m_bAxisLock = true;
    ASSERT_EQ(picker.AddPoint(tagProbePoint{0, 0, 0, 1, 1, 1, 0, 0}), 1);
    ASSERT_EQ(picker.AddPoint(tagProbePoint{3, 5, 1, 1, 1, 1, 0, 0}), 1);
    EXPECT_EQ(picker.m_points[1].x, 0.0f);
    EXPECT_EQ(picker.m_points[1].y, 5.0f);
    EXPECT_EQ(picker.m_points[1].z, 0.0f);
    // A record outside the mesh is not added.
    for (const tagProbePoint& outside :
         {tagProbePoint{1, 1, 1, -1, 0, 0, 0, 0}, tagProbePoint{1, 1, 1, 0, -1, 0, 0, 0},
          tagProbePoint{1, 1, 1, 0, 0, -1, 0, 0}})
        EXPECT_EQ(picker.AddPoint(outside), 0);
    EXPECT_EQ(picker.m_points.size(), 2u);
}

class PickerProject : public ProjectTest {
protected:
    void SetUp() override {
        GridSpec g;
        g.sizes[0] = {2, 3, 5};
        g.sizes[1] = {7, 1};
        g.sizes[2] = {4, 4, 8, 1};
        g.entity = [](int, int, int) { return 1; };
        g.entities = {{1, 1, 1, "casting"}};
        FrameSpec f;
        f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
        f.grid[5] = GridValues(g, [](int i, int j, int k) { return 600.0f + i + 10 * j + 100 * k; });
        Open(WriteProject(TestFolder("picker"), g, {f}));
    }
};

TEST_F(PickerProject, SnapPutsClicksOfOneCellOnItsCentre) {
    CVXPicker picker;
    picker.m_bSnap = true;
    picker.AddPoint(tagProbePoint{2.2f, 7.5f, 9.0f, 1, 1, 2, 0, 0});
    picker.AddPoint(tagProbePoint{4.9f, 7.9f, 15.5f, 1, 1, 2, 0, 0});
    ASSERT_EQ(picker.m_points.size(), 2u);
    for (const tagProbePoint& p : picker.m_points) {
        EXPECT_FLOAT_EQ(p.x, 3.5f);  // cell 1 of x: 2 to 5
        EXPECT_FLOAT_EQ(p.y, 7.5f);  // cell 1 of y: 7 to 8
        EXPECT_FLOAT_EQ(p.z, 12.0f); // cell 2 of z: 8 to 16
    }
    float x = -3, y = 1, z = 40;
    SnapToCellCentre(x, y, z);
    EXPECT_EQ(x, -1.0f); // outside the mesh on its axis
    EXPECT_FLOAT_EQ(y, 3.5f);
    EXPECT_EQ(z, -1.0f);
}

TEST_F(PickerProject, BandIsDrawnOnceErasedBeforeEachNewOneAndOnRelease) {
    const Camera cam;
    CVXPicker picker;
    std::vector<int> calls;
    std::vector<XorSegment> drawn;
    const auto draw = [&](const XorSegment* lines, int count, int, int) {
        calls.push_back(count);
        drawn.assign(lines, lines + count);
    };
    auto move = [&](float x, float y, float z, int finish) {
        picker.TrackRubberBand(x, y, z, cam.projection, cam.modelview, cam.viewport, 400, 400, finish, draw);
    };
    move(1, 1, 15, 0);
    EXPECT_TRUE(calls.empty()); // no picked point: no band
    picker.AddPoint(tagProbePoint{5, 10, 15, 0, 0, 0, 0, 0});
    move(8, 10, 15, 0);
    ASSERT_EQ(calls, std::vector<int>({1}));
    // From the last point to the mouse, in window pixels from the top.
    EXPECT_NEAR(drawn[0].a.x, 200, 1);
    EXPECT_NEAR(drawn[0].a.y, 200, 1);
    EXPECT_NEAR(drawn[0].b.x, 212, 1);
    EXPECT_NEAR(drawn[0].b.y, 200, 1);
    move(8, 10, 15, 0); // nothing changed
    EXPECT_EQ(calls.size(), 1u);
    move(8, 12, 15, 0); // the old band goes, the new one comes
    ASSERT_EQ(calls.back(), 2);
    EXPECT_NEAR(drawn[0].b.y, 200, 1);
    EXPECT_NEAR(drawn[1].b.y, 192, 1);
    move(8, 12, 15, 1); // release: erase only
    ASSERT_EQ(calls.back(), 1);
    EXPECT_NEAR(drawn[0].b.y, 192, 1);
    EXPECT_FALSE(picker.m_bLineShown);
}

TEST_F(PickerProject, BandAndHoverAreDrawnOverTheFinishedFrame) {
    Show(0);
    CPreference::Instance().m_bGradient = false;
    CPreference::Instance().SetBackground(RGB(40, 40, 40));
    OffscreenView& v = View(400, 300);
    v.SetOffscreen(0);
    v.m_showState.showTitle = v.m_showState.showLegend = v.m_showState.showAxis = 0;
    CVXSection& s = doc->m_section;
    s.SetActive(1);
    s.SetPlaneVisible(1);
    s.m_state.clipDir = 2;
    s.SetCut(2, 10.0f);
    s.UpdatePlaneMatrix();
    const std::vector<uint8_t> frame = v.Frame();

    // The band: XOR lines over the frame, gone again on release.
    v.m_picker.AddPoint(tagProbePoint{1, 1, 10, 0, 0, 0, 0, 0});
    const float to[3] = {9, 7, 10};
    v.UpdatePickerBand(to, 0);
    v.MakeCurrent(1);
    const std::vector<uint8_t> banded = v.window.readRGBA();
    double ax, ay, bx, by;
    const float from[3] = {1, 1, 10};
    ASSERT_TRUE(v.Project(from, ax, ay));
    ASSERT_TRUE(v.Project(to, bx, by));
    int changed = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        if (std::memcmp(&frame[i], &banded[i], 3) != 0) ++changed;
    EXPECT_GT(changed, int(std::hypot(bx - ax, by - ay) * 0.8));
    v.UpdatePickerBand(to, 1);
    v.MakeCurrent(1);
    EXPECT_EQ(v.window.readRGBA(), frame);

    // Hovering a frame edge lights it in the highlight colour; leaving puts the grey back.
    const float e = s.WidgetHalfSize();
    const float c[3] = {(s.m_state.box.lower[0] + s.m_state.box.upper[0]) / 2,
                        (s.m_state.box.lower[1] + s.m_state.box.upper[1]) / 2, 10.0f};
    // Along the frame's vertical edge at +e, a quarter up: find its pixel.
    const float edge[3] = {c[0] + e, c[1] + e / 4, 10.0f};
    double ex, ey;
    ASSERT_TRUE(v.Project(edge, ex, ey));
    ASSERT_GT(ex, 0);
    ASSERT_LT(ex, 400);
    ASSERT_EQ(v.SectionMouseMove(int(ex), int(ey)), 0); // a hover redraws nothing
    ASSERT_EQ(s.m_nHoverPart, 3);
    v.MakeCurrent(1);
    std::vector<uint8_t> lit = v.window.readRGBA();
    auto highlighted = [&](const std::vector<uint8_t>& px) {
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const uint8_t* p = Pixel(px, 400, ex + dx, ey + dy);
                if (p[0] > 230 && p[1] > 225 && p[2] < 110) ++n;
            }
        return n;
    };
    EXPECT_GT(highlighted(lit), 0);
    EXPECT_EQ(highlighted(frame), 0);
    v.SectionMouseMove(2, 2);
    EXPECT_EQ(s.m_nHoverPart, 0);
    v.MakeCurrent(1);
    EXPECT_EQ(highlighted(v.window.readRGBA()), 0);

    // A press on the edge starts a drag; moves move the cut and redraw; the release ends it.
    ASSERT_EQ(v.SectionButtonDown(int(ex), int(ey)), 1);
    EXPECT_EQ(s.m_nDragPart, 3);
    const int before = v.invalidations;
    EXPECT_EQ(v.SectionMouseMove(int(ex), int(ey) - 15), 1);
    EXPECT_GT(v.invalidations, before);
    EXPECT_NE(s.Cut(2), 10.0f);
    EXPECT_EQ(v.SectionButtonUp(), 1);
    EXPECT_EQ(s.m_nDragPart, 0);
    EXPECT_EQ(v.m_bSectionDrag, 0);
}

} // namespace
} // namespace tn::view::test
