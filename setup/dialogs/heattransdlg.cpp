/*
 * Builds the modeless heat transfer dialog, whose two tab pages edit the interface coefficient and
 * the coating layer of the contacts between entities. Each page lists the contacts from
 * ListedContacts in rows_, copies their data into working_ under the same index, and shows one
 * row, current_, in the controls below. Selection changes reload the controls. On the coefficient
 * page, store() writes the selected rows to the contacts and writeBack() then copies out the whole
 * of working_, while the coating page does both in its own store(). The frame runs these steps on
 * Apply and OK, and keeps the pages fitted to its size.
 */
#include "setup/dialogs/heattransdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/thermalpages.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QDebug>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

constexpr int kHtcQuantity = 11;
constexpr int kConductivityQuantity = 2;
// Constants from this value up are printed by HtcValueText without unit conversion.
constexpr float kUnsetHtc = 1e10f;

const char* const kNoDatabaseHtc = "There is no HTC value in the Database.";
const char* const kResetQuestion = "Do you want to reset HTC values to default settings?";
const char* const kNoCoating = "No Coating";
const char* const kConductivityZero = "'Thermal Conductivity' must greater than zero\n";
const char* const kThicknessZero = "'Thickness' must greater than zero";
const char* const kNotCoating = "Select a Coating Material from Coating Group.";

// clang-format off
const DlgItem kCoeffItems[] = {
    {Ctl::Custom, CHTCoeffTab::IDC_CONTACTS, "", 4, 4, 292, 96},
    {Ctl::Custom, CHTCoeffTab::IDC_ENTITIES, "", 4, 104, 292, 36},
    {Ctl::Group, CHTCoeffTab::IDC_GROUP, "Set", 4, 144, 292, 48},
    {Ctl::Static, 1713, "From :", 12, 158, 30, 9},
    {Ctl::DropList, CHTCoeffTab::IDC_FROM, "", 44, 156, 70, 60},
    {Ctl::Static, 1420, "Type :", 120, 158, 26, 9},
    {Ctl::DropList, CHTCoeffTab::IDC_DB_TYPE, "", 148, 156, 80, 60},
    {Ctl::DropList, CHTCoeffTab::IDC_USER_TYPE, "", 148, 156, 80, 60},
    {Ctl::Static, 1421, "Value :", 12, 176, 30, 9},
    {Ctl::Edit, CHTCoeffTab::IDC_VALUE, "", 44, 174, 70, 13},
    {Ctl::Static, CHTCoeffTab::IDC_UNIT, "", 118, 176, 60, 9},
    {Ctl::Button, CHTCoeffTab::IDC_TABLE, "...", 44, 174, 20, 13, tn::ui::DS_HIDDEN},
};
const DlgItem kCoatItems[] = {
    {Ctl::Custom, CHTCoatTab::IDC_CONTACTS, "", 4, 4, 292, 96},
    {Ctl::Static, 1119, "Name", 44, 104, 60, 9},
    {Ctl::Static, 1120, "Type", 120, 104, 60, 9},
    {Ctl::Static, 1121, "Material", 200, 104, 60, 9},
    {Ctl::Static, 2107, "Entity #1", 4, 118, 38, 9},
    {Ctl::Static, 2108, "Entity #2", 4, 130, 38, 9},
    {Ctl::Custom, CHTCoatTab::IDC_ENTITIES, "", 44, 114, 252, 28},
    {Ctl::Group, CHTCoatTab::IDC_GROUP, "Set", 4, 144, 292, 64},
    {Ctl::Check, CHTCoatTab::IDC_ENABLE, "Enable", 12, 156, 50, 10},
    {Ctl::Static, 1415, "Coating Material :", 12, 172, 64, 9},
    {Ctl::Edit, CHTCoatTab::IDC_MATERIAL, "", 78, 170, 110, 13},
    {Ctl::Button, CHTCoatTab::IDC_DATABASE, "&Database", 192, 170, 50, 13},
    {Ctl::Static, 1417, "Conductivity :", 12, 190, 50, 9},
    {Ctl::Edit, CHTCoatTab::IDC_CONDUCTIVITY, "", 64, 188, 50, 13},
    {Ctl::Static, CHTCoatTab::IDC_COND_UNIT, "", 116, 190, 40, 9},
    {Ctl::Static, 1196, "Thickness :", 160, 190, 40, 9},
    {Ctl::Edit, CHTCoatTab::IDC_THICKNESS, "", 202, 188, 50, 13},
    {Ctl::Static, CHTCoatTab::IDC_THICK_UNIT, "", 254, 190, 20, 9},
};
const DlgItem kHostItems[] = {
    {Ctl::Custom, CHeatTransDlg::IDC_TABS, "", 4, 4, 304, 232},
    {Ctl::Button, CHeatTransDlg::IDC_RESET, "Reset To Default", 4, 240, 70, 14},
    {Ctl::Button, tn::ui::IDOK, "OK", 148, 240, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 202, 240, 50, 14},
    {Ctl::DefButton, CHeatTransDlg::IDC_APPLY, "&Apply", 256, 240, 50, 14},
};
// clang-format on

// Anchor bits: the left, right, top and bottom edges that follow the size change.
enum : int { kL = 1, kR = 2, kT = 4, kB = 8 };

CTQGeomDoc* ActiveDoc() {
    return ThermalActiveDoc();
}

