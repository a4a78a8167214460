/*
 * Lets the user edit starting temperatures per entity and thermal conditions on the six domain
 * faces, in one modal dialog with a tab for each. Both pages copy the model into working values,
 * show one current row in their controls, and collect those controls into the selected rows when
 * an edit loses focus or the selection changes. The model is written only by store, which Apply
 * runs for the visible tab and OK runs for both. The loading_ flag of a page keeps its own filling
 * of the controls from being collected as user input.
 */
#include "setup/dialogs/initplanedlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/thermalpages.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// These two indexes choose the unit for the edits, their labels and the curve editor alike. Label
// and edit must use the same index, or the number would be shown beside the wrong unit.
constexpr int kTemperatureQuantity = 25;
constexpr int kFluxQuantity = 12;

// clang-format off
const DlgItem kInitItems[] = {
    {Ctl::Custom, CIPInitTab::IDC_ENTITIES, "", 4, 4, 292, 100},
    {Ctl::Group, CIPInitTab::IDC_GROUP, "Set", 4, 108, 292, 48},
    {Ctl::Static, IDC_STATIC, "Item :", 12, 122, 30, 9},
    {Ctl::Edit, CIPInitTab::IDC_ITEM, "", 44, 120, 70, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Type :", 120, 122, 26, 9},
    {Ctl::DropList, CIPInitTab::IDC_TYPE, "", 148, 120, 80, 60, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Value :", 12, 140, 30, 9},
    {Ctl::Edit, CIPInitTab::IDC_TEMPERATURE, "", 44, 138, 70, 13},
    {Ctl::Static, CIPInitTab::IDC_TEMP_UNIT, "", 118, 140, 40, 9},
    {Ctl::Check, CIPInitTab::IDC_DISTRIBUTION, "Initial Distribution", 4, 162, 90, 10},
    {Ctl::Edit, CIPInitTab::IDC_PATH, "", 4, 176, 250, 13, tn::ui::DS_READONLY},
    {Ctl::Button, CIPInitTab::IDC_BROWSE, "...", 258, 176, 20, 13},
    {Ctl::DropList, CIPInitTab::IDC_REGION, "", 4, 194, 100, 60},
};
const DlgItem kPlaneItems[] = {
    {Ctl::Custom, CIPPlaneTab::IDC_FACES, "", 4, 4, 292, 100},
    {Ctl::Group, CIPPlaneTab::IDC_GROUP, "Set", 4, 108, 292, 66},
    {Ctl::Static, IDC_STATIC, "Type :", 12, 122, 30, 9},
    {Ctl::DropList, CIPPlaneTab::IDC_TYPE, "", 44, 120, 100, 80},
    {Ctl::Static, IDC_STATIC, "Item :", 150, 122, 26, 9},
    {Ctl::DropList, CIPPlaneTab::IDC_ITEM, "", 178, 120, 70, 60, tn::ui::DS_DISABLED},
    {Ctl::Edit, CIPPlaneTab::IDC_TEMPERATURE, "", 44, 140, 70, 13},
    {Ctl::Static, CIPPlaneTab::IDC_TEMP_UNIT, "", 118, 142, 40, 9},
    {Ctl::Edit, CIPPlaneTab::IDC_FLUX, "", 44, 156, 70, 13},
    {Ctl::Static, CIPPlaneTab::IDC_FLUX_UNIT, "", 118, 158, 60, 9},
    {Ctl::Button, CIPPlaneTab::IDC_TABLE, "...", 44, 140, 20, 13, tn::ui::DS_HIDDEN},
};
const DlgItem kFrameItems[] = {
    {Ctl::Custom, CInitPlaneDlg::IDC_TABS, "", 4, 4, 304, 232},
    {Ctl::Button, tn::ui::IDOK, "OK", 148, 240, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 202, 240, 50, 14},
    {Ctl::DefButton, CInitPlaneDlg::IDC_APPLY, "&Apply", 256, 240, 50, 14},
};
// clang-format on

CTQGeomDoc* ActiveDoc() {
    return ThermalActiveDoc();
}

CPrepData* ActivePrep() {
    return ThermalActivePrep();
}

tn::ui::ListCtrl* MakeList() {
    return MakeThermalList(true);
}

std::vector<int> SelectedRows(tn::ui::ListCtrl* list) {
    return SelectedListRows(list);
}

// The row the page shows: the focused one when selected, else the last selected.
int CurrentOf(tn::ui::ListCtrl* list, const std::vector<int>& selected) {
    // The focus can rest on a row that is no longer selected, so it counts only when it is among
    // the selected rows. With rows 1 and 4 selected and the focus on 2 the result is 4; with
    // nothing selected it is -1.
    const int focused = list->currentIndex().isValid() ? list->currentIndex().row() : -1;
    if (std::find(selected.begin(), selected.end(), focused) != selected.end()) return focused;
    return selected.empty() ? -1 : selected.back();
}

// The integer travels as item data, which need not equal the position: in the region combo "Whole
// Entity" sits at index 0 but carries 1.
void FillCombo(tn::ui::Dialog* dlg, int id, std::initializer_list<std::pair<const char*, int>> items) {
    auto* c = dlg->GetDlgItemAs<QComboBox>(id);
    for (const auto& [text, data] : items)
        c->addItem(text, data);
    c->setCurrentIndex(0);
}

QString UnitLabel(int quantity) {
    return QString::fromStdString(DisplayUnit().getUnitLabel(quantity));
}

} // namespace

QString DomainFaceName(int face) {
    static const char* const names[6] = {"West(X-)",  "East(X+)",     "South(Y-)",
                                         "North(Y+)", "Backward(Z-)", "Forward(Z+)"};
    return face >= 0 && face < 6 ? names[face] : "Unknown";
}

QString DomainFaceStatus(const CPlaneBC& face) {
    // Tested first, so a symmetry face reads "Symmetry" whatever thermal kind it holds.
    if (face.symmetry) return "Symmetry";
    static const char* const texts[7] = {"Normal",        "Adiabatic",     "Constant Temp.", "Variable Temp.",
                                         "Constant Flux", "Variable Flux", "Inner Mold"};
    // The table reaches one kind further than the page's type combo, which offers no "Inner Mold".
    // A kind outside 0 to 6 gives an empty text.
    return face.thermalKind >= 0 && face.thermalKind < 7 ? texts[face.thermalKind] : "";
}

// ---- initial condition ----------------------------------------------------------------------------

CIPInitTab::CIPInitTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "Initial Condition", 300, 212, kInitItems, parent) {
    UseControl(IDC_ENTITIES, MakeList());
    On(tn::ui::Notify::KillFocus, IDC_TEMPERATURE, [this] { collect(SelectedRows(list())); });
    On(tn::ui::Notify::Clicked, IDC_DISTRIBUTION, [this] {
        UpdateData(true);
        enableDistribution();
    });
    On(tn::ui::Notify::Clicked, IDC_BROWSE, [this] {
        tn::ui::FileDialogRequest request;
        request.filter = "Progress Result Files(*.tqrx)|*.tqrx|Old Progress Result Files(*.tqr)|*.tqr|All "
                         "files(*.*)|*.*||";
        request.parent = this;
        const QString chosen = tn::ui::CommonDialogs().GetFileName(request);
        // An empty answer keeps the earlier path. Otherwise the member and the edit are both set,
        // because the next UpdateData(true) reads the edit back into path_.
        if (chosen.isEmpty()) return;
        path_ = chosen.toStdString();
        SetDlgItemText(IDC_PATH, chosen);
    });
}

