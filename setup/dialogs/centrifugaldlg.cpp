/*
 * Builds the two-page property sheet that edits the active model's centrifugal casting data, along
 * with the check-list dialogs used to choose entities. Each page works on member copies:
 * exchange(false) loads them from the prep data, DoDataExchange moves them to and from the
 * controls, and exchange(true) writes them back. The general page rejects a zero axis before it
 * writes. The pick dialogs share one base that fills the list, ticks rows and collects the result
 * through a caller-supplied vector, while derived classes decide which number represents an entity
 * and, where needed, which entities appear.
 */
#include "setup/dialogs/centrifugaldlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/numedit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QHeaderView>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const char* const kZeroAxis = "Rotation Axis cannot be the vector(0, 0, 0)."; // 61665
const char* const kSpeedCaption = "Rotation Speed";                           // 59617

// One row of the speed combo: the name is shown, and the dependency travels as item data, where -1
// means a single constant speed and other values are handed to the table editor.
struct SpeedKind {
    const char* name;
    int dependency;
};
// Row order matters: the combo index itself is stored as the model's dataType and compared with
// CRotateForce::CONSTANT, so rows cannot be reordered without changing what saved data means.
const SpeedKind kSpeedKinds[4] = {{"Constant", -1},
                                  {"Variable(Angle)", 4},
                                  {"Variable(Time)", 0},
                                  {"Variable(Fill)", 1}}; // 61482, 61511, 61487, 61490

// The speed edit and the "Setting..." button occupy the same place (x 120, width 80). The button
// starts hidden and onKind shows one or the other. Custom entries get their widgets from
// UseControl in the constructor.
const DlgItem kGeneralItems[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 4, 246, 26},
    {Ctl::Check, CCentrifugalCastingDlg::IDC_ENABLE, "Enable", 14, 15, 60, 10},
    {Ctl::Group, IDC_STATIC, "Rotation Axis", 7, 34, 246, 46},
    {Ctl::Static, IDC_STATIC, "Axis Origin", 14, 47, 50, 8},
    {Ctl::Custom, CCentrifugalCastingDlg::IDC_ORIGIN, "", 70, 45, 100, 12},
    {Ctl::Static, IDC_STATIC, "(Ox, Oy, Oz)", 176, 47, 60, 8},
    {Ctl::Static, IDC_STATIC, "Axis Vector", 14, 63, 50, 8},
    {Ctl::Custom, CCentrifugalCastingDlg::IDC_AXIS, "", 70, 61, 100, 12},
    {Ctl::Static, IDC_STATIC, "(Rx, Ry, Rz)", 176, 63, 60, 8},
    {Ctl::Group, IDC_STATIC, "Rotation Speed (r.p.m)", 7, 84, 246, 30},
    {Ctl::DropList, CCentrifugalCastingDlg::IDC_KIND, "", 14, 96, 100, 60},
    {Ctl::Edit, CCentrifugalCastingDlg::IDC_SPEED, "", 120, 96, 80, 12},
    {Ctl::Button, CCentrifugalCastingDlg::IDC_SETTING, "Setting...", 120, 95, 80, 14, tn::ui::DS_HIDDEN},
    {Ctl::Group, IDC_STATIC, "Rotating Entity", 7, 118, 246, 30},
    {Ctl::Button, CCentrifugalCastingDlg::IDC_ENTITIES, "Select Entity...", 14, 129, 90, 14},
};

const DlgItem kAdvancedItems[] = {
    {Ctl::Check, CCentrifugalCastingAdvDlg::IDC_ON_AXIS, "Gate On Rotation Axis", 14, 10, 120, 10},
    {Ctl::Static, IDC_STATIC, "Center", 14, 30, 40, 8},
    {Ctl::Custom, CCentrifugalCastingAdvDlg::IDC_CENTER, "", 60, 28, 100, 12},
    {Ctl::Static, IDC_STATIC, "(Cx, Cy, Cz)", 166, 30, 60, 8},
    {Ctl::Static, IDC_STATIC, "Radius", 14, 46, 40, 8},
    {Ctl::Edit, CCentrifugalCastingAdvDlg::IDC_RADIUS, "", 60, 44, 100, 12},
};

// The literal 1001 on the text line has to equal kPickText, through which OnInitDialog sets the
// caption text.
const DlgItem kPickItems[] = {
    {Ctl::Static, 1001, "", 7, 7, 173, 16},
    {Ctl::Group, IDC_STATIC, "Entity", 7, 24, 173, 74},
    {Ctl::Custom, CEntityPickDlg::IDC_LIST, "", 14, 35, 159, 58},
    {Ctl::Check, CEntityPickDlg::IDC_ALL, "Select &All", 7, 104, 60, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 70, 103, 52, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 128, 103, 52, 14},
};
// The text line's id: not addressed by anyone but the pick list itself.
constexpr int kPickText = 1001;

