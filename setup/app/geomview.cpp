/*
 * Shows one project in a view widget and turns Qt's mouse, key, paint and timer events and the
 * numbered menu commands into calls on a view core. The handlers mostly get that core from Core(),
 * which makes the painter on first need, has it prepare the core for the widget's size and copies
 * the document's flags and conditions into it; it gives null without a document, so callers test
 * it. Model changes come back through OnUpdate, viewpoint changes through an observer attached to
 * the document's manager. The entity commands work on the program-wide selection and finish in
 * AfterEntityChange, which refreshes the panes and the document's views. Calls to the frame go
 * through ViewHooks, whose members may be empty.
 */
#include "setup/app/geomview.h"

#include "common/controls/navangledlg.h"
#include "common/gl/axistriad.h"
#include "common/gl/measure.h"
#include "common/gl/qtglyphs.h"
#include "common/gl/texfont.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printpreview.h"
#include "setup/dialogs/addviewdlg.h"
#include "setup/dialogs/viewprint.h"
#include "libs/viewpoint/viewpoint.h"
#include "platform/tnbase/subject.h"
#include "platform/ui/ownermsg.h"
#include "setup/app/childfrm.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomviewpaint.h"
#include "setup/app/menus.h"
#include "setup/dialogs/entitypropdlg.h"
#include "setup/dialogs/modeless.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/entity/shape.h"
#include "setup/model/values/preference.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/prepdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/view/clipplane.h"
#include "setup/view/geomviewcore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPixmap>
#include <QToolBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <ctime>