tn::ui::ListCtrl* CIPInitTab::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES);
}

void CIPInitTab::DoDataExchange(tn::ui::DataExchange& dx) {
    // The edit holds the display unit and the member the model's: 212 typed in °F is kept as 100
    // °C.
    DDX_UnitFloat(dx, IDC_TEMPERATURE, temperature_, kTemperatureQuantity);
    DDX_Check(dx, IDC_DISTRIBUTION, distribution_);
    DDX_Text(dx, IDC_PATH, path_);
}

bool CIPInitTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    FillCombo(this, IDC_TYPE, {{"Constant", 0}, {"Variable(Time)", 1}});
    FillCombo(this, IDC_REGION, {{"Whole Entity", 1}, {"CAST", 2}, {"Except CAST", 3}});
    CPrepData* prep = ActivePrep();
    const CICDistribution* ic = prep ? prep->icDistribution.get() : nullptr;
    if (ic) {
        auto* region = GetDlgItemAs<QComboBox>(IDC_REGION);
        const int at = region->findData(ic->type);
        // A type that matches no item falls back to the first, "Whole Entity", and store then
        // writes that item's value, 1.
        region->setCurrentIndex(at < 0 ? 0 : at);
        // Only the members are set here; the UpdateData(false) in load carries them to the
        // controls.
        distribution_ = ic->enable ? 1 : 0;
        path_ = ic->inputRef;
    }
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Name", 100);
    l->InsertColumn(2, "Type", 100);
    l->InsertColumn(3, "Material", 100);
    loading_ = true;
    if (prep && prep->simEntityPool)
        for (const auto& e : prep->simEntityPool->entities) {
            const int row = l->InsertItem(int(rows_.size()), QString::asprintf("%d", int(rows_.size()) + 1));
            l->SetItemText(row, 1, QString::fromStdString(e->name));
            l->SetItemText(row, 2,
                           QString::fromStdString(CEntityTypeNames::instance().getName(e->kind, e->part)));
            l->SetItemText(row, 3, QString::fromStdString(e->getMaterialInfo().name));
            // rows_ and working_ grow together, so list row r, rows_[r] and working_[r] stand for
            // the same entity; sorting or removing rows in just one of them would store values
            // into the wrong entity. working_ holds copies, while rows_ holds plain pointers into
            // the set-up's pool, whose entities must stay alive as long as the page does.
            rows_.push_back(e.get());
            working_.push_back(e->getInit());
        }
    if (!rows_.empty()) l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, 3);
    lastSelected_ = SelectedRows(l);
    current_ = rows_.empty() ? -1 : 0;
    loading_ = false;
    // Connected only once the rows, the selection and current_ are in place, so that filling the
    // list does not run onSelection.
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onSelection(); });
    SetDlgItemText(IDC_TEMP_UNIT, UnitLabel(kTemperatureQuantity));
    SetDlgItemText(IDC_ITEM, "Temperature");
    load();
    // Reads the check box and not the member, so it has to follow load, whose exchange sets the
    // box.
    enableDistribution();
    return true;
}

