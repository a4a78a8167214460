/*
 * Edits the entities of the active project from a list and a group of property controls, writing
 * each change into the selected entities at once. updateList fills the rows with entity pointers,
 * readSelection loads the selected rows into the controls and the shared entity selection, and
 * writeSelection carries the controls back to the rows. Since the edits are live, the values are
 * copied on opening and Cancel restores them from that copy. The row pointers are checked against
 * the active project's pool before use, and busy_ silences the list's selection signal while code
 * changes the rows.
 */
#include "setup/dialogs/setentitydlg.h"

#include "common/controls/numedit.h"
#include "common/controls/sliderctrl.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/stringtable.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/values/preference.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace tn::setup {

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;

enum : unsigned {
    IDS_CONFIRM = 59500,
    IDS_UNDO_MESH_FIRST = 59603,
    IDS_ONE_SLEEVE_BASIN = 59604,
    IDS_CANNOT_DELETE = 59606,
    IDS_DELETE_ENTITY = 59607,
};

// Both statics are initialised once, so the table is added a single time however many dialogs are
// built, and it outlives them. The comma expression only turns the call into an initialiser.
void AddEntityStrings() {
    static const tn::ui::StringTable table{
        {IDS_CONFIRM, "Confirm"},
        {IDS_UNDO_MESH_FIRST, "Please undo meshing first, before you change the domain."},
        {IDS_ONE_SLEEVE_BASIN, "SLEEVE/BASIN type entity must exist only one."},
        {IDS_CANNOT_DELETE, "Error - Can not delete!"},
        {IDS_DELETE_ENTITY, "Do you want to delete this Entity?"},
    };
    static const bool added = (tn::ui::AddLibraryStrings(&table), true);
    (void)added;
}

// The four Custom rows only reserve a place; the constructor supplies their widgets through
// UseControl. Apply All can share the place of OK because it is hidden.
const DlgItem kItems[] = {
    {Ctl::Custom, CSetEntityDialog::kList, "", 7, 7, 236, 96},
    {Ctl::Static, tn::ui::IDC_STATIC, "Name", 7, 111, 40, 8},
    {Ctl::Edit, CSetEntityDialog::kName, "", 52, 109, 191, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "Type", 7, 127, 40, 8},
    {Ctl::DropList, CSetEntityDialog::kType, "", 52, 125, 90, 100},
    {Ctl::DropList, CSetEntityDialog::kPart, "", 148, 125, 95, 100},
    {Ctl::Check, CSetEntityDialog::kVisible, "Visible", 7, 143, 60, 10},
    {Ctl::Static, tn::ui::IDC_STATIC, "Draw Mode", 7, 159, 44, 8},
    {Ctl::DropList, CSetEntityDialog::kDrawMode, "", 52, 157, 120, 100},
    {Ctl::Static, tn::ui::IDC_STATIC, "Color", 7, 175, 40, 8},
    {Ctl::Custom, CSetEntityDialog::kColor, "", 52, 173, 40, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "Transparency", 7, 193, 44, 8},
    {Ctl::Custom, CSetEntityDialog::kSlider, "", 52, 191, 150, 14},
    {Ctl::Custom, CSetEntityDialog::kTransparency, "", 207, 192, 36, 12},
    {Ctl::Button, CSetEntityDialog::kDelete, "Delete", 7, 212, 50, 14},
    {Ctl::DefButton, CSetEntityDialog::kApply, "Apply", 90, 212, 50, 14, tn::ui::DS_HIDDEN},
    {Ctl::Button, CSetEntityDialog::kApplyAll, "Apply All", 140, 212, 50, 14, tn::ui::DS_HIDDEN},
    {Ctl::Button, tn::ui::IDOK, "OK", 139, 212, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 193, 212, 50, 14},
};

// The position in this list is the display mode stored in the entity: the box index goes to
// setDisplayMode unchanged. Reordering the texts would change what existing entities show.
const char* const kDrawModes[] = {"Edge All",     "Surface with Edge", "Surface with Edge All",
                                  "Surface Only", "Edge Only",         "Vertex Only"};

