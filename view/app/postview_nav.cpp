// The result view's camera by mouse, wheel, keys and the rotation tool, the animated turns,
// the six axis views and the one-step camera undo and redo.
//
// Button state: 3 idle -> 0 left down -> 3, or 3 -> 2 middle down -> 3; a second button while
// one is down is ignored. The turn timer (8) blocks presses and moves until its ten steps end.
// Camera states are saved (PushUndo) before a left press in the navigation modes, a middle
// press, the first wheel notch of a burst, the first size message of a resize, the rotation
// tool's arrows, Rotate Left/Right, Reset View, Gravity Direction and Centrifugal; each of
// the undo and redo lists keeps only the last saved camera.
#include "view/app/postview.h"

#include "common/gl/navmath.h"
#include "platform/base/debuglog.h"
#include "platform/gl/glapi.h"
#include "platform/ui/mdiframe.h"
#include "view/app/mainframe.h"
#include "view/app/viewcommands.h"
#include "view/document/streamseeds.h"
#include "view/render/operation.h"
#include "view/results/resultproject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace tn::view {

namespace {

// Packs Qt's button and modifier sets into one MK_ bit mask, so a left drag with Shift gives
// MK_LBUTTON | MK_SHIFT. Qt's buttons() on a release no longer holds the button just let go, which
// is why the release handlers choose by event->button() and not by these flags.
unsigned Flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= CTQPostView::MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= CTQPostView::MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= CTQPostView::MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= CTQPostView::MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= CTQPostView::MK_CONTROL;
    return f;
}

// Rounds down instead of towards zero: x = -0.4 becomes -1, not 0, so a position just outside the
// left or top edge stays outside and PointPick rejects it.
CPoint At(const QPointF& p) {
    return CPoint{int(std::floor(p.x())), int(std::floor(p.y()))};
}

// A range test, so it depends on the numeric order of the mode constants: a new mode placed
// between kModeMeasure and kModeSeeds would count as a pick mode and lose the camera drags and
// most keys.
bool PickMode(int mode) {
    return mode >= kModeMeasure && mode <= kModeSeeds;
}

} // namespace

// ---- Qt events into the handlers ---------------------------------------------------------

void CTQPostView::mousePressEvent(QMouseEvent* event) {
    const unsigned flags = Flags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(flags, At(event->position()));
    else if (event->button() == Qt::MiddleButton)
        OnMButtonDown(flags, At(event->position()));
    tn::ui::CView::mousePressEvent(event);
}

void CTQPostView::mouseMoveEvent(QMouseEvent* event) {
    const CPoint p = At(event->position());
    // While the tracker runs it takes the moves itself. OnMouseMove is skipped, so the camera and
    // m_ptLast stay as they were.
    if (tracker_.IsTracking()) {
        tracker_.Move(p.x, p.y);
        return;
    }
    OnMouseMove(Flags(event->buttons(), event->modifiers()), p);
}

void CTQPostView::mouseReleaseEvent(QMouseEvent* event) {
    const CPoint p = At(event->position());
    // A legend drag ends here and not in OnLButtonUp: OnLButtonDown returned before it set the
    // button state, which is therefore still 3. It also set capture_ without grabbing the mouse,
    // so clearing the flag is enough and there is no grab to release.
    if (event->button() == Qt::LeftButton && tracker_.IsTracking()) {
        capture_ = false;
        const bool changed = tracker_.End(p.x, p.y);
        unsetCursor();
        CTQPostDoc* doc = GetDocument();
        // The document's legend rectangle is written when End reports a change, so a plain click
        // on the legend leaves the stored one alone.
        if (changed && doc) {
            const XorRect r = tracker_.m_rect;
            doc->m_legend.m_state.legendRect = CRect{r.left, r.top, r.right, r.bottom};
        }
        // The frame at once with the legend where it now is, then the handles over it.
        Invalidate(false);
        PaintFrame();
        OverlayXor([this](int w, int h) { DrawTrackerHandles(tracker_, w, h); });
        return;
    }
    const unsigned flags = Flags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(flags, p);
    else if (event->button() == Qt::MiddleButton)
        OnMButtonUp(flags, p);
    tn::ui::CView::mouseReleaseEvent(event);
}

void CTQPostView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The double-click test runs before the press because it needs capture_ to be false, and
        // the press may set it. Without the press, the release that follows would find button
        // state 3 and be ignored.
        OnLButtonDblClk(Flags(event->buttons(), event->modifiers()), At(event->position()));
        // A double click is also a press (as the window system sends it).
        OnLButtonDown(Flags(event->buttons(), event->modifiers()), At(event->position()));
        return;
    }
    tn::ui::CView::mouseDoubleClickEvent(event);
}

