// The result view's overlays read back as pixels of off-screen frames: the information text
// (its red "Invalid Range", the titles of a cyclic final result and of a progress frame), the
// scale bar's height limit, measured distances, the logo and the kept depth of point picks.
#include "view/render/render_testutil.h"

#include <array>

#include "platform/base/numfmt.h"
#include "view/document/helpers.h"
#include "view/results/property.h"

namespace tn::view::test {
namespace {

// Two cells along x (5 and 15 mm), one along y and z: a graded, non-cubic box.
GridSpec TwoCells() {
    GridSpec g;
    g.sizes[0] = {5, 15};
    g.sizes[1] = {8};
    g.sizes[2] = {12};
    g.entity = [](int, int, int) { return 1; };
    g.entities = {{1, 1, 1, "casting"}};
    return g;
}

FrameSpec Frame(const GridSpec& g, float time) {
    FrameSpec f;
    f.time = time;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, [](int i, int, int) { return 600.0f + 10.0f * i; });
    return f;
}

// The overlays alone over a flat background: no legend, triad, logo or scale bar unless a
// test turns them on.
class OverlayTest : public ProjectTest {
protected:
    OffscreenView& Plain(int w = 800, int h = 600) {
        CPreference::Instance().m_bGradient = false;
        CPreference::Instance().SetBackground(RGB(0, 0, 0));
        OffscreenView& v = View(w, h);
        v.SetOffscreen(0);
        v.m_showState.showAxis = 0;
        v.m_showState.showLegend = 0;
        v.m_showState.showLogo = 0;
        v.m_showState.showScale = 0;
        v.m_showState.showRender = 0;
        v.m_showState.showOutline = 0;
        v.m_nTimerFlags &= ~kTimerResize; // the read-out of the first size
        return v;
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) (rows from the top) that pass `test`.
    static int Count(const std::vector<uint8_t>& px, int width, int x0, int y0, int x1, int y1,
                     const std::function<bool(const uint8_t*)>& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(Pixel(px, width, x, y))) ++n;
        return n;
    }
    // Pixels of the rectangle that differ between two frames.
    static int Differ(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int x0, int y0,
                      int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (std::memcmp(Pixel(a, width, x, y), Pixel(b, width, x, y), 3) != 0) ++n;
        return n;
    }
    static bool Red(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
    static bool Lit(const uint8_t* p) { return p[0] > 60 || p[1] > 60 || p[2] > 60; }
    // The rightmost column of the top strip with any lit pixel, -1 for none.
    static int RightmostText(const std::vector<uint8_t>& px, int width, int height) {
        for (int x = width - 1; x >= 0; --x)
            for (int y = 0; y < 40 && y < height; ++y)
                if (Lit(Pixel(px, width, x, y))) return x;
        return -1;
    }
    float Width(OffscreenView& v, const std::string& s, int font) {
        v.MakeCurrent(1);
        float w = 0;
        v.TextEngine()->GetTextExtent(&w, nullptr, Utf8ToUtf16(s), v.FontId(font));
        return w;
    }
};

TEST_F(OverlayTest, InvalidRangeReplacesTheValueInRedWhenTheRangePrintsReversed) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("invalid"), g, {Frame(g, 1.0f)}));
    Show(0);
    OffscreenView& v = Plain();
    struct Case {
        float maximum, minimum;
        int invalid;
    } cases[] = {
        {1.000000f, 1.000001f, 1},   // "1.000000" < "1.000001"
        {1.0000004f, 1.0000001f, 0}, // both print "1.000000"
        {700.0f, 500.0f, 0},
    };
    for (const Case& c : cases) {
        doc->m_legend.m_fMaximum = c.maximum;
        doc->m_legend.m_fMinimum = c.minimum;
        EXPECT_EQ(v.BuildInfoText().invalidRange, c.invalid) << c.maximum << " " << c.minimum;
        const std::vector<uint8_t> px = v.Frame();
        const int red = Count(px, 800, 0, 0, 800, 40, Red);
        if (c.invalid) {
            // "Invalid Range" in red right of the title, and no value text.
            EXPECT_GT(red, 30) << c.maximum;
            const int x = int(Width(v, v.BuildInfoText().title, 0)) + 40;
            EXPECT_EQ(Count(px, 800, 0, 0, x - 2, 40, Red), 0);
            EXPECT_NEAR(RightmostText(px, 800, 600), x + Width(v, "Invalid Range", 2), 3);
        } else {
            EXPECT_EQ(red, 0) << c.maximum;
        }
    }
    // A final result without a value text (type 7 without an output path) is not flagged.
    doc->SetResultKind(0, 7);
    doc->m_legend.m_fMaximum = 1.0f;
    doc->m_legend.m_fMinimum = 2.0f;
    EXPECT_EQ(v.BuildInfoText().value, "");
    EXPECT_EQ(v.BuildInfoText().invalidRange, 0);
}

