/*
 * Fills a list with the entities of the project's pool and merges the checked ones into the entity
 * of the selected row. Rows carry the address of their entity as item data, and both the colour
 * column and the merge turn that number back into a CEntity. The project is not held: the accessor
 * is asked again when the list is filled and when the merge starts.
 */
#include "setup/dialogs/mergeentitydlg.h"

#include "common/controls/listctrl.h"
#include "platform/ui/ddx.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"

namespace tn::setup {

using tn::ui::Ctl;

namespace {

const tn::ui::DlgItem kItems[] = {
    {Ctl::Custom, IDC_MERGE_LIST, "", 7, 7, 216, 130},
    {Ctl::Check, IDC_MERGE_SELECT_ALL, "Select All", 7, 143, 60, 10},
    {Ctl::DefButton, IDC_MERGE, "&Merge", 119, 141, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 173, 141, 50, 14},
};

// The low byte is red, so 0x0080FF gives red 255, green 128 and blue 0. The row's data must be the
// address of a live entity, since it is read here without a check.
QColor EntityColour(intptr_t data) {
    const uint32_t c = reinterpret_cast<const CEntity*>(data)->color; // 0xBBGGRR
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

CMergeEntityDlg::CMergeEntityDlg(EntityProjectAccess project, QWidget* parent)
    : tn::ui::Dialog("Merge Entity", 230, 162, kItems, parent), project_(std::move(project)) {
    auto* l = new CColorListCtrl();
    SingleRowList(l);
    l->colorColumn = 1;
    l->colorOf = EntityColour;
    UseControl(IDC_MERGE_LIST, l);
    On(tn::ui::Notify::Clicked, IDC_MERGE_SELECT_ALL, [this] { OnSelectAll(); });
    On(tn::ui::Notify::Clicked, IDC_MERGE, [this] { OnMerge(); });
}

CMergeEntityDlg::~CMergeEntityDlg() = default;

CColorListCtrl* CMergeEntityDlg::list() {
    return GetDlgItemAs<CColorListCtrl>(IDC_MERGE_LIST);
}

void CMergeEntityDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_MERGE_SELECT_ALL, selectAll);
}

bool CMergeEntityDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    CColorListCtrl* l = list();
    l->InsertColumn(0, "", 25);
    l->InsertColumn(1, "Color", 25);
    l->InsertColumn(2, "Name", 140);
    l->InsertColumn(3, "Type", 100);
    const EntityProject project = project_ ? project_() : EntityProject{};
    // Without a document the dialog still opens, with its columns but no rows.
    if (!project.doc) return true;
    const CEntityTypeNames& names = CEntityTypeNames::instance();
    int row = 0;
    for (const auto& e : project.doc->entityPool().entities) {
        l->InsertItem(row, QString());
        l->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        l->SetItemText(row, 2, QString::fromStdString(e->name));
        l->SetItemText(row, 3, QString::fromStdString(names.getName(e->type, e->part)));
        // The address is borrowed; the pool keeps ownership of the entity.
        l->SetItemData(row, reinterpret_cast<intptr_t>(e.get()));
        ++row;
    }
    return true;
}

void CMergeEntityDlg::OnSelectAll() {
    // Brings the check box into selectAll before the loop below reads it.
    if (!UpdateData(true)) return;
    CColorListCtrl* l = list();
    for (int row = 0; row < l->GetItemCount(); ++row)
        l->topLevelItem(row)->setCheckState(0, selectAll ? Qt::Checked : Qt::Unchecked);
}

void CMergeEntityDlg::OnMerge() {
    CColorListCtrl* l = list();
    const int master = l->GetSelectedRow();
    // Selection and check mark are separate states of a row. The test for a negative row comes
    // first, so that no item is looked up at row -1.
    if (master < 0 || l->topLevelItem(master)->checkState(0) != Qt::Checked) {
        tn::ui::AfxMessageBox("Please select a master entity among the checked items."); // 59459
        return;
    }
    const EntityProject project = project_ ? project_() : EntityProject{};
    if (!project.doc) return;
    CGeomEntityPool& pool = project.doc->entityPool();
    auto* target = reinterpret_cast<CEntity*>(l->GetItemData(master));
    // Must precede the use of target->name in the question.
    if (!pool.contains(target)) return;
    std::vector<CEntity*> merged;
    for (int row = 0; row < l->GetItemCount(); ++row) {
        auto* e = reinterpret_cast<CEntity*>(l->GetItemData(row));
        // The master is left out so that it is not merged into itself: with A, B and C checked and
        // B selected, A and C go into B.
        if (row != master && l->topLevelItem(row)->checkState(0) == Qt::Checked && pool.contains(e))
            merged.push_back(e);
    }
    if (merged.empty()) return;
    const QString ask = QString("Do you really want to %1 selected %2 to '%3'?") // 59460
                            .arg(merged.size())
                            .arg(merged.size() > 1 ? "entities" : "entity")
                            .arg(QString::fromStdString(target->name));
    if (tn::ui::AfxMessageBox(ask, tn::ui::MB_OKCANCEL) != tn::ui::IDOK) return;
    pool.mergeEntities(target, &merged);
    // The property bar refills through the document's refresh (the opener refills the entity
    // set-up dialog).
    project.doc->updateAfterModelChange(0);
    EndDialog(tn::ui::IDOK);
}

} // namespace tn::setup