CPrepData* ActivePrep() {
    return ThermalActivePrep();
}

tn::ui::ListCtrl* MakeList(bool multi) {
    return MakeThermalList(multi);
}

// A contact may lack an entity on either side, so this helper and the ones below accept null.
QString EntityName(const CPrepEntity* e) {
    return e ? QString::fromStdString(e->name) : QString();
}

QString TypeName(const CPrepEntity* e) {
    return e ? QString::fromStdString(CEntityTypeNames::instance().getName(e->kind, e->part)) : QString();
}

QString MaterialName(const CPrepEntity* e) {
    return e ? QString::fromStdString(ContactMaterial(*e).name) : QString();
}

// The -1 for a missing entity matches no case in DatabaseName, so it reads "Unknown" there.
int DatabaseKind(const CPrepEntity* e) {
    return e ? ContactMaterial(*e).userDatabase : -1;
}

QString DatabaseName(const CPrepEntity* e) {
    switch (DatabaseKind(e)) {
    case 0:
        return "General DB";
    case 1:
        return "User DB";
    case 2:
        return "KELVRA module";
    default:
        return "Unknown";
    }
}

// Falls back to process type 0 when there is no set-up data or no task in it.
int CastingType() {
    CPrepData* prep = ActivePrep();
    return prep && prep->task ? prep->task->processType : 0;
}

std::vector<int> SelectedRowsOf(tn::ui::ListCtrl* list) {
    return SelectedListRows(list);
}

// The rows of a contact list and its entities' list, as both pages show them.
void ShowEntities(tn::ui::ListCtrl* list, const CBoundary* contact, bool withDatabase) {
    // Clearing comes before the null test, so that a missing contact leaves an empty list and not
    // the previous contact's rows.
    list->DeleteAllItems();
    if (!contact) return;
    const CPrepEntity* sides[2] = {contact->getFirstEntity(), contact->getSecondEntity()};
    // The wide layout puts "Entity #1" or "Entity #2" in column 0 and so shifts the rest by one:
    // name 1, type 2, material 3, database 4. The narrow layout has name 0, type 1, material 2.
    // The columns made in each page's OnInitDialog must match.
    const int offset = withDatabase ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        list->InsertItem(i, withDatabase ? QString("Entity #%1").arg(i + 1) : EntityName(sides[i]));
        if (withDatabase) list->SetItemText(i, 1, EntityName(sides[i]));
        list->SetItemText(i, 1 + offset, TypeName(sides[i]));
        list->SetItemText(i, 2 + offset, MaterialName(sides[i]));
        if (withDatabase) list->SetItemText(i, 4, DatabaseName(sides[i]));
    }
}

QString GroupCaption(const CBoundary* contact) {
    if (!contact) return "Set";
    // The two-argument form of arg() replaces both places in one pass, so a "%2" inside the first
    // entity's name is not expanded. Entities "Cast" and "Mold" give "Set Cast-Mold".
    return QString("Set %1-%2")
        .arg(EntityName(contact->getFirstEntity()), EntityName(contact->getSecondEntity()));
}

} // namespace

CTQGeomDoc* ThermalActiveDoc() {
    return ActiveProject();
}

// Returns null both without an open project and for a project that has no set-up data; callers
// test the one pointer.
CPrepData* ThermalActivePrep() {
    CTQGeomDoc* doc = ThermalActiveDoc();
    return doc && doc->model.prepData ? doc->model.prepData.get() : nullptr;
}

// The multi form allows Ctrl and Shift selection of whole rows; the other form is for display and
// lets nothing be selected.
tn::ui::ListCtrl* MakeThermalList(bool multi) {
    auto* l = new tn::ui::ListCtrl();
    l->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setRootIsDecorated(false);
    return l;
}

// Rows come back in ascending order, so front() is the topmost selected row and back() the lowest.
std::vector<int> SelectedListRows(tn::ui::ListCtrl* list) {
    std::vector<int> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemState(r, tn::ui::LVIS_SELECTED)) rows.push_back(r);
    return rows;
}

// The points are replaced only when the editor closes with OK; on any other result false is
// returned and they stay as they were. An empty array is not loaded, so the editor then opens with
// its own initial content.
bool EditCurveTable(QWidget* parent, int dependency, int quantity, std::vector<Float2>& points) {
    CVarDataEditor editor(false, DisplayUnit(), parent);
    editor.setKinds(dependency, quantity);
    if (!points.empty()) editor.loadModelArray(points);
    if (editor.DoModal() != tn::ui::IDOK) return false;
    points = editor.getData();
    return true;
}

// Picks the contacts that both pages show, in pool order, so that equal row numbers mean the same
// contact on either page. The pointers are borrowed from the contact pool and are valid only while
// it keeps those contacts.
std::vector<CBoundary*> ListedContacts(const CPrepData& prep) {
    std::vector<CBoundary*> out;
    if (!prep.contactPool) return out;
    for (const auto& c : prep.contactPool->contacts) {
        const CPrepEntity* a = c->getFirstEntity();
        const CPrepEntity* b = c->getSecondEntity();
        // A missing entity gets kind -1, which neither test below is meant to match, so a
        // one-sided contact is still judged by its other side.
        const int ka = a ? a->kind : -1, kb = b ? b->kind : -1;
        // One channel side is enough to drop a contact, whereas cast is dropped only when it is on
        // both sides.
        if (ka == ENTITY_CHANNEL || kb == ENTITY_CHANNEL) continue;
        if (ka == ENTITY_CAST && kb == ENTITY_CAST) continue;
        out.push_back(c.get());
    }
    return out;
}

