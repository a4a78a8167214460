#include "materials/app/treectrl.h"

#include "materials/app/listctrls.h"
#include "materials/core/clipblock.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace tnmat {

namespace {

// Edits a label without writing it: the view decides what the item shows afterwards.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(CEditTreeCtrl* tree) : QStyledItemDelegate(tree), tree_(tree) {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor, EndEditHint hint) {
            if (hint == RevertModelCache) Ended(editor, nullptr);
        });
        connect(this, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
            const QString text = static_cast<QLineEdit*>(editor)->text();
            Ended(editor, &text);
        });
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    void Ended(QWidget* editor, const QString* text) {
        QTreeWidgetItem* item = tree_->currentItem();
        if (editor->property("ended").toBool()) return;
        editor->setProperty("ended", true);
        emit tree_->endLabelEdit(item, text);
    }
    CEditTreeCtrl* tree_;
};

} // namespace

CEditTreeCtrl::CEditTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new LabelDelegate(this));
}

void CEditTreeCtrl::EditLabel(QTreeWidgetItem* item) {
    if (!item) return;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    setCurrentItem(item);
    editItem(item, 0);
}

void CEditTreeCtrl::SetBold(QTreeWidgetItem* item, bool bold) {
    if (!item) return;
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
}

void CEditTreeCtrl::SelectDropTarget(QTreeWidgetItem* item) {
    if (dropHighlight_ == item) return;
    if (dropHighlight_) dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
    dropHighlight_ = item;
    if (item) {
        item->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
        item->setData(0, Qt::ForegroundRole, QVariant());
    }
}

QTreeWidgetItem* CEditTreeCtrl::HitTest(const QPoint& at) const {
    QTreeWidgetItem* item = itemAt(at);
    if (!item) return nullptr;
    // Only on the label (and the icon before it), not in the empty space to its right.
    const QRect r = visualItemRect(item);
    const int textWidth = fontMetrics().horizontalAdvance(item->text(0)) + 8;
    return at.x() <= r.left() + iconSize().width() + textWidth ? item : nullptr;
}

void CEditTreeCtrl::mousePressEvent(QMouseEvent* event) {
    drag_.Press(event, itemAt(event->position().toPoint()) != nullptr);
    QTreeWidget::mousePressEvent(event);
}

void CEditTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    // The drag takes the item where it began (under the press, not under the cursor that has
    // moved on) when the press was on its label.
    const bool starting = !drag_.Dragging() && currentItem();
    if (drag_.Move(viewport(), event, currentItem() != nullptr)) {
        if (starting)
            if (QTreeWidgetItem* under = HitTest(drag_.Pressed())) setCurrentItem(under);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CEditTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    drag_.Release(viewport(), event, currentItem() ? fillRecord : nullptr);
    SelectDropTarget(nullptr);
    QTreeWidget::mouseReleaseEvent(event);
}

void CEditTreeCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    SelectDropTarget(nullptr);
}

} // namespace tnmat
