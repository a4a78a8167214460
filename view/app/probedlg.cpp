#include "view/app/probedlg.h"

#include "platform/base/numfmt.h"
#include "platform/base/settings.h"
#include "platform/ui/ddx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include <cmath>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const DlgItem kTrackItems[] = {
    {Ctl::Static, IDC_STATIC, "Position", 7, 7, 50, 8},
    {Ctl::Static, CDataTrackDlg::IDC_X, "", 60, 7, 45, 8},
    {Ctl::Static, CDataTrackDlg::IDC_Y, "", 108, 7, 45, 8},
    {Ctl::Static, CDataTrackDlg::IDC_Z, "", 156, 7, 45, 8},
    {Ctl::Static, IDC_STATIC, "Mesh Index", 7, 20, 50, 8},
    {Ctl::Static, CDataTrackDlg::IDC_I, "", 60, 20, 45, 8},
    {Ctl::Static, CDataTrackDlg::IDC_J, "", 108, 20, 45, 8},
    {Ctl::Static, CDataTrackDlg::IDC_K, "", 156, 20, 45, 8},
    {Ctl::Static, IDC_STATIC, "Potential Value", 7, 33, 50, 8},
    {Ctl::Static, CDataTrackDlg::IDC_VALUE, "", 60, 33, 140, 8},
    {Ctl::Static, IDC_STATIC, "Volume Fraction", 7, 46, 50, 8},
    {Ctl::Static, CDataTrackDlg::IDC_FRACTION, "", 60, 46, 140, 8},
};

const DlgItem kMonitorItems[] = {
    {Ctl::Group, IDC_STATIC, "Start Point", 4, 2, 156, 26},
    {Ctl::Edit, CLineExportDirectDlg::IDC_START_X, "", 8, 12, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Edit, CLineExportDirectDlg::IDC_START_Y, "", 58, 12, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Edit, CLineExportDirectDlg::IDC_START_Z, "", 108, 12, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Group, IDC_STATIC, "End Point", 4, 30, 156, 26},
    {Ctl::Edit, CLineExportDirectDlg::IDC_END_X, "", 8, 40, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Edit, CLineExportDirectDlg::IDC_END_Y, "", 58, 40, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Edit, CLineExportDirectDlg::IDC_END_Z, "", 108, 40, 48, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Distance", 8, 64, 40, 8},
    {Ctl::Edit, CLineExportDirectDlg::IDC_DISTANCE, "", 58, 62, 98, 12, tn::ui::DS_READONLY},
};

const DlgItem kExtractItems[] = {
    {Ctl::Group, IDC_STATIC, "Point", 7, 4, 139, 62},
    {Ctl::Static, IDC_STATIC, "X", 14, 18, 10, 8},
    {Ctl::Edit, CLineDataExtractDlg::IDC_PX, "0", 28, 16, 110, 12},
    {Ctl::Static, IDC_STATIC, "Y", 14, 32, 10, 8},
    {Ctl::Edit, CLineDataExtractDlg::IDC_PY, "0", 28, 30, 110, 12},
    {Ctl::Static, IDC_STATIC, "Z", 14, 46, 10, 8},
    {Ctl::Edit, CLineDataExtractDlg::IDC_PZ, "0", 28, 44, 110, 12},
    {Ctl::Group, IDC_STATIC, "Direction", 7, 70, 139, 26},
    {Ctl::Radio, CLineDataExtractDlg::IDC_DIR_X, "X", 14, 80, 30, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CLineDataExtractDlg::IDC_DIR_Y, "Y", 54, 80, 30, 10},
    {Ctl::Radio, CLineDataExtractDlg::IDC_DIR_Z, "Z", 94, 80, 30, 10},
    {Ctl::Static, IDC_STATIC, "Distance", 14, 106, 40, 8},
    {Ctl::Edit, CLineDataExtractDlg::IDC_DISTANCE, "0", 56, 104, 82, 12},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 30, 134, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 88, 134, 50, 14},
};

QString C(const char* fmt, double v) {
    return QString::fromStdString(tn::FormatC(fmt, v));
}

} // namespace