void CIPInitTab::load() {
    if (current_ < 0) return;
    SetDlgItemText(IDC_GROUP, QString("Set %1").arg(QString::fromStdString(rows_[size_t(current_)]->name)));
    temperature_ = working_[size_t(current_)].temperature;
    // Writing the controls can set off their handlers. With the flag up collect returns at once,
    // so a half-filled page never reaches the working values.
    loading_ = true;
    UpdateData(false);
    loading_ = false;
}

void CIPInitTab::collect(const std::vector<int>& rows) {
    // A failed exchange leaves the working values as they were.
    if (loading_ || !UpdateData(true)) return;
    for (int r : rows) {
        if (r < 0 || r >= int(working_.size())) continue;
        // The typed number replaces whatever the entity had, so it is also marked as a constant
        // temperature. With rows 0, 2 and 3 passed in, one entry of 650 lands in all three.
        working_[size_t(r)].temperatureConstant = 1;
        working_[size_t(r)].temperature = temperature_;
    }
}

void CIPInitTab::onSelection() {
    if (loading_) return;
    // When the signal arrives the selection has already moved on, but the edit still belongs to
    // the rows in lastSelected_. Going from row 0 to row 2, the typed number is saved to row 0
    // first and row 2 is shown after that; calling load earlier would overwrite the entry before
    // it was saved.
    collect(lastSelected_);
    lastSelected_ = SelectedRows(list());
    current_ = CurrentOf(list(), lastSelected_);
    load();
}

void CIPInitTab::enableDistribution() {
    const bool on = IsDlgButtonChecked(IDC_DISTRIBUTION) == 1;
    for (int id : {int(IDC_PATH), int(IDC_BROWSE), int(IDC_REGION)})
        EnableDlgItem(id, on);
}

