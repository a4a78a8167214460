#include "view/app/postview.h"
#include "view/render/moviewriter.h"

#include "common/gl/qtglyphs.h"
#include "platform/base/debuglog.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/app/mainframe.h"
#include "view/app/seeddlg.h"
#include "view/document/streamline.h"
#include "view/document/streamseeds.h"
#include "view/render/drawentity.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>

#include <cmath>
#include <optional>

namespace tn::view {

namespace {

std::optional<CTQPostView::Surface>& ForcedSurface() {
    static std::optional<CTQPostView::Surface> forced;
    return forced;
}

QSurfaceFormat ViewFormat() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    return f;
}

// Whether the display gives a GL context of the view's format (asked once per process: a
// display without GL stays without it).
bool DisplayHasGL() {
    static const bool has = [] {
        // The off-screen platform makes GL contexts through an X display when DISPLAY is set,
        // yet has no GL widgets: a run without a window draws off screen whatever DISPLAY says.
        const QString platform = QGuiApplication::platformName();
        if (platform == "offscreen" || platform == "minimal") return false;
        QOpenGLContext context;
        context.setFormat(ViewFormat());
        if (!context.create()) return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
        context.doneCurrent();
        return true;
    }();
    return has;
}

// The EGL pbuffer of the off-screen surface: at least this large, so that a window being
// resized rarely needs a new context.
constexpr int kMinimumPbuffer = 1024;

} // namespace

// The display's GL: frames are drawn in paintGL into the widget's framebuffer, which is kept
// between paints so that XOR overlays can be drawn over the last frame.
class CPostGLWidget : public QOpenGLWidget {
public:
    explicit CPostGLWidget(CTQPostView* view) : QOpenGLWidget(view), view_(view) {
        setFormat(ViewFormat());
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void initializeGL() override {
        // A context made again (the window moved to another top level) holds none of the
        // old textures: the view builds its state and fonts afresh.
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { view_->frameDirty_ = true; },
                Qt::UniqueConnection);
        view_->ContextReady();
        view_->frameDirty_ = true;
    }
    void resizeGL(int, int) override { view_->frameDirty_ = true; }
    void paintGL() override { view_->PaintFrame(); }

private:
    CTQPostView* view_;
};

// The off-screen surface's picture: the last frame read from the EGL pbuffer.
class CPostImageWidget : public QWidget {
public:
    explicit CPostImageWidget(CTQPostView* view) : QWidget(view), view_(view) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        view_->PaintFrame();
        QPainter p(this);
        if (view_->picture_.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(0, 0, view_->picture_);
    }

private:
    CTQPostView* view_;
};

void CTQPostView::ForceSurface(std::optional<Surface> surface) {
    ForcedSurface() = surface;
}

CTQPostView::CTQPostView() {
    // The view's texts are drawn with Qt's font engine.
    InstallQtGlyphs();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
    setMouseTracking(true);
    std::optional<Surface> want = ForcedSurface();
    if (!want) want = DisplayHasGL() ? Surface::GLWidget : Surface::Offscreen;
    if (*want == Surface::Offscreen) {
        // Without a pbuffer either, the view shows its message.
        auto probe = std::make_unique<tn::gl::OffscreenContext>();
        std::string error;
        if (probe->create(kMinimumPbuffer, kMinimumPbuffer, &error)) {
            offscreen_ = std::move(probe);
        } else {
            tn::DebugOutF("The result view has no off-screen context: %s\n", error.c_str());
            want = Surface::Message;
        }
    }
    surface_ = *want;
    switch (surface_) {
    case Surface::GLWidget:
        widget_ = new CPostGLWidget(this);
        break;
    case Surface::Offscreen:
        widget_ = new CPostImageWidget(this);
        break;
    case Surface::Message: {
        auto* label = new QLabel(
            "OpenGL is not available on this display, so the result cannot be drawn.\n"
            "The result panes and the commands that need no picture still work.",
            this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        widget_ = label;
        break;
    }
    }
    widget_->setGeometry(rect());
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &CTQPostView::NavigatorMessage, this, &CTQPostView::OnNavigatorMessage, Qt::QueuedConnection);
    RegisterCommands();
    RegisterNavCommands();
    RegisterPlayCommands();
    RegisterWindowCommands();
    RegisterProbeCommands();
    RegisterDisplayCommands();
}

