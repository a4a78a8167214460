#include "view/app/quantdlg.h"

#include "common/controls/listctrl.h"
#include "platform/base/fileio.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/grid.h"
#include "view/app/flowtrackdlg.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/document/postdoccore.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <filesystem>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using D = CPartialMonitorDlg;

namespace {

const DlgItem kQuantItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Select Type", 7, 9, 45, 8},
    {Ctl::DropList, D::IDC_SELECT_TYPE, "", 55, 7, 125, 60},
    {Ctl::Static, 1301, "Start", 7, 26, 30, 8},
    {Ctl::Static, 1303, "Index", 40, 26, 25, 8},
    {Ctl::Edit, D::IDC_START_I, "", 68, 24, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Edit, D::IDC_START_J, "", 106, 24, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Edit, D::IDC_START_K, "", 144, 24, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Static, 1305, "Coord", 40, 40, 25, 8},
    {Ctl::Edit, D::IDC_START_X, "", 68, 38, 36, 12},
    {Ctl::Edit, D::IDC_START_Y, "", 106, 38, 36, 12},
    {Ctl::Edit, D::IDC_START_Z, "", 144, 38, 36, 12},
    {Ctl::Static, 1302, "End", 7, 56, 30, 8},
    {Ctl::Static, 1304, "Index", 40, 56, 25, 8},
    {Ctl::Edit, D::IDC_END_I, "", 68, 54, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Edit, D::IDC_END_J, "", 106, 54, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Edit, D::IDC_END_K, "", 144, 54, 36, 12, tn::ui::DS_NUMBER},
    {Ctl::Static, 1306, "Coord", 40, 70, 25, 8},
    {Ctl::Edit, D::IDC_END_X, "", 68, 68, 36, 12},
    {Ctl::Edit, D::IDC_END_Y, "", 106, 68, 36, 12},
    {Ctl::Edit, D::IDC_END_Z, "", 144, 68, 36, 12},
    {Ctl::Custom, D::IDC_ENTITIES, "", 7, 24, 173, 74},
    {Ctl::Custom, D::IDC_SHAPES, "", 7, 24, 173, 56},
    {Ctl::Button, D::IDC_ADD, "Add", 76, 84, 50, 14},
    {Ctl::Button, D::IDC_DELETE, "Delete", 130, 84, 50, 14},
    {Ctl::Check, D::IDC_USE_MIN, "Threshold Min Value", 7, 106, 90, 10},
    {Ctl::Edit, D::IDC_MIN, "", 110, 105, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Check, D::IDC_USE_MAX, "Threshold Max Value", 7, 122, 90, 10},
    {Ctl::Edit, D::IDC_MAX, "", 110, 121, 70, 12, tn::ui::DS_READONLY},
    {Ctl::Check, D::IDC_FILLED_ONLY, "Filled Cell Only", 7, 138, 90, 10},
    {Ctl::Static, tn::ui::IDC_STATIC, "Result", 7, 154, 40, 8},
    {Ctl::Custom, D::IDC_RESULT, "", 7, 164, 173, 82},
    {Ctl::Button, D::IDC_CLIPBOARD, "To Clipboard", 7, 250, 60, 14},
    {Ctl::Button, D::IDC_EXPORT, "Export..", 70, 250, 50, 14},
    {Ctl::DefButton, D::IDC_APPLY, "Apply", 76, 270, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Close", 130, 270, 50, 14},
};

const int kIndexIds[] = {D::IDC_START_I, D::IDC_START_J, D::IDC_START_K,
                         D::IDC_END_I,   D::IDC_END_J,   D::IDC_END_K};
const int kCoordIds[] = {D::IDC_START_X, D::IDC_START_Y, D::IDC_START_Z,
                         D::IDC_END_X,   D::IDC_END_Y,   D::IDC_END_Z};

CPostDocCore* FrameDocument() {
    auto* frame = dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
    return frame ? static_cast<CPostDocCore*>(frame->ActivePostDoc()) : nullptr;
}

} // namespace

