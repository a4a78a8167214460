/*
 * Lists the active project's gates (inlets on the domain boundary and gates inside cast entities)
 * and edits the thermal, flow and after-filling condition of the current one. Every condition is
 * boiled down to one kind number, 0 to 17, which decides the controls shown, the constant written
 * and the table edited. updateList() collects the gates into rows_, loadGate() copies the current
 * gate into the members and controls, and UpdateData(true) followed by writeKind() or
 * storeEntityGate() takes them back. A combo change is stored at once, while apply() writes the
 * whole gate and copies it to the other selected rows. rows_ and current_ merely borrow the
 * project's gates, so they are refilled or dropped whenever the list is rebuilt or the dialog
 * goes.
 */
#include "setup/dialogs/setgatedlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/numedit.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/pouringdlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/lowpressure.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QKeyEvent>

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

// One shared set of callbacks through which the dialog reaches the view. The object is built on
// first use, so it is ready even for a caller that runs during static initialisation. A hook may
// be empty; the dialog tests each one before calling it.
OpeningDialogHooks& OpeningDialogs() {
    static OpeningDialogHooks hooks;
    return hooks;
}

namespace {

// The quantity numbers passed to getUnitLabel(), the unit-aware field exchange and the table
// editor. A field, its unit label and its table must use the same number, or a value would be
// shown under the wrong unit.
constexpr int kQtyTemperature = 25, kQtyHeatFlux = 12, kQtyPressure = 18, kQtyVelocity = 16, kQtyHeight = 13;
// Square millimetres in a square inch (25.4 * 25.4): a flow area of 1290.32 is listed as 2 when
// inches are set.
constexpr float kSquareInch = 645.16f;
// Alternatives for one slot lie on top of each other in the template, for example the velocity,
// pressure and height edits at 176,156. All but the first start hidden, and showKinds() later
// keeps one set visible.
constexpr unsigned kHid = tn::ui::DS_HIDDEN;

// clang-format off
const DlgItem kGateItems[] = {
    {Ctl::Custom, CSetGateDlg::IDC_LIST, "", 7, 7, 306, 80},
    {Ctl::Static, IDC_STATIC, "Name", 7, 95, 40, 9},
    {Ctl::Edit, CSetGateDlg::IDC_NAME, "", 50, 93, 100, 13},
    {Ctl::Static, IDC_STATIC, "Flow Direction", 160, 95, 55, 9},
    {Ctl::Custom, CSetGateDlg::IDC_DIRECTION, "", 215, 93, 70, 13},
    {Ctl::Static, IDC_STATIC, "(x,y,z)", 288, 95, 25, 9},
    {Ctl::Group, IDC_STATIC, "Thermal Condition", 7, 110, 306, 30},
    {Ctl::Combo, CSetGateDlg::IDC_THERMAL_LABEL, "Temperature", 14, 122, 70, 60, tn::ui::DS_DISABLED},
    {Ctl::DropList, CSetGateDlg::IDC_THERMAL, "", 90, 122, 80, 60},
    {Ctl::Edit, CSetGateDlg::IDC_FILL_TEMPERATURE, "", 176, 122, 60, 13},
    {Ctl::Static, 1716, "", 240, 124, 40, 9},
    {Ctl::Button, CSetGateDlg::IDC_THERMAL_TABLE, "...", 176, 122, 16, 13, kHid},
    {Ctl::Group, IDC_STATIC, "Flow Condition", 7, 144, 306, 30},
    {Ctl::DropList, CSetGateDlg::IDC_FLOW, "", 14, 156, 70, 60},
    {Ctl::DropList, CSetGateDlg::IDC_VELOCITY_CHOICE, "", 90, 156, 80, 60},
    {Ctl::DropList, CSetGateDlg::IDC_PRESSURE_CHOICE, "", 90, 156, 80, 60, kHid},
    {Ctl::DropList, CSetGateDlg::IDC_HEIGHT_CHOICE, "", 90, 156, 80, 60, kHid},
    {Ctl::Edit, CSetGateDlg::IDC_VELOCITY, "", 176, 156, 60, 13},
    {Ctl::Edit, CSetGateDlg::IDC_PRESSURE, "", 176, 156, 60, 13, kHid},
    {Ctl::Edit, CSetGateDlg::IDC_HEIGHT, "", 176, 156, 60, 13, kHid},
    {Ctl::Static, 1717, "", 240, 158, 40, 9},
    {Ctl::Static, 1718, "", 240, 158, 40, 9, kHid},
    {Ctl::Static, 1719, "", 240, 158, 40, 9, kHid},
    {Ctl::Button, CSetGateDlg::IDC_FLOW_TABLE, "...", 176, 156, 16, 13, kHid},
    {Ctl::Group, IDC_STATIC, "Thermal Condition (After Filling)", 7, 178, 306, 30},
    {Ctl::DropList, CSetGateDlg::IDC_AFTER, "", 14, 190, 70, 60},
    {Ctl::DropList, CSetGateDlg::IDC_AFTER_TEMPERATURE_CHOICE, "", 90, 190, 80, 60, kHid},
    {Ctl::DropList, CSetGateDlg::IDC_AFTER_FLUX_CHOICE, "", 90, 190, 80, 60, kHid},
    {Ctl::Edit, CSetGateDlg::IDC_AFTER_TEMPERATURE, "", 176, 190, 60, 13, kHid},
    {Ctl::Edit, CSetGateDlg::IDC_AFTER_FLUX, "", 176, 190, 60, 13, kHid},
    {Ctl::Static, 1714, "", 240, 192, 40, 9, kHid},
    {Ctl::Static, 1715, "", 240, 192, 40, 9, kHid},
    {Ctl::Button, CSetGateDlg::IDC_AFTER_TABLE, "...", 176, 190, 16, 13, kHid},
    {Ctl::Check, CSetGateDlg::IDC_DIRECT_POURING, "Direct Pouring", 14, 214, 70, 10},
    {Ctl::Button, CSetGateDlg::IDC_DIRECT_POURING_PATH, "...", 90, 212, 16, 13},
    {Ctl::Check, CSetGateDlg::IDC_BACK_FLOW, "Enable 'Back-Flow'", 120, 214, 90, 10},
    {Ctl::Static, IDC_STATIC, "Estimated Filling Time", 7, 232, 80, 9},
    {Ctl::Edit, CSetGateDlg::IDC_ESTIMATE, "", 90, 230, 80, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "sec", 174, 232, 20, 9},
    {Ctl::Static, IDC_STATIC, "Flow Rate", 198, 232, 36, 9},
    {Ctl::Edit, CSetGateDlg::IDC_FLOW_RATE, "", 236, 230, 50, 13, tn::ui::DS_READONLY},
    {Ctl::Static, CSetGateDlg::IDC_FLOW_RATE_UNIT, "", 289, 232, 28, 9},
    {Ctl::Static, CSetGateDlg::IDC_PICK_HINT, "", 7, 248, 306, 18},
    {Ctl::Button, CSetGateDlg::IDC_APPLY, "&Apply", 155, 270, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 209, 270, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Close", 263, 270, 50, 14},
};
// clang-format on

const char* const kTableChoices[] = {"Constant", "Variable(Time)", "Variable(Fill)"};
// The position is the meaning: this index goes into GateFlowKind() and picks the velocity,
// pressure or height members, so the order cannot change without them.
const char* const kFlowChoices[] = {"Velocity", "Pressure", "Height"};
// The index goes into GateAfterKind(): the first two need no value, the last two have a sub-choice
// of constant or table.
const char* const kAfterChoices[] = {"Normal", "Adiabatic", "Temperature", "Heat Flux"};
// There is no filling-ratio entry here, in step with TableOfKind(), which gives dependency 0 to
// each kind above 11.
const char* const kTimeChoices[] = {"Constant", "Variable(Time)"};

// Controls shown for each kind (every kind-specific control of its group hidden first).
const std::vector<int>& KindControls(int kind) {
    // Indexed by kind: 0..2 thermal, 3..11 flow in threes (velocity, pressure, height), 12..17
    // after filling. A constant kind lists its edit and unit label, a variable one the table
    // button instead; flow and after kinds also list their sub-choice combo. Kinds 12 and 13 have
    // nothing further to enter. Each id used here must also stand in kGroupControls, or it would
    // never be hidden again.
    static const std::vector<int> table[18] = {
        {1730, 1716}, {1731},       {1731},       {1479, 1734, 1717}, {1479, 1733}, {1479, 1733},
        {1470, 1735, 1718}, {1470, 1733}, {1470, 1733}, {1472, 1736, 1719}, {1472, 1733}, {1472, 1733},
        {},           {},           {1739, 1737, 1714}, {1739, 1732}, {1740, 1738, 1715}, {1740, 1732},
    };
    static const std::vector<int> none;
    // A kind out of range yields the empty list, so the caller's loop simply shows nothing.
    return kind >= 0 && kind < 18 ? table[kind] : none;
}
// Indexed by group in the order thermal, flow, after filling, the same order in which showKinds()
// counts.
const std::vector<int> kGroupControls[3] = {
    {1730, 1716, 1731},
    {1479, 1470, 1472, 1734, 1735, 1736, 1717, 1718, 1719, 1733},
    {1739, 1740, 1737, 1738, 1714, 1715, 1732},
};

void FillCombo(tn::ui::Dialog& dlg, int id, std::span<const char* const> texts) {
    // An id that is missing or is no combo box is passed over. Clearing first keeps a second fill
    // from doubling the entries.
    if (auto* c = dlg.GetDlgItemAs<QComboBox>(id)) {
        c->clear();
        for (const char* t : texts)
            c->addItem(t);
    }
}

// Direction codes come in pairs per axis: 0 and 1 give axis 0, 2 and 3 give 1, 4 and 5 give 2. Any
// other code gives -1, which callers must test before they index velConst or velTable with it.
int AxisOf(const CGate& g) {
    return g.dirCode >= 0 && g.dirCode <= 5 ? g.dirCode / 2 : -1;
}

QString Unit(int quantity) {
    return QString::fromStdString(DisplayUnit().getUnitLabel(quantity));
}

// The table a kind edits: quantity and dependency (0 time, 1 filling ratio).
void TableOfKind(int kind, int& quantity, int& dependency) {
    quantity = kind <= 2 ? kQtyTemperature
               : kind <= 5 ? kQtyVelocity
               : kind <= 8 ? kQtyPressure
               : kind <= 11 ? kQtyHeight
               : kind == 15 ? kQtyTemperature
                            : kQtyHeatFlux;
    // Within the first twelve kinds the last of each three runs over the filling ratio: kind 8 % 3
    // = 2 gives 1, while kind 7 % 3 = 1 gives 0 (time).
    dependency = (kind <= 11 && (kind % 3) == 2) ? 1 : 0;
}

} // namespace

// The thermal kinds are the combo index itself. Clamping makes an index of -1 (nothing chosen)
// count as "Constant".
int GateThermalKind(int thermalChoice) {
    return std::clamp(thermalChoice, 0, 2);
}

// Three sub-kinds for each flow choice, starting at 3: pressure (1) over the filling ratio (2)
// gives 3 + 3 + 2 = 8. loadGate() undoes this sum, so the two must change together.
int GateFlowKind(int flowChoice, int subChoice) {
    return 3 + std::clamp(flowChoice, 0, 2) * 3 + std::clamp(subChoice, 0, 2);
}

// "Normal" is 12 and "Adiabatic" 13; temperature takes 14 or 15 and heat flux 16 or 17, by
// constant or time table. Heat flux over time, for instance, is 16 + 1 = 17. An unknown choice
// falls back to 12.
int GateAfterKind(int afterChoice, int temperatureChoice, int fluxChoice) {
    switch (afterChoice) {
    case 1:
        return 13;
    case 2:
        return 14 + std::clamp(temperatureChoice, 0, 1);
    case 3:
        return 16 + std::clamp(fluxChoice, 0, 1);
    default:
        return 12;
    }
}

// Copies the condition of one boundary gate to another. False means nothing was carried over: both
// are the same gate, or assign() refused.
bool CopyGateCondition(CGate& to, const CGate& from) {
    if (&to == &from || !to.assign(from)) return false;
    // The velocity lies on each gate's own axis: the current gate's value goes to the other
    // gate's axis, not to the slot of the current gate's axis.
    const int a = AxisOf(from), b = AxisOf(to);
    // With a source on axis 0 and a target on axis 2, velConst[0] goes to velConst[2], and the
    // table likewise. If either gate has no axis there is no slot to index, and the velocities
    // stay as assign() left them.
    if (a >= 0 && b >= 0) {
        to.velConst[b] = from.velConst[a];
        to.velTable[b] = from.velTable[a];
    }
    // Comes last so that the input type is worked out from the velocity already moved to the
    // target's own axis.
    to.applyInputType(true);
    return true;
}

// Entity gates hold their velocity as a single input beside a free direction vector, so no
// per-axis slot has to be moved.
bool CopyGateCondition(CXGate& to, const CXGate& from) {
    return &to != &from && to.assign(from);
}

CSetGateDlg::CSetGateDlg()
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Exclusive, "Gate Condition", 320, 290, kGateItems,
                      SetupMode::UntilAfterDestroy),
      list_(new tn::ui::ListCtrl) {
    UseControl(IDC_LIST, list_);
    auto* direction = new CNumEdit;
    // The direction is typed as three numbers in one edit, such as "0,0,-1", so the comma has to
    // be accepted.
    direction->mode = 0; // a list: commas besides the number characters
    UseControl(IDC_DIRECTION, direction);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Makes the last newly selected row the current gate. While updateList() refills, rows_ does
    // not match the list yet, so the signal is ignored. A change that only deselects brings an
    // empty selection and leaves the current gate as it is.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (refilling_ || selected.isEmpty()) return;
                onSelected(selected.indexes().back().row());
            });
    // Each combo names its own group: the sender decides, not the focus.
    On(tn::ui::Notify::SelChange, IDC_THERMAL, [this] { onGroupChanged(kThermal); });
    for (int id : {IDC_FLOW, IDC_VELOCITY_CHOICE, IDC_PRESSURE_CHOICE, IDC_HEIGHT_CHOICE})
        On(tn::ui::Notify::SelChange, id, [this] { onGroupChanged(kFlow); });
    for (int id : {IDC_AFTER, IDC_AFTER_TEMPERATURE_CHOICE, IDC_AFTER_FLUX_CHOICE})
        On(tn::ui::Notify::SelChange, id, [this] { onGroupChanged(kAfter); });
    On(tn::ui::Notify::Clicked, IDC_THERMAL_TABLE, [this] { onTable(kThermal); });
    On(tn::ui::Notify::Clicked, IDC_FLOW_TABLE, [this] { onTable(kFlow); });
    On(tn::ui::Notify::Clicked, IDC_AFTER_TABLE, [this] { onTable(kAfter); });
    On(tn::ui::Notify::Clicked, IDC_DIRECT_POURING, [this] { onDirectPouring(); });
    On(tn::ui::Notify::Clicked, IDC_DIRECT_POURING_PATH, [this] { onDirectPouringPath(); });
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { apply(); });
}

