// Report-view list: rows of text cells under a clickable header, addressed by row and column
// index as the original list control was (InsertColumn, InsertItem, SetItemText, selection
// and focus states, item data). Built on QTreeWidget without a tree.
#pragma once

#include <QTreeWidget>

#include <cstdint>

namespace tn::ui {

enum : unsigned { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };

class ListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListCtrl(QWidget* parent = nullptr);

    // Returns the column index; `align` is Qt::AlignLeft, AlignRight or AlignHCenter.
    int InsertColumn(int column, const QString& title, int width, Qt::Alignment align = Qt::AlignLeft);
    // Columns from `firstColumn` on grow to their widest text (the list then scrolls sideways),
    // never below the width they have.
    void FitColumnsToContents(int firstColumn = 0);
    int GetColumnCount() const { return columnCount(); }
    int GetColumnWidth(int column) const { return columnWidth(column); }
    Qt::Alignment GetColumnAlignment(int column) const;

    // Inserts an empty row at `row` (clamped to the end) with `text` in column 0; returns its index.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    void SetItemData(int row, intptr_t data);
    intptr_t GetItemData(int row) const;

    // LVIS_SELECTED / LVIS_FOCUSED bits.
    void SetItemState(int row, unsigned state, unsigned mask);
    unsigned GetItemState(int row, unsigned mask) const;
    // The first selected row, -1 when none.
    int GetSelectedRow() const;
    // The cell rectangle of a row (all columns) in viewport coordinates.
    QRect GetItemRect(int row) const;
    // The row under a viewport point, -1 when none.
    int HitTest(const QPoint& point) const;
    bool EnsureVisible(int row);

    // The original list style that lets cells be edited (the owner's choice).
    void SetEditLabels(bool on) { editLabels_ = on; }
    bool EditLabels() const { return editLabels_; }

private:
    bool editLabels_ = false;
};

} // namespace tn::ui