void EndViewTool(QWidget* view) {
    if (!view) return;
    QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

void SaveTrackBarPosition(QWidget* window, tn::SettingsStore& settings) {
    if (!window) return;
    const QPoint at = window->frameGeometry().topLeft();
    settings.setDword("TrackBar", "X", uint32_t(int32_t(at.x())));
    settings.setDword("TrackBar", "Y", uint32_t(int32_t(at.y())));
}

QPoint LoadTrackBarPosition(const tn::SettingsStore& settings) {
    uint32_t x = 50, y = 50;
    if (!settings.getDword("TrackBar", "X", x)) x = 50;
    if (!settings.getDword("TrackBar", "Y", y)) y = 50;
    return QPoint(int32_t(x), int32_t(y));
}

// ---- Data Tracking ------------------------------------------------------------------------

CDataTrackDlg::CDataTrackDlg(QWidget* view, const tn::SettingsStore* settings)
    : tn::ui::Dialog("Data Tracking", 206, 65, kTrackItems, nullptr), view_(view), settings_(settings) {
    setWindowFlag(Qt::Tool);
}

void CDataTrackDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_X, m_x);
    tn::ui::DDX_Text(dx, IDC_Y, m_y);
    tn::ui::DDX_Text(dx, IDC_Z, m_z);
    tn::ui::DDX_Text(dx, IDC_I, m_i);
    tn::ui::DDX_Text(dx, IDC_J, m_j);
    tn::ui::DDX_Text(dx, IDC_K, m_k);
    tn::ui::DDX_Text(dx, IDC_VALUE, m_value);
    tn::ui::DDX_Text(dx, IDC_FRACTION, m_fraction);
}

bool CDataTrackDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    move(settings_ ? LoadTrackBarPosition(*settings_) : QPoint(50, 50));
    return true;
}

void CDataTrackDlg::ShowDataPoint(const tagDATAPOINT& p) {
    if (p.i == -1 || p.j == -1 || p.k == -1) {
        m_x = m_y = m_z = m_i = m_j = m_k = "-";
        m_value = m_fraction = "Out Of Range";
    } else {
        m_x = C("%g", p.x), m_y = C("%g", p.y), m_z = C("%g", p.z);
        m_i = QString::number(p.i + 1), m_j = QString::number(p.j + 1), m_k = QString::number(p.k + 1);
        const bool none = p.value == -1e-10f;
        m_value = none ? "NONE" : C("%g", p.value);
        m_fraction = none ? "NONE" : C("%g", p.fill);
    }
    UpdateData(false);
}

void CDataTrackDlg::OnOK() {
    EndViewTool(view_);
}

void CDataTrackDlg::OnCancel() {
    EndViewTool(view_);
}

void CDataTrackDlg::closeEvent(QCloseEvent* event) {
    EndViewTool(view_);
    QWidget::closeEvent(event); // not the dialog's Cancel path, which would ask a second time
}

// ---- point to point -----------------------------------------------------------------------

CLineExportDirectDlg::CLineExportDirectDlg(QWidget* view)
    : tn::ui::Dialog("Scan Line Data", 164, 82, kMonitorItems, view), view_(view) {
    setWindowFlag(Qt::Tool);
}

bool CLineExportDirectDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    setWindowTitle(m_caption);
    return true;
}

void CLineExportDirectDlg::SetPoint(int which, int x, int y, int z) {
    if (which != 0 && which != 1) return;
    const int first = which == 0 ? IDC_START_X : IDC_END_X;
    const int ids[3] = {first, which == 0 ? IDC_START_Y : IDC_END_Y, which == 0 ? IDC_START_Z : IDC_END_Z};
    const int v[3] = {x, y, z};
    float* keep = which == 0 ? m_start : m_end;
    for (int a = 0; a < 3; ++a) {
        SetDlgItemText(ids[a], QString::number(v[a]));
        keep[a] = float(v[a]);
    }
}

void CLineExportDirectDlg::SetPoint(int which, float x, float y, float z) {
    if (which != 0 && which != 1) return;
    const int ids[3] = {which == 0 ? IDC_START_X : IDC_END_X, which == 0 ? IDC_START_Y : IDC_END_Y,
                        which == 0 ? IDC_START_Z : IDC_END_Z};
    const float v[3] = {x, y, z};
    float* keep = which == 0 ? m_start : m_end;
    for (int a = 0; a < 3; ++a) {
        SetDlgItemText(ids[a], C("%3.4f", v[a]));
        keep[a] = v[a];
    }
}

void CLineExportDirectDlg::UpdateDistance() {
    const float dx = m_end[0] - m_start[0], dy = m_end[1] - m_start[1], dz = m_end[2] - m_start[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    SetDlgItemText(IDC_DISTANCE, C("%3.4f", d));
}

void CLineExportDirectDlg::Close() {
    deleteLater();
}

void CLineExportDirectDlg::OnOK() {
    EndViewTool(view_);
}

void CLineExportDirectDlg::OnCancel() {
    EndViewTool(view_);
}

// ---- Scan Line Data -----------------------------------------------------------------------

CLineDataExtractDlg::CLineDataExtractDlg(QWidget* parent)
    : tn::ui::Dialog("Scan Line Data", 153, 157, kExtractItems, parent) {}

void CLineDataExtractDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_PX, m_x);
    tn::ui::DDX_Text(dx, IDC_PY, m_y);
    tn::ui::DDX_Text(dx, IDC_PZ, m_z);
    tn::ui::DDX_Radio(dx, IDC_DIR_X, m_direction);
    tn::ui::DDX_Text(dx, IDC_DISTANCE, m_distance);
}

void CLineDataExtractDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (m_direction < 0) return; // stays open until an axis is chosen
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::view
