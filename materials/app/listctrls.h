// The report lists of tnmaterials and their in-place cell editors.
//
//   CJSListCtrl     report list; a header click sorts by that column's text, as strings, in
//                   the list's current direction (flipped by each click); rows keep their data
//   CDragListCtrl   CJSListCtrl that drags its selected rows to another view (below)
//   CTnListCtrl     the graph dialog's point table: cells edited in place
//   CTnNameList     the name lists: text cells edited only in a user database, choice cells
//                   in either
//   CInPlaceEdit    the edit laid over a cell; takes every character
//   CInPlaceCombo   the drop-down laid over a cell
//
// The editable lists tell their owner window (the dialog) with numbered messages:
//   42940 (item data, 0)   CTnListCtrl: a row is about to be deleted
//   45007 (0, &ListNotify) a row's selection changed while no cell is edited
//   45008 (row, column)    a cell was edited; CTnNameList sends (0, 0) after "Delete All"
// Context menus (only in a user database): 150 "&Add", "&Edit", "&Delete", "Delete &All"
// (commands 45003, 45004, 45001, 45002) for CTnListCtrl, 152 "&Edit" for CTnNameList.
//
// A drag never goes through the system's drag and drop: the list holds the mouse, sends
// 1224 to the view under the cursor while it moves and, on release, 1225 with a copy block
// that the source view fills (valid during the call only).
#pragma once

#include "platform/ui/listctrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <cmath>
#include <functional>
#include <vector>

class QMenu;

namespace tnmat {

// The number a cell's text starts with (C locale, a leading '+' allowed); NaN when it starts
// with none.
double TypedNumber(const QString& text);
// The same, 0 when it starts with none (for ordering rows).
inline double LeadingNumber(const QString& text) {
    const double v = TypedNumber(text);
    return std::isnan(v) ? 0.0 : v;
}

class CClipboardForTQDBASE;
class CTnListCtrl;

// The second parameter of message 45007 points to this (valid during the call).
struct ListNotify {
    int item;
    int subItem;
    unsigned newState;
    unsigned oldState;
};

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    CInPlaceEdit(CTnListCtrl* list, int row, int column, const QString& text);
    int Row() const { return row_; }
    int Column() const { return column_; }
    bool Cancelled() const { return cancelled_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Widen();
    void End();
    QPointer<CTnListCtrl> list_;
    int row_, column_;
    QString initial_;
    bool cancelled_ = false;
    bool ended_ = false;
};

class CInPlaceCombo : public QComboBox {
    Q_OBJECT
public:
    CInPlaceCombo(CTnListCtrl* list, int row, int column, const QStringList& choices);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void End(bool cancelled);
    QPointer<CTnListCtrl> list_;
    int row_, column_;
    bool ended_ = false;
};

class CJSListCtrl : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    explicit CJSListCtrl(QWidget* parent = nullptr);
    // Full-row selection and grid lines.
    void SetReportStyles();
    // Sorts the rows by a column's text (what a header click does).
    void SortByColumn(int column);
    bool SortAscending() const { return ascending_; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    bool ascending_ = true;
    bool grid_ = false;
};

// A drag of a list or a tree: it starts when the left button, pressed on an item, moves the
// start distance away and nothing else holds the mouse; then the control's viewport (where
// its mouse events arrive) holds the mouse until the release.
class DragTracker {
public:
    // `onItem`: the press hit an item (a press beside the items selects, it never drags).
    void Press(QMouseEvent* event, bool onItem);
    // True when the move belongs to a drag (begun now or before): 1224 went to the window
    // under the cursor. `canStart`: there is something to drag.
    bool Move(QWidget* viewport, QMouseEvent* event, bool canStart);
    // True when the release ended a drag: the block `fill` makes went with 1225.
    bool Release(QWidget* viewport, QMouseEvent* event, const std::function<int(CClipboardForTQDBASE&)>& fill);
    bool Dragging() const { return dragging_; }
    // Where the button went down, in the viewport.
    QPoint Pressed() const { return pressed_; }

private:
    QPoint pressed_;
    bool pressedOnItem_ = false;
    bool dragging_ = false;
};

class CDragListCtrl : public CJSListCtrl {
    Q_OBJECT
public:
    explicit CDragListCtrl(QWidget* parent = nullptr);
    // Fills the block of a drop from the source view; 1 when it did.
    std::function<int(CClipboardForTQDBASE&)> fillRecord;
    bool Dragging() const { return drag_.Dragging(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DragTracker drag_;
};

// Finds the window under a screen point and sends it the drag messages: 1224 while the
// drag moves, 1225 with the block at the drop. Shared by the list and the tree.
void SendDragOver(const QPoint& globalPos);
void SendDrop(const QPoint& globalPos, CClipboardForTQDBASE& record);

class CTnListCtrl : public CJSListCtrl {
    Q_OBJECT
public:
    explicit CTnListCtrl(QWidget* parent = nullptr);
    ~CTnListCtrl() override;

    int editing = 0;      // an editor is open
    int numberFormat = 0; // 0 text as typed, 1 "%e", 2 "%f", 3 "%g"
    int currentRow = -1;
    QPoint point; // of the last double click or context menu, in the viewport
    QStringList choices;
    std::vector<int> columnKinds; // 0 not editable, 1 edit, 2 choice list
    // Whether the active document is a user database (menus, CTnNameList's text editor).
    std::function<bool()> userDatabase = [] { return true; };

    // The row under a viewport point (-1: none) and its column through `column`.
    int HitTestSubItem(const QPoint& at, int* column) const;
    virtual CInPlaceEdit* EditSubItem(int row, int column);
    // Makes `row` current (negative: keeps the current one) and remembers a point inside its
    // first column, so that the next "Edit" edits column 0.
    void EditRow(int row);
    // The end of a cell edit: `text` null when cancelled.
    virtual void OnEndLabelEdit(int row, int column, const QString* text);
    // The context-menu commands 45001 to 45004.
    virtual void OnListCommand(int id);
    // Writes 1, 2, 3 ... into column 0 of every row.
    void RenumberRows();
    int ColumnKind(int column) const;
    // The text of a cell as the number format writes it.
    QString FormatNumber(const QString& text) const;

protected:
    // The editor's rectangle over a cell (after making it visible); empty when the cell is
    // narrower than `minWidth` pixels.
    QRect CellEditorRect(int row, int column, int minWidth);
    virtual QMenu* MakeContextMenu();
    // The editor over a cell, whatever the column's kind; null when the cell is too narrow.
    CInPlaceEdit* OpenEditor(int row, int column);
    // What a double click on a cell of the focused row opens.
    virtual void EditCell(int row, int column);
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void AddRow();
    void DeleteRows(bool all);

private:
    void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
};

class CTnNameList : public CTnListCtrl {
    Q_OBJECT
public:
    explicit CTnNameList(QWidget* parent = nullptr);
    CInPlaceEdit* EditSubItem(int row, int column) override;
    CInPlaceCombo* ComboSubItem(int row, int column, const QStringList& choices);
    void OnEndLabelEdit(int row, int column, const QString* text) override;
    void OnListCommand(int id) override;

protected:
    QMenu* MakeContextMenu() override;
    void EditCell(int row, int column) override;
};

} // namespace tnmat
