/*
 * Lets the user change materials on working copies and writes them to the entities only on OK.
 * OnInitDialog copies the material of each non-channel entity of the active set-up, so a list row,
 * an entity pointer and a working material share one index. New data comes from a material
 * database, from the module's curves or from a hand-edited curve, and is checked before it is
 * kept. CAST rows can be made to follow each other's material. OnOK must run CheckContacts first,
 * because that step lends the working materials to the entities and takes them back if the user
 * declines.
 */
#include "setup/dialogs/setmaterialdlg.h"

#include "common/db/dbconvert.h"
#include "platform/base/numfmt.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/matdbdlg.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/thermalpages.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/modulecurves.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/preference.h"
#include "setup/persist/prepdata.h"
#include "platform/base/fileio.h"

#include <QApplication>
#include <QComboBox>
#include <QTabBar>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tn::setup {

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;

// The Custom entries get their widgets in the constructor through UseControl. OK starts disabled
// and is released by UpdateOkButton.
const DlgItem kItems[] = {
    {Ctl::Custom, CSetMaterialDlg::IDC_TAB, "", 7, 7, 420, 14},
    {Ctl::Custom, CSetMaterialDlg::IDC_ENTITIES, "", 7, 24, 420, 110},
    {Ctl::Static, tn::ui::IDC_STATIC, "Material Properties", 7, 140, 120, 8},
    {Ctl::Custom, CSetMaterialDlg::IDC_PROPERTIES, "", 7, 150, 420, 120},
    {Ctl::DropList, CSetMaterialDlg::IDC_SOURCE, "", 7, 277, 120, 60},
    {Ctl::Button, CSetMaterialDlg::IDC_DATABASE, "&Database", 132, 276, 60, 14},
    {Ctl::Button, tn::ui::IDOK, "OK", 313, 276, 55, 14, tn::ui::DS_DISABLED},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 372, 276, 55, 14},
};

// The order is significant: the combo index is stored in `source` and compared as a number, 0
// general, 1 user, 2 module.
const char* const kSources[] = {"General Database", "User Database", "KELVRA Module"};
const char* const kNoUserDatabase =
    "There is no 'User Database' file.\nPlease make sure the path(File::Preference::Database).";
const char* const kTdbExists = "Imported TDB File is exist already.\nWill you open TDB file?";
// The placeholders in these messages are filled by QString::arg where they are shown, so their
// number has to match the arguments there.
const char* const kImportNotice = "Import to new version.\n\nCurrent : %1\nNew : %2";
const char* const kImportFailed = "Failed to import";
const char* const kGroupRefused = "%1 group can not be choosen, Please select another group.";
const char* const kHtcResetQuestion = "If material is changed, HTC information will be reset. Proceed?";
const char* const kCopyToCast =
    "CAST Entity must have the same material properties.\nDo you want to copy the selected material to "
    "other CAST entity?";
const char* const kHtcDefaultQuestion =
    "If material is changed, some HTC values will be set to the default value. Proceed?";
const char* const kNeedMaterial =
    "User have to set specific material to use KELVRA module.\n(recommand : same alloy system)";
const char* const kConductivityDropped =
    "Only one thermal conductivity curve can be taken: \"%1\" is applied, not: %2.";
const char* const kModuleCurvesRefused = "The curves were not applied.\n\n%1";
const char* const kMaterialRefused = "The material was not applied; the entities keep theirs.\n\n%1";
const char* const kCurveRefused = "The curve was not changed.\n\n%1";

} // namespace

// ---- the legacy database ---------------------------------------------------------------------

fs::path LegacyDatabaseTarget(const fs::path& path) {
    std::string ext = path.extension().string();
    // The extension is compared in lower case, so "Mat.MDB" yields "Mat.tdb", while "Mat.tdb"
    // yields an empty path, which the caller reads as nothing to convert. The lambda takes
    // unsigned char because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".mdb") return {};
    fs::path target = path;
    target.replace_extension(".tdb");
    return target;
}