CTQPostView::~CTQPostView() {
    ClosePickDialogs();
    delete seedDialog_;
    if (created_) {
        if (auto* glw = dynamic_cast<CPostGLWidget*>(widget_)) glw->makeCurrent();
        CPostViewCore::OnDestroy();
    }
    // The drawer and the fonts go while a context of theirs is still there.
    m_pDrawEntity.reset();
    offscreen_.reset();
}

int CTQPostView::PixelWidth() const {
    return std::max(1, int(std::lround(width() * devicePixelRatioF())));
}

int CTQPostView::PixelHeight() const {
    return std::max(1, int(std::lround(height() * devicePixelRatioF())));
}

// ---- the window of the frame pipeline ---------------------------------------------------

bool CTQPostView::EnsureOffscreen(int width, int height) {
    if (offscreen_ && offscreen_->isValid() && offscreen_->width() >= width && offscreen_->height() >= height)
        return true;
    auto next = std::make_unique<tn::gl::OffscreenContext>();
    std::string error;
    const int w = std::max(kMinimumPbuffer, width + width / 4), h = std::max(kMinimumPbuffer, height + height / 4);
    if (!next->create(w, h, &error)) {
        tn::DebugOutF("The result view's off-screen context of %dx%d failed: %s\n", w, h, error.c_str());
        return false;
    }
    offscreen_ = std::move(next);
    if (created_) ContextReady();
    return true;
}

int CTQPostView::MakeWindowCurrent() {
    switch (surface_) {
    case Surface::GLWidget: {
        auto* glw = static_cast<CPostGLWidget*>(widget_);
        if (!glw->isValid()) return 0;
        glw->makeCurrent();
        return QOpenGLContext::currentContext() ? 1 : 0;
    }
    case Surface::Offscreen:
        if (!EnsureOffscreen(PixelWidth(), PixelHeight())) return 0;
        return offscreen_->makeCurrent() ? 1 : 0;
    case Surface::Message:
        return 0;
    }
    return 0;
}

void CTQPostView::ContextReady() {
    if (!created_) return;
    // Names of the old context mean nothing in the new one.
    m_nColorTexture = 0;
    if (MakeWindowCurrent() != 1) return;
    // The tool's old names are let go before the new context hands out any of its own.
    m_navigator.CreateTextures();
    OnContextCreated();
    glViewport(0, 0, m_nWidth, m_nHeight);
    if (m_pDrawEntity) m_pDrawEntity->Invalidate();
    SetProjection();
    frameDirty_ = true;
}

void CTQPostView::Invalidate(bool) {
    frameDirty_ = true;
    if (widget_) widget_->update();
}

bool CTQPostView::LoadToolImages(std::vector<uint8_t>& looks, std::vector<uint8_t>& masks) {
    auto read = [](const char* path, std::vector<uint8_t>& out) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = f.readAll();
        out.assign(bytes.begin(), bytes.end());
        return !out.empty();
    };
    return read(":/tnview/navigator271.tga", looks) && read(":/tnview/navigator272.tga", masks);
}

int CTQPostView::LogoHeight() const {
    const auto* frame = dynamic_cast<const CMainFrame*>(tn::ui::MainWindow());
    return frame ? frame->LogoHeight() : 0;
}

int CTQPostView::CurrentModelessDialogId() const {
    return tn::ui::CurrentModelessDialogId();
}

// ---- creation and events ----------------------------------------------------------------

void CTQPostView::OnInitialUpdate() {
    if (!created_) {
        m_nClientWidth = PixelWidth();
        m_nClientHeight = PixelHeight();
        if (CPostViewCore::OnCreate(GetDocument()) == -1) {
            tn::DebugOut("The result view's text engine could not be made.\n");
        } else {
            created_ = true;
        }
        if (created_ && surface_ != Surface::Message && MakeWindowCurrent() == 1) ContextReady();
    }
    tn::ui::CView::OnInitialUpdate();
    OnSize(PixelWidth(), PixelHeight());
    CPostViewCore::OnInitialUpdate();
    Invalidate(true);
}

