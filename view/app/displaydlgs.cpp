#include "view/app/displaydlgs.h"

#include "common/controls/spinctrl.h"
#include "platform/base/numfmt.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/mdiframe.h"
#include "view/app/postdoc.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kVectorItems[] = {
    {Ctl::Group, IDC_STATIC, "Display", 7, 7, 226, 42},
    {Ctl::DropList, CVectorDlg::IDC_QUANTITY, "", 15, 20, 100, 60, DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Fraction", 125, 22, 40, 8},
    {Ctl::Edit, CVectorDlg::IDC_VOF, "", 170, 20, 55, 12, DS_DISABLED | DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Color of Vector", 7, 58, 70, 8},
    {Ctl::DropList, CVectorDlg::IDC_COLOR_MODE, "", 80, 56, 80, 60},
    {Ctl::Custom, CVectorDlg::IDC_COLOR, "", 170, 55, 40, 14},
    {Ctl::Static, IDC_STATIC, "Length of Vector", 7, 76, 70, 8},
    {Ctl::DropList, CVectorDlg::IDC_LENGTH_MODE, "", 80, 74, 80, 60},
    {Ctl::Edit, CVectorDlg::IDC_PIXEL_LENGTH, "", 170, 74, 40, 12, DS_RIGHT},
    {Ctl::Radio, CVectorDlg::IDC_BY_VELOCITY, "Factor for Velocity", 15, 94, 90, 10, DS_GROUP},
    {Ctl::Edit, CVectorDlg::IDC_VELOCITY_FACTOR, "", 110, 93, 60, 12, DS_RIGHT},
    {Ctl::Radio, CVectorDlg::IDC_BY_LENGTH, "Factor for Length", 15, 110, 90, 10},
    {Ctl::Edit, CVectorDlg::IDC_LENGTH_FACTOR, "", 110, 109, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Skip Factor X", 7, 130, 50, 8, DS_GROUP},
    {Ctl::Edit, CVectorDlg::IDC_SKIP_X, "", 60, 128, 30, 12, DS_NUMBER},
    {Ctl::Custom, CVectorDlg::IDC_SPIN_X, "", 90, 128, 10, 12},
    {Ctl::Static, IDC_STATIC, "Y", 105, 130, 8, 8},
    {Ctl::Edit, CVectorDlg::IDC_SKIP_Y, "", 115, 128, 30, 12, DS_NUMBER},
    {Ctl::Custom, CVectorDlg::IDC_SPIN_Y, "", 145, 128, 10, 12},
    {Ctl::Static, IDC_STATIC, "Z", 160, 130, 8, 8},
    {Ctl::Edit, CVectorDlg::IDC_SKIP_Z, "", 170, 128, 30, 12, DS_NUMBER},
    {Ctl::Custom, CVectorDlg::IDC_SPIN_Z, "", 200, 128, 10, 12},
    {Ctl::Static, IDC_STATIC, "Arrow", 7, 150, 40, 8},
    {Ctl::DropList, CVectorDlg::IDC_ARROW, "", 60, 148, 70, 60},
    {Ctl::Static, IDC_STATIC, "Ratio", 140, 150, 25, 8},
    {Ctl::Edit, CVectorDlg::IDC_ARROW_RATIO, "", 170, 148, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Thickness", 7, 168, 50, 8},
    {Ctl::Edit, CVectorDlg::IDC_THICKNESS, "", 60, 166, 30, 12, DS_NUMBER},
    {Ctl::DefButton, IDOK, "OK", 125, 188, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 180, 188, 50, 14},
};

const DlgItem kParticleItems[] = {
    {Ctl::Static, IDC_STATIC, "Head Size", 15, 17, 70, 8},
    {Ctl::Edit, CParticleConfigTab::IDC_HEAD, "", 100, 15, 40, 12, DS_RIGHT},
    {Ctl::Custom, CParticleConfigTab::IDC_SPIN_HEAD, "", 140, 15, 10, 12},
    {Ctl::Static, IDC_STATIC, "Tail Length", 15, 35, 70, 8},
    {Ctl::Edit, CParticleConfigTab::IDC_TAIL_LENGTH, "", 100, 33, 40, 12, DS_RIGHT},
    {Ctl::Custom, CParticleConfigTab::IDC_SPIN_TAIL, "", 140, 33, 10, 12},
    {Ctl::Static, IDC_STATIC, "Tail Thickness", 15, 53, 70, 8},
    {Ctl::Edit, CParticleConfigTab::IDC_TAIL_THICKNESS, "", 100, 51, 40, 12, DS_RIGHT},
    {Ctl::Custom, CParticleConfigTab::IDC_SPIN_THICKNESS, "", 140, 51, 10, 12},
    {Ctl::Static, IDC_STATIC, "Skip Factor", 15, 71, 70, 8},
    {Ctl::Edit, CParticleConfigTab::IDC_SKIP, "", 100, 69, 40, 12, DS_RIGHT},
    {Ctl::Custom, CParticleConfigTab::IDC_SPIN_SKIP, "", 140, 69, 10, 12},
    {Ctl::Check, CParticleConfigTab::IDC_SINGLE_COLOR, "Single Color", 15, 90, 70, 10},
    {Ctl::Custom, CParticleConfigTab::IDC_COLOR, "", 100, 88, 40, 14},
};

const DlgItem kVXEntityItems[] = {
    {Ctl::Static, IDC_STATIC, "tnsetup File", 7, 9, 50, 8},
    {Ctl::Edit, CSetVXEntityDlg::IDC_PATH, "", 60, 7, 170, 12},
    {Ctl::Button, CSetVXEntityDlg::IDC_BROWSE, "...", 232, 7, 20, 12},
    {Ctl::Custom, CSetVXEntityDlg::IDC_LIST, "", 7, 25, 245, 130},
    {Ctl::DefButton, IDOK, "OK", 147, 162, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 202, 162, 50, 14},
};

double ReadNumber(const QString& text) {
    // The C library's reading (the edits hold C-locale numbers); no number reads as 0.
    return std::strtod(text.trimmed().toStdString().c_str(), nullptr);
}

QString FormatFloat(double v) {
    return QString::fromStdString(tn::FormatC("%f", v));
}

void FillCombo(Dialog& d, int id, std::initializer_list<const char*> items, int current) {
    auto* c = d.GetDlgItemAs<QComboBox>(id);
    if (!c) return;
    c->clear();
    for (const char* t : items)
        c->addItem(t);
    c->setCurrentIndex(std::clamp(current, 0, c->count() - 1));
}

int ComboIndex(Dialog& d, int id) {
    auto* c = d.GetDlgItemAs<QComboBox>(id);
    return c ? c->currentIndex() : 0;
}

} // namespace

// ---- CVectorDlg ----------------------------------------------------------------------------

CVectorDlg::CVectorDlg(QWidget* parent) : Dialog("Vector", 240, 209, kVectorItems, parent) {
    UseControl(IDC_COLOR, new CColorPicker);
    for (int id : {IDC_SPIN_X, IDC_SPIN_Y, IDC_SPIN_Z})
        UseControl(id, new CTnSpinButtonCtrl);
    for (int id : {IDC_COLOR_MODE, IDC_LENGTH_MODE})
        On(Notify::SelChange, id, [this] { UpdateEnabled(); });
    On(Notify::Clicked, IDC_BY_VELOCITY, [this] {
        CheckRadioButton(IDC_BY_VELOCITY, IDC_BY_LENGTH, IDC_BY_VELOCITY);
        UpdateEnabled();
    });
    On(Notify::Clicked, IDC_BY_LENGTH, [this] {
        CheckRadioButton(IDC_BY_VELOCITY, IDC_BY_LENGTH, IDC_BY_LENGTH);
        UpdateEnabled();
    });
    On(Notify::EditChange, IDC_VELOCITY_FACTOR, [this] {
        if (!loading_ && IsDlgButtonChecked(IDC_BY_VELOCITY) == 1)
            Convert(IDC_VELOCITY_FACTOR, IDC_LENGTH_FACTOR);
    });
    On(Notify::EditChange, IDC_LENGTH_FACTOR, [this] {
        if (!loading_ && IsDlgButtonChecked(IDC_BY_LENGTH) == 1)
            Convert(IDC_LENGTH_FACTOR, IDC_VELOCITY_FACTOR);
    });
}

double CVectorDlg::ConvertFactor(double maximum, double cellSize, double value) {
    const double d = cellSize * value;
    // A zero cell size or factor has no equivalent: 0 rather than an infinite text.
    if (d == 0.0 || !std::isfinite(d)) return 0.0;
    const double r = maximum / d;
    return std::isfinite(r) ? r : 0.0;
}

double CVectorDlg::RangeMaximum() {
    auto* frame = qobject_cast<CMDIFrameWnd*>(MainWindow());
    CView* view = frame ? frame->GetActiveView() : nullptr;
    auto* doc = view ? dynamic_cast<CTQPostDoc*>(view->GetDocument()) : nullptr;
    return doc ? double(doc->m_legend.m_fMaximum) : 0.0;
}

double CVectorDlg::MeanCellSize() {
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return 0.0;
    const CMesh& m = *p->mesh;
    double sum = 0.0;
    for (int a = 0; a < 3; ++a) {
        const int n = m.Count(a);
        if (n <= 0 || !m.NodeArray(a)) continue;
        sum += (double(m.NodeArray(a)[n]) - double(m.NodeArray(a)[0])) / n;
    }
    return sum / 3.0;
}

void CVectorDlg::Convert(int from, int to) {
    const double v = ConvertFactor(RangeMaximum(), MeanCellSize(), ReadNumber(GetDlgItemText(from)));
    loading_ = true;
    SetDlgItemText(to, FormatFloat(v));
    loading_ = false;
}

bool CVectorDlg::OnInitDialog() {
    loading_ = true;
    FillCombo(*this, IDC_QUANTITY, {"Volume of Fluid", "Solidification Fraction"}, 0);
    FillCombo(*this, IDC_COLOR_MODE, {"Speed", "Constant"}, m_nColorMode);
    FillCombo(*this, IDC_LENGTH_MODE, {"Speed", "Constant"}, m_nLengthMode);
    FillCombo(*this, IDC_ARROW, {"Arrow", "No Arrow"}, m_nArrowType);
    CheckRadioButton(IDC_BY_VELOCITY, IDC_BY_LENGTH, m_nValueMode == 1 ? IDC_BY_VELOCITY : IDC_BY_LENGTH);
    SetDlgItemText(IDC_VOF, FormatFloat(m_fVof));
    if (auto* picker = GetDlgItemAs<CColorPicker>(IDC_COLOR)) picker->SetColor(m_crColor);
    SetDlgItemText(IDC_PIXEL_LENGTH, FormatFloat(m_fPixelLength));
    SetDlgItemText(IDC_VELOCITY_FACTOR, FormatFloat(m_fFactor));
    SetDlgItemText(IDC_LENGTH_FACTOR, FormatFloat(ConvertFactor(RangeMaximum(), MeanCellSize(), m_fFactor)));
    const int skips[3] = {m_nSkipX, m_nSkipY, m_nSkipZ};
    const int edits[3] = {IDC_SKIP_X, IDC_SKIP_Y, IDC_SKIP_Z};
    const int spins[3] = {IDC_SPIN_X, IDC_SPIN_Y, IDC_SPIN_Z};
    for (int a = 0; a < 3; ++a) {
        SetDlgItemText(edits[a], QString::fromStdString(tn::FormatC("%d", skips[a])));
        if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(spins[a])) {
            spin->SetRange(1, 100);
            spin->SetBuddy(GetDlgItemAs<QLineEdit>(edits[a]));
            spin->SetPos(skips[a]);
        }
    }
    SetDlgItemText(IDC_ARROW_RATIO, FormatFloat(m_fArrowRatio));
    SetDlgItemText(IDC_THICKNESS, QString::fromStdString(tn::FormatC("%d", m_nThickness)));
    loading_ = false;
    UpdateEnabled();
    return true;
}

void CVectorDlg::UpdateEnabled() {
    EnableDlgItem(IDC_QUANTITY, false);
    EnableDlgItem(IDC_VOF, false);
    EnableDlgItem(IDC_COLOR, ComboIndex(*this, IDC_COLOR_MODE) == 1);
    const bool constantLength = ComboIndex(*this, IDC_LENGTH_MODE) == 1;
    EnableDlgItem(IDC_PIXEL_LENGTH, constantLength);
    EnableDlgItem(IDC_BY_VELOCITY, !constantLength);
    EnableDlgItem(IDC_BY_LENGTH, !constantLength);
    const bool byVelocity = IsDlgButtonChecked(IDC_BY_VELOCITY) == 1;
    EnableDlgItem(IDC_VELOCITY_FACTOR, !constantLength && byVelocity);
    EnableDlgItem(IDC_LENGTH_FACTOR, !constantLength && !byVelocity);
}

void CVectorDlg::DoDataExchange(DataExchange& dx) {
    if (!dx.m_bSaveAndValidate) return;
    m_fVof = float(ReadNumber(GetDlgItemText(IDC_VOF)));
    m_nColorMode = ComboIndex(*this, IDC_COLOR_MODE);
    if (auto* picker = GetDlgItemAs<CColorPicker>(IDC_COLOR)) m_crColor = picker->GetColor();
    m_nLengthMode = ComboIndex(*this, IDC_LENGTH_MODE);
    m_fPixelLength = float(ReadNumber(GetDlgItemText(IDC_PIXEL_LENGTH)));
    if (m_nLengthMode == 0) {
        // The factor is the velocity factor; a length factor is turned back into one.
        m_nValueMode = IsDlgButtonChecked(IDC_BY_VELOCITY) == 1 ? 1 : 2;
        if (m_nValueMode == 1)
            m_fFactor = float(ReadNumber(GetDlgItemText(IDC_VELOCITY_FACTOR)));
        else
            m_fFactor = float(
                ConvertFactor(RangeMaximum(), MeanCellSize(), ReadNumber(GetDlgItemText(IDC_LENGTH_FACTOR))));
    }
    m_nSkipX = int(ReadNumber(GetDlgItemText(IDC_SKIP_X)));
    m_nSkipY = int(ReadNumber(GetDlgItemText(IDC_SKIP_Y)));
    m_nSkipZ = int(ReadNumber(GetDlgItemText(IDC_SKIP_Z)));
    m_nArrowType = ComboIndex(*this, IDC_ARROW);
    m_fArrowRatio = float(ReadNumber(GetDlgItemText(IDC_ARROW_RATIO)));
    DDX_Text(dx, IDC_THICKNESS, m_nThickness);
    DDV_MinMaxInt(dx, m_nThickness, 1, 10);
}

void CVectorDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (m_nSkipX <= 0) {
        AfxMessageBox("Skip Factor must be more than or equal to 1.", MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

// ---- CParticleConfigTab ----------------------------------------------------------------------

namespace {

// The spin controls write thousands separators ("1,000"); the number is read without them.
int ReadSpinEdit(Dialog& d, int id) {
    QString text = d.GetDlgItemText(id);
    text.remove(',');
    return int(ReadNumber(text));
}

struct ParticleSpin {
    int edit, spin, lower, upper;
};
constexpr ParticleSpin kParticleSpins[] = {
    {CParticleConfigTab::IDC_HEAD, CParticleConfigTab::IDC_SPIN_HEAD, 1, 100},
    {CParticleConfigTab::IDC_TAIL_LENGTH, CParticleConfigTab::IDC_SPIN_TAIL, 1, 10000},
    {CParticleConfigTab::IDC_TAIL_THICKNESS, CParticleConfigTab::IDC_SPIN_THICKNESS, 1, 10},
    {CParticleConfigTab::IDC_SKIP, CParticleConfigTab::IDC_SPIN_SKIP, 1, 10},
};

} // namespace

CParticleConfigTab::CParticleConfigTab() : CPrpPagePref("Particle", 220, 115, kParticleItems) {
    auto* picker = new CColorPicker;
    UseControl(IDC_COLOR, picker);
    connect(picker, &CColorPicker::colorChanged, this, [this] { Changed(); });
    for (const ParticleSpin& s : kParticleSpins) {
        UseControl(s.spin, new CTnSpinButtonCtrl);
        On(Notify::EditChange, s.edit, [this] { Changed(); });
    }
    On(Notify::Clicked, IDC_SINGLE_COLOR, [this] {
        UpdateDependents();
        Changed();
    });
}

bool CParticleConfigTab::OnInitDialog() {
    for (const ParticleSpin& s : kParticleSpins)
        if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(s.spin)) {
            spin->SetRange(s.lower, s.upper);
            spin->SetBuddy(GetDlgItemAs<QLineEdit>(s.edit));
        }
    return CPrpPagePref::OnInitDialog();
}

void CParticleConfigTab::DoDataExchange(DataExchange& dx) {
    if (!dx.m_bSaveAndValidate) return;
    int thickness = ReadSpinEdit(*this, IDC_TAIL_THICKNESS);
    DDV_MinMaxInt(dx, thickness, 1, 100);
}

bool CParticleConfigTab::OnApply() {
    if (HasWindow() && !UpdateData(true)) return false;
    return CPrpPagePref::OnApply();
}

void CParticleConfigTab::UpdateDependents() {
    EnableDlgItem(IDC_COLOR, IsDlgButtonChecked(IDC_SINGLE_COLOR) == 1);
}

void CParticleConfigTab::Exchange(CPreference& r, int save) {
    auto* picker = GetDlgItemAs<CColorPicker>(IDC_COLOR);
    if (save) {
        // Values outside a control's range are held to it.
        r.m_nParticleHeadSize = std::clamp(ReadSpinEdit(*this, IDC_HEAD), 1, 100);
        r.m_nParticleTailLength = std::clamp(ReadSpinEdit(*this, IDC_TAIL_LENGTH), 1, 10000);
        r.m_nParticleTailThickness = std::clamp(ReadSpinEdit(*this, IDC_TAIL_THICKNESS), 1, 100);
        r.m_nParticleSkip = std::clamp(ReadSpinEdit(*this, IDC_SKIP), 1, 10);
        r.m_bParticleSingleColor = IsDlgButtonChecked(IDC_SINGLE_COLOR) == 1;
        if (picker) r.m_colParticle = picker->GetColor();
        if (CResultDocData* doc = GetActivePostDoc())
            doc->particles.trailLength = float(r.m_nParticleTailLength);
        RepaintActiveView();
    } else {
        const int values[4] = {r.m_nParticleHeadSize, r.m_nParticleTailLength, r.m_nParticleTailThickness,
                               r.m_nParticleSkip};
        for (int n = 0; n < 4; ++n) {
            SetDlgItemInt(kParticleSpins[n].edit, values[n]);
            if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(kParticleSpins[n].spin)) spin->SetPos(values[n]);
        }
        CheckDlgButton(IDC_SINGLE_COLOR, r.m_bParticleSingleColor ? 1 : 0);
        if (picker) picker->SetColor(r.m_colParticle);
        UpdateDependents();
    }
}

CParticleSheet::CParticleSheet(QWidget* parent) : CPropertySheet("Particle Setting", parent) {
    AddPage(&m_page);
}

// ---- CEditNavAngleDlg ------------------------------------------------------------------------

const tn::controls::NavAngleDlgLayout kViewNavAngleLayout = {
    273,
    "Step Angle",
    142,
    49,
    CEditNavAngleDlg::IDC_ANGLE,
    CEditNavAngleDlg::IDC_SPIN,
    {{{Ctl::Static, IDC_STATIC, "Step Angle (degree)", 7, 9, 70, 8},
      {Ctl::Edit, CEditNavAngleDlg::IDC_ANGLE, "", 80, 7, 40, 12, DS_NUMBER | DS_RIGHT},
      {Ctl::Custom, CEditNavAngleDlg::IDC_SPIN, "", 120, 7, 10, 12},
      {Ctl::DefButton, IDOK, "OK", 30, 28, 50, 14},
      {Ctl::Button, IDCANCEL, "Cancel", 85, 28, 50, 14}}},
};

// ---- CSetVXEntityDlg -------------------------------------------------------------------------

CSetVXEntityDlg::CSetVXEntityDlg(QWidget* parent)
    : Dialog("Build RealShape", 259, 183, kVXEntityItems, parent) {
    auto* list = new ListCtrl;
    UseControl(IDC_LIST, list);
    connect(list, &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem* item, int column) {
        if (column == 0 && !filling_) OnCheckChanged(list->indexOfTopLevelItem(item));
    });
    On(Notify::Clicked, IDC_BROWSE, [this] {
        const CResultProject* p = theResultProject;
        const bool packed = p && p->IsPacked();
        const QString filter = packed ? "tnsetup file(*.gscx)|*.gscx|tnsetup old file(*.gsc)|*.gsc||"
                                      : "tnsetup old file(*.gsc)|*.gsc|tnsetup file(*.gscx)|*.gscx|";
        const QString path = GetOpenFileName(this, "", filter);
        if (!path.isEmpty()) SetDlgItemText(IDC_PATH, path);
    });
}

