#include "setup/dialogs/ramspeeddlg.h"

#include "platform/ui/ddx.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/model/values/ramspeed.h"

#include <QKeyEvent>

namespace tn::setup {
namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using D = CRamSpeedDlg;

constexpr float kSmall = 1.1920929e-7f;

const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Alloy Name", 10, 12, 60, 8},
    {Ctl::Edit, D::IDC_ALLOY_NAME, "", 75, 10, 130, 12, tn::ui::DS_READONLY},
    {Ctl::Group, tn::ui::IDC_STATIC, "Product", 6, 28, 204, 72},
    {Ctl::Radio, D::IDC_BASIS_WEIGHT, "Weight :", 12, 42, 70, 10, tn::ui::DS_GROUP},
    {Ctl::Edit, D::IDC_PRODUCT_WEIGHT, "", 90, 40, 70, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "g", 165, 42, 30, 8},
    {Ctl::Radio, D::IDC_BASIS_THICKNESS, "Average Thickness :", 12, 60, 76, 10},
    {Ctl::Edit, D::IDC_AVERAGE_THICKNESS, "", 90, 58, 70, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 165, 60, 30, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "In-Gate Area :", 12, 80, 76, 8},
    {Ctl::Edit, D::IDC_INGATE_AREA, "", 90, 78, 70, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm^2", 165, 80, 30, 8},
    {Ctl::Group, tn::ui::IDC_STATIC, "Optimized Data", 6, 106, 204, 50},
    {Ctl::Static, tn::ui::IDC_STATIC, "In-Gate Speed :", 12, 120, 76, 8},
    {Ctl::Edit, D::IDC_INGATE_SPEED, "", 90, 118, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "m/s", 165, 120, 30, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "High Speed :", 12, 138, 76, 8},
    {Ctl::Edit, D::IDC_HIGH_SPEED, "", 90, 136, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "m/s", 165, 138, 30, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 46, 164, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 100, 164, 50, 14},
    {Ctl::Button, D::IDC_APPLY, "Apply", 154, 164, 50, 14},
};

} // namespace

std::string RamSpeedAlloyFamily(const std::string& alloySystem) {
    static const char* const kFamilies[][2] = {
        {"Al", "Aluminum Alloy"}, {"Mg", "Magnesium Alloy"}, {"Cu", "Copper Alloy"}, {"Zn", "Zinc Alloy"}};
    for (const auto& f : kFamilies)
        if (alloySystem == f[1]) return f[1];
    const std::string base = alloySystem.substr(0, alloySystem.find('-'));
    for (const auto& f : kFamilies)
        if (base == f[0]) return f[1];
    return {};
}

CRamSpeedDlg::CRamSpeedDlg(float area, std::string family, QWidget* parent)
    : Dialog("High Speed Optimization", 216, 184, kItems, parent), plungerArea(area),
      alloyFamily(std::move(family)) {
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { ReadAndCompute(); });
    On(tn::ui::Notify::Clicked, IDC_BASIS_WEIGHT, [this] {
        UpdateData(true);
        EnableByBasis();
    });
    On(tn::ui::Notify::Clicked, IDC_BASIS_THICKNESS, [this] {
        UpdateData(true);
        EnableByBasis();
    });
}

bool CRamSpeedDlg::OnInitDialog() {
    UpdateData(false);
    EnableByBasis();
    ReadAndCompute();
    return true;
}

void CRamSpeedDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_ALLOY_NAME, alloyName);
    tn::ui::DDX_Text(dx, IDC_AVERAGE_THICKNESS, averageThickness);
    tn::ui::DDX_Text(dx, IDC_INGATE_AREA, ingateArea);
    tn::ui::DDX_Text(dx, IDC_INGATE_SPEED, ingateSpeed);
    tn::ui::DDX_Text(dx, IDC_HIGH_SPEED, highSpeed);
    tn::ui::DDX_Text(dx, IDC_PRODUCT_WEIGHT, productWeight);
    tn::ui::DDX_Radio(dx, IDC_BASIS_WEIGHT, basis);
}

void CRamSpeedDlg::Compute() {
    const float x = basis == 0 ? productWeight : averageThickness;
    ingateSpeed = GetAlloyRamSpeedValue(alloyFamily, basis, x);
    highSpeed = plungerArea < kSmall ? 0.0f : ingateArea / plungerArea * ingateSpeed;
    if (!GetDlgItem(IDC_INGATE_SPEED)) return;
    SetDlgItemText(IDC_INGATE_SPEED, FormatG(ingateSpeed));
    SetDlgItemText(IDC_HIGH_SPEED, FormatG(highSpeed));
}

bool CRamSpeedDlg::ReadAndCompute() {
    if (!UpdateData(true)) return false;
    Compute();
    return true;
}

void CRamSpeedDlg::EnableByBasis() {
    EnableDlgItem(IDC_PRODUCT_WEIGHT, basis == 0);
    EnableDlgItem(IDC_AVERAGE_THICKNESS, basis == 1);
}

void CRamSpeedDlg::OnOK() {
    if (ReadAndCompute()) Dialog::OnOK();
}

void CRamSpeedDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter recomputes and keeps the dialog open.
        ReadAndCompute();
        event->accept();
        return;
    }
    Dialog::keyPressEvent(event);
}

} // namespace tn::setup