void CTQPostView::resizeEvent(QResizeEvent* event) {
    tn::ui::CView::resizeEvent(event);
    if (widget_) widget_->setGeometry(rect());
    m_nClientWidth = PixelWidth();
    m_nClientHeight = PixelHeight();
    if (created_) OnSize(PixelWidth(), PixelHeight());
    Invalidate(false);
}

void CTQPostView::OnUpdate(tn::ui::CView*, uint32_t hint, void*) {
    if (tn::ui::HintCode(hint) == kHintStopTimers) ++stops_;
    if (!created_) {
        Invalidate(true);
        return;
    }
    OnUpdateHint(hint);
    frameDirty_ = true;
    if (widget_) widget_->update();
}

intptr_t CTQPostView::OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t) {
    // 32901: the viewpoints pane chose a user viewpoint (wParam: the name).
    if (message == 32901 && wParam) {
        ApplyViewpoint(*reinterpret_cast<const QString*>(wParam));
        return 0;
    }
    return 0;
}

void CTQPostView::PaintFrame() {
    if (!frameDirty_ || surface_ == Surface::Message) return;
    if (!created_) return;
    if (GetDocument() && GetDocument()->m_bBusy) return;
    if (surface_ == Surface::Offscreen && !EnsureOffscreen(PixelWidth(), PixelHeight())) return;
    OnDraw();
    frameDirty_ = false;
    if (surface_ == Surface::Offscreen) ReadOffscreen();
}

void CTQPostView::ReadOffscreen() {
    if (!offscreen_ || !offscreen_->makeCurrent()) return;
    const int w = std::min(PixelWidth(), offscreen_->width()), h = std::min(PixelHeight(), offscreen_->height());
    glFinish();
    QImage image(w, h, QImage::Format_RGBA8888);
    GLint pack = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame fills the lower left of the pbuffer (viewport 0, 0, w, h); GL rows go up.
    for (int y = 0; y < h; ++y)
        glReadPixels(0, h - 1 - y, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, image.scanLine(y));
    glPixelStorei(GL_PACK_ALIGNMENT, pack);
    image.setDevicePixelRatio(devicePixelRatioF());
    picture_ = image.convertToFormat(QImage::Format_RGB32);
}

QImage CTQPostView::Picture() {
    switch (surface_) {
    case Surface::GLWidget:
        return static_cast<CPostGLWidget*>(widget_)->grabFramebuffer();
    case Surface::Offscreen:
        PaintFrame();
        return picture_;
    case Surface::Message:
        return widget_->grab().toImage();
    }
    return {};
}

void CTQPostView::OverlayXor(const std::function<void(int width, int height)>& draw) {
    if (surface_ == Surface::Message || !created_) return;
    // The overlay goes over a finished frame.
    if (surface_ == Surface::Offscreen) PaintFrame();
    if (surface_ == Surface::GLWidget && frameDirty_) static_cast<CPostGLWidget*>(widget_)->repaint();
    if (MakeWindowCurrent() != 1) return;
    draw(m_nWidth, m_nHeight);
    if (surface_ == Surface::Offscreen) {
        ReadOffscreen();
        widget_->update();
    } else {
        // The framebuffer now holds the frame with its overlay; a paint shows it as it is.
        widget_->update();
    }
}