void CTQPostView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A purely horizontal scroll has a vertical delta of 0 and is dropped here, so it neither
    // starts a wheel burst nor takes an undo entry.
    if (delta != 0) OnMouseWheel(Flags(event->buttons(), event->modifiers()), delta, At(event->position()));
    event->accept();
}

void CTQPostView::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key());
    event->accept();
}

// ---- capture and mode --------------------------------------------------------------------

void CTQPostView::SetCapture() {
    OnSetCursor();
    // Repeated calls are harmless, since the grab is taken once. A hidden widget cannot grab the
    // mouse in Qt, yet capture_ is still set so that the drag logic works the same.
    if (!capture_) {
        capture_ = true;
        if (isVisible()) grabMouse();
    }
}

void CTQPostView::ReleaseCapture() {
    if (capture_) {
        capture_ = false;
        // The grab is released only if this view holds it: capture_ can be set without one, by a
        // legend drag or while the view is hidden.
        if (QWidget::mouseGrabber() == this) releaseMouse();
    }
    // Panning ends with the capture. OnMouseMove keeps panning for as long as this flag is set, so
    // a flag left on would make the view follow the mouse with no button down.
    m_bPanning = 0;
    OnSetCursor();
}

void CTQPostView::SwitchMode(int mode) {
    // The dialogs close while m_nMouseMode still holds the old mode. Choosing the current mode
    // again leaves them open.
    if (m_nMouseMode != mode) ClosePickDialogs();
    m_nMouseMode = mode;
}

// ---- left button -------------------------------------------------------------------------

void CTQPostView::OnLButtonDown(unsigned flags, CPoint point) {
    // The rotation tool first: a press on it is its own.
    if (m_showState.showRotationTool && m_mouseAction.OnButtonDown(point.x, point.y)) {
        // The button state stays 3 for a press on the tool. The release is recognised by
        // IsCaptured(), which OnLButtonUp tests before the button state. As this comes ahead of
        // the timer test below, the tool also takes presses during an animated turn.
        m_mouseAction.SetCaptured(1);
        Invalidate(true);
        return;
    }
    // A press refused here changes no state, so its release finds the button state unequal to 0
    // and is dropped as well.
    if (m_nButtonState != 3 || (m_nTimerFlags & kTimerTurn)) return;
    // The spin pauses while the button is held; OnLButtonUp starts it again if the mode is then
    // kModeRotate and spin is still on.
    if (m_showState.spin && (m_nTimerFlags & kTimerSpin)) StopTimers(kTimerSpin);
    if (DragLegend(point.x, point.y)) {
        capture_ = true;
        return;
    }
    m_nButtonState = 0;
    m_zoomRect.Reset();
    m_ptLast = point;
    CTQPostDoc* doc = GetDocument();
    const bool sectionActive = doc && doc->m_section.IsActive();
    // The section gets the press before the mode does. When SectionPress accepts it, no undo entry
    // is saved, because the section is dragged and not the camera. Pick modes and the section
    // detail view skip this test.
    if (sectionActive && !m_showState.sectionDetail && !PickMode(m_nMouseMode) && SectionPress(point)) {
        m_bSectionDrag = 1;
        SetCapture();
        return;
    }
    switch (m_nMouseMode) {
    case kModeMeasure:
    case kModeLineData:
    case kModeTrack:
        ProbeButtonDown(flags, point);
        break;
    case kModeSeeds:
        if (sectionActive) {
            ProbeMouseMove(flags, point); // the cell's read-out in the seed window
            // The read-out above is updated even while the document is busy, but no seed is picked
            // then.
            if (!doc->m_bBusy && PickSeed(point.x, point.y)) Invalidate(false);
        } else {
            SetCapture();
        }
        break;
    default:
        // Saved before anything moves, so one undo brings back the camera from before the whole
        // drag. A click without a move saves too and replaces the single entry held.
        PushUndo();
        // Clears the angle left by the previous drag, so a press without a move does not carry it
        // on.
        m_transform.m_trackBall.m_angle = 0.0f;
        // An armed zoom becomes a live one at the press. m_ptZoomOrigin keeps the fixed corner of
        // the rectangle, while m_ptLast follows the mouse.
        if (m_nMouseMode == kModeZoomArmed) {
            SwitchMode(kModeZoomWindow);
            m_ptZoomOrigin = point;
        }
        SetCapture();
        break;
    }
}