QString HtcValueText(const CHeatTransCoeff& c) {
    // Database types end here too, so they read "Variable" just like the user tables.
    if (c.type != HTC_USER_CONSTANT) return "Variable";
    float v = c.constantValue;
    // The stored constant is in model units and is scaled for display only. For example 1000 is
    // printed as 0.02388 in CGS and as about 176.118 in English units, and stays 1000.00000
    // otherwise. An unset 1e10 fails this test and is printed as it is.
    if (v < kUnsetHtc) {
        switch (DisplayUnit().getUnitSystem()) {
        case CUnit::SYSTEM_CGS:
            v *= 2.388345e-5f;
            break;
        case CUnit::SYSTEM_ENGLISH:
            v *= 0.17611836f;
            break;
        default:
            break;
        }
    }
    return QString::asprintf("%.5f", double(v));
}

// ---- heat-transfer coefficient page -------------------------------------------------------------

CHTCoeffTab::CHTCoeffTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "Heat Transfer Coeff.", 300, 196, kCoeffItems, parent) {
    UseControl(IDC_CONTACTS, MakeList(true));
    UseControl(IDC_ENTITIES, MakeList(false));
    // A table waiting in pendingTable was typed for the type chosen before. It is dropped on a
    // change of source or user type, or store() would save, say, time points as a table over Fs.
    On(tn::ui::Notify::SelChange, IDC_FROM, [this] {
        showByType(typeFromCombos(), uniform_);
        pendingTable.clear();
    });
    On(tn::ui::Notify::SelChange, IDC_USER_TYPE, [this] {
        showByType(typeFromCombos(), uniform_);
        pendingTable.clear();
    });
    On(tn::ui::Notify::KillFocus, IDC_VALUE, [this] { UpdateData(true); });
    On(tn::ui::Notify::Clicked, IDC_TABLE, [this] { onTable(); });
    // The editor is held in a replaceable function: onTable() calls whatever is set here and does
    // nothing when it is empty.
    editTable = [this](int dependency, std::vector<Float2>& points) {
        return EditCurveTable(this, dependency, kHtcQuantity, points);
    };
}

tn::ui::ListCtrl* CHTCoeffTab::contacts() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_CONTACTS);
}

void CHTCoeffTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_CBIndex(dx, IDC_FROM, from_);
    DDX_CBIndex(dx, IDC_DB_TYPE, dbType_);
    DDX_CBIndex(dx, IDC_USER_TYPE, userType_);
    // The field accepts 0 to 1e8, which is why refreshSelection() limits the value before it fills
    // the controls.
    DDX_UnitFloatRange(dx, IDC_VALUE, value_, kHtcQuantity, 1e8f, 0.0f);
}

bool CHTCoeffTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    auto fillCombo = [this](int id, std::initializer_list<const char*> items) {
        auto* c = GetDlgItemAs<QComboBox>(id);
        for (const char* s : items)
            c->addItem(s);
        c->setCurrentIndex(0);
    };
    // The item order of these combos is part of the logic: typeFromCombos() uses the database
    // index as the type itself and adds the user index to HTC_USER_CONSTANT. Inserting or
    // reordering items changes what gets stored.
    fillCombo(IDC_FROM, {"Database", "User define"});
    fillCombo(IDC_DB_TYPE, {"Gravity Force", "Low Pressure", "High Pressure"});
    fillCombo(IDC_USER_TYPE, {"Constant", "Variable(Time)", "Variable(Fs)", "Variable Temp."});
    tn::ui::ListCtrl* list = contacts();
    list->InsertColumn(0, "No", 30);
    list->InsertColumn(1, "Entity #1", 110);
    list->InsertColumn(2, "Entity #2", 110);
    list->InsertColumn(3, "Status", 110);
    list->InsertColumn(4, "Value", 90);
    auto* entities = GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES);
    entities->InsertColumn(0, "", 70);
    entities->InsertColumn(1, "Name", 100);
    entities->InsertColumn(2, "Type", 100);
    entities->InsertColumn(3, "Material", 100);
    entities->InsertColumn(4, "Database", 120);
    // The rows are filled before the selection signal is connected, and the first selection is
    // then shown by the explicit refreshSelection() call. The columns must exist by now, because
    // fill() writes into them.
    fill();
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_) refreshSelection();
    });
    refreshSelection();
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kHtcQuantity)));
    return true;
}

