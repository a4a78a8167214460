// The result view's probe tools on the active section: "Measure Distance" (mode 8),
// "Data Tracking" (mode 9), "Scan Line Data" (mode 10) and the seed picking's read-out (mode
// 11), with their modeless windows, and the line-data exports.
//
// Mode 8: a press picks the first point, the band follows the mouse, the release picks the
//   second point and keeps the segment (drawn in every frame while the mode lasts); Shift
//   snaps the points to cell centres.
// Mode 9: every move and release over the section shows the cell under the mouse.
// Mode 10: as mode 8, points always snapped and held to one axis; the release ends the mode
//   and offers the line's export.
// The windows live from SetPickMode until the mode changes, Esc, or the view goes; closing
// a window ends its mode (Esc to the view).
#include "view/app/postview.h"

#include "platform/ui/mdiframe.h"
#include "view/app/docexports.h"
#include "view/app/postapp.h"
#include "view/app/probedlg.h"
#include "view/app/viewcommands.h"
#include "view/results/resultproject.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace tn::view {

namespace {

// The scan line's pop-up (menu 212).
const tn::ui::MenuEntry kMenu212[] = {
    {0, 0, "LineData"},
    {1, 32874, "Line Data Export To &Text File"},
    {1, 32875, "Line Data Export To &Excel File"},
};

} // namespace

void LineOfPicks(const float p[3], const float q[3], int& axis, float start[3], float& length) {
    const float dx = std::abs(q[0] - p[0]), dy = std::abs(q[1] - p[1]), dz = std::abs(q[2] - p[2]);
    axis = dz > std::max(dy, dx) ? 2 : dy > dx ? 1 : 0;
    length = axis == 0 ? dx : axis == 1 ? dy : dz;
    for (int a = 0; a < 3; ++a)
        start[a] = std::min(p[a], q[a]);
}

std::function<QAction*(QMenu*, const QPoint&)>& CTQPostView::LinePopupChooser() {
    static std::function<QAction*(QMenu*, const QPoint&)> chooser;
    return chooser;
}

std::function<bool(CLineDataExtractDlg&)>& CTQPostView::LineExtractDialog() {
    static std::function<bool(CLineDataExtractDlg&)> run;
    return run;
}

// ---- modes and their windows -------------------------------------------------------------

void CTQPostView::SetPickMode(int mode) {
    if (m_nMouseMode != mode) ClosePickDialogs();
    m_nMouseMode = mode;
    switch (mode) {
    case kModeMeasure:
    case kModeLineData:
        if (!m_pLineDlg) {
            auto* dialog = new CLineExportDirectDlg(this);
            dialog->m_caption = mode == kModeMeasure ? "Measure Distance" : "Scan Line Data";
            dialog->Create();
            m_pLineDlg = dialog;
        }
        if (mode == kModeMeasure) m_measureSegments.clear();
        m_picker.m_bSnap = m_picker.m_bAxisLock = mode == kModeLineData;
        m_picker.ClearPoints();
        break;
    case kModeTrack:
    case kModeSeeds:
        if (!m_pTrackDlg) {
            CTQPostApp* app = CTQPostApp::Instance();
            auto* dialog = new CDataTrackDlg(this, app ? &app->Settings() : nullptr);
            dialog->Create();
            if (mode == kModeSeeds) dialog->setWindowTitle("Streamline");
            m_pTrackDlg = dialog;
        }
        break;
    default:
        break;
    }
    OnSetCursor();
    Invalidate(true);
}

void CTQPostView::ClosePickDialogs() {
    if (m_pTrackDlg) {
        CDataTrackDlg* dialog = m_pTrackDlg;
        m_pTrackDlg = nullptr;
        if (CTQPostApp* app = CTQPostApp::Instance()) SaveTrackBarPosition(dialog, app->Settings());
        dialog->hide();
        dialog->deleteLater();
    }
    if (m_pLineDlg) {
        CLineExportDirectDlg* dialog = m_pLineDlg;
        m_pLineDlg = nullptr;
        dialog->hide();
        dialog->Close(); // deletes itself once its events are done
    }
}

// ---- the mouse ---------------------------------------------------------------------------

