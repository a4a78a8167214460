#include "grid/app/meview.h"

#include "common/gl/axistriad.h"
#include "common/gl/capture.h"
#include "common/gl/qtglyphs.h"
#include "common/gl/texfont.h"
#include "grid/app/entitybar.h"
#include "grid/app/extrudedlg.h"
#include "grid/app/global.h"
#include "grid/app/gridframe.h"
#include "grid/app/medoc.h"
#include "grid/app/resource.h"
#include "grid/core/preference.h"
#include "grid/core/sectionscene.h"
#include "libs/tnshapes/tnshapes.h"
#include "platform/base/debuglog.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QWheelEvent>

#include <cstring>
#include <ctime>

namespace tn::grid {

using namespace tn::ui;

bool CMEView::showMenus = true;

namespace {

CMDIFrameWnd* Frame() {
    return qobject_cast<CMDIFrameWnd*>(MainWindow());
}

WindowPoint W(QPoint p) {
    return {p.x(), p.y()};
}

} // namespace

CMEView::CMEView() : selectionMode(ID_SELECT_POINT) {
    // The status line and the triad's letters come from Qt's font engine.
    InstallQtGlyphs();
    CAxis::SetLabelFontBuilder(&UseFontBitmaps);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(50, 50);
    setObjectName("section");
    // The flat variant of the view base: no light on any of its contexts.
    m_bLit = false;
    // The bitmap font's measures: advance widths of all 256 codes, height and descent.
    QFont arial("Arial");
    arial.setPixelSize(14);
    const QFontMetrics metrics(arial);
    for (int c = 0; c < 256; ++c)
        charWidths_[c] = metrics.horizontalAdvance(QChar(c));
    textHeight_ = metrics.height();
    textDescent_ = metrics.descent();
    DefineCommands();
}

CMEView::~CMEView() {
    DropContext();
}

CMEDoc* CMEView::GetDocument() const {
    return static_cast<CMEDoc*>(CView::GetDocument());
}

bool CMEView::HasGrid() const {
    return section.grid != nullptr;
}

// ---- the GL context and the frame ---------------------------------------------------------

void CMEView::CreateTextObjects() {
    // The bitmap text of the view base: codes 0 to 254 in 256 lists.
    textLists_ = glGenLists(256);
    if (textLists_ && !UseFontBitmaps(MakeLogFont("Arial", 14), 0, 255, textLists_)) {
        glDeleteLists(textLists_, 256);
        textLists_ = 0;
    }
    texText_ = CTexText::Create();
    if (texText_) {
        LogFont font = MakeLogFont("Tahoma", 12);
        fontId_ = texText_->CreateFont(font);
    }
    axis_ = std::make_unique<CAxis>();
}

void CMEView::DropTextObjects() {
    axis_.reset();
    CTexText::Destroy(texText_);
    if (textLists_) glDeleteLists(textLists_, 256);
    texText_ = nullptr;
    textLists_ = 0;
    fontId_ = -1;
}

int CMEView::MakeWindowCurrent() {
    return gl_ && gl_->makeCurrent() ? 1 : 0;
}

void CMEView::DropContext() {
    if (!gl_) return;
    EndOffscreen();
    if (gl_->makeCurrent()) {
        DropTextObjects();
    } else {
        // Without its context the objects cannot free what they own there; drop them all the same.
        (void)axis_.release();
        texText_ = nullptr;
        textLists_ = 0;
        fontId_ = -1;
    }
    gl_->destroy();
    gl_.reset();
}

bool CMEView::EnsureContext() {
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    m_nClientWidth = w;
    m_nClientHeight = h;
    if (gl_ && gl_->width() == w && gl_->height() == h) return gl_->makeCurrent();
    DropContext();
    auto gl = std::make_unique<tn::gl::OffscreenContext>();
    std::string why;
    if (!gl->create(w, h, &why)) {
        DebugOutF("tngrid: the section view has no off-screen context: %s\n", why.c_str());
        return false;
    }
    gl_ = std::move(gl);
    // The base's state on the window's context, with the depth test off: sections are flat.
    InitGL();
    glDisable(GL_DEPTH_TEST);
    CreateTextObjects();
    return true;
}

QImage CMEView::RenderScene(tn::gl::OffscreenContext& target) {
    const CPreference& pref = CPreference::Instance();
    SectionScene scene;
    scene.doc = &GetDocument()->core;
    scene.section = &section;
    scene.camera = &camera;
    scene.selection = &selection;
    scene.renderFlags = renderFlags;
    scene.crossHair = crossHair;
    scene.text = textOn;
    scene.background = background_;
    scene.lineColour = pref.line;
    scene.pickColour = pref.pick;
    scene.axis = axis_.get();
    scene.texText = fontId_ > 0 ? texText_ : nullptr;
    scene.fontId = fontId_;
    scene.textListBase = textLists_ ? int(textLists_) : -1;
    scene.textHeight = textHeight_;
    const QImage& logo = LogoImage();
    if (!logo.isNull()) {
        scene.logo = logo.constBits();
        scene.logoWidth = logo.width();
        scene.logoHeight = logo.height();
    }
    DrawScene(scene);
    glFinish();
    const std::vector<uint8_t> rgba = target.readRGBA();
    return QImage(rgba.data(), target.width(), target.height(), QImage::Format_RGBA8888).convertToFormat(QImage::Format_RGB32);
}

void CMEView::Render() {
    dirty_ = false;
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    CMEDoc* doc = GetDocument();
    if (!doc || !EnsureContext()) {
        frame_ = QImage(w, h, QImage::Format_RGB32);
        frame_.fill(QColor(0xC0, 0xC0, 0xC0));
        return;
    }
    camera.Resize(w, h);
    frame_ = RenderScene(*gl_);
}

void CMEView::Redraw() {
    dirty_ = true;
    update();
}

void CMEView::PaintOverlay(QPainter& p) {
    // Bands are drawn over the finished frame, inverting what lies under them as the XOR
    // outlines did, and vanish with the next frame.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    if (mouseMode == 3 && band_) {
        p.drawRect(QRect(lastMouse_, *band_).normalized());
    } else if (band_ && (selectionMode == ID_SELECT_RECT || selectionMode == ID_SELECT_ELLIPSE)) {
        const QRect r = QRect(lastMouse_, *band_).normalized();
        if (selectionMode == ID_SELECT_RECT)
            p.drawRect(r);
        else
            p.drawEllipse(r);
    } else if (selectionMode == ID_SELECT_POLYGON && polygonActive && !polygon.empty()) {
        QPainterPath path(QPointF(polygon[0].x, polygon[0].y));
        for (size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(polygon[i].x, polygon[i].y);
        if (band_) path.lineTo(*band_);
        p.drawPath(path);
    }
}

QImage CMEView::Picture() {
    if (dirty_ || frame_.size() != size()) Render();
    QImage picture = frame_.copy();
    QPainter p(&picture);
    PaintOverlay(p);
    return picture;
}

void CMEView::paintEvent(QPaintEvent*) {
    if (dirty_ || frame_.size() != size()) Render();
    QPainter p(this);
    p.drawImage(0, 0, frame_);
    PaintOverlay(p);
}

void CMEView::resizeEvent(QResizeEvent*) {
    m_nClientWidth = std::max(width(), 1);
    m_nClientHeight = height();
    camera.Resize(std::max(width(), 1), std::max(height(), 1));
    dirty_ = true;
}

// ---- document updates ---------------------------------------------------------------------

void CMEView::OnInitialUpdate() {
    CMEDoc* doc = GetDocument();
    const COrtho* grid = doc ? doc->core.grid.get() : nullptr;
    section.Attach(grid);
    section.SetDirection(0);
    camera.direction = 0;
    camera.rotation = 0;
    camera.Resize(std::max(width(), 1), std::max(height(), 1));
    background_ = CPreference::Instance().background;
    camera.FitToWindow(grid);
    paintMaterial = 0;
    selection.clear();
    ClearPolygon();
    polygonActive = false;
    mouseMode = 0;
    IGridFrame* frame = IGridFrame::Instance();
    if (grid) {
        UpdateLayerBox();
        MakeEntitySection();
    } else if (frame) {
        frame->SetLayerText({});
    }
    if (frame && doc) {
        if (CBDEntityBar* bar = frame->EntityBar()) bar->FillEntities(doc->core.entities);
        if (CBDEntityPropertyBar* props = frame->PropertyBar())
            props->ShowEntity(doc->core.entities.size() > 1 ? &doc->core.entities[1] : nullptr);
        frame->EnableLayerBox(grid != nullptr);
    }
    Redraw();
}

void CMEView::OnUpdate(CView*, uint32_t, void*) {
    Redraw();
}

// ---- section and camera ---------------------------------------------------------------------

void CMEView::FitToWindow() {
    camera.FitToWindow(section.grid);
}

void CMEView::ZoomBy(int x) {
    camera.ZoomBy(x);
    Redraw();
}

void CMEView::SetDirection(int d) {
    if (d != section.direction && HasGrid()) {
        camera.rotation = 0;
        section.SetDirection(d);
        camera.direction = d;
        UpdateLayerBox();
        MakeEntitySection();
    }
    selection.clear();
    Redraw();
}

void CMEView::MoveSection(int32_t delta) {
    section.MoveSection(delta);
    MakeEntitySection();
    SelectCellEntity(section.GetCurrentValue());
    UpdateLayerBox();
    Redraw();
}

void CMEView::UpdateLayerBox() {
    IGridFrame* frame = IGridFrame::Instance();
    if (!HasGrid() || !frame) return;
    frame->SetLayerText(QString::asprintf("%d", section.GetIndex(2) + 1));
    frame->SetLayerRange(section.GetCount(2));
}

void CMEView::OnLayerText(const QString& text) {
    if (!HasGrid()) return;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok) MoveSection(n - (section.GetIndex(2) + 1));
}

