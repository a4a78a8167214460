/*
 * Lets the user order a pool's entity types, and the entities inside one type, by swapping rows of
 * a list. At opening the pool's type table and the creationOrder of its entities are copied, and
 * the entities are split into per-type lists. A move swaps two rows and at once writes row numbers
 * into the pool, so closing with OK needs no further store here, while Cancel writes the copies
 * back. What a row's item data holds depends on the tab in tab_: a type number on MAIN, an entity
 * pointer elsewhere.
 */
#include "setup/dialogs/entitypriordlg.h"

#include "platform/ui/listctrl.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"

#include <QTabBar>

#include <algorithm>
#include <limits>
#include <numeric>

namespace tn::setup {

using tn::ui::Ctl;

namespace {

// The two Custom entries only reserve a place; the constructor supplies their widgets. The tab
// strip starts at 7 and is 14 high, so it ends at 21, exactly where the list begins.
const tn::ui::DlgItem kItems[] = {
    {Ctl::Custom, IDC_PRIORITY_TAB, "", 7, 7, 216, 14},
    {Ctl::Custom, IDC_PRIORITY_LIST, "", 7, 21, 216, 140},
    {Ctl::Button, IDC_PRIORITY_UP, "Move &Up", 7, 167, 50, 14},
    {Ctl::Button, IDC_PRIORITY_DOWN, "Move &Down", 61, 167, 50, 14},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 173, 167, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 119, 167, 50, 14, tn::ui::DS_HIDDEN},
};

constexpr int kTabCount = 6; // MAIN and the types 1-5; EXOTHERMIC entities have no tab

} // namespace

CEntityPriorDlg::CEntityPriorDlg(EntityProjectAccess project, QWidget* parent)
    : CBaseDlgEx("Entity Priority", 230, 188, kItems, parent), project_(std::move(project)) {
    auto* tabs = new QTabBar();
    // The order matters: a tab's index is used as the entity type whose list it shows.
    for (const char* title : {"MAIN", "CAST", "MOLD", "INSERTED", "ATTACHED", "CHANNEL"})
        tabs->addTab(title);
    UseControl(IDC_PRIORITY_TAB, tabs);
    UseControl(IDC_PRIORITY_LIST, SingleRowList(new tn::ui::ListCtrl()));
    On(tn::ui::Notify::Clicked, IDC_PRIORITY_UP, [this] { moveUp(); });
    On(tn::ui::Notify::Clicked, IDC_PRIORITY_DOWN, [this] { moveDown(); });
}

CEntityPriorDlg::~CEntityPriorDlg() = default;

tn::ui::ListCtrl* CEntityPriorDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_PRIORITY_LIST);
}

bool CEntityPriorDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "Name", 120); // 59754
    l->InsertColumn(1, "Type", 130); // 59765
    const EntityProject project = project_ ? project_() : EntityProject{};
    // Without a project or document pool_ is null; the dialog then opens with an empty list, and
    // storing and cancelling write nothing.
    pool_ = project.doc ? &project.doc->entityPool() : nullptr;
    if (pool_) {
        std::copy(std::begin(pool_->priorityTable), std::end(pool_->priorityTable), savedTable_.begin());
        for (const auto& e : pool_->entities) {
            savedOrder_.emplace_back(e.get(), e->creationOrder);
            // An entity whose type is out of range is still saved for Cancel but joins no list,
            // since its type cannot index byType_.
            if (e->type >= 0 && e->type < kEntityTypeCount) byType_[size_t(e->type)].push_back(e.get());
        }
    }
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    auto* tabs = GetDlgItemAs<QTabBar>(IDC_PRIORITY_TAB);
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    // The bar selected its first tab when that was added, before the connection above, so no
    // signal fills the first list.
    showTab(0);
    return true;
}