// True only once the converted file carries the target's name. An empty `convert` selects the
// built-in converter; a caller can pass another one.
bool ImportLegacyDatabase(const fs::path& oldPath, const fs::path& target,
                          const std::function<bool(const fs::path&, const fs::path&)>& convert) {
    // The conversion writes into whatever file it is given: a fresh temporary beside the
    // target, so the target is replaced whole or not at all.
    const fs::path temp = tn::MakeUniqueFile(target.parent_path(), target.filename().string() + ".tmp");
    if (temp.empty()) return false;
    std::error_code ec;
    fs::remove(temp, ec); // the converter creates its file; an empty one is no database
    const bool ok = convert ? convert(oldPath, temp) : tn::db::ConvertLegacyMaterialDatabase(oldPath, temp);
    // The rename stays within one directory, so it needs no copy between file systems. On success
    // it clears `ec`, so an error left by the earlier remove does not count as a failure.
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// ---- the dialog ------------------------------------------------------------------------------

std::function<void()>& CSetMaterialDlg::AfterApply() {
    // One hook shared by all instances of the dialog. It is returned by reference so that callers
    // can assign it, and it may be empty, which OnOK tests before calling.
    static std::function<void()> hook;
    return hook;
}

// `module_` can be null when the module cannot be created. The databases still work then, and each
// use of the module tests the pointer first.
CSetMaterialDlg::CSetMaterialDlg(QWidget* parent)
    : tn::ui::Dialog("Material Setting", 434, 297, kItems, parent), module_(tn::kelvra::CreateKelvraModule()),
      general_(std::make_unique<GeneralConnectionScope>()) {
    UseControl(IDC_TAB, new QTabBar());
    UseControl(IDC_ENTITIES, new tn::ui::ListCtrl());
    UseControl(IDC_PROPERTIES, new tn::ui::ListCtrl());
}

CSetMaterialDlg::~CSetMaterialDlg() {
    // The module's result window is a child of this dialog; it goes before the module.
    if (module_ && module_->Graph_IsValid()) module_->Graph_Hide();
    // OnDatabase hands the module a pointer to this dialog; it is withdrawn here so that the
    // module does not keep it after the dialog is gone.
    if (module_) module_->SetExportInterface(nullptr);
}

tn::ui::ListCtrl* CSetMaterialDlg::EntityList() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_ENTITIES);
}
tn::ui::ListCtrl* CSetMaterialDlg::PropertyList() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_PROPERTIES);
}

