#include "queue/app/presetdlg.h"

#include "platform/ui/commondlg.h"
#include "queue/app/ids.h"
#include "queue/core/options.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace tn::queue {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 7, 216, 52},
    {Ctl::Check, IDC_RESTART, "Restart if restart file(*.mid) exist", 14, 18, 200, 10},
    {Ctl::Check, IDC_AUTOSTART, "Auto restart after abnormal termination", 14, 31, 200, 10},
    {Ctl::Check, IDC_SINGLE_SOLVER, "Single solver mode", 14, 44, 200, 10},
    {Ctl::Group, IDC_STATIC, "Solver Path", 7, 63, 216, 30},
    {Ctl::Edit, IDC_SOLVER_PATH, "", 14, 75, 180, 12},
    {Ctl::Button, IDC_BROWSE, "...", 198, 75, 20, 12},
    {Ctl::Group, IDC_STATIC, "Retrial", 7, 97, 98, 30},
    {Ctl::DropList, IDC_RETRIAL, "", 14, 109, 84, 60},
    {Ctl::Group, IDC_STATIC, "Core Usage", 111, 97, 112, 30},
    {Ctl::Check, IDC_LIMIT_CORE, "Limit Core Usage", 116, 110, 72, 10},
    {Ctl::DropList, IDC_CORE_COUNT, "", 190, 109, 28, 60},
    {Ctl::DefButton, IDOK, "OK", 119, 134, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 173, 134, 50, 14},
};

} // namespace

CPresetDialog::CPresetDialog(QWidget* parent) : Dialog(QStringLiteral("Option"), 230, 155, kItems, parent) {
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    On(Notify::Clicked, IDC_BROWSE, [this] { OnBrowse(); });
    On(Notify::Clicked, IDC_LIMIT_CORE, [this] {
        TakeValues();
        EnableDlgItem(IDC_CORE_COUNT, limitCore != 0);
    });
}

bool CPresetDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    CheckDlgButton(IDC_RESTART, restart ? 1 : 0);
    CheckDlgButton(IDC_AUTOSTART, autoStart ? 1 : 0);
    CheckDlgButton(IDC_SINGLE_SOLVER, singleSolverMode ? 1 : 0);
    CheckDlgButton(IDC_LIMIT_CORE, limitCore ? 1 : 0);
    SetDlgItemText(IDC_SOLVER_PATH, solverPath);
    auto* retrial = GetDlgItemAs<QComboBox>(IDC_RETRIAL);
    retrial->clear();
    retrial->addItems({QStringLiteral("(none)"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    retrial->setCurrentIndex(retrialIndex >= 0 && retrialIndex <= 3 ? retrialIndex : -1);
    auto* cores = GetDlgItemAs<QComboBox>(IDC_CORE_COUNT);
    cores->clear();
    const int count = std::max(1, theQueueGlobals().processorCount);
    for (int n = 1; n <= count; ++n) cores->addItem(QString::number(n));
    cores->setCurrentIndex(std::clamp(coreIndex, 0, count - 1));
    EnableDlgItem(IDC_CORE_COUNT, limitCore != 0);
    return true;
}

void CPresetDialog::TakeValues() {
    restart = IsDlgButtonChecked(IDC_RESTART) == 1;
    autoStart = IsDlgButtonChecked(IDC_AUTOSTART) == 1;
    singleSolverMode = IsDlgButtonChecked(IDC_SINGLE_SOLVER) == 1;
    limitCore = IsDlgButtonChecked(IDC_LIMIT_CORE) == 1;
    solverPath = GetDlgItemText(IDC_SOLVER_PATH);
    retrialIndex = std::max(0, GetDlgItemAs<QComboBox>(IDC_RETRIAL)->currentIndex());
    coreIndex = std::max(0, GetDlgItemAs<QComboBox>(IDC_CORE_COUNT)->currentIndex());
}

void CPresetDialog::OnOK() {
    TakeValues();
    EndDialog(IDOK);
}

void CPresetDialog::OnBrowse() {
    const QString path = GetOpenFileName(this, QString(), QStringLiteral("Solver File(*)|*||"), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    if (path.isEmpty()) return;
    SetDlgItemText(IDC_SOLVER_PATH, path);
    GotoDlgCtrl(IDC_SOLVER_PATH);
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_SOLVER_PATH)) {
        edit->selectAll();
    }
}

} // namespace tn::queue
