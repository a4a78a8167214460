/*
 * Edits the outlet gates of the active project in a modeless dialog: a list of outlets, and below
 * it the kind and pressure settings of the current one. updateList fills rows_ with pointers into
 * the project's gate pool, and list row r always stands for rows_[r]. Selecting a row marks that
 * gate as picked, redraws the views and loads its settings into the controls. storeOutlet writes
 * the controls to all selected outlets, while onTable does so by way of a table editor. The
 * controls and members are synchronised by UpdateData, whose direction and order matter in the
 * loading path.
 */
#include "setup/dialogs/outletdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setgatedlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/gates/gate.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

const char* const kBackPressureNeeded = "Back Pressure option must be enabled.";

// The limit is printed from the constant that storeOutlet checks against, so text and check cannot
// drift apart.
QString VacuumPressureMessage() {
    return QString::fromStdString(tn::FormatC("Vaccum Pressure must be larger than or equal to 0, less than %.0f.",
                                              double(COutletDlg::kMaxPressure)));
}

namespace {

// The quantity index shared by the unit label, the edit's unit exchange and the table editor; they
// must agree, or the label would not match the number.
constexpr int kQtyPressure = 18;
// Indexed by the combo's position: 0 is a constant, and 1, 2 and 3 stand for dependencies 0, 1 and
// 6. loadOutlet holds the reverse mapping and OnInitDialog the texts, so a new mode has to be
// added in all three.
constexpr int kModeDependency[4] = {-1, 0, 1, 6};

// clang-format off
const DlgItem kOutletItems[] = {
    {Ctl::Custom, COutletDlg::IDC_LIST, "", 7, 7, 200, 90},
    {Ctl::Group, COutletDlg::IDC_SETTINGS, "Settings", 7, 102, 200, 76},
    {Ctl::Radio, COutletDlg::IDC_FLOW_OUT, "Continuous Flow-Out", 14, 114, 120, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, COutletDlg::IDC_ENVIRONMENT, "Exposed to Environment", 14, 128, 120, 10},
    {Ctl::Radio, COutletDlg::IDC_USER_PRESSURE, "User-Defined Pressure", 14, 142, 120, 10},
    {Ctl::DropList, COutletDlg::IDC_MODE, "", 24, 157, 70, 60},
    {Ctl::Edit, COutletDlg::IDC_PRESSURE, "", 100, 157, 60, 13},
    {Ctl::Static, COutletDlg::IDC_UNIT, "UNIT", 164, 159, 40, 9},
    {Ctl::Button, COutletDlg::IDC_TABLE, "...", 100, 157, 16, 13, tn::ui::DS_HIDDEN},
    {Ctl::Button, COutletDlg::IDC_APPLY, "&Apply", 49, 184, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 103, 184, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "&Cancel", 157, 184, 50, 14},
};
// clang-format on

const char* StatusText(int kind) {
    switch (kind) {
    case 0:
        return "Flow-Out";
    case 1:
        return "Environment";
    case 2:
        return "Pressure";
    default:
        return "";
    }
}

// The placeholder "No Name" counts as having no name, so updateList replaces it as well.
bool Unnamed(const CGate& g) {
    return g.name.empty() || g.name == "No Name";
}

} // namespace

COutletDlg::COutletDlg()
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Exclusive, "Vacuum/Air-Vent", 214, 204, kOutletItems,
                      SetupMode::UntilBeforeDestroy),
      list_(new tn::ui::ListCtrl) {
    UseControl(IDC_LIST, list_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Acts on newly selected rows only; a change that merely deselects is ignored. The refilling_
    // test keeps updateList's own clearing and selecting from coming back through onSelected.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (refilling_ || selected.isEmpty()) return;
                onSelected(selected.indexes().back().row());
            });
    for (int id : {IDC_FLOW_OUT, IDC_ENVIRONMENT, IDC_USER_PRESSURE})
        On(tn::ui::Notify::Clicked, id, [this] { onKind(); });
    On(tn::ui::Notify::SelChange, IDC_MODE, [this] { onMode(); });
    On(tn::ui::Notify::Clicked, IDC_TABLE, [this] { onTable(); });
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { storeOutlet(); });
}

void COutletDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    // The radios run 1819, 1818, 1817 in the tab order: kind 0, 1, 2.
    tn::ui::DDX_Radio(dx, IDC_FLOW_OUT, outletKind);
    // The mode travels as a position in the combo, not as a dependency number.
    DDX_CBIndex(dx, IDC_MODE, pressureMode);
    DDX_UnitFloat(dx, IDC_PRESSURE, pressure, kQtyPressure);
}

