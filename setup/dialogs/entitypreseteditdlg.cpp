/*
 * Edits one node of the entity preset tree in a dialog whose title, controls and lists depend on
 * the node's kind. The kind and a raw object pointer travel in the tree item's data, and the
 * constructor reads the kind from there. OnInitDialog runs SetupControls, which fills the lists
 * from the active prep data and selects what the node's object holds. The change handlers then
 * keep the user's choices in members, and OK passes through ReadValue, which can refuse to close.
 * Results are left in the dialog's members, with values and curves in SI units.
 */
#include "setup/dialogs/entitypreseteditdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/property.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QTreeWidget>

#include <cstdlib>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Entities of this kind are left out of both entity lists. The number matches the position of
// "CHANNEL" in GetEntityTypeLabel.
constexpr int kTypeChannel = 5;
// These quantity codes select the unit conversion, the unit label and the name given to the curve
// editor. Quantity() chooses between them.
constexpr int kQtyTemperature = 25;
constexpr int kQtyHtc = 11;
// The curve editor's dependency codes (property nodes): 0 time, 3 temperature.
constexpr int kNodeDependencyTime = 0;
// OnEditTable translates the type list's own codes into these two, so the two sets of numbers need
// not agree.
constexpr int kNodeDependencyTemperature = 3;

using D = CEntityPresetEditDlg;

// Three rows 20 units apart: the value row starts in the second and moves into the first
// (initial temperatures) or the third (HTC, below the entity and type rows).
const DlgItem kItems[] = {
    {Ctl::Static, D::IDC_CYCLE_LABEL, "Cycle :", 10, 12, 50, 9},
    {Ctl::Static, D::IDC_ENTITY_LABEL, "Entity :", 10, 12, 50, 9},
    {Ctl::DropList, D::IDC_CYCLE, "", 64, 10, 130, 80},
    {Ctl::DropList, D::IDC_ENTITY, "", 64, 10, 130, 80},
    {Ctl::Static, D::IDC_VALUE_LABEL, "Value :", 10, 32, 50, 9},
    {Ctl::DropList, D::IDC_VALUE_TYPE, "", 64, 30, 72, 60},
    {Ctl::Edit, D::IDC_VALUE, "", 140, 30, 36, 13},
    {Ctl::Button, D::IDC_TABLE, "...", 140, 30, 14, 13},
    {Ctl::Static, D::IDC_UNIT, "Unit", 179, 32, 40, 9},
    {Ctl::Static, D::IDC_TYPE_LABEL, "Type :", 10, 32, 50, 9},
    {Ctl::Static, D::IDC_TYPE_VALUE, "Type_Val", 64, 32, 130, 9},
    {Ctl::Static, D::IDC_HTTYPE_LABEL, "HT Type :", 10, 32, 50, 9},
    {Ctl::DropList, D::IDC_HTTYPE, "", 64, 30, 130, 60},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 110, 72, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 166, 72, 50, 14},
};

// Shown and hidden controls per kind (index = kind).
struct KindControls {
    std::vector<int> shown, hidden;
};
// Rows are indexed directly by kind, so they must stay in the order of the kind values. Anything
// outside 1 to 5, such as the -1 of an item without a kind, gets the empty row 0 and leaves the
// visibility of the controls alone.
const KindControls& ControlsOf(int kind) {
    static const KindControls kByKind[] = {
        {},
        {{1560, 1118, 2109, 1564}, {1561, 1119, 1562, 1120, 2101, 1052, 1121, 2107, 2108}},
        {{1561, 1119, 2107, 2108}, {1560, 1118, 1562, 1120, 2101, 1052, 1121, 2109, 1564}},
        {{1562, 1120}, {1560, 1118, 1561, 1119, 2101, 1052, 1121, 2107, 2108, 2109, 1564}},
        {{1561, 1119, 1562, 1120, 2107, 2108}, {1560, 1118, 2109, 1564, 2101, 1052, 1121}},
        {{1562, 1120}, {1560, 1118, 1561, 1119, 2101, 1052, 1121, 2107, 2108, 2109, 1564}},
    };
    return kByKind[kind >= 1 && kind <= 5 ? kind : 0];
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Gives null both when there is no prep data or pool and when the lookup finds nothing, so callers
// need a single check.
const CPrepEntity* FindEntity(const CPrepData* data, int32_t number) {
    return data && data->simEntityPool ? data->simEntityPool->findByNumber(number) : nullptr;
}

// The model entity's name, or the entity's own for the air.
std::string EntityName(const CPrepEntity& e) {
    return e.entity ? e.entity->name : e.name;
}

// Missing prep data and a missing cyclic model both count as 0 cycles.
int CycleCount(const CPrepData* data) {
    return data && data->cycle ? data->cycle->cycleCount() : 0;
}

// The cast is unchecked: T has to fit the object that SetPresetNode stored, so the node's kind
// should be known before calling this.
template <class T> T* ObjectOf(const QTreeWidgetItem* item) {
    return static_cast<T*>(PresetNodeObject(item));
}

// A runner set through PresetEditChildRunner takes the place of DoModal, and its return value is
// treated as the dialog result. It must return IDOK for an edited table to be taken over.
int RunChild(tn::ui::Dialog& dlg) {
    auto& runner = PresetEditChildRunner();
    return runner ? runner(dlg) : dlg.DoModal();
}

} // namespace

