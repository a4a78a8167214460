/*
 * Runs two modal setup dialogs, one for directional solidification and one for chill tracing, over
 * conditions held in the prep data. Each run function refuses when its condition is absent, loads
 * the dialog from it, and writes back only when the dialog returns IDOK. The larger dialog edits a
 * private copy of the whole condition, so table edits and the heater choice reach the prep data
 * together or not at all. Its velocity, temperature and HTC rows are driven by one table, and a
 * single index 0 to 2 picks the controls, the typed constant and the matching condition fields.
 */
#include "setup/dialogs/dirsoliddlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Given to the curve editor and also stored as the property's dependency, so the saved points stay
// labelled with the axis they were edited on.
constexpr int kTimeDependency = 0;

// Per quantity: the kind combo, the constant's edit, its unit label, its "..." button, the
// quantity id.
struct Quantity {
    int kind, edit, unit, table, quantity;
};
// The order is a contract: row 0 is velocity, 1 temperature, 2 HTC, matching PropertyOf,
// ConstantFlagOf, ConstantOf and constants_. Reordering the rows alone would store a temperature
// as a velocity, for example.
const Quantity kQuantities[3] = {
    {CDirSolidDlg::IDC_MOVE_KIND, CDirSolidDlg::IDC_MOVE, CDirSolidDlg::IDC_MOVE_UNIT,
     CDirSolidDlg::IDC_MOVE_TABLE, QTY_VELOCITY},
    {CDirSolidDlg::IDC_TEMP_KIND, CDirSolidDlg::IDC_TEMP, CDirSolidDlg::IDC_TEMP_UNIT,
     CDirSolidDlg::IDC_TEMP_TABLE, QTY_TEMPERATURE},
    {CDirSolidDlg::IDC_HTC_KIND, CDirSolidDlg::IDC_HTC, CDirSolidDlg::IDC_HTC_UNIT,
     CDirSolidDlg::IDC_HTC_TABLE, QTY_HTC},
};

// The position in this array is the value stored as the condition's direction, so index 3 means
// "+y". Changing the order would change the meaning of saved conditions.
const char* const kDirections[6] = {"-x", "+x", "-y", "+y", "-z", "+z"}; // 61504, 61597, 61598, 61507..61509

// In each quantity row the edit and the "..." button share the same place (x = 136). The button
// starts hidden, and updateControls keeps just one of the two visible.
const DlgItem kDirSolidItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 276, 26},
    {Ctl::Check, CDirSolidDlg::IDC_ENABLE, "Enable", 14, 15, 60, 10},
    {Ctl::Group, IDC_STATIC, "Movement Option", 7, 34, 276, 58},
    {Ctl::Static, IDC_STATIC, "Direction", 14, 47, 50, 8},
    {Ctl::DropList, CDirSolidDlg::IDC_DIRECTION, "", 70, 45, 60, 80},
    {Ctl::Static, IDC_STATIC, "Mode", 140, 47, 30, 8},
    {Ctl::DropList, CDirSolidDlg::IDC_MODE, "", 174, 45, 90, 50, tn::ui::DS_DISABLED},
    {Ctl::Static, CDirSolidDlg::IDC_MOVE_LABEL, "Movement", 14, 65, 50, 8},
    {Ctl::DropList, CDirSolidDlg::IDC_MOVE_KIND, "", 70, 63, 60, 50},
    {Ctl::Edit, CDirSolidDlg::IDC_MOVE, "", 136, 63, 70, 12},
    {Ctl::Button, CDirSolidDlg::IDC_MOVE_TABLE, "...", 136, 62, 24, 14, tn::ui::DS_HIDDEN},
    {Ctl::Static, CDirSolidDlg::IDC_MOVE_UNIT, "", 210, 65, 60, 8},
    {Ctl::Group, IDC_STATIC, "Heating Option", 7, 96, 276, 44},
    {Ctl::Static, IDC_STATIC, "Temperature", 14, 109, 50, 8},
    {Ctl::DropList, CDirSolidDlg::IDC_TEMP_KIND, "", 70, 107, 60, 50},
    {Ctl::Edit, CDirSolidDlg::IDC_TEMP, "", 136, 107, 70, 12},
    {Ctl::Button, CDirSolidDlg::IDC_TEMP_TABLE, "...", 136, 106, 24, 14, tn::ui::DS_HIDDEN},
    {Ctl::Static, CDirSolidDlg::IDC_TEMP_UNIT, "", 210, 109, 60, 8},
    {Ctl::Static, IDC_STATIC, "HTC", 14, 125, 50, 8},
    {Ctl::DropList, CDirSolidDlg::IDC_HTC_KIND, "", 70, 123, 60, 50},
    {Ctl::Edit, CDirSolidDlg::IDC_HTC, "", 136, 123, 70, 12},
    {Ctl::Button, CDirSolidDlg::IDC_HTC_TABLE, "...", 136, 122, 24, 14, tn::ui::DS_HIDDEN},
    {Ctl::Static, CDirSolidDlg::IDC_HTC_UNIT, "", 210, 125, 70, 8},
    {Ctl::Group, IDC_STATIC, "Heating Entity", 7, 144, 276, 90},
    {Ctl::Custom, CDirSolidDlg::IDC_ENTITIES, "", 14, 156, 262, 72},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 160, 240, 56, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 222, 240, 56, 14},
};