bool CIPInitTab::probe(const std::string& path) {
    CPrepData* prep = ActivePrep();
    // With no condition to fill there is nothing to refuse, so the page passes.
    if (!prep || !prep->icDistribution) return true;
    // The check runs on a copy, so a refusal leaves the condition as it was.
    CICDistribution trial = *prep->icDistribution;
    // The copy gets its region before its path, in the same order as in store, so the trial call
    // starts from the same state as the real one.
    trial.type = GetDlgItemAs<QComboBox>(IDC_REGION)->currentData().toInt();
    CTQGeomDoc* doc = ActiveDoc();
    const COrthoMesh* mesh = doc ? doc->mesh() : nullptr;
    const int32_t cells[3] = {mesh ? mesh->n[0] : 0, mesh ? mesh->n[1] : 0, mesh ? mesh->n[2] : 0};
    // Without a mesh no earlier result can match it: the counts 0 refuse every file.
    return trial.setInputRef(path, cells);
}

bool CIPInitTab::check() {
    // Brings distribution_ and path_ up to date before they are tested; an entry the exchange
    // cannot read refuses the page as well.
    if (!UpdateData(true)) return false;
    // A cleared box skips the file check, so an outdated path blocks nothing while the
    // distribution is off.
    if (!distribution_ || probe(path_)) return true;
    tn::ui::AfxMessageBox(CICDistribution::kRefusedMessage);
    return false;
}

int CIPInitTab::store() {
    // OK has already run this check, but Apply comes here directly. A refusal returns before the
    // first write.
    if (!check()) return 1;
    // The edit may still hold a number that was not collected, for instance when Enter triggers
    // the default button without moving the focus.
    collect(SelectedRows(list()));
    CPrepData* prep = ActivePrep();
    if (!prep) return 0;
    // All rows are written, edited or not; an untouched entity gets back the copy taken when the
    // page opened.
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->getInit().assign(working_[i]);
    if (CICDistribution* ic = prep->icDistribution.get()) {
        // Stored even with the distribution off, so the chosen region is found again at the next
        // opening.
        ic->type = GetDlgItemAs<QComboBox>(IDC_REGION)->currentData().toInt();
        if (distribution_) {
            CTQGeomDoc* doc = ActiveDoc();
            const COrthoMesh* mesh = doc ? doc->mesh() : nullptr;
            const int32_t cells[3] = {mesh ? mesh->n[0] : 0, mesh ? mesh->n[1] : 0, mesh ? mesh->n[2] : 0};
            // The same call that probe made on a copy, with the same path and cell counts, now on
            // the real condition.
            ic->setInputRef(path_, cells);
        }
        // Turning the distribution off lowers only this flag; the path stored earlier stays in the
        // condition and is shown again next time.
        ic->enable = distribution_ != 0;
    }
    return 0;
}

// ---- domain faces ---------------------------------------------------------------------------------

CIPPlaneTab::CIPPlaneTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "Domain Boundary Condition", 300, 180, kPlaneItems, parent) {
    UseControl(IDC_FACES, MakeList());
    // The faces are copied here because OnInitDialog already fills the list from faces_.
    if (CPrepData* prep = ActivePrep(); prep && prep->domainFaces) {
        for (int f = 0; f < 6; ++f)
            faces_[size_t(f)] = (*prep->domainFaces)[size_t(f)];
        hasModel_ = true;
    }
    On(tn::ui::Notify::SelChange, IDC_TYPE, [this] { onType(); });
    On(tn::ui::Notify::KillFocus, IDC_TEMPERATURE, [this] { collect(SelectedRows(list())); });
    On(tn::ui::Notify::KillFocus, IDC_FLUX, [this] { collect(SelectedRows(list())); });
    On(tn::ui::Notify::Clicked, IDC_TABLE, [this] { onTable(); });
    // Held in a member so that it can be replaced. It gets a copy of the points and returns true
    // only when the edited points are to be kept.
    editTable = [this](int quantity, std::vector<Float2>& points) {
        return EditCurveTable(this, 0, quantity, points);
    };
}

tn::ui::ListCtrl* CIPPlaneTab::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_FACES);
}

void CIPPlaneTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_CBIndex(dx, IDC_TYPE, type_);
    DDX_UnitFloat(dx, IDC_TEMPERATURE, temperature_, kTemperatureQuantity);
    DDX_UnitFloat(dx, IDC_FLUX, flux_, kFluxQuantity);
}