namespace tn::setup {

using namespace tn::ui;

namespace {

// The commands the view core carries as they are (camera, display, section, visibility,
// render bits, the rotation tool's messages); the standard viewpoints are animated here.
const int kCoreCommands[] = {32801, 32802, 138,   32815, 32816, 32814, 33158, 33187, 33188, 32990, 32989,
                             2125,  2126,  2127,  2128,  2129,  2130,  2132,  61634, 32806, 32991, 32845,
                             32951, 32800, 32822, 32821, 61620, 33189, 33190, 32966, 33152, 33153, 33154,
                             33086, 33087, 33088, 33089, 32976, 413,   414,   415,   416,   417,   418};
// The section commands of the clip plane (the core's default branch).
const int kSectionFirst = 32863, kSectionLast = 32871;
// Visibility by type: Show / Hide / Toggle of Cast, Mold, Channel, Inserted, Attached, Exothermic.
const int kTypeVisibilityFirst = 61642, kTypeVisibilityLast = 61659;

// An entity merged from others holds a shape stamped by another entity.
bool IsMerged(const CEntity& e) {
    // Null shapes are skipped, and an entity without shapes does not count as merged. For an
    // entity of stamp 5, shapes stamped 5 and 5 give false, while 5 and 7 give true.
    return std::any_of(e.shapes.begin(), e.shapes.end(), [&](const auto& s) { return s && s->ownerStamp != e.stamp; });
}

// Reads the buffer as a 40-byte bitmap header, with the width at offset 4 and the height at offset
// 8, followed by 24-bit pixels in rows of w * 3 bytes: a picture 100 wide takes 300 bytes a row. A
// buffer of 40 bytes or fewer holds no pixels and gives a null image, which CopyToClipboard tests
// for. The rows are stored bottom up, hence the vertical flip; the flip also gives the image its
// own pixels, so it does not depend on the caller's buffer afterwards.
QImage DibImage(const std::vector<uint8_t>& dib) {
    if (dib.size() <= 40) return {};
    int32_t w = 0, h = 0;
    std::memcpy(&w, dib.data() + 4, 4);
    std::memcpy(&h, dib.data() + 8, 4);
    return QImage(dib.data() + 40, w, h, w * 3, QImage::Format_BGR888).mirrored(false, true);
}

// The fallback for RefreshCursor when no picture can be loaded for an id. An id not listed, 0
// included, gives the plain arrow.
Qt::CursorShape CursorShape(int id) {
    switch (id) {
    case 192: return Qt::OpenHandCursor;      // pan
    case 193: return Qt::CrossCursor;         // point pick
    case 194: return Qt::CrossCursor;         // zoom window
    case 195: return Qt::PointingHandCursor;  // gate / pin-vent pick
    case 196: return Qt::SizeVerCursor;       // zoom drag
    case 229: return Qt::SizeAllCursor;       // over the plane's handle
    case 230: return Qt::ClosedHandCursor;    // dragging the plane
    case 235: return Qt::SizeBDiagCursor;     // axial rotation
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// One set of hooks serves all views; it is created at the first call and its members stay empty
// until assigned, so they are tested before each use.
GeomViewHooks& ViewHooks() {
    static GeomViewHooks hooks;
    return hooks;
}

CTQGeomView::CTQGeomView(QWidget* parent) : CView(parent) {
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(10, 10);
    // Moves are wanted with no button held too: mouseMoveEvent passes them to the core and then
    // refreshes the cursor, which can so change as the pointer passes over something.
    setMouseTracking(true);
    // The timers are only set up here. Each is started by the action that needs it, and the spin,
    // animation and tilt ticks stop their own timer once their condition no longer holds.
    spinTimer_.setInterval(20);
    animationTimer_.setInterval(50);
    wheelTimer_.setInterval(300);
    wheelTimer_.setSingleShot(true);
    tiltTimer_.setInterval(100);
    connect(&spinTimer_, &QTimer::timeout, this, [this] { OnSpinTick(); });
    connect(&animationTimer_, &QTimer::timeout, this, [this] { OnAnimationTick(); });
    connect(&wheelTimer_, &QTimer::timeout, this, [this] {
        // The end of a wheel burst: both flags are cleared together, and the redraw replaces the
        // picture drawn while they were set.
        if (CTQGeomViewCore* core = Core()) core->fastMovingActive = core->wheelBurst = false;
        Redraw();
    });
    connect(&tiltTimer_, &QTimer::timeout, this, [this] { OnTiltTick(); });
    // The handlers look up the core and the document when they run, not now, so they can be
    // registered before the view has either.
    RegisterCommands();
    RegisterEntityCommands();
    RegisterDisplayCommands();
    // The view's texts (the summary, the triad's letters, labels) are drawn with Qt's font engine.
    InstallQtGlyphs();
    // The triads' letters are bitmap lists of the same glyphs; each view target makes its own
    // (released with the target, see geomviewpaint.cpp).
    CAxis::SetLabelFontBuilder(&UseFontBitmaps);
}

// Null when the view has no document or one of another class; the handlers below rely on this and
// return early.
CGeomDocument* CTQGeomView::GetDocument() const {
    return dynamic_cast<CGeomDocument*>(CView::GetDocument());
}

// The view as an observer of its document's viewpoint list.
class CTQGeomView::ViewpointObserver : public tnbase::IObserver {
public:
    explicit ViewpointObserver(CTQGeomView* view) : view_(view) {}
    int update(tnbase::ISubject* subject) override {
        view_->OnViewpointsChanged(subject);
        return 0;
    }

private:
    CTQGeomView* view_;
};

CTQGeomView::~CTQGeomView() {
    CloseExclusiveOnViewGone();
    // The manager holds a plain pointer to the observer, which dies with this view, so it is
    // detached first. A document that has already released its manager returns null from
    // Viewpoints(), and then there is nothing to detach from.
    if (observedDoc_ && observedDoc_->Viewpoints() && vpObserver_)
        observedDoc_->Viewpoints()->Detach(vpObserver_.get());
}

// Takes the core as it stands instead of calling Core(), so a notice to a view that has not built
// one yet creates and prepares nothing.
void CTQGeomView::OnViewpointsChanged(void* subject) {
    CGeomDocument* doc = GetDocument();
    CTQGeomViewCore* core = painter_ ? painter_->Core() : nullptr;
    if (!doc || !core || !doc->Viewpoints()) return;
    // Only the view that has the main frame's commands follows the pane.
    auto* frame = dynamic_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    // Without an MDI main frame there is no active view to compare with, and every view counts as
    // active.
    const bool active = !frame || frame->GetActiveView() == this;
    if (core->OnViewpointUpdate(*doc->Viewpoints(), static_cast<tnbase::ISubject*>(subject), active)) Redraw();
}

void CTQGeomView::AddUserViewpoint() {
    CGeomDocument* doc = GetDocument();
    CTQGeomViewCore* core = Core();
    if (!doc || !core || !doc->Viewpoints()) return;
    CAddViewDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const std::u16string name = dlg.m_strName.toStdU16String();
    // A result of 1 means the viewpoint was added; only then does the project have something new
    // to save.
    if (core->AddUserViewpoint(*doc->Viewpoints(), name.c_str()) == 1) doc->SetModifiedFlag(true);
}

// Removes the manager's current viewpoint, not one chosen here. The document is marked only when
// the manager reports a removal.
void CTQGeomView::DeleteViewpoint() {
    CGeomDocument* doc = GetDocument();
    if (doc && doc->Viewpoints() && doc->Viewpoints()->DelCurrent()) doc->SetModifiedFlag(true);
}

// Writes the viewpoints to a separate file of the user's choice. The project itself does not
// change, so it is not marked modified.
void CTQGeomView::SaveUserViewpoints() {
    CGeomDocument* doc = GetDocument();
    if (!doc || !doc->Viewpoints()) return;
    const QString path = GetSaveFileName(this, "xml", "xml files(*.xml)|*.xml||");
    if (path.isEmpty()) return;
    if (doc->Viewpoints()->SaveFile(path.toStdU16String().c_str()) != 1)
        AfxMessageBox("Failed to save the viewpoints to " + path, MB_OK | MB_ICONERROR);
}

void CTQGeomView::LoadUserViewpoints() {
    CGeomDocument* doc = GetDocument();
    if (!doc || !doc->Viewpoints()) return;
    const QString path = GetOpenFileName(this, "xml", "xml files(*.xml)|*.xml||");
    if (path.isEmpty()) return;
    // The loaded viewpoints go into the project's own manager, so the project has to be saved
    // again. 1 is the success value here, as in the document's own load function.
    if (doc->Viewpoints()->LoadFile(path.toStdU16String().c_str()) == 1) doc->SetModifiedFlag(true);
}

// Returns the core ready for use, or null when there is no document or the painter cannot prepare
// one. It runs before each picture and in most handlers, so the part above the fresh block must
// bear being repeated, while the fresh block does the wiring that a core needs once.
CTQGeomViewCore* CTQGeomView::Core() {
    CGeomDocument* doc = GetDocument();
    if (!doc) return nullptr;
    if (!painter_) painter_ = std::make_unique<CGeomViewPainter>();
    // Read before Prepare(), which may make the core: asked afterwards, a new core would look like
    // an old one and its callbacks would never be set.
    const bool fresh = painter_->Core() == nullptr;
    CTQGeomViewCore* core = painter_->Prepare(doc->Doc(), width(), height());
    if (!core) return nullptr;
    // The direction glyphs' conditions, read afresh: a model change may rebuild the set-up data.
    if (CPrepData* prep = doc->Doc().model.prepData.get()) {
        // The model is copied out, altered in these fields and given back, so that the fields set
        // elsewhere, such as the world axis, keep their values.
        GeomViewModel model = core->Model();
        model.gravity = prep->gravity.get();
        model.tilting = prep->gravityTilting.get();
        model.centrifugal = prep->centrifugal.get();
        model.blocks = doc->Doc().model.blocks.get();
        core->SetModel(model);
    }
    // The axis belongs to the document, so it changes when the view shows another one; the
    // comparison avoids setting the model again on the calls where nothing changed.
    if (core->Model().worldAxis != doc->WorldAxis()) {
        GeomViewModel model = core->Model();
        model.worldAxis = doc->WorldAxis();
        core->SetModel(model);
    }
    core->showWorldAxis = doc->showWorldAxis;
    core->showText = doc->showText;
    // The summary text is built only while it is shown, since this runs on each paint and on each
    // mouse move.
    if (core->showText) core->modelSummary = doc->Doc().getModelInfoText();
    ApplyDisplayFlags(*core, fresh);
    if (fresh) {
        // Taking the size makes the build fail here if CMeasure is merely declared, so the file
        // needs the full definition from measure.h.
        static_assert(sizeof(CMeasure) > 0);
        GeomViewModel model = core->Model();
        if (CPrepData* prep = doc->Doc().model.prepData.get()) {
            model.sensors = prep->sensorList.get();
            model.gates = prep->gatePool.get();
            model.pinVents = prep->pinVents.get();
        }
        core->SetModel(model);
        core->prefs.animateViewpointSwitch = CPreference::Instance().animateViewpointSwitch;
        // The document is looked up at the time of the call instead of being captured, so the
        // change reaches the document the view has then. The mesh is marked outdated before
        // updateAfterModelChange(), which therefore runs with the flag already set.
        core->onModelChanged = [this] {
            if (CGeomDocument* d = GetDocument()) {
                d->SetModifiedFlag(true);
                d->Doc().model.meshOutdated = true;
                d->Doc().updateAfterModelChange(0);
            }
        };
        // Captures nothing and tests the hook at each call, so a hook assigned after the core was
        // made still takes effect.
        core->sendToMainFrame = [](int id) {
            if (ViewHooks().sendCommand) ViewHooks().sendCommand(id);
        };
        // The observer is made once per view and attached once per document. If the painter makes
        // a new core for the same document, observedDoc_ still matches and the observer is not
        // attached a second time.
        if (!vpObserver_) vpObserver_ = std::make_unique<ViewpointObserver>(this);
        if (observedDoc_ != doc && doc->Viewpoints()) {
            observedDoc_ = doc;
            doc->Viewpoints()->Attach(vpObserver_.get());
        }
    }
    return core;
}

// The hint is not examined: whatever changed, the core's geometry is invalidated, and this happens
// before the base class handles the update. A view without a core has nothing to invalidate.
void CTQGeomView::OnUpdate(CView* sender, uint32_t hint, void* pHint) {
    if (painter_ && painter_->Core()) painter_->Core()->InvalidateGeometry();
    CView::OnUpdate(sender, hint, pHint);
}

// update() only schedules a paint, so several calls within one handler end in one picture, drawn
// after the handler has returned.
void CTQGeomView::Redraw() {
    update();
}

// Each id is resolved once per view and then taken from cursors_, so the disk is not searched on
// each mouse move. A failed lookup is remembered too, as the toolkit's shape.
void CTQGeomView::RefreshCursor() {
    CTQGeomViewCore* core = painter_ ? painter_->Core() : nullptr;
    if (!core) return;
    const int id = core->CursorId();
    // The cursors drawn at build time beside the program (hot spot at their centre); the
    // toolkit's nearest shape when one is missing.
    auto it = cursors_.find(id);
    if (it == cursors_.end()) {
        QCursor c(CursorShape(id));
        std::error_code ec;
        // The folder of the running program is read from its link under /proc. Id 192, for
        // example, leads to setupres/cursor192.png beside the program; if the link cannot be read,
        // ec is set and the picture is not used.
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        const QPixmap pixmap(QString::fromStdString(
            (exe.parent_path() / "setupres" / ("cursor" + std::to_string(id) + ".png")).string()));
        // Id 0 keeps the plain arrow whatever files exist. The hot spot at 16, 16 is the centre of
        // a picture 32 pixels square.
        if (id && !ec && !pixmap.isNull()) c = QCursor(pixmap, 16, 16);
        it = cursors_.emplace(id, c).first;
    }
    setCursor(it->second);
}

void CTQGeomView::paintEvent(QPaintEvent*) {
    const CPreference& prefs = CPreference::Instance();
    const QColor back = tn::ui::ColorFromRef(prefs.backgroundColor);
    QPainter p(this);
    // A worker job may be rebuilding the model, so while one runs neither Core() nor the painter
    // is called and only the background below is filled. The same background appears without a
    // document and when Paint() returns false.
    if (CGeomDocument* doc = GetDocument(); doc && !CGeomDocument::WorkerBusy()) {
        if (!painter_) painter_ = std::make_unique<CGeomViewPainter>();
        Core(); // the document's flags and conditions reach the core before each picture
        if (painter_->Paint(p, doc->Doc(), width(), height())) return;
    }
    if (prefs.gradientBackground) {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, back);
        g.setColorAt(1, Qt::black);
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), back);
    }
}

void CTQGeomView::focusInEvent(QFocusEvent* event) {
    // The pane that takes the focus takes the frame's commands.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame())) frame->SetActivePane(this);
    CView::focusInEvent(event);
}

// ---- mouse and keys ---------------------------------------------------------------------------

void CTQGeomView::mousePressEvent(QMouseEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QPoint at = event->position().toPoint();
    // The focus is taken before the click is handled: focusInEvent makes this pane the active one,
    // so the frame's commands already go to this view when the core acts on the press.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A press halts a spin under way. The move counter starts again from zero, so a plain
        // click does not set the model spinning anew.
        if (spinTimer_.isActive() && core->spinningEnabled) spinTimer_.stop();
        spinMoves_ = 0;
        core->OnLButtonDown(at.x(), at.y(), event->modifiers() & Qt::ShiftModifier,
                            event->modifiers() & Qt::ControlModifier);
        // What the core posted during the press is carried out now, so the cursor and the picture
        // refreshed below show the result.
        core->ProcessPosted();
    } else if (event->button() == Qt::MiddleButton) {
        core->OnMButtonDown(at.x(), at.y());
    }
    RefreshCursor();
    Redraw();
}