bool COutletDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    // The order of these texts fixes the meaning of pressureMode.
    if (auto* c = GetDlgItemAs<QComboBox>(IDC_MODE))
        for (const char* t : {"Constant", "Time", "Filling Rate", "Displacement"})
            c->addItem(t);
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kQtyPressure)));
    SetTableButtonBitmap(GetDlgItem(IDC_TABLE));
    list_->InsertColumn(0, "No", 30);
    list_->InsertColumn(1, "Vent", 110);
    list_->InsertColumn(2, "Status", 110);
    // Follows the filling of the combo, because a mode can be selected by index only when its
    // entry exists.
    UpdateData(false);
    updateList();
    // The callback is optional, hence the test; onBeforeDestroy makes the matching call with
    // false.
    if (OpeningDialogs().outletEditing) OpeningDialogs().outletEditing(true);
    RedrawActiveViews();
    return true;
}

void COutletDlg::onBeforeDestroy() {
    if (OpeningDialogs().outletEditing) OpeningDialogs().outletEditing(false);
    // The gates belong to the pool, so the pointers are dropped here and not deleted.
    rows_.clear();
    currentRow_ = -1;
}

void COutletDlg::setModified() {
    MarkActiveDocumentModified();
}

// Gives null for an empty list or a row outside rows_, which callers use as "nothing to edit".
CGate* COutletDlg::currentOutlet() const {
    return currentRow_ >= 0 && size_t(currentRow_) < rows_.size() ? rows_[size_t(currentRow_)] : nullptr;
}