CPartialMonitorDlg::CPartialMonitorDlg(CTQPostView* view, QWidget* parent)
    : tn::ui::Dialog("Quantitative Analysis Dialog", 187, 290, kQuantItems, parent),
      activeDocument(FrameDocument), view_(view) {
    entities_ = new CColorListCtrl;
    shapes_ = new tn::ui::ListCtrl;
    results_ = new tn::ui::ListCtrl;
    shapes_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UseControl(IDC_ENTITIES, entities_);
    UseControl(IDC_SHAPES, shapes_);
    UseControl(IDC_RESULT, results_);
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { OnApply(); });
    On(tn::ui::Notify::Clicked, IDC_CLIPBOARD, [this] { OnClipboard(); });
    On(tn::ui::Notify::Clicked, IDC_EXPORT, [this] { OnExport(); });
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { OnAddShape(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { OnDeleteShapes(); });
    On(tn::ui::Notify::SelChange, IDC_SELECT_TYPE, [this] { OnSelectType(); });
    for (int id : {int(IDC_USE_MIN), int(IDC_USE_MAX)})
        On(tn::ui::Notify::Clicked, id, [this, id] {
            const bool on = IsDlgButtonChecked(id) == 1;
            (id == IDC_USE_MIN ? options_.useMin : options_.useMax) = on ? 1 : 0;
            if (auto* e = GetDlgItemAs<QLineEdit>(id == IDC_USE_MIN ? IDC_MIN : IDC_MAX)) e->setReadOnly(!on);
        });
}

tn::ui::ListCtrl* CPartialMonitorDlg::Entities() const {
    return entities_;
}

QWidget* CPartialMonitorDlg::CreateWindow() {
    Create();
    return this;
}

bool CPartialMonitorDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    auto* type = GetDlgItemAs<QComboBox>(IDC_SELECT_TYPE);
    int n = 0;
    for (const char* t : {"By Index", "By Coordinate", "By Entity", "By Shape"})
        type->addItem(t, n++);
    type->setCurrentIndex(0);
    entities_->InsertColumn(0, "Visible", 24);
    entities_->InsertColumn(1, "Color", 24);
    entities_->InsertColumn(2, "Name", 130);
    entities_->InsertColumn(3, "Type", 100);
    entities_->colorColumn = 1;
    const CResultProject* p = theResultProject;
    const CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    if (p && p->entitySet) {
        entities_->colorOf = [](intptr_t e) {
            const CEntity* ent = theResultProject && theResultProject->entitySet
                                     ? theResultProject->entitySet->Get(int32_t(e))
                                     : nullptr;
            const uint32_t c = ent ? uint32_t(ent->colour) : 0;
            return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        };
        for (int32_t e = 1; e <= p->entitySet->GetCount(); ++e) {
            const CEntity* ent = p->entitySet->Get(e);
            if (!ent) continue;
            const int row = entities_->InsertItem(entities_->GetItemCount(), "");
            entities_->SetItemText(row, 2, QString::fromStdString(ent->name));
            entities_->SetItemText(row, 3, QString::fromStdString(GetEntityTypeName(ent->type, ent->kind)));
            entities_->SetItemData(row, e);
            const bool shown =
                doc && size_t(e) < doc->m_pEntityVisible.size() && doc->m_pEntityVisible[size_t(e)];
            entities_->topLevelItem(row)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    shapes_->InsertColumn(0, "Visible", 24);
    shapes_->InsertColumn(1, "Name", 130);
    shapes_->InsertColumn(2, "Path", 100);
    results_->InsertColumn(0, "Item", 100);
    results_->InsertColumn(1, "Value", std::max(0, results_->viewport()->width() - 140));
    if (p && p->mesh) {
        box_.endIndex[0] = uint32_t(p->mesh->nx);
        box_.endIndex[1] = uint32_t(p->mesh->ny);
        box_.endIndex[2] = uint32_t(p->mesh->nz);
    }
    OnSelectType();
    ShowMembers();
    OnApply();
    return true;
}

int CPartialMonitorDlg::SelectType() {
    auto* type = GetDlgItemAs<QComboBox>(IDC_SELECT_TYPE);
    return type ? type->currentData().toInt() : 0;
}

void CPartialMonitorDlg::OnSelectType() {
    // 0 shown and editable, 1 shown read-only (disabled), 2 hidden; per selection type.
    const int t = SelectType();
    auto state = [this](int id, int s) {
        ShowDlgItem(id, s != 2);
        if (auto* e = GetDlgItemAs<QLineEdit>(id))
            e->setReadOnly(s == 1);
        else
            EnableDlgItem(id, s == 0);
    };
    const int indices[4] = {0, 1, 2, 2}, coords[4] = {1, 0, 2, 2}, labels[4] = {0, 0, 2, 2};
    for (int id : kIndexIds)
        state(id, indices[t]);
    for (int id : kCoordIds)
        state(id, coords[t]);
    for (int id = 1301; id <= 1306; ++id)
        state(id, labels[t]);
    state(IDC_ENTITIES, t == kByEntity ? 0 : 2);
    for (int id : {int(IDC_SHAPES), int(IDC_ADD), int(IDC_DELETE)})
        state(id, t == kByShape ? 0 : 2);
}

void CPartialMonitorDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    // Junk in an edit gets the framework's message and stops the exchange at that edit.
    for (int a = 0; a < 3; ++a)
        tn::ui::DDX_Text(dx, kIndexIds[a], box_.startIndex[a]);
    for (int a = 0; a < 3; ++a)
        tn::ui::DDX_Text(dx, kCoordIds[a], box_.startCoord[a]);
    for (int a = 0; a < 3; ++a)
        tn::ui::DDX_Text(dx, kIndexIds[a + 3], box_.endIndex[a]);
    for (int a = 0; a < 3; ++a)
        tn::ui::DDX_Text(dx, kCoordIds[a + 3], box_.endCoord[a]);
    tn::ui::DDX_Check(dx, IDC_USE_MIN, options_.useMin);
    tn::ui::DDX_Text(dx, IDC_MIN, options_.minValue);
    tn::ui::DDX_Check(dx, IDC_USE_MAX, options_.useMax);
    tn::ui::DDX_Text(dx, IDC_MAX, options_.maxValue);
    tn::ui::DDX_Check(dx, IDC_FILLED_ONLY, options_.filledOnly);
}