// What updateControls switches as a group. OK and Cancel are left out, so the dialog can be closed
// even when there is nothing to edit.
const int kEnablingList[] = {
    CSetEntityDialog::kList,  CSetEntityDialog::kSlider,       CSetEntityDialog::kDrawMode,
    CSetEntityDialog::kName,  CSetEntityDialog::kType,         CSetEntityDialog::kPart,
    CSetEntityDialog::kColor, CSetEntityDialog::kTransparency, CSetEntityDialog::kDelete,
    CSetEntityDialog::kApply, CSetEntityDialog::kApplyAll,     CSetEntityDialog::kVisible};
// What a hidden entity cannot show.
const int kVisibleDependent[] = {CSetEntityDialog::kSlider, CSetEntityDialog::kDrawMode,
                                 CSetEntityDialog::kColor, CSetEntityDialog::kTransparency,
                                 CSetEntityDialog::kApplyAll};

// The part's preference colour; `fallback` for the parts that have none.
uint32_t PartColor(int part, uint32_t fallback) {
    const CPreference& p = CPreference::Instance();
    switch (part) {
    case PART_NONE:
    case PART_CAVITY:
        return p.cavityColor;
    case PART_RUNNER:
        return p.runnerColor;
    case PART_OVERFLOW:
        return p.overflowColor;
    default:
        return fallback;
    }
}

QString TypeText(const CEntity& e) {
    return QString::fromStdString(CEntityTypeNames::instance().getName(e.type, e.part));
}

} // namespace

// Builds the special widgets and puts them in their places; filling them and binding handlers
// waits for OnInitDialog. Several rows can be selected, and the edits then go to all of them.
CSetEntityDialog::CSetEntityDialog()
    : CModelessDialog(IDD, tn::ui::ModelessKind::Exclusive, "Set Entity", 250, 233, kItems, SetupMode::None,
                      EditingMode::Entity) {
    AddEntityStrings();
    auto* l = new tn::ui::ListCtrl;
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    UseControl(kList, l);
    UseControl(kColor, new tn::ui::CColorPicker);
    auto* s = new CTnSliderCtrl;
    // The slider reports its position under this message, which OnInitDialog binds to onSlider.
    s->notifyMessage = kSliderMessage;
    UseControl(kSlider, s);
    UseControl(kTransparency, new CNumEdit);
    CEntitySelection::Instance().attachObserver(this);
}

// The selection is a singleton that outlives the dialog; without detaching it would keep a pointer
// to a destroyed observer.
CSetEntityDialog::~CSetEntityDialog() {
    CEntitySelection::Instance().dettachObserver(this);
}

// Does nothing, so selection changes made elsewhere are not followed as they happen. The dialog
// reads the shared selection when it opens and when it rebuilds the list.
int CSetEntityDialog::update(tnbase::ISubject*) {
    return 0;
}

tn::ui::ListCtrl* CSetEntityDialog::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(kList);
}

CTnSliderCtrl* CSetEntityDialog::slider() {
    return GetDlgItemAs<CTnSliderCtrl>(kSlider);
}

tn::ui::CColorPicker* CSetEntityDialog::picker() {
    return GetDlgItemAs<tn::ui::CColorPicker>(kColor);
}

// Returns the entities of the selected rows in list order, or nothing without a project. A row may
// still hold the pointer of a removed entity, so each pointer is looked up in the pool before a
// caller may dereference it.
std::vector<CEntity*> CSetEntityDialog::selectedEntities() {
    std::vector<CEntity*> out;
    // Rows of a project that is no longer the active one name nothing.
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return out;
    const CGeomEntityPool& pool = doc->entityPool();
    tn::ui::ListCtrl* l = list();
    for (int row = 0; row < l->GetItemCount(); ++row)
        if (l->GetItemState(row, tn::ui::LVIS_SELECTED))
            if (auto* e = reinterpret_cast<CEntity*>(l->GetItemData(row)); e && pool.contains(e))
                out.push_back(e);
    return out;
}