void CTQGeomView::mouseMoveEvent(QMouseEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QPoint at = event->position().toPoint();
    const bool left = event->buttons() & Qt::LeftButton;
    // Compares the whole button state, not one bit: middle and left held together are not a
    // middle-button drag.
    const bool middleOnly = event->buttons() == Qt::MiddleButton;
    // Taken before OnMouseMove(), which may change the state it is read from. Picking and dragging
    // the section plane also hold the left button down but are no rotation, so they must not arm
    // the spin.
    const bool rotating = left && core->leftDown && core->mouseMode == 1 && !core->pickMode && !core->planeDrag;
    core->OnMouseMove(at.x(), at.y(), left, middleOnly);
    // A rotating drag with spinning on arms the spin: after the release the last incremental
    // rotation repeats every 20 ms until the next press.
    if (rotating && core->spinningEnabled) {
        ++spinMoves_;
        // Clearing this makes a spin tick that still arrives during the drag stop its timer, so
        // spin and drag do not both turn the model.
        core->spinningRunning = false;
    }
    RefreshCursor();
    Redraw();
}

void CTQGeomView::mouseReleaseEvent(QMouseEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Read before OnLButtonUp(), which ends the drag and may clear leftDown.
        const bool wasRotating = core->leftDown && core->mouseMode == 1 && !core->pickMode;
        core->OnLButtonUp(at.x(), at.y());
        core->ProcessPosted();
        // At least one rotating move is needed: press, three moves and release give a count of 3
        // and start the spin, while a press released on the spot gives 0 and leaves the model
        // still.
        if (wasRotating && core->spinningEnabled && spinMoves_ > 0) {
            core->spinningRunning = true;
            spinTimer_.start();
        }
    } else if (event->button() == Qt::MiddleButton) {
        core->OnMButtonUp();
    }
    RefreshCursor();
    Redraw();
}

