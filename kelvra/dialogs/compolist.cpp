#include "kelvra/dialogs/compolist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace kelvra {

CCompoListCtrl::CCompoListCtrl(QWidget* parent) : tn::ui::ListCtrl(parent) {
    SetEditLabels(true);
}

void CCompoListCtrl::SetBold(int row, bool bold) {
    if (QTreeWidgetItem* item = topLevelItem(row))
        for (int c = 0; c < columnCount(); ++c) {
            QFont f = item->font(c);
            f.setBold(bold);
            item->setFont(c, f);
        }
}

void CCompoListCtrl::EditValue(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || columnCount() < 2) return;
    EndEdit(false);
    editRow_ = row;
    editor_ = new QLineEdit(viewport());
    editor_->setObjectName("compoeditor");
    editor_->setText(item->text(1));
    const QRect cell = visualItemRect(item);
    editor_->setGeometry(header()->sectionViewportPosition(1), cell.top(), columnWidth(1), cell.height());
    editor_->installEventFilter(this);
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

void CCompoListCtrl::EndEdit(bool commit) {
    if (!editor_) return;
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    const QString text = editor->text();
    const int row = editRow_;
    editRow_ = -1;
    editor->removeEventFilter(this);
    editor->deleteLater();
    if (commit && onEndEdit) onEndEdit(row, text);
}

void CCompoListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = HitTest(event->pos());
    if (row >= 0) EditValue(row);
}

void CCompoListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && GetSelectedRow() >= 0) {
        EditValue(GetSelectedRow());
        return;
    }
    tn::ui::ListCtrl::keyPressEvent(event);
}

bool CCompoListCtrl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                EndEdit(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            EndEdit(true);
        }
    }
    return tn::ui::ListCtrl::eventFilter(watched, event);
}

} // namespace kelvra