// Boxes are filled and handlers bound before the base class initialises; the entities are then
// copied, listed and selected. The copy has to come before the first possible write, or Cancel
// would restore edited values.
bool CSetEntityDialog::OnInitDialog() {
    auto* typeBox = GetDlgItemAs<QComboBox>(kType);
    // Items go in from type 0 upward without gaps, because writeSelection stores the box index as
    // the entity's type.
    for (int i = 0; i <= ENTITY_EXOTHERMIC; ++i)
        typeBox->addItem(QString::fromStdString(CEntityTypeNames::instance().dialogTypeName(i)));
    auto* partBox = GetDlgItemAs<QComboBox>(kPart);
    // The box index is also used as the part number, which requires PART_CAVITY to be 0 and the
    // parts to be consecutive.
    for (int i = PART_CAVITY; i <= PART_FILTER; ++i)
        partBox->addItem(QString::fromStdString(CEntityTypeNames::instance().partAt(i)));
    auto* modeBox = GetDlgItemAs<QComboBox>(kDrawMode);
    for (const char* m : kDrawModes)
        modeBox->addItem(m);
    slider()->setRange(0, 100);
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "Name", 140);
    l->InsertColumn(1, "Type", 100);
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!busy_) onListChanged();
    });
    connect(picker(), &tn::ui::CColorPicker::colorChanged, this, [this] { writeSelection(); });
    On(tn::ui::Notify::SelChange, kType, [this] { onTypeChosen(); });
    On(tn::ui::Notify::SelChange, kPart, [this] { onPartChosen(); });
    On(tn::ui::Notify::SelChange, kDrawMode, [this] { writeSelection(); });
    // Only a typed name is written when the box loses the focus (not one the dialog loaded).
    On(tn::ui::Notify::KillFocus, kName, [this] {
        if (auto* e = GetDlgItemAs<QLineEdit>(kName); e && e->isModified()) writeSelection();
    });
    On(tn::ui::Notify::Clicked, kApply, [this] { writeSelection(); });
    On(tn::ui::Notify::Clicked, kVisible, [this] {
        // The write comes first because it reads the check box into visible, and enableByVisible
        // looks at that member, not at the box.
        writeSelection();
        enableByVisible();
    });
    On(tn::ui::Notify::EditUpdate, kTransparency, [this] {
        bool ok = false;
        const int v = GetDlgItemInt(kTransparency, &ok);
        // A text that does not read as an integer, such as an emptied box, leaves the slider where
        // it is.
        if (ok) slider()->setValue(v);
    });
    On(tn::ui::Notify::Clicked, kDelete, [this] { onDelete(); });
    OnMessage(kSliderMessage, [this](intptr_t position, intptr_t) {
        onSlider(int(position));
        return intptr_t(0);
    });
    CModelessDialog::OnInitDialog();

    keepEntities();
    updateList(false);
    auto& selection = CEntitySelection::Instance();
    if (l->GetItemCount() > 0) {
        // Keeps the row changes below from running onListChanged; readSelection is called once by
        // hand afterwards.
        busy_ = true;
        // With nothing selected in the project the first row is taken. Otherwise the first listed
        // row that belongs to the shared selection is used, and readSelection then narrows the
        // selection to the rows selected here.
        if (selection.empty()) {
            l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                            tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
            selection.clear();
            selection.add(reinterpret_cast<CEntity*>(l->GetItemData(0)));
            selection.notify(this);
        } else {
            for (int row = 0; row < l->GetItemCount(); ++row) {
                if (!selection.contains(reinterpret_cast<CEntity*>(l->GetItemData(row)))) continue;
                l->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                                tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
                break;
            }
        }
        busy_ = false;
    }
    readSelection();
    // A name belongs to one entity. With several rows selected the box is disabled, and
    // writeSelection then leaves the names alone.
    EnableDlgItem(kName, selectedEntities().size() == 1);
    return true;
}

// Runs in both directions: members to controls for UpdateData(false), controls to members for
// UpdateData(true). Part and colour are not exchanged here; the methods read and set those
// controls directly.
void CSetEntityDialog::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_CBIndex(dx, kDrawMode, drawMode);
    tn::ui::DDX_Text(dx, kName, name);
    tn::ui::DDV_MaxChars(dx, name, 256);
    tn::ui::DDX_CBIndex(dx, kType, type);
    tn::ui::DDX_Text(dx, kTransparency, transparency);
    tn::ui::DDV_MinMaxInt(dx, transparency, 0, 100);
    tn::ui::DDX_Check(dx, kVisible, visible);
}