// Hands out a reference to one shared function object that starts empty. Assigning to it affects
// every later child dialog until it is set back to empty.
std::function<int(tn::ui::Dialog&)>& PresetEditChildRunner() {
    static std::function<int(tn::ui::Dialog&)> runner;
    return runner;
}

// Stores the address as an integer beside the kind, both in column 0. The item does not own the
// object, which must therefore live for as long as the item is used.
void SetPresetNode(QTreeWidgetItem* item, int kind, void* object) {
    if (!item) return;
    item->setData(0, kPresetKindRole, kind);
    item->setData(0, kPresetObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

// The result is -1 for a null item and also for an item that never had a kind set, because toInt
// then reports failure.
int PresetNodeKind(const QTreeWidgetItem* item) {
    if (!item) return -1;
    bool ok = false;
    const int kind = item->data(0, kPresetKindRole).toInt(&ok);
    return ok ? kind : -1;
}

// An item without a stored address yields the integer 0 and thus a null pointer.
void* PresetNodeObject(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<void*>(item->data(0, kPresetObjectRole).value<quintptr>()) : nullptr;
}

// The type is used as an index into the names. With flow equal to 1, type 1 gives "CAST - as Air";
// type 7 gives an empty text.
QString GetEntityTypeLabel(int type, const tagRUN_MODE& runMode) {
    // "Air" (string 59804) and "CAST" to "EXOTHERMIC" (strings 61447 to 61452).
    static const char* const kTypes[] = {"Air", "CAST", "MOLD", "INSERTED", "ATTACHED", "CHANNEL", "EXOTHERMIC"};
    QString text = type >= 0 && type <= 6 ? QString(kTypes[type]) : QString();
    if (runMode.flow == 1 && type == 1) text += " - as Air";
    return text;
}

// Appends to the list without clearing it and keeps duplicates, which the caller has to drop. For
// entity 1, the contacts 1-2, 3-1 and 2-3 give 2 and 3. Contacts lacking either entity are
// skipped.
void GetContactNeighbourIds(const CPrepData& data, int32_t entityId, std::vector<int32_t>& out) {
    if (!data.contactPool) return;
    for (const auto& contact : data.contactPool->contacts) {
        const CPrepEntity* first = contact->getFirstEntity();
        const CPrepEntity* second = contact->getSecondEntity();
        if (!first || !second) continue;
        if (first->number == entityId) out.push_back(second->number);
        else if (second->number == entityId) out.push_back(first->number);
    }
}

// The kind is read once here and steers everything afterwards, so the item must be tagged with
// SetPresetNode before the dialog is created.
CEntityPresetEditDlg::CEntityPresetEditDlg(QTreeWidgetItem* item, QTreeWidget* treeCtrl, QWidget* parent)
    : CBaseDlgEx("Entity Preset Detail", 224, 92, kItems, parent), tree(treeCtrl), treeItem(item),
      kind_(PresetNodeKind(item)) {
    setFont(QFont("Tahoma", 9));
    On(tn::ui::Notify::SelChange, IDC_CYCLE, [this] { OnCycleChange(); });
    On(tn::ui::Notify::SelChange, IDC_ENTITY, [this] { OnEntityChange(); });
    On(tn::ui::Notify::SelChange, IDC_VALUE_TYPE, [this] { OnValueTypeChange(); });
    On(tn::ui::Notify::SelChange, IDC_HTTYPE, [this] { OnHtTypeChange(); });
    On(tn::ui::Notify::Clicked, IDC_TABLE, [this] { OnEditTable(); });
}

CEntityPresetEditDlg::~CEntityPresetEditDlg() = default;

bool CEntityPresetEditDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    SetupControls();
    return true;
}

// Everything except an HTC node counts as a temperature, so the answer has meaning only for the
// three kinds that have a value row.
int CEntityPresetEditDlg::Quantity() const {
    return kind_ == kPresetNodeHtc ? kQtyHtc : kQtyTemperature;
}

// Returns the number attached to the selected entry, not its position. A missing list or an empty
// selection gives -1, which then ends up in cycleNo, entityId or htType. The const_cast lets const
// methods reach the control lookup.
int CEntityPresetEditDlg::SelectedData(int listId) const {
    auto* combo = const_cast<CEntityPresetEditDlg*>(this)->GetDlgItemAs<QComboBox>(listId);
    if (!combo || combo->currentIndex() < 0) return -1;
    return combo->currentData().toInt();
}

// Climbs from the edited node to its cycle: a preset sits one level below it, HTC and initial
// temperature nodes two levels. A cycle node is its own owner. The kind is checked at the end, so
// a different tree layout gives null rather than a wrong cast.
const CEntityPresetCycle* CEntityPresetEditDlg::OwnerCycle() const {
    const QTreeWidgetItem* node = treeItem;
    if (kind_ == kPresetNodePreset) node = node ? node->parent() : nullptr;
    else if (kind_ == kPresetNodeHtc || kind_ == kPresetNodeInitTemp || kind_ == kPresetNodeInitTempDyn)
        node = node && node->parent() ? node->parent()->parent() : nullptr;
    return PresetNodeKind(node) == kPresetNodeCycle ? ObjectOf<CEntityPresetCycle>(node) : nullptr;
}

// Cycle numbers start at 1 while runModes starts at 0, so cycle 3 reads runModes[2]. On failure
// the mode is left as the caller passed it.
bool CEntityPresetEditDlg::RunModeOf(const CEntityPresetCycle* cycle, tagRUN_MODE& mode) const {
    const CPrepData* data = GetActivePrepData();
    // Without prep data the count is 0, so this test also turns that case down before data is
    // dereferenced below.
    if (!cycle || cycle->cycleNo < 1 || cycle->cycleNo > CycleCount(data)) return false;
    mode = data->cycle->runModes[size_t(cycle->cycleNo - 1)];
    return true;
}

// The node's own number counts as free, otherwise its current cycle would be missing from its own
// list. Only the children of the first top-level item are searched.
bool CEntityPresetEditDlg::IsCycleNoUsed(int n) const {
    const auto* own = ObjectOf<CEntityPresetCycle>(treeItem);
    if (own && n == own->cycleNo) return false;
    const QTreeWidgetItem* root = tree ? tree->topLevelItem(0) : nullptr;
    if (!root) return false;
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem* node = root->child(i);
        if (node == treeItem || PresetNodeKind(node) != kPresetNodeCycle) continue;
        const auto* cycle = ObjectOf<CEntityPresetCycle>(node);
        if (cycle && cycle->cycleNo == n) return true;
    }
    return false;
}

