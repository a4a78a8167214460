#include "platform/ui/outbar.h"

#include <QListWidget>

#include <algorithm>

namespace tn::ui {

namespace {
constexpr int kDataRole = Qt::UserRole + 1;
}

COutBarCtrl::COutBarCtrl(QWidget* parent) : QToolBox(parent) {}

int COutBarCtrl::AddFolder(const QString& title, intptr_t data) {
    auto* list = new QListWidget;
    list->setIconSize(QSize(16, 16));
    list->setProperty("folderData", qlonglong(data));
    const int folder = addItem(list, title);
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
        const int folderIndex = indexOf(list);
        const int row = list->row(item);
        if (onItemClicked) onItemClicked(folderIndex, row, intptr_t(item->data(kDataRole).toLongLong()));
    });
    return folder;
}

QListWidget* COutBarCtrl::FolderList(int folder) const {
    return qobject_cast<QListWidget*>(widget(folder));
}

int COutBarCtrl::InsertItem(int folder, int index, const QString& text, int image, intptr_t data) {
    QListWidget* list = FolderList(folder);
    if (!list) return -1;
    index = std::clamp(index, 0, list->count());
    auto* item = new QListWidgetItem(text);
    if (image >= 0 && image < images_.size()) item->setIcon(images_[image]);
    item->setData(kDataRole, qlonglong(data));
    list->insertItem(index, item);
    return index;
}

void COutBarCtrl::RemoveAllItems(int folder) {
    if (QListWidget* list = FolderList(folder)) list->clear();
}

int COutBarCtrl::GetItemCount(int folder) const {
    QListWidget* list = FolderList(folder);
    return list ? list->count() : 0;
}

QString COutBarCtrl::GetItemText(int folder, int index) const {
    QListWidget* list = FolderList(folder);
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? item->text() : QString();
}

intptr_t COutBarCtrl::GetItemData(int folder, int index) const {
    QListWidget* list = FolderList(folder);
    QListWidgetItem* item = list ? list->item(index) : nullptr;
    return item ? intptr_t(item->data(kDataRole).toLongLong()) : 0;
}

} // namespace tn::ui
