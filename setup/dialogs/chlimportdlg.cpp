/*
 * Lets the user pair the set-up's channels with imported ones and records the choice without
 * touching any channel. OnInitDialog() fills both lists and starts every current row unassigned; a
 * right click then leads through showPopup() to onImport() or onClear(), which change `assignment`
 * and have writeCopyFrom() redraw the "Copy From" column. Row numbers double as indices into
 * `assignment`, entities_ and channels_, so the order of the rows must not change while the dialog
 * is open.
 */
#include "setup/dialogs/chlimportdlg.h"

#include "platform/base/numfmt.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/model/channels/channel.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QCursor>
#include <QMenu>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Current Channels", 7, 7, 150, 9},
    {Ctl::Custom, CImportChannelDlg::IDC_CURRENT, "", 7, 18, 200, 120},
    {Ctl::Static, IDC_STATIC, "Imported Channels", 214, 7, 150, 9},
    {Ctl::Custom, CImportChannelDlg::IDC_IMPORTED, "", 214, 18, 140, 120},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 250, 144, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 304, 144, 50, 14},
};
// clang-format on

tn::ui::ListCtrl* MakeList(QAbstractItemView::SelectionMode mode) {
    // Sorting stays off because rows are used as vector indices. The custom menu policy is what
    // makes Qt emit customContextMenuRequested, which the constructor connects to showPopup().
    auto* list = new tn::ui::ListCtrl;
    list->setSelectionMode(mode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

// Rows come back in ascending order, whatever order they were selected in.
std::vector<int> SelectedRows(const tn::ui::ListCtrl* list) {
    std::vector<int> rows;
    for (int r = 0; r < list->GetItemCount(); ++r)
        if (list->GetItemState(r, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED) rows.push_back(r);
    return rows;
}

// The rest of the list's client width after the fixed columns, or `fallback` when none is left.
int RestWidth(const tn::ui::ListCtrl* list, int used, int fallback) {
    // With 190 used, a viewport 280 wide leaves 90; one 180 wide would leave -10, so the fallback
    // is taken.
    const int rest = list->viewport()->width() - used;
    return rest > 0 ? rest : fallback;
}

} // namespace

// The imported channels are kept as plain pointers, so the caller must keep them alive as long as
// the dialog.
CImportChannelDlg::CImportChannelDlg(std::vector<CChannel*> imported, QWidget* parent)
    : Dialog("Import Channels", 361, 164, kItems, parent), channels_(std::move(imported)),
      current_(MakeList(QAbstractItemView::ExtendedSelection)),
      imported_(MakeList(QAbstractItemView::SingleSelection)) {
    UseControl(IDC_CURRENT, current_);
    UseControl(IDC_IMPORTED, imported_);
    connect(current_, &QWidget::customContextMenuRequested, this, [this] { showPopup(IDC_CURRENT); });
    connect(imported_, &QWidget::customContextMenuRequested, this, [this] { showPopup(IDC_IMPORTED); });
}

bool CImportChannelDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    current_->InsertColumn(0, "No", 30);
    current_->InsertColumn(1, "Name", 130);
    current_->InsertColumn(2, "ID", 30);
    current_->InsertColumn(3, "Copy From", RestWidth(current_, 190, 110));
    imported_->InsertColumn(0, "No", 30);
    imported_->InsertColumn(1, "Name", 130);
    imported_->InsertColumn(2, "ID", RestWidth(imported_, 160, 30));

    current_->DeleteAllItems();
    // Rows, entities_ and `assignment` are emptied and grown together, so index r means the same
    // channel in all three.
    assignment.clear();
    entities_.clear();
    CPrepData* prep = GetActivePrepData();
    if (prep && prep->simEntityPool)
        for (const auto& e : prep->simEntityPool->entities) {
            // Other kinds are skipped, so a row is not the entity's position in the pool;
            // entities_ keeps the link.
            if (!e || e->kind != ENTITY_CHANNEL) continue;
            const int row =
                current_->InsertItem(int(entities_.size()), QString::number(entities_.size() + 1));
            current_->SetItemText(row, 1, QString::fromStdString(e->name));
            current_->SetItemText(row, 2, QString::number(e->number));
            entities_.push_back(e.get());
            assignment.push_back(-1);
        }
    imported_->DeleteAllItems();
    // The condition counts entities of any kind, not just channels. With an empty pool the
    // imported list stays empty, so "&Import" can never be enabled.
    if (prep && prep->simEntityPool && prep->simEntityPool->size() > 0)
        for (size_t i = 0; i < channels_.size(); ++i) {
            const int row = imported_->InsertItem(int(i), QString::number(i + 1));
            imported_->SetItemText(row, 1, QString::fromStdString(channels_[i]->entityName));
            imported_->SetItemText(row, 2, QString::number(channels_[i]->entityNumber));
        }
    // Comes after both lists are filled, since it takes the names from the imported list.
    writeCopyFrom();
    return true;
}

void CImportChannelDlg::writeCopyFrom() {
    for (int r = 0; r < current_->GetItemCount() && size_t(r) < assignment.size(); ++r) {
        const int32_t k = assignment[size_t(r)];
        // An unassigned row gets an empty text, which wipes an earlier entry. The temporary string
        // lives until the whole expression ends, so c_str() stays valid during FormatC().
        current_->SetItemText(r, 3,
                              k < 0 ? QString()
                                    : QString::fromStdString(tn::FormatC(
                                          "%d - %s", k, imported_->GetItemText(k, 1).toStdString().c_str())));
    }
}

// Writes both results on each call, so the caller's starting values don't matter.
void CImportChannelDlg::popupStates(int listId, bool& canImport, bool& canClear) const {
    const bool currentSel = !SelectedRows(current_).empty();
    canImport = listId == IDC_IMPORTED && currentSel && !SelectedRows(imported_).empty();
    canClear = listId == IDC_CURRENT && currentSel;
}

void CImportChannelDlg::showPopup(int listId) {
    bool canImport = false, canClear = false;
    popupStates(listId, canImport, canClear);
    QMenu menu(this);
    menu.setTitle("Import Channel");
    QAction* import = menu.addAction("&Import");
    import->setData(int(ID_IMPORT));
    import->setEnabled(canImport);
    QAction* clear = menu.addAction("&Clear");
    clear->setData(int(ID_CLEAR));
    clear->setEnabled(canClear);
    // exec() blocks until the menu closes and returns null when it is dismissed, so neither branch
    // runs then.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == import) onImport();
    if (chosen == clear) onClear();
}

// Overwrites earlier choices of the selected current rows. Without an imported row it returns
// early, as front() needs at least one element.
void CImportChannelDlg::onImport() {
    const std::vector<int> from = SelectedRows(imported_);
    if (from.empty()) return;
    for (int r : SelectedRows(current_))
        if (size_t(r) < assignment.size()) assignment[size_t(r)] = from.front();
    writeCopyFrom();
}

// Works on the current list's selection alone; clearing a row already at -1 has no effect.
void CImportChannelDlg::onClear() {
    for (int r : SelectedRows(current_))
        if (size_t(r) < assignment.size()) assignment[size_t(r)] = -1;
    writeCopyFrom();
}

} // namespace tn::setup