// Tells whether choosing this entity would create a duplicate: among the presets of the same cycle
// for a preset node, among the HTCs of the same preset for an HTC node. The node's current entity
// counts as free so that it stays selectable.
bool CEntityPresetEditDlg::IsEntityUsed(int32_t id) const {
    if (kind_ == kPresetNodePreset) {
        const auto* own = ObjectOf<CEntityPreset>(treeItem);
        if (own && id == own->entityId) return false;
        const QTreeWidgetItem* cycleNode = treeItem->parent();
        const auto* cycle = PresetNodeKind(cycleNode) == kPresetNodeCycle ? ObjectOf<CEntityPresetCycle>(cycleNode) : nullptr;
        if (!cycle) return false;
        for (const auto& p : cycle->presets)
            if (p.get() != own && p->entityId == id) return true;
        return false;
    }
    if (kind_ == kPresetNodeHtc) {
        const auto* own = ObjectOf<CPropHTC>(treeItem);
        if (own && id == own->neighbourId) return false;
        const QTreeWidgetItem* presetNode = treeItem->parent();
        const auto* preset = PresetNodeKind(presetNode) == kPresetNodePreset ? ObjectOf<CEntityPreset>(presetNode) : nullptr;
        if (!preset) return false;
        // An entity cannot be its own neighbour, so the preset's entity is taken as well.
        if (id == preset->entityId) return true;
        for (const auto& h : preset->htcs)
            if (h.get() != own && h->neighbourId == id) return true;
        return false;
    }
    return false;
}

