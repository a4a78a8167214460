#include "view/app/storelistdlg.h"

#include "platform/ui/commondlg.h"

#include <QMenu>
#include <QResizeEvent>

#include <algorithm>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kStoreListItems[] = {
    {Ctl::DefButton, IDOK, "OK", 286, 4, 67, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 286, 21, 67, 14},
    {Ctl::Static, CStoreListDialog::IDC_GRID, "PropertyTree", 113, 4, 168, 106},
    {Ctl::Static, CStoreListDialog::IDC_PREVIEW, "Image Preview", 4, 4, 105, 106},
    {Ctl::Custom, CStoreListDialog::IDC_LIST, "", 4, 114, 349, 74},
    {Ctl::Button, CStoreListDialog::ID_ADD, "Add...", 286, 96, 67, 14},
    {Ctl::Button, CStoreListDialog::ID_DELETE, "Delete", 286, 79, 67, 14},
    {Ctl::Button, CStoreListDialog::ID_SAVE, "Save...", 286, 42, 67, 14},
    {Ctl::Button, CStoreListDialog::ID_LOAD, "Load...", 286, 59, 67, 14},
};

} // namespace

CStoreListDialog::CStoreListDialog(QWidget* parent)
    : Dialog("PropList Dialog", 358, 192, kStoreListItems, parent) {
    list_ = new ListCtrl;
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    UseControl(IDC_LIST, list_);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        const std::vector<bool> selected = SelectedRows();
        for (int row = 0; row < int(selected.size()); ++row)
            if (selected[std::size_t(row)] && records_ && row < records_->GetCount())
                OpenItem(records_->GetAt(row));
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MakeContextMenu();
        menu->exec(list_->viewport()->mapToGlobal(at));
        menu->deleteLater();
    });
    for (int id : {ID_ADD, ID_DELETE, ID_SAVE, ID_LOAD})
        On(Notify::Clicked, id, [this, id] { OnCommandId(id); });
    grid_ = new CPropGridCtrl;
    preview_ = new CPreviewWnd;
}

CStoreListDialog::~CStoreListDialog() {
    // The windows go first: their last signals must not reach records already gone.
    if (list_) list_->blockSignals(true);
}

QMenu* CStoreListDialog::MakeContextMenu() {
    auto* menu = new QMenu(this);
    const std::pair<const char*, int> items[] = {
        {"Top", ID_TOP}, {"Up", ID_UP}, {"Down", ID_DOWN}, {"Bottom", ID_BOTTOM}};
    for (auto [text, id] : items)
        menu->addAction(text, this, [this, id = id] { OnCommandId(id); })->setEnabled(IsCommandEnabled(id));
    menu->addSeparator();
    menu->addAction("Delete", this, [this] { OnCommandId(ID_DELETE); })
        ->setEnabled(IsCommandEnabled(ID_DELETE));
    menu->addAction("Add...", this, [this] { OnCommandId(ID_ADD); })->setEnabled(IsCommandEnabled(ID_ADD));
    return menu;
}

int CStoreListDialog::FindRecordIndex(const CStore* record) const {
    if (!records_ || list_->GetItemCount() == 0) return -1;
    const int n = std::min(list_->GetItemCount(), records_->GetCount());
    for (int i = 0; i < n; ++i)
        if (records_->GetAt(i) == record) return i;
    return -1;
}

bool CStoreListDialog::IsCommandEnabled(int id) const {
    if (id >= ID_TOP && id <= ID_ADD) return list_->GetSelectedRow() >= 0;
    if (id == ID_SAVE) return list_->GetItemCount() > 0;
    return true;
}

int CStoreListDialog::UpdatePreview(const QString& current, const QString& alternate) {
    if (!preview_) return 1;
    if (m_nFlags & kHidePreview) {
        preview_->SetImages({}, {});
        preview_->update();
    } else {
        preview_->SetImages(current, alternate);
    }
    return 1;
}

bool CStoreListDialog::OnInitDialog() {
    if (!GetTitle().isEmpty()) setWindowTitle(GetTitle());
    records_ = CreateStoreList();
    if (!CPreviewWnd::CreateInPlace(preview_, this)) return false;
    if (m_nFlags & kHidePreview) {
        ShowDlgItem(IDC_PREVIEW, false);
        QWidget* grid = GetDlgItem(IDC_GRID);
        const QRect p = GetDlgItem(IDC_PREVIEW)->geometry();
        QRect g = grid->geometry();
        g.setLeft(p.left());
        grid->setGeometry(g);
    }
    if (!records_ || !FillList()) return false;
    if (m_nFlags & kHideList) {
        const QRect l = list_->geometry();
        const int strip = l.height() + (height() - l.bottom() - 1);
        list_->hide();
        resize(width(), height() - strip);
    }
    if (m_nFlags & kHideSaveLoad) ShowDlgItem(ID_SAVE, false), ShowDlgItem(ID_LOAD, false);
    if (m_nFlags & kHideAddDelete) ShowDlgItem(ID_ADD, false), ShowDlgItem(ID_DELETE, false);
    const int created = CPropGridCtrl::CreateInPlace(grid_, this);
    On(Notify::SelChange, IDC_GRID, [this] {
        if (auto* item = dynamic_cast<CPropertyGridItem*>(grid_->currentItem())) OnGridValueChanged(item);
    });
    return created != 0;
}