void CMEView::MakeEntitySection() {
    CMEDoc* doc = GetDocument();
    if (!HasGrid() || !doc || !doc->core.entityPool) return;
    const int a = section.Axis(2);
    const int32_t k = section.GetIndex(2);
    const std::vector<float>& node = section.grid->node[a];
    float plane[4] = {0, 0, 0, -(node[size_t(k)] + node[size_t(k) + 1]) / 2};
    plane[a] = 1;
    doc->core.entityPool->makeSection(plane);
}

void CMEView::SelectCellEntity(int32_t n) {
    IGridFrame* frame = IGridFrame::Instance();
    if (!HasGrid() || !frame) return;
    if (CBDEntityBar* bar = frame->EntityBar()) {
        bar->SelectEntity(n);
    } else if (CMEDoc* doc = GetDocument(); doc && n >= 0 && size_t(n) < doc->core.entities.size()) {
        doc->core.selectedEntities = {n};
    }
}

QString CMEView::GetNormalAxisName() const {
    static const char* const kNames[3] = {"X", "Y", "Z"};
    return kNames[section.Axis(2)];
}

// ---- pictures -----------------------------------------------------------------------------

std::vector<uint8_t> CMEView::PictureDib() {
    const QImage picture = Picture().convertToFormat(QImage::Format_RGB888);
    const int w = picture.width() / 4 * 4, h = picture.height();
    if (w < 1 || h < 1) return {};
    Dib dib = MakeDib(w, h, 24);
    if (dib.size() < 40 + size_t(w) * 3 * size_t(h)) return {};
    for (int y = 0; y < h; ++y) {
        const uchar* src = picture.constScanLine(h - 1 - y); // rows bottom-up
        uint8_t* dst = dib.data() + 40 + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return dib;
}

void CMEView::CopyToClipboard() {
    const Dib dib = PictureDib();
    if (dib.empty()) return;
    int32_t w = 0, h = 0;
    std::memcpy(&w, dib.data() + 4, 4);
    std::memcpy(&h, dib.data() + 8, 4);
    // A BMP file is the DIB behind a 14-byte file header: what other programs paste.
    QByteArray bmp(14, '\0');
    const uint32_t fileSize = uint32_t(14 + dib.size()), offset = 14 + 40;
    bmp[0] = 'B';
    bmp[1] = 'M';
    std::memcpy(bmp.data() + 2, &fileSize, 4);
    std::memcpy(bmp.data() + 10, &offset, 4);
    bmp.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
    auto* mime = new QMimeData;
    mime->setData("image/bmp", bmp);
    mime->setImageData(QImage(dib.data() + 40, w, h, w * 3, QImage::Format_BGR888).mirrored(false, true));
    QApplication::clipboard()->setMimeData(mime);
}

bool CMEView::SaveImage(const QString& path) {
    const Dib dib = PictureDib();
    CTQImageConv conv;
    std::string why = "The view has no picture";
    const bool bmp = path.endsWith(".bmp", Qt::CaseInsensitive);
    const int ok = dib.empty() ? 0
                   : bmp       ? conv.SaveDIBFile(dib, path.toStdString(), &why)
                               : conv.SaveDibAsJpeg(dib, path.toStdString(), &why);
    if (!ok) AfxMessageBox(QString::fromStdString(why), MB_OK | MB_ICONERROR);
    return ok != 0;
}

QImage CMEView::PrintPicture() {
    if (!GetDocument() || !EnsureContext()) return {};
    // The text objects belong to a context: the memory target gets its own, and the window's
    // are made again afterwards.
    DropTextObjects();
    QImage picture;
    if (BeginOffscreen()) {
        CreateTextObjects();
        picture = RenderScene(*OffscreenTarget());
        DropTextObjects();
        EndOffscreen();
    }
    CreateTextObjects();
    return picture;
}

void CMEView::PaintPrintPage(QPrinter& printer) {
    const QImage picture = PrintPicture();
    QPainter p(&printer);
    const QRect page = p.viewport();
    if (!picture.isNull()) {
        const tn::gl::PagePlacement at = tn::gl::PlaceOnPage(picture.width(), picture.height(), page.width(), page.height());
        if (at.width > 0)
            p.drawImage(QRect(at.x, at.y, at.width, at.height), picture);
        else
            DebugOutF("Failed in StretchDIBits()\n");
    }
    // The header: the title and the time (day and month names in English whatever the
    // user's language), a line below it.
    const int L = std::max(page.width(), page.height());
    QFont font("Tahoma");
    font.setPixelSize(100);
    p.setFont(font);
    const int fh = p.fontMetrics().height();
    const QString when = QLocale::c().toString(QDateTime::currentDateTime(), "ddd, MMM dd, yyyy HH:mm:ss");
    const QString title = GetDocument() ? GetDocument()->GetTitle() : QString();
    p.drawText(QRect(0, 30, L, fh), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title + "  " + when);
    p.drawLine(0, fh + 70, L, fh + 70);
}

// ---- cells under the mouse ------------------------------------------------------------------

bool CMEView::WindowPointToCell(QPoint p, int32_t& h, int32_t& v) const {
    if (!HasGrid()) return false;
    float x, y;
    camera.WindowToSection(float(p.x()), float(p.y()), x, y);
    return section.PointToCell(x, y, h, v);
}

QPoint CMEView::CellCentre(int32_t h, int32_t v) const {
    if (!HasGrid()) return {};
    const COrtho& g = *section.grid;
    const int ah = section.Axis(0), av = section.Axis(1);
    const float ch = (g.node[ah][size_t(h)] + g.node[ah][size_t(h) + 1]) / 2 - section.centre[ah];
    const float cv = (g.node[av][size_t(v)] + g.node[av][size_t(v) + 1]) / 2 - section.centre[av];
    const WindowPoint w = camera.SectionToWindow(ch, cv);
    return {w.x, w.y};
}

void CMEView::SetCurrentCell(int32_t h, int32_t v) {
    section.SetIndex(0, h);
    section.SetIndex(1, v);
}

void CMEView::ClearPolygon() {
    polygon.clear();
    firstSegment_ = true;
}

void CMEView::MarkModified() {
    if (CMEDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
}

// ---- mouse ----------------------------------------------------------------------------------

void CMEView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint pos = event->pos();
    if (event->button() == Qt::MiddleButton) {
        polygonActive = false;
        if (mouseMode == 0) {
            camera.SavePreviousView();
            mouseMode = 1;
            lastMouse_ = pos;
            setCursor(Qt::ClosedHandCursor);
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (selectionMode == ID_SELECT_POLYGON && polygonActive) {
            polygon.push_back(W(pos));
            SelectByRegion(section, SelectionRegion::Polygon(polygon),
                           [this](WindowPoint p, int32_t& h, int32_t& v) { return WindowPointToCell({p.x, p.y}, h, v); },
                           SectionToWindow(camera.Map()), selection);
            polygonActive = false;
            menuAllowed_ = false;
            dragging_ = false;
            band_.reset();
            Redraw();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !HasGrid()) return;
    if (mouseMode == 2) {
        camera.SavePreviousView();
        band_.reset();
        mouseMode = 3;
        lastMouse_ = pos;
        return;
    }
    if (mouseMode != 0) return;
    lastMouse_ = previousMouse_ = pos;
    band_.reset();
    captured_ = true;
    CMEDoc* doc = GetDocument();
    int32_t h = 0, v = 0;
    if (!WindowPointToCell(pos, h, v)) {
        if (selectionMode == ID_SELECT_POLYGON && polygonActive) {
            Redraw();
            ClearPolygon();
            polygonActive = false;
        }
        return;
    }
    if (selectionMode == ID_SELECT_POINT && (event->modifiers() & Qt::ShiftModifier)) {
        doc->core.grid->PaintRect(section.Plane(), paintMaterial, h, v, doc->core.entities);
        MarkModified();
    } else if (selectionMode == ID_SELECT_POLYGON) {
        if (!polygonActive) {
            selection.clear();
            SetCurrentCell(h, v);
            SelectCellEntity(section.GetCurrentValue());
            Redraw();
            ClearPolygon();
            polygon.push_back(W(pos));
            polygonActive = true;
        } else {
            polygon.push_back(W(pos));
        }
        return;
    }
    // The pressed cell becomes current (after a Shift paint too).
    SetCurrentCell(h, v);
    SelectCellEntity(section.GetCurrentValue());
    selection.clear();
    Redraw();
}

void CMEView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->pos();
    if (mouseMode == 1 && (event->buttons() & Qt::MiddleButton)) {
        camera.PanMouse(W(lastMouse_), W(pos));
        lastMouse_ = pos;
        Redraw();
        return;
    }
    if (mouseMode == 3 && (event->buttons() & Qt::LeftButton)) {
        // The zoom band keeps the window's aspect.
        const int dx = pos.x() - lastMouse_.x();
        const int dy = int(std::abs(dx) * double(height()) / std::max(width(), 1)) * (pos.y() < lastMouse_.y() ? -1 : 1);
        band_ = QPoint(pos.x(), lastMouse_.y() + dy);
        update();
        return;
    }
    const auto track = [&] {
        int32_t h, v;
        if (!WindowPointToCell(lastMouse_, h, v)) return;
        band_ = pos;
        if (selectionMode == ID_SELECT_POLYGON) firstSegment_ = false;
        previousMouse_ = pos;
        dragging_ = true;
        update();
    };
    if (mouseMode == 0 && (event->buttons() & Qt::LeftButton) && selectionMode != ID_SELECT_POLYGON) {
        if (captured_)
            track();
        else
            dragging_ = false;
    }
    if (selectionMode == ID_SELECT_POLYGON) {
        if (polygonActive && captured_) {
            track();
        } else if (polygonActive || !polygon.empty()) {
            captured_ = false;
            ClearPolygon();
            polygonActive = false;
            band_.reset();
            update();
        }
    }
}

void CMEView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->pos();
    if (event->button() == Qt::MiddleButton) {
        if (mouseMode == 1) {
            mouseMode = 0;
            unsetCursor();
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        const std::string title = ContextMenuAt(pos);
        (void)title;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    captured_ = false;
    if (mouseMode == 3) {
        mouseMode = 0;
        const QPoint far = band_.value_or(pos);
        band_.reset();
        camera.ZoomWindow(W(lastMouse_), W(far));
        unsetCursor();
        Redraw();
        return;
    }
    if (mouseMode != 0 || !dragging_) return;
    const auto toCell = [this](WindowPoint p, int32_t& h, int32_t& v) { return WindowPointToCell({p.x, p.y}, h, v); };
    const SectionToWindow toWindow = camera.Map();
    if (selectionMode == ID_SELECT_RECT || selectionMode == ID_SELECT_ELLIPSE) {
        lastUp_ = pos;
        const SelectionRegion region = selectionMode == ID_SELECT_RECT ? SelectionRegion::Rectangle(W(lastMouse_), W(pos))
                                                                       : SelectionRegion::Ellipse(W(lastMouse_), W(pos));
        SelectByRegion(section, region, toCell, toWindow, selection);
        band_.reset();
        dragging_ = false;
        Redraw();
    } else if (selectionMode == ID_SELECT_POLYGON && polygonActive) {
        lastMouse_ = pos;
        polygon.push_back(W(pos));
        captured_ = true;
    }
}

void CMEView::wheelEvent(QWheelEvent* event) {
    polygonActive = false;
    if (mouseMode != 0) return;
    camera.Wheel(event->angleDelta().y());
    Redraw();
}

std::string CMEView::ContextMenuAt(QPoint p) {
    if (!menuAllowed_) {
        menuAllowed_ = true; // the right click that closed a polygon shows no menu
        return {};
    }
    CMEDoc* doc = GetDocument();
    CMDIFrameWnd* frame = Frame();
    if (!HasGrid() || !doc) return {};
    int32_t h = 0, v = 0;
    if (!WindowPointToCell(p, h, v)) {
        if (showMenus && frame)
            if (QMenu* menu = frame->PopupMenu(IDR_MAINFRAME, 3)) menu->exec(mapToGlobal(p));
        return "-";
    }
    SetCurrentCell(h, v);
    const int32_t value = section.GetCurrentValue();
    SelectCellEntity(value);
    Redraw();
    if (value < 0 || size_t(value) >= doc->core.entities.size()) return {};
    const MeshEntityRecord& e = doc->core.entities[size_t(value)];
    const std::string title = e.name + " (" + MainTypeName(e.mainType) + "/" + SubTypeName(e.subType) + ")";
    if (showMenus && frame)
        if (QMenu* menu = frame->PopupMenu(IDR_ENTITY_MENU, 0)) {
            // The title of an earlier use goes; the separator below it is made once.
            for (QAction* a : menu->actions())
                if (a->property("tngridTitle").toBool()) menu->removeAction(a), a->deleteLater();
            QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
            if (!menu->property("tngridSeparated").toBool()) {
                menu->insertSeparator(first);
                menu->setProperty("tngridSeparated", true);
                first = menu->actions().first();
            }
            auto* titleItem = new QAction(QString::fromStdString(title), menu);
            titleItem->setEnabled(false);
            titleItem->setProperty("tngridTitle", true);
            menu->insertAction(first, titleItem);
            menu->setDefaultAction(titleItem);
            menu->exec(mapToGlobal(p));
        }
    return title;
}

void CMEView::contextMenuEvent(QContextMenuEvent* event) {
    // The right button's menu comes with its release (mouseReleaseEvent); this is the key's.
    if (event->reason() == QContextMenuEvent::Keyboard) ContextMenuAt(event->pos());
}

// ---- keys -----------------------------------------------------------------------------------

void CMEView::keyPressEvent(QKeyEvent* event) {
    captured_ = false; // a key press releases the mouse
    if (!HasGrid()) return;
    CMEDoc* doc = GetDocument();
    const int key = event->key();
    int arrow = -1;
    switch (key) {
    case Qt::Key_Left: arrow = 0; break;
    case Qt::Key_Up: arrow = 1; break;
    case Qt::Key_Right: arrow = 2; break;
    case Qt::Key_Down: arrow = 3; break;
    default: break;
    }
    if (key == Qt::Key_Escape) {
        if (mouseMode != 3) {
            selection.clear();
            mouseMode = 0;
            unsetCursor();
        }
        Redraw();
    } else if (key == Qt::Key_Space) {
        if (doc->core.selectedEntities.empty()) return;
        COrtho& grid = *doc->core.grid;
        grid.Snapshot();
        grid.undoAvailable = true;
        if (selectionMode == ID_SELECT_POINT) {
            grid.PaintCell(section.Plane(), section.GetIndex(0), section.GetIndex(1), paintMaterial, doc->core.entities);
        } else {
            ApplySelection(grid, section.Plane(), selection, paintMaterial, doc->core.entities);
            selection.clear();
        }
        MarkModified();
        Redraw();
    } else if (arrow >= 0) {
        if (selectionMode != ID_SELECT_POINT) return;
        const int code = C2DStatus::MoveOfArrow(section.direction, C2DStatus::RemapArrow(arrow, camera.rotation));
        if (section.MoveCurrent(code, event->modifiers() & Qt::ControlModifier)) {
            SelectCellEntity(section.GetCurrentValue());
            Redraw();
        }
    } else if (key == Qt::Key_A || key == Qt::Key_Z) {
        const int step = CPreference::Instance().sectionStep;
        MoveSection(key == Qt::Key_A ? step : -step);
        UpdateLayerBox();
    } else {
        CView::keyPressEvent(event);
    }
}

// ---- commands -------------------------------------------------------------------------------

const MeshEntityRecord* CMEView::SelectedEntity() const {
    CMEDoc* doc = GetDocument();
    if (!HasGrid() || !doc || doc->core.selectedEntities.empty()) return nullptr;
    const int32_t i = doc->core.selectedEntities.front();
    return i >= 0 && size_t(i) < doc->core.entities.size() ? &doc->core.entities[size_t(i)] : nullptr;
}

void CMEView::ToggleEntityFlag(bool lock) {
    CMEDoc* doc = GetDocument();
    const MeshEntityRecord* e = SelectedEntity();
    if (!e) return;
    MeshEntityRecord& r = doc->core.entities[size_t(e->number)];
    if (lock)
        r.locked = r.locked ? 0 : 1;
    else
        r.visible = r.visible ? 0 : 1;
    SelectCellEntity(r.number);
    Redraw();
}

void CMEView::OnEntityColour() {
    CMEDoc* doc = GetDocument();
    const MeshEntityRecord* e = SelectedEntity();
    if (!e) return;
    uint32_t colour = e->colour;
    if (!ChooseColorDialog(this, colour)) return;
    doc->core.entities[size_t(e->number)].colour = colour;
    // The colour is written to the file.
    MarkModified();
    SelectCellEntity(e->number);
    Redraw();
}

void CMEView::OnUndo() {
    CMEDoc* doc = GetDocument();
    if (!HasGrid() || !doc) return;
    doc->core.grid->Undo();
    // The cells now differ from what was saved, or from the edit that was undone.
    MarkModified();
    Redraw();
}

void CMEView::OnExtrude() {
    CMEDoc* doc = GetDocument();
    IGridFrame* frame = IGridFrame::Instance();
    if (!HasGrid() || !doc || !frame) return;
    const int total = section.GetCount(2);
    CExtrudeDlg dlg(total, GetNormalAxisName(), section.GetIndex(2) + 1, this);
    if (dlg.DoModal() != IDOK) return;
    int32_t h = 0, v = 0;
    // The footprint of a band must have ended on the grid.
    if ((selectionMode == ID_SELECT_RECT || selectionMode == ID_SELECT_ELLIPSE) && !WindowPointToCell(lastUp_, h, v)) {
        selection.clear();
        Redraw();
        return;
    }
    if (dlg.startLayer > dlg.endLayer) return;
    if (selectionMode != ID_SELECT_POINT &&
        Extrude(*doc->core.grid, section, selection, paintMaterial, doc->core.entities, dlg.startLayer, dlg.endLayer))
        MarkModified();
    MakeEntitySection();
    UpdateLayerBox();
    selection.clear();
    Redraw();
}

void CMEView::DefineCommands() {
    OnCommand(ID_ZOOM_WINDOW, [this] {
        mouseMode = 2;
        setCursor(Qt::CrossCursor);
    });
    OnCommand(ID_PREVIOUS_VIEW, [this] {
        if (camera.RestorePreviousView()) Redraw();
    });
    OnUpdate(ID_PREVIOUS_VIEW, [this](CCmdUI& ui) { ui.Enable(camera.previousView); });
    OnCommand(ID_FIT_WINDOW, [this] {
        FitToWindow();
        Redraw();
    });
    OnCommandRange(ID_DIR_WEST, ID_DIR_FORWARD, [this](int id) { SetDirection(id - ID_DIR_WEST); });
    OnUpdateRange(ID_DIR_WEST, ID_DIR_FORWARD, [this](CCmdUI& ui) {
        ui.Enable(HasGrid());
        ui.SetCheck(ui.m_nID - ID_DIR_WEST == section.direction);
    });
    OnCommand(ID_NEXT_DIRECTION, [this] { SetDirection((section.direction + 1) % 6); });
    OnUpdate(ID_NEXT_DIRECTION, [this](CCmdUI& ui) { ui.Enable(HasGrid()); });
    const auto toggle = [this](int id, bool& flag) {
        OnCommand(id, [this, &flag] {
            flag = !flag;
            Redraw();
        });
        OnUpdate(id, [&flag](CCmdUI& ui) { ui.SetCheck(flag); });
    };
    toggle(ID_VIEW_TEXT, textOn);
    toggle(ID_VIEW_CROSSHAIR, crossHair);
    const auto bit = [this](int id, int mask) {
        OnCommand(id, [this, mask] {
            renderFlags ^= mask;
            Redraw();
        });
        OnUpdate(id, [this, mask](CCmdUI& ui) { ui.SetCheck((renderFlags & mask) != 0); });
    };
    bit(ID_VIEW_EDGE, 0x2);
    bit(ID_VIEW_FACE, 0x1);
    bit(ID_VIEW_EDGE_ALL, 0x4);
    bit(ID_VIEW_OUTLINE, 0x20);
    OnCommand(ID_ROTATE_RIGHT, [this] {
        camera.RotateRight();
        Redraw();
    });
    OnCommand(ID_ROTATE_LEFT, [this] {
        camera.RotateLeft();
        Redraw();
    });
    const auto docFlag = [this](int id, bool CMEDocCore::*flag) {
        OnCommand(id, [this, flag] {
            if (CMEDoc* doc = GetDocument()) doc->core.*flag = !(doc->core.*flag);
            Redraw();
        });
        OnUpdate(id, [this, flag](CCmdUI& ui) { ui.SetCheck(GetDocument() && GetDocument()->core.*flag); });
    };
    docFlag(ID_VIEW_LOGO, &CMEDocCore::showLogo);
    docFlag(ID_VIEW_AXIS, &CMEDocCore::showAxis);
    OnCommand(ID_ZOOM_IN, [this] { ZoomBy(-1); });
    OnCommand(ID_ZOOM_OUT, [this] { ZoomBy(1); });
    OnCommand(ID_CLIPBOARD, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CopyToClipboard();
        QApplication::restoreOverrideCursor();
    });
    OnCommand(ID_EDIT_COPY, [this] { CopyToClipboard(); });
    OnCommand(ID_TO_IMAGE, [this] {
        const QString path = GetSaveFileName(this, "jpg", "JPEG file(*.jpg)|*.jpg|Bitmap file(*.bmp)|*.bmp||");
        if (!path.isEmpty()) SaveImage(path);
    });
    OnCommand(ID_FILE_PRINT, [this] {
        // The panes step aside while printing, as for the preview (once: full screen has them
        // aside already).
        CMDIFrameWnd* frame = Frame();
        const bool panes = frame && !frame->PanesPreviewMode();
        if (panes) frame->SetPanesPreviewMode(true);
        PrintWithDialog(this, [this](QPrinter& p) { PaintPrintPage(p); }, &PrintSetup());
        if (panes) frame->SetPanesPreviewMode(false);
    });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] {
        CMDIFrameWnd* frame = Frame();
        if (!frame) return;
        const bool panes = !frame->PanesPreviewMode();
        if (panes) frame->SetPanesPreviewMode(true);
        QPointer<CMEView> self(this);
        if (!ShowPrintPreview(frame, [self](QPrinter& p) {
                if (self) self->PaintPrintPage(p);
            }, &PrintSetup(), [frame, panes] {
                if (panes) frame->SetPanesPreviewMode(false);
            }) && panes)
            frame->SetPanesPreviewMode(false);
    });

    // Editing.
    OnCommandRange(ID_SELECT_RECT, ID_SELECT_POINT, [this](int id) {
        selectionMode = id;
        band_.reset();
        update();
    });
    OnUpdateRange(ID_SELECT_RECT, ID_SELECT_POINT, [this](CCmdUI& ui) { ui.SetCheck(ui.m_nID == selectionMode); });
    OnCommand(ID_EXTRUDE, [this] { OnExtrude(); });
    OnUpdate(ID_EXTRUDE, [this](CCmdUI& ui) {
        ui.Enable(HasGrid());
        ui.SetCheck(0);
    });
    OnCommand(ID_EDIT_UNDO, [this] { OnUndo(); });
    OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) { ui.Enable(HasGrid() && section.grid->undoAvailable); });
    OnCommand(ID_ENTITY_INVISIBLE, [this] { ToggleEntityFlag(false); });
    OnUpdate(ID_ENTITY_INVISIBLE, [this](CCmdUI& ui) {
        const MeshEntityRecord* e = SelectedEntity();
        ui.Enable(HasGrid());
        ui.SetText(LoadString(!e || e->visible ? IDS_INVISIBLE : IDS_VISIBLE));
    });
    OnCommand(ID_ENTITY_LOCK, [this] { ToggleEntityFlag(true); });
    OnUpdate(ID_ENTITY_LOCK, [this](CCmdUI& ui) {
        const MeshEntityRecord* e = SelectedEntity();
        ui.Enable(HasGrid());
        ui.SetText(LoadString(e && e->locked ? IDS_UNLOCK : IDS_LOCK));
    });
    OnCommand(ID_ENTITY_COLOR, [this] { OnEntityColour(); });
    OnCommand(ID_ENTITY_SET_PAINT, [this] {
        const MeshEntityRecord* e = SelectedEntity();
        IGridFrame* frame = IGridFrame::Instance();
        if (!e || !frame || !frame->EntityBar()) return;
        frame->EntityBar()->ChoosePaint(e->number);
        Redraw();
    });
}

} // namespace tn::grid
