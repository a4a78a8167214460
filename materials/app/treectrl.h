// The category tree control: labels edited in place, and the category dragged to another
// view as the drag list does (1224 while moving, 1225 with a category block at the drop).
#pragma once

#include "materials/app/listctrls.h"

#include <QTreeWidget>

#include <functional>

namespace tnmat {

class CClipboardForTQDBASE;

class CEditTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEditTreeCtrl(QWidget* parent = nullptr);

    // Starts editing an item's label; the result comes through endLabelEdit.
    void EditLabel(QTreeWidgetItem* item);
    // The item drawn as the drop target (null: none).
    void SelectDropTarget(QTreeWidgetItem* item);
    QTreeWidgetItem* DropHighlight() const { return dropHighlight_; }
    // The item whose label, icon or state icon lies under a viewport point.
    QTreeWidgetItem* HitTest(const QPoint& at) const;
    // Fills the block of a drop (kind 2 with the source document); 1 when it did.
    std::function<int(CClipboardForTQDBASE&)> fillRecord;
    // Shows an item's label in bold (the current category).
    static void SetBold(QTreeWidgetItem* item, bool bold);

signals:
    // The label edit ended: `text` is null when it was cancelled.
    void endLabelEdit(QTreeWidgetItem* item, const QString* text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTreeWidgetItem* dropHighlight_ = nullptr;
    DragTracker drag_;
};

} // namespace tnmat