CNumEdit* TripleEdit() {
    auto* e = new CNumEdit();
    e->mode = 0; // three numbers separated by commas
    return e;
}

// Returns a pointer into the active document, or null when there is none; the pick list then
// simply stays empty.
CGeomEntityPool* ActiveEntities() {
    CTQGeomDoc* doc = GetActiveModelDoc();
    return doc ? &doc->entityPool() : nullptr;
}

} // namespace

// ---- pick lists ------------------------------------------------------------------------------------

CEntityPickDlg::CEntityPickDlg(const QString& caption, const char* text, bool follow, QWidget* parent)
    : CBaseDlgEx(caption, 187, 124, kPickItems, parent), followRows_(follow) {
    auto* l = new tn::ui::ListCtrl();
    l->setRootIsDecorated(false);
    l->header()->hide();
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    UseControl(IDC_LIST, l);
    On(tn::ui::Notify::Clicked, IDC_ALL, [this] { onAll(); });
    text_ = text;
}

tn::ui::ListCtrl* CEntityPickDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

void CEntityPickDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ALL, selectAll);
}

// Set values before the dialog runs, since the initial ticks are decided here. A null values
// leaves every row unticked.
bool CEntityPickDlg::OnInitDialog() {
    SetDlgItemText(kPickText, text_);
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "", 200);
    busy_ = true;
    if (CGeomEntityPool* pool = ActiveEntities()) {
        for (const auto& e : pool->entities) {
            if (!accepts(*e)) continue;
            const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(e->name));
            const int32_t v = valueOf(*e);
            // The row carries the number chosen by valueOf, so OnOK can rebuild the result without
            // going back to the pool.
            l->SetItemData(row, v);
            const bool on = values && std::find(values->begin(), values->end(), v) != values->end();
            l->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        }
    }
    busy_ = false;
    // Connected only after the rows are filled. A tick on one row then updates "Select All", but
    // only in dialogs created with follow set.
    connect(l, &QTreeWidget::itemChanged, this, [this] {
        if (!busy_ && followRows_) followRows();
    });
    CBaseDlgEx::OnInitDialog();
    if (followRows_) followRows();
    return true;
}

// Copies the state of "Select All" to every row; UpdateData first brings the new check state into
// selectAll.
void CEntityPickDlg::onAll() {
    UpdateData(true);
    // busy_ keeps followRows out of the loop, which reads selectAll on each pass. With three
    // unticked rows, ticking row 0 would otherwise find row 1 still unticked, reset selectAll to
    // false and leave rows 1 and 2 unticked.
    busy_ = true;
    tn::ui::ListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount(); ++r)
        l->topLevelItem(r)->setCheckState(0, selectAll ? Qt::Checked : Qt::Unchecked);
    busy_ = false;
}

// Derives "Select All" from the rows: two ticked out of three gives off, and an empty list also
// gives off. The button and selectAll are set together so they agree.
void CEntityPickDlg::followRows() {
    tn::ui::ListCtrl* l = list();
    bool all = l->GetItemCount() > 0;
    for (int r = 0; r < l->GetItemCount(); ++r)
        all = all && l->topLevelItem(r)->checkState(0) == Qt::Checked;
    CheckDlgButton(IDC_ALL, all ? 1 : 0);
    selectAll = all;
}

void CEntityPickDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (values) {
        // The result is rebuilt in list order from ticked rows, so earlier values with no row are
        // dropped: {3, 9} with rows 3 and 5 ticked becomes {3, 5}.
        values->clear();
        tn::ui::ListCtrl* l = list();
        for (int r = 0; r < l->GetItemCount(); ++r)
            if (l->topLevelItem(r)->checkState(0) == Qt::Checked)
                values->push_back(int32_t(l->GetItemData(r)));
    }
    EndDialog(tn::ui::IDOK);
}

CCentrifugalEntityDlg::CCentrifugalEntityDlg(QWidget* parent)
    : CEntityPickDlg("Rotating Entity", "Selected ENTITY from below list is set as 'Rotate'", false, parent) {
}

// This list stores stamps, whereas the core and venting lists store ids, so their result vectors
// are not interchangeable.
int32_t CCentrifugalEntityDlg::valueOf(const CEntity& e) const {
    return e.stamp;
}

CCGCoreEntityDlg::CCGCoreEntityDlg(QWidget* parent)
    : CEntityPickDlg("Core Entity", "Selected ENTITY from below list is set as 'Core'", true, parent) {}

// Entities of the cast and channel types are left out, so they can be neither shown nor returned
// as core.
bool CCGCoreEntityDlg::accepts(const CEntity& e) const {
    return e.type != ENTITY_CAST && e.type != ENTITY_CHANNEL;
}