void CTQGeomView::mouseDoubleClickEvent(QMouseEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QPoint at = event->position().toPoint();
    // Region 7 of the rotation tool asks for the step angle (message 2131).
    if (event->button() == Qt::LeftButton && core->rotationToolShown && core->navigator.HitTest(at.x(), at.y()) == 7) {
        // The dialog is opened from the event loop after this handler has returned, so its modal
        // loop does not run inside the delivery of the double click.
        QMetaObject::invokeMethod(this, [this] { OnStepAngle(); }, Qt::QueuedConnection);
        return;
    }
    // Qt delivers the second press of a fast pair as a double click in place of a press. Passing
    // it on keeps quick successive clicks from losing every other one.
    mousePressEvent(event);
}

void CTQGeomView::wheelEvent(QWheelEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QPoint at = event->position().toPoint();
    const bool held = event->buttons() & (Qt::LeftButton | Qt::MiddleButton);
    core->OnMouseWheel(event->angleDelta().y(), at.x(), at.y(), held);
    // The timer is not restarted while it runs, so the 300 ms count from the start of a burst:
    // with turns at 0, 100 and 200 ms the quick drawing ends at 300 ms, not at 500.
    if (core->wheelBurst && !wheelTimer_.isActive()) wheelTimer_.start();
    Redraw();
}

// Keys bound to view commands come first and end here when taken. Of the rest, four are handed to
// the core under the Windows key codes it expects; key stays 0 for the others. The base class then
// receives the event whether or not the core used it.
void CTQGeomView::keyPressEvent(QKeyEvent* event) {
    if (RunViewKey(*event)) return;
    CTQGeomViewCore* core = Core();
    int key = 0;
    switch (event->key()) {
    case Qt::Key_Escape: key = 27; break;
    case Qt::Key_Space: key = 32; break;
    case Qt::Key_A: key = 65; break;
    case Qt::Key_Z: key = 90; break;
    default: break;
    }
    if (core && key) {
        const int message = core->OnKeyDown(key);
        if (message && ViewHooks().sectionMessage) ViewHooks().sectionMessage(message, core->sectionStep);
        RefreshCursor();
        Redraw();
    }
    CView::keyPressEvent(event);
}

void CTQGeomView::OnStepAngle() {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    tn::controls::CEditNavAngleDlg dlg(tn::controls::kSetupNavAngleLayout, this);
    // The dialog edits whole numbers, so a fraction is cut off: a step of 7.5 is offered as 7, and
    // OK then stores 7. Cancel leaves the step as it was.
    dlg.m_nAngle = int(core->stepAngle);
    if (dlg.DoModal() == IDOK) core->stepAngle = float(dlg.m_nAngle);
    // Set after Cancel as well as OK, so the rotation tool does not keep the region that was
    // active when the dialog opened.
    core->navigator.activeRegion = 9;
    Redraw();
}

// ---- timers -----------------------------------------------------------------------------------

void CTQGeomView::OnSpinTick() {
    CTQGeomViewCore* core = Core();
    if (!core || !core->spinningEnabled || !core->spinningRunning) {
        spinTimer_.stop();
        return;
    }
    core->camera.trackball.spinStep();
    Redraw();
}

void CTQGeomView::OnAnimationTick() {
    CTQGeomViewCore* core = Core();
    if (!core || !core->camera.animating) {
        animationTimer_.stop();
        return;
    }
    // Set again at each step, so the quick drawing follows the user's setting during the movement;
    // after the last step it is switched off and the final picture is drawn in full.
    core->fastMovingActive = core->fastMovingEnabled;
    if (core->camera.AnimationStep()) {
        core->fastMovingActive = false;
        animationTimer_.stop();
    }
    // SetupProjection() works on the current OpenGL context, so the view's own must be made
    // current first; where that fails, the projection is left alone.
    if (core->MakeCurrent()) core->camera.SetupProjection();
    Redraw();
}

// Plays the tilt from the set-up's start angle to its end angle, one step per tick. The data is
// read afresh each time, so an edit during the preview takes effect and a set-up that loses its
// tilting record ends it. TiltStep() returns false when there are no further steps.
void CTQGeomView::OnTiltTick() {
    CTQGeomViewCore* core = Core();
    CGeomDocument* doc = GetDocument();
    CPrepData* prep = doc ? doc->Doc().model.prepData.get() : nullptr;
    if (!core || !prep || !prep->gravityTilting) {
        tiltTimer_.stop();
        return;
    }
    const CRotateForce& tilt = *prep->gravityTilting;
    const float centre[3] = {tilt.origin.x, tilt.origin.y, tilt.origin.z};
    const CGeomEntityPool& pool = doc->Doc().entityPool();
    const float mn[3] = {pool.boxMin.x, pool.boxMin.y, pool.boxMin.z};
    const float mx[3] = {pool.boxMax.x, pool.boxMax.y, pool.boxMax.z};
    if (!core->camera.TiltStep(tilt.startAngle, tilt.endAngle, centre, mn, mx)) tiltTimer_.stop();
    if (core->MakeCurrent()) core->camera.SetupProjection();
    Redraw();
}