// The signals are connected last, after the lists are filled and the first row is selected, so the
// set-up itself runs neither the selection handler nor its source check. RefreshProperties and
// UpdateOkButton are therefore called by hand.
bool CSetMaterialDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SOURCE);
    for (const char* s : kSources)
        combo->addItem(s);
    combo->setCurrentIndex(0);
    source = 0;

    tn::ui::ListCtrl* e = EntityList();
    const struct {
        const char* title;
        int width;
    } entityColumns[] = {{"No", 28}, {"Name", 100}, {"Type", 90}, {"Material", 80}, {"Group", 110}, {"Spec.", 64}};
    for (int c = 0; c < 6; ++c)
        e->InsertColumn(c, entityColumns[c].title, entityColumns[c].width);
    e->setSelectionMode(QAbstractItemView::ExtendedSelection);
    e->setSelectionBehavior(QAbstractItemView::SelectRows);
    e->setRootIsDecorated(false);
    tn::ui::ListCtrl* p = PropertyList();
    const struct {
        const char* title;
        int width;
    } propertyColumns[] = {{"No", 28}, {"Property Name", 180}, {"Value", 130}, {"Unit", 130}};
    for (int c = 0; c < 4; ++c)
        p->InsertColumn(c, propertyColumns[c].title, propertyColumns[c].width);
    p->setSelectionMode(QAbstractItemView::SingleSelection);
    p->setSelectionBehavior(QAbstractItemView::SelectRows);
    p->setRootIsDecorated(false);
    GetDlgItemAs<QTabBar>(IDC_TAB)->addTab(" Material ");

    // `entities` borrows pointers from the set-up's pool, while `materials` holds copies. Both are
    // pushed together and must keep the same length and order, since a row number indexes either
    // one. Without an active set-up both stay empty.
    if (CPrepData* prep = ThermalActivePrep())
        for (const auto& ent : prep->simEntityPool->entities) {
            if (ent->kind == ENTITY_CHANNEL) continue;
            entities.push_back(ent.get());
            materials.push_back(ent->getMaterialInfo());
        }
    filling_ = true;
    for (size_t i = 0; i < entities.size(); ++i) {
        e->InsertItem(int(i), QString::fromStdString(tn::FormatC("%d", int(i) + 1)));
        e->SetItemData(int(i), intptr_t(i));
        FillEntityRow(int(i));
    }
    // The row number here is also the curve index: RefreshProperty and EditProperty use it
    // directly on `curves`, `userSet` and the unit tables, so these rows must not be sorted or
    // filtered.
    for (int i = 0; i < CMaterialInfo::kCurveCount; ++i) {
        p->InsertItem(i, QString::fromStdString(tn::FormatC("%d", i + 1)));
        p->SetItemText(i, 1, MaterialDisplayName(CMatDBDlg::PropertyRows()[size_t(i)].shown));
    }
    filling_ = false;
    FitEntityColumns();
    if (!entities.empty()) {
        currentRow = 0;
        e->setCurrentItem(e->topLevelItem(0));
        e->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    }
    RefreshProperties();
    UpdateOkButton();

    connect(e, &QTreeWidget::itemSelectionChanged, this, [this, e] {
        if (filling_) return;
        // The current item need not be selected. If rows 1, 3 and 5 are selected and a Ctrl-click
        // drops row 5, the current item is 5 but `currentRow` becomes the first of the remaining
        // rows. With nothing selected `currentRow` keeps its value, so the property list goes on
        // showing that entity.
        const int row = e->indexOfTopLevelItem(e->currentItem());
        const std::vector<int> selected = SelectedRows();
        if (row >= 0 && std::find(selected.begin(), selected.end(), row) != selected.end())
            currentRow = row;
        else if (!selected.empty())
            currentRow = selected.front();
        RefreshProperties();
        // Whether the module may be used depends on the selected rows, so the button is judged
        // again after each change of selection.
        CheckSource();
    });
    connect(e, &QTreeWidget::itemDoubleClicked, this, [this] { OnDatabase(); });
    connect(p, &QTreeWidget::itemDoubleClicked, this,
            [this, p](QTreeWidgetItem* item) { EditProperty(p->indexOfTopLevelItem(item)); });
    On(tn::ui::Notify::SelChange, IDC_SOURCE, [this, combo] {
        source = combo->currentIndex();
        CheckSource();
    });
    On(tn::ui::Notify::Clicked, IDC_DATABASE, [this] { OnDatabase(); });
    // Only a tooltip is set; the button stays usable because the two databases do not need the
    // module.
    if (!module_)
        GetDlgItem(IDC_DATABASE)->setToolTip(
            QString("The KELVRA module is not available: %1").arg(QString::fromStdString(tn::kelvra::KelvraModuleProblem())));
    return true;
}

std::vector<int> CSetMaterialDlg::SelectedRows() {
    return SelectedListRows(EntityList());
}

// Out-of-range rows, including a `currentRow` of -1, simply count as not CAST.
bool CSetMaterialDlg::IsCast(int row) const {
    return row >= 0 && size_t(row) < entities.size() && entities[size_t(row)]->kind == ENTITY_CAST;
}

// The texts come from the working copy, not from the entity, so a choice shows up before OK is
// pressed. Column 0 is written once in OnInitDialog.
void CSetMaterialDlg::FillEntityRow(int row) {
    tn::ui::ListCtrl* e = EntityList();
    const CPrepEntity& ent = *entities[size_t(row)];
    const CMaterialInfo& m = materials[size_t(row)];
    e->SetItemText(row, 1, QString::fromStdString(ent.name));
    e->SetItemText(row, 2, QString::fromStdString(CEntityTypeNames::instance().getName(ent.kind, ent.part)));
    e->SetItemText(row, 3, QString::fromStdString(m.name));
    e->SetItemText(row, 4, MaterialDisplayName(m.alloySystemName));
    e->SetItemText(row, 5, QString::fromStdString(m.specName));
}

void CSetMaterialDlg::RefreshEntityRows() {
    filling_ = true;
    for (int r = 0; r < int(entities.size()); ++r)
        FillEntityRow(r);
    filling_ = false;
    FitEntityColumns();
}

void CSetMaterialDlg::FitEntityColumns() {
    // Names, materials and their groups are shown whole.
    EntityList()->FitColumnsToContents(1);
}

