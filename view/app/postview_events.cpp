// The result view's commands that are not mouse driven (projection, camera, render modes,
// display switches, section steps, analysis toggles, sensor and entity lists, window sizes)
// and its window events: cursor, context menu, activation.
//
// Cursors are drawn here (32 x 32, black on a white rim so they show on any background);
// the hot spot of each:
//   | id  | when                                 | figure                  | hot spot |
//   | 179 | panning                              | four arrows             | 15, 15   |
//   | 180 | zoom window (modes 3, 4)             | cross and a frame       | 15, 15   |
//   | 181 | zoom drag (mode 2)                   | lens with + and -       | 12, 12   |
//   | 182 | axial rotation (mode 5)              | circular arrow          | 15, 15   |
//   | 184 | over a section handle                | two-way arrow on a bar  | 15, 15   |
//   | 191 | picking on the section (modes 8-11)  | thin cross with a gap   | 15, 15   |
//   | 204 | dragging the section                 | two-way arrow, filled   | 15, 15   |
//   | 226 | choosing a point (modes 6, 7)        | cross in a circle       | 15, 15   |
#include "view/app/postview.h"

#include "libs/viewpoint/viewpoint.h"
#include "platform/base/debuglog.h"
#include "platform/ui/mdiframe.h"
#include "view/app/filtermgr.h"
#include "view/app/mainframe.h"
#include "view/app/pindlgs.h"
#include "view/app/postview_analysis.h"
#include "view/app/probedlg.h"
#include "view/app/quantdlg.h"
#include "view/app/viewcommands.h"
#include "view/app/windowsizedlg.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include <map>

namespace tn::view {

using tn::ui::CCmdUI;

namespace {

// Draws `path` black with a white rim.
void Stroke(QPainter& p, const QPainterPath& path, bool fill = false) {
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill ? QBrush(Qt::white) : QBrush());
    p.drawPath(path);
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill ? QBrush(Qt::black) : QBrush());
    p.drawPath(path);
}

QPainterPath Arrow(QPointF from, QPointF to) {
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    path.moveTo(to - 4 * d + 3 * n);
    path.lineTo(to);
    path.lineTo(to - 4 * d - 3 * n);
    return path;
}

QCursor MakeCursor(int id) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(15.5, 15.5);
    QPainterPath path;
    int hotX = 15, hotY = 15;
    switch (id) {
    case 179:
        for (QPointF d : {QPointF(0, -12), QPointF(0, 12), QPointF(-12, 0), QPointF(12, 0)})
            path.addPath(Arrow(c, c + d));
        break;
    case 180:
        path.moveTo(c.x(), 3);
        path.lineTo(c.x(), 28);
        path.moveTo(3, c.y());
        path.lineTo(28, c.y());
        path.addRect(QRectF(8, 8, 15, 15));
        break;
    case 181:
        path.addEllipse(QPointF(12.5, 12.5), 8, 8);
        path.moveTo(18.5, 18.5);
        path.lineTo(28, 28);
        path.moveTo(9, 12.5);
        path.lineTo(16, 12.5);
        path.moveTo(12.5, 9);
        path.lineTo(12.5, 16);
        hotX = hotY = 12;
        break;
    case 182:
        path.arcMoveTo(QRectF(5, 5, 21, 21), 120);
        path.arcTo(QRectF(5, 5, 21, 21), 120, 290);
        path.addPath(Arrow(QPointF(9, 9), QPointF(8, 4)));
        path.addEllipse(c, 1.5, 1.5);
        break;
    case 184:
    case 204:
        path.addPath(Arrow(c, c + QPointF(0, -13)));
        path.addPath(Arrow(c, c + QPointF(0, 13)));
        path.addRect(QRectF(5, 14, 21, 3));
        break;
    case 191:
        path.moveTo(c.x(), 2);
        path.lineTo(c.x(), 12);
        path.moveTo(c.x(), 19);
        path.lineTo(c.x(), 29);
        path.moveTo(2, c.y());
        path.lineTo(12, c.y());
        path.moveTo(19, c.y());
        path.lineTo(29, c.y());
        break;
    case 226:
        path.addEllipse(c, 8, 8);
        path.moveTo(c.x(), 3);
        path.lineTo(c.x(), 28);
        path.moveTo(3, c.y());
        path.lineTo(28, c.y());
        break;
    default:
        return QCursor(Qt::ArrowCursor);
    }
    Stroke(p, path, id == 204);
    p.end();
    return QCursor(pixmap, hotX, hotY);
}

