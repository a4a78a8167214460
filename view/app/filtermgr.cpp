#include "view/app/filtermgr.h"

#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/document/postdoccore.h"
#include "view/document/savedresult.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <filesystem>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const DlgItem kManagerItems[] = {
    {Ctl::Group, IDC_STATIC, "Filter List", 7, 4, 300, 110},
    {Ctl::Custom, CResultFilterManagerDlg::IDC_LIST, "", 12, 15, 230, 94},
    {Ctl::Button, CResultFilterManagerDlg::ID_ADD, "Add", 250, 15, 50, 14},
    {Ctl::Button, CResultFilterManagerDlg::ID_EDIT, "Edit", 250, 33, 50, 14},
    {Ctl::Button, CResultFilterManagerDlg::ID_DELETE, "Delete", 250, 51, 50, 14},
    {Ctl::Button, CResultFilterManagerDlg::ID_DELETE_ALL, "Delete All", 250, 69, 50, 14},
    {Ctl::Button, CResultFilterManagerDlg::IDC_PREVIEW, "Preview", 250, 95, 50, 14},
    {Ctl::Group, IDC_STATIC, "Result Detail", 7, 118, 300, 74},
    {Ctl::Static, IDC_STATIC, "Path", 12, 131, 40, 8},
    {Ctl::Edit, CResultFilterManagerDlg::IDC_PATH, "", 55, 129, 245, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Type", 12, 145, 40, 8},
    {Ctl::Edit, CResultFilterManagerDlg::IDC_TYPE, "", 55, 143, 245, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Max", 12, 159, 40, 8},
    {Ctl::Edit, CResultFilterManagerDlg::IDC_MAX, "", 55, 157, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Min", 150, 159, 40, 8},
    {Ctl::Edit, CResultFilterManagerDlg::IDC_MIN, "", 200, 157, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Crit. Val", 12, 173, 40, 8},
    {Ctl::Edit, CResultFilterManagerDlg::IDC_CRIT, "", 55, 171, 80, 12, tn::ui::DS_READONLY},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 196, 198, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 257, 198, 50, 14},
};

const DlgItem kChooserItems[] = {
    {Ctl::Static, IDC_STATIC, "Path", 7, 9, 40, 8},
    {Ctl::Edit, CResFilterDlg::IDC_PATH, "", 50, 7, 150, 12, tn::ui::DS_READONLY},
    {Ctl::Button, CResFilterDlg::IDC_BROWSE, "Browse", 205, 6, 45, 14},
    {Ctl::Static, IDC_STATIC, "Type", 7, 25, 40, 8},
    {Ctl::Edit, CResFilterDlg::IDC_TYPE, "", 50, 23, 200, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Max", 7, 41, 40, 8},
    {Ctl::Edit, CResFilterDlg::IDC_MAX, "", 50, 39, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Min", 7, 57, 40, 8},
    {Ctl::Edit, CResFilterDlg::IDC_MIN, "", 50, 55, 80, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Crit. Val", 7, 73, 40, 8},
    {Ctl::Edit, CResFilterDlg::IDC_CRIT, "", 50, 71, 80, 12, tn::ui::DS_READONLY},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 145, 92, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 200, 92, 50, 14},
};

QString G(float v) {
    return QString::fromStdString(tn::FormatC("%g", double(v)));
}

QString NameOf(const CSavedResult& r) {
    std::u16string s;
    for (char16_t c : r.name) {
        if (!c) break;
        s.push_back(c);
    }
    return QString::fromStdU16String(s);
}

CPostDocCore* FrameDocument() {
    auto* frame = dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
    return frame ? static_cast<CPostDocCore*>(frame->ActivePostDoc()) : nullptr;
}

void Redraw(CPostDocCore& doc) {
    doc.BuildDisplayArrays();
    doc.UpdateAllViews(tn::ui::MakeHint(kHintRedraw));
}

} // namespace

// ---- the file chooser ----------------------------------------------------------------------

CResFilterDlg::CResFilterDlg(int nx, int ny, int nz, const QString& path, QWidget* parent)
    : tn::ui::Dialog("Result Filter", 257, 113, kChooserItems, parent), m_strPath(path), nx_(nx), ny_(ny),
      nz_(nz) {
    On(tn::ui::Notify::Clicked, IDC_BROWSE, [this] { OnBrowse(); });
}

void CResFilterDlg::ShowHeader(const CSavedResult& r) {
    SetDlgItemText(IDC_TYPE, NameOf(r));
    SetDlgItemText(IDC_MAX, G(r.upper));
    SetDlgItemText(IDC_MIN, G(r.lower));
    SetDlgItemText(IDC_CRIT, G(r.threshold));
}

bool CResFilterDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    SetDlgItemText(IDC_PATH, m_strPath);
    if (!m_strPath.isEmpty()) {
        CSavedResult r;
        if (r.Load(m_strPath.toStdString(), 1, 1)) ShowHeader(r);
    }
    // The file dialog opens at once.
    QTimer::singleShot(0, this, [this] { OnBrowse(); });
    return true;
}

void CResFilterDlg::OnBrowse() {
    const QString path =
        tn::ui::GetOpenFileName(this, "frx", "Filter Result File (*.frx)|*.frx|All Files(*.*)|*.*||");
    if (path.isEmpty()) return;
    CSavedResult r;
    if (!r.Load(path.toStdString(), 1, 1)) return;
    if (r.nx != nx_ || r.ny != ny_ || r.nz != nz_) {
        tn::ui::AfxMessageBox("The Mesh Dimension does not match.", tn::ui::MB_OK | tn::ui::MB_ICONWARNING);
        return;
    }
    ShowHeader(r);
    m_strPath = path;
    SetDlgItemText(IDC_PATH, path);
}

void CResFilterDlg::OnOK() {
    EndDialog(m_strPath.isEmpty() ? tn::ui::IDCANCEL : tn::ui::IDOK);
}

// ---- the manager ---------------------------------------------------------------------------

CResultFilterManagerDlg::CResultFilterManagerDlg(int nx, int ny, int nz, QWidget* parent)
    : tn::ui::Dialog("Result Filter", 314, 219, kManagerItems, parent), activeDocument(FrameDocument),
      nx_(nx), ny_(ny), nz_(nz), bits_(nx, ny, nz) {
    list_ = new tn::ui::ListCtrl;
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UseControl(IDC_LIST, list_);
    On(tn::ui::Notify::Clicked, ID_ADD, [this] { OnAdd(); });
    On(tn::ui::Notify::Clicked, ID_EDIT, [this] { OnEdit(); });
    On(tn::ui::Notify::Clicked, ID_DELETE, [this] { OnDelete(); });
    On(tn::ui::Notify::Clicked, ID_DELETE_ALL, [this] { OnDeleteAll(); });
    On(tn::ui::Notify::Clicked, IDC_PREVIEW, [this] { OnPreview(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) ShowFilterDetail(list_->indexOfTopLevelItem(item));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = BuildContextMenu();
        menu->exec(list_->viewport()->mapToGlobal(at));
        menu->deleteLater();
    });
}

QWidget* CResultFilterManagerDlg::CreateWindow() {
    Create();
    return this;
}

bool CResultFilterManagerDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    list_->InsertColumn(0, "Name", 100);
    list_->InsertColumn(1, "Type", 150);
    list_->InsertColumn(2, "Path", std::max(0, list_->header()->width() - 250));
    return true;
}

bool CResultFilterManagerDlg::MarkCells(const std::string& path, std::vector<uint8_t>& passes,
                                        std::string& name) const {
    CSavedResult r;
    if (!r.Load(path, 1, 0) || r.nx != nx_ || r.ny != ny_ || r.nz != nz_) return false;
    GridArray marks = Alloc3DInt(nx_, ny_, nz_);
    Zero3DInt(marks, nx_, ny_, nz_);
    const int ok = r.Apply(marks, 1);
    if (ok) {
        passes.assign(std::size_t(nx_) * std::size_t(ny_) * std::size_t(nz_), 0);
        for (int k = 0; k < nz_; ++k)
            for (int j = 0; j < ny_; ++j)
                for (int i = 0; i < nx_; ++i)
                    passes[std::size_t(i) +
                           std::size_t(nx_) * (std::size_t(j) + std::size_t(ny_) * std::size_t(k))] =
                        marks[i][j][k].i & 1;
        name = NameOf(r).toStdString();
    }
    Release3DInt(marks, nx_, ny_);
    return ok != 0;
}

int CResultFilterManagerDlg::AddFilter(const std::string& path) {
    if (bits_.Rows().size() >= std::size_t(CResultFilterBits::kMaxFilters)) {
        tn::ui::AfxMessageBox("You cannot add filters no more.", tn::ui::MB_OK);
        return 0;
    }
    std::vector<uint8_t> passes;
    std::string name;
    // A file that changed since it was chosen (unreadable, another mesh) would take a bit
    // that every cell fails: refused like one without values.
    if (!MarkCells(path, passes, name)) return 0;
    const int32_t bit = bits_.AddFilter(path, passes);
    if (!bit) return 0;
    const int row = list_->InsertItem(list_->GetItemCount(),
                                      QString::fromStdString(std::filesystem::path(path).stem().string()));
    list_->SetItemText(row, 1, QString::fromStdString(name));
    list_->SetItemText(row, 2, QString::fromStdString(path));
    list_->SetItemData(row, bit);
    return 1;
}

QMenu* CResultFilterManagerDlg::BuildContextMenu() {
    auto* menu = new QMenu(this);
    const bool selected = list_->GetSelectedRow() >= 0, rows = list_->GetItemCount() > 0;
    const struct {
        const char* text;
        int id;
        bool enabled;
    } items[] = {{"&Add", ID_ADD, true},
                 {"&Edit", ID_EDIT, selected},
                 {"&Delete", ID_DELETE, selected},
                 {"Delete &All", ID_DELETE_ALL, rows}};
    for (const auto& item : items) {
        QAction* a = menu->addAction(item.text);
        a->setData(item.id);
        a->setEnabled(item.enabled);
        connect(a, &QAction::triggered, this, [this, id = item.id] {
            if (id == ID_ADD) OnAdd();
            if (id == ID_EDIT) OnEdit();
            if (id == ID_DELETE) OnDelete();
            if (id == ID_DELETE_ALL) OnDeleteAll();
        });
    }
    return menu;
}

void CResultFilterManagerDlg::OnAdd() {
    CResFilterDlg dlg(nx_, ny_, nz_, QString(), this);
    if (dlg.DoModal() == tn::ui::IDOK) AddFilter(dlg.m_strPath.toStdString());
}

void CResultFilterManagerDlg::OnEdit() {
    const int row = list_->GetSelectedRow();
    if (row < 0 || std::size_t(row) >= bits_.Rows().size()) return;
    CResFilterDlg dlg(nx_, ny_, nz_, QString::fromStdString(bits_.Rows()[std::size_t(row)].path), this);
    if (dlg.DoModal() != tn::ui::IDOK) return;
    // The row's cells are marked again from the new file, so the row filters what it names.
    std::vector<uint8_t> passes;
    std::string name;
    const std::string path = dlg.m_strPath.toStdString();
    if (!MarkCells(path, passes, name) || !bits_.ReplaceFilter(std::size_t(row), path, passes)) return;
    list_->SetItemText(row, 0, QString::fromStdString(std::filesystem::path(path).stem().string()));
    list_->SetItemText(row, 1, QString::fromStdString(name));
    list_->SetItemText(row, 2, dlg.m_strPath);
}

void CResultFilterManagerDlg::OnDelete() {
    if (tn::ui::AfxMessageBox("Do you want to delete all selected items?", tn::ui::MB_OKCANCEL) !=
        tn::ui::IDOK)
        return;
    for (int row = 0; row < list_->GetItemCount();) {
        if (list_->GetItemState(row, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED) {
            bits_.RemoveFilter(std::size_t(row));
            list_->DeleteItem(row);
        } else {
            ++row;
        }
    }
}

void CResultFilterManagerDlg::OnDeleteAll() {
    if (tn::ui::AfxMessageBox("Do you want to delete all items?", tn::ui::MB_OKCANCEL) != tn::ui::IDOK)
        return;
    list_->DeleteAllItems();
    bits_.RemoveAll();
}

void CResultFilterManagerDlg::ClearDetail() {
    for (int id : {IDC_PATH, IDC_TYPE, IDC_MAX, IDC_MIN, IDC_CRIT})
        SetDlgItemText(id, "");
}

void CResultFilterManagerDlg::SetMask(const std::vector<int32_t>& mask) {
    CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    if (!doc || !doc->m_pFilterMask || doc->Nx() != nx_ || doc->Ny() != ny_ || doc->Nz() != nz_) return;
    for (int k = 0; k < nz_; ++k)
        for (int j = 0; j < ny_; ++j)
            for (int i = 0; i < nx_; ++i)
                doc->m_pFilterMask[i][j][k].i =
                    mask[std::size_t(i) +
                         std::size_t(nx_) * (std::size_t(j) + std::size_t(ny_) * std::size_t(k))];
    Redraw(*doc);
}

void CResultFilterManagerDlg::ShowFilterDetail(int row) {
    if (row < 0 || std::size_t(row) >= bits_.Rows().size()) return;
    const std::string& path = bits_.Rows()[std::size_t(row)].path;
    CSavedResult r;
    if (!r.Load(path, 1, 1) || r.nx != nx_ || r.ny != ny_ || r.nz != nz_) {
        ClearDetail();
        return;
    }
    SetDlgItemText(IDC_PATH, QString::fromStdString(path));
    SetDlgItemText(IDC_TYPE, NameOf(r));
    SetDlgItemText(IDC_MAX, G(r.upper));
    SetDlgItemText(IDC_MIN, G(r.lower));
    SetDlgItemText(IDC_CRIT, G(r.threshold));
    SetMask(bits_.RowMask(std::size_t(row)));
}

void CResultFilterManagerDlg::OnPreview() {
    ClearDetail();
    SetMask(bits_.CombinedMask());
}

void CResultFilterManagerDlg::Apply() {
    CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    if (!doc) return;
    if (bits_.Rows().empty()) {
        ClearDocumentFilter(*doc);
    } else {
        SetMask(bits_.CombinedMask());
        doc->m_bFilterActive = 1;
    }
    doc->UpdateRealShape(0, 1);
    doc->UpdateAllViews(tn::ui::MakeHint(kHintRedraw));
    if (auto* d = dynamic_cast<CTQPostDoc*>(doc)) d->SetModifiedFlag(true);
}

void CResultFilterManagerDlg::ClearDocumentFilter(CPostDocCore& doc) {
    doc.m_bFilterActive = 0;
    Zero3DInt(doc.m_pFilterMask, doc.Nx(), doc.Ny(), doc.Nz());
    Redraw(doc);
}

void CResultFilterManagerDlg::OnOK() {
    Apply();
    Close();
}

namespace {
QPointer<CResultFilterManagerDlg> g_filterDlg;
}

void ShowResultFilterManager(QWidget* parent) {
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return;
    // A closed manager is gone: the next command starts with an empty list.
    if (g_filterDlg && !g_filterDlg->isVisible()) delete g_filterDlg.data();
    if (!g_filterDlg)
        g_filterDlg = new CResultFilterManagerDlg(p->mesh->nx, p->mesh->ny, p->mesh->nz, parent);
    g_filterDlg->Show();
}

} // namespace tn::view