// The combos are exchanged before the numbers: when reading the controls, the pressure branch
// below then tests the flow and pressure choices just taken, not those of the previous exchange.
// The direction edit has no entry here; loadGate() and storeEntityGate() handle its text
// themselves.
void CSetGateDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_CBIndex(dx, IDC_THERMAL, thermalFillChoice);
    DDX_CBIndex(dx, IDC_FLOW, flowChoice);
    DDX_CBIndex(dx, IDC_VELOCITY_CHOICE, velocityChoice);
    DDX_CBIndex(dx, IDC_PRESSURE_CHOICE, pressureChoice);
    DDX_CBIndex(dx, IDC_HEIGHT_CHOICE, heightChoice);
    DDX_CBIndex(dx, IDC_AFTER, afterChoice);
    DDX_CBIndex(dx, IDC_AFTER_TEMPERATURE_CHOICE, afterTemperatureChoice);
    DDX_CBIndex(dx, IDC_AFTER_FLUX_CHOICE, afterFluxChoice);
    tn::ui::DDX_Text(dx, IDC_NAME, name);
    DDX_UnitFloat(dx, IDC_FILL_TEMPERATURE, fillTemperature, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_VELOCITY, velocity, kQtyVelocity);
    // The pressure's range binds only while it is the constant in use; a hidden edit keeps
    // whatever it last showed.
    if (flowChoice == 1 && pressureChoice == 0)
        DDX_UnitFloatRange(dx, IDC_PRESSURE, pressure, kQtyPressure, kMaxPressure, 1.0f);
    else
        DDX_UnitFloat(dx, IDC_PRESSURE, pressure, kQtyPressure);
    DDX_UnitFloat(dx, IDC_HEIGHT, height, kQtyHeight);
    DDX_UnitFloat(dx, IDC_AFTER_TEMPERATURE, afterTemperature, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_AFTER_FLUX, afterFlux, kQtyHeatFlux);
    tn::ui::DDX_Check(dx, IDC_DIRECT_POURING, directPouring);
    tn::ui::DDX_Check(dx, IDC_BACK_FLOW, backFlow);
}