// A curve of one point is shown as its value in the user's unit, and one of several points as
// "Variable". An empty curve, an unassigned material or no current row gives "None".
void CSetMaterialDlg::RefreshProperty(int index) {
    tn::ui::ListCtrl* p = PropertyList();
    QString value = "None";
    int mark = 0;
    if (currentRow >= 0 && size_t(currentRow) < materials.size()) {
        const CMaterialInfo& m = materials[size_t(currentRow)];
        const std::vector<Float2>& curve = m.curves[size_t(index)];
        mark = m.userSet[size_t(index)];
        if (m.assigned && curve.size() == 1)
            value = QString::fromStdString(
                tn::FormatC("%g", double(CPreference::Instance().unit().fromSI(index, curve[0].y))));
        else if (m.assigned && curve.size() > 1)
            value = "Variable";
    }
    p->SetItemText(index, 2, value);
    p->SetItemText(index, 3, QString::fromStdString(CPreference::Instance().unit().getUnitLabel(index)));
    p->SetItemData(index, mark);
    QTreeWidgetItem* item = p->topLevelItem(index);
    // Red marks a curve flagged in `userSet`. The empty brush puts the normal colour back, which
    // matters when the selection moves from an entity with edited curves to one without.
    const QBrush colour = mark != 0 ? QBrush(QColor(255, 0, 0)) : QBrush();
    for (int c = 1; c < 4; ++c)
        item->setForeground(c, colour);
}

void CSetMaterialDlg::RefreshProperties() {
    for (int i = 0; i < CMaterialInfo::kCurveCount; ++i)
        RefreshProperty(i);
}

// OK needs a material on every listed entity. With an empty list all_of is true, so OK is enabled
// then as well.
void CSetMaterialDlg::UpdateOkButton() {
    const bool all = std::all_of(materials.begin(), materials.end(), [](const CMaterialInfo& m) { return m.assigned != 0; });
    EnableDlgItem(tn::ui::IDOK, all);
}

// Sets the member along with the combo and runs the check directly, so the result does not depend
// on the combo sending a change notice.
void CSetMaterialDlg::SetSource(int s) {
    GetDlgItemAs<QComboBox>(IDC_SOURCE)->setCurrentIndex(s);
    source = s;
    CheckSource();
}

// The module starts from an existing material, so source 2 needs one on each selected row. With no
// row selected the check passes and the button stays enabled.
void CSetMaterialDlg::CheckSource() {
    if (source != 2) {
        EnableDlgItem(IDC_DATABASE, true);
        return;
    }
    bool all = true;
    for (int r : SelectedRows())
        if (!materials[size_t(r)].assigned) all = false;
    EnableDlgItem(IDC_DATABASE, all);
    if (!all) tn::ui::AfxMessageBox(kNeedMaterial);
}

void CSetMaterialDlg::CopyToCastRows(int fromRow) {
    if (!IsCast(fromRow)) return;
    // A copy named `source`, which hides the combo's member of the same name here. The whole
    // record is copied to the other CAST rows, not just the curve that changed.
    const CMaterialInfo source = materials[size_t(fromRow)];
    for (int r = 0; r < int(entities.size()); ++r)
        if (r != fromRow && IsCast(r)) materials[size_t(r)] = source;
}

