/*
 * Moves the oxide inclusion settings between the set-up data and a page of controls. On loading,
 * the page takes a copy of the model's amount; while the model still counts as not loaded and an
 * inlet exists, a two-point temperature table replaces that copy. The control handlers work on the
 * page's own members, and exchange(true) carries them to the model.
 */
#include "setup/dialogs/oxidedlg.h"

#include "common/controls/ddxunits.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Serves both as the dependency stored with the amount and as the item data of the second list
// entry, so onSetting can read it straight from the combo box.
constexpr int kTemperatureDependency = 3;
const char* const kPhi2Caption = "Inclusion/Oxide Model, Phi2"; // 59767

// The constant's edit field and the "Setting..." button occupy the same spot, so the button starts
// hidden and showAmount shows one of the two.
const DlgItem kItems[] = {
    {Ctl::Check, CSurfaceDefectDlg::IDC_ENABLE, "Enable", 14, 10, 80, 10},
    {Ctl::Static, IDC_STATIC, "Amount :", 14, 30, 60, 8},
    {Ctl::DropList, CSurfaceDefectDlg::IDC_AMOUNT, "", 80, 28, 80, 50},
    {Ctl::Edit, CSurfaceDefectDlg::IDC_CONSTANT, "", 166, 28, 70, 12},
    {Ctl::Button, CSurfaceDefectDlg::IDC_SETTING, "Setting...", 166, 27, 70, 14, tn::ui::DS_HIDDEN},
    {Ctl::Static, IDC_STATIC, "Critical Value :", 14, 50, 60, 8},
    {Ctl::Edit, CSurfaceDefectDlg::IDC_CRITICAL, "", 80, 48, 80, 12},
};

} // namespace

float MaxGateTemperature(const CPrepData& prep, bool& found) {
    found = false;
    float highest = 0.0f;
    auto count = [&](const CGateObj& g) {
        const float t = g.getMaxTemperature();
        // The first inlet replaces the starting 0 instead of competing with it: a single inlet at
        // -10 gives -10. Without an inlet the result is 0 and `found` stays false.
        highest = found ? std::max(highest, t) : t;
        found = true;
    };
    if (prep.gatePool)
        for (int i = 0; i < prep.gatePool->size(); ++i)
            if (const CGate* g = prep.gatePool->at(i); g->isInlet()) count(*g);
    if (prep.simEntityPool)
        for (const auto& s : prep.simEntityPool->entities)
            if (s->kind == ENTITY_CAST && s->part == PART_GATE && s->devices.insideGate)
                count(*s->devices.insideGate);
    return highest;
}

CSurfaceDefectDlg::CSurfaceDefectDlg() : CPrpPageBase("Settings", 250, 80, kItems) {
    On(tn::ui::Notify::SelChange, IDC_AMOUNT, [this] { onAmount(); });
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(); });
    On(tn::ui::Notify::Clicked, IDC_SETTING, [this] { onSetting(); });
    On(tn::ui::Notify::EditChange, IDC_CONSTANT, [this] { MarkModified(); });
    On(tn::ui::Notify::EditChange, IDC_CRITICAL, [this] { MarkModified(); });
}

// Returns 1 in both directions, also when there is no active set-up data or no oxide model;
// nothing is copied then.
int CSurfaceDefectDlg::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->oxideInclusion) return 1;
    CSurfaceDefect& model = *prep->oxideInclusion;
    if (save) {
        model.enable = enable;
        // A typed constant enters the working amount first, because the copy below reads from
        // there. A table is already in place, put there by onSetting or by loading.
        if (amountIndex == 0) amount.setConstant(constantAmount);
        model.amount.dependency = amount.dependency;
        model.amount.points = amount.points;
        model.aux[1] = criticalValue;
        // From now on the amount is the user's: no default table replaces it.
        model.loaded = 1;
        return 1;
    }
    amount = model.amount;
    bool found = false;
    const float highest = MaxGateTemperature(*prep, found);
    // The proposal fills only the working copy and leaves `loaded` at 0, so it is computed again
    // at the next load until a save happens.
    if (found && model.loaded == 0) {
        float solidus = 0.0f;
        if (const CPrepEntity* cast = FirstCastEntity(*prep)) {
            // Only a one-point curve supplies the solidus; otherwise it stays 0. With a solidus of
            // 555 and a hottest inlet of 700 the table is (555, 0), (700, 1).
            const auto& curve = cast->getMaterialInfo().curves[CMaterialInfo::kSolidusCurve];
            if (curve.size() == 1) solidus = curve.front().y;
        }
        amount.setTable(kTemperatureDependency, model.amount.quantity,
                        {Float2(solidus, 0.0f), Float2(highest, 1.0f)});
    }
    enable = model.enable;
    if (amount.dependency == kTemperatureDependency) {
        amountIndex = 1;
    } else {
        amountIndex = 0;
        constantAmount = amount.getConstant();
    }
    criticalValue = model.aux[1];
    return 1;
}

void CSurfaceDefectDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_CBIndex(dx, IDC_AMOUNT, amountIndex);
    tn::ui::DDX_Text(dx, IDC_CONSTANT, constantAmount);
    tn::ui::DDX_Text(dx, IDC_CRITICAL, criticalValue);
}

bool CSurfaceDefectDlg::OnInitDialog() {
    auto* list = GetDlgItemAs<QComboBox>(IDC_AMOUNT);
    list->addItem("Constant", -1);                           // 61482
    list->addItem("Variable Temp.", kTemperatureDependency); // 59730
    CPrpPageBase::OnInitDialog();
    showAmount();
    return true;
}

void CSurfaceDefectDlg::showAmount() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    EnableDlgItem(IDC_AMOUNT, on);
    EnableDlgItem(IDC_CRITICAL, on);
    ShowDlgItem(IDC_CONSTANT, amountIndex == 0);
    ShowDlgItem(IDC_SETTING, amountIndex == 1);
    EnableDlgItem(IDC_CONSTANT, on && amountIndex == 0);
    EnableDlgItem(IDC_SETTING, on && amountIndex == 1);
}

// The comparison must come before UpdateData, which overwrites amountIndex from the combo box and
// would make the two values equal.
void CSurfaceDefectDlg::onAmount() {
    const int selected = GetDlgItemAs<QComboBox>(IDC_AMOUNT)->currentIndex();
    MarkModifiedIfChanged(selected, amountIndex);
    UpdateData(true);
    amountIndex = selected;
    showAmount();
}

void CSurfaceDefectDlg::onEnable() {
    UpdateData(true);
    showAmount();
    MarkModified();
}

void CSurfaceDefectDlg::onSetting() {
    if (amountIndex == 0) return;
    UpdateData(true);
    const int dependency = GetDlgItemAs<QComboBox>(IDC_AMOUNT)->currentData().toInt();
    std::vector<Float2> points;
    // The editor starts with the present points only if they belong to the chosen dependency;
    // after a constant it opens empty.
    if (amount.dependency == dependency) points = amount.points;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.caption = kPhi2Caption;
    editor.setData(dependency, kAmountKind, &points);
    // Leaving the editor by anything but OK keeps the amount and the modified mark as they were.
    if (RunPhysDialog(editor) != tn::ui::IDOK) return;
    if (editor.isModified()) MarkModified();
    amount.setTable(dependency, amount.quantity, points);
}

std::unique_ptr<CPrpSheetBase> MakeOxideInclusionSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Oxide/Inclusion Model", true, parent); // 59821
    sheet->AddPage(new CSurfaceDefectDlg());
    return sheet;
}

} // namespace tn::setup