bool CTQPostView::PickSeed(int x, int y) {
    CTQPostDoc* doc = GetDocument();
    const CResultProject* p = theResultProject;
    if (!doc || !p || !p->mesh || !doc->m_section.IsActive() || doc->m_section.IsFreeMode()) return false;
    const CMesh& mesh = *p->mesh;
    // The click's ray through the last frame's camera, met with the axis section plane.
    const double wy = double(m_nViewport[3]) - double(y) - 0.5, wx = double(x) + 0.5;
    double a[3], b[3];
    if (!gluUnProject(wx, wy, 0.0, m_dModelview, m_dProjection, m_nViewport, &a[0], &a[1], &a[2]) ||
        !gluUnProject(wx, wy, 1.0, m_dModelview, m_dProjection, m_nViewport, &b[0], &b[1], &b[2]))
        return false;
    const int axis = doc->m_section.Axis();
    if (axis < 0 || axis > 2) return false;
    const double cut = doc->m_section.Cut(axis);
    const double d = b[axis] - a[axis];
    if (std::abs(d) < 1e-12) return false;
    const double t = (cut - a[axis]) / d;
    if (t < 0.0 || t > 1.0) return false;
    int cell[3];
    for (int r = 0; r < 3; ++r) {
        const double c = r == axis ? cut : a[r] + t * (b[r] - a[r]);
        cell[r] = mesh.FindCellIndex(float(c), r);
    }
    // On the cut plane itself the cell is the one the section shows.
    if (cell[axis] < 0) cell[axis] = std::clamp(mesh.FindCellIndex(float(cut) + 1e-4f, axis), 0, mesh.Count(axis) - 1);
    if (cell[0] < 0 || cell[1] < 0 || cell[2] < 0) return false;
    const size_t before = doc->m_streamSeeds.size();
    ToggleStreamlineSeed(*doc, cell[0], cell[1], cell[2]);
    return doc->m_streamSeeds.size() != before;
}

// ---- commands ----------------------------------------------------------------------------

void CTQPostView::RegisterCommands() {
    RegisterPictureCommands(); // capture, image file, clipboard, print, slide, record
    // "Pick Streamline seeds": mode 11 on the active axis section, off again.
    OnCommand(32908, [this] {
        if (m_nMouseMode == kModeSeeds) {
            ClosePickDialogs();
            m_nMouseMode = kModeRotate;
            Invalidate(true);
        } else {
            SetPickMode(kModeSeeds);
        }
    });
    tn::ui::CCmdTarget::OnUpdate(32908, [this](tn::ui::CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_section.IsActive());
        ui.SetCheck(m_nMouseMode == kModeSeeds);
    });
    // "Setup Streamline Seeds": the modeless seed dialog.
    OnCommand(32925, [this] {
        if (!GetDocument()) return;
        if (!seedDialog_) {
            seedDialog_ = new CStreamlinePresetDialog(this);
            seedDialog_->SetOwnerPointer(reinterpret_cast<tn::ui::IModelessDialog**>(&seedDialog_));
        }
        seedDialog_->Show();
        Invalidate(false);
    });
    tn::ui::CCmdTarget::OnUpdate(32925, [this](tn::ui::CCmdUI& ui) { ui.Enable(GetDocument() != nullptr); });
    // "Clear Streamline Seeds": no seeds, no seed file.
    OnCommand(32907, [this] {
        if (CTQPostDoc* doc = GetDocument()) ClearStreamlineSeeds(*doc);
    });
    tn::ui::CCmdTarget::OnUpdate(32907, [this](tn::ui::CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && !doc->m_streamSeeds.empty());
    });
}

// ---- the legend's tracker ----------------------------------------------------------------

bool CTQPostView::DragLegend(int x, int y) {
    CTQPostDoc* doc = GetDocument();
    if (!doc || doc->m_nMainType < 0 || doc->m_legend.m_state.legendAutoscale || !m_showState.showLegend ||
        !doc->IsResultDrawable())
        return false;
    const CRect r = doc->m_legend.LegendRect(m_nHeight);
    tracker_ = CRBTracker(XorRect{r.left, r.top, r.right, r.bottom},
                          CRBTracker::hatchedBorder | CRBTracker::resizeOutside);
    if (tracker_.HitTest(x, y) < 0) {
        Invalidate(false);
        return false;
    }
    if (!created_ || surface_ == Surface::Message) return true;
    OverlayXor([this](int w, int h) { DrawTrackerHandles(tracker_, w, h); });
    setCursor(Qt::SizeAllCursor);
    tracker_.Begin(x, y, [this](const std::function<void(int, int)>& draw) { OverlayXor(draw); });
    return true;
}

} // namespace tn::view
