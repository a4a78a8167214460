/*
 * Fills the primary list once from the entity pool and refills the partner list from the contact
 * pool whenever the primary selection changes. primaryRows_ and secondaryRows_ run parallel to the
 * rows of the two lists, so a row index leads back to its entity. surfacePairs is the state that
 * outlives a refill: fillSecondary reads it to set the check boxes, and a click on a box writes it
 * through onSecondaryChanged. refilling_ is raised while the code itself changes the lists, so
 * their signals are not taken for user actions.
 */
#include "setup/dialogs/surfacebrowsedlg.h"

#include "platform/ui/listctrl.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/process/cyclic.h"

#include <algorithm>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Primary Entity", 7, 7, 130, 9},
    {Ctl::Custom, CSurfaceBrowseDlg::IDC_PRIMARY, "", 7, 18, 140, 120},
    {Ctl::Static, IDC_STATIC, "Secondary Entity", 155, 7, 130, 9},
    {Ctl::Custom, CSurfaceBrowseDlg::IDC_SECONDARY, "", 155, 18, 140, 120},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 191, 144, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 245, 144, 50, 14},
};
// clang-format on

tn::ui::ListCtrl* MakeList() {
    auto* list = new tn::ui::ListCtrl;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderHidden(true);
    return list;
}

QString TypeText(const CPrepEntity& e) {
    return QString::fromStdString(CEntityTypeNames::instance().getName(e.kind, e.part));
}

// Returns the index of the appended row, which fillSecondary needs to reach the item for its check
// box.
int AddRow(tn::ui::ListCtrl* list, CPrepEntity* e) {
    const int row = list->InsertItem(list->GetItemCount(), QString::fromStdString(e->name));
    list->SetItemText(row, 1, TypeText(*e));
    list->SetItemData(row, reinterpret_cast<intptr_t>(e));
    return row;
}

} // namespace

CSurfaceBrowseDlg::CSurfaceBrowseDlg(const CSimEntityPool* pool, const CContactPool* contacts,
                                     QWidget* parent)
    : CBaseDlgEx("Surface Browse Dialog", 302, 165, kItems, parent), pool_(pool), contacts_(contacts),
      primary_(MakeList()), secondary_(MakeList()) {
    UseControl(IDC_PRIMARY, primary_);
    UseControl(IDC_SECONDARY, secondary_);
    connect(primary_, &QTreeWidget::itemSelectionChanged, this, [this] { fillSecondary(); });
    connect(secondary_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item) { onSecondaryChanged(item); });
}

bool CSurfaceBrowseDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    for (tn::ui::ListCtrl* list : {primary_, secondary_}) {
        list->InsertColumn(0, "", 100);
        list->InsertColumn(1, "", 100);
    }
    // Keeps selection signals raised during the fill from running fillSecondary on a half-built
    // list.
    refilling_ = true;
    for (std::size_t i = 0; pool_ && i < pool_->size(); ++i) {
        CPrepEntity* e = pool_->at(i);
        if (e->kind == ENTITY_NOTYPE || e->kind == ENTITY_CHANNEL) continue;
        AddRow(primary_, e);
        primaryRows_.push_back(e);
    }
    refilling_ = false;
    if (!primaryRows_.empty())
        primary_->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                               tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    // Needed when no selection signal came, as with an empty pool; a second run does no harm
    // because the list is cleared first.
    fillSecondary();
    return true;
}

// Null when no row is selected; both callers then leave surfacePairs untouched.
CPrepEntity* CSurfaceBrowseDlg::selectedPrimary() const {
    const int row = primary_->GetSelectedRow();
    return row >= 0 && row < int(primaryRows_.size()) ? primaryRows_[row] : nullptr;
}

void CSurfaceBrowseDlg::fillSecondary() {
    if (refilling_) return;
    refilling_ = true;
    secondary_->DeleteAllItems();
    secondaryRows_.clear();
    const CPrepEntity* primary = selectedPrimary();
    for (std::size_t i = 0; primary && contacts_ && i < contacts_->size(); ++i) {
        const CBoundary* c = contacts_->at(i);
        CPrepEntity* a = c->getFirstEntity();
        CPrepEntity* b = c->getSecondEntity();
        // A contact with the air or a vanished entity has no partner to spray.
        if (!a || !b) continue;
        if (a->kind == ENTITY_CHANNEL || b->kind == ENTITY_CHANNEL) continue;
        if (a->kind == ENTITY_CAST && b->kind == ENTITY_CAST) continue;
        // Takes the side opposite the primary, whichever end of the contact the primary is on;
        // null means the contact does not involve it.
        CPrepEntity* other = a == primary ? b : b == primary ? a : nullptr;
        if (!other) continue;
        const int row = AddRow(secondary_, other);
        // With primary 3 and partner 5 the key is 5 x 65536 + 3 = 327683; seen from 5 it is
        // 196613, so the two sides are checked separately.
        const int32_t pair = PackEntityPair(primary->number, other->number);
        const bool on = std::find(surfacePairs.begin(), surfacePairs.end(), pair) != surfacePairs.end();
        // Setting the check emits itemChanged; refilling_ makes onSecondaryChanged ignore it,
        // since this row is not yet in secondaryRows_.
        secondary_->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        secondaryRows_.push_back(other);
    }
    refilling_ = false;
}

void CSurfaceBrowseDlg::onSecondaryChanged(QTreeWidgetItem* item) {
    const CPrepEntity* primary = selectedPrimary();
    if (refilling_ || !primary || !item) return;
    const int row = secondary_->indexOfTopLevelItem(item);
    if (row < 0 || row >= int(secondaryRows_.size())) return;
    const int32_t pair = PackEntityPair(primary->number, secondaryRows_[row]->number);
    const auto at = std::find(surfacePairs.begin(), surfacePairs.end(), pair);
    // itemChanged also reports changes other than the check, so the pair is added only when absent
    // and erased only when present.
    if (item->checkState(0) == Qt::Checked) {
        if (at == surfacePairs.end()) surfacePairs.push_back(pair);
    } else if (at != surfacePairs.end()) {
        surfacePairs.erase(at);
    }
}

} // namespace tn::setup
