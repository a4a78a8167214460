/*
 * Shows and edits the exothermic data of the active set-up through three dialogs, started by the
 * two Run functions at the end. The sleeve dialog lists entities from the active set-up and passes
 * one definition at a time through the property dialog, whose values go straight back into the
 * set-up's definitions. The powder dialog changes records in its own working copy, which its Run
 * function copies in and, on OK, out again. In both lists a row's item data holds the entity
 * number, and that number is the key back to the record.
 */
#include "setup/dialogs/exodlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/largecastpages.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

constexpr int kTimeDependency = 0;
// The position in this array is the group number: it is stored as item data and compared with what
// ExothermPresetShapeGroup returns, so the order must match that function.
const char* const kGroupNames[4] = {"Blind", "Blind Dome", "Open", "User defined"}; // 61629..61631, 59673

// The list is a Custom slot, which the constructor fills with a ListCtrl through UseControl.
const DlgItem kSleeveItems[] = {
    {Ctl::Custom, CExothermicDlg::IDC_LIST, "", 7, 7, 446, 150},
    {Ctl::Check, CExothermicDlg::IDC_ENABLE, "Enable", 7, 164, 80, 10},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 393, 162, 60, 14},
};

// The three unit labels are empty here because OnInitDialog writes their text; two of them depend
// on the display unit.
const DlgItem kPropItems[] = {
    {Ctl::Group, IDC_STATIC, "Entity", 7, 4, 226, 28},
    {Ctl::Static, IDC_STATIC, "Name", 14, 16, 40, 8},
    {Ctl::Edit, CExothermicPropDlg::IDC_NAME, "", 60, 14, 160, 12, tn::ui::DS_READONLY},
    {Ctl::Group, IDC_STATIC, "Preset", 7, 36, 226, 30},
    {Ctl::Static, IDC_STATIC, "Type", 14, 49, 30, 8},
    {Ctl::DropList, CExothermicPropDlg::IDC_GROUP, "", 46, 47, 80, 60},
    {Ctl::DropList, CExothermicPropDlg::IDC_PRESET, "", 132, 47, 88, 100},
    {Ctl::Group, IDC_STATIC, "User Define", 7, 70, 226, 80},
    {Ctl::Static, IDC_STATIC, "Ignition Temp.", 14, 84, 60, 8},
    {Ctl::Edit, CExothermicPropDlg::IDC_IGNITION, "", 80, 82, 80, 12},
    {Ctl::Static, CExothermicPropDlg::IDC_IGNITION_UNIT, "", 164, 84, 60, 8},
    {Ctl::Static, IDC_STATIC, "Burn Time", 14, 100, 60, 8},
    {Ctl::Edit, CExothermicPropDlg::IDC_BURN, "", 80, 98, 80, 12},
    {Ctl::Static, CExothermicPropDlg::IDC_BURN_UNIT, "", 164, 100, 60, 8},
    {Ctl::Static, IDC_STATIC, "Heat Rate", 14, 116, 60, 8},
    {Ctl::Edit, CExothermicPropDlg::IDC_HEAT, "", 80, 114, 80, 12},
    {Ctl::Static, CExothermicPropDlg::IDC_HEAT_UNIT, "", 164, 116, 66, 8},
    {Ctl::Check, CExothermicPropDlg::IDC_DEPENDENCY, "Dependency", 14, 132, 80, 10},
    {Ctl::Button, CExothermicPropDlg::IDC_TABLE, "...", 100, 130, 24, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 112, 156, 56, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 174, 156, 56, 14},
};

const DlgItem kPowderItems[] = {
    {Ctl::Check, CFloatingExothermDlg::IDC_ENABLE, "Enable", 7, 7, 80, 10},
    {Ctl::Group, IDC_STATIC, "Riser List", 7, 20, 246, 130},
    {Ctl::Custom, CFloatingExothermDlg::IDC_LIST, "", 14, 32, 232, 110},
    {Ctl::Button, CFloatingExothermDlg::IDC_EDIT, "Edit", 7, 156, 56, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 134, 156, 56, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 196, 156, 56, 14},
};

// One row at a time can be selected, since the dialogs edit a single record per step.
tn::ui::ListCtrl* ReportList() {
    auto* l = new tn::ui::ListCtrl();
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->header()->setSectionsClickable(false);
    return l;
}

} // namespace