bool CIPPlaneTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    FillCombo(this, IDC_ITEM, {{"Temperature", 0}, {"Ux", 1}, {"Uy", 2}, {"Uz", 3}});
    // DDX_CBIndex exchanges this combo by position, so the order must follow the thermal kinds:
    // "Constant Flux" has to stay at index 4. Inserting or sorting items would store the wrong
    // kind.
    FillCombo(this, IDC_TYPE,
              {{"Normal", 0},
               {"Adiabatic", 1},
               {"Constant Temp.", 2},
               {"Variable Temp.(Time)", 3},
               {"Constant Flux", 4},
               {"Variable Flux(Time)", 5}});
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Domain Boundary", 150);
    l->InsertColumn(2, "Status", 150);
    l->InsertColumn(3, "", 150);
    loading_ = true;
    for (int f = 0; f < 6; ++f) {
        l->InsertItem(f, QString::asprintf("%d", f + 1));
        l->SetItemText(f, 1, DomainFaceName(f));
        l->SetItemText(f, 2, DomainFaceStatus(faces_[size_t(f)]));
    }
    l->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, 3);
    // Set by hand to match the row selected just above, since the selection signal is not
    // connected until later.
    lastSelected_ = {0};
    current_ = 0;
    loading_ = false;
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onSelection(); });
    SetDlgItemText(IDC_TEMP_UNIT, UnitLabel(kTemperatureQuantity));
    SetDlgItemText(IDC_FLUX_UNIT, UnitLabel(kFluxQuantity));
    load();
    return true;
}

void CIPPlaneTab::load() {
    if (current_ < 0) return;
    const CPlaneBC& face = faces_[size_t(current_)];
    SetDlgItemText(IDC_GROUP, QString("Set %1").arg(DomainFaceName(current_)));
    // A symmetry face is shown as Adiabatic with its type locked, because symmetry outranks the
    // thermal kind, as it does in the status text.
    type_ = face.symmetry ? CPlaneBC::ADIABATIC : face.thermalKind;
    EnableDlgItem(IDC_TYPE, !face.symmetry);
    temperature_ = face.temperature;
    flux_ = face.heatFlux;
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    showByType();
}

void CIPPlaneTab::collect(const std::vector<int>& rows) {
    if (loading_ || !UpdateData(true)) return;
    for (int r : rows) {
        if (r < 0 || r >= 6) continue;
        CPlaneBC& face = faces_[size_t(r)];
        // A negative index means that no type is chosen, and the faces then keep their own kinds.
        if (type_ >= 0) face.thermalKind = type_;
        // A variable type keeps its table's flag at 0: the table, not the constant, is what
        // the face stands for.
        face.constTemperatureFlag = type_ == CPlaneBC::VARIABLE_TEMP ? 0 : 1;
        // At most one of the two flags drops to 0: "Variable Flux" gives 0 for flux and 1 for
        // temperature, while "Normal" gives 1 for both.
        face.constFluxFlag = type_ == CPlaneBC::VARIABLE_FLUX ? 0 : 1;
        face.temperature = temperature_;
        face.heatFlux = flux_;
        // Keeps the Status column in line with the working copy, so the list needs no refill after
        // an edit.
        list()->SetItemText(r, 2, DomainFaceStatus(face));
    }
}

void CIPPlaneTab::onSelection() {
    if (loading_) return;
    // As on the other page, the controls still describe the previous rows here, so they are saved
    // before load replaces them.
    collect(lastSelected_);
    lastSelected_ = SelectedRows(list());
    current_ = CurrentOf(list(), lastSelected_);
    load();
}

void CIPPlaneTab::onType() {
    // The exchange inside collect brings the new choice into type_, which showByType then reads.
    // In the reverse order the controls would be laid out for the previous type.
    collect(SelectedRows(list()));
    showByType();
}

