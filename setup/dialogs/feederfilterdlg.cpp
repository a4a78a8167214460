/*
 * Edits the stalk and filter settings of the casting entities. Both dialogs list the entities of
 * one part and keep the entity pointer as the row's item data, but they store changes differently.
 * The stalk dialog keeps one working copy per row, updates it as the user types and writes all
 * copies back on OK. The filter dialog has no copies: Apply and OK write the fields directly into
 * every selected row's filter. Fields are exchanged through members in stored units and converted
 * to the display unit on the way.
 */
#include "setup/dialogs/feederfilterdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// These two codes tell the unit functions which quantity is meant. Label and field use the same
// code, so the number shown and its unit belong together; permeability, in m^2, goes as an area.
constexpr int kTemperature = 25;
constexpr int kArea = 32;
// In the stored unit, not the display unit. The limit itself still brings up the question, in
// which %e prints it as 1.000000e-10.
constexpr float kLowPermeability = 1e-10f;
const char* const kLowQuestion =
    "The permeability is too low.\nThe recommened value is higher than %e m^2\nDo you want to continue?";
const char* const kNotFilter = "\"%s\" could not be set as filter.\nPlease select one of \"Filter\" Group.";

const DlgItem kFeederItems[] = {
    {Ctl::Custom, CFeederDlg::IDC_LIST, "", 7, 7, 240, 90},
    {Ctl::Static, IDC_STATIC, "Solid Fraction", 14, 106, 90, 8},
    {Ctl::Edit, CFeederDlg::IDC_SOLID, "", 110, 104, 70, 12},
    {Ctl::Static, IDC_STATIC, "Stalk-Out Time", 14, 122, 90, 8},
    {Ctl::Edit, CFeederDlg::IDC_STALK_OUT, "", 110, 120, 70, 12},
    {Ctl::Static, IDC_STATIC, "sec", 184, 122, 40, 8},
    {Ctl::Static, IDC_STATIC, "Air Temperature", 14, 138, 90, 8},
    {Ctl::Edit, CFeederDlg::IDC_AIR, "", 110, 136, 70, 12},
    {Ctl::Static, CFeederDlg::IDC_AIR_UNIT, "", 184, 138, 40, 8},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 140, 156, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 196, 156, 50, 14},
};

// Apply is the default button here, not OK.
const DlgItem kFilterItems[] = {
    {Ctl::Custom, CFilterDlg::IDC_LIST, "", 7, 7, 300, 90},
    {Ctl::Check, CFilterDlg::IDC_ENABLE, "Enable", 14, 104, 80, 10},
    {Ctl::Static, IDC_STATIC, "Type", 14, 120, 60, 8},
    {Ctl::Combo, CFilterDlg::IDC_TYPE, "", 80, 118, 100, 60},
    {Ctl::Static, IDC_STATIC, "Material", 14, 136, 60, 8},
    {Ctl::Edit, CFilterDlg::IDC_MATERIAL, "", 80, 134, 100, 12},
    {Ctl::Button, CFilterDlg::IDC_DATABASE, "&Database", 184, 133, 50, 14},
    {Ctl::Static, IDC_STATIC, "Permeability", 14, 152, 60, 8},
    {Ctl::Edit, CFilterDlg::IDC_PERMEABILITY, "", 80, 150, 100, 12},
    {Ctl::Static, CFilterDlg::IDC_PERM_UNIT, "", 184, 152, 40, 8},
    {Ctl::DefButton, CFilterDlg::IDC_APPLY, "Apply", 145, 170, 50, 14},
    {Ctl::Button, tn::ui::IDOK, "OK", 201, 170, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 257, 170, 50, 14},
};

// Without an active set-up or entity pool the result is empty, and so is the list. The pointers
// are stored in the rows and followed later, so the entities must stay alive while the dialog is
// open.
std::vector<CPrepEntity*> EntitiesOfPart(int part) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->simEntityPool) return {};
    return prep->simEntityPool->getEntitiesOfKind(ENTITY_CAST, part);
}