bool CSetGateDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    // The combos get their entries before UpdateData(false) below, since an index can be selected
    // only once its entry exists.
    FillCombo(*this, IDC_THERMAL, kTableChoices);
    FillCombo(*this, IDC_FLOW, kFlowChoices);
    for (int id : {IDC_VELOCITY_CHOICE, IDC_PRESSURE_CHOICE, IDC_HEIGHT_CHOICE})
        FillCombo(*this, id, kTableChoices);
    FillCombo(*this, IDC_AFTER, kAfterChoices);
    FillCombo(*this, IDC_AFTER_TEMPERATURE_CHOICE, kTimeChoices);
    FillCombo(*this, IDC_AFTER_FLUX_CHOICE, kTimeChoices);
    if (auto* label = GetDlgItemAs<QComboBox>(IDC_THERMAL_LABEL)) {
        label->addItem("Temperature");
        // Only an editable combo has a line edit, hence the test.
        if (label->lineEdit()) label->lineEdit()->setReadOnly(true);
    }
    SetDlgItemText(IDC_DIRECTION, "1,0,0");
    for (int id : {IDC_THERMAL_TABLE, IDC_FLOW_TABLE, IDC_AFTER_TABLE, IDC_DIRECT_POURING_PATH})
        SetTableButtonBitmap(GetDlgItem(id));
    list_->InsertColumn(0, "No", 30);
    list_->InsertColumn(1, "Gate", 95);
    list_->InsertColumn(2, "Dir.", 40);
    list_->InsertColumn(3, QString("%1 (%2^2)").arg("Area", LengthUnitLabel()), 100);
    list_->InsertColumn(4, "State", 120);
    // The unit labels have bare numbers instead of names; each must match the edit it stands
    // beside in kGateItems and the pair listed in KindControls().
    SetDlgItemText(1714, Unit(kQtyTemperature));
    SetDlgItemText(1716, Unit(kQtyTemperature));
    SetDlgItemText(1715, Unit(kQtyHeatFlux));
    SetDlgItemText(1717, Unit(kQtyVelocity));
    SetDlgItemText(1718, Unit(kQtyPressure));
    SetDlgItemText(1719, Unit(kQtyHeight));
    UpdateData(false);
    // The flag is set before the document updates its edit mode. onBeforeDestroy() takes back this
    // step and the gateEditing hook, so whatever is added here needs its counterpart there.
    if (CTQGeomDoc* doc = ActiveProject()) {
        doc->gateDialogOpen = true;
        doc->UpdateGateEditMode();
    }
    if (OpeningDialogs().gateEditing) OpeningDialogs().gateEditing(true);
    // A key goes to the focused child and not to the dialog, so the filter has to sit on each
    // child for Space to be seen. Line edits are left out because Space is text there.
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<QLineEdit*>(w)) w->installEventFilter(this);
    loadGate();
    return true;
}