std::vector<CGate*> COutletDlg::selectedOutlets() const {
    std::vector<CGate*> out;
    for (int r = 0; r < list_->GetItemCount() && size_t(r) < rows_.size(); ++r)
        if (list_->GetItemState(r, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED) out.push_back(rows_[size_t(r)]);
    return out;
}

void COutletDlg::writeStatus(int row) {
    if (row >= 0 && size_t(row) < rows_.size()) list_->SetItemText(row, 2, StatusText(rows_[size_t(row)]->outlet.kind));
}

// Rebuilds the list from the pool and restores the current row from the gates' own status, so the
// choice survives a refill. Without a project or its data the old list stays as it is.
void COutletDlg::updateList() {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.prepData) return;
    refilling_ = true;
    list_->DeleteAllItems();
    rows_.clear();
    currentRow_ = -1;
    // Records that a default name was written into a gate, which changes the project: number 2
    // becomes "Outlet_3".
    bool named = false;
    if (CGatePool* pool = doc->prepData().gatePool.get())
        for (int i = 0; i < pool->size(); ++i) {
            CGate* g = pool->at(i);
            if (!g || !g->isOutlet()) continue;
            // A name the user gave survives the refill.
            if (Unnamed(*g)) g->name = tn::FormatC("Outlet_%d", g->number + 1), named = true;
            const int row = list_->InsertItem(int(rows_.size()), QString::number(rows_.size() + 1));
            list_->SetItemText(row, 1, QString::fromStdString(g->name));
            // Has to come before writeStatus, which looks the gate up in rows_.
            rows_.push_back(g);
            writeStatus(row);
            // Should several gates be marked as picked, the last one becomes current.
            if (g->status == kGateOutletPicked) currentRow_ = row;
        }
    // With nothing picked, the first outlet takes the mark, so a filled list always has a current
    // row.
    if (currentRow_ < 0 && !rows_.empty()) {
        currentRow_ = 0;
        rows_[0]->status = kGateOutletPicked;
    }
    if (currentRow_ >= 0)
        list_->SetItemState(currentRow_, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                            tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    loadOutlet();
    refilling_ = false;
    if (named) setModified();
}

void COutletDlg::onSelected(int row) {
    if (row < 0 || size_t(row) >= rows_.size()) return;
    currentRow_ = row;
    // Clears the old mark before setting the new one, so one listed outlet is picked at a time,
    // even when several rows are selected.
    for (CGate* g : rows_)
        if (g->status == kGateOutletPicked) g->status = kGateOutlet;
    rows_[size_t(row)]->status = kGateOutletPicked;
    RedrawActiveViews();
    loadOutlet();
}

void COutletDlg::loadOutlet() {
    CGate* g = currentOutlet();
    if (!g) {
        // With no outlet, onKind disables the pressure controls.
        onKind();
        return;
    }
    SetDlgItemText(IDC_SETTINGS, QString::fromStdString(g->name));
    outletKind = std::clamp(int(g->outlet.kind), 0, 2);
    if (outletKind == 2) {
        const CInput& in = g->outlet.pressure;
        // Reverses kModeDependency; a dependency other than 0, 1 or 6 is shown as a constant.
        pressureMode = in.dependency == 0 ? 1 : in.dependency == 1 ? 2 : in.dependency == 6 ? 3 : 0;
        if (pressureMode == 0) pressure = in.getConstant();
    }
    // Must precede onKind, which reads the controls back into the members and would otherwise
    // replace the loaded values with the previous outlet's.
    UpdateData(false);
    onKind();
}

void COutletDlg::onKind() {
    UpdateData(true);
    const bool user = outletKind == 2 && currentOutlet() != nullptr;
    for (int id : {IDC_MODE, IDC_TABLE, IDC_PRESSURE})
        EnableDlgItem(id, user);
    onMode();
}

// Asks the combo itself, since pressureMode changes only with an exchange. The edit with its unit
// and the table button take turns in the same place; no selection (-1) counts as constant.
void COutletDlg::onMode() {
    auto* c = GetDlgItemAs<QComboBox>(IDC_MODE);
    const int mode = c ? c->currentIndex() : pressureMode;
    ShowDlgItem(IDC_PRESSURE, mode <= 0);
    ShowDlgItem(IDC_UNIT, mode <= 0);
    ShowDlgItem(IDC_TABLE, mode > 0);
}

// Returns 1 when the settings were stored or there is no outlet to store, and 0 when something
// prevented it. The checks come before the loop, so a refused value leaves all selected outlets
// unchanged.
int COutletDlg::storeOutlet() {
    if (!currentOutlet()) return 1;
    if (!UpdateData(true)) return 0;
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.prepData) return 0;
    if (outletKind == 2) {
        // Zero is accepted and the upper limit is not. Written as a negated range, the test also
        // refuses a NaN, for which both comparisons are false.
        if (pressureMode == 0 && !(pressure >= 0.0f && pressure < kMaxPressure)) {
            tn::ui::AfxMessageBox(VacuumPressureMessage(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
            return 0;
        }
        const CFluid* fluid = doc->prepData().fluid.get();
        if (!fluid || fluid->backPressure.enable == 0) {
            tn::ui::AfxMessageBox(kBackPressureNeeded, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
            return 0;
        }
    }
    for (int r = 0; r < list_->GetItemCount() && size_t(r) < rows_.size(); ++r) {
        if (!(list_->GetItemState(r, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED)) continue;
        CGate* g = rows_[size_t(r)];
        g->outlet.kind = outletKind;
        // A constant is stored with its value; for the other modes just the dependency is set
        // here, as the points are written by onTable.
        if (pressureMode == 0)
            g->outlet.pressure.setConstant(pressure);
        else
            g->outlet.pressure.dependency = kModeDependency[std::clamp(pressureMode, 0, 3)];
        writeStatus(r);
    }
    setModified();
    return 1;
}

void COutletDlg::onTable() {
    CGate* g = currentOutlet();
    if (!g || !UpdateData(true)) return;
    const int dependency = kModeDependency[std::clamp(pressureMode, 0, 3)];
    CInput& in = g->outlet.pressure;
    std::vector<Float2> points;
    // Existing points are offered only if they were entered against the same dependency. Going
    // from Time to Filling Rate starts with an empty table.
    if (in.dependency == dependency) points = in.points;
    CVarDataEditor editor(false, DisplayUnit(), this);
    editor.caption = QString::fromStdString(g->name);
    editor.setData(dependency, kQtyPressure, &points);
    // The editor worked on a local vector, so leaving it without OK keeps the gate's table.
    if (editor.DoModal() != tn::ui::IDOK) return;
    in.setTable(dependency, kQtyPressure, points);
    g->outlet.kind = outletKind;
    // The other selected outlets receive the same kind and pressure input; the current one is
    // skipped because it is the source.
    for (CGate* other : selectedOutlets())
        if (other != g) {
            other->outlet.kind = g->outlet.kind;
            CopyInputFully(other->outlet.pressure, in);
        }
    for (int r = 0; r < int(rows_.size()); ++r)
        writeStatus(r);
    setModified();
}

// The slot must be a valid pointer: a filled one has its dialog shown again, an empty one receives
// a new dialog. The result is null without a project, or when the slot holds a dialog of another
// type.
COutletDlg* OpenOutletDialog(tn::ui::IModelessDialog** slot) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return nullptr;
    if (!*slot) {
        auto* dlg = new COutletDlg;
        *slot = dlg;
        dlg->setOwnerSlot(slot);
    }
    (*slot)->Show();
    return dynamic_cast<COutletDlg*>(*slot);
}

} // namespace tn::setup
