/*
 * Edits the segregation settings of the active project: an enable flag, the SDAS length and a list
 * of species. Opening the dialog copies the project's record into `working`, and adding, changing
 * or deleting species acts on that copy alone. OnOK writes the whole copy back, so leaving the
 * dialog any other way keeps the project as it was. The list rows hold plain pointers to species
 * owned by `working`, which is why each handler that changes the species redraws the list.
 */
#include "setup/dialogs/masstransferdlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/sensordlg.h"
#include "setup/persist/prepdata.h"

#include <QTabBar>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using D = CMassTransferDlg;

namespace {

// Quantity numbers passed to the display unit: the same number must be used for a value and for
// its label, or the two would disagree.
constexpr int kDiffusivity = 20;
constexpr int kLength = 13;
const char* const kDeleteAll = "Do you really want to delete all species?"; // 59569

// The default button reads "Close" but has the id IDOK, so it stores the changes through OnOK.
const DlgItem kItems[] = {
    {Ctl::Check, D::IDC_ENABLE, "Enable", 7, 7, 80, 10},
    {Ctl::Static, IDC_STATIC, "SDAS", 100, 8, 30, 8},
    {Ctl::Edit, D::IDC_SDAS, "", 132, 6, 70, 12},
    {Ctl::Static, D::IDC_SDAS_UNIT, "", 206, 8, 40, 8},
    {Ctl::Custom, D::IDC_TABS, "", 7, 22, 300, 14},
    {Ctl::Custom, D::IDC_LIST, "", 7, 36, 300, 110},
    {Ctl::Button, D::IDC_ADD, "&Add", 7, 152, 50, 14},
    {Ctl::Button, D::IDC_PROPERTIES, "&Properties", 61, 152, 50, 14},
    {Ctl::Button, D::IDC_DELETE, "&Delete", 115, 152, 50, 14},
    {Ctl::Button, D::IDC_DELETE_ALL, "Delete All", 169, 152, 50, 14},
    {Ctl::Button, D::IDC_SAVE, "&Save", 7, 170, 50, 14, tn::ui::DS_HIDDEN | tn::ui::DS_DISABLED},
    {Ctl::Button, D::IDC_LOAD, "&Load", 61, 170, 50, 14, tn::ui::DS_HIDDEN | tn::ui::DS_DISABLED},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 257, 152, 50, 14},
};

// Values from 1e10 up are shown as they are, without conversion, so they read the same in each
// unit system; smaller ones are converted from SI.
QString Diffusivity(float v) {
    return FormatG(v >= 1e10f ? v : DisplayUnit().fromSI(kDiffusivity, v));
}

} // namespace

CMassTransferDlg::CMassTransferDlg(QWidget* parent) : CBaseDlgEx("Segregation Model", 314, 174, kItems, parent) {
    UseControl(IDC_TABS, new QTabBar());
    auto* l = new CTnListCtrl();
    // The list's own menu and in-place editing are switched off; a double click opens the
    // properties dialog instead.
    l->contextMenu = 0;
    l->editOnDoubleClick = 0;
    UseControl(IDC_LIST, l);
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAdd(); });
    On(tn::ui::Notify::Clicked, IDC_PROPERTIES, [this] { onProperties(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE_ALL, [this] { onDeleteAll(); });
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (list()->GetSelectedRow() >= 0) onProperties();
    });
}

CTnListCtrl* CMassTransferDlg::list() {
    return GetDlgItemAs<CTnListCtrl>(IDC_LIST);
}

bool CMassTransferDlg::OnInitDialog() {
    GetDlgItemAs<QTabBar>(IDC_TABS)->addTab("Species"); // 59803
    CTnListCtrl* l = list();
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The labels are read once here, so the column titles show the unit system in use when the
    // dialog opened.
    const QString unit = "(" + QString::fromStdString(DisplayUnit().getUnitLabel(kDiffusivity)) + ")";
    l->InsertColumn(0, "No", 25); // 32992
    l->InsertColumn(1, "Species", 80);
    l->InsertColumn(2, "Co", 50);
    l->InsertColumn(3, "k", 50);
    l->InsertColumn(4, "Ds" + unit, 80);
    l->InsertColumn(5, "Dl" + unit, 80);
    // Without a project or a segregation record, `working` keeps its initial state and the dialog
    // still opens.
    if (CPrepData* prep = GetActivePrepData(); prep && prep->segregation) working = *prep->segregation;
    enable = working.enable ? 1 : 0;
    sdas = working.SDAS;
    fillList();
    SetDlgItemText(IDC_SDAS_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kLength)));
    // Called last, so that `enable` and `sdas` already hold the loaded values when the base sets
    // up the controls.
    return CBaseDlgEx::OnInitDialog();
}

void CMassTransferDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    DDX_UnitFloat(dx, IDC_SDAS, sdas, kLength);
}

// Rebuilds all rows from `working`. Must follow any change to the set of species, because the old
// rows would still point at species that are gone.
void CMassTransferDlg::fillList() {
    CTnListCtrl* l = list();
    l->DeleteAllItems();
    int row = 0;
    for (const auto& s : working.species()) {
        l->InsertItem(row, QString::number(row + 1));
        l->SetItemText(row, 1, QString::fromStdString(s->name));
        l->SetItemText(row, 2, FormatG(s->initialConcentration));
        l->SetItemText(row, 3, FormatG(s->partitionCoefficient));
        l->SetItemText(row, 4, Diffusivity(s->diffusivityInSolid));
        l->SetItemText(row, 5, Diffusivity(s->diffusivityInLiquid));
        // A borrowed pointer: it lets a handler go from a row to its species without relying on
        // the row number.
        l->SetItemData(row, reinterpret_cast<intptr_t>(s.get()));
        ++row;
    }
}

// When runSpecies is set it replaces the modal dialog and supplies the result, so the handlers can
// run without a user.
int CMassTransferDlg::run(CSpeciesDlg& dlg) {
    return runSpecies ? runSpecies(dlg) : dlg.DoModal();
}

void CMassTransferDlg::onAdd() {
    CSpeciesDlg dlg(this);
    dlg.captionText = "Add New Species"; // 59772
    // Nothing is created before this point, so a cancelled dialog leaves the list untouched.
    if (run(dlg) != tn::ui::IDOK) return;
    auto s = std::make_unique<CSpecies>();
    s->name = dlg.speciesName.toStdString();
    s->setValues(dlg.initialConcentration, dlg.partitionCoefficient, dlg.solidDiffusivity, dlg.liquidDiffusivity);
    s->solutalExpansion = dlg.solutalExpansion;
    // Ownership passes to `working`; `s` is empty afterwards.
    working.addSpecies(std::move(s));
    fillList();
}

void CMassTransferDlg::onProperties() {
    const int row = list()->GetSelectedRow();
    // Without a selected row the pointer is null and no dialog opens.
    auto* s = row >= 0 ? reinterpret_cast<CSpecies*>(list()->GetItemData(row)) : nullptr;
    if (s) {
        CSpeciesDlg dlg(this);
        dlg.captionText = QString("%1's Properties").arg(QString::fromStdString(s->name)); // 59614
        // The dialog gets copies of the values, so the species changes only after OK.
        dlg.speciesName = QString::fromStdString(s->name);
        dlg.initialConcentration = s->initialConcentration;
        dlg.partitionCoefficient = s->partitionCoefficient;
        dlg.solidDiffusivity = s->diffusivityInSolid;
        dlg.liquidDiffusivity = s->diffusivityInLiquid;
        dlg.solutalExpansion = s->solutalExpansion;
        if (run(dlg) == tn::ui::IDOK) {
            s->setValues(dlg.initialConcentration, dlg.partitionCoefficient, dlg.solidDiffusivity,
                         dlg.liquidDiffusivity);
            s->name = dlg.speciesName.toStdString();
            // Set on its own, since setValues takes just the two coefficients and the two
            // diffusivities.
            s->solutalExpansion = dlg.solutalExpansion;
        }
    }
    fillList();
}

void CMassTransferDlg::onDelete() {
    CTnListCtrl* l = list();
    // The selected species are gathered before the first one is removed. Working with pointers
    // means no row numbers shift: with rows 0 and 2 of three selected, the two removals can't hit
    // the wrong species.
    std::vector<const CSpecies*> gone;
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->GetItemState(r, tn::ui::LVIS_SELECTED)) gone.push_back(reinterpret_cast<const CSpecies*>(l->GetItemData(r)));
    for (const CSpecies* s : gone)
        working.removeSpecies(s);
    fillList();
}

void CMassTransferDlg::onDeleteAll() {
    // An empty list asks no question.
    if (list()->GetItemCount() == 0) return;
    if (tn::ui::AfxMessageBox(kDeleteAll, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES) return;
    working.clearSpecies();
    fillList();
}

void CMassTransferDlg::OnOK() {
    // If a control can't be read, the dialog stays open and nothing is stored.
    if (!UpdateData(true)) return;
    if (CPrepData* prep = GetActivePrepData(); prep && prep->segregation) {
        // The flag and the length live in the dialog's own members until now and must go into the
        // copy before it is assigned to the project. Without a project the dialog just closes.
        working.enable = enable ? 1 : 0;
        working.SDAS = sdas;
        *prep->segregation = working;
    }
    EndOK();
}

} // namespace tn::setup