// ---- property dialog -------------------------------------------------------------------------------

CExothermicPropDlg::CExothermicPropDlg(QWidget* parent)
    : CBaseDlgEx("Exothermic Property", 240, 176, kPropItems, parent) {
    On(tn::ui::Notify::SelChange, IDC_GROUP, [this] { onGroup(); });
    On(tn::ui::Notify::SelChange, IDC_PRESET, [this] { onPreset(); });
    // UpdateData stores the new tick in the member; enableControls then reads the box itself to
    // decide about the table button.
    On(tn::ui::Notify::Clicked, IDC_DEPENDENCY, [this] {
        UpdateData(true);
        enableControls();
    });
    On(tn::ui::Notify::Clicked, IDC_TABLE, [this] { onTable(); });
}

// Ignition temperature and heat rate are converted between stored and display unit on the way.
// Burn time is exchanged as it is, in keeping with its fixed "sec" label. The preset is not
// exchanged here; OnOK reads it from its combo box.
void CExothermicPropDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_NAME, name);
    DDX_UnitFloat(dx, IDC_IGNITION, ignitionTemperature, QTY_TEMPERATURE);
    tn::ui::DDX_Text(dx, IDC_BURN, burnTime);
    DDX_UnitFloat(dx, IDC_HEAT, heatRate, QTY_VOLUMETRIC_HEAT_RATE);
    tn::ui::DDX_Check(dx, IDC_DEPENDENCY, dependency);
}

bool CExothermicPropDlg::OnInitDialog() {
    SetDlgItemText(IDC_IGNITION_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(QTY_TEMPERATURE)));
    SetDlgItemText(IDC_BURN_UNIT, "sec"); // 59627
    SetDlgItemText(IDC_HEAT_UNIT,
                   QString::fromStdString(DisplayUnit().getUnitLabel(QTY_VOLUMETRIC_HEAT_RATE)));
    auto* groups = GetDlgItemAs<QComboBox>(IDC_GROUP);
    for (int g = 0; g < 4; ++g)
        groups->addItem(kGroupNames[g], g);
    // The group is derived from the stored preset, so the dialog opens on the group that contains
    // it.
    groups->setCurrentIndex(ExothermPresetShapeGroup(preset));
    CBaseDlgEx::OnInitDialog();
    fillPresets(ExothermPresetShapeGroup(preset));
    return true;
}

// Rebuilds the preset list for one group and then applies the chosen preset through onPreset. The
// first fill selects the preset the dialog was opened with. Later fills look for preset 0, and in
// a group without it fall back to the first entry.
void CExothermicPropDlg::fillPresets(int group) {
    auto* presets = GetDlgItemAs<QComboBox>(IDC_PRESET);
    // Choosing the group already shown keeps the preset. The group is recognised by the list's
    // first entry, as a list holds presets of one group only.
    if (presets->count() > 0 && ExothermPresetShapeGroup(presets->itemData(0).toInt()) == group) return;
    // Clearing and adding entries can change the current entry; the flag makes onPreset ignore
    // those changes, so that it runs once, on the finished list.
    filling_ = true;
    // Has to be read before clear(), as the empty list is the sign of the first fill.
    const int select = presets->count() == 0 ? preset : 0;
    presets->clear();
    for (int i = 0; i < kExothermPresetCount; ++i)
        if (ExothermPresetShapeGroup(i) == group)
            presets->addItem(QString::fromStdString(ExothermPresetName(i)), i);
    // findData gives -1 when the preset is not in the list, and position 0 is taken instead.
    const int at = presets->findData(select);
    presets->setCurrentIndex(at >= 0 ? at : 0);
    filling_ = false;
    onPreset();
}

void CExothermicPropDlg::onPreset() {
    if (filling_) return;
    auto* presets = GetDlgItemAs<QComboBox>(IDC_PRESET);
    const int index = presets->currentIndex() >= 0 ? presets->currentData().toInt() : 0;
    // A numbered preset replaces the three values and turns the dependency off, but leaves the
    // table as it is. Preset 0 leaves the members alone, so stored user values survive the opening
    // of the dialog.
    if (index != 0) {
        const CExothermDef d = MakeExothermPreset(index);
        ignitionTemperature = d.ignitionTemperature;
        burnTime = d.burnTime;
        heatRate = d.heatRate;
        dependency = 0;
    }
    // The members go to the controls first, because enableControls reads the Dependency box and
    // not the member.
    UpdateData(false);
    enableControls();
}

