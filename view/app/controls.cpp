#include "view/app/controls.h"

#include "platform/base/fileio.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ownermsg.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <vector>

namespace tn::view {

// ---- CContextListCtrl ---------------------------------------------------------------------

CContextListCtrl::CContextListCtrl(QWidget* parent) : tn::ui::ListCtrl(parent) {
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { RowChanged(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        tn::ui::SendToOwner(this, kEdit, indexOfTopLevelItem(item), 0);
    });
}

int CContextListCtrl::InsertCheckItem(int row, const QString& text, bool checked) {
    busy_ = true;
    int r = InsertItem(row, text);
    QTreeWidgetItem* item = topLevelItem(r);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    busy_ = false;
    return r;
}

void CContextListCtrl::SetCheck(int row, bool checked) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool CContextListCtrl::GetCheck(int row) const {
    QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CContextListCtrl::RowChanged(QTreeWidgetItem* item) {
    if (busy_) return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0) return;
    if (item->checkState(0) == Qt::Checked) {
        // One check at a time.
        busy_ = true;
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (i != row && topLevelItem(i)->checkState(0) != Qt::Unchecked)
                topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        busy_ = false;
    }
    tn::ui::SendToOwner(this, kRowChanged, row, reinterpret_cast<intptr_t>(this));
}

void CContextListCtrl::OnMenuCommand(unsigned id) {
    const int mark = GetSelectedRow();
    switch (id) {
    case kAdd:
        tn::ui::SendToOwner(this, kAdd, GetItemCount(), 0);
        break;
    case kEdit:
    case kDelete:
        if (mark >= 0) tn::ui::SendToOwner(this, id, mark, 0);
        break;
    case kDeleteAll:
        tn::ui::SendToOwner(this, kDeleteAll, 0, 0);
        break;
    default:
        break;
    }
}

QMenu* CContextListCtrl::MakeContextMenu() {
    auto* menu = new QMenu(this);
    const std::pair<const char*, unsigned> items[] = {
        {"&Add", kAdd}, {"&Edit", kEdit}, {"&Delete", kDelete}, {"Delete &All", kDeleteAll}};
    for (auto [text, id] : items)
        menu->addAction(text, this, [this, id = id] { OnMenuCommand(id); });
    return menu;
}

void CContextListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = MakeContextMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

int GetFirstCheckedItem(const CContextListCtrl& list) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetCheck(i)) return i;
    return -1;
}

// ---- CListCtrlEx --------------------------------------------------------------------------

QMenu* CListCtrlEx::MakeContextMenu() {
    auto* menu = new QMenu(this);
    const std::pair<const char*, unsigned> items[] = {
        {"Add...", 32982}, {"Delete", 32968}, {"Delete File", 32973}, {"Top", 32971},
        {"Up", 32969},     {"Down", 32970},   {"Bottom", 32972}};
    // The commands go to the owner, as commands of its own.
    for (auto [text, id] : items)
        menu->addAction(text, this, [this, id = id] { tn::ui::SendToOwner(this, id, 0, 0); });
    return menu;
}

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = MakeContextMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

// ---- CPropGridCtrl, CPEWnd ----------------------------------------------------------------

int CPropGridCtrl::CreateInPlace(CPropGridCtrl* grid, tn::ui::Dialog* dialog) {
    if (!grid || !dialog) return 0;
    if (dialog->GetDlgItem(1259) == grid) return 1;
    grid->HighlightChangedItems(true);
    dialog->UseControl(1259, grid);
    connect(grid, &tn::ui::CPropertyGrid::valueChanged, dialog,
            [dialog] { dialog->SendNotify(1259, tn::ui::Notify::SelChange); });
    return 1;
}

namespace {

tn::ui::CPropertyGridItem* Item(CPropGridEntry* e) {
    return reinterpret_cast<tn::ui::CPropertyGridItem*>(e);
}
CPropGridEntry* Entry(tn::ui::CPropertyGridItem* i) {
    return reinterpret_cast<CPropGridEntry*>(i);
}

} // namespace

CPropGridEntry* CStoreGrid::FindItem(const std::string& caption) {
    return Entry(grid_->FindItem(QString::fromStdString(caption)));
}