void CPartialMonitorDlg::ShowMembers() {
    UpdateData(false);
}

std::vector<float> CPartialMonitorDlg::ValueArray(const CPostDocCore& doc, bool fill) const {
    GridArray a = fill ? (doc.m_pDisplayFraction ? doc.m_pDisplayFraction : doc.m_pVOF)
                       : (doc.m_pValue ? doc.m_pValue : doc.m_pVOF);
    const int nx = doc.Nx(), ny = doc.Ny(), nz = doc.Nz();
    std::vector<float> v;
    if (!a) return v;
    v.resize(size_t(nx) * size_t(ny) * size_t(nz));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                v[size_t(i) + size_t(nx) * (size_t(j) + size_t(ny) * size_t(k))] = a[i][j][k].f;
    return v;
}

bool CPartialMonitorDlg::OnApply() {
    CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    const CResultProject* p = theResultProject;
    if (!doc || !p || !p->mesh || !p->entitySet) return true;
    const int type = SelectType();
    if (!UpdateData(true)) return false;
    if ((type == kByIndex && OrderIndexBox(box_)) || (type == kByCoordinate && OrderCoordBox(box_)))
        ShowMembers();
    cells_.clear();
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    if (type == kByIndex) SelectIndexBox(grid, box_, cells_);
    if (type == kByCoordinate) SelectCoordBox(grid, box_, cells_);
    if ((type == kByIndex || type == kByCoordinate) && view_) {
        view_->m_nSelectionMode = 1;
        for (int a = 0; a < 3; ++a) {
            view_->m_selFirst[a] = int(box_.startIndex[a]);
            view_->m_selLast[a] = int(box_.endIndex[a]);
        }
        view_->Invalidate(true);
    }
    if (type == kByEntity) {
        std::vector<int32_t> checked;
        for (int row = 0; row < entities_->GetItemCount(); ++row)
            if (entities_->topLevelItem(row)->checkState(0) == Qt::Checked)
                checked.push_back(int32_t(entities_->GetItemData(row)));
        SelectEntities(grid, checked, cells_);
        if (view_) view_->ShowEntitiesOnly(checked.data(), int(checked.size()));
    }
    if (type == kByShape) {
        std::vector<std::string> paths;
        for (int row = 0; row < shapes_->GetItemCount(); ++row)
            if (shapes_->topLevelItem(row)->checkState(0) == Qt::Checked)
                paths.push_back(shapes_->GetItemText(row, 2).toStdString());
        std::vector<int32_t> flags;
        std::string warning;
        if (!SelectShapes(grid, paths, flags, cells_, &warning)) cells_.clear();
        // What the STL reader refused, turned or dropped in a shape changes the selection.
        if (!warning.empty())
            tn::ui::AfxMessageBox(QString::fromStdString(warning), tn::ui::MB_OK | tn::ui::MB_ICONWARNING);
        if (view_) view_->SelectVoxels(flags.data());
    }
    std::sort(cells_.begin(), cells_.end());
    cells_.erase(std::unique(cells_.begin(), cells_.end()), cells_.end());
    ShowMembers();
    results_->DeleteAllItems();
    if (cells_.empty()) return true;
    const std::vector<float> value = ValueArray(*doc, false), fill = ValueArray(*doc, true);
    const std::vector<float> fraction = CellVolumeFractions(*p->mesh);
    if (value.size() != grid.CellCount()) return true;
    const QuantStats stats =
        ComputeQuantStats(grid, cells_, value.data(), fill.size() == value.size() ? fill.data() : nullptr,
                          fraction.empty() ? nullptr : fraction.data(), options_);
    for (const auto& r : QuantResultRows(stats)) {
        const int row = results_->InsertItem(results_->GetItemCount(), QString::fromStdString(r[0]));
        results_->SetItemText(row, 1, QString::fromStdString(r[1]));
    }
    return true;
}

