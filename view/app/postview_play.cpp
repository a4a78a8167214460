// The result view's timers, playback and the orientation that turns the model with the
// mould's gravity or spin direction.
//
// Timers (one QTimer each on the view; the bit of m_nTimerFlags equals the id):
//   | id | period        | one tick                                                   |
//   | 1  | 1000 / rate   | playback step (skipped while a frame is drawn)             |
//   | 2  | 20 ms         | the last drag step again: spinning (skipped while drawing) |
//   | 4  | 500 ms        | a wheel burst ended: the frame at full detail              |
//   | 8  | 10 ms         | one of the ten steps of an animated turn                   |
//   | 16 | 1000 ms       | a resize ended (not while the frame border is still held)  |
//   | 32 | 100 ms        | the streamline animation's next phase (skipped while drawing) |
// A tick that arrives while a frame is drawn is dropped, never queued: a Qt timer whose slot
// runs late merges its missed ticks, and a skipped tick leaves nothing behind.
#include "view/app/postview.h"

#include "platform/base/debuglog.h"
#include "view/app/mainframe.h"
#include "view/app/viewcommands.h"
#include "view/render/drawentity.h"
#include "view/results/resultproject.h"

#include <QGuiApplication>
#include <QTimer>

#include <cmath>
#include <thread>