// Refreshes the type text after a new selection. When the entity is not found, for example with
// entityId -1, the former text stays.
void CEntityPresetEditDlg::ShowTypeLabel() {
    const CPrepData* data = GetActivePrepData();
    const CPrepEntity* e = FindEntity(data, entityId);
    if (!e) return;
    tagRUN_MODE mode; // all flags 0 outside the cyclic model's cycles
    RunModeOf(OwnerCycle(), mode);
    SetDlgItemText(IDC_TYPE_VALUE, GetEntityTypeLabel(e->kind, mode));
}

void CEntityPresetEditDlg::SetupControls() {
    const KindControls& controls = ControlsOf(kind_);
    // Hiding comes before showing, so an id placed in both lists would end up visible.
    for (int id : controls.hidden)
        ShowDlgItem(id, false);
    for (int id : controls.shown)
        ShowDlgItem(id, true);

    const CPrepData* data = GetActivePrepData();
    const int cycleCount = CycleCount(data);

    if (kind_ == kPresetNodeCycle) {
        setWindowTitle("Cycle"); // string 59674
        const auto* cycle = ObjectOf<CEntityPresetCycle>(treeItem);
        auto* ht = GetDlgItemAs<QComboBox>(IDC_HTTYPE);
        ht->addItem("Fixed", 0);
        ht->addItem("Dynamic", 1);
        auto* list = GetDlgItemAs<QComboBox>(IDC_CYCLE);
        // The single entry carries 0, so cycleNo becomes 0 here, a number RunModeOf rejects.
        if (cycleCount < 1) {
            list->addItem("No Cycle", 0);
        } else {
            for (int i = 1; i <= cycleCount; ++i)
                if (!IsCycleNoUsed(i)) list->addItem(Q(tn::FormatC("Cycle %d", i)), i);
        }
        // A stored cycle that is no longer on offer falls back to the first entry. With cycle 7
        // stored and only 5 cycles in the model, the first free one is selected; an empty list
        // gets no selection.
        const int found = cycle ? list->findData(cycle->cycleNo) : -1;
        list->setCurrentIndex(found >= 0 ? found : (list->count() > 0 ? 0 : -1));
        htType = cycle ? cycle->htType : 0;
        // A stored type other than 0 or 1 leaves the list without a selection.
        ht->setCurrentIndex(htType >= 0 && htType < ht->count() ? htType : -1);
        cycleNo = SelectedData(IDC_CYCLE);
        return;
    }

    if (kind_ == kPresetNodePreset) {
        setWindowTitle("Entity"); // string 59680
        const auto* preset = ObjectOf<CEntityPreset>(treeItem);
        auto* list = GetDlgItemAs<QComboBox>(IDC_ENTITY);
        if (data && data->simEntityPool)
            for (const auto& e : data->simEntityPool->entities) {
                // Skips entities without a model entity, such as the air, along with channels and
                // those already preset in this cycle.
                if (!e->entity || e->kind == kTypeChannel || IsEntityUsed(e->number)) continue;
                // The entity number is attached as data, since skipped entities make the list
                // position differ from it.
                list->addItem(Q(tn::FormatC("%2d-%s", e->number, e->entity->name.c_str())), e->number);
            }
        const int found = preset ? list->findData(preset->entityId) : -1;
        list->setCurrentIndex(found >= 0 ? found : (list->count() > 0 ? 0 : -1));
        entityId = SelectedData(IDC_ENTITY);
        tagRUN_MODE mode;
        if (RunModeOf(OwnerCycle(), mode))
            if (const CPrepEntity* e = FindEntity(data, entityId)) SetDlgItemText(IDC_TYPE_VALUE, GetEntityTypeLabel(e->kind, mode));
        return;
    }

    if (kind_ != kPresetNodeInitTemp && kind_ != kPresetNodeHtc && kind_ != kPresetNodeInitTempDyn) return;

    setWindowTitle(kind_ == kPresetNodeInitTemp ? "Initial Temperature"
                   : kind_ == kPresetNodeHtc    ? "HTC" // string 59823
                                                : "Initial Temperature Dynamic");
    SetDlgItemText(IDC_VALUE_LABEL, kind_ == kPresetNodeHtc ? "HTC" : "Temp.");

    // The value row moves by the distance between the first row's label and its own.
    const int distance = GetDlgItem(IDC_VALUE_LABEL)->mapToGlobal(QPoint(0, 0)).y() -
                         GetDlgItem(IDC_CYCLE_LABEL)->mapToGlobal(QPoint(0, 0)).y();
    // The value label lies one row below the cycle label, so the distance is positive. In dialog
    // units, 32 - 12 = 20 moves the row down to 52 for an HTC, or up to 12 for a temperature.
    // Measuring the placed controls gives the step in pixels.
    const int dy = kind_ == kPresetNodeHtc ? distance : -distance;
    for (int id : {IDC_VALUE_LABEL, IDC_VALUE_TYPE, IDC_TABLE, IDC_VALUE, IDC_UNIT}) {
        QWidget* w = GetDlgItem(id);
        w->move(w->x(), w->y() + dy);
    }

    // The candidates are the entities in contact with the preset's entity, listed in contact
    // order, so a preset without contacts leaves the list empty.
    if (kind_ == kPresetNodeHtc) {
        const auto* htc = ObjectOf<CPropHTC>(treeItem);
        const QTreeWidgetItem* presetNode = treeItem->parent();
        const auto* preset = PresetNodeKind(presetNode) == kPresetNodePreset ? ObjectOf<CEntityPreset>(presetNode) : nullptr;
        auto* list = GetDlgItemAs<QComboBox>(IDC_ENTITY);
        if (data && data->simEntityPool && preset) {
            std::vector<int32_t> ids;
            GetContactNeighbourIds(*data, preset->entityId, ids);
            for (int32_t id : ids) {
                if (list->findData(id) >= 0) continue; // one entry per neighbour
                for (const auto& e : data->simEntityPool->entities) {
                    if (e->number != id) continue;
                    // There is no test for a model entity here, unlike in the preset list, so the
                    // air can be chosen as a neighbour; EntityName supplies its name.
                    if (e->kind != kTypeChannel && !IsEntityUsed(id))
                        list->addItem(Q(tn::FormatC("%2d-%s", id, EntityName(*e).c_str())), id);
                    break;
                }
            }
        }
        const int found = htc ? list->findData(htc->neighbourId) : -1;
        list->setCurrentIndex(found >= 0 ? found : (list->count() > 0 ? 0 : -1));
        entityId = SelectedData(IDC_ENTITY);
        tagRUN_MODE mode;
        if (RunModeOf(OwnerCycle(), mode))
            if (const CPrepEntity* e = FindEntity(data, entityId)) SetDlgItemText(IDC_TYPE_VALUE, GetEntityTypeLabel(e->kind, mode));
    }

    if (const auto* property = ObjectOf<CEntityProperty>(treeItem)) SetupValueRow(*property, Quantity());
}

