/*
 * Runs a small modal form in which a threshold and a comparison field follow one check box. The
 * caller's members go into the controls at opening, a click on the box re-reads them to switch the
 * two fields, and OK writes them back before closing.
 */
#include "setup/dialogs/sensorcontroldlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"

#include <QComboBox>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

constexpr int kQtyTemperature = 25;

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Check, CSensorControlDlg::IDC_ENABLE, "Enable Sensor Control", 7, 7, 120, 10},
    {Ctl::Static, IDC_STATIC, "Temperature", 7, 25, 50, 9},
    {Ctl::Edit, CSensorControlDlg::IDC_TEMPERATURE, "", 60, 23, 60, 13},
    {Ctl::Static, CSensorControlDlg::IDC_UNIT, "C", 124, 25, 30, 9},
    {Ctl::Static, IDC_STATIC, "Setting", 7, 43, 50, 9},
    {Ctl::DropList, CSensorControlDlg::IDC_SETTING, "", 60, 41, 80, 60},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 36, 62, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 90, 62, 50, 14},
};
// clang-format on

} // namespace

CSensorControlDlg::CSensorControlDlg(QWidget* parent)
    : CBaseDlgEx("Sensor Control", 147, 82, kItems, parent) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        // The member changes through this read, not through the click itself, so it has to come
        // before enable is tested.
        UpdateData(true);
        enableControls(enable != 0);
    });
}

bool CSensorControlDlg::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SETTING);
    combo->addItem("BELOW_THAN", 0);
    combo->addItem("ABOVE_THAN", 1);
    // A comparison value that matches no entry shows the first one, so 7 would appear as
    // BELOW_THAN.
    const int found = combo->findData(comparison);
    combo->setCurrentIndex(found < 0 ? 0 : found);
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kQtyTemperature)));
    CBaseDlgEx::OnInitDialog();
    // The click handler has not run at opening, so the two fields take their state from the
    // caller's enable here.
    enableControls(enable != 0);
    return true;
}

void CSensorControlDlg::enableControls(bool on) {
    EnableDlgItem(IDC_TEMPERATURE, on);
    EnableDlgItem(IDC_SETTING, on);
}

void CSensorControlDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    DDX_UnitFloat(dx, IDC_TEMPERATURE, temperature, kQtyTemperature);
}

void CSensorControlDlg::OnOK() {
    if (!UpdateData(true)) return;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SETTING);
    // What is stored is the entry's item data, 0 or 1; no selection counts as 0.
    comparison = combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
    if (temperature < 0) return;
    EndOK();
}

} // namespace tn::setup