namespace tn::view {

namespace {

float VecDot(const Float3& a, const Float3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

// ---- the view's timers -------------------------------------------------------------------

void CTQPostView::StartTimer(int id, int milliseconds) {
    QTimer*& timer = qtimers_[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(milliseconds);
}

void CTQPostView::KillTimer(int id) {
    auto it = qtimers_.find(id);
    if (it != qtimers_.end() && it->second) it->second->stop();
}

int CTQPostView::TimerInterval(int id) const {
    auto it = qtimers_.find(id);
    return it != qtimers_.end() && it->second && it->second->isActive() ? it->second->interval() : -1;
}

void CTQPostView::OnTimer(int id) {
    switch (id) {
    case kTimerPlay:
        PlaybackStep();
        break;
    case kTimerSpin:
        if (!m_bRendering) {
            CTrackBall& tb = m_transform.m_trackBall;
            tb.Drag(m_showState.holdGravity, m_showState.setCentrifugal, tb.m_ptEnd, tb.m_ptStart,
                    tb.m_viewport);
            Invalidate(false);
        }
        break;
    case kTimerWheel:
        StopTimers(kTimerWheel);
        Invalidate(false);
        break;
    case kTimerTurn:
        TurnStep();
        break;
    case kTimerResize: {
        // While the frame's border is still held the size may change again: wait.
        QWidget* grabber = QWidget::mouseGrabber();
        const QWidget* frame = reinterpret_cast<const QWidget*>(GetParentFrame());
        if (grabber && frame && grabber == frame) break;
        if (QGuiApplication::mouseButtons() != Qt::NoButton && !capture_ && frame && frame->underMouse() &&
            !underMouse())
            break;
        StopTimers(kTimerResize);
        Invalidate(false);
        break;
    }
    case kTimerStream:
        if (!m_bRendering) Invalidate(false);
        break;
    default:
        break;
    }
}

// ---- playback ----------------------------------------------------------------------------

void CTQPostView::PlaybackStep() {
    CTQPostDoc* doc = GetDocument();
    if (!doc || !doc->m_pAniController || m_bRendering || doc->m_bBusy) return;
    CAniCon& c = *doc->m_pAniController;
    const int n = c.GetCount(), current = c.GetCurrent();
    int r = 0;
    if (current >= 0 && current < n - 1) {
        std::this_thread::yield();
        r = c.Next();
    } else if (current >= n - 1) {
        if (!doc->m_bLoop) {
            KillPlayTimer();
            return;
        }
        std::this_thread::yield();
        r = c.First();
    } else {
        std::this_thread::yield();
        r = c.First();
    }
    // A step that loaded nothing or failed ends playback; the document reports a failure.
    if (r == 1)
        StartTimers(kTimerPlay);
    else
        StopTimers(kTimerPlay);
}

void CTQPostView::OnMovieStop() {
    tn::DebugOut("OnMovieStop()\n");
    KillPlayTimer();
}

// ---- gravity and centrifugal orientation -------------------------------------------------

void CTQPostView::ApplyGravityOrientation(int centrifugal) {
    CTQPostDoc* doc = GetDocument();
    const CResultProject* p = theResultProject;
    if (!doc || !p) return;
    // A copy: the project's series stay as they are.
    const CDirection series = centrifugal == 1 ? p->centrifugalSeries : p->tiltSeries;
    if (series.records.empty() || !m_showState.holdGravity) return;
    float t = 0.0f, s = 0.0f;
    if (doc->m_nMainType == MainType::kProgress) {
        const int f = doc->m_nFrame;
        if (f >= 0 && f < int(p->cycleFrames.size()) && p->cycleFrames[size_t(f)])
            t = p->cycleFrames[size_t(f)]->time;
    } else if (doc->m_nMainType == MainType::kFinal) {
        // For these types the controller's value is a time.
        if (!IsFinalTimeType(doc->m_nResultType)) return;
        t = doc->m_fCriticalValue;
        float cycleTime = 0.0f;
        if (p->properties) p->properties->GetFloat("CYCLE_TIME", cycleTime);
        s = float(p->currentCycle - 1) * cycleTime;
    } else {
        return;
    }
    DirectionRecord r0, r1;
    Float3 d0(0, 0, 1), d1(0, 0, 1);
    if (series.GetAt(s, s, r0)) d0 = Float3(r0.dir[0], r0.dir[1], r0.dir[2]);
    if (series.GetAt(t, s, r1)) d1 = Float3(r1.dir[0], r1.dir[1], r1.dir[2]);
    const float length = VecLength(d1);
    if (!(length * 1e-6f < length)) return;
    tn::DebugOutF("\nTime(%g - %g), Tilt(%g,%g,%g)\n", double(s), double(t), double(d1.x), double(d1.y),
                  double(d1.z));
    CTrackBall& tb = m_transform.m_trackBall;
    if (centrifugal == 1) {
        const Float3 a(p->centrifugalVector[0], p->centrifugalVector[1], p->centrifugalVector[2]);
        VecNormalize(d0);
        VecNormalize(d1);
        const float cosA = VecDot(d0, d1);
        const float sinA = VecDot(a, VecCross(d0, d1));
        if (VecDot(a, a) > 1e-8f && std::abs(sinA) > 1e-8f) tb.SetRotation(cosA, sinA, a, 1);
        return;
    }
    // The screen's downward direction in model coordinates.
    const float* e = tb.m_rotation.m;
    Float3 g(-e[1], -e[5], -e[9]);
    VecNormalize(g);
    VecNormalize(d1);
    const float cosA = VecDot(g, d1);
    const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    Float3 axis = VecCross(g, d1);
    if (VecDot(axis, axis) > 1e-8f && std::abs(sinA) > 1e-8f) {
        tb.SetRotation(cosA, sinA, axis, 0);
    } else if (cosA < 0.0f) {
        // Straight up the screen: half a turn about the series' own axis.
        axis = VecCross(d1, Float3(series.axis[0], series.axis[1], series.axis[2]));
        tb.SetRotation(cosA, sinA, axis, 0);
    }
}

// ---- commands ----------------------------------------------------------------------------

void CTQPostView::RegisterPlayCommands() {
    using tn::ui::CCmdUI;
    auto resultShown = [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && (doc->m_nMainType == MainType::kFinal || doc->m_nMainType == MainType::kProgress));
    };
    OnCommand(ID_STOP, [this] { OnMovieStop(); });
    for (int id : {ID_STOP, ID_NEXT_STEP, ID_PREVIOUS_STEP, ID_REWIND, ID_FORWARD, ID_RECORD})
        tn::ui::CCmdTarget::OnUpdate(id, resultShown);
    tn::ui::CCmdTarget::OnUpdate(ID_PLAY, [this, resultShown](CCmdUI& ui) {
        resultShown(ui);
        ui.SetCheck((m_nTimerFlags & kTimerPlay) ? 1 : 0);
    });
    OnCommand(ID_LOOP, [this] {
        if (CTQPostDoc* doc = GetDocument()) doc->m_bLoop = !doc->m_bLoop;
    });
    tn::ui::CCmdTarget::OnUpdate(ID_LOOP, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc != nullptr);
        ui.SetCheck(doc && doc->m_bLoop ? 1 : 0);
    });
    OnCommand(ID_FAST_MOVING, [this] {
        if (CTQPostDoc* doc = GetDocument()) doc->m_bFastMoving = !doc->m_bFastMoving;
    });
    tn::ui::CCmdTarget::OnUpdate(ID_FAST_MOVING, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc != nullptr);
        ui.SetCheck(doc && doc->m_bFastMoving ? 1 : 0);
    });
    OnCommand(ID_SPINNING, [this] {
        const bool was = m_showState.spin != 0;
        m_showState.spin = was ? 0 : 1;
        if (was && (m_nTimerFlags & kTimerSpin)) StopTimers(kTimerSpin);
    });
    tn::ui::CCmdTarget::OnUpdate(ID_SPINNING, [this](CCmdUI& ui) {
        ui.Enable(!(m_nTimerFlags & kTimerPlay));
        ui.SetCheck(m_showState.spin ? 1 : 0);
    });
    auto streamAnimationAllowed = [this] {
        CTQPostDoc* doc = GetDocument();
        return doc && doc->m_nMainType == MainType::kProgress &&
               doc->m_nResultType == ProgressType::kVelocity && m_showState.showStreamline == 1;
    };
    OnCommand(ID_STREAMLINE_ANIMATION, [this, streamAnimationAllowed] {
        if (!streamAnimationAllowed()) return;
        if (m_nStreamPhase != 0) {
            if (m_nTimerFlags & kTimerStream) StopTimers(kTimerStream);
            m_nStreamPhase = 0;
            Invalidate(true);
        } else {
            // The first tick draws the first phase.
            StartTimers(kTimerStream);
        }
    });
    tn::ui::CCmdTarget::OnUpdate(ID_STREAMLINE_ANIMATION, [this, streamAnimationAllowed](CCmdUI& ui) {
        ui.Enable(streamAnimationAllowed());
        ui.SetCheck(m_nStreamPhase ? 1 : 0);
    });
    OnCommand(ID_GRAVITY_DIRECTION, [this] {
        PushUndo();
        CShowState& s = m_showState;
        if (!s.holdGravity || s.setCentrifugal) {
            s.holdGravity = 1;
            s.setCentrifugal = 0;
        } else {
            s.holdGravity = 0;
        }
        ApplyGravityOrientation(s.setCentrifugal);
        Invalidate(false);
    });
    tn::ui::CCmdTarget::OnUpdate(ID_GRAVITY_DIRECTION, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(theResultProject && doc && doc->HasDirectionSeries());
        ui.SetCheck(m_showState.setCentrifugal != 1 && m_showState.holdGravity ? 1 : 0);
    });
    OnCommand(ID_CENTRIFUGAL, [this] {
        PushUndo();
        CShowState& s = m_showState;
        if (!s.holdGravity) {
            s.holdGravity = 1;
            s.setCentrifugal = 1;
        } else if (s.setCentrifugal) {
            s.holdGravity = 0;
            s.setCentrifugal = 0;
        } else {
            s.setCentrifugal = 1;
        }
        ApplyGravityOrientation(s.setCentrifugal);
        Invalidate(false);
    });
    tn::ui::CCmdTarget::OnUpdate(ID_CENTRIFUGAL, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(theResultProject && doc && doc->HasCentrifugalSeries());
        ui.SetCheck(m_showState.setCentrifugal && m_showState.holdGravity ? 1 : 0);
    });
}

} // namespace tn::view