// Enables or disables the group. Disabling also empties the fields, with -1 meaning that no item
// of a drop list is chosen.
void CSetEntityDialog::updateControls(bool enable) {
    if (!enable) {
        drawMode = -1;
        name.clear();
        type = -1;
        transparency = 0;
        UpdateData(false);
        GetDlgItemAs<QComboBox>(kPart)->setCurrentIndex(-1);
    }
    for (int id : kEnablingList)
        if (QWidget* w = GetDlgItem(id); w && w->isEnabled() != enable) w->setEnabled(enable);
}

// With textsOnly the selected rows get new texts and nothing else moves. Otherwise all rows are
// rebuilt from the pool, and only the first entity found in the shared selection is selected
// again.
void CSetEntityDialog::updateList(bool textsOnly) {
    tn::ui::ListCtrl* l = list();
    CTQGeomDoc* doc = ActiveProject();
    if (textsOnly) {
        for (int row = 0; doc && row < l->GetItemCount(); ++row) {
            if (!l->GetItemState(row, tn::ui::LVIS_SELECTED)) continue;
            const auto* e = reinterpret_cast<const CEntity*>(l->GetItemData(row));
            if (!doc->entityPool().contains(e)) continue;
            l->SetItemText(row, 0, QString::fromStdString(e->name));
            l->SetItemText(row, 1, TypeText(*e));
        }
        l->viewport()->update();
        return;
    }
    if (!doc) {
        updateControls(false);
        return;
    }
    if (!doc->model.entityPool) return;
    // Remembers whose entities the rows point to. onListChanged and changeEvent compare it with
    // the active project to see whether the rows are out of date.
    listedProject_ = doc;
    const CGeomEntityPool& pool = doc->entityPool();
    // Deleting and selecting rows changes the list's selection, which would otherwise call
    // onListChanged on a half-filled list.
    busy_ = true;
    const int top = l->verticalScrollBar()->value();
    l->setUpdatesEnabled(false);
    l->DeleteAllItems();
    if (pool.entities.empty()) {
        updateControls(false);
        // The early return has to undo the freeze and busy_ itself, or the list would stay
        // unpainted and deaf to the user.
        l->setUpdatesEnabled(true);
        busy_ = false;
        return;
    }
    updateControls(true);
    const auto& selection = CEntitySelection::Instance();
    int first = -1;
    for (const auto& e : pool.entities) {
        const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(e->name));
        l->SetItemText(row, 1, TypeText(*e));
        // A plain pointer: the pool owns the entity, and the row does not keep it alive.
        l->SetItemData(row, reinterpret_cast<intptr_t>(e.get()));
        if (first < 0 && selection.contains(e.get())) first = row;
    }
    if (first >= 0) l->SetItemState(first, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    l->setUpdatesEnabled(true);
    // The list stays scrolled where it was.
    l->verticalScrollBar()->setValue(top);
    busy_ = false;
}

// Takes one entity's values into the members, and into the slider, the picker and the part box
// directly. The remaining controls follow when readSelection calls UpdateData(false).
void CSetEntityDialog::loadFrom(const CEntity& e) {
    drawMode = e.displayMode;
    name = QString::fromStdString(e.name);
    type = e.type;
    // The field holds the number shown as Transparency, 0 to 100, and is copied without conversion
    // in both directions.
    transparency = int(e.opacity);
    slider()->setValue(transparency);
    visible = e.visible;
    tn::ui::CColorPicker* p = picker();
    // The default for a cast entity is its part's preference colour, where parts other than runner
    // and overflow count as cavity. A sleeve is thus offered the cavity colour, while other types
    // are offered the colour they already have.
    p->SetDefaultColor(
        e.type == ENTITY_CAST
            ? PartColor(e.part == PART_RUNNER || e.part == PART_OVERFLOW ? e.part : PART_CAVITY, e.color)
            : e.color);
    p->SetColor(e.color);
    auto* partBox = GetDlgItemAs<QComboBox>(kPart);
    if (e.type == ENTITY_CAST) {
        partBox->setEnabled(true);
        // A cast entity with no part, a negative number, is shown as the first item.
        partBox->setCurrentIndex(e.part < 0 ? 0 : e.part);
    } else {
        partBox->setCurrentIndex(-1);
        partBox->setEnabled(false);
    }
    // A generated entity keeps its type and part.
    const bool editable = !e.meshGenerated;
    EnableDlgItem(kName, editable);
    EnableDlgItem(kType, editable);
    // Can only disable: for an editable entity the choice made above by type stands.
    if (!editable) EnableDlgItem(kPart, false);
}