// The film row is created hidden, yet DoDataExchange still binds its edit, so the control has to
// stay in this template.
const DlgItem kChillItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 186, 60},
    {Ctl::Check, CChillTracingDlg::IDC_ENABLE, "Enable", 14, 15, 60, 10},
    {Ctl::Static, IDC_STATIC, "Critical Gap : ", 14, 31, 80, 8},
    {Ctl::Edit, CChillTracingDlg::IDC_GAP, "", 100, 29, 60, 12},
    {Ctl::Static, CChillTracingDlg::IDC_GAP_UNIT, "mm", 164, 31, 24, 8},
    {Ctl::Static, IDC_STATIC, "Solidification To Film : ", 14, 47, 80, 8, tn::ui::DS_HIDDEN},
    {Ctl::Edit, CChillTracingDlg::IDC_FILM, "", 100, 45, 60, 12, tn::ui::DS_HIDDEN},
    {Ctl::Static, CChillTracingDlg::IDC_FILM_LABEL, "(0~1)", 164, 47, 24, 8, tn::ui::DS_HIDDEN},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 74, 70, 56, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 136, 70, 56, 14},
};

// Returns a reference into the given condition, so callers can modify it in place. An index other
// than 0 or 1 falls through to HTC, as in the two helpers below.
CProperty& PropertyOf(CDirSolidCond& c, int which) {
    return which == 0 ? c.velocity : which == 1 ? c.temperature : c.htc;
}
bool& ConstantFlagOf(CDirSolidCond& c, int which) {
    return which == 0 ? c.velocityConstant : which == 1 ? c.temperatureConstant : c.htcConstant;
}
float& ConstantOf(CDirSolidCond& c, int which) {
    return which == 0 ? c.velocityValue : which == 1 ? c.temperatureValue : c.htcValue;
}

// Selects the entry carrying this data value rather than this position. A value that no entry
// carries falls back to the first entry, so an unknown stored direction shows as "-x".
int SelectByData(QComboBox* combo, int data) {
    const int at = combo->findData(data);
    combo->setCurrentIndex(at >= 0 ? at : 0);
    return combo->currentIndex();
}

} // namespace

// ---- directional solidification --------------------------------------------------------------------

CDirSolidDlg::CDirSolidDlg(QWidget* parent)
    : CBaseDlgEx("Directional Solidification", 290, 260, kDirSolidItems, parent) {
    auto* l = new tn::ui::ListCtrl();
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    UseControl(IDC_ENTITIES, l);
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        updateControls();
    });
    // updateControls reads the widgets themselves, so a change of kind swaps edit and button at
    // once, before anything is written to the working condition.
    for (int id :
         {int(IDC_DIRECTION), int(IDC_MODE), int(IDC_MOVE_KIND), int(IDC_TEMP_KIND), int(IDC_HTC_KIND)})
        On(tn::ui::Notify::SelChange, id, [this] {
            UpdateData(true);
            updateControls();
        });
    // The index is captured by value because the loop variable no longer exists when the button is
    // clicked.
    for (int i = 0; i < 3; ++i)
        On(tn::ui::Notify::Clicked, kQuantities[i].table, [this, i] { onTable(i); });
}

tn::ui::ListCtrl* CDirSolidDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES);
}

void CDirSolidDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    for (int i = 0; i < 3; ++i)
        DDX_UnitFloat(dx, kQuantities[i].edit, constants_[i], kQuantities[i].quantity);
}