// Asks the painter directly for its core, so that stopping does not create or prepare one.
void CTQGeomView::StopMotion() {
    StopCyclicPreview();
    spinTimer_.stop();
    if (CTQGeomViewCore* core = painter_ ? painter_->Core() : nullptr) core->spinningRunning = false;
}

// ---- commands ---------------------------------------------------------------------------------

void CTQGeomView::RunViewCommand(int id) {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    // Read at each command because Core() passes the preference on only to a new core; a change
    // the user makes later reaches an existing core here.
    const bool animate = CPreference::Instance().animateViewpointSwitch != 0;
    core->prefs.animateViewpointSwitch = animate ? 1 : 0;
    if ((id >= 32808 && id <= 32813) || id == 136) {
        // The switch is animated by timer 1028 (50 ms), ten frames.
        const bool started = id == 136 ? core->camera.NextViewpoint(animate) : core->camera.StandardViewpoint(id, animate);
        // Without animation the camera has already taken its new position and only the projection
        // has to follow. With it, OnAnimationTick() carries out the steps.
        if (started && animate) animationTimer_.start();
        if (core->MakeCurrent()) core->camera.SetupProjection();
    } else if (id == 32815) {
        // Motion is stopped after the previous view is restored; a spin still running would turn
        // the model away from it at the next tick.
        core->OnCommand(id);
        StopMotion();
    } else {
        core->OnCommand(id);
        // This command switches spinning on or off. The flag is read after the core has changed
        // it, so motion stops only when spinning was just switched off.
        if (id == 32845 && !core->spinningEnabled) StopMotion();
    }
    // These commands change how entities are shown, which concerns the panes and the document's
    // other views too. The argument false leaves out the steps for a changed geometry, which would
    // mark the document and fit the views anew.
    if ((id >= 33152 && id <= 33154) || (id >= kTypeVisibilityFirst && id <= kTypeVisibilityLast) ||
        (id >= 413 && id <= 418) || id == 32966 || (id >= 33086 && id <= 33089))
        AfterEntityChange(false);
    if (id == 33189 || id == 33190 || (id >= kSectionFirst && id <= kSectionLast))
        if (ViewHooks().sectionMessage) ViewHooks().sectionMessage(1126, 0);
    RefreshCursor();
    Redraw();
}