bool PickMode(int mode) {
    return mode >= kModeMeasure && mode <= kModeSeeds;
}

} // namespace

// ---- cursor ------------------------------------------------------------------------------

QCursor CTQPostView::ViewCursor(int id) {
    static std::map<int, QCursor> cursors;
    auto it = cursors.find(id);
    if (it == cursors.end()) it = cursors.emplace(id, MakeCursor(id)).first;
    return it->second;
}

int CTQPostView::ChooseCursor() const {
    const CTQPostDoc* doc = GetDocument();
    if (doc && (doc->m_section.m_nDragPart != 0 || m_bSectionDrag)) return 204;
    if (doc && doc->m_section.m_nHoverPart != 0) return 184;
    if (m_bPanning) return 179;
    switch (m_nMouseMode) {
    case kModeZoomDrag:
        return 181;
    case kModeZoomArmed:
    case kModeZoomWindow:
        return 180;
    case kModeAxialRotate:
        return 182;
    case kModePickCenter:
    case kModeOperation:
        return 226;
    default:
        break;
    }
    if (PickMode(m_nMouseMode) && doc && doc->m_section.IsActive()) return 191;
    return 0;
}

void CTQPostView::OnSetCursor() {
    const int id = ChooseCursor();
    if (id)
        setCursor(ViewCursor(id));
    else
        unsetCursor();
}

// ---- context menu ------------------------------------------------------------------------

void CTQPostView::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(event->globalPos());
    event->accept();
}

void CTQPostView::OnContextMenu(const QPoint& global) {
    if (m_nButtonState != 3 || PickMode(m_nMouseMode)) return;
    auto* frame = dynamic_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    QMenu* menu = frame ? frame->PopupMenu(183, 0) : nullptr;
    if (menu) menu->popup(global);
}

// ---- window size, viewpoint, activation ---------------------------------------------------


void CTQPostView::ApplyViewpoint(const QString& name) {
    chosen_ = name;
    if (IsCameraLocked()) return;
    const std::u16string wide = name.toStdU16String();
    Viewpoint_SelectCurrent(wide.c_str(), nullptr);
    VIEWPOINT vp{};
    if (!Viewpoint_GetViewpoint(&vp)) return;
    m_transform.m_trackBall.m_rotation.SetArray(vp.array);
    m_transform.m_scaleFactor = vp.scale_factor;
    m_transform.m_panOffsetX = vp.panoffset[0];
    m_transform.m_panOffsetY = vp.panoffset[1];
    m_transform.m_metricMode = vp.metricmode;
    if (vp.hascenter == 1)
        m_transform.m_center = Float3(vp.center[0], vp.center[1], vp.center[2]);
    else
        CenterOnModel();
    SetProjection();
    Invalidate(false);
}

void CTQPostView::OnActivateView(bool activate) {
    tn::DebugOutF("OnActivateView(%d)\n", activate ? 1 : 0);
    // The point-to-point window shows with its view only.
    if (m_pLineDlg) m_pLineDlg->setVisible(activate);
    if (!activate) return;
    // The main frame shows the panes of the document whose view became active.
    // Held weakly: a document closed since must not match a new one made at its address.
    static QPointer<CTQPostDoc> current;
    CTQPostDoc* doc = GetDocument();
    if (doc && doc != current) {
        current = doc;
        if (IPostDocFrame* frame = PostDocFrame()) {
            frame->UpdateFromDocument(doc, 5);
            frame->UpdateFromDocument(doc, 0);
        }
    }
}

// ---- commands ----------------------------------------------------------------------------