void CTQPostView::ProbeButtonDown(unsigned flags, CPoint point) {
    CTQPostDoc* doc = GetDocument();
    if (!doc || !doc->m_section.IsActive()) {
        if (m_nMouseMode != kModeTrack) SetCapture();
        return;
    }
    if (m_nMouseMode == kModeTrack) return;
    float at[3];
    if (MakeWindowCurrent() == 1 && PickOnSection(point.x, point.y, at)) {
        if (m_nMouseMode == kModeMeasure) m_picker.m_bSnap = (flags & MK_SHIFT) != 0;
        m_picker.AdjustPoint(at[0], at[1], at[2]);
        tagDATAPOINT record;
        doc->GetDataPoint(at, &record);
        m_picker.AddPoint(record);
        if (m_pLineDlg) m_pLineDlg->SetPoint(0, at[0], at[1], at[2]);
    }
    SetCapture();
}

void CTQPostView::ProbeMouseMove(unsigned flags, CPoint point) {
    CTQPostDoc* doc = GetDocument();
    if (!doc || !doc->m_section.IsActive()) return;
    float at[3];
    switch (m_nMouseMode) {
    case kModeMeasure:
    case kModeLineData:
        if (!capture_) return;
        if (MakeWindowCurrent() == 1 && PickOnSection(point.x, point.y, at)) {
            if (m_nMouseMode == kModeMeasure) m_picker.m_bSnap = (flags & MK_SHIFT) != 0;
            if (!m_picker.m_points.empty()) {
                UpdatePickerBand(at, 0);
                if (m_pLineDlg) {
                    m_pLineDlg->SetPoint(1, m_picker.m_lineEnd[0], m_picker.m_lineEnd[1],
                                         m_picker.m_lineEnd[2]);
                    m_pLineDlg->UpdateDistance();
                }
            }
        } else {
            m_picker.m_bLineShown = false;
        }
        break;
    case kModeTrack:
    case kModeSeeds:
        if (!doc->m_bBusy && MakeWindowCurrent() == 1 && PickOnSection(point.x, point.y, at)) {
            tagDATAPOINT record;
            doc->GetDataPoint(at, &record);
            if (m_pTrackDlg && theResultProject) m_pTrackDlg->ShowDataPoint(record);
        }
        break;
    default:
        break;
    }
}

void CTQPostView::ProbeButtonUp(unsigned flags, CPoint point) {
    CTQPostDoc* doc = GetDocument();
    const bool section = doc && doc->m_section.IsActive();
    float at[3];
    const bool hit = section && MakeWindowCurrent() == 1 && PickOnSection(point.x, point.y, at);
    auto addPick = [&] {
        m_picker.AdjustPoint(at[0], at[1], at[2]);
        tagDATAPOINT record;
        doc->GetDataPoint(at, &record);
        m_picker.AddPoint(record);
    };
    switch (m_nMouseMode) {
    case kModeMeasure:
        if (!section || !capture_) break;
        m_picker.m_bSnap = (flags & MK_SHIFT) != 0;
        if (hit) UpdatePickerBand(at, 1);
        if (hit) addPick();
        if (m_picker.m_points.size() == 2) {
            const tagProbePoint& a = m_picker.m_points[0];
            const tagProbePoint& b = m_picker.m_points[1];
            m_measureSegments.push_back(MeasureSegment{{a.x, a.y, a.z, 0.0f}, {b.x, b.y, b.z, 0.0f}});
            if (m_pLineDlg) {
                m_pLineDlg->SetPoint(1, b.x, b.y, b.z);
                m_pLineDlg->UpdateDistance();
            }
        }
        break;
    case kModeTrack:
    case kModeSeeds:
        if (hit && !doc->m_bBusy) {
            tagDATAPOINT record;
            doc->GetDataPoint(at, &record);
            if (m_pTrackDlg && theResultProject) m_pTrackDlg->ShowDataPoint(record);
        }
        break;
    case kModeLineData:
        if (!section || !capture_) break;
        if (hit) UpdatePickerBand(at, 1);
        SwitchMode(kModeRotate);
        if (hit) addPick();
        if (m_picker.m_points.size() == 2) {
            // The entry chosen acts while the two points are still held.
            auto* frame = dynamic_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
            if (frame && frame->MenuPopups(212).empty()) frame->DefineMenu(212, kMenu212);
            QMenu* menu = frame ? frame->PopupMenu(212, 0) : nullptr;
            const QPoint global = mapToGlobal(QPoint(point.x, point.y));
            if (menu) {
                if (const auto& choose = LinePopupChooser()) {
                    if (QAction* a = choose(menu, global)) a->trigger();
                } else {
                    menu->exec(global);
                }
            }
        }
        break;
    default:
        break;
    }
}