// Rebuilds rows_, working_ and avail_ in step, one element per list row, so that a row number
// indexes all three. Edits held only in working_ are lost. While filling_ is set, the selection
// handler stays quiet, since the arrays are incomplete.
void CHTCoeffTab::fill() {
    filling_ = true;
    tn::ui::ListCtrl* list = contacts();
    list->DeleteAllItems();
    rows_.clear();
    working_.clear();
    avail_.clear();
    lookups_ = 0;
    if (CPrepData* prep = ActivePrep()) rows_ = ListedContacts(*prep);
    // Pairs of materials share one answer: the database is asked once per pair.
    std::map<std::tuple<int, int, int, int>, int> known;
    for (size_t i = 0; i < rows_.size(); ++i) {
        CBoundary* c = rows_[i];
        const CPrepEntity* a = c->getFirstEntity();
        const CPrepEntity* b = c->getSecondEntity();
        int bits = 0;
        std::vector<Float2> scratch;
        // A pair that lacks an entity, or for which this first call does not return 0, keeps bits
        // at 0. showByType() later reads that 0 as "no database value" and locks the "From" combo.
        if (a && b && LookupDefaultHTC(scratch, HTC_DB_GRAVITY, a, b, nullptr, true) == 0) {
            const CMaterialInfo& ma = ContactMaterial(*a);
            const CMaterialInfo& mb = ContactMaterial(*b);
            const auto key =
                std::make_tuple(std::max(ma.materialId, mb.materialId),
                                std::min(ma.materialId, mb.materialId), ma.userDatabase, mb.userDatabase);
            if (auto it = known.find(key); it != known.end()) {
                bits = it->second;
                qDebug("FOUND and USED");
            } else {
                ++lookups_;
                // Bit p is set when database type p gives a table for the pair. If types 0 and 2
                // succeed and 1 fails, bits becomes 1 | 4 = 5.
                for (int p = 0; p < 3; ++p) {
                    scratch.clear();
                    if (LookupDefaultHTC(scratch, p, a, b, nullptr, false) == 0) bits |= 1 << p;
                }
                known[key] = bits;
            }
        }
        avail_.push_back(bits);
        // This is a copy; what is changed in it reaches the contact only through writeBack().
        working_.push_back(*c->htc);
        const int row = list->InsertItem(int(i), QString::asprintf("%d", int(i) + 1));
        list->SetItemText(row, 1, EntityName(a));
        list->SetItemText(row, 2, EntityName(b));
        list->SetItemData(row, intptr_t(i));
        rewriteRow(row);
    }
    if (!rows_.empty()) list->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, 3);
    filling_ = false;
}

// Prints the row from working_, not from the contact, so it must be called after each change to
// the working copy. A row outside working_ throws, because of at().
void CHTCoeffTab::rewriteRow(int row) {
    tn::ui::ListCtrl* list = contacts();
    const CHeatTransCoeff& c = working_.at(size_t(row));
    list->SetItemText(row, 3, HtcTypeName(c.type));
    list->SetItemText(row, 4, HtcValueText(c));
}

std::vector<int> CHTCoeffTab::selectedRows() {
    return SelectedRowsOf(contacts());
}

// Chooses the row that stands for a multiple selection, loads it into the controls and then
// rewrites the list. With no selection the controls and current_ keep their last state and only
// the list texts are renewed.
void CHTCoeffTab::refreshSelection() {
    const std::vector<int> sel = selectedRows();
    if (!working_.empty() && !sel.empty()) {
        current_ = sel.front();
        // The first selected row without a database value takes precedence, so that the lock on
        // "From" applies if even one selected row needs it. With rows 2, 4 and 7 selected and
        // avail_ values 7, 0 and 5, current_ becomes 4.
        for (int r : sel)
            if (avail_[size_t(r)] == 0) {
                current_ = r;
                break;
            }
        // The two database kinds are sorted, so a contact with kinds (1, 0) counts as equal to one
        // with (0, 1).
        auto pairOf = [this](int r) {
            const int a = DatabaseKind(rows_[size_t(r)]->getFirstEntity());
            const int b = DatabaseKind(rows_[size_t(r)]->getSecondEntity());
            return std::make_pair(std::min(a, b), std::max(a, b));
        };
        // Stays 1 only if the selected contacts all have the same pair of database kinds. At 0,
        // showByType() offers just the constant and store() refuses a database type.
        uniform_ = 1;
        for (int r : sel)
            if (pairOf(r) != pairOf(sel.front())) uniform_ = 0;
        const CHeatTransCoeff& w = working_[size_t(current_)];
        value_ = w.constantValue;
        // A type in neither range leaves from_, dbType_ and userType_ as the last row set them.
        if (IsDatabaseHtcType(w.type)) {
            from_ = 0;
            dbType_ = w.type;
        } else if (w.type >= HTC_USER_CONSTANT && w.type <= HTC_USER_TEMPERATURE) {
            from_ = 1;
            userType_ = w.type - HTC_USER_CONSTANT;
        }
        const CBoundary* c = rows_[size_t(current_)];
        ShowEntities(GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES), c, true);
        SetDlgItemText(IDC_GROUP, GroupCaption(c));
        // An unset constant (1e10) shows as the range's top, not as a refusal.
        const float shown = value_;
        value_ = std::min(value_, 1e8f);
        UpdateData(false);
        value_ = shown;
        // Must follow UpdateData(false), since typeFromCombos() reads the combo boxes themselves
        // and not the members.
        showByType(typeFromCombos(), uniform_);
    }
    for (int r = 0; r < int(working_.size()); ++r)
        rewriteRow(r);
}