// Works from the member visible, so it must follow loadFrom or UpdateData(true).
void CSetEntityDialog::enableByVisible() {
    for (int id : kVisibleDependent)
        EnableDlgItem(id, visible == 1);
}

// Makes the selected rows the project's selection and shows their values. Each row is loaded over
// the one before, so with several selected the controls show the last one. With no row selected,
// both the controls and the shared selection stay as they were.
void CSetEntityDialog::readSelection() {
    const std::vector<CEntity*> rows = selectedEntities();
    if (rows.empty()) return;
    auto& selection = CEntitySelection::Instance();
    // The old marks go first, so that entities dropped from the selection do not stay marked
    // beside the new ones.
    if (CTQGeomDoc* doc = ActiveProject()) doc->entityPool().clearSelection();
    selection.clear();
    for (CEntity* e : rows) {
        loadFrom(*e);
        e->selected = 1;
        selection.add(e);
    }
    selection.notify(this);
    // loadFrom has already set the part box, which DoDataExchange does not cover. Its index is
    // kept across UpdateData and put back, whatever that call sets off.
    const int keptPart = GetDlgItemAs<QComboBox>(kPart)->currentIndex();
    UpdateData(false);
    GetDlgItemAs<QComboBox>(kPart)->setCurrentIndex(keptPart);
    enableByVisible();
    if (ModelessDialogHooks().syncEntitySelection) ModelessDialogHooks().syncEntitySelection();
}

// Runs when the user changes the selected rows; changes made by code under busy_ do not get here.
void CSetEntityDialog::onListChanged() {
    // Another project became active since the list was filled: it lists that one first.
    if (ActiveProject() != listedProject_) {
        updateList(false);
        return;
    }
    readSelection();
    EnableDlgItem(kName, selectedEntities().size() == 1);
    RedrawActiveViews();
}

// Writes all the fields, not just the one that changed, to every selected row. With A and B
// selected, choosing a draw mode also gives both the colour, transparency and visibility on show,
// which came from B if it is the lower row.
void CSetEntityDialog::writeSelection() {
    UpdateData(true); // a refused field keeps its member; the others are written
    const std::vector<CEntity*> rows = selectedEntities();
    if (rows.empty()) return;
    auto* partBox = GetDlgItemAs<QComboBox>(kPart);
    const bool nameEditable = GetDlgItem(kName)->isEnabled();
    const uint32_t color = picker()->GetColor();
    for (CEntity* e : rows) {
        if (drawMode >= 0) e->setDisplayMode(drawMode);
        if (nameEditable) e->name = name.toStdString();
        // Generated entities are passed over, and so is a type box with nothing chosen, which
        // reads as -1.
        if (!e->meshGenerated && type >= 0) {
            e->type = type;
            if (type == ENTITY_CAST) {
                part = partBox->currentIndex();
                // An entity that has just become cast had an empty, disabled part box. It starts
                // as cavity, and the box opens for another choice.
                if (part < 0) {
                    part = PART_CAVITY;
                    partBox->setEnabled(true);
                    partBox->setCurrentIndex(PART_CAVITY);
                }
                e->part = part;
            } else {
                partBox->setCurrentIndex(-1);
                partBox->setEnabled(false);
                // Only cast entities have a part, so changing to another type drops it.
                e->part = PART_NONE;
            }
        }
        e->opacity = float(transparency);
        e->color = color;
        e->visible = visible;
    }
    // The name is stored now; clearing the mark keeps the focus handler from writing everything a
    // second time.
    if (auto* nameBox = GetDlgItemAs<QLineEdit>(kName)) nameBox->setModified(false);
    // Only the texts are refreshed, because a full rebuild would reduce a selection of several
    // rows to one.
    updateList(true);
    MarkActiveDocumentModified();
    RedrawActiveViews();
    if (ModelessDialogHooks().updateEntityList) ModelessDialogHooks().updateEntityList();
}

