// The result view's frame: camera numbers, the pixels of off-screen frames of small models,
// the hint reactions and the GL state each pass leaves.
#include "view/render/render_testutil.h"

#include "platform/base/debuglog.h"
#include "platform/gl/glstate.h"
#include "view/document/legend.h"

#include <algorithm>
#include <cmath>

namespace tn::view::test {
namespace {

// One cast cell (entity 1) of 10 x 20 x 30 mm.
GridSpec OneCell() {
    GridSpec g;
    g.sizes[0] = {10};
    g.sizes[1] = {20};
    g.sizes[2] = {30};
    g.entity = [](int, int, int) { return 1; };
    g.entities = {{1, 1, 1, "casting"}};
    return g;
}

FrameSpec Temperature(const GridSpec& g, const std::function<float(int, int, int)>& t) {
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, t);
    return f;
}

class ViewTest : public ProjectTest {
protected:
    // The legend over [lower, upper] with the colour table rebuilt.
    void Range(float upper, float lower) {
        doc->m_legend.m_fMaximum = upper;
        doc->m_legend.m_fMinimum = lower;
        doc->m_legend.BuildColorTexture();
    }
    // The colour a face of the cell shows for `value`: the legend's texel modulated by the
    // light of the view (ambient 0.2 + 0.3, diffuse 0.7 from (1, 1, 1) in eye space).
    void Expected(float value, const float normal[3], uint8_t out[3]) {
        const float s = view->m_pDrawEntity->TexCoord(value);
        const int texel = std::clamp(int(std::floor(s * 1024.0f)), 0, 1023);
        const uint8_t* t = doc->m_legend.ColorTable() + 4 * texel;
        double n[3];
        for (int r = 0; r < 3; ++r)
            n[r] = view->m_dModelview[r] * normal[0] + view->m_dModelview[4 + r] * normal[1] +
                   view->m_dModelview[8 + r] * normal[2];
        const double l = 1.0 / std::sqrt(3.0);
        const double factor = std::min(1.0, 0.5 + 0.7 * std::max(0.0, (n[0] + n[1] + n[2]) * l));
        for (int c = 0; c < 3; ++c)
            out[c] = uint8_t(std::lround(t[c] * factor));
    }
};

TEST_F(ViewTest, ProjectionShowsScaleFactorAsHalfTheShorterSide) {
    Open(WriteProject(TestFolder("camera"), OneCell(),
                      {Temperature(OneCell(), [](int, int, int) { return 600.f; })}));
    struct Case {
        int w, h;
        float hw, hh;
    } cases[] = {{800, 600, 13.3333f, 10.0f}, {600, 800, 10.0f, 13.3333f}, {500, 500, 10.0f, 10.0f}};
    for (const Case& c : cases) {
        view.reset();
        OffscreenView& v = View(c.w, c.h);
        v.m_transform.m_scaleFactor = 10.0f;
        v.m_transform.m_metricMode = 1;
        v.m_transform.m_center = Float3(0, 0, 0);
        v.m_transform.m_trackBall.m_rotation = TMatrix();
        v.SetProjection();
        float hw = 0, hh = 0;
        v.HalfExtents(hw, hh);
        EXPECT_NEAR(hw, c.hw, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(hh, c.hh, 1e-3);
        // The corners of the extent at the rotation centre land on the corners of the view.
        v.RenderFrame();
        double x = 0, y = 0;
        const float corner[3] = {c.hw, c.hh, 0.0f};
        ASSERT_TRUE(v.Project(corner, x, y));
        EXPECT_NEAR(x, c.w, 0.05);
        EXPECT_NEAR(y, 0.0, 0.05);
        const float other[3] = {-c.hw, -c.hh, 0.0f};
        ASSERT_TRUE(v.Project(other, x, y));
        EXPECT_NEAR(x, 0.0, 0.05);
        EXPECT_NEAR(y, c.h, 0.05);
        // Perspective shows the same extent at the rotation centre.
        v.m_transform.m_metricMode = 0;
        v.RenderFrame();
        ASSERT_TRUE(v.Project(corner, x, y));
        EXPECT_NEAR(x, c.w, 0.05);
        EXPECT_NEAR(y, 0.0, 0.05);
    }
}

TEST_F(ViewTest, NearFarAndFitFollowTheModelBox) {
    GridSpec g = OneCell();
    g.sizes[0] = {3};
    g.sizes[1] = {4};
    g.sizes[2] = {12};
    Open(WriteProject(TestFolder("box"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    OffscreenView& v = View();
    EXPECT_FLOAT_EQ(v.GetNearPlane(), 13.0f);
    EXPECT_FLOAT_EQ(v.GetFarPlane(), 91.0f);
    EXPECT_FLOAT_EQ((v.GetFarPlane() - v.GetNearPlane()) * 0.5f, 39.0f);
    v.m_transform.m_scaleFactor = 1.0f;
    v.m_transform.m_panOffsetX = 3.0f;
    v.FitToWindow();
    EXPECT_EQ(v.m_transform.m_panOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(v.m_transform.m_center.x, 1.5f);
    EXPECT_FLOAT_EQ(v.m_transform.m_center.y, 2.0f);
    EXPECT_FLOAT_EQ(v.m_transform.m_center.z, 6.0f);
    // Fitted in either projection, the box's farthest corner reaches 90 % of the way from the
    // view's middle to its edge, the others less.
    for (int metric : {1, 0}) {
        v.m_transform.m_metricMode = metric;
        v.FitToWindow();
        v.RenderFrame();
        double reach = 0;
        for (int k = 0; k < 8; ++k) {
            const float corner[3] = {(k & 1) ? 3.0f : 0.0f, (k & 2) ? 4.0f : 0.0f, (k & 4) ? 12.0f : 0.0f};
            double x = 0, y = 0;
            ASSERT_TRUE(v.Project(corner, x, y));
            reach = std::max({reach, std::fabs(x - v.m_nWidth / 2.0) / (v.m_nWidth / 2.0),
                              std::fabs(y - v.m_nHeight / 2.0) / (v.m_nHeight / 2.0)});
        }
        EXPECT_NEAR(reach, 0.9, 1e-3) << "projection " << metric;
    }
    // The model's centre is drawn 39 units in front of the eye.
    v.RenderFrame();
    const double c[3] = {1.5, 2.0, 6.0};
    const double z =
        v.m_dModelview[2] * c[0] + v.m_dModelview[6] * c[1] + v.m_dModelview[10] * c[2] + v.m_dModelview[14];
    EXPECT_NEAR(z, -39.0, 1e-4);
}

TEST_F(ViewTest, WithoutAProjectTheViewDrawsOnlyTheBackground) {
    doc = std::make_unique<TestDoc>();
    OffscreenView& v = View(200, 100);
    EXPECT_EQ(v.GetNearPlane(), 1.0f);
    EXPECT_EQ(v.GetFarPlane(), -1.0f);
    v.m_showState.showAxis = 0;
    CPreference::Instance().m_bGradient = false;
    CPreference::Instance().SetBackground(RGB(10, 200, 30));
    v.SetOffscreen(0);
    const std::vector<uint8_t> px = v.Frame();
    for (int y : {0, 50, 99})
        for (int x : {0, 100, 199}) {
            const uint8_t* p = Pixel(px, 200, x, y);
            EXPECT_EQ(p[0], 10);
            EXPECT_EQ(p[1], 200);
            EXPECT_EQ(p[2], 30);
        }
}

TEST_F(ViewTest, OneCellFacesShowTheLegendTexelOfTheirValueUnderTheLight) {
    const GridSpec g = OneCell();
    Open(WriteProject(TestFolder("onecell"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    Show(0);
    Range(700.0f, 500.0f);
    OffscreenView& v = View();
    const std::vector<uint8_t> px = v.Frame();
    EXPECT_EQ(v.m_pDrawEntity->m_counts.faces, 6);
    // Every face towards the viewer, at its centre.
    struct Face {
        float centre[3];
        float normal[3];
    } faces[] = {{{10, 10, 15}, {1, 0, 0}}, {{0, 10, 15}, {-1, 0, 0}}, {{5, 20, 15}, {0, 1, 0}},
                 {{5, 0, 15}, {0, -1, 0}},  {{5, 10, 30}, {0, 0, 1}},  {{5, 10, 0}, {0, 0, -1}}};
    int seen = 0;
    for (const Face& f : faces) {
        double n[3];
        for (int r = 0; r < 3; ++r)
            n[r] = v.m_dModelview[r] * f.normal[0] + v.m_dModelview[4 + r] * f.normal[1] +
                   v.m_dModelview[8 + r] * f.normal[2];
        if (n[2] < 0.2) continue; // faces away or edge-on
        ++seen;
        double x = 0, y = 0;
        ASSERT_TRUE(v.Project(f.centre, x, y));
        uint8_t want[3];
        Expected(600.0f, f.normal, want);
        const uint8_t* p = Pixel(px, 800, x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], want[c], 2) << "face normal " << f.normal[0] << f.normal[1] << f.normal[2];
    }
    EXPECT_EQ(seen, 3);
}

TEST_F(ViewTest, FrameShowsGradientLegendAndTriad) {
    const GridSpec g = OneCell();
    Open(WriteProject(TestFolder("frame"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    Show(0);
    Range(700.0f, 500.0f);
    CPreference::Instance().m_bGradient = true;
    CPreference::Instance().SetBackground(RGB(102, 102, 153));
    OffscreenView& v = View();
    v.SetOffscreen(0);
    const std::vector<uint8_t> px = v.Frame();
    // Top row: the background colour; bottom row: (26, 26, 26).
    const uint8_t* top = Pixel(px, 800, 400, 0);
    EXPECT_NEAR(top[0], 102, 1);
    EXPECT_NEAR(top[1], 102, 1);
    EXPECT_NEAR(top[2], 153, 1);
    const uint8_t* bottom = Pixel(px, 800, 400, 599);
    EXPECT_NEAR(bottom[0], 26, 1);
    EXPECT_NEAR(bottom[2], 26, 1);
    // The legend bar: x 20..45, from 60 down to 60 + 290 (its top shows the maximum's colour),
    // also in a frame with the outlines (the fast frames of a turn draw them) and after it.
    const uint8_t* maxTexel = doc->m_legend.ColorTable() + 4 * 1022;
    const uint8_t* minTexel = doc->m_legend.ColorTable() + 4 * 1;
    for (int outline : {0, 1, 0}) {
        v.m_showState.showOutline = outline;
        const std::vector<uint8_t> shot = v.Frame();
        const uint8_t* bar = Pixel(shot, 800, 32, 62);
        EXPECT_NEAR(bar[0], maxTexel[0], 2) << outline;
        EXPECT_NEAR(bar[1], maxTexel[1], 2) << outline;
        EXPECT_NEAR(bar[2], maxTexel[2], 2) << outline;
        const uint8_t* barBottom = Pixel(shot, 800, 32, 60 + 290 - 3);
        EXPECT_NEAR(barBottom[0], minTexel[0], 2) << outline;
        EXPECT_NEAR(barBottom[2], minTexel[2], 2) << outline;
    }
    v.m_showState.showOutline = 0;
    // The triad stands in the lower right corner: some pixel there is not background.
    int differing = 0;
    for (int y = 600 - 90; y < 600; ++y)
        for (int x = 800 - 130; x < 800; ++x) {
            const uint8_t* p = Pixel(px, 800, x, y);
            const double t = double(y) / 599.0;
            const double bg[3] = {102 * (1 - t) + 26 * t, 102 * (1 - t) + 26 * t, 153 * (1 - t) + 26 * t};
            if (std::abs(p[0] - bg[0]) > 20 || std::abs(p[2] - bg[2]) > 20) ++differing;
        }
    EXPECT_GT(differing, 20);
}

TEST_F(ViewTest, HintsAreTracedAndAnsweredAsTheTableSays) {
    const GridSpec g = OneCell();
    Open(WriteProject(TestFolder("hints"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    Show(0);
    OffscreenView& v = View(200, 100);
    tn::DebugCapture trace;
    auto hint = [&](uint32_t code, uint32_t arg = 0) {
        v.invalidations = 0;
        v.lastErase = false;
        return v.OnUpdateHint(code | (arg << 16));
    };
    // 0 and 4 redraw with erasing; the trace names code and argument.
    EXPECT_TRUE(hint(0, 7));
    EXPECT_EQ(v.invalidations, 1);
    EXPECT_TRUE(v.lastErase);
    EXPECT_NE(trace.text().find("UPDATE(0), PARAM(7)\n"), std::string::npos);
    EXPECT_TRUE(hint(4));
    EXPECT_EQ(v.invalidations, 1);
    // 2: the section detail ends with its section; the base update never follows.
    v.m_showState.sectionDetail = 1;
    EXPECT_FALSE(hint(2));
    EXPECT_EQ(v.m_showState.sectionDetail, 0);
    EXPECT_EQ(v.invalidations, 1);
    EXPECT_FALSE(hint(2));
    EXPECT_EQ(v.invalidations, 0);
    // 5: no direction series, so gravity holding ends.
    v.m_showState.holdGravity = v.m_showState.setCentrifugal = 1;
    EXPECT_TRUE(hint(5));
    EXPECT_EQ(v.m_showState.holdGravity, 0);
    EXPECT_EQ(v.m_showState.setCentrifugal, 0);
    EXPECT_EQ(doc->m_bBusy, 0);
    // 6: the new background becomes the clear colour.
    CPreference::Instance().SetBackground(RGB(255, 0, 51));
    EXPECT_TRUE(hint(6));
    ASSERT_EQ(v.MakeCurrent(1), 1);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 1.0f);
    EXPECT_FLOAT_EQ(clear[2], 0.2f);
    // 7, 8, 9: timers.
    v.StartTimers(kTimerStream);
    EXPECT_EQ(v.m_nStreamPhase, 1);
    for (int id : {kTimerPlay, kTimerSpin, kTimerTurn}) {
        v.m_nTimerFlags |= id;
        v.timers[id] = 1;
    }
    EXPECT_TRUE(hint(7));
    EXPECT_FALSE(v.m_nTimerFlags & kTimerPlay);
    EXPECT_EQ(v.timers.count(kTimerPlay), 0u);
    v.m_showState.showStreamline = 1;
    EXPECT_TRUE(hint(8));
    EXPECT_EQ(v.m_showState.showStreamline, 0);
    EXPECT_EQ(v.m_nStreamPhase, 0);
    EXPECT_FALSE(v.m_nTimerFlags & kTimerStream);
    EXPECT_EQ(v.invalidations, 1);
    v.StartTimers(kTimerStream);
    EXPECT_TRUE(hint(9));
    EXPECT_EQ(v.m_nTimerFlags, int(kTimerTurn)); // only the animated turn goes on
    EXPECT_EQ(v.timers.count(kTimerTurn), 1u);
    EXPECT_EQ(v.timers.count(kTimerSpin), 0u);
    // 10: section off.
    v.m_showState.showClipOnly = 1;
    EXPECT_TRUE(hint(10));
    EXPECT_EQ(v.m_showState.showClipOnly, 0);
    EXPECT_TRUE(v.lastErase);
    // 11: the entity ranges come again from the field.
    doc->m_pEntityMax[1] = -5.0f;
    EXPECT_TRUE(hint(11));
    EXPECT_FLOAT_EQ(doc->m_pEntityMax[1], 600.0f);
    // Codes above 11: nothing but the base update.
    EXPECT_TRUE(hint(12));
    EXPECT_EQ(v.invalidations, 0);
}

TEST_F(ViewTest, VectorsAndStreamlinesOnlyForTheProgressVelocityResult) {
    const GridSpec g = OneCell();
    Open(WriteProject(TestFolder("novectors"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    Show(0);
    OffscreenView& v = View(100, 100);
    v.m_showState.showVector = v.m_showState.showStreamline = 1;
    v.RenderFrame();
    EXPECT_EQ(v.m_showState.showVector, 0);
    EXPECT_EQ(v.m_showState.showStreamline, 0);
}

TEST_F(ViewTest, EveryPassLeavesTheSharedStateAsItFoundIt) {
    const GridSpec g = OneCell();
    Open(WriteProject(TestFolder("state"), g, {Temperature(g, [](int, int, int) { return 600.f; })}));
    Show(0);
    OffscreenView& v = View(200, 200);
    v.m_showState.showMesh = v.m_showState.showOutline = v.m_showState.showSectionMesh = 1;
    doc->m_section.SetActive(1);
    doc->m_section.SetPlaneVisible(1);
    doc->m_section.SetCut(0, 5.0f);
    v.RenderFrame();
    ASSERT_EQ(v.MakeCurrent(1), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(v.m_dModelview);
    // What each pass may set for itself (the next pass sets it again).
    const std::vector<std::string> own = {"GL_LIGHTING",       "GL_CULL_FACE",
                                          "GL_DEPTH_TEST",     "GL_BLEND",
                                          "GL_BLEND_SRC",      "GL_BLEND_DST",
                                          "GL_POLYGON_MODE",   "GL_CURRENT_COLOR",
                                          "GL_CURRENT_NORMAL", "GL_CURRENT_TEXTURE_COORDS",
                                          "GL_TEXTURE_1D"};
    auto offsets = [] {
        GLfloat f = 0, u = 0;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &u);
        return std::make_tuple(f, u, bool(glIsEnabled(GL_POLYGON_OFFSET_FILL)),
                               bool(glIsEnabled(GL_POLYGON_OFFSET_LINE)));
    };
    struct Pass {
        const char* name;
        std::function<void()> run;
    } passes[] = {
        {"surfaces", [&] { v.DrawSurfaces(0, 0); }},
        {"outline", [&] { v.DrawOutline(0, 0); }},
        {"transparent", [&] { v.DrawTransparent(0, 0); }},
        {"mesh", [&] { v.DrawMesh(0, 0); }},
        {"seeds", [&] { v.DrawSeedCells(); }},
        {"sections", [&] { v.DrawSections(); }},
    };
    for (const Pass& p : passes) {
        const tn::gl::GlState before = tn::gl::GlState::Capture();
        const auto o = offsets();
        p.run();
        EXPECT_EQ(before.Diff(tn::gl::GlState::Capture(), own), "") << p.name;
        EXPECT_EQ(offsets(), o) << p.name;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << p.name;
    }
    // After the model no clip plane is left on.
    v.DrawModel();
    for (GLenum c : {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2})
        EXPECT_FALSE(glIsEnabled(c));
}

} // namespace
} // namespace tn::view::test