std::vector<bool> CStoreListDialog::SelectedRows() const {
    std::vector<bool> selected(std::size_t(list_->GetItemCount()), false);
    for (int row = 0; row < list_->GetItemCount(); ++row)
        selected[std::size_t(row)] = list_->GetItemState(row, LVIS_SELECTED) != 0;
    return selected;
}

void CStoreListDialog::OnCommandId(int id) {
    switch (id) {
    case ID_TOP:
        return MoveSelected(RowMove::Top);
    case ID_UP:
        return MoveSelected(RowMove::Up);
    case ID_DOWN:
        return MoveSelected(RowMove::Down);
    case ID_BOTTOM:
        return MoveSelected(RowMove::Bottom);
    case ID_DELETE:
        return DeleteSelected();
    case ID_ADD:
        if (IsCommandEnabled(ID_ADD)) OnAdd();
        return;
    case ID_SAVE: {
        if (!records_) return;
        const QString path = GetSaveFileName(this, GetDefaultExt(), GetFilter());
        if (!path.isEmpty()) records_->SaveFile(path.toStdString());
        return;
    }
    case ID_LOAD: {
        if (!records_) return;
        const QString path =
            GetOpenFileName(this, GetDefaultExt(), GetFilter(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        if (path.isEmpty() || records_->LoadFile(path.toStdString()) != 1) return;
        list_->DeleteAllItems();
        for (int i = 0; i < records_->GetCount(); ++i)
            AddListItem(records_->GetAt(i));
        return;
    }
    default:
        return;
    }
}

void CStoreListDialog::MoveSelected(RowMove move) {
    const std::vector<bool> selected = SelectedRows();
    if (!records_ || std::none_of(selected.begin(), selected.end(), [](bool b) { return b; })) return;
    const std::vector<int> order = MoveRows(selected, move);
    const int n = int(order.size());
    // Records in the new order (rows beyond the records keep nothing to move).
    std::vector<std::unique_ptr<CStore>> taken;
    const int count = std::min(n, records_->GetCount());
    for (int i = 0; i < count; ++i)
        taken.push_back(records_->RemoveAt(0));
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(list_->takeTopLevelItem(0));
    for (int k = 0; k < n; ++k) {
        const int from = order[std::size_t(k)];
        if (from < count) records_->InsertAt(k, std::move(taken[std::size_t(from)]));
        list_->insertTopLevelItem(k, rows[std::size_t(from)]);
    }
    for (int k = 0; k < n; ++k)
        list_->SetItemState(k, selected[std::size_t(order[std::size_t(k)])] ? unsigned(LVIS_SELECTED) : 0u,
                            LVIS_SELECTED);
}

void CStoreListDialog::DeleteSelected() {
    for (int row = list_->GetSelectedRow(); row >= 0; row = list_->GetSelectedRow()) {
        list_->DeleteItem(row);
        if (records_ && row < records_->GetCount()) removed_.push_back(records_->RemoveAt(row));
    }
}

void CStoreListDialog::OnSelectionChanged() {
    if (!records_) return;
    const std::vector<bool> selected = SelectedRows();
    int count = 0, row = -1;
    for (int i = 0; i < int(selected.size()); ++i)
        if (selected[std::size_t(i)]) ++count, row = i;
    SelectItem(count == 1 && row < records_->GetCount() ? records_->GetAt(row)
                                                        : static_cast<CStore*>(nullptr));
}

void CStoreListDialog::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    // The size at first showing is the smallest the dialog may get, in both directions.
    if (minimum_.width() < 0) {
        minimum_ = size();
        setMinimumSize(minimum_);
    }
}

void CStoreListDialog::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    const QSize now = event->size();
    if (lastClient_.width() < 0 || !list_) {
        lastClient_ = now;
        return;
    }
    const int dx = now.width() - lastClient_.width();
    const int dy = now.height() - lastClient_.height();
    if (dx != 0) {
        for (int id :
             {int(IDOK), int(IDCANCEL), 32982, int(ID_SAVE), int(ID_LOAD), int(ID_ADD), int(ID_DELETE)})
            if (QWidget* w = GetDlgItem(id)) w->move(w->x() + dx, w->y());
        for (int id : {int(IDC_GRID), int(IDC_LIST)})
            if (QWidget* w = GetDlgItem(id)) w->resize(w->width() + dx, w->height());
    }
    if (dy != 0) {
        QWidget* grows = (m_nFlags & kHideList) ? GetDlgItem(IDC_GRID) : GetDlgItem(IDC_LIST);
        if (grows) grows->resize(grows->width(), grows->height() + dy);
    }
    lastClient_ = now;
}

} // namespace tn::view