void CExothermicPropDlg::onGroup() {
    fillPresets(GetDlgItemAs<QComboBox>(IDC_GROUP)->currentData().toInt());
    // Repeated here because fillPresets returns early, without reaching onPreset, when the group
    // has not changed.
    UpdateData(false);
    enableControls();
}

void CExothermicPropDlg::enableControls() {
    auto* presets = GetDlgItemAs<QComboBox>(IDC_PRESET);
    // No current entry counts as preset 0, the one whose values can be edited.
    const bool user = presets->currentIndex() < 0 || presets->currentData().toInt() == 0;
    for (int id : {IDC_IGNITION, IDC_BURN, IDC_HEAT, IDC_DEPENDENCY})
        EnableDlgItem(id, user);
    // The table button needs both: a user-defined preset and a ticked Dependency box.
    EnableDlgItem(IDC_TABLE, user && IsDlgButtonChecked(IDC_DEPENDENCY) != 0);
}

void CExothermicPropDlg::onTable() {
    // The editor gets a pointer to this copy, so cancelling leaves the table unchanged. The copy
    // is declared before the editor and therefore outlives it.
    std::vector<Float2> points = table;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.setData(kTimeDependency, QTY_VOLUMETRIC_HEAT_RATE, &points);
    if (RunPhysDialog(editor) != tn::ui::IDOK) return;
    table = points;
}

void CExothermicPropDlg::OnOK() {
    // A field that cannot be read keeps the dialog open.
    if (!UpdateData(true)) return;
    auto* presets = GetDlgItemAs<QComboBox>(IDC_PRESET);
    preset = presets->currentIndex() >= 0 ? presets->currentData().toInt() : 0;
    EndOK();
}

// ---- sleeve dialog ---------------------------------------------------------------------------------

CExothermicDlg::CExothermicDlg(QWidget* parent)
    : CBaseDlgEx("Exothermic Sleeve", 460, 182, kSleeveItems, parent) {
    UseControl(IDC_LIST, ReportList());
    // editRow is called without a row and takes the selected one.
    On(tn::ui::Notify::DblClick, IDC_LIST, [this] {
        if (list()->GetSelectedRow() >= 0) editRow();
    });
    // Only the list is switched here; the set-up gets the new value in OnOK.
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        EnableDlgItem(IDC_LIST, enable != 0);
    });
}

tn::ui::ListCtrl* CExothermicDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

void CExothermicDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
}

bool CExothermicDlg::OnInitDialog() {
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "Name", 100);
    l->InsertColumn(1, "Entity", 50);                                       // 59680
    l->InsertColumn(2, "Ignition Temp.", 100);                              // 61625
    l->InsertColumn(3, "Burn Time", 70);                                    // 61626
    l->InsertColumn(4, "Heat Rate", 70);                                    // 61627
    // The five columns before it take 100 + 50 + 100 + 70 + 70 = 390, and this one gets the rest,
    // but at least 20: a viewport of 500 leaves 110, one of 400 leaves 20.
    l->InsertColumn(5, "Type", std::max(20, l->viewport()->width() - 390)); // 59765
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] {
        // When the selection becomes empty, the last row number is kept.
        if (const int row = list()->GetSelectedRow(); row >= 0) selected = row;
        clearHighlights();
    });
    CBaseDlgEx::OnInitDialog();
    fillList();
    return true;
}