// The order of the tests is the priority: the rotation tool, a running turn, a pan under way, the
// section plane, the pick modes and last the camera drags. m_ptLast is the previous position that
// the drag steps measure from, so each step must run before it is updated.
void CTQPostView::OnMouseMove(unsigned flags, CPoint point) {
    if (m_mouseAction.IsCaptured()) {
        m_bToolDragging = 1;
        m_mouseAction.OnMouseMove(point.x, point.y);
        Invalidate(true);
        return;
    }
    if (m_nTimerFlags & kTimerTurn) return;
    // Once a pan has begun it lasts until ReleaseCapture, even if Shift is let go on the way.
    // Standing before the pick mode test, it also lets the middle button pan in the pick modes.
    if (m_bPanning) {
        PanByMouse(point);
        m_ptLast = point;
        return;
    }
    CTQPostDoc* doc = GetDocument();
    // No button is required here, so a visible plane can follow a mouse that merely hovers. If
    // SectionFollow declines, the move goes on to the probe or the camera.
    if (doc && doc->m_section.IsActive() && doc->m_section.IsPlaneVisible() && !m_showState.sectionDetail &&
        !PickMode(m_nMouseMode) && SectionFollow(point)) {
        Invalidate(false);
        m_ptLast = point;
        return;
    }
    // The probe gets moves without a capture, so it follows the mouse before any press.
    if (PickMode(m_nMouseMode)) ProbeMouseMove(flags, point);
    if (!PickMode(m_nMouseMode) && capture_) {
        if ((flags & MK_LBUTTON) && (flags & MK_SHIFT)) m_bPanning = 1;
        // Ctrl changes the mode itself, so the drag goes on zooming after Ctrl is let go, until
        // the release. With Shift and Ctrl together the mode changes too, but the pan test below
        // wins.
        if ((flags & MK_LBUTTON) && (flags & MK_CONTROL) && m_nMouseMode != kModeZoomDrag) {
            SwitchMode(kModeZoomDrag);
            OnSetCursor();
        }
        if (flags & MK_MBUTTON) m_bPanning = 1;
        if (m_bPanning) {
            PanByMouse(point);
        } else {
            switch (m_nMouseMode) {
            case kModeRotate:
                // The section detail view cannot be turned by this drag; panning and zooming still
                // work there.
                if (!m_showState.sectionDetail) {
                    m_transform.m_trackBall.Drag(m_showState.holdGravity, m_showState.setCentrifugal, point,
                                                 m_ptLast, CSize{m_nWidth, m_nHeight});
                    Invalidate(false);
                }
                break;
            case kModeZoomDrag:
                ZoomByMouse(point);
                break;
            case kModeZoomWindow: {
                // Height over width, 0.75 for a view of 800 by 600. A width below 2 counts as 1,
                // which avoids a division by zero.
                const float aspect = float(m_nHeight) / float(m_nWidth < 2 ? 1 : m_nWidth);
                const RBPoint anchor{m_ptZoomOrigin.x, m_ptZoomOrigin.y}, now{point.x, point.y},
                    before{m_ptLast.x, m_ptLast.y};
                m_zoomRect.Set(now, anchor, m_nWidth, m_nHeight, aspect);
                // The drawing needs both the previous and the present mouse point, so m_ptLast
                // must still hold the previous one. The rectangle goes over the finished frame,
                // and no repaint of the scene is requested.
                OverlayXor([&](int, int) { m_zoomRect.Draw(anchor, before, now); });
                break;
            }
            case kModeAxialRotate: {
                const CResultProject* p = theResultProject;
                // The turn is about the tilting origin while gravity is held and a project exists,
                // otherwise about the camera's centre.
                const Float3 c = m_showState.holdGravity && p
                                     ? Float3(p->tiltingOrigin[0], p->tiltingOrigin[1], p->tiltingOrigin[2])
                                     : m_transform.m_center;
                double wx = 0, wy = 0, wz = 0;
                if (gluProject(c.x, c.y, c.z, m_dModelview, m_dProjection, m_nViewport, &wx, &wy, &wz)) {
                    // gluProject counts y from the bottom and the mouse counts from the top, so y
                    // is flipped: with a viewport 600 high, wy = 150 becomes 450. The angle is
                    // then measured around that point from the previous to the present mouse
                    // position.
                    const float angle = tn::gl::AxialDragAngle(float(wx), float(m_nViewport[3] - wy),
                                                               m_ptLast.x, m_ptLast.y, point.x, point.y);
                    CTrackBall& tb = m_transform.m_trackBall;
                    tb.m_axis = Float3(0, 0, 1);
                    // The new turn is the left factor, applied on top of the present rotation
                    // about the view's own z axis and not about an axis of the model.
                    tb.m_rotation = MatProduct(RotationMatrix(-angle, Float3(0, 0, 1)), tb.m_rotation);
                    Invalidate(false);
                }
                break;
            }
            default:
                break;
            }
        }
    }
    m_ptLast = point;
}

