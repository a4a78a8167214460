/*
 * Presents a flat QTreeWidget as a table addressed by row and column: a row is a top-level item,
 * and no item gets children here. The header item keeps each column's alignment under
 * Qt::UserRole, where InsertColumn writes it and InsertItem reads it for new rows. A row's data
 * value sits in column 0 under Qt::UserRole + 1. Setters and getters that take a row look the item
 * up first, so a row out of range does nothing or gives an empty result.
 */
#include "platform/ui/listctrl.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace tn::ui {

ListCtrl::ListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(0); // owners may narrow a column to a few pixels
    header()->setStretchLastSection(false);
    header()->setSortIndicatorShown(false);
}

void ListCtrl::FitColumnsToContents(int firstColumn) {
    for (int c = std::max(0, firstColumn); c < columnCount(); ++c) {
        // The present width is the floor: a column 60 wide stays at 60 when its contents need 45,
        // and grows to 90 when they need 90.
        const int least = header()->sectionSize(c);
        resizeColumnToContents(c);
        if (header()->sectionSize(c) < least) header()->resizeSection(c, least);
    }
}

// A column is added at the right end and everything from `column` on is then moved one place over.
// Only text and alignment move; the value set by SetItemData stays in column 0, so it still
// belongs to its row when the new column is column 0.
int ListCtrl::InsertColumn(int column, const QString& title, int width, Qt::Alignment align) {
    int n = columnCount();
    column = std::clamp(column, 0, n);
    QTreeWidgetItem* head = headerItem();
    QStringList titles;
    QList<Qt::Alignment> aligns;
    QList<int> widths;
    for (int c = 0; c < n; ++c) {
        titles << head->text(c);
        aligns << Qt::Alignment(head->data(c, Qt::UserRole).toInt());
        widths << columnWidth(c);
    }
    titles.insert(column, title);
    aligns.insert(column, align);
    widths.insert(column, width);
    setColumnCount(n + 1);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = topLevelItem(r);
        // Goes from right to left so that each cell is read before it is overwritten. With n = 2
        // and column = 1, cell 2 takes the text of cell 1, and cell 1 is then blanked.
        for (int c = n; c > column; --c) {
            it->setText(c, it->text(c - 1));
            it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c - 1)));
        }
        it->setText(column, QString());
        it->setTextAlignment(column, align | Qt::AlignVCenter);
    }
    for (int c = 0; c <= n; ++c) {
        head->setText(c, titles[c]);
        // Stored without AlignVCenter, so that GetColumnAlignment returns just what the caller
        // passed.
        head->setData(c, Qt::UserRole, int(aligns[c]));
        head->setTextAlignment(c, aligns[c] | Qt::AlignVCenter);
        setColumnWidth(c, widths[c]);
    }
    return column;
}

Qt::Alignment ListCtrl::GetColumnAlignment(int column) const {
    return Qt::Alignment(headerItem()->data(column, Qt::UserRole).toInt());
}

int ListCtrl::InsertItem(int row, const QString& text) {
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, GetColumnAlignment(c) | Qt::AlignVCenter);
    item->setText(0, text);
    insertTopLevelItem(row, item);
    return row;
}

bool ListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= topLevelItemCount()) return false;
    // takeTopLevelItem hands the item over to the caller, so it is deleted here. Later rows move
    // up by one and keep their data and selection.
    delete takeTopLevelItem(row);
    return true;
}

void ListCtrl::DeleteAllItems() {
    clear();
}

bool ListCtrl::SetItemText(int row, int column, const QString& text) {
    QTreeWidgetItem* it = topLevelItem(row);
    // The column is checked against the header because a QTreeWidgetItem would accept and store
    // text beyond the last column.
    if (!it || column < 0 || column >= columnCount()) return false;
    it->setText(column, text);
    return true;
}

QString ListCtrl::GetItemText(int row, int column) const {
    QTreeWidgetItem* it = topLevelItem(row);
    return it && column >= 0 && column < columnCount() ? it->text(column) : QString();
}

void ListCtrl::SetItemData(int row, intptr_t data) {
    if (QTreeWidgetItem* it = topLevelItem(row))
        it->setData(0, Qt::UserRole + 1, QVariant::fromValue<qlonglong>(data));
}

intptr_t ListCtrl::GetItemData(int row) const {
    QTreeWidgetItem* it = topLevelItem(row);
    // A row that never got a value also reads as 0, like a row that does not exist.
    return it ? intptr_t(it->data(0, Qt::UserRole + 1).toLongLong()) : 0;
}

// `mask` picks the bits to change and `state` gives their values. Selection can be set or cleared,
// but focus can only be given: a masked LVIS_FOCUSED that is 0 in `state` changes nothing.
void ListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it) return;
    if (mask & LVIS_SELECTED) {
        // A single-selection list keeps one selected row, whoever selects.
        if ((state & LVIS_SELECTED) && selectionMode() == QAbstractItemView::SingleSelection)
            clearSelection();
        it->setSelected(state & LVIS_SELECTED);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        selectionModel()->setCurrentIndex(indexFromItem(it), QItemSelectionModel::NoUpdate);
}

unsigned ListCtrl::GetItemState(int row, unsigned mask) const {
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it) return 0;
    unsigned s = 0;
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (currentItem() == it) s |= LVIS_FOCUSED;
    return s & mask;
}

int ListCtrl::GetSelectedRow() const {
    for (int r = 0; r < topLevelItemCount(); ++r)
        if (topLevelItem(r)->isSelected()) return r;
    return -1;
}

QRect ListCtrl::GetItemRect(int row) const {
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it) return {};
    QRect r = visualItemRect(it);
    // The whole row, from the first column's left edge, as the original's row bounds.
    r.setLeft(-horizontalScrollBar()->value());
    // The width is set after the left edge, because setLeft keeps the right edge and so changes
    // the width. Scrolled by 40 with a header 300 long, the row runs from -40 to 259.
    r.setWidth(header()->length());
    return r;
}

int ListCtrl::HitTest(const QPoint& point) const {
    QTreeWidgetItem* it = itemAt(point);
    return it ? indexOfTopLevelItem(it) : -1;
}

bool ListCtrl::EnsureVisible(int row) {
    QTreeWidgetItem* it = topLevelItem(row);
    if (!it) return false;
    scrollToItem(it);
    return true;
}

} // namespace tn::ui