// Returns the database to open, or an empty path when there is nothing to open; the user has been
// told in the cases of a missing user database and a failed import. A legacy file is first
// exchanged for its converted neighbour.
fs::path CSetMaterialDlg::ResolveDatabasePath(int src) {
    fs::path path;
    std::error_code ec;
    if (src == 1) {
        path = CPreference::Instance().userDatabasePath;
        if (path.empty() || !fs::is_regular_file(path, ec)) {
            tn::ui::AfxMessageBox(kNoUserDatabase);
            // Falls back to the general database in the combo only. Nothing is opened now; the
            // user has to press the button again.
            SetSource(0);
            return {};
        }
    } else {
        path = GeneralDatabasePath();
    }
    const fs::path target = LegacyDatabaseTarget(path);
    if (!target.empty()) {
        bool import = true;
        // Without a converted file the import goes ahead unasked. With one, Yes opens it as it is
        // and No converts the old database again and replaces it.
        if (fs::exists(target, ec))
            import = tn::ui::AfxMessageBox(kTdbExists, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES;
        if (import) {
            // Both paths go into a single arg call. With chained calls a "%2" inside the first
            // path would be taken for a placeholder.
            tn::ui::AfxMessageBox(QString(kImportNotice)
                                      .arg(QString::fromStdString(path.string()), QString::fromStdString(target.string())),
                                  tn::ui::MB_ICONINFORMATION);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = ImportLegacyDatabase(path, target);
            // Restored before any message box appears, since each override cursor has to be taken
            // off again exactly once.
            QApplication::restoreOverrideCursor();
            if (!ok) {
                // Neither a half-converted file nor its path is taken: the old database and
                // the preferences stay as they were.
                tn::ui::AfxMessageBox(kImportFailed, tn::ui::MB_ICONERROR);
                return {};
            }
        }
        // From here on the converted file stands for the old one. For the user database it also
        // becomes the remembered path, so the next call finds no ".mdb" and asks nothing.
        path = target;
    }
    // Only the user database's path is remembered: the general one is found anew each time.
    if (src == 1) CPreference::Instance().userDatabasePath = path.string();
    return path;
}

void CSetMaterialDlg::OnDatabase() {
    UpdateData(true);
    if (source == 0 || source == 1) {
        const int src = source;
        const fs::path path = ResolveDatabasePath(src);
        if (path.empty()) return;
        CMaterialInfo chosen;
        // Anything but 1 with an assigned material leaves the working copies as they are.
        if (SelectMaterialFromDatabase(chosen, path, src) == 1 && chosen.assigned) ApplyDatabaseMaterial(chosen);
        return;
    }
    // Repeats the test of CheckSource because a double-click on an entity calls this method
    // without regard to the disabled button.
    for (int r : SelectedRows())
        if (!materials[size_t(r)].assigned) return;
    // One result window at a time: while it is open a further request does nothing.
    if (!module_ || module_->Graph_IsValid()) return;
    // Set before the query, so the module already knows which dialog receives its curves through
    // ApplyProperties.
    module_->SetExportInterface(this);
    if (module_->Query() == 1) module_->Graph_Show(this);
}

// All questions and refusals come before the first write to `materials`, so each early return
// leaves every working copy unchanged.
void CSetMaterialDlg::ApplyDatabaseMaterial(const CMaterialInfo& material) {
    if (material.alloySystemName == "Coating" || material.alloySystemName == "Filter") {
        tn::ui::AfxMessageBox(QString(kGroupRefused).arg(QString::fromStdString(material.alloySystemName)),
                              tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    // Looks at the materials the entities themselves hold, not at the working copies, and at all
    // entities rather than just the selected ones. The first one from the other kind of database
    // settles it, so the question appears at most once per call. `contactReset` is acted on in
    // OnOK.
    for (CPrepEntity* ent : entities) {
        const CMaterialInfo& current = ent->getMaterialInfo();
        if (current.assigned && current.userDatabase != material.userDatabase) {
            if (tn::ui::AfxMessageBox(kHtcResetQuestion, tn::ui::MB_YESNO | tn::ui::MB_ICONEXCLAMATION) !=
                tn::ui::IDYES)
                return;
            contactReset = true;
            break;
        }
    }
    const std::vector<int> selected = SelectedRows();
    int castAll = 0;
    int castSelected = 0;
    for (int r = 0; r < int(entities.size()); ++r)
        if (IsCast(r)) ++castAll;
    for (int r : selected)
        if (IsCast(r)) ++castSelected;
    // A database may hold curves the solver cannot run on (typed in by hand, or from another
    // program): refused here, by curve and point, rather than at the start of a run.
    if (const std::string fault = tn::setup::CheckMaterialRecord(material, castSelected > 0); !fault.empty()) {
        tn::ui::AfxMessageBox(QString(kMaterialRefused).arg(QString::fromStdString(fault)), tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    bool toAllCast = false;
    // Asked only when the selection covers some but not all CAST rows. With three CAST rows and
    // one selected, 1 <= 2 holds and the question appears; with all three selected, 3 <= 2 fails
    // and none is needed. Cancel drops the whole choice, including for the selected rows.
    if (castAll >= 2 && castSelected >= 1 && castSelected <= castAll - 1) {
        if (tn::ui::AfxMessageBox(kCopyToCast, tn::ui::MB_OKCANCEL) != tn::ui::IDOK) return;
        toAllCast = true;
    }
    for (int r : selected)
        materials[size_t(r)] = material;
    if (toAllCast)
        for (int r = 0; r < int(entities.size()); ++r)
            if (IsCast(r)) materials[size_t(r)] = material;
    RefreshEntityRows();
    RefreshProperties();
    UpdateOkButton();
}

void CSetMaterialDlg::EditProperty(int row) {
    if (row < 0 || row >= CMaterialInfo::kCurveCount || currentRow < 0 || size_t(currentRow) >= materials.size())
        return;
    CMaterialInfo& m = materials[size_t(currentRow)];
    if (!m.assigned) return;
    CVarDataEditor editor(true, CPreference::Instance().unit(), this);
    editor.caption = QString("%1 - %2").arg(QString::fromStdString(m.name), PropertyList()->GetItemText(row, 1));
    // The editor is given the working curve itself, so this copy is what allows the edit to be
    // undone when the check refuses the result.
    const std::vector<Float2> before = m.curves[size_t(row)];
    editor.setData(CMaterialInfo::kDependencyTemperature, row, &m.curves[size_t(row)]);
    if (editor.DoModal() != tn::ui::IDOK) return;
    if (const std::string fault = tn::setup::CheckMaterialRecord(m, IsCast(currentRow)); !fault.empty()) {
        m.curves[size_t(row)] = before;
        tn::ui::AfxMessageBox(QString(kCurveRefused).arg(QString::fromStdString(fault)), tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    m.dependency[size_t(row)] = CMaterialInfo::kDependencyTemperature;
    // An unmodified OK neither marks the curve as the user's own nor spreads the record to the
    // other CAST rows.
    if (editor.isModified()) {
        m.userSet[size_t(row)] = 1;
        CopyToCastRows(currentRow);
    }
    RefreshProperty(row);
}

int CSetMaterialDlg::GetPropertyIndex(KELVRAMOD_DATATYPE type) {
    return tn::setup::ModuleCurveProperty(type);
}

// Takes the curves chosen in the module into the current row's material, which must already be
// assigned. Only that row, and through CopyToCastRows the other CAST rows, is affected, even when
// several rows are selected.
void CSetMaterialDlg::ApplyProperties(std::vector<CMatPropData>& curves) {
    if (currentRow < 0 || size_t(currentRow) >= materials.size()) return;
    CMaterialInfo& m = materials[size_t(currentRow)];
    if (!m.assigned) return;
    // Every conductivity type lands in the one conductivity property: the first chosen one is
    // taken, the others would silently overwrite it, so they are dropped and named. A curve
    // that would break the solver refuses the whole application, naming the curve and point.
    const tn::setup::ModuleCurvesApplied applied = tn::setup::ApplyModuleCurves(m, curves);
    if (!applied.refusal.empty()) {
        tn::ui::AfxMessageBox(QString(kModuleCurvesRefused).arg(QString::fromStdString(applied.refusal)),
                              tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    if (!applied.properties.empty()) CopyToCastRows(currentRow);
    for (int index : applied.properties)
        RefreshProperty(index);
    if (!applied.dropped.empty()) {
        QString taken;
        // Finds the name of the conductivity curve that was kept: the first selected one in the
        // conductivity type range, the same rule by which the others were dropped.
        for (const CMatPropData& c : curves)
            if (c.selected && c.yType >= TDT_TC_TOTAL && c.yType <= TDT_TC_COMPACTED) {
                // The length is bounded by the field's size, so a name that fills it without a
                // terminating zero is not read past its end.
                taken = QString::fromUtf8(c.name, int(strnlen(c.name, sizeof c.name)));
                break;
            }
        QStringList dropped;
        for (const std::string& d : applied.dropped)
            dropped << QString::fromStdString(d);
        tn::ui::AfxMessageBox(QString(kConductivityDropped).arg(taken, dropped.join(", ")),
                              tn::ui::MB_ICONEXCLAMATION);
    }
}

// Finds the contacts for which no default coefficient can be looked up with the new materials.
// LookupDefaultHTC takes the entities themselves, so they carry the working materials meanwhile.
// False means the user declined and the entities have their former materials back; on true they
// keep the working ones, which OnOK writes in any case.
bool CSetMaterialDlg::CheckContacts() {
    CPrepData* prep = ThermalActivePrep();
    if (!prep || !prep->contactPool) return true;
    // Entities given their working materials for the lookups, with their former materials.
    std::vector<std::pair<CPrepEntity*, CMaterialInfo>> former;
    // Each entity is saved once. If A touches both B and C, a second save of A would record the
    // working material as the former one and the way back would be lost. Entities not in the list
    // are left alone.
    auto giveWorking = [&](CPrepEntity* ent) {
        for (const auto& f : former)
            if (f.first == ent) return;
        for (size_t r = 0; r < entities.size(); ++r)
            if (entities[r] == ent) {
                former.emplace_back(ent, ent->getMaterialInfo());
                ent->getMaterialInfo() = materials[r];
            }
    };
    bool asked = false;
    for (const auto& c : prep->contactPool->contacts) {
        CPrepEntity* a = c->getFirstEntity();
        CPrepEntity* b = c->getSecondEntity();
        // Contacts without a coefficient, contacts with a channel, CAST to CAST contacts and
        // coefficient types outside 0 to 2 are passed over and keep what they have.
        if (!a || !b || !c->htc) continue;
        if (a->kind == ENTITY_CHANNEL || b->kind == ENTITY_CHANNEL) continue;
        if (a->kind == ENTITY_CAST && b->kind == ENTITY_CAST) continue;
        if (c->htc->type < 0 || c->htc->type > 2) continue;
        giveWorking(a);
        giveWorking(b);
        std::vector<Float2> table;
        // Only the return value matters here; the table is thrown away. A result of 0 leaves the
        // contact untouched.
        if (LookupDefaultHTC(table, c->htc->type, a, b, nullptr, false) == 0) continue;
        // Asked at the first contact concerned, before any coefficient has been changed, so a
        // refusal only has to put the materials back. After a Yes the remaining contacts are
        // changed without asking again.
        if (!asked) {
            asked = true;
            if (tn::ui::AfxMessageBox(kHtcDefaultQuestion, tn::ui::MB_YESNO | tn::ui::MB_ICONEXCLAMATION) !=
                tn::ui::IDYES) {
                for (auto& f : former)
                    f.first->getMaterialInfo() = f.second;
                return false;
            }
        }
        c->htc->setUserConstant(kFallbackHtc);
    }
    return true;
}

void CSetMaterialDlg::OnOK() {
    // Must come first: on a refusal the dialog stays open and neither the entities nor the
    // contacts have changed.
    if (!CheckContacts()) return;
    CTQGeomDoc* doc = ThermalActiveDoc();
    CPrepData* prep = ThermalActivePrep();
    for (size_t r = 0; r < entities.size(); ++r) {
        entities[r]->materialMark = 1;
        entities[r]->getMaterialInfo() = materials[r];
    }
    if (prep) {
        // A separate pass, so every entity already has its new material when the set-up is told.
        // It is given the entity's own record, not the working copy, which goes away with the
        // dialog.
        for (size_t r = 0; r < entities.size(); ++r)
            if (entities[r]->kind == ENTITY_CAST && materials[r].assigned)
                prep->applyCastMaterial(&entities[r]->getMaterialInfo());
        if (contactReset && prep->contactPool && prep->simEntityPool) {
            // A change of database kind leaves no database coefficient usable: the contacts
            // start again from the defaults.
            prep->contactPool->clear();
            // A document without a mesh passes null, and a set-up without a task passes process
            // type 0.
            const COrthoGrid* mesh = doc && doc->model.mesh ? doc->model.mesh.get() : nullptr;
            prep->contactPool->updateContacts(*prep->simEntityPool, mesh, prep->task ? prep->task->processType : 0,
                                              true);
        }
    }
    if (doc) {
        doc->RecomputeStateFlags();
        MarkActiveDocumentModified();
    }
    // The first call fetches the hook and the second runs it. It runs after the materials,
    // contacts and document state are written and before the base class handles OK.
    if (AfterApply()) AfterApply()();
    tn::ui::Dialog::OnOK();
}

} // namespace tn::setup