// Rebuilds all rows from the active set-up, keeping the scroll position. Repainting is off
// meanwhile, so the emptied list is not drawn. Without a set-up, definitions or entity pool the
// list stays empty.
void CExothermicDlg::fillList() {
    CPrepData* prep = GetActivePrepData();
    tn::ui::ListCtrl* l = list();
    const int top = l->verticalScrollBar()->value();
    l->setUpdatesEnabled(false);
    l->DeleteAllItems();
    if (prep && prep->exotherm && prep->simEntityPool) {
        for (const auto& s : prep->simEntityPool->entities) {
            if (s->kind != ENTITY_EXOTHERMIC) continue;
            // findOrAddDef may add to the definitions, so the reference is taken anew for each row
            // and not kept beyond it.
            const CExothermDef& d =
                prep->exotherm->definitions[size_t(prep->exotherm->findOrAddDef(s->number))];
            const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(s->name));
            l->SetItemText(row, 1, QString::asprintf("%d", s->number));
            l->SetItemText(row, 2, FormatG(d.ignitionTemperature));
            l->SetItemText(row, 3, FormatG(d.burnTime));
            l->SetItemText(row, 4, FormatG(d.heatRate));
            l->SetItemText(row, 5, QString::fromStdString(ExothermPresetName(d.presetType)));
            // editRow reads this number back to find the definition.
            l->SetItemData(row, s->number);
        }
    }
    l->setUpdatesEnabled(true);
    l->verticalScrollBar()->setValue(top);
}

// Edits a copy of the row's definition and stores it only when the property dialog ends with OK.
// Without a row, a set-up or its definitions nothing happens.
void CExothermicDlg::editRow(int row) {
    if (row < 0) row = list()->GetSelectedRow();
    CPrepData* prep = GetActivePrepData();
    if (row < 0 || !prep || !prep->exotherm) return;
    const int number = int(list()->GetItemData(row));
    CExothermDef copy = prep->exotherm->getDefCopy(number);
    CExothermicPropDlg dlg(this);
    dlg.preset = copy.presetType;
    dlg.ignitionTemperature = copy.ignitionTemperature;
    dlg.burnTime = copy.burnTime;
    dlg.heatRate = copy.heatRate;
    dlg.dependency = copy.dependency;
    dlg.table = copy.heatTable;
    // If no entity has the definition's id, the name field stays empty.
    if (const CPrepEntity* e = prep->simEntityPool->findByNumber(copy.id))
        dlg.name = QString::fromStdString(e->name);
    if (RunPhysDialog(dlg) != tn::ui::IDOK) return;
    // The definition is looked up again after the dialog has run, instead of holding a reference
    // while it is open.
    CExothermDef& d = prep->exotherm->definitions[size_t(prep->exotherm->findOrAddDef(number))];
    d.type = 1;
    d.id = number;
    d.ignitionTemperature = dlg.ignitionTemperature;
    d.burnTime = dlg.burnTime;
    d.heatRate = dlg.heatRate;
    d.presetType = dlg.preset;
    d.dependency = dlg.dependency;
    d.heatTable = dlg.table;
    fillList();
    // fillList removed every row and with it the selection. Editing a definition adds and removes
    // no entities, so the same row number still means the same entity.
    list()->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                         tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
}

// Switches off the highlight of the exothermic entities and redraws the views. Runs on each change
// of selection and on closing, so no highlight is left behind. An entry without an entity is
// skipped.
void CExothermicDlg::clearHighlights() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->simEntityPool) return;
    for (const auto& s : prep->simEntityPool->entities)
        if (s->kind == ENTITY_EXOTHERMIC && s->entity) s->entity->highlighted = 0;
    RedrawActiveViews();
}

void CExothermicDlg::OnOK() {
    UpdateData(true);
    clearHighlights();
    // Enable is the one value still to be stored, as editRow has already written the definitions.
    if (CPrepData* prep = GetActivePrepData(); prep && prep->exotherm) prep->exotherm->enable = enable;
    EndOK();
}

void CExothermicDlg::closeEvent(QCloseEvent* event) {
    // The close box closes as "&Close" does.
    if (isVisible() && result() == 0) {
        event->ignore();
        OnOK();
        return;
    }
    CBaseDlgEx::closeEvent(event);
}

// ---- powder dialog ---------------------------------------------------------------------------------

CFloatingExothermDlg::CFloatingExothermDlg(QWidget* parent)
    : CBaseDlgEx("Exothermic Powder", 260, 176, kPowderItems, parent) {
    UseControl(IDC_LIST, ReportList());
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        enableControls();
    });
    On(tn::ui::Notify::Clicked, IDC_EDIT, [this] { onEdit(); });
    On(tn::ui::Notify::DblClick, IDC_LIST, [this] { onEdit(); });
}

tn::ui::ListCtrl* CFloatingExothermDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

void CFloatingExothermDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
}