// A change to cast goes through onPartChosen, so the rule on sleeve and basin applies to it too.
void CSetEntityDialog::onTypeChosen() {
    // A refused part writes nothing, the type included.
    if (GetDlgItemAs<QComboBox>(kType)->currentIndex() == ENTITY_CAST) {
        if (!onPartChosen()) return;
    } else {
        writeSelection();
    }
    if (CTQGeomDoc* doc = ActiveProject()) {
        // Sorting needs the new type, so it follows the write. The rows keep their own order,
        // since they find entities by pointer and not by place in the pool.
        doc->entityPool().sortAndRenumber();
        if (ModelessDialogHooks().updateEntityList) ModelessDialogHooks().updateEntityList();
    }
}

// Checks the chosen part, then writes the selection. Returns false when the part was refused and
// nothing was written, which onTypeChosen uses to stop.
bool CSetEntityDialog::onPartChosen() {
    const int chosen = GetDlgItemAs<QComboBox>(kPart)->currentIndex();
    if (chosen == PART_SLEEVE || chosen == PART_BASIN) {
        // One entity holds a sleeve or a basin: refused when another one has it already, or
        // when it would go to several entities at once.
        const std::vector<CEntity*> rows = selectedEntities();
        // Two selected rows are refused even if the project has no sleeve yet. A single row that
        // already is the sleeve passes, because the search below skips the selected entities.
        bool taken = rows.size() > 1;
        if (CTQGeomDoc* doc = ActiveProject())
            for (const auto& e : doc->entityPool().entities)
                taken = taken || (e->type == ENTITY_CAST && e->part == chosen &&
                                  std::find(rows.begin(), rows.end(), e.get()) == rows.end());
        if (taken) {
            tn::ui::AfxMessageBox(tn::ui::LoadString(IDS_ONE_SLEEVE_BASIN));
            return false;
        }
    }
    // The colour goes into the picker before the write, since writeSelection takes the colour from
    // there. A part without a preference colour keeps the one on show.
    if (CPreference::Instance().entityColorByPart == 1) {
        tn::ui::CColorPicker* p = picker();
        p->SetColor(PartColor(chosen, p->GetColor()));
    }
    writeSelection();
    return true;
}

// Asks about each selected entity in turn. A meshed project is refused before the first question.
void CSetEntityDialog::onDelete() {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return;
    if (doc->mesh()) {
        tn::ui::AfxMessageBox(tn::ui::LoadString(IDS_UNDO_MESH_FIRST));
        return;
    }
    bool removed = false;
    bool stopped = false;
    // The loop runs over a separate list of pointers, so removing entities from the pool does not
    // disturb it.
    for (CEntity* e : selectedEntities()) {
        const int answer =
            tn::ui::MessageBox(this, tn::ui::LoadString(IDS_DELETE_ENTITY), tn::ui::LoadString(IDS_CONFIRM),
                               tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION);
        // A No ends the whole run; entities already confirmed stay removed.
        if (answer != tn::ui::IDYES) {
            stopped = true;
            break;
        }
        // A failed removal is reported and the loop goes on with the next entity.
        if (doc->entityPool().removeEntity(e))
            removed = true;
        else
            tn::ui::AfxMessageBox(tn::ui::LoadString(IDS_CANNOT_DELETE));
    }
    if (!removed) return;
    // The rows of removed entities go even when a No stopped the deleting.
    doc->ValidateCycleEvents();
    MarkActiveDocumentModified();
    if (stopped) {
        updateList(false);
        return;
    }
    doc->updateAfterModelChange(0);
    RedrawActiveViews();
    updateList(false);
    if (ModelessDialogHooks().updateEntityList) ModelessDialogHooks().updateEntityList();
}

// Writes the opacity directly instead of calling writeSelection, so moving the slider does not
// push the other fields into the selected entities.
void CSetEntityDialog::onSlider(int position) {
    transparency = position;
    const std::vector<CEntity*> rows = selectedEntities();
    for (CEntity* e : rows)
        e->opacity = float(position);
    SetDlgItemInt(kTransparency, position);
    if (!rows.empty()) {
        MarkActiveDocumentModified();
        RedrawActiveViews();
    }
}

