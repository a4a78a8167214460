// The result view's camera by mouse, wheel, keys and the rotation tool, its undo and redo,
// the cursors, the playback timer and the gravity orientation, through the running program
// on a generated result project: events are sent to the view by position.
#include "view/app/apptest.h"

#include "common/gl/navmath.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/document/anicon.h"
#include "view/results/resfile.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace tn::view::test {
namespace {

class ViewNavigation : public AppFixture {
protected:
    CTQPostView* view = nullptr;
    CTQPostDoc* doc = nullptr;

    // Opens a copy of the generated project "v2" with progress temperature shown and the
    // view's client area at width x height.
    bool Open(int width = 800, int height = 600) {
        if (!Start()) return false;
        Frame().resize(1400, 1000);
        Frame().show();
        if (!app->OpenDocumentFile(CopyProject(dir / "v2", "v2"))) return false;
        QCoreApplication::processEvents();
        doc = Frame().ActivePostDoc();
        view = static_cast<CTQPostView*>(Frame().GetActiveView());
        if (!doc || !view) return false;
        theResultProject->SetCurrentCycle(1);
        if (Frame().SelectResult(1, 0, 0, -1) != 1) {
            ADD_FAILURE() << "no progress temperature";
            return false;
        }
        view->SetClientSize(width, height);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->size(), QSize(width, height));
        return view->width() == width && view->height() == height;
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons, modifiers);
        QCoreApplication::sendEvent(view, &e);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void Wheel(int delta, QPoint at = {400, 300}) {
        QWheelEvent e(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
    }
    void Key(int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    }
    std::vector<float> Rotation() const {
        const float* m = view->m_transform.m_trackBall.m_rotation.m;
        return std::vector<float>(m, m + 16);
    }
    float Scale() const { return view->m_transform.m_scaleFactor; }
    // Runs the event loop until `done` or `ms` milliseconds passed.
    template <class F> bool Wait(F done, int ms = 3000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(5);
        return done();
    }
};

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b, float tolerance, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

TEST(ViewTurnMath, QuaternionsRoundTripAndSlerpHalfway) {
    // A 90-degree turn about each axis and a general one survive matrix -> quaternion ->
    // matrix; halfway between identity and 90 degrees about z is 45 degrees about z.
    const Float3 axes[] = {Float3(1, 0, 0), Float3(0, 1, 0), Float3(0, 0, 1), Float3(1, 2, 3)};
    for (const Float3& axis : axes)
        for (float angle : {90.0f, 179.0f, -120.0f}) {
            const TMatrix m = RotationMatrix(angle, axis);
            float back[16];
            tn::gl::QuaternionToMatrix(tn::gl::MatrixToQuaternion(m.m), back);
            ExpectNear(std::vector<float>(back, back + 16), std::vector<float>(m.m, m.m + 16), 1e-5f,
                       "round trip");
        }
    const TMatrix start = RotationMatrix(0.0f, Float3(0, 0, 1)), end = RotationMatrix(90.0f, Float3(0, 0, 1));
    float half[16];
    tn::gl::QuaternionToMatrix(
        tn::gl::QuaternionSlerp(tn::gl::MatrixToQuaternion(start.m), tn::gl::MatrixToQuaternion(end.m), 0.5f),
        half);
    const TMatrix expected = RotationMatrix(45.0f, Float3(0, 0, 1));
    ExpectNear(std::vector<float>(half, half + 16), std::vector<float>(expected.m, expected.m + 16), 1e-6f,
               "half");
    // A singular matrix inverts to the identity.
    const float zero[16] = {};
    float inverse[16];
    tn::gl::InvertMatrix(zero, inverse);
    EXPECT_EQ(inverse[0], 1.0f);
    EXPECT_EQ(inverse[5], 1.0f);
    EXPECT_EQ(inverse[1], 0.0f);
}

TEST(ViewTurnMath, PlaybackPeriodAndAxialDragAngle) {
    EXPECT_EQ(tn::gl::PlaybackPeriodMs(25), 40);
    EXPECT_EQ(tn::gl::PlaybackPeriodMs(3), 333);
    EXPECT_EQ(tn::gl::PlaybackPeriodMs(0), 1000);
    EXPECT_EQ(tn::gl::PlaybackPeriodMs(-4), 1000);
    // A quarter turn counter-clockwise on screen (y down) is negative; past 90 degrees none.
    EXPECT_NEAR(tn::gl::AxialDragAngle(100, 100, 150, 100, 150, 150), 45.0f, 1e-3f);
    EXPECT_NEAR(tn::gl::AxialDragAngle(100, 100, 150, 100, 150, 50), -45.0f, 1e-3f);
    EXPECT_EQ(tn::gl::AxialDragAngle(100, 100, 150, 100, 50, 101), 0.0f);
    EXPECT_EQ(tn::gl::AxialDragAngle(100, 100, 100, 100, 150, 150), 0.0f);
}

TEST_F(ViewNavigation, LeftDragTurnsByTheTrackBallsStepAndMiddleDragPans) {
    ASSERT_TRUE(Open());
    CTrackBall expected = view->m_transform.m_trackBall;
    expected.Drag(0, 0, CPoint{460, 330}, CPoint{400, 300}, CSize{800, 600});
    Drag({400, 300}, {460, 330});
    ExpectNear(Rotation(), std::vector<float>(expected.m_rotation.m, expected.m_rotation.m + 16), 1e-6f,
               "drag");
    EXPECT_EQ(view->m_nButtonState, 3);
    EXPECT_FALSE(view->HasMouseCapture());

    // Middle drag: the model follows the mouse at the rotation centre.
    float hw = 0, hh = 0;
    view->HalfExtents(hw, hh);
    const float x0 = view->m_transform.m_panOffsetX, y0 = view->m_transform.m_panOffsetY;
    Mouse(QEvent::MouseButtonPress, {400, 300}, Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_EQ(view->ChooseCursor(), 179);
    Mouse(QEvent::MouseMove, {440, 280}, Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseButtonRelease, {440, 280}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_NEAR(view->m_transform.m_panOffsetX, x0 - 40 * 2 * hw / 800, 1e-4f);
    EXPECT_NEAR(view->m_transform.m_panOffsetY, y0 - 20 * 2 * hh / 600, 1e-4f);
    EXPECT_EQ(view->ChooseCursor(), 0);

    // Shift pans, Ctrl zooms and returns to rotation on release.
    const float s0 = Scale();
    Drag({400, 300}, {400, 240}, Qt::ControlModifier);
    EXPECT_NEAR(Scale(), s0 * (60.0f / 600.0f * 0.5f + 1.0f), 1e-5f);
    EXPECT_EQ(view->m_nMouseMode, kModeRotate);
}

TEST_F(ViewNavigation, WheelBurstIsOneUndoEntryAndVAndXAlternate) {
    ASSERT_TRUE(Open());
    const float s0 = Scale();
    Wheel(120);
    EXPECT_NEAR(Scale(), s0 * 1.05f, 1e-5f * s0);
    EXPECT_EQ(view->TimerInterval(kTimerWheel), 500);
    Wheel(120);
    Wheel(120);
    const float s3 = Scale();
    EXPECT_NEAR(s3, s0 * 1.05f * 1.05f * 1.05f, 1e-4f * s0);
    // The burst ends after 500 ms.
    EXPECT_TRUE(Wait([&] { return view->TimerInterval(kTimerWheel) < 0; }));
    EXPECT_EQ(view->m_nTimerFlags & kTimerWheel, 0);

    // V goes back to the camera before the first notch, a second V does nothing, X returns.
    Key(Qt::Key_V);
    EXPECT_EQ(Scale(), s0);
    Key(Qt::Key_V);
    EXPECT_EQ(Scale(), s0);
    Key(Qt::Key_X);
    EXPECT_EQ(Scale(), s3);
    Key(Qt::Key_V);
    EXPECT_EQ(Scale(), s0);
    Key(Qt::Key_X);
    EXPECT_EQ(Scale(), s3);

    // Previous View is greyed once the undo list is spent, and while gravity is held.
    EXPECT_TRUE(Frame().QueryCommand(32959).enabled_.value_or(false));
    view->UndoView();
    EXPECT_FALSE(Frame().QueryCommand(32959).enabled_.value_or(true));
}

TEST_F(ViewNavigation, ZoomWindowUsesTheDraggedHeightAndIgnoresThinOnes) {
    ASSERT_TRUE(Open(800, 600));
    struct Case {
        QPoint from, to;
        bool zooms;
    } cases[] = {{{300, 200}, {302, 300}, false}, {{300, 200}, {400, 250}, true}};
    for (const Case& c : cases) {
        const float s0 = Scale(), px = view->m_transform.m_panOffsetX;
        float hw = 0, hh = 0;
        view->HalfExtents(hw, hh);
        Key(Qt::Key_C);
        EXPECT_EQ(view->m_nMouseMode, kModeZoomArmed);
        EXPECT_EQ(view->ChooseCursor(), 180);
        Drag(c.from, c.to);
        EXPECT_EQ(view->m_nMouseMode, kModeRotate);
        if (c.zooms) {
            EXPECT_FLOAT_EQ(Scale(), s0 * 50.0f / 600.0f);
            // The window's centre (350, 225) becomes the middle.
            EXPECT_NEAR(view->m_transform.m_panOffsetX, px + (350 - 400) * 2 * hw / 800, 1e-4f);
        } else {
            EXPECT_EQ(Scale(), s0);
        }
    }
}

TEST_F(ViewNavigation, RotationToolTurnsTenDegreesAtOnceAndFifteenInTenTicks) {
    ASSERT_TRUE(Open());
    view->m_showState.showRotationTool = 1;
    view->m_navigator.shown = true;
    for (float step : {10.0f, 15.0f}) {
        view->m_navigator.stepAngle = step;
        const std::vector<float> before = Rotation();
        CTrackBall expected = view->m_transform.m_trackBall;
        expected.RotateAboutAxis(step, 0);
        emit view->NavigatorMessage(2125);
        QCoreApplication::processEvents();
        if (step < 15.0f) {
            EXPECT_EQ(view->m_nTimerFlags & kTimerTurn, 0);
        } else {
            EXPECT_EQ(view->TimerInterval(kTimerTurn), 10);
            // Presses wait while the turn runs.
            Mouse(QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
            EXPECT_EQ(view->m_nButtonState, 3);
            EXPECT_TRUE(Wait([&] { return (view->m_nTimerFlags & kTimerTurn) == 0; }));
            EXPECT_EQ(view->m_nTurnStep, 1);
        }
        ExpectNear(Rotation(), std::vector<float>(expected.m_rotation.m, expected.m_rotation.m + 16), 2e-5f,
                   "tool");
        // Each arrow saves the camera first.
        view->UndoView();
        ExpectNear(Rotation(), before, 0, "undone");
    }
    // A click on the tool's arrow (press and release on region 2) sends 2125.
    int x = -1, y = -1;
    for (int px = view->m_navigator.left; px <= view->m_navigator.right && x < 0; ++px)
        for (int py = 0; py < view->height() && x < 0; ++py)
            if (view->m_navigator.HitTest(px, py) == 2) x = px, y = py;
    ASSERT_GE(x, 0) << "the tool's images are loaded";
    view->m_navigator.stepAngle = 5.0f;
    CTrackBall expected = view->m_transform.m_trackBall;
    expected.RotateAboutAxis(5.0f, 0);
    Drag({x, y}, {x, y});
    QCoreApplication::processEvents();
    ExpectNear(Rotation(), std::vector<float>(expected.m_rotation.m, expected.m_rotation.m + 16), 2e-5f,
               "click");
    // 2132 closes the tool.
    emit view->NavigatorMessage(2132);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->m_showState.showRotationTool, 0);
}

TEST_F(ViewNavigation, AxisViewsCycleAndAreIgnoredWhileGravityIsHeld) {
    ASSERT_TRUE(Open());
    float east[16], west[16];
    tn::gl::AxisViewMatrix(0, east);
    tn::gl::AxisViewMatrix(1, west);
    Frame().SendCommand(144);
    ExpectNear(Rotation(), std::vector<float>(east, east + 16), 0, "first press shows East");
    EXPECT_EQ(view->m_transform.m_metricMode, 1);
    Frame().SendCommand(144);
    ExpectNear(Rotation(), std::vector<float>(west, west + 16), 0, "then West");
    view->m_showState.holdGravity = 1;
    Frame().SendCommand(32798);
    ExpectNear(Rotation(), std::vector<float>(west, west + 16), 0, "locked");
    EXPECT_FALSE(Frame().QueryCommand(32798).enabled_.value_or(true));
    view->m_showState.setCentrifugal = 1;
    Frame().SendCommand(32798);
    ExpectNear(Rotation(), std::vector<float>(east, east + 16), 0, "centrifugal unlocks");
}

TEST_F(ViewNavigation, CursorPrecedenceAndPickModesWaitingForTheirTools) {
    ASSERT_TRUE(Open());
    struct Case {
        int mode, panning, drag, hover, section;
        int cursor;
    } cases[] = {
        {kModeRotate, 0, 0, 0, 0, 0},        {kModeZoomDrag, 0, 0, 0, 0, 181},
        {kModeZoomArmed, 0, 0, 0, 0, 180},   {kModeZoomWindow, 0, 0, 0, 0, 180},
        {kModeAxialRotate, 0, 0, 0, 0, 182}, {kModePickCenter, 0, 0, 0, 0, 226},
        {kModeOperation, 0, 0, 0, 0, 226},   {kModeSeeds, 0, 0, 0, 1, 191},
        {kModeSeeds, 0, 0, 0, 0, 0},         {kModeZoomDrag, 1, 0, 0, 0, 179},
        {kModeZoomDrag, 1, 0, 1, 0, 184},    {kModeZoomDrag, 1, 1, 1, 0, 204},
    };
    for (const Case& c : cases) {
        view->m_nMouseMode = c.mode;
        view->m_bPanning = c.panning;
        doc->m_section.m_nDragPart = c.drag;
        doc->m_section.m_nHoverPart = c.hover;
        doc->m_section.m_state.enable = c.section;
        EXPECT_EQ(view->ChooseCursor(), c.cursor) << "mode " << c.mode << " panning " << c.panning;
    }
    view->m_nMouseMode = kModeRotate;
    view->m_bPanning = 0;
    doc->m_section.m_nDragPart = doc->m_section.m_nHoverPart = 0;
    EXPECT_FALSE(view->ViewCursor(180).pixmap().isNull());
    EXPECT_EQ(view->ViewCursor(181).hotSpot(), QPoint(12, 12));

    // Measure Distance, Data Tracking and Scan Line Data (modes 8 to 10) act on the active
    // section; leak parts wait for the leak result, pin installation for shown pins.
    doc->m_section.m_state.enable = 1;
    for (int id : {32964, 32848, 32963})
        EXPECT_TRUE(Frame().QueryCommand(id).enabled_.value_or(false)) << id;
    for (int id : {32865, 33146})
        EXPECT_FALSE(Frame().QueryCommand(id).enabled_.value_or(false)) << id;
    // The result filter manager opens over the project's mesh.
    EXPECT_TRUE(Frame().QueryCommand(32783).enabled_.value_or(false));
    // Esc leaves a pick mode.
    view->m_nMouseMode = kModeSeeds;
    Key(Qt::Key_Escape);
    EXPECT_EQ(view->m_nMouseMode, kModeRotate);
}

TEST_F(ViewNavigation, PlaybackPeriodLoopAndAFailingFrame) {
    ASSERT_TRUE(Open());
    CResultProject& p = *theResultProject;
    struct Case {
        int rate, period;
    } rates[] = {{25, 40}, {3, 333}, {0, 1000}};
    for (const Case& c : rates) {
        view->StopTimers(kTimerPlay);
        p.playbackRate = c.rate;
        view->StartTimers(kTimerPlay);
        EXPECT_EQ(view->TimerInterval(kTimerPlay), c.period) << c.rate;
    }
    view->StopTimers(kTimerPlay);

    ASSERT_NE(doc->m_pAniController, nullptr);
    CAniCon& c = *doc->m_pAniController;
    const int n = c.GetCount();
    ASSERT_GE(n, 2);
    c.Last();
    for (int loop : {0, 1}) {
        c.Last();
        doc->m_bLoop = loop;
        view->StartTimers(kTimerPlay);
        view->PlaybackStep();
        EXPECT_EQ(c.GetCurrent(), loop ? 0 : n - 1) << "loop " << loop;
        EXPECT_EQ((view->m_nTimerFlags & kTimerPlay) != 0, loop == 1);
        EXPECT_EQ(view->TimerInterval(kTimerPlay) > 0, loop == 1);
        view->OnMovieStop();
        EXPECT_EQ(view->TimerInterval(kTimerPlay), -1);
    }
    // Playback runs by the timer; a frame whose file went away ends it at the one before.
    p.playbackRate = 50;
    c.First();
    ASSERT_GE(p.cycleFrames.size(), 2u);
    ASSERT_NE(p.cycleFrames[1], nullptr);
    const std::string next = p.cycleFrames[1]->path;
    // Not followed: with the folder followed the refresh would drop the frame from the list.
    Frame().SetAutoRefresh(nullptr);
    ASSERT_TRUE(fs::remove(next));
    view->StartTimers(kTimerPlay);
    EXPECT_TRUE(Wait([&] { return (view->m_nTimerFlags & kTimerPlay) == 0; }));
    EXPECT_EQ(view->TimerInterval(kTimerPlay), -1);
    // The document drops a result it could not load (its title says so); nothing steps on.
    EXPECT_TRUE(doc->m_pAniController == nullptr || doc->m_pAniController->GetCurrent() == 0);
    EXPECT_NE(doc->Title().find("failed"), std::string::npos) << doc->Title();
}

TEST_F(ViewNavigation, TiltSeriesTurnsScreenDownToTheMouldsGravity) {
    ASSERT_TRUE(Open());
    ASSERT_FALSE(theResultProject->tiltSeries.records.empty());
    ASSERT_TRUE(Frame().QueryCommand(32965).enabled_.value_or(false));
    // The tilt at the shown frame's time.
    DirectionRecord r;
    ASSERT_TRUE(theResultProject->tiltSeries.GetAt(theResultProject->cycleFrames[size_t(doc->m_nFrame)]->time,
                                                   0.0f, r));
    Float3 d(r.dir[0], r.dir[1], r.dir[2]);
    VecNormalize(d);
    Frame().SendCommand(32965);
    EXPECT_EQ(view->m_showState.holdGravity, 1);
    EXPECT_EQ(Frame().QueryCommand(32965).check_.value_or(0), 1);
    // Screen down (0, -1, 0) in model coordinates is the mould's gravity direction now.
    const float* e = view->m_transform.m_trackBall.m_rotation.m;
    EXPECT_NEAR(-e[1], d.x, 1e-4f);
    EXPECT_NEAR(-e[5], d.y, 1e-4f);
    EXPECT_NEAR(-e[9], d.z, 1e-4f);
    // Axis views and Previous View are locked meanwhile; a second press frees the camera
    // and keeps the orientation.
    EXPECT_FALSE(Frame().QueryCommand(32959).enabled_.value_or(true));
    const std::vector<float> turned = Rotation();
    Frame().SendCommand(32965);
    EXPECT_EQ(view->m_showState.holdGravity, 0);
    ExpectNear(Rotation(), turned, 0, "kept");
    EXPECT_TRUE(Frame().QueryCommand(32959).enabled_.value_or(false));
}

TEST_F(ViewNavigation, WindowCommandsTogglesSizesAndSectionSteps) {
    ASSERT_TRUE(Open());
    Frame().SendCommand(32979);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(636, 712));
    Frame().SendCommand(32990);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(712, 636));
    // Both arrow figures check both entries.
    Frame().SendCommand(32914);
    EXPECT_EQ(Frame().QueryCommand(32913).check_.value_or(0), 1);
    EXPECT_EQ(Frame().QueryCommand(32914).check_.value_or(0), 1);
    EXPECT_EQ(Frame().QueryCommand(32912).check_.value_or(1), 0);
    // Zoom In then Out comes back up to rounding.
    const float s0 = Scale();
    Frame().SendCommand(33149);
    EXPECT_NEAR(Scale(), s0 / 1.05f, 1e-6f * s0);
    Frame().SendCommand(33150);
    EXPECT_NEAR(Scale(), s0, 1e-5f * s0);
    // Rotate Left turns a quarter about the view direction and saves the camera.
    const std::vector<float> before = Rotation();
    Frame().SendCommand(32845);
    TMatrix start;
    start.SetArray(before.data());
    const TMatrix expected = MatProduct(RotationMatrix(90.0f, Float3(0, 0, 1)), start);
    ExpectNear(Rotation(), std::vector<float>(expected.m, expected.m + 16), 1e-6f, "rotate left");
    Key(Qt::Key_V);
    ExpectNear(Rotation(), before, 0, "undo");
    // A section cut on its box minimum (below the first cell centre) steps by itself, held to
    // the box.
    doc->m_section.SetActive(1);
    const int axis = doc->m_section.Axis();
    const float cut = doc->m_section.Cut(axis);
    Frame().SendCommand(33151);
    EXPECT_EQ(doc->m_section.Cut(axis), cut);
    Frame().SendCommand(33152);
    EXPECT_FLOAT_EQ(doc->m_section.Cut(axis), cut + 1.0f);
}

} // namespace
} // namespace tn::view::test
