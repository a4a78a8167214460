/*
 * Lists the entities of the active project and lets the user open the properties of one, delete it
 * or delete them all. Each row keeps its entity's address, and the handlers fetch the project
 * again through project_ when they act, so a row's entity is used only after the current pool
 * confirms it. After a change the documents are marked modified, the model is updated and the rows
 * are rebuilt or emptied. Deleting is refused while the model has a mesh.
 */
#include "setup/dialogs/entitydlg.h"

#include "platform/ui/document.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/entitypropdlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"

#include <QHeaderView>
#include <QTabBar>

namespace tn::setup {

using tn::ui::Ctl;

namespace {

const tn::ui::DlgItem kItems[] = {
    {Ctl::Custom, IDC_ENTITY_LIST_TAB, "", 7, 7, 286, 14},
    {Ctl::Custom, IDC_ENTITY_LIST, "", 7, 21, 286, 146},
    {Ctl::Button, IDC_ENTITY_LIST_PROPERTIES, "&Properties", 7, 173, 50, 14},
    {Ctl::Button, IDC_ENTITY_LIST_DELETE, "&Delete", 61, 173, 50, 14},
    {Ctl::Button, IDC_ENTITY_LIST_DELETE_ALL, "Delete All", 115, 173, 50, 14},
    {Ctl::Button, IDC_ENTITY_LIST_CLONE, "&Clone", 169, 173, 50, 14, tn::ui::DS_HIDDEN},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 243, 173, 50, 14},
};

} // namespace

void EntityProject::MarkModified() const {
    if (doc) doc->SetModifiedFlag(true);
    if (shellDoc) shellDoc->SetModifiedFlag(true);
}

QString UndoMeshingFirstText() {
    return "Please undo meshing first, before you change the domain.";
}

// With header clicks off, the rows keep pool order and the numbers in the first column stay in
// sequence. Single selection suits selectedEntity, which reads one row.
tn::ui::ListCtrl* SingleRowList(tn::ui::ListCtrl* list) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setSectionsClickable(false);
    return list;
}

CEntityDlg::CEntityDlg(EntityProjectAccess project, QWidget* parent)
    : CBaseDlgEx("Entity", 300, 194, kItems, parent), project_(std::move(project)) {
    // The entity's property tabs as every other caller opens them (the program installs the runner).
    showProperties = [](CEntity& e, QWidget*) { return e.showPropertyTabs(); };
    auto* tabs = new QTabBar();
    tabs->addTab("Entity"); // string 59680
    UseControl(IDC_ENTITY_LIST_TAB, tabs);
    UseControl(IDC_ENTITY_LIST, SingleRowList(new tn::ui::ListCtrl()));
    On(tn::ui::Notify::Clicked, IDC_ENTITY_LIST_PROPERTIES, [this] { OnProperties(); });
    On(tn::ui::Notify::Clicked, IDC_ENTITY_LIST_DELETE, [this] { OnDelete(); });
    On(tn::ui::Notify::Clicked, IDC_ENTITY_LIST_DELETE_ALL, [this] { OnDeleteAll(); });
}

CEntityDlg::~CEntityDlg() = default;

tn::ui::ListCtrl* CEntityDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITY_LIST);
}

// Fills project for the caller and, if asked, the mesh flag. A non-null result implies that
// project.doc is set, which is why callers go on to use it untested.
CGeomEntityPool* CEntityDlg::pool(EntityProject& project, bool* meshed) {
    project = project_ ? project_() : EntityProject{};
    if (meshed) *meshed = project.doc && project.doc->mesh() != nullptr;
    return project.doc ? &project.doc->entityPool() : nullptr;
}

bool CEntityDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    // Strings 32992, 59754, 59681, 59682, 59764.
    l->InsertColumn(0, "No", 30);
    l->InsertColumn(1, "Name", 85);
    l->InsertColumn(2, "Type1", 90);
    l->InsertColumn(3, "Type2", 75);
    l->InsertColumn(4, "ID", 75);
    fillList();
    return true;
}