void CTQPostView::OnLButtonUp(unsigned flags, CPoint point) {
    if (m_mouseAction.IsCaptured()) {
        m_bToolDragging = 0;
        // An armed arrow posts its message; the adapter's answer is the new captured state.
        m_mouseAction.SetCaptured(m_mouseAction.OnButtonUp(point.x, point.y));
        Invalidate(true);
        return;
    }
    // Pairs the release with an accepted left press: if the press was ignored, or the middle
    // button is the one held, nothing happens.
    if (m_nButtonState != 0) return;
    // Set before the turn test, so a release during a turn still brings the button state back to
    // idle.
    m_nButtonState = 3;
    if (m_nTimerFlags & kTimerTurn) return;
    CTQPostDoc* doc = GetDocument();
    OnSetCursor();
    switch (m_nMouseMode) {
    case kModeMeasure:
    case kModeTrack:
    case kModeLineData:
    case kModeSeeds:
        ProbeButtonUp(flags, point);
        break;
    default:
        if (!capture_) break;
        if (m_bSectionDrag) SectionRelease();
        if (m_nMouseMode == kModeRotate && m_showState.spin && !(m_nTimerFlags & kTimerSpin))
            StartTimers(kTimerSpin);
        else if (m_nMouseMode == kModeZoomWindow)
            ZoomWindow();
        else if (m_nMouseMode == kModePickCenter || m_nMouseMode == kModeOperation) {
            float at[3];
            // A pick goes to the running operation if there is one. Otherwise the point becomes
            // the new centre and the pan offsets are zeroed, since an old pan would still shift
            // the view away from it. A miss changes nothing.
            if (PointPick(point, at)) {
                if (COperation* op = GetOperation()) {
                    op->PickPoint(1, at);
                } else {
                    m_transform.m_center = Float3(at[0], at[1], at[2]);
                    m_transform.m_panOffsetX = m_transform.m_panOffsetY = 0.0f;
                    SetProjection();
                }
            }
        }
        // Without an operation, zoom window, zoom drag, centre picking and axial rotation each
        // last for one drag and fall back to rotation here. With an operation the mode is left
        // alone.
        if (COperation* op = GetOperation())
            op->OnLButtonUp(flags, point.x, point.y);
        else
            SwitchMode(kModeRotate);
        break;
    }
    if (capture_) ReleaseCapture();
    if (doc) OnSetCursor();
    // Each measurement or scan line is one press and release.
    m_picker.ClearPoints();
    Invalidate(false);
}

void CTQPostView::ZoomWindow() {
    // The dragged rectangle's height alone sets the new scale; its centre becomes the middle.
    const RBBox r = m_zoomRect.rect;
    // A rectangle under 3 pixels in either direction counts as a click and leaves the camera
    // alone.
    if (r.right - r.left >= 3 && r.bottom - r.top >= 3) {
        const int w = m_nWidth, h = m_nHeight;
        float hw = 0, hh = 0;
        // Read before m_scaleFactor changes, because the pixel offsets below refer to the view as
        // it was when the rectangle was drawn.
        HalfExtents(hw, hh);
        // The distance in pixels from the view's middle to the rectangle's, times the model length
        // of one pixel. With w = 800 and hw = 4 a pixel is 0.01; a rectangle from x = 500 to 700
        // has its middle at 600, 200 pixels off, so the pan grows by 2. The y line subtracts
        // because window y grows downwards.
        m_transform.m_panOffsetX += float((r.right + r.left) / 2 - w / 2) * 2.0f * hw / float(w);
        m_transform.m_panOffsetY -= float((r.bottom + r.top) / 2 - h / 2) * 2.0f * hh / float(h);
        // A smaller factor is a closer view: a rectangle 150 pixels high in a view of 600 leaves a
        // quarter of the old factor.
        m_transform.m_scaleFactor = float(r.bottom - r.top) / float(h) * m_transform.m_scaleFactor;
        SetProjection();
        Invalidate(false);
    }
}