bool CDirSolidDlg::OnInitDialog() {
    for (const Quantity& q : kQuantities)
        SetDlgItemText(q.unit, QString::fromStdString(DisplayUnit().getUnitLabel(q.quantity)));
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "", 25);
    l->InsertColumn(1, "ID", 50);    // 59764
    l->InsertColumn(2, "Name", 130); // 59754
    const int arrow = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The last column takes what is left: 205 is the sum of the other widths (25 + 50 + 130), and
    // room for a vertical scroll bar is kept free. With a viewport of 400 and a bar of 16 it gets
    // 179; it never goes below 20.
    l->InsertColumn(3, "Type", std::max(20, l->viewport()->width() - arrow - 205)); // 59765
    auto* direction = GetDlgItemAs<QComboBox>(IDC_DIRECTION);
    for (int d = 0; d < 6; ++d)
        direction->addItem(kDirections[d], d);
    auto* mode = GetDlgItemAs<QComboBox>(IDC_MODE);
    mode->addItem("By Velocity", 0);
    mode->addItem("By Position", 1);
    for (const Quantity& q : kQuantities)
        GetDlgItemAs<QComboBox>(q.kind)->addItems({"Constant", "Variable"}); // 61482, 59771
    // Members are loaded before the base class initialises the dialog. The combos are not part of
    // DoDataExchange, so they are selected by hand after that call.
    enable = working.enable;
    for (int i = 0; i < 3; ++i)
        constants_[i] = ConstantOf(working, i);
    CBaseDlgEx::OnInitDialog();
    SelectByData(direction, working.direction);
    SelectByData(mode, working.moveMode);
    for (int i = 0; i < 3; ++i)
        GetDlgItemAs<QComboBox>(kQuantities[i].kind)->setCurrentIndex(ConstantFlagOf(working, i) ? 0 : 1);
    // Qt emits itemChanged for changes made by code as well as by the user, and for every column.
    // The busy_ test and the column test leave only the user's clicks on the check box.
    connect(l, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!busy_ && column == 0) onCheck(list()->indexOfTopLevelItem(item));
    });
    fillList();
    updateControls();
    return true;
}

// Rebuilds the list from the active prep data, keeping only mold, inserted and attached entities.
// Without prep data or an entity pool the list stays empty. busy_ is held throughout so that
// filling the rows does not trigger onCheck.
void CDirSolidDlg::fillList() {
    busy_ = true;
    tn::ui::ListCtrl* l = list();
    l->DeleteAllItems();
    if (const CPrepData* prep = GetActivePrepData(); prep && prep->simEntityPool) {
        for (const auto& s : prep->simEntityPool->entities) {
            if (s->kind != ENTITY_MOLD && s->kind != ENTITY_INSERTED && s->kind != ENTITY_ATTACHED) continue;
            // This id is what the row shows, what it carries as item data, and what OnOK saves as
            // the heater. It has to be computed the same way each time, or the stored heater would
            // not be found again.
            const int id = s->entity ? s->entity->id : s->number;
            const int row = l->InsertItem(l->GetItemCount(), QString());
            l->SetItemText(row, 1, QString::asprintf("%d", id));
            l->SetItemText(row, 2, QString::fromStdString(s->name));
            l->SetItemText(row, 3,
                           QString::fromStdString(CEntityTypeNames::instance().getName(s->kind, s->part)));
            l->SetItemData(row, id);
            // Only the first stored heating entity is compared, which fits the list's rule of at
            // most one ticked row.
            const bool heater = !working.heatingEntities.empty() && working.heatingEntities.front() == id;
            // The state is set for unticked rows too, since a tree item shows a check box only
            // once it has a check state.
            l->topLevelItem(row)->setCheckState(0, heater ? Qt::Checked : Qt::Unchecked);
        }
    }
    busy_ = false;
}

// Makes the check boxes act like radio buttons. If row 0 is ticked and the user ticks row 2, the
// loop unticks row 0. busy_ must be set meanwhile: otherwise that untick would re-enter here and
// tick row 0 again.
void CDirSolidDlg::onCheck(int row) {
    tn::ui::ListCtrl* l = list();
    if (row < 0) return;
    busy_ = true;
    if (l->topLevelItem(row)->checkState(0) != Qt::Checked) {
        // The marked heater can be replaced, not cleared.
        l->topLevelItem(row)->setCheckState(0, Qt::Checked);
    } else {
        for (int r = 0; r < l->GetItemCount(); ++r)
            if (r != row) l->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
    }
    busy_ = false;
}