// Stalks are edited one at a time; filters allow several rows, which then get the same values.
void SetupList(tn::ui::ListCtrl* l, bool multi) {
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

} // namespace

// ---- stalks ----------------------------------------------------------------------------------------

CFeederDlg::CFeederDlg(QWidget* parent) : CBaseDlgEx("Stalk", 254, 177, kFeederItems, parent) {
    UseControl(IDC_LIST, new tn::ui::ListCtrl());
    // Every change of text goes to onFieldChanged, so the working copy follows the typing.
    for (int id : {IDC_STALK_OUT, IDC_SOLID, IDC_AIR})
        On(tn::ui::Notify::EditChange, id, [this] { onFieldChanged(); });
}

tn::ui::ListCtrl* CFeederDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

bool CFeederDlg::OnInitDialog() {
    tn::ui::ListCtrl* l = list();
    SetupList(l, false);
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Stalk", 100);  // 33020
    l->InsertColumn(2, "Status", 100); // 32995
    // Connected before fillList, whose selection of the first row loads the fields through this
    // handler.
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onRowChanged(); });
    CBaseDlgEx::OnInitDialog();
    fillList();
    SetDlgItemText(IDC_AIR_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kTemperature)));
    return true;
}

// Fills the list and the working copies side by side: row r belongs to working[r], and the other
// methods rely on that. Both are emptied first, with busy_ set so that the changes of selection on
// the way load nothing.
void CFeederDlg::fillList() {
    tn::ui::ListCtrl* l = list();
    busy_ = true;
    l->DeleteAllItems();
    working.clear();
    for (CPrepEntity* e : EntitiesOfPart(PART_STALK)) {
        const int row = l->InsertItem(l->GetItemCount(), QString::number(l->GetItemCount() + 1));
        l->SetItemText(row, 1, QString::fromStdString(e->name));
        l->SetItemData(row, reinterpret_cast<intptr_t>(e));
        // An entity without a stalk gets default values, to keep the row numbers and the copies in
        // step. OnOK writes nothing for it.
        working.push_back(e->devices.stalk ? *e->devices.stalk : CFeeder());
    }
    busy_ = false;
    currentRow = -1;
    if (!working.empty()) {
        l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        // Selecting the row normally runs onRowChanged, which sets currentRow to 0. If that did
        // not happen, the row is loaded here.
        if (currentRow != 0) {
            currentRow = 0;
            onRowChanged();
        }
    }
}

void CFeederDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_SOLID, solidFraction);
    // Checks the value just read: 0 to 1 is accepted, 1.5 is not. The callers stop when UpdateData
    // reports a failure.
    tn::ui::DDV_MinMaxFloat(dx, solidFraction, 0.0f, 1.0f);
    tn::ui::DDX_Text(dx, IDC_STALK_OUT, stalkOutTime);
    tn::ui::DDV_MinMaxFloat(dx, stalkOutTime, 0.0f, 1e10f);
    // Shown and typed in the display unit, stored in degrees Celsius.
    DDX_UnitFloat(dx, IDC_AIR, airTemperature, kTemperature);
}

void CFeederDlg::onRowChanged() {
    if (busy_) return;
    const int row = list()->GetSelectedRow();
    // An empty selection leaves currentRow and the fields on the row shown before.
    if (row < 0 || row >= int(working.size())) return;
    currentRow = row;
    const CFeeder& f = working[size_t(row)];
    stalkOutTime = f.stalkOutTime;
    solidFraction = f.solidFraction;
    airTemperature = f.airTemperature;
    // Writing a field counts as a change of text. Without the flag, onFieldChanged would run after
    // the first field and read the old row's text from the others back into the members.
    busy_ = true;
    UpdateData(false);
    busy_ = false;
}