CPropGridEntry* CStoreGrid::AddCategory(const std::string& caption) {
    return Entry(grid_->AddCategory(QString::fromStdString(caption)));
}

CPropGridEntry* CStoreGrid::CreateTextItem(const std::string& caption, const std::string& value,
                                           const std::string& description) {
    return Entry(new tn::ui::CPropertyGridItem(tn::ui::PropKind::Text, QString::fromStdString(caption),
                                               QString::fromStdString(value),
                                               QString::fromStdString(description)));
}

void CStoreGrid::AddChild(CPropGridEntry* parent, CPropGridEntry* child) {
    if (parent) Item(parent)->AddChildItem(Item(child));
}

void CStoreGrid::SetReadOnly(CPropGridEntry* item, bool readOnly) {
    if (item) Item(item)->SetReadOnly(readOnly);
}

std::vector<CPropGridEntry*> CStoreGrid::Children(CPropGridEntry* item) {
    std::vector<CPropGridEntry*> out;
    if (item)
        for (tn::ui::CPropertyGridItem* c : Item(item)->ChildItems())
            out.push_back(Entry(c));
    return out;
}

std::string CStoreGrid::Caption(CPropGridEntry* item) {
    return item ? Item(item)->GetCaption().toStdString() : std::string();
}

std::string CStoreGrid::Value(CPropGridEntry* item) {
    return item ? Item(item)->GetValue().toStdString() : std::string();
}

void CPEWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
}

// ---- pictures and previews ----------------------------------------------------------------

int CPicture::Load(const QString& path) {
    if (path.isEmpty()) return 0;
    std::vector<uint8_t> bytes;
    if (!tn::ReadFileBytes(path.toStdString(), bytes)) return 0;
    Release();
    QImage image;
    if (!image.loadFromData(bytes.data(), int(bytes.size()))) return 0;
    image_ = image;
    return 1;
}

void CPicture::Render(QPainter& painter, int x, int y, int cx, int cy) const {
    if (image_.isNull()) return;
    painter.save();
    if (painter.device())
        painter.setClipRect(QRect(0, 0, painter.device()->width(), painter.device()->height()));
    painter.drawImage(QRect(x, y, cx, cy), image_);
    painter.restore();
}

int CAbstractPreview::Load(const QString& path) {
    CPicture* picture = GetImage();
    if (!picture) return 0;
    if (picture->Load(path)) return 1;
    picture->Release();
    return 0;
}

void CAbstractPreview::Draw(QPainter& painter, int x, int y, int width, int height) {
    CPicture* picture = GetImage();
    if (!picture || !picture->IsLoaded()) return;
    QRect r = FitRect(picture->GetWidth(), picture->GetHeight(), width, height);
    picture->Render(painter, x + r.left(), y + r.top(), r.width(), r.height());
}

QRect CAbstractPreview::FitRect(int w, int h, int W, int H) {
    if (w <= 0 || h <= 0) return QRect();
    int width, height;
    if (w < h) {
        height = std::min(h, H);
        width = int(int64_t(w) * height / h);
    } else {
        width = std::min(w, W);
        height = int(int64_t(h) * width / w);
    }
    return QRect((W - width) / 2, (H - height) / 2, width, height);
}

CPreviewWnd::CPreviewWnd(QWidget* parent) : QWidget(parent), preview_(std::make_unique<CPreviewDIB>()) {}

int CPreviewWnd::CreateInPlace(CPreviewWnd* wnd, tn::ui::Dialog* dialog) {
    if (!wnd || !dialog) return 0;
    if (dialog->GetDlgItem(1192) != wnd) dialog->UseControl(1192, wnd);
    return 1;
}

void CPreviewWnd::SetImages(const QString& current, const QString& alternate) {
    current_ = current;
    alternate_ = alternate;
    preview_->Load(current_);
    update();
}

void CPreviewWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !alternate_.isEmpty()) {
        std::swap(current_, alternate_);
        preview_->Load(current_);
        update();
    }
    QWidget::mousePressEvent(event);
}

void CPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    preview_->Draw(p, 0, 0, width(), height());
}

} // namespace tn::view
