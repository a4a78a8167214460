// The outlook bar: folders stacked as tabs, each a list of items with a text, an image and a
// data value; the items show small icons. A click on an item tells `onItemClicked` the
// folder, the item's index and its data.
#pragma once

#include <QIcon>
#include <QToolBox>

#include <cstdint>
#include <functional>

class QListWidget;

namespace tn::ui {

class COutBarCtrl : public QToolBox {
    Q_OBJECT
public:
    explicit COutBarCtrl(QWidget* parent = nullptr);

    // Appends a folder; returns its index.
    int AddFolder(const QString& title, intptr_t data);
    int GetFolderCount() const { return count(); }
    void SetSelFolder(int folder) { setCurrentIndex(folder); }
    int GetSelFolder() const { return currentIndex(); }
    // Inserts an item at `index` (clamped to the end) of a folder; -1 for a folder that does
    // not exist, else the item's index.
    int InsertItem(int folder, int index, const QString& text, int image, intptr_t data);
    void RemoveAllItems(int folder);
    int GetItemCount(int folder) const;
    QString GetItemText(int folder, int index) const;
    // 0 for an item that does not exist.
    intptr_t GetItemData(int folder, int index) const;
    // Images by index (image 0 is the first).
    void SetImageList(const QList<QIcon>& images) { images_ = images; }
    QListWidget* FolderList(int folder) const;

    std::function<void(int folder, int index, intptr_t data)> onItemClicked;

private:
    QList<QIcon> images_;
};

} // namespace tn::ui