int32_t CCGCoreEntityDlg::valueOf(const CEntity& e) const {
    return e.id;
}

CCGVentEntityDlg::CCGVentEntityDlg(QWidget* parent)
    : CEntityPickDlg("Attatched Entity", "Selected ENTITY from below list is set as 'Venting'", true,
                     parent) {}

bool CCGVentEntityDlg::accepts(const CEntity& e) const {
    return e.type == ENTITY_ATTACHED;
}

int32_t CCGVentEntityDlg::valueOf(const CEntity& e) const {
    return e.id;
}

// ---- general page ----------------------------------------------------------------------------------

CCentrifugalCastingDlg::CCentrifugalCastingDlg() : CPrpPageBase("General", 260, 152, kGeneralItems) {
    UseControl(IDC_ORIGIN, TripleEdit());
    UseControl(IDC_AXIS, TripleEdit());
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(true); });
    On(tn::ui::Notify::SelChange, IDC_KIND, [this] { onKind(true); });
    On(tn::ui::Notify::Clicked, IDC_SETTING, [this] { onSetting(); });
    On(tn::ui::Notify::Clicked, IDC_ENTITIES, [this] { onEntities(); });
    for (int id : {IDC_ORIGIN, IDC_AXIS, IDC_SPEED})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

// Moves data between the model and the page members, not the controls; UpdateData has to run first
// if the controls hold newer input. Without prep data or a centrifugal model it does nothing and
// still reports success.
int CCentrifugalCastingDlg::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->centrifugal) return 1;
    CCentrifugal& model = *prep->centrifugal;
    CRotateForce& r = model.rotation;
    if (!save) {
        enable = r.enable;
        origin[0] = r.origin.x, origin[1] = r.origin.y, origin[2] = r.origin.z;
        axis[0] = r.axis.x, axis[1] = r.axis.y, axis[2] = r.axis.z;
        kind = r.dataType;
        speed = r.angleVelocity;
        table = r.angleTable;
        entities = model.entities;
        return 1;
    }
    r.enable = enable;
    r.origin = Float3(origin[0], origin[1], origin[2]);
    r.axis = Float3(axis[0], axis[1], axis[2]);
    r.startAngle = r.endAngle = 0.0f;
    r.dataType = kind;
    r.angleVelocity = speed;
    r.reserved[0] = r.reserved[1] = 0;
    // Applying a constant speed discards any table entered earlier, in the page as well as in the
    // model.
    if (kind == CRotateForce::CONSTANT) table.clear();
    r.angleTable.dependency = table.dependency;
    r.angleTable.setPoints(table.getPoints());
    // Comes after the dependency and points are set, so the input is made from the new table
    // rather than the previous one.
    r.angleTable.toInput(speed, r.angleInput);
    model.entities = entities;
    return 1;
}

void CCentrifugalCastingDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    DDX_FloatTriple(dx, IDC_ORIGIN, origin);
    DDX_FloatTriple(dx, IDC_AXIS, axis);
    tn::ui::DDX_CBIndex(dx, IDC_KIND, kind);
    DDX_UnitFloat(dx, IDC_SPEED, speed, kRotationSpeed);
}

// A page without a window has no controls to read, so its members are written as they stand.
// Returning false on bad input or a zero axis happens before exchange, leaving the model
// untouched. The test is exact: (0, 0, 0.001) passes.
bool CCentrifugalCastingDlg::OnApply() {
    if (HasWindow()) {
        if (!UpdateData(true)) return false;
        if (axis[0] == 0.0f && axis[1] == 0.0f && axis[2] == 0.0f) {
            tn::ui::AfxMessageBox(kZeroAxis, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
            return false;
        }
    }
    return exchange(true) != 0;
}

bool CCentrifugalCastingDlg::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_KIND);
    for (const SpeedKind& k : kSpeedKinds)
        combo->addItem(k.name, k.dependency);
    // Qt selects the first item added to an empty combo, so the selection is cleared to avoid
    // showing "Constant" before a stored kind is loaded.
    combo->setCurrentIndex(-1);
    CPrpPageBase::OnInitDialog();
    onEnable(false);
    return true;
}

// Pass mark as false during initialisation, so that opening the page does not count as an edit.
// Speed and setting are both enabled here, but onKind keeps just one visible.
void CCentrifugalCastingDlg::onEnable(bool mark) {
    UpdateData(true);
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_ORIGIN, IDC_AXIS, IDC_KIND, IDC_ENTITIES})
        EnableDlgItem(id, on);
    onKind(false);
    EnableDlgItem(IDC_SPEED, on);
    EnableDlgItem(IDC_SETTING, on);
    if (mark) MarkModified();
}