// ---- line data ---------------------------------------------------------------------------

void CTQPostView::ExportPickedLine(int excel) {
    CTQPostDoc* doc = GetDocument();
    if (!doc || m_picker.m_points.size() != 2) return;
    const tagProbePoint& a = m_picker.m_points[0];
    const tagProbePoint& b = m_picker.m_points[1];
    const float p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
    int axis = 0;
    float start[3], length = 0;
    LineOfPicks(p, q, axis, start, length);
    ExportLineData(*doc, axis, start[0], start[1], start[2], length, excel, this);
}

void CTQPostView::ExtractLineData() {
    CTQPostDoc* doc = GetDocument();
    if (!doc) return;
    UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
    CLineDataExtractDlg dialog(tn::ui::MainWindow());
    const bool ok = LineExtractDialog() ? LineExtractDialog()(dialog) : dialog.DoModal() == tn::ui::IDOK;
    if (!ok) return;
    ExportLineData(*doc, dialog.m_direction, dialog.m_x, dialog.m_y, dialog.m_z, dialog.m_distance, 0, this);
}

// ---- commands ----------------------------------------------------------------------------

void CTQPostView::RegisterProbeCommands() {
    // Measure Distance, Data Tracking, Scan Line Data: into the mode, or back to rotating.
    for (auto [id, mode] :
         {std::pair{ID_MEASURE_DISTANCE, int(kModeMeasure)}, std::pair{ID_DATA_TRACKING, int(kModeTrack)},
          std::pair{ID_SCAN_LINE, int(kModeLineData)}}) {
        OnCommand(id, [this, mode = mode] {
            if (m_nMouseMode != mode) {
                SetPickMode(mode);
            } else {
                SwitchMode(kModeRotate);
                OnSetCursor();
                Invalidate(false);
            }
        });
        tn::ui::CCmdTarget::OnUpdate(id, [this, mode = mode](tn::ui::CCmdUI& ui) {
            CTQPostDoc* doc = GetDocument();
            ui.Enable(doc && doc->m_section.IsActive());
            ui.SetCheck(m_nMouseMode == mode);
        });
    }
    OnCommand(ID_LINE_DATA_TO_TEXT, [this] { ExportPickedLine(0); });
    OnCommand(ID_LINE_DATA_TO_EXCEL, [this] { ExportPickedLine(1); });
    for (int id : {ID_LINE_DATA_TO_TEXT, ID_LINE_DATA_TO_EXCEL})
        tn::ui::CCmdTarget::OnUpdate(
            id, [this](tn::ui::CCmdUI& ui) { ui.Enable(m_picker.m_points.size() == 2); });
    // The document's statistics and filter files, from the window that shows it.
    OnCommand(ID_QUANTITATIVE_DEFECT, [this] {
        if (CTQPostDoc* doc = GetDocument()) WriteDefectStatistics(*doc, this);
    });
    tn::ui::CCmdTarget::OnUpdate(ID_QUANTITATIVE_DEFECT, [this](tn::ui::CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_pVOF);
    });
    OnCommand(ID_SAVE_RESULT_AS_FILTER, [this] {
        if (CTQPostDoc* doc = GetDocument()) SaveResultAsFilter(*doc, this);
    });
    tn::ui::CCmdTarget::OnUpdate(ID_SAVE_RESULT_AS_FILTER, [this](tn::ui::CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_nMainType >= 0 && doc->m_pDisplayFraction);
    });
    OnCommand(ID_SCAN_LINE_DATA, [this] { ExtractLineData(); });
    tn::ui::CCmdTarget::OnUpdate(ID_SCAN_LINE_DATA, [this](tn::ui::CCmdUI& ui) {
        CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && (doc->m_pVOF || doc->m_pValue) && theResultProject && theResultProject->mesh);
    });
}

} // namespace tn::view
