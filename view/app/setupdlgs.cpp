#include "view/app/setupdlgs.h"

#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kMovieItems[] = {
    {Ctl::Static, IDC_STATIC, "Divide Number", 7, 9, 60, 8},
    {Ctl::Edit, CSetMovieDlg::IDC_DIVIDE, "", 75, 7, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Frames per Second", 7, 27, 65, 8},
    {Ctl::Edit, CSetMovieDlg::IDC_FPS, "", 75, 25, 50, 12, DS_RIGHT},
    {Ctl::Static, CSetMovieDlg::IDC_FPS_RANGE, "", 130, 27, 40, 8},
    {Ctl::DefButton, IDOK, "OK", 65, 46, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 120, 46, 50, 14},
};

const DlgItem kQspItems[] = {
    {Ctl::Static, IDC_STATIC, "Defect Parameter", 7, 9, 70, 8},
    {Ctl::DropList, CSetQSP::IDC_PARAMETER, "", 80, 7, 150, 80},
    {Ctl::Check, CSetQSP::IDC_AUTO, "Auto Calc Defect Potential", 7, 26, 120, 10},
    {Ctl::Static, IDC_STATIC, "Volume Shrinkage", 17, 42, 70, 8},
    {Ctl::Edit, CSetQSP::IDC_SHRINKAGE, "", 100, 40, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Feeding Ratio", 17, 58, 70, 8},
    {Ctl::Edit, CSetQSP::IDC_FEEDING, "", 100, 56, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Partial Squeezing Ratio", 17, 74, 80, 8},
    {Ctl::Edit, CSetQSP::IDC_SQUEEZING, "", 100, 72, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Defect Potential", 7, 92, 70, 8},
    {Ctl::Edit, CSetQSP::IDC_POTENTIAL, "", 100, 90, 50, 12, DS_RIGHT},
    {Ctl::Radio, CSetQSP::IDC_DIRECT, "Direct Proportion", 7, 110, 80, 10, DS_GROUP},
    {Ctl::Radio, CSetQSP::IDC_INVERSE, "Inverse Proportion", 100, 110, 80, 10},
    {Ctl::Static, IDC_STATIC, "Critical Volume Fraction", 7, 128, 85, 8, DS_GROUP},
    {Ctl::Edit, CSetQSP::IDC_CRITICAL, "", 100, 126, 50, 12, DS_RIGHT},
    {Ctl::Check, CSetQSP::IDC_REMOVE_DURING_FILLING, "Remove Defect during filling", 7, 144, 120, 10},
    {Ctl::Button, CSetQSP::IDC_OPEN_SAVED, "Open Saved Result", 7, 162, 80, 14},
    {Ctl::DefButton, IDOK, "OK", 125, 162, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 180, 162, 50, 14},
};

const DlgItem kRcmItems[] = {
    {Ctl::Static, IDC_STATIC, "Total Cast Volume", 7, 9, 70, 8},
    {Ctl::Edit, CSetCriticalDlg::IDC_REFERENCE, "", 85, 7, 70, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Critical Volume", 7, 27, 70, 8},
    {Ctl::Edit, CSetCriticalDlg::IDC_CRITICAL, "", 85, 25, 70, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 50, 46, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 105, 46, 50, 14},
};

const DlgItem kSfrItems[] = {
    {Ctl::Static, IDC_STATIC, "Total Filling Time", 7, 9, 70, 8},
    {Ctl::Edit, CSetCriticalDlg::IDC_REFERENCE, "", 85, 7, 70, 12, DS_READONLY | DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Critical Filling Time", 7, 27, 70, 8},
    {Ctl::Edit, CSetCriticalDlg::IDC_CRITICAL, "", 85, 25, 70, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 50, 46, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 105, 46, 50, 14},
};

// The final types the probabilistic defect may take as its parameter, in order.
constexpr int kQspTypes[] = {3, 4, 5, 6, 7, 18, 23, 24, 31};

} // namespace

// ---- CSetMovieDlg -------------------------------------------------------------------------------

CSetMovieDlg::CSetMovieDlg(QWidget* parent) : Dialog("Animation Options", 177, 67, kMovieItems, parent) {}

bool CSetMovieDlg::OnInitDialog() {
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_DIVIDE)) e->setReadOnly(m_bDivideReadOnly != 0);
    SetDlgItemText(IDC_FPS_RANGE, QString::asprintf("(%d-%d)", 1, 50));
    UpdateData(false);
    return true;
}

void CSetMovieDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_DIVIDE, m_nDivide);
    DDX_Text(dx, IDC_FPS, m_nFps);
    DDV_MinMaxInt(dx, m_nFps, 1, 50);
}

// ---- CSetQSP ------------------------------------------------------------------------------------