// Turns Space into the switch for picking gates in the view. The hook changes the mode and returns
// the new state, which setPicking() shows in the hint; without a hook the main window is brought
// to the front instead.
bool CSetGateDlg::eventFilter(QObject* watched, QEvent* event) {
    // A name may hold spaces: the edits keep the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        !qobject_cast<QLineEdit*>(watched)) {
        // ... and the pick mode turns over there, as a Space in the view would.
        if (OpeningDialogs().togglePicking)
            setPicking(OpeningDialogs().togglePicking());
        else if (QWidget* main = tn::ui::MainWindow())
            main->activateWindow();
        // The key counts as handled, so a focused button or check box is not pressed by the same
        // Space.
        return true;
    }
    return CModelessDialog::eventFilter(watched, event);
}

// Ends gate editing in the document and the view, in the order in which OnInitDialog() began it.
// The gates belong to the project, so the pointers are just forgotten, not deleted.
void CSetGateDlg::onBeforeDestroy() {
    if (CTQGeomDoc* doc = ActiveProject()) {
        doc->gateDialogOpen = false;
        doc->UpdateGateEditMode();
    }
    if (OpeningDialogs().gateEditing) OpeningDialogs().gateEditing(false);
    current_ = nullptr;
    rows_.clear();
}

// The current gate as a boundary gate, or null if there is none or it is an entity gate. The class
// kind is checked before the static_cast, so callers can tell the two sorts apart by testing the
// result.
CGate* CSetGateDlg::currentOpening() const {
    return current_ && current_->getClassKind() == kGateClassBoundary ? static_cast<CGate*>(current_) : nullptr;
}

// The counterpart for gates inside an entity: for a current gate at most one of the two functions
// returns non-null.
CXGate* CSetGateDlg::currentEntityGate() const {
    return current_ && current_->getClassKind() == kGateClassInside ? static_cast<CXGate*>(current_) : nullptr;
}

// Direct pouring depends on the project's process type, not on the gate. A missing project, set-up
// or task counts as not allowed.
bool CSetGateDlg::directPouringAllowed() const {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.prepData || !doc->prepData().task) return false;
    const int type = doc->prepData().task->processType;
    return (type >= 0 && type <= 3) || type == 9;
}

void CSetGateDlg::setModified() {
    MarkActiveDocumentModified();
}

// Rebuilds rows and gate pointers from the project, entity gates first and inlets after them, then
// chooses the current gate and loads it. It must run after gates are added or removed, since rows_
// would otherwise still point at the old ones. Without a project the list ends up empty and the
// inputs disabled.
void CSetGateDlg::updateList() {
    CTQGeomDoc* doc = ActiveProject();
    // Emptying the list and selecting a row both change the selection. The flag keeps onSelected()
    // from running on half-filled rows; the current gate is set by hand further down.
    refilling_ = true;
    list_->DeleteAllItems();
    rows_.clear();
    currentRow_ = -1;
    current_ = nullptr;
    CPrepData* prep = doc && doc->model.prepData ? doc->model.prepData.get() : nullptr;
    // Appends one row and its gate together. onSelected() and apply() use the list row directly as
    // index into rows_, so the two must stay in the same order. With two rows present the next
    // shows "3" and carries item data 2.
    auto addRow = [this](CGateObj* gate, const QString& gateName, const QString& dir, const QString& area) {
        const int row = list_->InsertItem(list_->GetItemCount(), QString::number(rows_.size() + 1));
        list_->SetItemText(row, 1, gateName);
        list_->SetItemText(row, 2, dir);
        list_->SetItemText(row, 3, area);
        list_->SetItemText(row, 4, "-");
        list_->SetItemData(row, intptr_t(rows_.size()));
        rows_.push_back(gate);
        return row;
    };
    if (prep) {
        if (prep->simEntityPool)
            for (CPrepEntity* pe : prep->simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_GATE))
                if (CXGate* xg = pe->devices.insideGate.get()) {
                    // The entity's name overrides the gate's on each refill, which is why
                    // enableInputs() makes the name edit read-only for such a gate.
                    xg->name = pe->name;
                    addRow(xg, QString::fromStdString(pe->name), "-",
                           QString::fromStdString(tn::FormatC("%g", double(xg->getArea()))));
                }
        const bool inch = DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH;
        if (prep->gatePool)
            for (int i = 0; i < prep->gatePool->size(); ++i) {
                CGate* g = prep->gatePool->at(i);
                // The pool also holds gates that are not inlets, and may hold empty places;
                // neither gets a row.
                if (!g || !g->isInlet()) continue;
                // A gate still bearing the placeholder name is named after its number, counted
                // from one: number 0 becomes "Gate_1". The new name is written to the gate itself,
                // not just to the list.
                if (g->name == "No Name") g->name = tn::FormatC("Gate_%d", g->number + 1);
                // A new inlet comes with a temperature and a velocity that can be poured.
                if (prep->applyInletDefaults(*g)) setModified();
                // The area the solver pours through (the open share of each cell face).
                const float area = inch ? g->getFlowArea() / kSquareInch : g->getFlowArea();
                const int row = addRow(g, QString::fromStdString(g->name), g->getDirectionLabel(),
                                       QString::fromStdString(tn::FormatC("%f", double(area))));
                // A gate picked in the view becomes the current one. If several carry the status,
                // the last in the pool wins.
                if (g->status == kGateInletPicked) currentRow_ = row;
            }
    }
    // Without a picked gate the first row is taken, which may be an entity gate; the picked status
    // exists for boundary gates only, hence the class check.
    if (currentRow_ < 0 && !rows_.empty()) {
        currentRow_ = 0;
        // The gate being edited shows highlighted in the view, as a picked one does (and as
        // the first outlet of the vacuum dialog does).
        if (rows_[0]->getClassKind() == kGateClassBoundary) static_cast<CGate*>(rows_[0])->status = kGateInletPicked;
    }
    if (currentRow_ >= 0) {
        current_ = rows_[size_t(currentRow_)];
        list_->SetItemState(currentRow_, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                            tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    }
    // Still under refilling_, and after current_ is set, because loadGate() shows whatever
    // current_ points to.
    loadGate();
    refilling_ = false;
    EnableDlgItem(IDC_DIRECT_POURING, current_ != nullptr && directPouringAllowed());
    if (prep) prep->linkInlets();
    // The text depends on whether there are rows, so it is written once the list is complete.
    refreshHint();
}