void CTQGeomView::RegisterCommands() {
    auto core = [this]() { return Core(); };
    for (int id : kCoreCommands)
        OnCommand(id, [this, id] { RunViewCommand(id); });
    OnCommandRange(32808, 32813, [this](int id) { RunViewCommand(id); });
    OnCommand(136, [this] { RunViewCommand(136); });
    OnCommandRange(kSectionFirst, kSectionLast, [this](int id) { RunViewCommand(id); });
    OnCommandRange(kTypeVisibilityFirst, kTypeVisibilityLast, [this](int id) { RunViewCommand(id); });
    OnCommand(2131, [this] { OnStepAngle(); });
    // The direction glyphs: each needs its condition (gravity's record, tilting and
    // centrifugal casting switched on); without one the flag is cleared.
    struct Glyph {
        int id;
        bool CTQGeomViewCore::*flag;
        // Tells from the core's model whether the glyph's condition exists. The command and its
        // update rule share this test, so a glyph cannot be switched on while its menu entry is
        // disabled.
        bool (*defined)(const GeomViewModel&);
    };
    static const Glyph kGlyphs[] = {
        {61668, &CTQGeomViewCore::gravityGlyph, [](const GeomViewModel& m) { return m.gravity != nullptr; }},
        {61669, &CTQGeomViewCore::tiltGlyph, [](const GeomViewModel& m) { return m.tilting && m.tilting->enable; }},
        {61670, &CTQGeomViewCore::centrifugalGlyph, [](const GeomViewModel& m) { return m.centrifugal && m.centrifugal->rotation.enable; }},
    };
    for (const Glyph& g : kGlyphs) {
        OnCommand(g.id, [this, g] {
            if (CTQGeomViewCore* c = Core(); c && g.defined(c->Model())) c->*g.flag = !(c->*g.flag);
            Redraw();
        });
        OnUpdate(g.id, [core, g](CCmdUI& ui) {
            CTQGeomViewCore* c = core();
            const bool defined = c && g.defined(c->Model());
            // The update rule clears the flag itself, so a glyph whose condition is switched off
            // disappears and does not come back unasked when the condition is switched on again:
            // the user has to choose it once more.
            if (c && !defined) c->*g.flag = false;
            ui.Enable(defined);
            ui.SetCheck(defined && c->*g.flag);
        });
    }
    // The project's display flags.
    OnCommand(33045, [this] {
        // The flag belongs to the document, not to this view; Core() copies it into each view's
        // core before that view is drawn.
        if (CGeomDocument* d = GetDocument()) d->showWorldAxis = !d->showWorldAxis;
        Redraw();
    });
    OnUpdate(33045, [this](CCmdUI& ui) {
        CGeomDocument* d = GetDocument();
        ui.Enable(d && !d->Doc().entityPool().entities.empty());
        ui.SetCheck(d && d->showWorldAxis);
    });
    OnCommand(33162, [this] {
        if (CGeomDocument* d = GetDocument()) d->showText = !d->showText;
        Redraw();
    });
    OnUpdate(33162, [this](CCmdUI& ui) {
        CGeomDocument* d = GetDocument();
        ui.SetCheck(d && d->showText);
    });
    OnCommand(32980, [this] { AddUserViewpoint(); });
    OnCommand(33149, [this] { DeleteViewpoint(); });
    OnCommand(33145, [this] { SaveUserViewpoints(); });
    OnCommand(33146, [this] { LoadUserViewpoints(); });
    OnCommand(33138, [this] {
        // Starts the preview without testing for tilting data: the first tick finds out and stops
        // the timer if there is none.
        if (Core()) tiltTimer_.start();
    });

    // Update rules.
    OnUpdate(32801, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->camera.projection == 0);
    });
    OnUpdate(32802, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->camera.projection == 1);
    });
    OnUpdate(32815, [core](CCmdUI& ui) {
        auto* c = core();
        ui.Enable(c && c->camera.previousValid);
    });
    OnUpdate(32806, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->mouseMode == 4 || c->mouseMode == 5);
    });
    OnUpdate(32845, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->spinningEnabled);
    });
    OnUpdate(32951, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->fastMovingEnabled);
    });
    OnUpdate(61634, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->rotationToolShown);
    });
    OnUpdate(32800, [this, core](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        auto* c = core();
        ui.Enable(doc && doc->Doc().mesh());
        ui.SetCheck(c && c->viewMode == 2);
    });
    OnUpdate(32822, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->viewMode == 1);
    });
    OnUpdate(32821, [core](CCmdUI& ui) {
        if (auto* c = core()) ui.SetCheck(c->axisShown);
    });
    OnUpdate(61620, [core](CCmdUI& ui) {
        auto* c = core();
        const bool active = c && c->Model().clipPlane && c->Model().clipPlane->active;
        ui.Enable(active);
        ui.SetCheck(active && c->sectionOnly);
    });
    for (int id : {33189, 33190})
        OnUpdate(id, [core](CCmdUI& ui) {
            auto* c = core();
            ui.Enable(c && c->Model().clipPlane && c->Model().clipPlane->active);
        });
    // The section commands: all need sectioning active but Active itself, which needs entities.
    OnUpdateRange(kSectionFirst, kSectionLast, [this, core](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        auto* c = core();
        const CClipPlane* clip = c ? c->Model().clipPlane : nullptr;
        // Being active implies that the clip plane exists, so the uses of clip-> below all stand
        // behind this flag.
        const bool active = clip && clip->active;
        switch (ui.m_nID) {
        case 32863:
        case 32864:
        case 32865:
            ui.Enable(active);
            // The id less 32863 is the axis number: 32864 is ticked when the current axis is 1. In
            // mode 1 none of the three is ticked, since entry 32870 then carries the tick.
            ui.SetCheck(active && clip->mode != 1 && clip->currentAxis == ui.m_nID - 32863);
            break;
        case 32867:
            ui.Enable(active);
            ui.SetCheck(active && clip->handleShown);
            break;
        case 32868:
            ui.Enable(active && doc && doc->Doc().mesh());
            ui.SetCheck(active && clip->gridShown);
            break;
        case 32870:
            ui.Enable(active);
            ui.SetCheck(active && clip->mode == 1);
            break;
        case 32871:
            // This entry switches sectioning on, so it must not depend on sectioning being active;
            // otherwise none of the section commands could ever be reached.
            ui.Enable(doc && !doc->Doc().entityPool().entities.empty());
            ui.SetCheck(active);
            break;
        default: ui.Enable(active); break;
        }
    });
    OnUpdate(32976, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        const auto& sel = CEntitySelection::Instance().items();
        // A mesh made from the geometry keeps it where it is.
        ui.Enable(doc && !doc->Doc().mesh() && !sel.empty() && sel.front());
    });
    OnUpdateRange(33086, 33089, [](CCmdUI& ui) {
        const auto& sel = CEntitySelection::Instance().items();
        // The bit number is the distance from the first id: 33088 is 2 above 33086 and so shows
        // bit 1 << 2, which is 4. With no entity or several selected no tick is set, since there
        // is no single state to show.
        if (sel.size() == 1 && sel.front()) ui.SetCheck((sel.front()->displayFlags & (1 << (ui.m_nID - 33086))) != 0);
    });
    OnUpdateRange(33152, 33154, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        ui.Enable(doc && !doc->Doc().entityPool().entities.empty());
    });

    // Clipboard, export.
    OnCommand(32819, [this] { CopyToClipboard(); });
    OnCommand(32940, [this] { QApplication::clipboard()->setText(QString::fromStdString(MeasuringInfo())); });
    OnUpdate(32940, [this](CCmdUI& ui) { ui.Enable(!MeasuringInfo().empty()); });
    OnCommand(32982, [this] { ExportImage(); });
    OnCommand(57607, [this] { Print(); });
    OnCommand(57608, [this] { Print(); });
    OnCommand(57609, [this] { PrintPreview(); });
}

tn::ui::PaintPages CTQGeomView::PagePainter() {
    // The picture is taken now, before a dialog or the preview covers the view.
    CTQGeomViewCore* core = Core();
    std::vector<uint8_t> dib;
    if (core) {
        core->Render();
        dib = core->CaptureDIB();
    }
    CGeomDocument* doc = GetDocument();
    const std::string title = doc ? doc->GetTitle().toStdString() : std::string();
    // The picture and the title are captured by value, so the returned function can run later and
    // more than once, even after the view has changed. Only the time is read when it runs. Without
    // a core the picture is empty.
    return [dib, title](QPrinter& printer) {
        bool opened = true;
        PrintViewPicture(printer, dib, title, std::time(nullptr), &opened);
        // A printer or file that refuses the page is said so, not passed over as printed.
        if (!opened) {
            const QString to = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
            AfxMessageBox("Failed to print to " + to + ".", MB_OK | MB_ICONERROR);
        }
    };
}