TEST_F(OverlayTest, ProgressTitleGivesTimeFractionsPlungerInMillimetresAndTilt) {
    const GridSpec g = TwoCells();
    const fs::path dir = TestFolder("progress");
    Open([&] {
        const std::string path = WriteProject(dir, g, {Frame(g, 1.5f)});
        // Plunger records (cycle, cycle time, total time, tip position in cm): one at the
        // first frame's total time. The tilt series turns from 0 to 0.5 rad over 4 s.
        std::string plg;
        const float records[2][3] = {{1.0f, 1.0f, 2.0f}, {1.5f, 1.5f, 2.5f}};
        for (const auto& r : records) {
            Put(plg, int32_t(1));
            for (float v : r)
                Put(plg, v);
        }
        std::ofstream(dir / "cast_Res" / "cast.plg", std::ios::binary) << plg;
        std::ofstream(dir / "cast_Res" / "cast.tlt")
            << "0.0 0.0 0.0 0 0 -1\n4.0 4.0 0.5 0 0.479426 -0.877583\n";
        return path;
    }());
    ASSERT_EQ(theResultProject->plungerLog.size(), 2u);
    ASSERT_EQ(theResultProject->tiltSeries.angleVaries, 1);
    Show(0, 1, 0);
    OffscreenView& v = Plain();
    const CResFile& f = *theResultProject->cycleFrames[0];
    const std::string want = FormatC(
        "Time: %g(sec)  Filling: %5.2f(%%)  Solidification: %5.2f(%%) - Plunger Tip Position: 25.00(mm), "
        "%.4f degree rotated",
        double(f.time), f.filledFraction * 100.0, f.solidifiedFraction * 100.0,
        double(theResultProject->tiltSeries.GetAngleDegrees(1.5f, 0.0f)));
    EXPECT_EQ(v.BuildInfoText().title, " Temperature(C) ");
    EXPECT_EQ(v.BuildInfoText().value, want);
    EXPECT_NE(want.find("10.7430 degree"), std::string::npos); // 0.1875 rad
    // Without a plunger record at the frame's total time that part is left out; the record's
    // time within the cycle is not the frame's time.
    theResultProject->plungerLog[1].total = 9.0f;
    EXPECT_EQ(v.BuildInfoText().value.find("Plunger"), std::string::npos);
    // A frame index past the list shows that nothing is loaded.
    doc->m_nFrame = 7;
    EXPECT_EQ(v.BuildInfoText().title, "Result is not Loaded");
    EXPECT_EQ(v.BuildInfoText().value, "");
}