// The cases are tested in order of urgency: without a mesh nothing can be picked, so that message
// comes before the picking state, and the count of gates matters only when not picking.
void CSetGateDlg::refreshHint() {
    CTQGeomDoc* doc = ActiveProject();
    QString hint;
    if (!doc || !doc->mesh())
        hint = "No mesh: build the mesh first, then pick a gate in the view.";
    else if (picking)
        hint = "Picking: click an opening of the casting on the domain boundary in the view (Space ends picking).";
    else if (rows_.empty())
        hint = "No gate yet: press Space (here or in the view) and click an opening of the casting in the view.";
    else
        hint = "Space (here or in the view) picks more gates; a click on a picked gate takes it back.";
    SetDlgItemText(IDC_PICK_HINT, hint);
}

// Just records the mode and shows it. It does not call the togglePicking hook, so the side that
// switched the mode can report it here without switching it again.
void CSetGateDlg::setPicking(bool on) {
    picking = on;
    refreshHint();
}

// Makes a row's gate the current one and shows its values. Nothing is stored first: what was typed
// for the previous gate without Apply or a combo change is replaced by loadGate(). A row outside
// rows_ is ignored.
void CSetGateDlg::onSelected(int row) {
    if (row < 0 || size_t(row) >= rows_.size()) return;
    currentRow_ = row;
    current_ = rows_[size_t(row)];
    if (CGate* picked = currentOpening()) {
        // One boundary gate at a time keeps the picked status, so the highlight in the view
        // follows the list. Choosing an entity gate skips this block, and the statuses stay as
        // they were.
        for (CGateObj* o : rows_)
            if (o != picked && o->getClassKind() == kGateClassBoundary) {
                auto* g = static_cast<CGate*>(o);
                if (g->status == kGateInletPicked) g->status = kGateInlet;
            }
        picked->status = kGateInletPicked;
    }
    RedrawActiveViews();
    loadGate();
}

// Works from the members, not the controls, so a caller that wants the user's latest choice must
// run UpdateData(true) first. Only the sub-choice of the active flow type counts: height (2) over
// time (1) gives 3 + 6 + 1 = 10, whatever the velocity and pressure combos hold.
int CSetGateDlg::groupKind(int group) const {
    if (group == kThermal) return GateThermalKind(thermalFillChoice);
    if (group == kFlow) {
        const int sub = flowChoice == 0 ? velocityChoice : flowChoice == 1 ? pressureChoice : heightChoice;
        return GateFlowKind(flowChoice, sub);
    }
    return GateAfterKind(afterChoice, afterTemperatureChoice, afterFluxChoice);
}

// Shows the controls that belong to the current kinds. Each group is hidden completely before its
// kind's controls appear, since they share the same place and leftovers would cover each other.
void CSetGateDlg::showKinds() {
    for (int group = 0; group < 3; ++group) {
        for (int id : kGroupControls[group])
            ShowDlgItem(id, false);
        if (!current_ && group == kThermal) {
            ShowDlgItem(1730), ShowDlgItem(1716);
            continue;
        }
        if (!current_) continue;
        for (int id : KindControls(groupKind(group)))
            ShowDlgItem(id);
    }
    // Without a gate the flow group still shows its constant velocity controls, as the thermal
    // group shows its temperature, so the empty dialog has no gaps; enableInputs() has greyed the
    // inputs.
    if (!current_) ShowDlgItem(1479), ShowDlgItem(1734), ShowDlgItem(1717);
}

// Both figures cover the project's inlets together, not the current gate alone. A value of zero or
// below, or a missing set-up, is shown as "-".
void CSetGateDlg::refreshEstimate() {
    CTQGeomDoc* doc = ActiveProject();
    const float t = doc && doc->model.prepData ? doc->prepData().estimateFillingTime() : 0.0f;
    SetDlgItemText(IDC_ESTIMATE, t > 0 ? QString::fromStdString(tn::FormatC("%f", double(t))) : QString("-"));
    // The volume per second the solver pours through the inlets (mm^3/s from the set-up).
    const double rate = doc && doc->model.prepData ? doc->prepData().inletFlowRate() : 0.0;
    // The rate is divided by 16387.064 (25.4 cubed) for cubic inches or by 1000 for cubic
    // centimetres: 50000 mm^3/s reads "3.05" or "50.00". The unit label is switched along with it.
    const bool inch = DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH;
    SetDlgItemText(IDC_FLOW_RATE_UNIT, inch ? "in^3/s" : "cm^3/s");
    SetDlgItemText(IDC_FLOW_RATE, rate > 0 ? QString::fromStdString(tn::FormatC(
                                                 "%.2f", inch ? rate / 16387.064 : rate / 1000.0))
                                           : QString("-"));
}