void CEntityDlg::fillList() {
    tn::ui::ListCtrl* l = list();
    l->DeleteAllItems();
    EntityProject project;
    CGeomEntityPool* p = pool(project);
    if (!p) return;
    const CEntityTypeNames& names = CEntityTypeNames::instance();
    int row = 0;
    for (const auto& e : p->entities) {
        l->InsertItem(row, QString::number(row + 1));
        l->SetItemText(row, 1, QString::fromStdString(e->name));
        l->SetItemText(row, 2, QString::fromStdString(names.typeAt(e->type)));
        l->SetItemText(row, 3, QString::fromStdString(names.partAt(e->part)));
        l->SetItemText(row, 4, QString::number(e->id));
        // The address is borrowed: the pool owns the entity, so the row goes stale once the entity
        // is removed, and the list must then be refilled.
        l->SetItemData(row, reinterpret_cast<intptr_t>(e.get()));
        ++row;
    }
}

// Gives null for no selection, no project or a row whose entity is gone. The address is checked
// against the pool before the handlers read through it.
CEntity* CEntityDlg::selectedEntity() {
    const int row = list()->GetSelectedRow();
    if (row < 0) return nullptr;
    EntityProject project;
    CGeomEntityPool* p = pool(project);
    auto* e = reinterpret_cast<CEntity*>(list()->GetItemData(row));
    // A row names an entity only while the pool still holds it.
    return p && p->contains(e) ? e : nullptr;
}

void CEntityDlg::OnProperties() {
    CEntity* e = selectedEntity();
    if (!e || !showProperties) return;
    // Any result but OK leaves the project unmarked and the rows as they are.
    if (showProperties(*e, this) != tn::ui::IDOK) return;
    // The tabs wrote the entity: the project is changed and its lists show the new name.
    EntityProject project;
    // The project is fetched anew here, after the property dialog has run, rather than held across
    // it.
    if (pool(project)) {
        project.MarkModified();
        project.doc->updateAfterModelChange(0);
    }
    fillList();
}

void CEntityDlg::OnDelete() {
    CEntity* e = selectedEntity();
    if (!e) return;
    EntityProject project;
    bool meshed = false;
    CGeomEntityPool* p = pool(project, &meshed);
    // The mesh test comes before the question, so the user is not asked to confirm something that
    // is then refused.
    if (meshed) {
        tn::ui::AfxMessageBox(UndoMeshingFirstText(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    const QString ask = QString("Do you want to delete '%1'").arg(QString::fromStdString(e->name)); // 59550
    if (tn::ui::AfxMessageBox(ask, tn::ui::MB_OKCANCEL) != tn::ui::IDOK) return;
    // From here e must not be used; its name was copied into the question beforehand.
    // ValidateCycleEvents runs after the removal and so meets the reduced pool, and fillList drops
    // the row that still holds the old address.
    p->removeEntity(e);
    project.doc->ValidateCycleEvents();
    project.MarkModified();
    project.doc->updateAfterModelChange(0);
    if (project.recentreViews) project.recentreViews();
    fillList();
}

// With no project or an empty pool it returns without a message and the dialog stays open.
void CEntityDlg::OnDeleteAll() {
    EntityProject project;
    bool meshed = false;
    CGeomEntityPool* p = pool(project, &meshed);
    if (!p || p->entities.empty()) return;
    if (meshed) {
        tn::ui::AfxMessageBox(UndoMeshingFirstText(), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    if (tn::ui::AfxMessageBox("Do you really want to delete all entities?", tn::ui::MB_OKCANCEL) !=
        tn::ui::IDOK)
        return; // 59551
    p->deleteAll();
    // The empty pool renumbers (telling the document) and takes an empty box, as one delete does.
    p->sortAndRenumber();
    p->updateBounds();
    project.doc->ValidateCycleEvents();
    project.doc->updateAfterModelChange(0);
    if (project.recentreViews) project.recentreViews();
    project.MarkModified();
    // The rows still hold the addresses of deleted entities, so they are emptied before the dialog
    // ends. Deleting a single entity, by contrast, refills the list and keeps the dialog open.
    list()->DeleteAllItems();
    EndOK();
}

} // namespace tn::setup