TEST_F(OverlayTest, CyclicFinalResultShowsValuePlungerAndTiltInItsTitle) {
    CResultTypeHelper::GetInstance().Initialize();
    Open(std::string(TN_GENERATED_DIR) + "/v2/cast_Res/cast.rltx");
    const CResultProject& p = *theResultProject;
    ASSERT_EQ(p.currentCycle, 1);
    ASSERT_EQ(p.tiltSeries.angleVaries, 1);
    ASSERT_FALSE(p.plungerLog.empty());
    ASSERT_EQ(doc->SetCurrentResult(0, 0, -1, 1), 1); // filling time of cycle 1
    OffscreenView& v = Plain();
    const CPostViewCore::InfoText info = v.BuildInfoText();
    EXPECT_EQ(info.title, " Filling Time ");
    // The log holds 1 cm at 0 s and 3 cm from 1 s on: millimetres, once converted.
    const float critical = doc->m_fCriticalValue;
    ASSERT_GE(critical, 1.0f);
    DirectionRecord r;
    ASSERT_TRUE(p.tiltSeries.GetAt(critical, 0.0f, r));
    const std::string want = FormatC("%.4f (sec) - Plunger Tip Position: 30.00(mm), %.4f degree rotated",
                                     double(critical), r.angle * 180.0 / 3.14159265);
    EXPECT_EQ(info.value, want);
    EXPECT_EQ(info.invalidRange, 0);
    // Drawn: the title at x = 20 in font 2 and the value text 40 pixels after it, ending
    // where its measured width ends.
    const std::vector<uint8_t> px = v.Frame();
    const float tw = Width(v, info.title, 0), uw = Width(v, info.value, 2);
    EXPECT_NEAR(RightmostText(px, 800, 600), int(tw) + 40 + uw, 3);
    EXPECT_GT(Count(px, 800, 20, 0, int(20 + tw), 40, Lit), 20);
    // Without the title switch the strip stays dark.
    v.m_showState.showTitle = 0;
    EXPECT_EQ(RightmostText(v.Frame(), 800, 600), -1);
}

// A time result says which event it marks, on a second line under the title: the
// solidification time is the time to the critical solid fraction, not to the solidus. A value
// too long for the first line moves to the second, and what does not fit there is cut.
TEST_F(OverlayTest, TimeResultsSayWhatTheirTimeMarksUnderTheTitle) {
    CResultTypeHelper::GetInstance().Initialize();
    Open(std::string(TN_GENERATED_DIR) + "/v2/cast_Res/cast.rltx");
    ASSERT_TRUE(theResultProject->properties);
    const CProperty& props = *theResultProject->properties;
    ASSERT_GT(props.FloatOr("LIQUIDUS_TEMPERATURE"), props.FloatOr("SOLIDUS_TEMPERATURE"));
    ASSERT_EQ(doc->SetCurrentResult(0, 0, -1, 1), 1); // filling time of cycle 1
    OffscreenView& v = Plain();
    CPostViewCore::InfoText info = v.BuildInfoText();
    EXPECT_EQ(info.definition, "Time the melt filled half of the cell");
    const int fh = v.TextEngine()->GetFontHeight(v.FontId(2));
    const int line2 = 25 + fh + 6; // the second line's baseline, from the top
    std::vector<uint8_t> px = v.Frame();
    const float dw = Width(v, info.definition, 2);
    EXPECT_GT(Count(px, 800, 20, line2 - fh, int(20 + dw), line2 + 3, Lit), 50);
    EXPECT_EQ(Count(px, 800, int(20 + dw) + 4, line2 - fh + 4, 800, line2 + 3, Lit), 0);
    // In a narrow view the value goes to the second line, which ends within the view.
    view.reset();
    OffscreenView& narrow = Plain(300, 400);
    info = narrow.BuildInfoText();
    const float tw = Width(narrow, info.title, 0), vw = Width(narrow, info.value, 2);
    ASSERT_GT(tw + 40 + vw, 290.0f);
    px = narrow.Frame();
    EXPECT_EQ(Count(px, 300, int(tw) + 44, 0, 300, 25 - fh / 2, Lit), 0); // nothing after the title
    EXPECT_GT(Count(px, 300, 20, line2 - fh, 300, line2 + 3, Lit), 50);
    EXPECT_EQ(Count(px, 300, 292, 0, 300, line2 + 3, Lit), 0);
    // The solidification time is the time to the critical solid fraction.
    doc->SetResultKind(0, 1);
    EXPECT_EQ(
        narrow.BuildInfoText().definition,
        FormatC("Time to the critical solid fraction %.2f, not to the solidus (liquidus %g C, solidus %g C)",
                double(props.FloatOr("CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL")),
                double(props.FloatOr("LIQUIDUS_TEMPERATURE")), double(props.FloatOr("SOLIDUS_TEMPERATURE"))));
}