CSetQSP::CSetQSP(QWidget* parent)
    : Dialog("Set Probabilistic Defect Parameter", 237, 183, kQspItems, parent) {
    for (int id : {IDC_SHRINKAGE, IDC_FEEDING, IDC_SQUEEZING})
        On(Notify::EditChange, id, [this, id] {
            if (!restoring_ && GetDlgItem(id)->hasFocus()) OnRatioChanged();
        });
    On(Notify::Clicked, IDC_AUTO, [this] {
        m_bAutoPotential = IsDlgButtonChecked(IDC_AUTO) ? 1 : 0;
        EnableByAuto();
    });
    On(Notify::Clicked, IDC_OPEN_SAVED, [this] {
        const QString path =
            GetOpenFileName(this, "*.prd", "Probablistic Shrinkage Parameter Dump File(*.prd)|*.prd||", 0);
        if (path.isEmpty()) return;
        m_strSavedPath = path.toStdString();
        m_bUseSavedResult = 1;
        OnOK();
    });
}

void CSetQSP::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_POTENTIAL, m_fDefectPotential);
    DDX_Radio(dx, IDC_DIRECT, m_nProportion);
    DDX_Text(dx, IDC_CRITICAL, m_fCriticalFraction);
    DDX_Check(dx, IDC_REMOVE_DURING_FILLING, m_bRemoveDuringFilling);
    DDX_Check(dx, IDC_AUTO, m_bAutoPotential);
    DDX_Text(dx, IDC_SHRINKAGE, m_fVolumeShrinkage);
    DDX_Text(dx, IDC_FEEDING, m_fFeedingRatio);
    DDX_Text(dx, IDC_SQUEEZING, m_fSqueezingRatio);
}

bool CSetQSP::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PARAMETER);
    const CResultProject* p = theResultProject;
    const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
    int current = -1;
    for (int type : kQspTypes) {
        if (!p || p->IsResultAvailable(type, 0, 0) != 1) continue;
        if (type == FinalType::kCombinedDefect &&
            (p->combinedDefectArgs.resultA == -1 || p->combinedDefectArgs.resultB == -1))
            continue;
        combo->addItem(QString::fromStdString(names.GetFinalResultName(type)), type);
        if (type == m_nDefectParameter) current = combo->count() - 1;
    }
    if (combo->count() > 0) combo->setCurrentIndex(current >= 0 ? current : 0);
    restoring_ = true;
    UpdateData(false);
    restoring_ = false;
    shown_[0] = m_fVolumeShrinkage;
    shown_[1] = m_fFeedingRatio;
    shown_[2] = m_fSqueezingRatio;
    EnableByAuto();
    return true;
}

void CSetQSP::EnableByAuto() {
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_POTENTIAL)) e->setReadOnly(m_bAutoPotential != 0);
    for (int id : {IDC_SHRINKAGE, IDC_FEEDING, IDC_SQUEEZING})
        EnableDlgItem(id, m_bAutoPotential != 0);
}

void CSetQSP::OnRatioChanged() {
    float v[3];
    const int ids[3] = {IDC_SHRINKAGE, IDC_FEEDING, IDC_SQUEEZING};
    bool inRange = true;
    for (int n = 0; n < 3; ++n) {
        v[n] = float(std::strtod(GetDlgItemText(ids[n]).trimmed().toStdString().c_str(), nullptr));
        if (!(v[n] >= 0.0f && v[n] <= 1.0f)) inRange = false;
    }
    if (!inRange) {
        AfxMessageBox("Invalid Range.");
        restoring_ = true;
        for (int n = 0; n < 3; ++n)
            SetDlgItemText(ids[n], QString::fromStdString(tn::FormatC("%g", double(shown_[n]))));
        restoring_ = false;
        return;
    }
    for (int n = 0; n < 3; ++n)
        shown_[n] = v[n];
    m_fVolumeShrinkage = v[0];
    m_fFeedingRatio = v[1];
    m_fSqueezingRatio = v[2];
    m_fDefectPotential = (1.0f - v[1]) * v[0] * v[2];
    SetDlgItemText(IDC_POTENTIAL, QString::fromStdString(tn::FormatC("%g", double(m_fDefectPotential))));
}

void CSetQSP::OnOK() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_PARAMETER);
    if (!UpdateData(true)) return;
    if (combo->currentIndex() >= 0) m_nDefectParameter = combo->currentData().toInt();
    EndDialog(IDOK);
}

// ---- CSetRCMDlg / CSetSFRDlg --------------------------------------------------------------------

CSetCriticalDlg::CSetCriticalDlg(const QString& caption, std::span<const DlgItem> items, QWidget* parent)
    : Dialog(caption, 162, 67, items, parent) {}

void CSetCriticalDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_REFERENCE, m_fReference);
    DDX_Text(dx, IDC_CRITICAL, m_fCritical);
}

CSetRCMDlg::CSetRCMDlg(QWidget* parent)
    : CSetCriticalDlg("Retained Cavity Modules Calculation", kRcmItems, parent) {}

CSetSFRDlg::CSetSFRDlg(QWidget* parent) : CSetCriticalDlg("Surface Folding Calculation", kSfrItems, parent) {}

} // namespace tn::view