// Stores the fields in the current row's working copy. While the text is invalid, for instance a
// solid fraction of 2, the copy keeps the last valid values.
void CFeederDlg::onFieldChanged() {
    if (busy_ || currentRow < 0) return;
    busy_ = true;
    const bool ok = UpdateData(true);
    busy_ = false;
    if (!ok) return;
    CFeeder& f = working[size_t(currentRow)];
    f.stalkOutTime = stalkOutTime;
    f.solidFraction = solidFraction;
    f.airTemperature = airTemperature;
}

void CFeederDlg::OnOK() {
    if (currentRow >= 0) {
        busy_ = true;
        // onFieldChanged returns nothing, so the fields are checked here first, to keep the dialog
        // open on invalid input. The call below then stores them. With no current row there is
        // nothing to check.
        const bool ok = UpdateData(true);
        busy_ = false;
        if (!ok) return;
        onFieldChanged();
    }
    tn::ui::ListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount() && r < int(working.size()); ++r) {
        auto* e = reinterpret_cast<CPrepEntity*>(l->GetItemData(r));
        // Only a stalk that exists is overwritten; none is created.
        if (e && e->devices.stalk) *e->devices.stalk = working[size_t(r)];
    }
    EndOK();
}

// ---- filters ---------------------------------------------------------------------------------------

FilterMaterialChooser& FilterMaterialChoice() {
    // One chooser for the whole program, returned by reference so that it can be replaced. While
    // it is empty, onDatabase opens the material database.
    static FilterMaterialChooser chooser;
    return chooser;
}

CFilterDlg::CFilterDlg(QWidget* parent) : CBaseDlgEx("Filter", 314, 191, kFilterItems, parent) {
    UseControl(IDC_LIST, new tn::ui::ListCtrl());
    // The member takes over the tick, then the permeability, material and database controls follow
    // the box.
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        applyEnabling();
    });
    On(tn::ui::Notify::Clicked, IDC_DATABASE, [this] { onDatabase(); });
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] {
        // What Apply wrote stays after Cancel, so the document must know of it.
        if (writeSelected()) MarkDocumentModified();
        refreshMaterials();
    });
}

tn::ui::ListCtrl* CFilterDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

bool CFilterDlg::OnInitDialog() {
    auto* type = GetDlgItemAs<QComboBox>(IDC_TYPE);
    type->addItems({"Ceramic Form", "Extruded", "Screen"}); // 61481, 59847, 59848
    type->setCurrentIndex(0);
    tn::ui::ListCtrl* l = list();
    SetupList(l, true);
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Name", 120);     // 59754
    l->InsertColumn(2, "Material", 140); // 59717
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onRowChanged(); });
    CBaseDlgEx::OnInitDialog();
    fillList();
    SetDlgItemText(IDC_PERM_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kArea)));
    // The type is shown, not chosen.
    type->setEnabled(false);
    // lineEdit() is null for a combo box that cannot be edited.
    if (type->lineEdit()) type->lineEdit()->setReadOnly(true);
    // Needed although onRowChanged does it too: that method returns early when there is no row or
    // the entity has no filter.
    applyEnabling();
    return true;
}

void CFilterDlg::fillList() {
    tn::ui::ListCtrl* l = list();
    busy_ = true;
    l->DeleteAllItems();
    for (CPrepEntity* e : EntitiesOfPart(PART_FILTER)) {
        const int row = l->InsertItem(l->GetItemCount(), QString::number(l->GetItemCount() + 1));
        l->SetItemText(row, 1, QString::fromStdString(e->name));
        // An entity without a filter is listed too, with an empty material.
        l->SetItemText(row, 2, e->devices.filter ? QString::fromStdString(e->devices.filter->name) : QString());
        l->SetItemData(row, reinterpret_cast<intptr_t>(e));
    }
    busy_ = false;
    if (l->GetItemCount() > 0) {
        l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        // Loads the first row if selecting it has not already done so.
        if (currentRow != 0) onRowChanged();
    }
}

void CFilterDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_MATERIAL, materialName);
    DDX_UnitFloat(dx, IDC_PERMEABILITY, permeability, kArea);
}

// Loads the filter of the selected row into the fields, replacing what was typed there and not yet
// applied. For an entity without a filter the fields stay as they are.
void CFilterDlg::onRowChanged() {
    if (busy_) return;
    const int row = list()->GetSelectedRow();
    if (row < 0) return;
    currentRow = row;
    auto* e = reinterpret_cast<CPrepEntity*>(list()->GetItemData(row));
    if (!e || !e->devices.filter) return;
    const CFilter& f = *e->devices.filter;
    permeability = f.permeability;
    enable = f.enable ? 1 : 0;
    materialName = QString::fromStdString(f.name);
    // Has to come before applyEnabling, which reads the Enable box and not the member.
    UpdateData(false);
    applyEnabling();
}

void CFilterDlg::applyEnabling() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_PERMEABILITY, IDC_MATERIAL, IDC_DATABASE})
        EnableDlgItem(id, on);
}

// Takes name and permeability from a chosen material into the fields. The filters themselves
// change only with Apply or OK.
void CFilterDlg::onDatabase() {
    CMaterialInfo chosen;
    FilterMaterialChooser& chooser = FilterMaterialChoice();
    const int result = chooser ? chooser(chosen) : SelectMaterialFromDatabase(chosen, GetMaterialDatabasePath(), 0);
    if (result != tn::ui::IDOK) return;
    // A material of another group is refused with a message, before any field has changed.
    if (chosen.alloySystemName != "Filter") {
        tn::ui::AfxMessageBox(QString::asprintf(kNotFilter, chosen.name.c_str()));
        return;
    }
    materialName = QString::fromStdString(chosen.name);
    // The first point of the material's table is used; an empty table keeps the present
    // permeability.
    if (!chosen.permeability.empty()) permeability = chosen.permeability.front().y;
    SetDlgItemText(IDC_MATERIAL, materialName);
    // Writes this one field, with the same unit conversion as DoDataExchange, where
    // UpdateData(false) would rewrite them all.
    tn::ui::DataExchange dx(this, false);
    DDX_UnitFloat(dx, IDC_PERMEABILITY, permeability, kArea);
}

// Writes the fields into the filter of every selected row and tells whether it got that far.
// Unreadable fields and a declined question both return before the loop, so either all selected
// filters are written or none. With no row selected it still returns true.
bool CFilterDlg::writeSelected() {
    if (!UpdateData(true)) return false;
    if (permeability <= kLowPermeability &&
        tn::ui::AfxMessageBox(QString::asprintf(kLowQuestion, double(kLowPermeability)),
                              tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) != tn::ui::IDOK)
        return false;
    tn::ui::ListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount(); ++r) {
        if (!l->GetItemState(r, tn::ui::LVIS_SELECTED)) continue;
        auto* e = reinterpret_cast<CPrepEntity*>(l->GetItemData(r));
        // Selected entities without a filter are passed over.
        if (!e || !e->devices.filter) continue;
        CFilter& f = *e->devices.filter;
        f.permeability = permeability;
        f.enable = enable ? 1 : 0;
        f.name = materialName.toStdString();
    }
    return true;
}

// Reads the names from the filters again, so the list shows what is stored and not what is typed.
void CFilterDlg::refreshMaterials() {
    tn::ui::ListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount(); ++r) {
        auto* e = reinterpret_cast<CPrepEntity*>(l->GetItemData(r));
        if (e && e->devices.filter) l->SetItemText(r, 2, QString::fromStdString(e->devices.filter->name));
    }
}

void CFilterDlg::OnOK() {
    // Declining the question keeps the dialog open with nothing written.
    if (!writeSelected()) return;
    // Only the rows selected now were written; values for other rows must have been stored with
    // Apply before.
    EndOK();
}

} // namespace tn::setup