TEST_F(OverlayTest, ScaleBarNeedsSeventyPixelsOfHeight) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("scale"), g, {Frame(g, 1.0f)}));
    Show(0);
    for (int h : {70, 69}) {
        view.reset();
        OffscreenView& v = Plain(500, h);
        v.m_showState.showTitle = 0;
        v.m_transform.m_metricMode = 1;
        const std::vector<uint8_t> without = v.Frame();
        v.m_showState.showScale = 1;
        const std::vector<uint8_t> with = v.Frame();
        // The bar: x 210 to 290, y 14 to 20 from the bottom; the inside of its left half is a
        // quad of white at alpha 64 over what was there.
        const int changed = Differ(with, without, 500, 212, h - 19, 248, h - 15);
        const int label = Differ(with, without, 500, 250, h - 40, 291, h - 20);
        if (h == 70) {
            EXPECT_EQ(changed, 36 * 4);
            EXPECT_GT(label, 5); // the length ends at the bar's right end
        } else {
            EXPECT_EQ(Differ(with, without, 500, 0, 0, 500, h), 0);
        }
    }
}

TEST_F(OverlayTest, MeasurementIsALineWithItsLengthInMillimetres) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("measure"), g, {Frame(g, 1.0f)}));
    Show(0);
    OffscreenView& v = Plain();
    v.m_showState.showTitle = 0;
    v.m_nMouseMode = kModeMeasure;
    v.m_measureSegments.push_back(MeasureSegment{{0, 0, 0, 0}, {3, 4, 0, 0}});
    EXPECT_EQ(FormatC("%3.4f mm", 5.0), "5.0000 mm");
    const std::vector<uint8_t> px = v.Frame();
    double ax, ay, bx, by;
    const float a[3] = {0, 0, 0}, b[3] = {3, 4, 0};
    ASSERT_TRUE(v.Project(a, ax, ay));
    ASSERT_TRUE(v.Project(b, bx, by));
    // The line's colour somewhere within a pixel of its path (rasterisers differ in which pixel a
    // line lights): yellow near its ends; under the label's half-transparent black box, half as
    // bright where no glyph covers it.
    const auto along = [&](double t, const std::function<bool(const uint8_t*)>& colour) {
        const int x = int(ax + (bx - ax) * t), y = int(ay + (by - ay) * t);
        return Count(px, 800, x - 1, y - 1, x + 2, y + 2, colour) > 0;
    };
    const auto yellow = [](const uint8_t* p) { return p[0] > 230 && p[1] > 230 && p[2] < 30; };
    const auto dimmed = [](const uint8_t* p) {
        return std::abs(p[0] - 128) <= 12 && std::abs(p[1] - 128) <= 12 && p[2] < 30;
    };
    for (double t : {0.03, 0.05, 0.95, 0.97}) EXPECT_TRUE(along(t, yellow)) << t;
    int boxed = 0, bright = 0;
    for (double t = 0.40; t <= 0.60; t += 0.01) {
        boxed += along(t, dimmed);
        bright += along(t, yellow);
    }
    EXPECT_GE(boxed, 5);
    EXPECT_EQ(bright, 0); // the box dims all of the line under it
    // The label, centred on the middle, in white on a half-transparent black box.
    const int mx = int((ax + bx) / 2), my = int((ay + by) / 2);
    const float lw = Width(v, "5.0000 mm", 2);
    EXPECT_GT(Count(px, 800, int(mx - lw / 2), my - 6, int(mx + lw / 2), my + 6,
                    [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }),
              10);
}

TEST_F(OverlayTest, LogoSitsTenPixelsFromTheLowerLeftCorner) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("logo"), g, {Frame(g, 1.0f)}));
    Show(0);
    struct LogoView : OffscreenView {
        const uint8_t* GetLogo(int& w, int& h) const override {
            w = 4;
            h = 3;
            return pixels.data();
        }
        std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 3 * 4, 0);
    };
    CPreference::Instance().m_bGradient = false;
    CPreference::Instance().SetBackground(RGB(0, 0, 0));
    auto* v = new LogoView;
    for (size_t i = 0; i < v->pixels.size(); i += 4) {
        v->pixels[i] = 0;
        v->pixels[i + 1] = 255;
        v->pixels[i + 2] = 0;
        v->pixels[i + 3] = 255;
    }
    view.reset(v);
    ASSERT_TRUE(v->Create(200, 100, doc.get()));
    v->m_showState.showTitle = v->m_showState.showAxis = v->m_showState.showLegend = 0;
    v->m_showState.showRender = v->m_showState.showOutline = 0;
    v->m_showState.showLogo = 1;
    const std::vector<uint8_t> px = v->Frame();
    auto green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 50; };
    EXPECT_EQ(Count(px, 200, 10, 100 - 13, 14, 100 - 10, green), 12);
    EXPECT_EQ(Count(px, 200, 0, 0, 200, 100, green), 12);
}