QString CSetVXEntityDlg::DefaultProjectPath() {
    const CResultProject* p = theResultProject;
    if (!p) return {};
    // The model project sits in the folder above the result folder.
    const std::filesystem::path above = std::filesystem::path(p->GetPath()).parent_path().parent_path();
    const QString base = QString::fromStdString((above / p->GetName()).string());
    const QString first = base + (p->IsPacked() ? ".gscx" : ".gsc");
    const QString second = base + (p->IsPacked() ? ".gsc" : ".gscx");
    if (QFileInfo(first).isFile()) return first;
    if (QFileInfo(second).isFile()) return second;
    return {};
}

bool CSetVXEntityDlg::OnInitDialog() {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    filling_ = true;
    if (list) {
        list->InsertColumn(0, "", 30);
        list->InsertColumn(1, "Name", 200);
        list->InsertColumn(2, "Type", 130);
        const CResultProject* p = theResultProject;
        const CEntitySet* entities = p ? p->entitySet.get() : nullptr;
        for (int e = 1; entities && e <= entities->GetCount(); ++e) {
            const CEntity* rec = entities->Get(e);
            if (!rec || rec->type != 1) continue;
            const int row = list->InsertItem(list->GetItemCount(), "");
            list->SetItemText(row, 1, QString::fromStdString(rec->name));
            list->SetItemText(row, 2, QString::fromStdString(GetEntityTypeName(rec->type, rec->kind)));
            list->SetItemData(row, e);
            QTreeWidgetItem* item = list->topLevelItem(row);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
        }
    }
    filling_ = false;
    m_strPath = DefaultProjectPath();
    SetDlgItemText(IDC_PATH, m_strPath);
    return true;
}