// Shows the temperature edit, the flux edit or the table button, or none of them for kinds that
// need no value. The button shares its position, 44 by 140, with the temperature edit, so the two
// must not be visible together.
void CIPPlaneTab::showByType() {
    bool temp = false, flux = false, table = false;
    switch (type_) {
    case CPlaneBC::CONSTANT_TEMP:
        temp = true;
        break;
    case CPlaneBC::CONSTANT_FLUX:
        flux = true;
        break;
    case CPlaneBC::VARIABLE_TEMP:
    case CPlaneBC::VARIABLE_FLUX:
        table = true;
        break;
    case CPlaneBC::NORMAL:
    case CPlaneBC::ADIABATIC:
    case CPlaneBC::INNER_MOLD:
        break;
    default:
        // An unlisted type, such as -1 for no choice, leaves the controls as they are.
        return;
    }
    ShowDlgItem(IDC_TEMPERATURE, temp);
    ShowDlgItem(IDC_TEMP_UNIT, temp);
    ShowDlgItem(IDC_FLUX, flux);
    ShowDlgItem(IDC_FLUX_UNIT, flux);
    ShowDlgItem(IDC_TABLE, table);
}

void CIPPlaneTab::onTable() {
    // The table belongs to the current face alone, even when several are selected, and exists only
    // for the two variable kinds.
    if (current_ < 0 || (type_ != CPlaneBC::VARIABLE_TEMP && type_ != CPlaneBC::VARIABLE_FLUX)) return;
    CPlaneBC& face = faces_[size_t(current_)];
    const bool temp = type_ == CPlaneBC::VARIABLE_TEMP;
    CPolyData& table = temp ? face.temperatureTable : face.heatFluxTable;
    // The editor works on a copy. When it returns false, the face keeps its old table and its
    // flag; when it returns true, the points go into the working face and reach the model only
    // with store.
    std::vector<Float2> points = table.getPoints();
    if (!editTable || !editTable(temp ? kTemperatureQuantity : kFluxQuantity, points)) return;
    table.setPoints(points);
    (temp ? face.constTemperatureFlag : face.constFluxFlag) = 0;
}

int CIPPlaneTab::store() {
    // Picks up an entry whose edit has not yet lost the focus.
    collect(SelectedRows(list()));
    CPrepData* prep = ActivePrep();
    // Without hasModel_ the faces here are mere defaults, and writing them would wipe out real
    // conditions in a set-up that became active later.
    if (!prep || !prep->domainFaces || !hasModel_) return 0;
    for (int f = 0; f < 6; ++f)
        (*prep->domainFaces)[size_t(f)].assign(faces_[size_t(f)]);
    return 0;
}

// ---- the dialog -----------------------------------------------------------------------------------

CInitPlaneDlg::CInitPlaneDlg(QWidget* parent)
    : tn::ui::Dialog("Initial and Domain Boundary Condition", 312, 258, kFrameItems, parent) {
    UseControl(IDC_TABS, new tn::tntabs::CXTabCtrl());
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] {
        // Only the visible page is stored. Changes on the other tab stay in its working copy until
        // OK, or until Apply is pressed there.
        if (tabs()->currentIndex() == 0 && init_) init_->store();
        if (tabs()->currentIndex() == 1 && plane_) plane_->store();
    });
}

tn::tntabs::CXTabCtrl* CInitPlaneDlg::tabs() {
    return GetDlgItemAs<tn::tntabs::CXTabCtrl>(IDC_TABS);
}

bool CInitPlaneDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    init_ = new CIPInitTab();
    plane_ = new CIPPlaneTab();
    // The order of the two AddTab calls fixes the indexes, 0 and 1, that Apply and OnOK use to
    // tell the pages apart.
    tabs()->AddTab(init_, " Initial Condition ");
    tabs()->AddTab(plane_, " Domain Boundary Condition ");
    tabs()->InitPages();
    return true;
}

void CInitPlaneDlg::OnOK() {
    // Every page is checked before anything is written, so a refusal leaves the model whole.
    if (init_ && !init_->check()) {
        // The user may be on the other tab, so the refused page is brought to the front.
        tabs()->setCurrentIndex(0);
        return;
    }
    // The face page has no file to check; an exchange that succeeds is its whole test.
    if (plane_ && !plane_->UpdateData(true)) {
        tabs()->setCurrentIndex(1);
        return;
    }
    // The return value is not needed, since the same check passed a moment ago.
    if (init_) init_->store();
    if (plane_) plane_->store();
    // Marked after both writes and without comparing values, so OK counts as a change even when
    // nothing was edited.
    if (ActiveDoc()) MarkActiveDocumentModified();
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