// The edits are mostly in the entities already; this writes the controls once more, so a value
// still being typed is not lost. After that, one channel in the pool is enough to set the model
// flag.
int CSetEntityDialog::apply() {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return 1;
    writeSelection();
    for (const auto& e : doc->entityPool().entities)
        if (e->type == ENTITY_CHANNEL) {
            doc->model.modelFlags |= MODEL_HAS_CHANNEL;
            break;
        }
    return 1;
}

// Copies the values the dialog can change, in pool order, which OnCancel uses to restore that
// order. It is taken once on opening, so entities added later are not in it.
void CSetEntityDialog::keepEntities() {
    kept_.clear();
    if (CTQGeomDoc* doc = ActiveProject())
        for (const auto& e : doc->entityPool().entities)
            kept_.push_back(
                {e.get(), e->name, e->type, e->part, e->displayMode, e->visible, e->color, e->opacity});
}

// Puts back the copied values where they differ, then the pool order if a type or part had
// changed, and closes.
void CSetEntityDialog::OnCancel() {
    CTQGeomDoc* doc = ActiveProject();
    bool changed = false;
    if (doc) {
        CGeomEntityPool& pool = doc->entityPool();
        bool retyped = false;
        for (const Kept& k : kept_) {
            CEntity* e = k.entity;
            // Tested before the pointer is read. An entity that was removed, or that belongs to a
            // project no longer active, is skipped, so Cancel does not bring deleted entities
            // back.
            if (!pool.contains(e)) continue;
            const bool same = e->name == k.name && e->type == k.type && e->part == k.part &&
                              e->displayMode == k.displayMode && e->visible == k.visible &&
                              e->color == k.color && e->opacity == k.opacity;
            if (same) continue;
            // Has to be worked out before the next lines overwrite the type and part being
            // compared.
            retyped = retyped || e->type != k.type || e->part != k.part;
            e->name = k.name;
            e->type = k.type;
            e->part = k.part;
            e->setDisplayMode(k.displayMode);
            e->visible = k.visible;
            e->color = k.color;
            e->opacity = k.opacity;
            changed = true;
        }
        if (retyped) {
            // Back in the order they had (the type change sorted the pool), then numbered.
            std::map<const CEntity*, size_t> place;
            for (size_t i = 0; i < kept_.size(); ++i)
                place[kept_[i].entity] = i;
            std::stable_sort(pool.entities.begin(), pool.entities.end(),
                             [&place](const auto& a, const auto& b) {
                                 // Entities that were not in the copy get place.size(), one past
                                 // the last kept index. With A, B and C kept as 0, 1 and 2, a new
                                 // one gets 3 and goes to the end, and the stable sort keeps
                                 // several new ones in their present order.
                                 const auto pa = place.find(a.get()), pb = place.find(b.get());
                                 return (pa == place.end() ? place.size() : pa->second) <
                                        (pb == place.end() ? place.size() : pb->second);
                             });
            pool.sortAndRenumber();
        }
    }
    // The copy is used up, so a second call would restore nothing over later changes.
    kept_.clear();
    if (changed) {
        RedrawActiveViews();
        if (ModelessDialogHooks().updateEntityList) ModelessDialogHooks().updateEntityList();
    }
    CModelessDialog::OnCancel();
}

// Returning true swallows the key. Escape is swallowed so that it cannot close the dialog and
// throw the edits away.
bool CSetEntityDialog::preTranslateKey(QWidget* target, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return true;
    if (event->key() != Qt::Key_Delete) return false;
    QWidget* nameBox = GetDlgItem(kName);
    // In the name box, or a child widget of it, Delete edits the text instead of removing
    // entities.
    if (target == nameBox || (nameBox && nameBox->isAncestorOf(target))) return false;
    onDelete();
    return true;
}

// Activation changes arrive in both directions. Coming back, the list is rebuilt only if another
// project has become active in the meantime.
void CSetEntityDialog::changeEvent(QEvent* event) {
    CModelessDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow()) {
        if (ActiveProject() != listedProject_) updateList(false);
        return;
    }
    // Inactive: the entities stay selected but lose their highlight until the list changes.
    if (CTQGeomDoc* doc = ActiveProject()) {
        // Clears the marks in the pool only; the shared selection and the selected rows stay, so
        // the controls still refer to the same entities.
        doc->entityPool().clearSelection();
        RedrawActiveViews();
    }
}

} // namespace tn::setup