// Goes by the member, not the box, so UpdateData(true) has to come first when the box was clicked.
void CFloatingExothermDlg::enableControls() {
    EnableDlgItem(IDC_LIST, enable != 0);
    EnableDlgItem(IDC_EDIT, enable != 0);
}

bool CFloatingExothermDlg::OnInitDialog() {
    // Set before the base class initialises the dialog, so the member already holds the value to
    // show.
    enable = working.enable;
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "", 25);
    l->InsertColumn(1, "Name", 250);
    // The first two columns take 25 + 250 = 275; this one gets the rest, but at least 40.
    l->InsertColumn(2, "Start", std::max(40, l->viewport()->width() - 275)); // 33015
    busy_ = true;
    if (const CPrepData* prep = GetActivePrepData(); prep && prep->simEntityPool) {
        for (const auto& s : prep->simEntityPool->entities) {
            if (s->kind != ENTITY_CAST || s->part != PART_OVERFLOW) continue;
            const CFloatExotherm& r = working.getExotherm(s->number);
            const int row = l->InsertItem(l->GetItemCount(), QString());
            l->SetItemText(row, 1, QString::fromStdString(s->name));
            l->SetItemText(row, 2, FormatG(r.startTime));
            l->SetItemData(row, s->number);
            l->topLevelItem(row)->setCheckState(0, r.enable ? Qt::Checked : Qt::Unchecked);
        }
    }
    busy_ = false;
    // Connected after the rows are filled in, so filling writes nothing back. Later a tick in
    // column 0 goes straight into the working record; changes in other columns are ignored.
    connect(l, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (busy_ || column != 0) return;
        const int row = list()->indexOfTopLevelItem(item);
        working.getExotherm(int32_t(list()->GetItemData(row))).enable = item->checkState(0) == Qt::Checked;
    });
    CBaseDlgEx::OnInitDialog();
    enableControls();
    return true;
}

void CFloatingExothermDlg::onEdit() {
    const int row = list()->GetSelectedRow();
    if (row < 0) return;
    CFloatExotherm& record = working.getExotherm(int32_t(list()->GetItemData(row)));
    CPrpSheetBase sheet("Exothermic Powder", false, this); // 59479
    auto* page = new CExothermicTab();
    // The page edits its own copy of the record, which is taken over only if the sheet ends with
    // OK.
    page->working = record;
    sheet.AddPage(page);
    if (RunPhysSheet(sheet) != tn::ui::IDOK) return;
    record = page->working;
    // The record already has these values; the flag keeps the tick set here from being handled as
    // a click by the user.
    busy_ = true;
    list()->SetItemText(row, 2, FormatG(record.startTime));
    list()->topLevelItem(row)->setCheckState(0, record.enable ? Qt::Checked : Qt::Unchecked);
    busy_ = false;
}

void CFloatingExothermDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Ticks and start times are in the working copy already, so only Enable is left to take over.
    working.enable = enable != 0;
    EndOK();
}

// ---- commands --------------------------------------------------------------------------------------

int RunExothermicSleeve(CPrepData& prep, QWidget* parent) {
    // The dialog takes its list from the active set-up and stores Enable there, while the starting
    // value comes from prep: the caller has to pass the active set-up.
    CExothermicDlg dlg(parent);
    dlg.enable = prep.exotherm ? prep.exotherm->enable : 0;
    return RunPhysDialog(dlg);
}

int RunExothermicPowder(CPrepData& prep, QWidget* parent) {
    // Without a powder condition no dialog is shown and the caller sees a cancelled one.
    if (!prep.floatExotherm) return tn::ui::IDCANCEL;
    CFloatExothermCondition& model = *prep.floatExotherm;
    // Has to run before the records are copied, so that the dialog works on the current risers. A
    // change made here stays after Cancel, which is why the document is marked at once.
    if (model.syncEntities(prep.simEntityPool.get())) MarkActiveDocumentModified();
    CFloatingExothermDlg dlg(parent);
    dlg.working.enable = model.enable;
    dlg.working.records = model.records;
    const int result = RunPhysDialog(dlg);
    if (result == tn::ui::IDOK) {
        model.enable = dlg.working.enable;
        model.records = dlg.working.records;
    }
    return result;
}

} // namespace tn::setup