namespace {

// A run whose questions no user answers (a script, a batch) shows no print dialog: the file
// dialog's answer stands in for its "print to file", a PDF of that name; no answer prints
// nothing.
bool NoPrintDialog() {
    // Decided by the kind of message service in place: one other than the Qt service means that
    // the questions are answered without a user.
    return dynamic_cast<QtMessageService*>(&Messages()) == nullptr;
}

// Returns false both when no file name was given and when painting failed. PrintPreview() relies
// on this to keep the preview open unless a page was produced.
bool PrintToAnsweredPdf(QWidget* parent, QPrinter& printer, const PaintPages& paint) {
    const QString file = GetSaveFileName(parent, "pdf", "PDF Files (*.pdf)|*.pdf||");
    if (file.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // direct-write: only the name; PaintToPrinter writes the file
    printer.setOutputFileName(file);
    printer.setResolution(kPrintDpi);
    return PaintToPrinter(printer, paint);
}

} // namespace

// One printer object lasts for the whole run, so settings chosen in the print dialog are there
// again for the next print and for the preview.
QPrinter& PrintSettings() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void CTQGeomView::Print() {
    const PaintPages paint = PagePainter();
    if (!NoPrintDialog()) {
        PrintWithDialog(this, paint, &PrintSettings());
        return;
    }
    // A printer of its own, so that the PDF format, file name and resolution set for this run do
    // not stay behind in the shared settings.
    QPrinter printer(QPrinter::HighResolution);
    PrintToAnsweredPdf(this, printer, paint);
}

void CTQGeomView::PrintPreview() {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(window());
    // The preview takes the place of the frame's workspace. If something already stands there, a
    // preview included, no second one is opened.
    if (!frame || frame->WorkspaceReplacement()) return;
    const PaintPages paint = PagePainter();
    CPrintPreview* preview = ShowPrintPreview(frame, paint, &PrintSettings(), {});
    if (!preview) return;
    // One page: the toolbar keeps Print, Zoom In, Zoom Out and Close, each by the framework's
    // preview command number.
    for (CPrintPreview::Button b : {CPrintPreview::kNextPage, CPrintPreview::kPrevPage, CPrintPreview::kTwoPage})
        preview->Action(b)->setVisible(false);
    // The numbers become the buttons' object names in decimal, so that a button can be found by
    // its command: 0xE304 is set as "58116". A button the toolbar has no widget for is passed
    // over.
    const std::pair<CPrintPreview::Button, int> ids[] = {
        {CPrintPreview::kPrint, 0xE304}, {CPrintPreview::kZoomIn, 0xE305}, {CPrintPreview::kZoomOut, 0xE306},
        {CPrintPreview::kClose, 0xE300}};
    for (const auto& [b, id] : ids)
        if (QWidget* w = preview->ToolBar()->widgetForAction(preview->Action(b))) w->setObjectName(QString::number(id));
    if (NoPrintDialog()) {
        // Print... without a user: the same page to the PDF file the file dialog's answer
        // names, then the preview closes as after printing.
        QAction* print = preview->Action(CPrintPreview::kPrint);
        // The preview's own handler is removed before the new one is connected; with both in place
        // one click would also open the print dialog that this run must not show.
        QObject::disconnect(print, &QAction::triggered, preview, nullptr);
        QObject::connect(print, &QAction::triggered, preview, [preview, paint] {
            if (PrintToAnsweredPdf(preview, preview->Printer(), paint)) preview->Close();
        });
    }
}

// Called by a menu's update rule as well as by the copy command, so it reads the core as it stands
// and prepares nothing. An empty text keeps the copy entry disabled.
std::string CTQGeomView::MeasuringInfo() {
    CTQGeomViewCore* core = painter_ ? painter_->Core() : nullptr;
    return core ? core->measureText : std::string();
}

void CTQGeomView::CopyToClipboard() {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    // Drawn just before the capture, so the copied picture shows the present state and not that of
    // the last paint.
    core->Render();
    const QImage image = DibImage(core->CaptureDIB());
    if (image.isNull()) return;
    QApplication::clipboard()->setImage(image);
}

void CTQGeomView::ExportImage() {
    CTQGeomViewCore* core = Core();
    if (!core) return;
    const QString path = GetSaveFileName(this, "jpg", "JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp||");
    if (path.isEmpty()) return;
    // The file's ending decides the format, not the filter picked in the dialog: part.JPEG is
    // written as JPEG, while part.bmp or a name with another ending goes out as format 2.
    const bool jpeg = path.endsWith(".jpg", Qt::CaseInsensitive) || path.endsWith(".jpeg", Qt::CaseInsensitive);
    core->Render();
    std::string error;
    if (!core->ExportImage(path.toStdString(), jpeg ? 1 : 2, error))
        AfxMessageBox(QString::fromStdString(error), MB_OK | MB_ICONERROR);
}

// ---- context menus ----------------------------------------------------------------------------

void CTQGeomView::contextMenuEvent(QContextMenuEvent* event) {
    CTQGeomViewCore* core = Core();
    if (!core || !ViewHooks().popupMenu) return;
    CEntity* picked = nullptr;
    core->PickEntity(event->pos().x(), event->pos().y(), &picked);
    QMenu* source = ViewHooks().popupMenu(picked ? IDR_ENTITY_MENU : IDR_VIEW_MENU);
    // The update rules run after the pick and before the menu opens, so its entries are enabled
    // and ticked for the present selection.
    if (ViewHooks().updateCommandUI) ViewHooks().updateCommandUI();
    Redraw();
    // A bold title above a separator: the entity's name and type, or "View".
    const QString title =
        picked ? QString::fromStdString(picked->name + " (" +
                                        CEntityTypeNames::instance().getName(picked->type, picked->part) + ")")
               : QString("View");
    ExecTitledMenu(source, title, true, event->globalPos(), this);
    Redraw();
}

// ---- entity commands --------------------------------------------------------------------------

void CTQGeomView::RegisterEntityCommands() {
    // Delete stays enabled under a mesh so that it can say why it deletes nothing.
    OnCommand(32967, [this] { DeleteEntities(); });
    OnUpdate(32967, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        ui.Enable(doc && !CEntitySelection::Instance().empty());
    });
    OnCommand(ID_REPLACE_STL, [this] { ReplaceEntityGeometry(); });
    OnUpdate(ID_REPLACE_STL, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        ui.Enable(doc && !doc->Doc().mesh());
    });
    OnCommand(33043, [this] { SmashEntity(); });
    OnUpdate(33043, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        const auto& sel = CEntitySelection::Instance().items();
        // The same conditions are tested again in SmashEntity(), since the command may be sent
        // without its menu entry having been updated.
        ui.Enable(doc && !doc->Doc().mesh() && sel.size() == 1 && sel.front() && IsMerged(*sel.front()));
    });
    OnCommand(32965, [this] { ColourEntities(); });
    OnCommand(33073, [this] { EntityProperties(); });
    for (int id : {32968, 32969, 32970, 32999, 33002})
        OnCommand(id, [this, id] { EntityMessage(id); });
    OnUpdate(33002, [this](CCmdUI& ui) {
        CGeomDocument* doc = GetDocument();
        ui.Enable(doc && doc->Doc().mesh());
    });
}