bool CSetVXEntityDlg::IsRowChecked(int row) {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr;
    return item && item->checkState(0) == Qt::Checked;
}

void CSetVXEntityDlg::SetRowChecked(int row, bool checked) {
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    if (QTreeWidgetItem* item = list ? list->topLevelItem(row) : nullptr)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CSetVXEntityDlg::OnCheckChanged(int row) {
    if (row < 0) return;
    if (IsRowChecked(row)) {
        EnableDlgItem(IDOK, true);
        return;
    }
    // Without a checked entity there is nothing to build from.
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    bool any = false;
    for (int r = 0; list && r < list->GetItemCount(); ++r)
        any = any || IsRowChecked(r);
    EnableDlgItem(IDOK, any);
}

void CSetVXEntityDlg::OnOK() {
    m_strPath = GetDlgItemText(IDC_PATH).trimmed();
    if (m_strPath.isEmpty()) {
        AfxMessageBox("Please input tnsetup file path.", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!QFileInfo(m_strPath).isFile()) {
        AfxMessageBox("The tnsetup file could not be found. Please make sure the path.",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    m_entities.clear();
    auto* list = GetDlgItemAs<ListCtrl>(IDC_LIST);
    for (int r = 0; list && r < list->GetItemCount(); ++r) {
        const int number = int(list->GetItemData(r));
        if (number >= 0) m_entities[number] = IsRowChecked(r);
    }
    EndDialog(IDOK);
}

} // namespace tn::view