// Switches the controls that share a place: the value edit with the table button, and the two type
// combos. A mixed selection is shown as a constant whatever type is passed in. A type of none of
// the three groups, such as -1 from typeFromCombos(), changes nothing.
void CHTCoeffTab::showByType(int type, int uniform) {
    if (uniform == 0) type = HTC_USER_CONSTANT;
    const bool db = IsDatabaseHtcType(type);
    const bool constant = type == HTC_USER_CONSTANT;
    const bool table = type >= HTC_USER_TIME && type <= HTC_USER_TEMPERATURE;
    if (!db && !constant && !table) return;
    ShowDlgItem(IDC_TABLE, table);
    ShowDlgItem(IDC_VALUE, constant);
    ShowDlgItem(IDC_DB_TYPE, db);
    ShowDlgItem(IDC_USER_TYPE, !db);
    ShowDlgItem(IDC_UNIT, constant);
    for (int id : {int(IDC_TABLE), int(IDC_VALUE), int(IDC_DB_TYPE), int(IDC_USER_TYPE), int(IDC_UNIT)})
        EnableDlgItem(id, true);
    // An index outside avail_, as before the first selection, does not count as lacking a database
    // value.
    const bool none = current_ >= 0 && current_ < int(avail_.size()) && avail_[size_t(current_)] == 0;
    EnableDlgItem(IDC_FROM, uniform == 1 && !none);
}

// The database index is already the type, 0 to 2, while a user index is an offset: "User define"
// with "Variable(Fs)", index 2, gives HTC_USER_CONSTANT + 2. Without a choice in "From" the result
// is -1.
int CHTCoeffTab::typeFromCombos() {
    const int from = GetDlgItemAs<QComboBox>(IDC_FROM)->currentIndex();
    if (from == 0) return GetDlgItemAs<QComboBox>(IDC_DB_TYPE)->currentIndex();
    if (from == 1) return HTC_USER_CONSTANT + GetDlgItemAs<QComboBox>(IDC_USER_TYPE)->currentIndex();
    return -1;
}

void CHTCoeffTab::onTable() {
    if (working_.empty() || current_ < 0) return;
    const CHeatTransCoeff& w = working_[size_t(current_)];
    const int type = typeFromCombos();
    // The table's dependency code is 0 for time, 2 for Fs and 3 for temperature; store() repeats
    // this mapping, and the two must agree.
    const int dependency = type == HTC_USER_TIME          ? 0
                           : type == HTC_USER_FS          ? 2
                           : type == HTC_USER_TEMPERATURE ? 3
                                                          : w.table.dependency;
    std::vector<Float2> points;
    // The stored curve is offered for editing only if it has two or more points over the same
    // variable. Points over time would be meaningless as a start for a temperature curve, so the
    // editor gets an empty array then.
    if (w.table.getCount() >= 2 && w.table.dependency == dependency) points = w.table.getPoints();
    if (!editTable || !editTable(dependency, points)) return;
    // The curve only waits here; it reaches the selected contacts in store(). A cancelled editor
    // returns above and leaves an earlier pending curve in place.
    pendingTable = points;
}

// Writes the controls to the selected contacts and mirrors them in working_. Non-zero results make
// apply() stop: 1 when the database has no value for a selected row, 4 when a table type has no
// pending curve, 5 when a database type meets a mixed selection.
int CHTCoeffTab::store() {
    if (working_.empty()) return 0;
    if (!UpdateData(true)) return 0;
    const int type = typeFromCombos();
    if (uniform_ == 0 && IsDatabaseHtcType(type)) return 5;
    if (type < 0) return 0;
    const std::vector<int> sel = selectedRows();
    if (IsDatabaseHtcType(type)) {
        // The lookup is a method of the contact, so the new type has to be set there before it is
        // known to work. The backup covers every row so that a failure can be undone as a whole:
        // if the third of three rows fails, the first two get their old coefficients back as well.
        std::vector<CHeatTransCoeff> backup;
        for (CBoundary* c : rows_)
            backup.push_back(*c->htc);
        for (int r : sel) {
            CBoundary* c = rows_[size_t(r)];
            c->htc->type = type;
            std::vector<Float2> table;
            const int result = c->lookupDatabaseHTC(&table);
            // A table of a single point with value 0 counts as no value, the same as a failed
            // lookup.
            if (result != 0 || (table.size() == 1 && table[0].y == 0.0f)) {
                for (size_t i = 0; i < rows_.size(); ++i)
                    *rows_[i]->htc = backup[i];
                tn::ui::AfxMessageBox(kNoDatabaseHtc);
                return 1;
            }
        }
        for (size_t i = 0; i < rows_.size(); ++i) {
            working_[i] = *rows_[i]->htc;
            rewriteRow(int(i));
        }
        return 0;
    }
    if (type == HTC_USER_CONSTANT) {
        for (int r : sel) {
            // Flag, value and type are set together. The table is left alone, so an earlier curve
            // remains in the record behind the constant.
            CHeatTransCoeff& h = *rows_[size_t(r)]->htc;
            h.isConstant = 1;
            h.constantValue = value_;
            h.type = HTC_USER_CONSTANT;
            working_[size_t(r)] = h;
            rewriteRow(r);
        }
        return 0;
    }
    // Tables are taken from pendingTable alone, so this return comes before any contact is
    // touched.
    if (pendingTable.empty()) return 4;
    const int dependency = type == HTC_USER_TIME ? 0 : type == HTC_USER_FS ? 2 : 3;
    for (int r : sel) {
        CHeatTransCoeff& h = *rows_[size_t(r)]->htc;
        h.isConstant = 0;
        h.table.dependency = dependency;
        h.table.setPoints(pendingTable);
        h.type = type;
        working_[size_t(r)] = h;
        rewriteRow(r);
    }
    return 0;
}