bool CTQPostView::PointPick(CPoint point, float out[3]) {
    // The depth of the finished frame's framebuffer (the frame is drawn first when the view
    // was invalidated); the background and the clipping planes give no point.
    PaintFrame();
    if (MakeWindowCurrent() != 1) return false;
    // OpenGL counts rows from the bottom: in a view 600 high, y = 0 is row 599 and y = 599 is row
    // 0.
    const int row = m_nHeight - 1 - point.y;
    if (point.x < 0 || point.x >= m_nWidth || row < 0 || row >= m_nHeight) return false;
    // Starts at 1, a depth the test below rejects, so a read that writes nothing gives no point.
    float depth = 1.0f;
    glReadPixels(point.x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Put as a negated range so that a NaN is rejected along with depths of 0.1 or less and 0.9 or
    // more.
    if (!(depth > 0.1f && depth < 0.9f)) return false;
    double x = 0, y = 0, z = 0;
    if (!gluUnProject(point.x, row, depth, m_dModelview, m_dProjection, m_nViewport, &x, &y, &z))
        return false;
    out[0] = float(x);
    out[1] = float(y);
    out[2] = float(z);
    return true;
}

// ---- middle button and wheel -------------------------------------------------------------

void CTQPostView::OnMButtonDown(unsigned, CPoint point) {
    if (m_nButtonState != 3) return;
    // Set even during a turn, so that the matching release is still recognised; in that case no
    // undo entry is saved and no pan starts.
    m_nButtonState = 2;
    m_ptLast = point;
    if (m_nTimerFlags & kTimerTurn) return;
    PushUndo();
    // Set at the press, so the first move already pans, whatever the mouse mode.
    m_bPanning = 1;
    SetCapture();
}

void CTQPostView::OnMButtonUp(unsigned, CPoint) {
    if (m_nButtonState != 2) return;
    m_nButtonState = 3;
    if (m_nTimerFlags & kTimerTurn) return;
    // Also clears m_bPanning, which ends the pan.
    ReleaseCapture();
    Invalidate(false);
}

void CTQPostView::OnMouseWheel(unsigned flags, int delta, CPoint point) {
    // No zoom while a button is held. A running turn does not block the wheel: TurnStep writes the
    // rotation and leaves the scale alone, so the two do not clash.
    if (m_nButtonState != 3 || flags == MK_MBUTTON) return;
    m_ptLast = point;
    // A burst of notches (each within 500 ms of the last) is one undo entry.
    if (m_nTimerFlags & kTimerWheel)
        StopTimers(kTimerWheel);
    else
        PushUndo();
    // Started again at each notch, so the burst lasts until the wheel has rested for the whole
    // interval.
    StartTimers(kTimerWheel);
    // One notch is one Zoom Out (forward, as Page Up) or Zoom In (back, as Page Down) step, as
    // in the pre-processor: a notch back undoes a notch forward exactly.
    const float step = std::pow(1.05f, std::fabs(float(delta)) / 120.0f);
    if (delta > 0)
        m_transform.m_scaleFactor *= step;
    else
        m_transform.m_scaleFactor /= step;
    SetProjection();
    Invalidate(false);
}

void CTQPostView::OnLButtonDblClk(unsigned, CPoint point) {
    if (m_showState.showRotationTool && m_navigator.shown && !capture_ &&
        m_navigator.HitTest(point.x, point.y) == 7)
        emit NavigatorMessage(2131);
}

// ---- pan, zoom, turns --------------------------------------------------------------------

void CTQPostView::PanByMouse(CPoint point) {
    const int w = std::max(1, m_nWidth), h = std::max(1, m_nHeight);
    float hw = 0, hh = 0;
    HalfExtents(hw, hh);
    // Pixels times model length per pixel, with the sign that makes the model follow the mouse.
    // With w = 800 and hw = 4, a move of 10 pixels to the right lowers the x offset by 0.1. The
    // caller must update m_ptLast afterwards, or the same distance is added again.
    m_transform.m_panOffsetX += float(m_ptLast.x - point.x) * 2.0f * hw / float(w);
    m_transform.m_panOffsetY -= float(m_ptLast.y - point.y) * 2.0f * hh / float(h);
    SetProjection();
    Invalidate(false);
}

void CTQPostView::ZoomByMouse(CPoint point) {
    const float w = float(std::max(1, m_nWidth)), h = float(std::max(1, m_nHeight));
    // The mean of the vertical and horizontal shares of the view, added to 1. In a view 600 high,
    // 60 pixels up gives 0.1 * 0.5 + 1 = 1.05, which zooms out; 60 pixels down gives 0.95, which
    // zooms in. Left acts like up and right like down.
    m_transform.m_scaleFactor *=
        (float(m_ptLast.y - point.y) / h + float(m_ptLast.x - point.x) / w) * 0.5f + 1.0f;
    SetProjection();
    Invalidate(false);
}

// Turns below 15 degrees are applied at once, larger ones through the turn timer: 10 jumps, 15 is
// animated. No undo entry is saved here; OnNavRotate does that before the call.
void CTQPostView::TurnView(float angle, int axis) {
    CTrackBall& tb = m_transform.m_trackBall;
    if (std::abs(angle) < 15.0f) {
        tb.RotateAboutAxis(angle, axis);
        Invalidate(false);
        return;
    }
    // The trackball is turned once just to compute the target and is then put back, so that the
    // animation begins from the rotation on screen. Both end matrices must be stored before the
    // timer starts, because TurnStep reads them at each tick.
    const TMatrix start = tb.m_rotation;
    tb.RotateAboutAxis(angle, axis);
    std::copy(start.m, start.m + 16, m_turnStart);
    std::copy(tb.m_rotation.m, tb.m_rotation.m + 16, m_turnTarget);
    tb.m_rotation = start;
    StartTimers(kTimerTurn);
}

// Each step interpolates afresh between the stored ends and not from the last frame, so rounding
// does not build up. Step 1 is a tenth of the way, step 5 half, and step 10 uses the fraction 1.0,
// the target itself.
void CTQPostView::TurnStep() {
    const tn::gl::Quaternion q =
        tn::gl::QuaternionSlerp(tn::gl::MatrixToQuaternion(m_turnStart),
                                tn::gl::MatrixToQuaternion(m_turnTarget), float(m_nTurnStep) / 10.0f);
    float m[16];
    tn::gl::QuaternionToMatrix(q, m);
    m_transform.m_trackBall.m_rotation.SetArray(m);
    SetProjection();
    Invalidate(false);
    if (m_nTurnStep != 10) {
        ++m_nTurnStep;
        return;
    }
    if (m_nTimerFlags & kTimerTurn) StopTimers(kTimerTurn); // sets the step back to 1
}

void CTQPostView::AlignToSection() {
    CTQPostDoc* doc = GetDocument();
    if (!doc) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CResultProject* p = theResultProject;
    const Float3 c = m_showState.holdGravity && p
                         ? Float3(p->tiltingOrigin[0], p->tiltingOrigin[1], p->tiltingOrigin[2])
                         : m_transform.m_center;
    double wx = 0, wy = 0, wz = 0, ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    // Finds the view's directions in model space by moving the centre's window position one unit
    // in depth (a) and one pixel up (b) and projecting both back. If one of the three calls fails,
    // no turn starts, but the cursor is still restored below.
    if (gluProject(c.x, c.y, c.z, m_dModelview, m_dProjection, m_nViewport, &wx, &wy, &wz) &&
        gluUnProject(wx, wy, wz + 1, m_dModelview, m_dProjection, m_nViewport, &ax, &ay, &az) &&
        gluUnProject(wx, wy + 1, wz, m_dModelview, m_dProjection, m_nViewport, &bx, &by, &bz)) {
        Float3 a(float(ax) - c.x, float(ay) - c.y, float(az) - c.z),
            b(float(bx) - c.x, float(by) - c.y, float(bz) - c.z);
        VecNormalize(a);
        VecNormalize(b);
        // The third axis completes a right-handed frame. In an unrotated view with depth growing
        // away from the viewer, b = (0, 1, 0) and a = (0, 0, -1), so r = (-1, 0, 0), which points
        // left.
        Float3 r = VecCross(b, a);
        VecNormalize(r);
        const float v[16] = {r.x, r.y, r.z, 0, b.x, b.y, b.z, 0, a.x, a.y, a.z, 0, 0, 0, 0, 1};
        float sInverse[16];
        tn::gl::InvertMatrix(doc->m_section.m_state.matTransform.m, sInverse);
        TMatrix V, S;
        V.SetArray(v);
        S.SetArray(sInverse);
        // The target combines the present rotation, the view's frame and the inverse of the
        // section's matrix. It is handed to the same ten-step turn that TurnView uses, so the
        // camera swings round instead of jumping.
        const TMatrix T = MatProduct(MatProduct(m_transform.m_trackBall.m_rotation, V), S);
        std::copy(m_transform.m_trackBall.m_rotation.m, m_transform.m_trackBall.m_rotation.m + 16,
                  m_turnStart);
        std::copy(T.m, T.m + 16, m_turnTarget);
        StartTimers(kTimerTurn);
    }
    QApplication::restoreOverrideCursor();
}

// ---- undo and redo -----------------------------------------------------------------------

void CTQPostView::PushUndo() {
    m_undoList.push_back(m_transform);
    while (m_undoList.size() > 1)
        m_undoList.pop_front();
    tn::DebugOut("PushUndo()\n");
}

void CTQPostView::PushRedo() {
    m_redoList.push_back(m_transform);
    while (m_redoList.size() > 1)
        m_redoList.pop_front();
    tn::DebugOut("PushRedo()\n");
}

// Held gravity or the section detail view locks the camera, unless setCentrifugal is 1. So gravity
// alone locks it, and gravity with centrifugal does not. Undo, redo and the axis views ask this;
// mouse drags, the wheel and ResetView do not.
bool CTQPostView::IsCameraLocked() const {
    return (m_showState.holdGravity || m_showState.sectionDetail) && m_showState.setCentrifugal != 1;
}

void CTQPostView::UndoView() {
    if (m_undoList.empty() || IsCameraLocked()) return;
    // The present camera is saved for redo before it is overwritten. With A saved and B shown,
    // undo shows A and keeps B for redo; a second undo finds its list empty and does nothing,
    // while redo brings B back and saves A again.
    PushRedo();
    m_transform.Copy(m_undoList.back());
    m_undoList.pop_back();
    SetProjection();
    if (CTQPostDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, tn::ui::MakeHint(kHintStopTimers));
    Invalidate(false);
}

void CTQPostView::RedoView() {
    if (m_redoList.empty() || IsCameraLocked()) return;
    // The mirror of UndoView: the present camera must reach the undo list before the copy replaces
    // it.
    PushUndo();
    m_transform.Copy(m_redoList.back());
    m_redoList.pop_back();
    SetProjection();
    if (CTQPostDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, tn::ui::MakeHint(kHintStopTimers));
    Invalidate(false);
}

// ---- axis views --------------------------------------------------------------------------

void CTQPostView::SetAxisView(int view) {
    if (IsCameraLocked()) return;
    float m[16];
    // An index with no matrix leaves the camera as it was, since nothing has been written yet. A
    // valid one is applied at once, without the animated turn and without an undo entry.
    if (!tn::gl::AxisViewMatrix(view, m)) return;
    m_transform.m_metricMode = 1;
    m_transform.m_trackBall.m_rotation.SetArray(m);
    SetProjection();
    Invalidate(false);
}

void CTQPostView::CycleViewPoint() {
    // Steps first and then shows, wrapping from 5 to 0. The index also advances while the camera
    // is locked, although SetAxisView then returns without a change.
    m_nViewPointIndex = m_nViewPointIndex + 1;
    if (m_nViewPointIndex >= 6) m_nViewPointIndex = 0;
    SetAxisView(m_nViewPointIndex);
}

// ---- the rotation tool -------------------------------------------------------------------

std::function<bool(QWidget*, float&)>& CTQPostView::EditNavAngleDialog() {
    // One function shared by all views, returned by reference so that other code can install the
    // dialog. While it is empty, OnNavEditAngle leaves the step angle unchanged.
    static std::function<bool(QWidget*, float&)> dialog;
    return dialog;
}

void CTQPostView::PostToolMessage(unsigned message) {
    emit NavigatorMessage(message);
}

// The messages come in pairs, one pair for each axis 0 to 2, with opposite signs. The third pair
// has the minus sign first, unlike the other two. Unknown numbers are ignored.
void CTQPostView::OnNavigatorMessage(unsigned message) {
    switch (message) {
    case 2125:
        OnNavRotate(+1, 0);
        break;
    case 2126:
        OnNavRotate(-1, 0);
        break;
    case 2127:
        OnNavRotate(+1, 1);
        break;
    case 2128:
        OnNavRotate(-1, 1);
        break;
    case 2129:
        OnNavRotate(-1, 2);
        break;
    case 2130:
        OnNavRotate(+1, 2);
        break;
    case 2131:
        OnNavEditAngle();
        break;
    case 2132:
        OnNavClose();
        break;
    default:
        break;
    }
}

void CTQPostView::OnNavRotate(int sign, int axis) {
    // Must come before TurnView: an animated turn changes the rotation over later timer ticks, and
    // the undo entry has to hold the camera from before the first of them.
    PushUndo();
    TurnView(float(sign) * m_navigator.stepAngle, axis);
}

void CTQPostView::OnNavEditAngle() {
    float step = m_navigator.stepAngle;
    // The dialog edits a copy, so stepAngle changes only if it returns true. The function is
    // tested first because calling an empty std::function throws.
    if (const auto& dialog = EditNavAngleDialog(); dialog && dialog(this, step)) m_navigator.stepAngle = step;
    m_navigator.activeRegion = 9;
    Invalidate(false);
}

void CTQPostView::OnNavClose() {
    // Both flags are needed: showRotationTool is what lets a press reach the tool, and the
    // double-click test also asks m_navigator.shown.
    m_showState.showRotationTool = 0;
    m_navigator.shown = false;
    Invalidate(false);
}

// ---- the section widget's share ----------------------------------------------------------

bool CTQPostView::SectionPress(CPoint point) {
    return SectionPress(point.x, point.y);
}

bool CTQPostView::SectionFollow(CPoint point) {
    return SectionMove(point.x, point.y);
}

// ---- keys --------------------------------------------------------------------------------

void CTQPostView::OnKeyDown(int key) {
    CTQPostDoc* doc = GetDocument();
    // Null when the main window is of another type; the keys that send commands then do nothing.
    auto* frame = dynamic_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    // In a pick mode only Escape, M and L act. Other keys stop here, so playback, undo and zoom
    // keys have no effect until the mode is left.
    if (PickMode(m_nMouseMode)) {
        if (key == Qt::Key_Escape) {
            SwitchMode(kModeRotate);
            unsetCursor();
            Invalidate(false);
        } else if ((key == Qt::Key_M || key == Qt::Key_L) && frame && doc && doc->m_section.IsActive()) {
            // The tool's own key leaves it, the other one switches tools.
            frame->SendCommand(key == Qt::Key_M ? ID_MEASURE_DISTANCE : ID_SCAN_LINE);
        }
        OnSetCursor();
        return;
    }
    // Stays null without a document, and the playback keys test it before use.
    CAniCon* controller = doc ? doc->m_pAniController.get() : nullptr;
    const bool sectionActive = doc && doc->m_section.IsActive();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is a toggle: it stops a running movie and otherwise sends the play command.
        if (m_nTimerFlags & kTimerPlay)
            OnMovieStop();
        else if (frame)
            frame->SendCommand(ID_PLAY);
        break;
    case Qt::Key_Home:
        if (controller) controller->First();
        break;
    case Qt::Key_End:
        if (controller) controller->Last();
        break;
    case Qt::Key_Left:
        if (controller) controller->Prev();
        break;
    case Qt::Key_Right:
        if (controller) controller->Next();
        break;
    case Qt::Key_A:
    case Qt::Key_Z:
        // As the menus name the keys: A Move Backward, Z Move Forward (the commands also step
        // a cut that sits at an end of the cells).
        if (sectionActive && frame) frame->SendCommand(key == Qt::Key_A ? ID_MOVE_BACKWARD : ID_MOVE_FORWARD);
        break;
    case Qt::Key_C:
        // Arms the zoom window; the next left press turns it into the live mode and sets its first
        // corner.
        SwitchMode(kModeZoomArmed);
        break;
    case Qt::Key_D:
        // The state keys go through hooks that may be empty. S also needs a document with a result
        // type set, while D asks for its hook alone.
        if (popStateKey) popStateKey();
        break;
    case Qt::Key_F:
        FitToWindow();
        Invalidate(false);
        break;
    case Qt::Key_L:
        if (sectionActive && frame) frame->SendCommand(ID_SCAN_LINE);
        break;
    case Qt::Key_M:
        if (sectionActive && frame) frame->SendCommand(ID_MEASURE_DISTANCE);
        break;
    case Qt::Key_Q:
        SwitchMode(kModePickCenter);
        break;
    case Qt::Key_R:
        ResetView();
        break;
    case Qt::Key_S:
        if (doc && doc->m_nMainType != MainType::kNone && pushStateKey) pushStateKey();
        break;
    case Qt::Key_V:
        UndoView();
        break;
    case Qt::Key_W:
        CenterOnModel();
        SetProjection();
        Invalidate(false);
        break;
    case Qt::Key_X:
        RedoView();
        break;
    default:
        break;
    }
    OnSetCursor();
}