TEST_F(OverlayTest, ResizeReadOutShowsTheClientSizeInTheLowerRightCorner) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("resize"), g, {Frame(g, 1.0f)}));
    Show(0);
    OffscreenView& v = Plain(400, 300);
    v.m_nTimerFlags &= ~kTimerResize;
    const std::vector<uint8_t> still = v.Frame();
    v.m_nTimerFlags |= kTimerResize;
    const std::vector<uint8_t> resizing = v.Frame();
    // At (width - sw - 10, height - sh - 10) with y up: right-aligned 10 pixels from the
    // right edge, its top 10 pixels below the top edge; nothing else changes.
    float sw = 0, sh = 0;
    v.MakeCurrent(1);
    v.TextEngine()->GetTextExtent(&sw, &sh, u"Width( 400) Height( 300)", v.FontId(1));
    int right = -1, left = 400, top = 300;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (std::memcmp(Pixel(still, 400, x, y), Pixel(resizing, 400, x, y), 3) != 0) {
                right = std::max(right, x);
                left = std::min(left, x);
                top = std::min(top, y);
                EXPECT_LT(y, 10 + sh + 2) << x;
            }
    EXPECT_NEAR(right, 400 - 10, 3);
    EXPECT_NEAR(left, 400 - 10 - sw, 3);
    EXPECT_GE(top, 10);
}

TEST_F(OverlayTest, SensorSpheresShowOnlyWhenCheckedAndLightWhenSelected) {
    const GridSpec g = TwoCells();
    const fs::path dir = TestFolder("sensors");
    const std::string path = WriteProject(dir, g, {Frame(g, 1.0f)});
    std::ofstream(path, std::ios::app) << "$SENSOR_001= 0 0 0 4.000000 4.000000 12.500000 Probe\n"
                                          "$SENSOR_002= 1 0 0 15.000000 4.000000 12.500000 Riser\n";
    Open(path);
    ASSERT_EQ(theResultProject->sensors.size(), 2u);
    Show(0);
    struct SensorView : OffscreenView {
        int IsSensorSelected(int index) const override { return index == selected; }
        int selected = -1;
    };
    CPreference::Instance().m_bGradient = false;
    CPreference::Instance().SetBackground(RGB(0, 0, 0));
    auto* v = new SensorView;
    view.reset(v);
    ASSERT_TRUE(v->Create(400, 300, doc.get()));
    v->m_showState.showTitle = v->m_showState.showAxis = v->m_showState.showLegend = 0;
    v->m_showState.showRender = v->m_showState.showOutline = 0;
    // The sphere's colour at the sensor's pixel (lit: the hue, not the exact value, is fixed).
    auto at = [&](int sensor) {
        const ProjectSensorRecord& r = theResultProject->sensors[size_t(sensor)];
        const float p[3] = {r.x, r.y, r.z};
        double x, y;
        v->Frame();
        const std::vector<uint8_t> px = v->Frame();
        EXPECT_TRUE(v->Project(p, x, y));
        const uint8_t* c = Pixel(px, 400, x, y);
        return std::array<int, 3>{c[0], c[1], c[2]};
    };
    const std::array<int, 3> hidden = at(0); // unchecked: what lies behind
    doc->m_pSensorShown = {1, 1};
    const std::array<int, 3> orange = at(0), other = at(1);
    EXPECT_NE(orange, hidden);
    EXPECT_GT(orange[0], orange[1]); // (255, 153, 51): red over green over blue
    EXPECT_GT(orange[1], orange[2]);
    EXPECT_GT(other[0], 0);
    v->selected = 0;
    const std::array<int, 3> yellow = at(0); // (247, 240, 90): red and green nearly equal
    EXPECT_NEAR(yellow[0], yellow[1], yellow[0] / 10 + 2);
    EXPECT_GT(yellow[1], yellow[2] * 2);
    EXPECT_EQ(at(1), other);
}