void CPartialMonitorDlg::OnClipboard() {
    std::vector<std::array<std::string, 2>> rows;
    for (int row = 0; row < results_->GetItemCount(); ++row)
        rows.push_back(
            {results_->GetItemText(row, 0).toStdString(), results_->GetItemText(row, 1).toStdString()});
    const std::string text = QuantClipboardText(rows);
    if (!text.empty()) QApplication::clipboard()->setText(QString::fromStdString(text));
}

void CPartialMonitorDlg::OnExport() {
    if (!OnApply()) return;
    CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    const CResultProject* p = theResultProject;
    if (cells_.empty() || !doc || !p || !p->mesh) return;
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    const std::vector<float> value = ValueArray(*doc, false);
    if (value.size() != grid.CellCount()) return;
    const std::string text = QuantCsvText(grid, cells_, value.data(), options_);
    // Asks before replacing a file (the save dialog's overwrite prompt).
    const QString path = tn::ui::GetSaveFileName(this, "*.csv", "CSV File(*.csv)|*.csv||");
    if (path.isEmpty()) return;
    // An atomic save: never a fixed temporary name, never through a link planted at the target.
    std::string why;
    if (!tn::WriteFileAtomic(path.toStdString(), text.data(), text.size(), &why))
        tn::ui::AfxMessageBox("Cannot write " + path + "\n" + QString::fromStdString(why),
                              tn::ui::MB_OK | tn::ui::MB_ICONWARNING);
}

void CPartialMonitorDlg::AddShapeRow(const QString& path) {
    const int row = shapes_->InsertItem(shapes_->GetItemCount(), "");
    shapes_->SetItemText(row, 1,
                         QString::fromStdString(std::filesystem::path(path.toStdString()).stem().string()));
    shapes_->SetItemText(row, 2, path);
    shapes_->topLevelItem(row)->setCheckState(0, Qt::Checked);
}

void CPartialMonitorDlg::OnAddShape() {
    for (const QString& path : tn::ui::GetOpenFileNames(this, "*.stl", "STL File (*.stl)|*.stl"))
        AddShapeRow(path);
}

void CPartialMonitorDlg::OnDeleteShapes() {
    for (int row = shapes_->GetItemCount() - 1; row >= 0; --row)
        if (shapes_->GetItemState(row, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED)
            shapes_->DeleteItem(row);
}

void CPartialMonitorDlg::hideEvent(QHideEvent* event) {
    tn::ui::Dialog::hideEvent(event);
    // The region display ends with the window.
    if (view_) {
        view_->m_nSelectionMode = 0;
        view_->Invalidate(true);
    }
    UpdateAllPostDocuments(tn::ui::MakeHint(kHintRedraw));
}

namespace {
QPointer<CPartialMonitorDlg> g_quantDlg;
}

void ShowQuantitativeAnalysis(CTQPostView* view, QWidget* parent) {
    // A closed window is gone: reopening starts with the default members over the issuing view.
    if (g_quantDlg && !g_quantDlg->isVisible()) delete g_quantDlg.data();
    if (!g_quantDlg) g_quantDlg = new CPartialMonitorDlg(view, parent);
    g_quantDlg->Show();
}

} // namespace tn::view