// Copies the rows that store() did not handle too, such as unselected ones changed by
// resetToDefault(). It returns 1 in every case.
int CHTCoeffTab::writeBack() {
    for (size_t i = 0; i < rows_.size() && i < working_.size(); ++i)
        *rows_[i]->htc = working_[i];
    return 1;
}

// Gives each listed contact, selected or not, the constant that GetTaskHtc returns for the process
// type and the two entity kinds; a missing entity is passed as kind 0. Only working_ changes, so
// cancelling the dialog before an Apply still discards the defaults.
void CHTCoeffTab::resetToDefault() {
    if (tn::ui::AfxMessageBox(kResetQuestion, tn::ui::MB_YESNO) != tn::ui::IDYES) return;
    const int casting = CastingType();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CPrepEntity* a = rows_[i]->getFirstEntity();
        const CPrepEntity* b = rows_[i]->getSecondEntity();
        CHeatTransCoeff& w = working_[i];
        w.type = HTC_USER_CONSTANT;
        w.isConstant = 1;
        w.constantValue = GetTaskHtc(casting, a ? a->kind : 0, b ? b->kind : 0);
        rewriteRow(int(i));
    }
    // Reloads the controls as well. Otherwise the next store() would write the old constant from
    // the edit field over the new default.
    refreshSelection();
}

// The reset button belongs to the frame but acts on this page alone, so the page shows and hides
// it along with itself.
void CHTCoeffTab::showEvent(QShowEvent* event) {
    CBaseTntabs::showEvent(event);
    if (auto* host = qobject_cast<CHeatTransDlg*>(window()))
        host->ShowDlgItem(CHeatTransDlg::IDC_RESET, true);
}

void CHTCoeffTab::hideEvent(QHideEvent* event) {
    CBaseTntabs::hideEvent(event);
    // This event also arrives when the whole dialog is being hidden. The host is no longer visible
    // then, and the button is left as it is.
    if (auto* host = qobject_cast<CHeatTransDlg*>(window()))
        if (host->isVisible()) host->ShowDlgItem(CHeatTransDlg::IDC_RESET, false);
}

// ---- coating layer page -------------------------------------------------------------------------

CHTCoatTab::CHTCoatTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "Coating Layer", 300, 212, kCoatItems, parent) {
    UseControl(IDC_CONTACTS, MakeList(true));
    UseControl(IDC_ENTITIES, MakeList(false));
    // Takes effect at once on the working copies of all selected rows, and updates their status
    // text and the enabled fields.
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { collect(selectedRows()); });
    On(tn::ui::Notify::Clicked, IDC_DATABASE, [this] { onDatabase(); });
}

tn::ui::ListCtrl* CHTCoatTab::contacts() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_CONTACTS);
}

std::vector<int> CHTCoatTab::selectedRows() {
    return SelectedRowsOf(contacts());
}

void CHTCoatTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Check(dx, IDC_ENABLE, enable_);
    DDX_Text(dx, IDC_MATERIAL, material_);
    DDX_UnitFloat(dx, IDC_CONDUCTIVITY, conductivity_, kConductivityQuantity);
    // Thickness is exchanged as a plain number, without a quantity; its label is the fixed "um"
    // set in OnInitDialog.
    DDX_PlainFloat(dx, IDC_THICKNESS, thickness_);
}

bool CHTCoatTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    auto* entities = GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES);
    // The header is hidden because the static texts "Name", "Type" and "Material" of the template
    // stand above these columns.
    entities->setHeaderHidden(true);
    entities->InsertColumn(0, "", 100);
    entities->InsertColumn(1, "", 140);
    entities->InsertColumn(2, "", 140);
    tn::ui::ListCtrl* list = contacts();
    list->InsertColumn(0, "No", 30);
    list->InsertColumn(1, "Entity #1", 140);
    list->InsertColumn(2, "Entity #2", 140);
    list->InsertColumn(3, "Status", 140);
    fill();
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { onSelection(); });
    SetDlgItemText(IDC_COND_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kConductivityQuantity)));
    SetDlgItemText(IDC_THICK_UNIT, "um");
    return true;
}

// Restarts the page from the contacts and discards its working copies. loading_ keeps
// onSelection() from collecting stale controls into the new rows, and lastSelected_ has to be set
// before the guard ends, because the next selection change writes to those rows.
void CHTCoatTab::fill() {
    loading_ = true;
    tn::ui::ListCtrl* list = contacts();
    list->DeleteAllItems();
    rows_.clear();
    working_.clear();
    if (CPrepData* prep = ActivePrep()) rows_ = ListedContacts(*prep);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const CBoundary* c = rows_[i];
        working_.push_back(*c->coating);
        const int row = list->InsertItem(int(i), QString::asprintf("%d", int(i) + 1));
        list->SetItemText(row, 1, EntityName(c->getFirstEntity()));
        list->SetItemText(row, 2, EntityName(c->getSecondEntity()));
        list->SetItemText(row, 3,
                          c->coating->enabled ? QString::fromStdString(c->coating->name) : kNoCoating);
    }
    if (!rows_.empty()) {
        list->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, 3);
        current_ = 0;
    }
    lastSelected_ = selectedRows();
    loading_ = false;
    load();
}