// The entries depend on the kind: a dynamic initial temperature has no constant, and only an HTC
// can vary with temperature. They must be added before the selection is looked up below.
void CEntityPresetEditDlg::SetupValueRow(const CEntityProperty& property, int quantity) {
    auto* list = GetDlgItemAs<QComboBox>(IDC_VALUE_TYPE);
    if (kind_ != kPresetNodeInitTempDyn) list->addItem("Constant", kValueConstant);
    list->addItem("Variable Time", kValueTime);
    if (kind_ == kPresetNodeHtc) list->addItem("Variable Temperature", kValueTemperature);

    constant = property.constant ? 1 : 0;
    dependency = property.dependency;
    const CUnit& unit = DisplayUnit();
    // The SI value and its text in the display unit are kept as a pair, so that ReadValue can tell
    // whether the user changed the edit.
    loadedValue_ = property.value;
    loadedText_ = QString::asprintf("%g", double(unit.fromSI(quantity, property.value)));
    SetDlgItemText(IDC_VALUE, loadedText_);
    // The attached codes decide the selection, so it does not depend on the order of the entries.
    // A code that is not in the list gives no selection.
    list->setCurrentIndex(list->findData(constant ? kValueConstant : dependency));
    ShowValueControls(constant);
    table = property.table;
    SetDlgItemText(IDC_UNIT, Q(unit.getUnitLabel(quantity)));
}