void CTQPostView::ResetView() {
    // Saved first, so one undo brings back the old camera. The gravity and centrifugal flags
    // cleared below are not in the saved state, so undo leaves them off.
    PushUndo();
    CenterOnModel();
    m_showState.holdGravity = 0;
    m_showState.setCentrifugal = 0;
    m_transform.m_trackBall.SetIsometricRotation();
    FitToWindow();
    Invalidate(false);
}

} // namespace tn::view

namespace tn::view {

void CTQPostView::RegisterNavCommands() {
    // The six axis views and the View Point button, enabled while the camera may move.
    auto unlocked = [this](tn::ui::CCmdUI& ui) { ui.Enable(!IsCameraLocked()); };
    // The command ids must be consecutive from ID_AXIS_VIEW_FIRST, in the order of the view
    // indices 0 to 5. Each handler copies view by value; a reference would dangle once the loop is
    // over.
    for (int view = 0; view < 6; ++view) {
        OnCommand(ID_AXIS_VIEW_FIRST + view, [this, view] { SetAxisView(view); });
        tn::ui::CCmdTarget::OnUpdate(ID_AXIS_VIEW_FIRST + view, unlocked);
    }
    OnCommand(ID_VIEWPOINT_BUTTON, [this] { CycleViewPoint(); });
    tn::ui::CCmdTarget::OnUpdate(ID_VIEWPOINT_BUTTON, unlocked);
}

} // namespace tn::view