// Greys the inputs by what the current gate can take. It uses current_ and the directPouring
// member, so both must be up to date before the call.
void CSetGateDlg::enableInputs() {
    const bool on = current_ != nullptr;
    for (int id : {IDC_NAME, IDC_THERMAL, IDC_VELOCITY_CHOICE, IDC_PRESSURE_CHOICE, IDC_HEIGHT_CHOICE,
                   IDC_AFTER_TEMPERATURE_CHOICE, IDC_AFTER_FLUX_CHOICE, IDC_FILL_TEMPERATURE, IDC_VELOCITY,
                   IDC_PRESSURE, IDC_HEIGHT, IDC_AFTER_TEMPERATURE, IDC_AFTER_FLUX, IDC_FLOW, IDC_THERMAL_TABLE,
                   IDC_FLOW_TABLE, IDC_AFTER_TABLE})
        EnableDlgItem(id, on);
    const bool entity = currentEntityGate() != nullptr;
    // An entity gate has a typed direction but takes its name from the entity, and its
    // after-filling type cannot be changed here. For a boundary gate the direction edit is greyed.
    EnableDlgItem(IDC_AFTER, on && !entity);
    EnableDlgItem(IDC_DIRECTION, entity);
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_NAME)) e->setReadOnly(entity);
    EnableDlgItem(IDC_DIRECT_POURING, on && !entity && directPouringAllowed());
    EnableDlgItem(IDC_DIRECT_POURING_PATH, on && !entity && directPouring != 0);
    // Blanks the edits when there is no gate. They then hold no valid numbers, which is why
    // storeGate() skips UpdateData(true) in that case.
    if (!on) {
        for (int id : {IDC_NAME, IDC_FILL_TEMPERATURE, IDC_VELOCITY, IDC_ESTIMATE, IDC_FLOW_RATE})
            SetDlgItemText(id, "");
        EnableDlgItem(IDC_DIRECT_POURING_PATH, false);
    }
}

// Copies the current gate into the members and from there into the controls. A constant is taken
// over only if its kind is in use; the other members keep their previous values.
void CSetGateDlg::loadGate() {
    CTQGeomDoc* doc = ActiveProject();
    CPrepData* prep = doc && doc->model.prepData ? doc->model.prepData.get() : nullptr;
    // Back flow belongs to the project's low-pressure set-up, not to a gate, so it is read even
    // when no gate is current.
    backFlow = prep && prep->lowPressure && prep->lowPressure->backFlow.type != 0 ? 1 : 0;
    // Tells onGroupChanged() that the combos are being set by the program; otherwise half-loaded
    // members could be written back into the gate.
    loading_ = true;
    if (CXGate* xg = currentEntityGate()) {
        loadEntityGate(*xg);
    } else if (CGate* g = currentOpening()) {
        name = QString::fromStdString(g->name);
        directPouring = g->directPour != 0 ? 1 : 0;
        const int thermal = std::clamp(g->thermalSel, 0, 2);
        thermalFillChoice = thermal;
        if (thermal == 0) fillTemperature = g->tempConst;
        // Reverses GateFlowKind(): flowSel 8 gives (8 - 3) / 3 = 1, pressure, and (8 - 3) % 3 = 2,
        // "Variable(Fill)". The clamp turns a stored number outside 3..11 into a valid choice.
        const int flow = std::clamp(g->flowSel, 3, 11);
        flowChoice = (flow - 3) / 3;
        (flowChoice == 0 ? velocityChoice : flowChoice == 1 ? pressureChoice : heightChoice) = (flow - 3) % 3;
        // The constant velocity is kept per axis, so it is fetched through the gate; pressure and
        // height are plain fields.
        if (flow == 3) velocity = g->getConstantInput();
        if (flow == 6) pressure = g->pressureConst;
        if (flow == 9) height = g->heightConst;
        const int after = std::clamp(g->afterSel, 12, 17);
        // 12 and 13 map to choices 0 and 1, the pair 14 and 15 to "Temperature", and 16 and 17 to
        // "Heat Flux".
        afterChoice = after <= 13 ? after - 12 : after <= 15 ? 2 : 3;
        if (after == 14 || after == 15) afterTemperatureChoice = after - 14;
        if (after == 16 || after == 17) afterFluxChoice = after - 16;
        if (after == 14) afterTemperature = g->tempAfterConst;
        if (after == 16) afterFlux = g->fluxConst;
        UpdateData(false);
        SetDlgItemText(IDC_DIRECTION, "");
    } else {
        UpdateData(false);
    }
    loading_ = false;
    // Follows UpdateData(false) on purpose: it blanks the edits when there is no gate, and the
    // exchange would fill them again.
    enableInputs();
    showKinds();
    if (current_) refreshEstimate();
}

// The same job as the boundary branch of loadGate(), but an entity gate stores no kind numbers:
// constant or table is read off each input's dependency.
void CSetGateDlg::loadEntityGate(CXGate& gate) {
    name = QString::fromStdString(gate.name);
    // A negative dependency means a constant, 0 a table over time and anything else a table over
    // the filling ratio, in the order of kTableChoices.
    auto choiceOf = [](const CInput& in) { return in.dependency < 0 ? 0 : in.dependency == 0 ? 1 : 2; };
    thermalFillChoice = choiceOf(gate.tempDuring);
    if (thermalFillChoice == 0) fillTemperature = gate.tempDuring.getConstant();
    flowChoice = std::clamp(int(gate.flowKind), 0, 2);
    // Only the input of the active flow type is looked at; the sub-choices of the other two keep
    // what they showed before.
    const CInput& flow = flowChoice == 0 ? gate.velocity : flowChoice == 1 ? gate.pressure : gate.height;
    const int sub = choiceOf(flow);
    (flowChoice == 0 ? velocityChoice : flowChoice == 1 ? pressureChoice : heightChoice) = sub;
    if (sub == 0) (flowChoice == 0 ? velocity : flowChoice == 1 ? pressure : height) = flow.getConstant();
    afterChoice = std::clamp(int(gate.afterKind), 0, 3);
    if (afterChoice == 2) {
        afterTemperatureChoice = gate.tempAfter.dependency < 0 ? 0 : 1;
        if (afterTemperatureChoice == 0) afterTemperature = gate.tempAfter.getConstant();
    } else if (afterChoice == 3) {
        afterFluxChoice = gate.heatFlux.dependency < 0 ? 0 : 1;
        if (afterFluxChoice == 0) afterFlux = gate.heatFlux.getConstant();
    }
    directPouring = 0;
    UpdateData(false);
    // Written separately because DoDataExchange() does not cover the direction. The format is the
    // one storeEntityGate() splits at the commas.
    SetDlgItemText(IDC_DIRECTION, QString::fromStdString(tn::FormatC("%g,%g,%g", double(gate.direction.x),
                                                                     double(gate.direction.y),
                                                                     double(gate.direction.z))));
}