// Views of another class and views that have not built a core yet are skipped, and no core is
// created for them.
void ResetGeomViews(CGeomDocument& doc) {
    for (tn::ui::CView* v : doc.GetViews())
        if (auto* g = dynamic_cast<CTQGeomView*>(v); g && g->painter_ && g->painter_->Core())
            g->painter_->Core()->OnInitialUpdate();
}

// Pass true when shapes or the list of entities changed. The model is then updated before the
// views are reset, so that they are fitted to the new extents. In both cases the panes and the
// document's views are refreshed last, when the model is complete.
void CTQGeomView::AfterEntityChange(bool geometry) {
    CGeomDocument* doc = GetDocument();
    if (!doc) return;
    if (geometry) {
        doc->SetModifiedFlag(true);
        doc->Doc().updateAfterModelChange(0);
        ResetGeomViews(*doc);
    }
    if (ViewHooks().refreshPanes) ViewHooks().refreshPanes(doc);
    doc->UpdateAllViews(nullptr);
}

void CTQGeomView::ReplaceEntityGeometry() {
    CGeomDocument* doc = GetDocument();
    CTQGeomViewCore* core = Core();
    if (!doc || !core || doc->Doc().mesh()) return;
    const QStringList files = GetOpenFileNames(this, "*.stl", "STL Files(*.STL)|*.stl||");
    if (files.isEmpty()) return;
    std::vector<std::filesystem::path> paths;
    for (const QString& f : files)
        paths.emplace_back(f.toStdString());
    // The selection of the property bar or a dialog is the manager's; the core reads the
    // entities' own marks.
    for (CEntity* e : CEntitySelection::Instance().items())
        if (e && doc->Doc().entityPool().contains(e)) e->selected = 1;
    std::vector<std::string> messages;
    // The messages are shown before the result is tested, so the user also learns why when no file
    // could be used.
    const int used = core->ReplaceFromStl(paths, messages);
    for (const std::string& m : messages)
        AfxMessageBox(QString::fromStdString(m), MB_OK | MB_ICONEXCLAMATION);
    if (used <= 0) return;
    ResetGeomViews(*doc);
    AfterEntityChange(false);
}

void CTQGeomView::DeleteEntities() {
    CGeomDocument* doc = GetDocument();
    if (!doc) return;
    if (doc->Doc().mesh()) {
        AfxMessageBox(
            "The entities cannot be deleted while the model has a mesh: undo meshing first (Mesh, Undo "
            "Meshing).",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A list of its own, because the selection is emptied before the entities are removed. The
    // selection is shared by the whole program, so entries that do not belong to this document's
    // pool are left out.
    std::vector<CEntity*> selected;
    for (CEntity* e : CEntitySelection::Instance().items())
        if (e && doc->Doc().entityPool().contains(e)) selected.push_back(e);
    if (selected.empty()) return;
    std::string names;
    for (CEntity* e : selected)
        names += "'" + e->name + "' ";
    // String 59480 around the joined names, as the program has always put it.
    const QString text = QString("Do you really want to delete '%1'? ").arg(QString::fromStdString(names));
    if (MessageBox(this, text, "tnsetup", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    // Emptied before the removal, so that at no moment does the selection point to an entity that
    // is gone from the pool.
    CEntitySelection::Instance().Clear();
    for (CEntity* e : selected)
        doc->Doc().entityPool().removeEntity(e);
    // Run once after the last removal, so the events are checked against the entities that remain.
    doc->Doc().ValidateCycleEvents();
    AfterEntityChange(true);
}

void CTQGeomView::SmashEntity() {
    CGeomDocument* doc = GetDocument();
    const auto& sel = CEntitySelection::Instance().items();
    if (!doc || doc->Doc().mesh() || sel.size() != 1 || !sel.front() || !IsMerged(*sel.front())) return;
    // Taken out before the question and before Clear(), which empties the selection this pointer
    // was read from.
    CEntity* e = sel.front();
    const QString text = QString("Do you want to smash %1 ?  ").arg(QString::fromStdString(e->name));
    if (MessageBox(this, text, "Confirm", MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    CEntitySelection::Instance().Clear();
    doc->Doc().entityPool().smashMergedEntity(e);
    AfterEntityChange(true);
}

void CTQGeomView::ColourEntities() {
    const auto sel = CEntitySelection::Instance().items();
    if (sel.empty() || !sel.front()) return;
    uint32_t colour = sel.front()->color;
    // The dialog starts with the first entity's colour and writes the choice back into the same
    // variable. Cancelling returns before any entity is touched; otherwise the whole selection
    // gets the one colour.
    if (!ChooseColorDialog(this, colour)) return;
    for (CEntity* e : sel)
        if (e) e->color = colour;
    // The colour is saved with the project.
    if (CGeomDocument* doc = GetDocument()) doc->SetModifiedFlag(true);
    AfterEntityChange(false);
}

void CTQGeomView::EntityProperties() {
    const auto sel = CEntitySelection::Instance().items();
    if (sel.empty() || !sel.front()) return;
    sel.front()->showPropertyTabs();
    // The selection is asked for again, since it may have changed while the property tabs were
    // open. The highlight marks are cleared before the list, because afterwards nothing tells
    // which entities carried them.
    if (!CEntitySelection::Instance().empty()) {
        for (CEntity* e : CEntitySelection::Instance().items())
            if (e) e->highlighted = 0;
        CEntitySelection::Instance().Clear();
    }
    AfterEntityChange(false);
}

void CTQGeomView::EntityMessage(int id) {
    CGeomDocument* doc = GetDocument();
    const auto& sel = CEntitySelection::Instance().items();
    if (!doc || sel.empty() || !sel.front()) return;
    std::string text, caption;
    const std::string unit = CPreference::Instance().unit().getMeasureUnit() == CUnit::MEASURE_INCH ? "in" : "mm";
    // The mesh may be null here, as only message 33002 is tied to one by its update rule. A false
    // result means there is no text for this id and entity, and no box appears.
    if (!FormatEntityMessage(id, *sel.front(), doc->Doc().mesh(), unit, text, caption)) return;
    MessageBox(this, QString::fromStdString(text), QString::fromStdString(caption), MB_OK | MB_ICONINFORMATION);
}

} // namespace tn::setup