TEST_F(OverlayTest, SelectedIsolatedVolumeIsLabelledWithItsRegionNumber) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("porosity"), g, {Frame(g, 1.0f)}));
    Show(0);
    OffscreenView& v = Plain(400, 300);
    v.m_showState.showTitle = 0;
    const std::vector<uint8_t> none = v.Frame();
    IsolatedVolume a, b;
    a.volume = 2.0f;
    a.label = 0;
    std::copy_n(std::array<float, 3>{2, 4, 6}.data(), 3, a.centroid);
    b.volume = 5.0f;
    b.label = 6;
    std::copy_n(std::array<float, 3>{14, 4, 6}.data(), 3, b.centroid);
    doc->m_isolatedVolumes = {a, b};
    doc->m_nSelectedRegion = 6;
    // Shown only for the porosity result (final 43) or with the isolated-volume pane open.
    EXPECT_EQ(v.Frame(), none);
    doc->SetResultKind(0, 43);
    const std::vector<uint8_t> labelled = v.Frame();
    double x, y;
    ASSERT_TRUE(v.Project(b.centroid, x, y));
    // "7" stands on the centre's pixel, starting there; nothing is drawn elsewhere.
    int right = -1, left = 400, bottom = -1;
    for (int py = 0; py < 300; ++py)
        for (int px = 0; px < 400; ++px)
            if (std::memcmp(Pixel(labelled, 400, px, py), Pixel(none, 400, px, py), 3) != 0) {
                right = std::max(right, px);
                left = std::min(left, px);
                bottom = std::max(bottom, py);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR(left, x, 3);
    EXPECT_LT(right - left, 12);
    // Its glyph box stands 2 pixels above the centre (the digit's foot a little higher).
    EXPECT_LE(bottom, y - 2);
    EXPECT_GE(bottom, y - 8);
    v.m_showState.showShrinkageVolumeText = 0;
    EXPECT_EQ(v.Frame(), none);
}

TEST_F(OverlayTest, PointPickReadsTheKeptDepthOfTheLastFrame) {
    const GridSpec g = TwoCells();
    Open(WriteProject(TestFolder("depth"), g, {Frame(g, 1.0f)}));
    Show(0);
    OffscreenView& v = Plain();
    v.m_showState.showRender = 1;
    v.m_showState.showTitle = 0;
    v.m_nMouseMode = kModePickCenter;
    v.Frame();
    ASSERT_EQ(v.m_nDepthWidth, 800);
    // The box's centre pixel picks a point of its surface that projects back onto it.
    const float centre[3] = {10, 4, 6};
    double x, y;
    ASSERT_TRUE(v.Project(centre, x, y));
    float p[3];
    ASSERT_EQ(v.PickModelPoint(int(x), int(y), p), 1);
    double px, py;
    ASSERT_TRUE(v.Project(p, px, py));
    EXPECT_NEAR(px, int(x) + 0.0, 1.0);
    EXPECT_NEAR(py, int(y) + 1.0, 1.0);
    const float lo[3] = {0, 0, 0}, hi[3] = {20, 8, 12};
    int onFace = 0;
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(p[a], lo[a] - 0.1f);
        EXPECT_LE(p[a], hi[a] + 0.1f);
        if (std::fabs(p[a] - lo[a]) < 0.1f || std::fabs(p[a] - hi[a]) < 0.1f) ++onFace;
    }
    EXPECT_GE(onFace, 1);
    // The background has no depth between 0.1 and 0.9.
    EXPECT_EQ(v.PickModelPoint(2, 2, p), 0);
    // Other modes keep no depth.
    v.m_nMouseMode = kModeRotate;
    v.Frame();
    EXPECT_EQ(v.FrameDepthAt(int(x), int(y)), -1.0f);
    EXPECT_EQ(v.m_frameDepth.size(), 0u);
}

} // namespace
} // namespace tn::view::test