void CHTCoatTab::load() {
    // Without a valid row, as when there are no contacts, nothing is loaded and only the enabled
    // state of the fields is brought in line with the check box.
    if (current_ < 0 || current_ >= int(working_.size())) {
        enableByCheck();
        return;
    }
    const CCoating& w = working_[size_t(current_)];
    enable_ = w.enabled;
    material_ = w.name;
    conductivity_ = w.conductivity;
    thickness_ = w.thickness;
    ShowEntities(GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES), rows_[size_t(current_)], false);
    SetDlgItemText(IDC_GROUP, GroupCaption(rows_[size_t(current_)]));
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    // Reads the check box itself, so it must come after UpdateData(false) has set it.
    enableByCheck();
}

// Writes the one set of controls to the working copy of every row given. If the controls cannot be
// read, nothing is changed. The contacts themselves are not touched until store().
void CHTCoatTab::collect(const std::vector<int>& rows) {
    if (!UpdateData(true)) return;
    tn::ui::ListCtrl* list = contacts();
    for (int r : rows) {
        if (r < 0 || r >= int(working_.size())) continue;
        CCoating& w = working_[size_t(r)];
        w.enabled = enable_;
        // Switching a coating off changes only its flag; name, conductivity and thickness are kept
        // and come back when the row is loaded again.
        if (enable_) {
            w.name = material_;
            w.conductivity = conductivity_;
            w.thickness = thickness_;
        }
        list->SetItemText(r, 3, enable_ ? QString::fromStdString(material_) : kNoCoating);
    }
    enableByCheck();
}

// When the selection becomes empty, current_ and the controls stay as they are, and the next
// change has no rows to collect into.
void CHTCoatTab::onSelection() {
    if (loading_) return;
    // The edits belong to the rows selected before the selection moved.
    collect(lastSelected_);
    lastSelected_ = selectedRows();
    if (!lastSelected_.empty()) {
        tn::ui::ListCtrl* list = contacts();
        const int focused = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
        // The focused row is shown if it belongs to the selection, otherwise the lowest selected
        // one. With rows 1, 3 and 4 selected, focus on 3 shows 3, and focus on 0 shows 4.
        current_ =
            std::count(lastSelected_.begin(), lastSelected_.end(), focused) ? focused : lastSelected_.back();
        load();
    }
}

void CHTCoatTab::enableByCheck() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) == 1;
    for (int id : {int(IDC_MATERIAL), int(IDC_CONDUCTIVITY), int(IDC_THICKNESS), int(IDC_DATABASE)})
        EnableDlgItem(id, on);
}

// Checks the values in the controls, not the other working rows, and only while the coating is
// enabled. Both messages are gathered into one box; the first ends in a line break for that
// purpose.
bool CHTCoatTab::validate() {
    if (!UpdateData(true)) return false;
    if (!enable_) return true;
    QString text;
    if (conductivity_ < 1e-6f) text += kConductivityZero;
    if (thickness_ < 1e-6f) text += kThicknessZero;
    if (text.isEmpty()) return true;
    tn::ui::AfxMessageBox(text);
    return false;
}

// Returns 1 on success and 0 on refusal, the reverse of CHTCoeffTab::store(), where 0 means go on.
// After the selected rows have been collected, the working copies of all rows are written to their
// contacts.
int CHTCoatTab::store() {
    if (!validate()) return 0;
    collect(selectedRows());
    // rows_ points into the set-up data, so nothing is written through it when there is none
    // active.
    if (ActivePrep())
        for (size_t i = 0; i < rows_.size() && i < working_.size(); ++i)
            *rows_[i]->coating = working_[i];
    return 1;
}

bool CHTCoatTab::applyMaterial(const CMaterialInfo& material) {
    if (material.alloySystemName != "Coating") {
        tn::ui::AfxMessageBox(kNotCoating);
        return false;
    }
    const auto& curve = material.curves[CMaterialInfo::kConductivityCurve];
    // The coating holds a single number, so only a curve of exactly one point supplies it. A
    // temperature-dependent or empty curve gives 0, which validate() refuses until a conductivity
    // is typed.
    const float k = curve.size() == 1 ? curve[0].y : 0.0f;
    tn::ui::ListCtrl* list = contacts();
    for (int r : selectedRows()) {
        CCoating& w = working_[size_t(r)];
        // Selected rows with the coating switched off keep their data; thickness is not part of
        // the material and stays in each case.
        if (!w.enabled) continue;
        w.name = material.name;
        w.conductivity = k;
        list->SetItemText(r, 3, QString::fromStdString(material.name));
    }
    // The controls must show the new name and conductivity, because the next collect() would
    // otherwise write the old ones back over them.
    load();
    return true;
}

void CHTCoatTab::onDatabase() {
    if (current_ < 0) return;
    const std::filesystem::path path = GetMaterialDatabasePath();
    if (path.empty()) return;
    CMaterialInfo material;
    if (SelectMaterialFromDatabase(material, path, 0) == 1) applyMaterial(material);
}

// ---- the frame -----------------------------------------------------------------------------------

CHeatTransDlg::CHeatTransDlg(QWidget* parent)
    : tn::ui::Dialog("Heat Transfer Model", 312, 258, kHostItems, parent), tn::ui::IModelessDialog(
                                                                               tn::ui::ModelessKind::Beside) {
    UseControl(IDC_TABS, new tn::tntabs::CXTabCtrl());
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { onApply(); });
    On(tn::ui::Notify::Clicked, IDC_RESET, [this] {
        // The pages are created in OnInitDialog, later than these handlers, hence the null test.
        if (coeff_) coeff_->resetToDefault();
    });
}

