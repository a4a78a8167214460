/*
 * Carries pin vent values between the selection, the page's members and its edit controls. Loading
 * goes from selection to members to controls and saving goes back, with DoDataExchange pairing
 * controls and members for both directions. The vents are written only after the controls have
 * been read successfully, so a refused value leaves them as they were.
 */
#include "setup/dialogs/pinventtab.h"

#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/tabpages.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/vents/pinvent.h"

#include <QStringList>

#include <cmath>

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;

const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Name :", 10, 12, 50, 8},
    {Ctl::Edit, CPinVentGeneralTab::IDC_NAME, "", 65, 10, 120, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Coordinate :", 10, 30, 50, 8},
    {Ctl::Edit, CPinVentGeneralTab::IDC_COORDINATE, "", 65, 28, 120, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Radius :", 10, 48, 50, 8},
    {Ctl::Edit, CPinVentGeneralTab::IDC_RADIUS, "", 65, 46, 80, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 150, 48, 30, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "Area :", 10, 66, 50, 8},
    {Ctl::Edit, CPinVentGeneralTab::IDC_AREA, "", 65, 64, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm^2", 150, 66, 30, 8},
};

// Three numbers separated by commas, as "%g,%g,%g" writes them.
void DDX_FloatTriple(tn::ui::DataExchange& dx, int id, float value[3]) {
    if (!dx.PrepareEditCtrl(id)) return;
    tn::ui::Dialog* dlg = dx.m_pDlgWnd;
    if (!dx.m_bSaveAndValidate) {
        dlg->SetDlgItemText(id, QString::fromStdString(tn::FormatC("%g,%g,%g", double(value[0]),
                                                                   double(value[1]), double(value[2]))));
        return;
    }
    // "1.5, -2,3e1" splits into three parts that trim to 1.5, -2 and 30, while "1,2" gives two
    // parts and fails the count.
    const QStringList parts = dlg->GetDlgItemText(id).split(',');
    // Numbers collect here first, so a bad third part cannot leave value half overwritten.
    float read[3];
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i) {
        read[i] = parts[i].trimmed().toFloat(&ok); // QString::toFloat reads the C locale
        // toFloat accepts "inf" and "nan" as numbers, so finiteness needs its own test.
        ok = ok && std::isfinite(read[i]);
    }
    if (!ok) {
        tn::ui::FailWithMessage(dx, "Please enter three numbers separated by commas.");
        return;
    }
    for (int i = 0; i < 3; ++i)
        value[i] = read[i];
}

} // namespace

CPinVentGeneralTab::CPinVentGeneralTab(QWidget* parent)
    : CBaseTntabs(kTemplateId, "General", 200, 90, kItems, parent) {}

bool CPinVentGeneralTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    UpdateValues(false);
    return true;
}

void CPinVentGeneralTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, ventName);
    DDX_FloatTriple(dx, IDC_COORDINATE, ventPosition);
    tn::ui::DDX_Text(dx, IDC_RADIUS, ventRadius);
    // On save this reads the area control too, but UpdateValues never passes ventArea on to a
    // vent.
    tn::ui::DDX_Text(dx, IDC_AREA, ventArea);
}

bool CPinVentGeneralTab::UpdateValues(bool save) {
    const auto& selection = CPinVentSelection::Instance().items();
    if (!save) {
        // Leaving here keeps loaded_ false, which later stops a save from writing this page's
        // blank defaults.
        if (selection.empty() || !selection.back()) return true;
        const CPinVent& v = *selection.back();
        ventName = v.name;
        ventPosition[0] = v.coordinate.x;
        ventPosition[1] = v.coordinate.y;
        ventPosition[2] = v.coordinate.z;
        ventRadius = v.radius;
        ventArea = v.area;
        loaded_ = true;
        return UpdateData(false);
    }
    // This runs before the loaded_ test, so unreadable text is refused even when no vent was
    // loaded.
    if (!UpdateData(true)) return false;
    // A page opened without a selection has nothing of its own to give.
    if (!loaded_) return true;
    for (CPinVent* v : selection) {
        if (!v) continue;
        v->name = ventName;
        v->coordinate = Float3(ventPosition[0], ventPosition[1], ventPosition[2]);
        v->radius = ventRadius;
        // Computed from the radius for each vent: a radius of 2 gives 2 * pi * 2, about 12.566.
        v->area = ventRadius * CPinVent::kPi * ventRadius;
    }
    return true;
}

int CPinVentGeneralTab::Apply() {
    // The sense flips here: 0 means stored, 1 means refused.
    return UpdateValues(true) ? 0 : 1;
}

namespace tn::setup {
void RegisterPinVentTab() {
    // Hands over a factory rather than a page, so each call to it builds a new page with loaded_
    // false.
    TabPageRegistry::Instance().Register(TabPageRegistry::kPinVentGeneral,
                                         [] { return std::make_unique<CPinVentGeneralTab>(); });
}
} // namespace tn::setup