void CCentrifugalCastingDlg::onKind(bool mark) {
    const int before = kind;
    auto* combo = GetDlgItemAs<QComboBox>(IDC_KIND);
    kind = combo->currentIndex();
    if (mark && kind != before) MarkModified();
    // The kind < 0 test is needed because an empty selection yields data that converts to 0, which
    // is the dependency of "Variable(Time)"; the setting button would appear instead of the speed
    // edit.
    const bool constant = kind < 0 || combo->currentData().toInt() == -1;
    ShowDlgItem(IDC_SPEED, constant);
    ShowDlgItem(IDC_SETTING, !constant);
}

void CCentrifugalCastingDlg::onSetting() {
    UpdateData(true);
    const int dependency = GetDlgItemAs<QComboBox>(IDC_KIND)->currentData().toInt();
    std::vector<Float2> points;
    // An existing table is offered for editing only if it has at least two points and the same
    // dependency. After switching from time (0) to angle (4), the editor starts with no points.
    if (table.getCount() >= 2 && table.dependency == dependency) points = table.getPoints();
    const std::vector<Float2> before = points;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.caption = kSpeedCaption;
    editor.setData(dependency, kRotationSpeed, &points);
    if (RunPhysDialog(editor) != tn::ui::IDOK) return;
    // Compares with what the editor was given, point by point when the counts match, so confirming
    // without an edit does not mark the page modified. Cancelling returned earlier and leaves
    // table alone.
    bool changed = points.size() != before.size();
    for (size_t i = 0; !changed && i < points.size(); ++i)
        changed = points[i].x != before[i].x || points[i].y != before[i].y;
    if (changed) MarkModified();
    table.setPoints(points);
    table.dependency = dependency;
}

void CCentrifugalCastingDlg::onEntities() {
    CCentrifugalEntityDlg dlg(this);
    // The dialog writes straight into entities, but only in OnOK, so a copy is taken beforehand to
    // detect a real change.
    dlg.values = &entities;
    const std::vector<int32_t> before = entities;
    if (RunPhysDialog(dlg) == tn::ui::IDOK && entities != before) MarkModified();
}

// ---- advanced page ---------------------------------------------------------------------------------

CCentrifugalCastingAdvDlg::CCentrifugalCastingAdvDlg() : CPrpPageBase("Advanced", 260, 70, kAdvancedItems) {
    UseControl(IDC_CENTER, TripleEdit());
    On(tn::ui::Notify::Clicked, IDC_ON_AXIS, [this] {
        UpdateData(true);
        enableControls();
        MarkModified();
    });
    for (int id : {IDC_CENTER, IDC_RADIUS})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

// Works like the general page's exchange, including the silent success when there is no
// centrifugal model. The centre and radius are saved even when the on-axis option disables their
// controls.
int CCentrifugalCastingAdvDlg::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->centrifugal) return 1;
    CCentrifugal& model = *prep->centrifugal;
    if (!save) {
        onAxis = model.onRotationAxis;
        radius = model.gateRadius;
        center[0] = model.gateOrigin.x, center[1] = model.gateOrigin.y, center[2] = model.gateOrigin.z;
        return 1;
    }
    model.onRotationAxis = onAxis;
    model.gateRadius = radius;
    model.gateOrigin = Float3(center[0], center[1], center[2]);
    return 1;
}

void CCentrifugalCastingAdvDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ON_AXIS, onAxis);
    DDX_FloatTriple(dx, IDC_CENTER, center);
    tn::ui::DDX_Text(dx, IDC_RADIUS, radius);
}

bool CCentrifugalCastingAdvDlg::OnApply() {
    // Views are redrawn only once the base class has accepted the page, so a refused apply causes
    // no redraw.
    if (!CPrpPageBase::OnApply()) return false;
    RedrawActiveViews();
    return true;
}

bool CCentrifugalCastingAdvDlg::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    enableControls();
    return true;
}

// Centre and radius can be edited only while "Gate On Rotation Axis" is unticked. The button is
// read directly, so this does not depend on onAxis being current.
void CCentrifugalCastingAdvDlg::enableControls() {
    const bool off = IsDlgButtonChecked(IDC_ON_AXIS) == 0;
    EnableDlgItem(IDC_CENTER, off);
    EnableDlgItem(IDC_RADIUS, off);
}

// The caller owns the returned sheet. Both pages are created here, but they fetch the active prep
// data themselves whenever exchange runs, so no model is passed in.
std::unique_ptr<CPrpSheetBase> MakeCentrifugalSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Centrifugal Casting", true, parent); // 59649
    sheet->AddPage(new CCentrifugalCastingDlg());
    sheet->AddPage(new CCentrifugalCastingAdvDlg());
    return sheet;
}

} // namespace tn::setup