void CTQPostView::RegisterWindowCommands() {
    auto on = [this](int id, std::function<void()> f) { OnCommand(id, std::move(f)); };
    auto rule = [this](int id, tn::ui::UpdateRule r) { tn::ui::CCmdTarget::OnUpdate(id, std::move(r)); };
    auto always = [](CCmdUI& ui) { ui.Enable(true); };
    auto sectionActive = [this] {
        CTQPostDoc* doc = GetDocument();
        return doc && doc->m_section.IsActive();
    };
    auto project = [] { return theResultProject != nullptr; };

    // Projection and camera.
    on(ID_VIEW_ISOMETRIC, [this] {
        m_transform.m_metricMode = 1;
        SetProjection();
        Invalidate(false);
    });
    on(ID_VIEW_PERSPECTIVE, [this] {
        m_transform.m_metricMode = 0;
        SetProjection();
        Invalidate(false);
    });
    on(ID_PROJECTION_BUTTON, [this] {
        m_transform.m_metricMode = m_transform.m_metricMode == 1 ? 0 : 1;
        SetProjection();
        Invalidate(false);
    });
    for (int id : {ID_VIEW_ISOMETRIC, ID_PROJECTION_BUTTON})
        rule(id, [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(m_transform.m_metricMode == 1);
        });
    rule(ID_VIEW_PERSPECTIVE, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_transform.m_metricMode == 0);
    });
    on(ID_FIT_TO_WINDOW, [this] {
        FitToWindow();
        Invalidate(false);
    });
    rule(ID_FIT_TO_WINDOW, always);
    on(ID_PREVIOUS_VIEW, [this] { UndoView(); });
    rule(ID_PREVIOUS_VIEW, [this](CCmdUI& ui) { ui.Enable(!m_undoList.empty() && !IsCameraLocked()); });
    on(ID_RESET_VIEW, [this] { ResetView(); });
    rule(ID_RESET_VIEW, always);
    auto modeCommand = [this, on, rule](int id, int mode, std::function<bool()> enabled) {
        on(id, [this, mode, id] {
            SwitchMode(mode);
            if (id == ID_SELECT_ROTATION_CENTER) OnSetCursor();
        });
        rule(id, [this, mode, enabled](CCmdUI& ui) {
            ui.Enable(!enabled || enabled());
            ui.SetCheck(m_nMouseMode == mode);
        });
    };
    modeCommand(ID_ZOOM_WINDOW, kModeZoomArmed, nullptr);
    modeCommand(ID_AXIAL_ROTATE, kModeAxialRotate, [this] { return m_showState.holdGravity == 0; });
    modeCommand(ID_SELECT_ROTATION_CENTER, kModePickCenter,
                [this] { return m_showState.holdGravity == 0 && m_showState.setCentrifugal == 0; });
    on(ID_RESET_ROTATION_CENTER, [this] {
        CenterOnModel();
        SetProjection();
        Invalidate(false);
    });
    rule(ID_RESET_ROTATION_CENTER, always);
    auto roll = [this](float angle) {
        PushUndo();
        CTrackBall& tb = m_transform.m_trackBall;
        tb.m_axis = Float3(0, 0, 1);
        tb.m_rotation = MatProduct(RotationMatrix(angle, Float3(0, 0, 1)), tb.m_rotation);
        Invalidate(false);
    };
    on(ID_ROTATE_LEFT, [roll] { roll(90.0f); });
    on(ID_ROTATE_RIGHT, [roll] { roll(-90.0f); });
    on(ID_ZOOM_IN, [this] {
        m_transform.m_scaleFactor /= 1.05f;
        SetProjection();
        Invalidate(false);
    });
    on(ID_ZOOM_OUT, [this] {
        m_transform.m_scaleFactor *= 1.05f;
        SetProjection();
        Invalidate(false);
    });
    for (int id : {ID_ROTATE_LEFT, ID_ROTATE_RIGHT, ID_ZOOM_IN, ID_ZOOM_OUT})
        rule(id, always);

    // Section steps: the main frame moves the section inside the cells; at an end the cut
    // moves here, held to the section's box.
    for (auto [id, step] : {std::pair{ID_MOVE_BACKWARD, -1}, std::pair{ID_MOVE_FORWARD, 1},
                            std::pair{ID_MOVE_BACKWARD_FAST, -5}, std::pair{ID_MOVE_FORWARD_FAST, 5}}) {
        on(id, [this, step = step] {
            CTQPostDoc* doc = GetDocument();
            const CResultProject* p = theResultProject;
            if (!doc || !doc->m_section.IsActive() || !p || !p->mesh) return;
            const int a = doc->m_section.Axis();
            if (a < 0 || a > 2) return;
            const int n = p->mesh->Count(a);
            const float c = doc->m_section.Cut(a);
            const float lower = p->mesh->GetCellCenter(1, a), upper = p->mesh->GetCellCenter(n - 1, a);
            if (lower < c && c < upper) {
                tn::ui::SendOwnerMessage(tn::ui::MainWindow(), WM_SECTION_STEP, step, 0);
            } else {
                doc->m_section.MoveCut(float(step));
                Invalidate(false);
            }
        });
        rule(id, [sectionActive](CCmdUI& ui) { ui.Enable(sectionActive()); });
    }

    // Render modes and display switches.
    struct Toggle {
        int id;
        int32_t CShowState::*flag;
        bool erase;
    };
    static const Toggle kToggles[] = {
        {ID_RENDER_RESULT, &CShowState::showRender, true},
        {ID_RENDER_MESH, &CShowState::showMesh, true},
        {ID_RENDER_OUTLINE, &CShowState::showOutline, true},
        {ID_RENDER_GEOMETRY, &CShowState::showTrans, true},
        {ID_SECTION_MESH, &CShowState::showSectionMesh, true},
        {ID_VECTOR_WITH_CONTOUR, &CShowState::showVecCont, false},
        {ID_SHOW_LOGO, &CShowState::showLogo, false},
        {ID_SHOW_TITLE, &CShowState::showTitle, false},
        {ID_SHOW_AXIS, &CShowState::showAxis, false},
        {ID_SHOW_SCALE, &CShowState::showScale, true},
    };
    for (const Toggle& t : kToggles) {
        on(t.id, [this, t] {
            m_showState.*t.flag = m_showState.*t.flag ? 0 : 1;
            Invalidate(t.erase);
        });
        rule(t.id, [this, t, sectionActive, project](CCmdUI& ui) {
            bool enabled = true;
            if (t.id == ID_RENDER_MESH) enabled = project() && !theResultProject->realShape.enabled;
            if (t.id == ID_SECTION_MESH) enabled = sectionActive();
            if (t.id == ID_VECTOR_WITH_CONTOUR)
                enabled = m_showState.showVector || m_showState.showStreamline;
            if (t.id == ID_SHOW_SCALE) enabled = m_transform.m_metricMode == 1;
            ui.Enable(enabled);
            ui.SetCheck(m_showState.*t.flag ? 1 : 0);
        });
    }
    on(ID_AXIS_CLASSIC, [this] {
        m_axis.SetStyle(0);
        Invalidate(true);
    });
    for (int id : {ID_AXIS_SIMPLE_ARROW, ID_AXIS_3D_ARROW})
        on(id, [this] {
            m_axis.SetStyle(1);
            Invalidate(true);
        });
    rule(ID_AXIS_CLASSIC, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_axis.style == 0);
    });
    for (int id : {ID_AXIS_SIMPLE_ARROW, ID_AXIS_3D_ARROW})
        rule(id, [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(m_axis.style == 1);
        });
    on(ID_SECTION_DETAIL, [this, sectionActive] {
        if (!sectionActive()) return;
        if (m_showState.sectionDetail) {
            m_showState.sectionDetail = 0;
            Invalidate(false);
        } else {
            AlignToSection();
            m_showState.sectionDetail = 1;
        }
    });
    rule(ID_SECTION_DETAIL, [this, sectionActive](CCmdUI& ui) {
        ui.Enable(sectionActive());
        ui.SetCheck(m_showState.sectionDetail ? 1 : 0);
    });
    on(ID_LEGEND_AUTOSCALE, [this] {
        if (CTQPostDoc* doc = GetDocument()) {
            doc->m_legend.m_state.legendAutoscale = doc->m_legend.m_state.legendAutoscale ? 0 : 1;
            Invalidate(false);
        }
    });
    rule(ID_LEGEND_AUTOSCALE, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc != nullptr);
        ui.SetCheck(doc && doc->m_legend.m_state.legendAutoscale ? 1 : 0);
    });
    on(ID_SHOW_SUBDIVISION, [this] {
        m_bShowSubdivision = m_bShowSubdivision != 1 ? 1 : 0;
        Invalidate(false);
    });
    rule(ID_SHOW_SUBDIVISION, [this, sectionActive](CCmdUI& ui) {
        ui.Enable(sectionActive());
        ui.SetCheck(m_bShowSubdivision ? 1 : 0);
    });

    // The result filter manager over the open mesh, and "Clear Filter" while a filter is on.
    on(ID_APPLY_RESULT_FILTER, [this] {
        UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
        ShowResultFilterManager(tn::ui::MainWindow());
    });
    rule(ID_APPLY_RESULT_FILTER, [](CCmdUI& ui) { ui.Enable(theResultProject && theResultProject->mesh); });
    on(ID_CLEAR_FILTER, [this] {
        if (CTQPostDoc* doc = GetDocument()) CResultFilterManagerDlg::ClearDocumentFilter(*doc);
    });
    rule(ID_CLEAR_FILTER, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_bFilterActive);
    });

    // The quantitative analysis of the shown result over this view's mesh.
    on(ID_QUANTITATIVE_ANALYSIS, [this] {
        UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
        ShowQuantitativeAnalysis(this, tn::ui::MainWindow());
    });
    rule(ID_QUANTITATIVE_ANALYSIS, [this](CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_nMainType >= 0 && (doc->m_pValue || doc->m_pVOF));
    });

    // The eject pins: shown or hidden, and the install dialog for this view.
    on(ID_SHOW_EJECT_PINS, [this] {
        m_bShowEjectPins = m_bShowEjectPins ? 0 : 1;
        Invalidate(false);
    });
    rule(ID_SHOW_EJECT_PINS, [this](CCmdUI& ui) {
        const CTQPostDoc* doc = GetDocument();
        const bool pinResult = doc && doc->m_nResultType == FinalType::kEjectPinSafety;
        ui.Enable(!pinResult);
        ui.SetCheck(m_bShowEjectPins == 1 || pinResult ? 1 : 0);
    });
    on(ID_INSTALL_EJECT_PIN, [this] {
        static QPointer<CEjectPinInstallDlg> dialog;
        if (!dialog) dialog = new CEjectPinInstallDlg(tn::ui::MainWindow());
        dialog->AttachView(this, [this](int mode) { SetPickMode(mode); });
        dialog->onPinsChanged = [this] {
            if (CTQPostDoc* doc = GetDocument()) doc->RefreshEjectPins();
        };
        dialog->Show();
    });
    rule(ID_INSTALL_EJECT_PIN, [this](CCmdUI& ui) {
        const CTQPostDoc* doc = GetDocument();
        ui.Enable(m_bShowEjectPins == 1 || (doc && doc->m_nResultType == FinalType::kEjectPinSafety));
    });
    // Isolated volumes and leak parts; ID_EJECT_PIN_UNUSED has no command.
    RegisterAnalysisViewCommands(*this);
    for (int id : {ID_EJECT_PIN_UNUSED})
        rule(id, [](CCmdUI& ui) {
            ui.Enable(false);
            ui.SetCheck(0);
        });

    // Sensor and entity lists.
    auto sensors = [this](int how) {
        CTQPostDoc* doc = GetDocument();
        const CResultProject* p = theResultProject;
        if (!doc || !p) return;
        const size_t n = std::min(p->sensors.size(), doc->m_pSensorShown.size());
        for (size_t i = 0; i < n; ++i)
            doc->m_pSensorShown[i] = how == 0 ? 1 : how == 1 ? 0 : !doc->m_pSensorShown[i];
        doc->NotifyMainFrame(7);
        Invalidate(false);
    };
    on(ID_SENSORS_SHOW_ALL, [sensors] { sensors(0); });
    on(ID_SENSORS_HIDE_ALL, [sensors] { sensors(1); });
    on(ID_SENSORS_INVERT, [sensors] { sensors(2); });
    for (int id : {ID_SENSORS_SHOW_ALL, ID_SENSORS_HIDE_ALL, ID_SENSORS_INVERT})
        rule(id, [](CCmdUI& ui) { ui.Enable(theResultProject && !theResultProject->sensors.empty()); });
    auto entities = [this](int how) {
        CTQPostDoc* doc = GetDocument();
        if (!doc) return;
        for (int32_t& v : doc->m_pEntityVisible)
            v = how == 0 ? 1 : how == 1 ? 0 : !v;
        doc->NotifyMainFrame(6);
        doc->UpdateAllViews(nullptr, tn::ui::MakeHint(kHintEntityVisibility));
        Invalidate(false);
    };
    on(ID_ENTITIES_SHOW_ALL, [entities] { entities(0); });
    on(ID_ENTITIES_HIDE_ALL, [entities] { entities(1); });
    on(ID_ENTITIES_INVERT, [entities] { entities(2); });
    for (int id : {ID_ENTITIES_SHOW_ALL, ID_ENTITIES_HIDE_ALL, ID_ENTITIES_INVERT})
        rule(id, always);

    // Window size presets: the client area gets exactly the size; the custom size comes from
    // the user's presets or typed in.
    on(ID_WINDOW_PORTRAIT, [this] { SetClientSize(636, 712); });
    on(ID_WINDOW_LANDSCAPE, [this] { SetClientSize(712, 636); });
    on(ID_WINDOW_CUSTOM_SIZE, [this] {
        UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
        CChangeWindowSizeDialog dlg(this);
        if (dlg.DoModal() == tn::ui::IDOK) SetClientSize(dlg.m_size.cx, dlg.m_size.cy);
    });
    for (int id : {ID_WINDOW_PORTRAIT, ID_WINDOW_LANDSCAPE, ID_WINDOW_CUSTOM_SIZE})
        rule(id, always);
}

} // namespace tn::view