void CEntityPriorDlg::showTab(int tab) {
    if (tab < 0 || tab >= kTabCount) return;
    tab_ = tab;
    if (auto* tabs = GetDlgItemAs<QTabBar>(IDC_PRIORITY_TAB); tabs && tabs->currentIndex() != tab) {
        // Unblocked, setCurrentIndex would emit currentChanged and enter showTab a second time.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(tab);
    }
    tn::ui::ListCtrl* l = list();
    // Clearing and filling must not run updateButtons on a half-built list; it is called once at
    // the end.
    const QSignalBlocker quiet(l);
    l->DeleteAllItems();
    const CEntityTypeNames& names = CEntityTypeNames::instance();
    if (tab == 0) {
        if (pool_) {
            // Types 1-6 in priority order. A table that is no permutation (a damaged file) still
            // gives every type one row: ties go by type.
            std::vector<int> types(kEntityTypeCount - 1);
            std::iota(types.begin(), types.end(), 1);
            // With priorities 2, 0, 1, 3, 4, 5 for types 1 to 6, the rows become 2, 3, 1, 4, 5, 6.
            std::stable_sort(types.begin(), types.end(), [this](int a, int b) {
                return pool_->priorityTable[a] < pool_->priorityTable[b];
            });
            for (int t : types) {
                const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(names.typeAt(t)));
                l->SetItemData(row, t);
            }
        }
    } else {
        for (CEntity* e : byType_[size_t(tab)]) {
            const int row = l->InsertItem(l->GetItemCount(), QString::fromStdString(e->name));
            l->SetItemText(row, 1, QString::fromStdString(names.getName(e->type, e->part)));
            l->SetItemData(row, reinterpret_cast<intptr_t>(e));
        }
    }
    updateButtons();
}

void CEntityPriorDlg::updateButtons() {
    tn::ui::ListCtrl* l = list();
    const int count = l->GetItemCount();
    const int row = l->GetSelectedRow();
    // With nothing selected row is negative and both buttons stay enabled on a non-empty list;
    // move() then returns early. With 3 rows, row 0 disables Up and row 2 disables Down.
    EnableDlgItem(IDC_PRIORITY_UP, count > 0 && row != 0);
    EnableDlgItem(IDC_PRIORITY_DOWN, count > 0 && (row < 0 || row != count - 1));
}

void CEntityPriorDlg::move(int step) {
    tn::ui::ListCtrl* l = list();
    const int row = l->GetSelectedRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= l->GetItemCount()) return;
    for (int c = 0; c < 2; ++c) {
        const QString text = l->GetItemText(row, c);
        l->SetItemText(row, c, l->GetItemText(other, c));
        l->SetItemText(other, c, text);
    }
    // The item data has to travel with the texts, because storeOrder reads only the data.
    const intptr_t data = l->GetItemData(row);
    l->SetItemData(row, l->GetItemData(other));
    l->SetItemData(other, data);
    // The selection follows the moved entry, so repeated clicks carry the same entry further.
    l->SetItemState(row, 0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    l->SetItemState(other, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                    tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    storeOrder();
    updateButtons();
}

void CEntityPriorDlg::storeOrder() {
    if (!pool_) return;
    tn::ui::ListCtrl* l = list();
    if (tab_ == 0) {
        int32_t table[kEntityTypeCount];
        // A type without a row keeps the largest value. If the rows hold types 2, 1, 3, 4, 5, 6,
        // type 2 gets 0 and type 1 gets 1.
        std::fill(std::begin(table), std::end(table), std::numeric_limits<int32_t>::max());
        for (int row = 0; row < l->GetItemCount(); ++row) {
            const intptr_t type = l->GetItemData(row);
            if (type >= 0 && type < kEntityTypeCount) table[type] = row;
        }
        std::copy(std::begin(table), std::end(table), pool_->priorityTable);
        return;
    }
    for (int row = 0; row < l->GetItemCount(); ++row) {
        auto* e = reinterpret_cast<CEntity*>(l->GetItemData(row));
        if (pool_->contains(e)) e->creationOrder = row;
    }
}

void CEntityPriorDlg::OnCancel() {
    // The moves stored their priorities as they went; leaving without Close keeps none.
    if (pool_) {
        std::copy(savedTable_.begin(), savedTable_.end(), pool_->priorityTable);
        // Membership is tested before the pointer is dereferenced, so an entity the pool does not
        // hold is skipped.
        for (const auto& [e, order] : savedOrder_)
            if (pool_->contains(e)) e->creationOrder = order;
    }
    CBaseDlgEx::OnCancel();
}

} // namespace tn::setup