// The edit with its unit and the table button exclude each other: 1 shows the first two, any other
// value the button.
void CEntityPresetEditDlg::ShowValueControls(int c) {
    ShowDlgItem(IDC_VALUE, c == 1);
    ShowDlgItem(IDC_UNIT, c == 1);
    ShowDlgItem(IDC_TABLE, c != 1);
}

void CEntityPresetEditDlg::OnCycleChange() {
    cycleNo = SelectedData(IDC_CYCLE);
}

void CEntityPresetEditDlg::OnHtTypeChange() {
    htType = SelectedData(IDC_HTTYPE);
}

void CEntityPresetEditDlg::OnEntityChange() {
    entityId = SelectedData(IDC_ENTITY);
    ShowTypeLabel();
}

// The dependency also takes the code of the constant entry, so it describes a curve only while
// constant is 0.
void CEntityPresetEditDlg::OnValueTypeChange() {
    const int code = SelectedData(IDC_VALUE_TYPE);
    constant = code == kValueConstant ? 1 : 0;
    dependency = code;
    ShowValueControls(constant);
}

// Packs the current curve into a temporary property for the curve editor. Only IDOK replaces the
// table; any other result keeps the previous curve.
void CEntityPresetEditDlg::OnEditTable() {
    if (kind_ != kPresetNodeInitTemp && kind_ != kPresetNodeHtc && kind_ != kPresetNodeInitTempDyn) return;
    CProperty property;
    GetQuantityName(Quantity(), property.name);
    property.ID = 0;
    property.values.clear();
    for (const Float2& p : table)
        property.values.emplace_back(PropertyPair(p.x, p.y));
    const int code = SelectedData(IDC_VALUE_TYPE);
    property.dependency = code == kValueTime          ? kNodeDependencyTime
                          : code == kValueTemperature ? kNodeDependencyTemperature
                                                      : -1;
    CVarDataEditor editor(property, DisplayUnit(), this);
    // A dynamic initial temperature may hold a single row (a temperature from that time on).
    if (kind_ == kPresetNodeInitTempDyn) editor.fewPointsAllowed = 1;
    if (RunChild(editor) == tn::ui::IDOK) table = editor.curveSI();
}

// Returns false only when a visible, changed edit holds no valid number. Nodes without a value row
// succeed at once, after a cycle node has taken its heat transfer type from the list.
bool CEntityPresetEditDlg::ReadValue() {
    if (kind_ == kPresetNodeCycle || kind_ == kPresetNodeHtc) htType = SelectedData(IDC_HTTYPE);
    if (kind_ != kPresetNodeInitTemp && kind_ != kPresetNodeHtc && kind_ != kPresetNodeInitTempDyn) return true;
    // A stored 1234.5678 appears as 1234.57 when no conversion applies; leaving that text alone
    // returns 1234.5678. The edit is also ignored while hidden for a variable value, so leftover
    // text there cannot block OK.
    const QString text = GetDlgItemText(IDC_VALUE).trimmed();
    // An untouched edit keeps the stored value exactly ("%g" keeps six digits only).
    if (text == loadedText_.trimmed() || !GetDlgItem(IDC_VALUE)->isVisibleTo(this)) {
        value = loadedValue_;
        return true;
    }
    bool ok = false;
    // The conversion follows the C locale whatever the system settings, so "1.5" is accepted and
    // "1,5" brings up the message.
    const double typed = text.toDouble(&ok);
    if (!ok) {
        // A typing slip must not become 0 °C or an HTC of 0: ask again.
        tn::ui::AfxMessageBox(tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL), tn::ui::MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_VALUE);
        return false;
    }
    // The typed number is in the display unit and is converted with the same quantity code that
    // produced the shown text.
    value = DisplayUnit().toSI(Quantity(), float(typed));
    return true;
}

// A rejected number leaves the dialog open with the focus sent back to the edit, so the user can
// correct it.
void CEntityPresetEditDlg::OnOK() {
    if (!ReadValue()) return;
    EndOK();
}

} // namespace tn::setup