// Writes the members into an entity gate; both callers have run UpdateData(true) successfully
// before. A table choice writes no input here, since onTable() stores the table when its editor is
// confirmed.
bool CSetGateDlg::storeEntityGate(CXGate& gate) {
    const QStringList parts = GetDlgItemText(IDC_DIRECTION).split(',');
    // Starts from the old direction, so a part that is missing or unreadable keeps its value:
    // "0,,1" over (1,2,3) gives (0,2,1). Parts after the third are ignored, and the vector is not
    // normalised.
    float d[3] = {gate.direction.x, gate.direction.y, gate.direction.z};
    for (int a = 0; a < 3 && a < parts.size(); ++a) {
        bool ok = false;
        const float v = parts[a].trimmed().toFloat(&ok);
        if (ok) d[a] = v;
    }
    gate.direction = Float3(d[0], d[1], d[2]);
    gate.flowKind = flowChoice;
    gate.afterKind = afterChoice;
    if (thermalFillChoice == 0) gate.tempDuring.setConstant(fillTemperature);
    const int sub = flowChoice == 0 ? velocityChoice : flowChoice == 1 ? pressureChoice : heightChoice;
    if (sub == 0) {
        CInput& flow = flowChoice == 0 ? gate.velocity : flowChoice == 1 ? gate.pressure : gate.height;
        flow.setConstant(flowChoice == 0 ? velocity : flowChoice == 1 ? pressure : height);
    }
    if (afterChoice == 2 && afterTemperatureChoice == 0) gate.tempAfter.setConstant(afterTemperature);
    if (afterChoice == 3 && afterFluxChoice == 0) gate.heatFlux.setConstant(afterFlux);
    showKinds();
    return true;
}

// Writes one group's kind into a boundary gate, and its constant if the kind is a constant one.
// For a variable kind the table already in the gate stays untouched. The members must be current,
// since the kind comes from groupKind().
void CSetGateDlg::writeKind(CGate& gate, int group) {
    const int kind = groupKind(group);
    if (group == kThermal) {
        gate.thermalSel = kind;
        if (kind == 0) gate.constTempFlag = 1, gate.tempConst = fillTemperature;
    } else if (group == kFlow) {
        gate.flowSel = kind;
        if (kind == 3) gate.setConstantInput(velocity);
        if (kind == 6) gate.constPressFlag = 1, gate.pressureConst = pressure;
        if (kind == 9) gate.heightConst = height;
    } else {
        gate.afterSel = kind;
        if (kind == 14) gate.tempAfterConst = afterTemperature;
        if (kind == 16) gate.constFluxFlag = 1, gate.fluxConst = afterFlux;
    }
    // Has to follow the assignments above, as it makes the gate act on the selection and values
    // just written.
    gate.applyInputType(true);
}

// Stores a combo change at once, without waiting for Apply. For a boundary gate just the changed
// group is written; an entity gate is stored as a whole. Changes made by loadGate() itself are
// ignored through loading_.
void CSetGateDlg::onGroupChanged(int group) {
    if (!current_ || loading_) return;
    // If an edit holds something that cannot be taken, the gate stays as it was.
    if (!UpdateData(true)) return;
    if (CXGate* xg = currentEntityGate()) {
        storeEntityGate(*xg);
    } else if (CGate* g = currentOpening()) {
        writeKind(*g, group);
        showKinds();
        if (group == kFlow) refreshEstimate();
    }
    setModified();
    RedrawActiveViews();
}

void CSetGateDlg::onDirectPouring() {
    // Reads this one box instead of running UpdateData(true), so an unfinished number in another
    // edit cannot hold up the switch.
    directPouring = IsDlgButtonChecked(IDC_DIRECT_POURING) == 1 ? 1 : 0;
    EnableDlgItem(IDC_DIRECT_POURING_PATH, directPouring != 0);
    if (CGate* g = currentOpening()) {
        // Compared before the value is overwritten, so the document is marked as modified only by
        // a real change.
        if (g->directPour != directPouring) setModified();
        g->directPour = directPouring;
    }
    RedrawActiveViews();
}

void CSetGateDlg::onDirectPouringPath() {
    CGate* g = currentOpening();
    if (!g || !UpdateData(true)) return;
    // The path dialog works on the gate itself; OK is what marks the document as modified and
    // redraws the views.
    CDirectPourDlg dlg(*g, this);
    if (dlg.DoModal() == tn::ui::IDOK) {
        setModified();
        RedrawActiveViews();
    }
}

