// Editable report lists shared by the dialogs.
//
// CTnListCtrl: cells are edited in place with a numeric edit box (CInPlaceEdit) or a drop-down
// of choices (CInPlaceCombo), per column (`columnEditors`: 0 none, 1 edit box, 2 drop-down;
// column 0 without an editor is the row-number column). The first click (or double click
// with `editOnDoubleClick`) on a row selects it, the next on a cell of that row opens the
// editor. An entered value is clamped to the column's limits (given in model units and
// compared after converting with the display unit), formatted by `numberFormat`, the rows
// re-sorted by the sort column (numerically) and the owner told:
//   115 (MSG_LIST_VALUES_CHANGED, 0, 0)          the values changed
//   116 (MSG_LIST_SELECTION_CHANGED, 0, &notify) a row was selected (while no editor is open)
//                                                or the editing state changed
// A header click sorts by that column, ascending first, then flipping. The context menu offers
// "&Add", "&Edit", "&Delete", "Delete &All" (commands 32914, 32915, 32912, 32913).
//
// CColorListCtrl draws a colour swatch in `colorColumn` for rows with item data; the owner
// gives the colour of an item's data with `colorOf`.
#pragma once

#include "platform/ui/listctrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <vector>

class QMenu;

enum : unsigned { MSG_LIST_VALUES_CHANGED = 115, MSG_LIST_SELECTION_CHANGED = 116 };
enum : int { ID_LIST_ADD = 32914, ID_LIST_EDIT = 32915, ID_LIST_DELETE = 32912, ID_LIST_DELETE_ALL = 32913 };
enum : int { IDC_INPLACE_EDIT = 112 };

// The second parameter of message 116 points to this (valid during the call).
struct CListNotify {
    int item;
    int subItem;
    unsigned newState;
    unsigned oldState;
};

struct CListLimit {
    int column;
    int quantity;  // unit quantity id of the column's values
    float maximum; // model units
    float minimum;
};

class CTnListCtrl;

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    CInPlaceEdit(CTnListCtrl* list, int row, int column, const QString& text);
    int Row() const { return row_; }
    int Column() const { return column_; }
    // The list is going away: end without telling it.
    void Abandon() { done_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(bool cancelled);
    void FitText();
    CTnListCtrl* list_;
    int row_, column_;
    bool done_ = false;
};

class CInPlaceCombo : public QComboBox {
    Q_OBJECT
public:
    CInPlaceCombo(CTnListCtrl* list, int row, int column, const QStringList& choices);
    int Row() const { return row_; }
    int Column() const { return column_; }
    void Abandon() { done_ = true; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(bool cancelled);
    CTnListCtrl* list_;
    int row_, column_;
    bool done_ = false;
};

class CTnListCtrl : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    explicit CTnListCtrl(QWidget* parent = nullptr);
    ~CTnListCtrl() override;

    int autoSort = 1;
    QString cellText;
    int editOnDoubleClick = 1;
    int contextMenu = 1;
    int editing = 0;
    int numberFormat = 0; // 0 "%g", 1 "%e", 2 "%f", other: empty text
    int sortAscending = 1;
    int sortColumn = -1;
    std::vector<CListLimit> limits;
    int focusOnScroll = 1;
    QPoint menuPoint;
    QStringList choices;
    std::vector<int> columnEditors; // one per column; missing entries mean 0

    // The row under a viewport point (-1: none) and the column there (-1: none).
    int HitTestSubItem(const QPoint& point, int* column) const;
    // Opens the edit box over a cell; null when the row cannot be shown, the column does not
    // exist or is narrower than 5 pixels.
    CInPlaceEdit* EditSubItem(int row, int column);
    // Opens the drop-down over a cell; null when the column is narrower than 10 pixels.
    CInPlaceCombo* ComboSubItem(int row, int column);
    // The cell editor's end: `text` null when cancelled.
    void OnEndLabelEdit(int row, int column, const QString* text);
    bool DeleteSelectedRow();
    void RenumberRows();
    void ReSort();
    // The value text of the list's number format.
    QString FormatValue(double value) const;

    // The context menu (the owner's resource 153) and its commands.
    QMenu* CreateContextMenu();
    void OnMenuCommand(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int ColumnEditor(int column) const;
    void OnHeaderClick(int column);
    void OnCellClick(QMouseEvent* event, bool isDouble);
    QWidget* OpenEditor(int row, int column);
    QRect EditorRect(int row, int column, int minWidth);
    void NotifyOwner(unsigned message, intptr_t lParam = 0);
};

class CColorListCtrl : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    explicit CColorListCtrl(QWidget* parent = nullptr);
    int colorColumn = 0;
    std::function<QColor(intptr_t itemData)> colorOf;
    // The swatch colour of a row: the colour of the record its item data names, through
    // `colorOf` (black without one). Lists whose rows carry their colour another way
    // override it.
    virtual QColor GetItemColor(int row) const;
};

// Inserts a left-aligned column into a report list; kind 0 shows header image 0 and kind 1
// header image 3 of `headerImages` (when given) beside the title, any other kind none.
// Returns the column index.
int InsertListColumn(int column, int width, int kind, const QString& title, tn::ui::ListCtrl* list,
                     const QList<QIcon>& headerImages = {});