void CDirSolidDlg::updateControls() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    // The mode cannot be changed by the user, but its selected entry still decides the Movement
    // label below and is read back in OnOK.
    EnableDlgItem(IDC_MODE, false);
    for (int id : {int(IDC_DIRECTION), int(IDC_ENTITIES)})
        EnableDlgItem(id, on);
    for (const Quantity& q : kQuantities) {
        EnableDlgItem(q.kind, on);
        EnableDlgItem(q.edit, on);
        EnableDlgItem(q.table, on);
        const bool constant = GetDlgItemAs<QComboBox>(q.kind)->currentIndex() == 0;
        ShowDlgItem(q.edit, constant);
        ShowDlgItem(q.unit, constant);
        ShowDlgItem(q.table, !constant);
    }
    const int mode = GetDlgItemAs<QComboBox>(IDC_MODE)->currentData().toInt();
    SetDlgItemText(IDC_MOVE_LABEL, mode == 1 ? "Position" : "Velocity"); // 61505, 59784
}

// Edits a copy of the curve and stores it only if the editor is confirmed. The result goes into
// the working condition, so cancelling the outer dialog still discards it.
void CDirSolidDlg::onTable(int which) {
    CProperty& property = PropertyOf(working, which);
    std::vector<Float2> points = PropertyPoints(property);
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.setData(kTimeDependency, kQuantities[which].quantity, &points);
    if (RunPhysDialog(editor) != tn::ui::IDOK) return;
    SetPropertyPoints(property, points);
    property.dependency = kTimeDependency;
}

void CDirSolidDlg::OnOK() {
    // When the fields cannot be read, the dialog stays open and nothing below touches the working
    // condition.
    if (!UpdateData(true)) return;
    busy_ = true;
    working.enable = enable != 0;
    working.direction = GetDlgItemAs<QComboBox>(IDC_DIRECTION)->currentData().toInt();
    working.moveMode = GetDlgItemAs<QComboBox>(IDC_MODE)->currentData().toInt();
    for (int i = 0; i < 3; ++i) {
        // The constant is saved even when the kind is Variable, and the curve is left alone when
        // it is Constant. The flag alone records the choice, so switching back finds the earlier
        // data.
        ConstantOf(working, i) = constants_[i];
        ConstantFlagOf(working, i) = GetDlgItemAs<QComboBox>(kQuantities[i].kind)->currentIndex() == 0;
    }
    // Rebuilt from the ticks, so the result holds one id, or none if no row was ticked.
    working.heatingEntities.clear();
    tn::ui::ListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->topLevelItem(r)->checkState(0) == Qt::Checked)
            working.heatingEntities.push_back(int(l->GetItemData(r)));
    busy_ = false;
    EndOK();
}

// ---- chill tracing ---------------------------------------------------------------------------------

CChillTracingDlg::CChillTracingDlg(QWidget* parent) : CBaseDlgEx("Cold Flake", 200, 90, kChillItems, parent) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        // The enable member is refreshed from the check box first, because the two calls below
        // test the member and not the widget.
        UpdateData(true);
        EnableDlgItem(IDC_GAP, enable != 0);
        EnableDlgItem(IDC_FILM, enable != 0);
    });
}

void CChillTracingDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_GAP, criticalGap);
    tn::ui::DDX_Text(dx, IDC_FILM, solidificationToFilm);
    // The range check comes right after the transfer of the same field, so it tests the value just
    // exchanged.
    tn::ui::DDV_MinMaxFloat(dx, solidificationToFilm, 0.1f, 1.0f);
}

bool CChillTracingDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    EnableDlgItem(IDC_GAP, enable != 0);
    EnableDlgItem(IDC_FILM, enable != 0);
    return true;
}

// ---- commands --------------------------------------------------------------------------------------

int RunDirectionalSolidification(CPrepData& prep, QWidget* parent) {
    // Without a condition no dialog opens, and the caller sees the same result as for a cancel.
    if (!prep.directionalSolidification) return tn::ui::IDCANCEL;
    CDirSolidDlg dlg(parent);
    dlg.working = *prep.directionalSolidification;
    const int result = RunPhysDialog(dlg);
    if (result == tn::ui::IDOK) *prep.directionalSolidification = dlg.working;
    return result;
}

int RunChillTracing(CPrepData& prep, QWidget* parent) {
    if (!prep.chillTracing) return tn::ui::IDCANCEL;
    // A reference, so the assignments after IDOK go straight into the prep data; until then only
    // the dialog's own members change.
    CChillTracingCondition& c = *prep.chillTracing;
    CChillTracingDlg dlg(parent);
    dlg.enable = c.enable;
    dlg.criticalGap = c.criticalGap;
    dlg.solidificationToFilm = c.solidificationToFilm;
    const int result = RunPhysDialog(dlg);
    if (result == tn::ui::IDOK) {
        c.enable = dlg.enable;
        c.criticalGap = dlg.criticalGap;
        c.solidificationToFilm = dlg.solidificationToFilm;
    }
    return result;
}

} // namespace tn::setup