// Edits the table behind a group's "..." button. The points are copied out, edited, and stored
// only after OK, so Cancel leaves the gate as it was. Kind, quantity and dependency have to agree,
// since they decide which table is read and how its first column is understood.
void CSetGateDlg::onTable(int group) {
    if (!current_ || !UpdateData(true)) return;
    CInput* entityInput = nullptr;
    int kind = groupKind(group);
    CGate* g = currentOpening();
    std::vector<Float2> points;
    if (CXGate* xg = currentEntityGate()) {
        entityInput = group == kThermal ? &xg->tempDuring
                      : group == kFlow  ? (flowChoice == 0   ? &xg->velocity
                                           : flowChoice == 1 ? &xg->pressure
                                                             : &xg->height)
                      : afterChoice == 3 ? &xg->heatFlux
                                         : &xg->tempAfter;
    } else if (g) {
        // For a boundary gate the stored selection counts, which writeKind() keeps in step with
        // the combos.
        kind = group == kThermal ? g->thermalSel : group == kFlow ? g->flowSel : g->afterSel;
        const int a = AxisOf(*g);
        const CPolyData* table = nullptr;
        switch (kind) {
        case 1: case 2: table = &g->tempTable; break;
        // The velocity table lies in the slot of the gate's axis. Without an axis there is none to
        // read, and the editor opens empty.
        case 4: case 5: table = a >= 0 ? &g->velTable[a] : nullptr; break;
        case 7: case 8: table = &g->pressTable; break;
        case 10: case 11: table = &g->heightTable; break;
        case 15: table = &g->tempAfterTable; break;
        case 17: table = &g->fluxTable; break;
        default: return; // a constant kind has no table
        }
        if (table) points = table->getPoints();
    }
    int quantity = 0, dependency = 0;
    TableOfKind(kind, quantity, dependency);
    if (entityInput) {
        // The points are offered only if they run over the same variable. A table over time would
        // otherwise be read as one over the filling ratio, so the editor starts empty instead.
        if (entityInput->dependency == dependency) points = entityInput->points;
    }
    const bool pressureKind = quantity == kQtyPressure;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.caption = name;
    // The editor gets the address of the local vector and leaves the edited points there, so the
    // vector has to outlive it.
    editor.setData(dependency, quantity, &points);
    if (pressureKind) editor.List()->limits.push_back({1, kQtyPressure, kMaxPressure, 1.0f});
    if (editor.DoModal() != tn::ui::IDOK) return;
    // Holds the stored points to the range used for the constant pressure, 1 to kMaxPressure,
    // whatever the editor returned: 0.2 becomes 1.
    if (pressureKind)
        for (Float2& p : points)
            p.y = std::clamp(p.y, 1.0f, kMaxPressure);
    if (entityInput) {
        entityInput->setTable(dependency, quantity, points);
    } else if (g) {
        // The same grouping of kinds as in the read switch above; a new kind needs a case in both.
        // Where a table replaces a constant that has a flag, the flag is cleared here, and
        // writeKind() sets it again for the constant kind. The velocity goes through the gate,
        // which knows its axis.
        switch (kind) {
        case 1: case 2: g->constTempFlag = 0, g->tempTable.setPoints(points), g->tempTable.dependency = dependency; break;
        case 4: case 5: g->setInputTable(int(points.size()), points.data(), dependency); break;
        case 7: case 8: g->constPressFlag = 0, g->pressTable.setPoints(points), g->pressTable.dependency = dependency; break;
        // Over time for kind 10, over filling ratio for kind 11.
        case 10: case 11: g->heightTable.setPoints(points), g->heightTable.dependency = dependency; break;
        case 15: g->tempAfterTable.setPoints(points), g->tempAfterTable.dependency = 0; break;
        case 17: g->constFluxFlag = 0, g->fluxTable.setPoints(points), g->fluxTable.dependency = 0; break;
        default: break;
        }
        g->applyInputType(true);
    }
    setModified();
}

// Takes the controls into the members, the project's back flow and the current gate. False means
// an edit was refused, and then nothing has been written yet.
bool CSetGateDlg::storeGate() {
    // Without a gate the emptied, disabled edits hold nothing to take: only the switch counts.
    if (!current_)
        backFlow = IsDlgButtonChecked(IDC_BACK_FLOW) == 1 ? 1 : 0;
    else if (!UpdateData(true))
        return false;
    CTQGeomDoc* doc = ActiveProject();
    if (doc && doc->model.prepData && doc->prepData().lowPressure) {
        // A reference into the project, so the assignments below change the set-up directly.
        // Ticked turns 0 into 1 but leaves a 2 as it is; unticked sets 0.
        int32_t& type = doc->prepData().lowPressure->backFlow.type;
        // A gate-controlled back flow stays so while the box is ticked.
        if (backFlow == 0) type = 0;
        else if (type == 0) type = 1;
    }
    if (CXGate* xg = currentEntityGate()) {
        storeEntityGate(*xg);
    } else if (CGate* g = currentOpening()) {
        g->name = name.toStdString();
        // The row shows a copy of the name and must be changed along with the gate.
        if (currentRow_ >= 0) list_->SetItemText(currentRow_, 1, name);
        for (int group = 0; group < 3; ++group)
            writeKind(*g, group);
    }
    return true;
}

// Stores the current gate and copies its condition to the other selected rows of the same sort;
// rows of the other sort are skipped, as their class has different fields. Returns 0 if the input
// was refused, otherwise 1, even when there is no gate.
int CSetGateDlg::apply() {
    if (!storeGate()) return 0;
    if (CGate* g = currentOpening()) {
        for (int r = 0; r < list_->GetItemCount(); ++r)
            if (r != currentRow_ && (list_->GetItemState(r, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED))
                if (CGateObj* o = rows_[size_t(r)]; o->getClassKind() == kGateClassBoundary)
                    CopyGateCondition(*static_cast<CGate*>(o), *g);
    } else if (CXGate* xg = currentEntityGate()) {
        for (int r = 0; r < list_->GetItemCount(); ++r)
            if (r != currentRow_ && (list_->GetItemState(r, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED))
                if (CGateObj* o = rows_[size_t(r)]; o->getClassKind() == kGateClassInside)
                    CopyGateCondition(*static_cast<CXGate*>(o), *xg);
    }
    CTQGeomDoc* doc = ActiveProject();
    // Runs after the copies, so the receiver sees the conditions of all changed gates.
    if (doc && OpeningDialogs().boundaryListChanged && doc->model.prepData)
        OpeningDialogs().boundaryListChanged(doc->prepData().gatePool.get());
    // Reads the gate back, so the controls and the estimate show what was really stored.
    loadGate();
    if (doc) setModified();
    return 1;
}

// Opens the gate dialog or brings back the one already in the slot. Without an active project it
// returns null and leaves the slot alone.
CSetGateDlg* OpenGateDialog(tn::ui::IModelessDialog** slot) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return nullptr;
    doc->gateDialogOpen = true;
    doc->UpdateGateEditMode();
    RedrawActiveViews();
    // A filled slot is reused, so there is one dialog per slot. The slot is set before Show(),
    // which is called through it.
    if (!*slot) {
        auto* dlg = new CSetGateDlg;
        *slot = dlg;
        dlg->setOwnerSlot(slot);
    }
    (*slot)->Show();
    // The slot has the general dialog type. If it holds a different dialog, the cast gives null,
    // nothing is refilled and null is returned. The refill runs on each call, so a dialog already
    // open also picks up gates added since.
    auto* dlg = dynamic_cast<CSetGateDlg*>(*slot);
    if (dlg) dlg->updateList();
    return dlg;
}

} // namespace tn::setup