tn::tntabs::CXTabCtrl* CHeatTransDlg::tabs() {
    return GetDlgItemAs<tn::tntabs::CXTabCtrl>(IDC_TABS);
}

// Hands the dialog itself to the caller as the created window.
QWidget* CHeatTransDlg::CreateWindow() {
    Create();
    return this;
}

bool CHeatTransDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    coeff_ = new CHTCoeffTab();
    coat_ = new CHTCoatTab();
    tabs()->AddTab(coeff_, QString(" %1 ").arg("Heat Transfer Coeff."));
    tabs()->AddTab(coat_, QString(" %1 ").arg("Coating Layer"));
    // Called once both pages have been added, and before the size is taken, so that the measured
    // size is that of the populated dialog.
    tabs()->InitPages();
    adjustSize();
    // An invalid initialSize_ makes resizeEvent() return, so the resizing done while the dialog is
    // built moves no controls. From here on this size is the minimum and lastClient_ the base of
    // the first difference.
    initialSize_ = size();
    setMinimumSize(initialSize_);
    setMaximumSize(1280, 1024);
    lastClient_ = size();
    return true;
}

// Shifts the chosen edges of each control by the size change d. QRect's setLeft and setTop keep
// the opposite edge, so kR | kB stretches a control while kT | kB moves it down. With d = (40, 20)
// the first grows by 40 by 20 and the second keeps its size, 20 lower. Ids that are not found are
// skipped.
void CHeatTransDlg::moveByAnchors(QWidget* window, const std::vector<std::pair<int, int>>& anchors, QSize d) {
    auto* dlg = dynamic_cast<tn::ui::Dialog*>(window);
    if (!dlg) return;
    for (const auto& [id, bits] : anchors) {
        QWidget* w = dlg->GetDlgItem(id);
        if (!w) continue;
        QRect r = w->geometry();
        if (bits & kL) r.setLeft(r.left() + d.width());
        if (bits & kR) r.setRight(r.right() + d.width());
        if (bits & kT) r.setTop(r.top() + d.height());
        if (bits & kB) r.setBottom(r.bottom() + d.height());
        w->setGeometry(r);
    }
}

void CHeatTransDlg::resizeEvent(QResizeEvent* event) {
    tn::ui::Dialog::resizeEvent(event);
    if (!initialSize_.isValid() || !coeff_) return;
    // The difference is taken from the previous size, not the initial one, because the geometries
    // already contain the earlier steps. Widths 500, 520, 510 give +20 and then -10, so
    // lastClient_ has to be updated on each event.
    const QSize d = event->size() - lastClient_;
    lastClient_ = event->size();
    if (d.isNull()) return;
    moveByAnchors(this,
                  {{IDC_TABS, kR | kB},
                   {IDC_RESET, kT | kB},
                   {1, kL | kR | kT | kB},
                   {2, kL | kR | kT | kB},
                   {IDC_APPLY, kL | kR | kT | kB}},
                  d);
    // These are anchored alike on both pages: the first stretches both ways, the others widen and
    // move down. The lists below add controls that only move down with the bottom edge.
    const std::vector<std::pair<int, int>> shared = {
        {1393, kR | kB}, {1325, kR | kT | kB}, {1563, kR | kT | kB}, {1118, kR | kT | kB}};
    std::vector<std::pair<int, int>> coeff = shared, coat = shared;
    for (int id : {1713, 1420, 1421, 1831, 1832, 1405, 1833, 1359, 1700})
        coeff.push_back({id, kT | kB});
    for (int id : {1119, 1120, 1121, 2107, 2108, 2109, 1420, 1396, 1417, 1196, 1415, 1414, 1412, 1413, 1699,
                   1834, 1124})
        coat.push_back({id, kT | kB});
    moveByAnchors(coeff_, coeff, d);
    moveByAnchors(coat_, coat, d);
}

// Applies the visible page only and leaves the dialog open. For the coefficients, writeBack() runs
// whatever store() returned, so rows changed by "Reset To Default" reach the contacts too.
void CHeatTransDlg::onApply() {
    const int tab = tabs()->currentIndex();
    if (tab == 0 && coeff_) {
        coeff_->store();
        coeff_->writeBack();
    } else if (tab == 1 && coat_) {
        coat_->store();
    }
}

// Applies both pages, coefficients first, and returns 1 only if neither refuses. The two store()
// results have opposite meanings: non-zero stops on the first page, zero on the second.
// Coefficients already written remain when the coating is refused.
int CHeatTransDlg::apply() {
    if (coeff_) {
        if (coeff_->store() != 0) return 0;
        coeff_->writeBack();
    }
    if (coat_ && coat_->store() == 0) return 0;
    return 1;
}

void CHeatTransDlg::OnOK() {
    // A refused value keeps the dialog open, with the input still in the controls.
    if (apply() != 1) return;
    if (ActiveDoc()) MarkActiveDocumentModified();
    Close();
}

// Drops the working copies that were not applied; what an earlier Apply wrote to the contacts
// stays.
void CHeatTransDlg::OnCancel() {
    Close();
}

CHeatTransDlg* OpenHeatTransferDialog() {
    auto* dlg = new CHeatTransDlg();
    // With this attribute off, Qt does not delete the dialog as part of closing it.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->SetOwnerPointer(nullptr, true);
    dlg->Show();
    return dlg;
}

} // namespace tn::setup
