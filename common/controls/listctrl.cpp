/*
 * Implements a list whose cells are edited in place, plus a list that paints colour swatches and a
 * helper for adding columns. A click or menu command leads through OpenEditor to a line edit or
 * drop-down laid over the cell. Whichever way the editor closes, its Finish hands the text, or
 * null for a cancel, to OnEndLabelEdit, which clamps, formats and stores it, sorts the rows again
 * and tells the owner. The `editing` flag is shared along this path and mutes selection messages
 * while it is set, so the order in which it is set and cleared matters.
 */
#include "common/controls/listctrl.h"

#include "common/controls/ddxunits.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ownermsg.h"
#include "common/units/unit.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------- cell editors

CInPlaceEdit::CInPlaceEdit(CTnListCtrl* list, int row, int column, const QString& text)
    : QLineEdit(list->viewport()), list_(list), row_(row), column_(column) {
    setObjectName(QString::number(IDC_INPLACE_EDIT));
    setFont(list->font());
    setAlignment(list->GetColumnAlignment(column) | Qt::AlignVCenter);
    setText(text);
    selectAll();
    // Connected after setText, because the geometry is set only later by EditSubItem and fitting
    // the first text would measure against the wrong position.
    connect(this, &QLineEdit::textChanged, this, &CInPlaceEdit::FitText);
}

// Widens the editor as text is typed, up to the right edge of the viewport; shorter text does not
// narrow it. At x 200 in a 300 pixel viewport, text that wants 145 pixels gets 100.
void CInPlaceEdit::FitText() {
    int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    int room = list_->viewport()->width() - x();
    if (wanted > width()) resize(std::min(wanted, room), height());
}

// Enter stores and Escape cancels; both return before the base class sees the key. Control
// combinations and keys without a printable character, such as Backspace, pass the filter, so
// editing and shortcuts still work.
void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Finish(false);
    case Qt::Key_Escape:
        return Finish(true);
    }
    const QString t = event->text();
    if (!(event->modifiers() & Qt::ControlModifier) && t.size() == 1 && t[0].isPrint()) {
        QChar c = t[0];
        if (!(c.isDigit() || c == '-' || c == '.')) return; // only numbers are typed here
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Finish(false);
}

// Closes the editor once. Hiding it or moving the focus can raise focusOutEvent, which calls back
// in here, so done_ is set before either. deleteLater is needed because this runs inside the
// editor's own event handler.
void CInPlaceEdit::Finish(bool cancelled) {
    if (done_) return;
    done_ = true;
    QString t = text();
    hide();
    deleteLater();
    list_->setFocus();
    list_->OnEndLabelEdit(row_, column_, cancelled ? nullptr : &t);
}

CInPlaceCombo::CInPlaceCombo(CTnListCtrl* list, int row, int column, const QStringList& choices)
    : QComboBox(list->viewport()), list_(list), row_(row), column_(column) {
    setFont(list->font());
    addItems(choices);
    // The third choice is the default when the cell's text is not among the choices; with fewer
    // than three choices nothing is preselected.
    setCurrentIndex(count() > 2 ? 2 : -1);
    int current = findText(list->GetItemText(row, column));
    if (current >= 0) setCurrentIndex(current);
    connect(this, &QComboBox::activated, this, [this] { Finish(false); });
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Finish(false);
    case Qt::Key_Escape:
        return Finish(true);
    }
    QComboBox::keyPressEvent(event);
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down list also takes the focus away; closing on that would end the edit
    // before a choice could be made.
    if (event->reason() != Qt::PopupFocusReason) Finish(false);
}

void CInPlaceCombo::Finish(bool cancelled) {
    if (done_) return;
    done_ = true;
    QString t = currentText();
    hide();
    deleteLater();
    list_->setFocus();
    list_->OnEndLabelEdit(row_, column_, cancelled ? nullptr : &t);
}

// ---------------------------------------------------------------- CTnListCtrl

CTnListCtrl::CTnListCtrl(QWidget* parent) : ListCtrl(parent) {
    connect(header(), &QHeaderView::sectionClicked, this, &CTnListCtrl::OnHeaderClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // A change that only deselects sends nothing, and changes made by the list itself
                // during an edit stay silent.
                if (editing || selected.isEmpty()) return;
                int row = selected.indexes().front().row();
                // `n` lives on the stack, so the owner may use the pointer only while it handles
                // the message.
                CListNotify n{row, 0, tn::ui::LVIS_SELECTED, 0};
                NotifyOwner(MSG_LIST_SELECTION_CHANGED, reinterpret_cast<intptr_t>(&n));
            });
    auto takeFocus = [this] {
        if (focusOnScroll) setFocus(Qt::MouseFocusReason);
    };
    // actionTriggered comes from the user's actions on the bar and not from setValue, so the
    // scrolling in EditorRect does not take the focus. Taking it closes a focused cell editor and
    // stores its text.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);
}

CTnListCtrl::~CTnListCtrl() {
    // Open cell editors die with the viewport, after this part of the list is gone.
    for (auto* e : viewport()->findChildren<CInPlaceEdit*>())
        e->Abandon();
    for (auto* c : viewport()->findChildren<CInPlaceCombo*>())
        c->Abandon();
}

void CTnListCtrl::NotifyOwner(unsigned message, intptr_t lParam) {
    tn::ui::SendToOwner(this, message, 0, lParam);
}

// 0 means the column is not edited by clicking, 2 a drop-down, and other values a line edit.
// Columns past the end of columnEditors, or negative, count as 0.
int CTnListCtrl::ColumnEditor(int column) const {
    return column >= 0 && size_t(column) < columnEditors.size() ? columnEditors[size_t(column)] : 0;
}

// Returns the row, or -1 for none, in which case the column is -1 too. The column can also be -1
// on a valid row, right of the last section.
int CTnListCtrl::HitTestSubItem(const QPoint& point, int* column) const {
    int row = HitTest(point);
    int col = row >= 0 ? header()->logicalIndexAt(point.x()) : -1;
    if (column) *column = col;
    return row;
}

// Gives the editor's place in viewport coordinates after scrolling the cell into view, or a null
// rectangle when the column is missing or too narrow or the row cannot be shown. With left 120,
// width 80 and a viewport of 300, the editor spans 124 to 197.
QRect CTnListCtrl::EditorRect(int row, int column, int minWidth) {
    if (column < 0 || column >= columnCount() || columnWidth(column) < minWidth) return {};
    if (!EnsureVisible(row)) return {};
    // Bring the column into view horizontally when its left edge is outside the client area.
    int left = header()->sectionViewportPosition(column);
    if (left < 0 || left > viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left);
        // Read again, because the scroll bar limits its value and the column may not have reached
        // the left edge.
        left = header()->sectionViewportPosition(column);
    }
    QRect rowRect = visualItemRect(topLevelItem(row));
    int x0 = left + 4;
    int x1 = std::min(viewport()->width(), left + columnWidth(column) - 3);
    // A width of at least 1 keeps a valid result from being null, which the callers take as a
    // refusal.
    return QRect(x0, rowRect.top(), std::max(1, x1 - x0), rowRect.height());
}

CInPlaceEdit* CTnListCtrl::EditSubItem(int row, int column) {
    if (row < 0 || row >= GetItemCount()) return nullptr;
    QRect r = EditorRect(row, column, 5);
    if (r.isNull()) return nullptr;
    auto* edit = new CInPlaceEdit(this, row, column, GetItemText(row, column));
    edit->setGeometry(r);
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    // Set after setFocus, since that call can close an editor that is still open, and its
    // OnEndLabelEdit clears the flag.
    editing = 1;
    return edit;
}

CInPlaceCombo* CTnListCtrl::ComboSubItem(int row, int column) {
    if (row < 0 || row >= GetItemCount()) return nullptr;
    QRect r = EditorRect(row, column, 10);
    if (r.isNull()) return nullptr;
    auto* combo = new CInPlaceCombo(this, row, column, choices);
    // Takes back the 4 pixel inset of EditorRect, so the drop-down starts at the column's left
    // edge.
    combo->setGeometry(r.adjusted(-4, 0, 0, 0));
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    editing = 1;
    return combo;
}

QWidget* CTnListCtrl::OpenEditor(int row, int column) {
    if (ColumnEditor(column) == 2) return ComboSubItem(row, column);
    return EditSubItem(row, column);
}

// 0.5 becomes "0.5", "5.000000e-01" or "0.500000" for formats 0, 1 and 2; other formats give an
// empty text. "%g" keeps six significant digits, so the cell can hold less than was typed.
QString CTnListCtrl::FormatValue(double value) const {
    switch (numberFormat) {
    case 0:
        return QString::fromStdString(tn::FormatC("%g", value));
    case 1:
        return QString::fromStdString(tn::FormatC("%e", value));
    case 2:
        return QString::fromStdString(tn::FormatC("%f", value));
    }
    return QString();
}

// Numbers are tried first, so a numeric drop-down choice is clamped and reformatted as well.
// `text` is null on a cancel and is valid only during the call.
void CTnListCtrl::OnEndLabelEdit(int row, int column, const QString* text) {
    double value = 0;
    const bool valid = text && row >= 0 && row < GetItemCount();
    if (valid && tn::ParseDouble(text->toStdString(), value)) {
        auto limit = std::find_if(limits.begin(), limits.end(),
                                  [&](const CListLimit& l) { return l.column == column; });
        if (limit != limits.end()) {
            const CUnit& unit = DisplayUnit();
            // Limits are in SI and the typed value is in display units. With a maximum of 1 m and
            // millimetres shown, 1500 converts to 1.5, exceeds the limit and is stored as 1000. A
            // value within the limits is not converted back, so it gains no rounding error.
            float si = unit.toSI(limit->quantity, float(value));
            if (si > limit->maximum)
                value = unit.fromSI(limit->quantity, limit->maximum);
            else if (si < limit->minimum)
                value = unit.fromSI(limit->quantity, limit->minimum);
        }
        SetItemText(row, column, FormatValue(value));
    } else if (valid && ColumnEditor(column) == 2 && choices.contains(*text)) {
        // A drop-down choice that is not a number stands as chosen.
        SetItemText(row, column, *text);
    } else {
        // Cancelled, or typed text that is no number: the cell stays as it was.
        editing = 0;
        return;
    }
    // Sorting comes before the message, so the owner reads the rows in their final order.
    // `editing` is cleared last, because ReSort selects the row again and would otherwise send a
    // selection message too.
    ReSort();
    NotifyOwner(MSG_LIST_VALUES_CHANGED);
    editing = 0;
}

// Sorts by the numeric value of one column and keeps the same item selected, wherever it ends up.
// An unset or outdated sortColumn falls back to column 0.
void CTnListCtrl::ReSort() {
    if (!autoSort) return;
    const int column = sortColumn >= 0 && sortColumn < columnCount() ? sortColumn : 0;
    QTreeWidgetItem* selected = nullptr;
    if (int r = GetSelectedRow(); r >= 0) selected = topLevelItem(r);
    QList<QTreeWidgetItem*> rows;
    // Taking an item out does not delete it, so `selected` stays valid and the texts, data and
    // icons move along with the row.
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    auto number = [column](QTreeWidgetItem* it) {
        // Cells that hold no number count as 0, as the original comparison read them.
        double v = 0;
        return tn::ParseDouble(it->text(column).toStdString(), v) ? v : 0.0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        // Descending order swaps the operands rather than negating the result: equal rows must
        // compare false both ways, and they then keep their order.
        return sortAscending ? number(a) < number(b) : number(b) < number(a);
    });
    addTopLevelItems(rows);
    clearSelection();
    if (selected) {
        selected->setSelected(true);
        // NoUpdate moves the current item without disturbing the selection just made.
        setCurrentItem(selected, 0, QItemSelectionModel::NoUpdate);
    }
    // Without an editor, column 0 holds row numbers, which must follow the new positions.
    if (ColumnEditor(0) == 0) RenumberRows();
}

void CTnListCtrl::RenumberRows() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemText(r, 0, QString::number(r + 1));
}

bool CTnListCtrl::DeleteSelectedRow() {
    int row = GetSelectedRow();
    if (row < 0 || !DeleteItem(row)) return false;
    int count = GetItemCount();
    if (count > 0) {
        // The row that moved up is selected, or the new last one: of three rows, deleting row 0
        // selects row 0, deleting row 2 selects row 1.
        int next = row < count ? row : count - 1;
        SetItemState(next, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                     tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    }
    if (ColumnEditor(0) == 0) RenumberRows();
    return true;
}

// A new column starts ascending and a repeated click flips the direction. Both are recorded even
// when autoSort is off and ReSort leaves the rows alone.
void CTnListCtrl::OnHeaderClick(int column) {
    sortAscending = column != sortColumn ? 1 : !sortAscending;
    sortColumn = column;
    ReSort();
}

// The first click on a row only selects it; a click on the row that already has the focus opens
// the editor.
void CTnListCtrl::OnCellClick(QMouseEvent* event, bool isDouble) {
    int column = -1;
    int row = HitTestSubItem(event->position().toPoint(), &column);
    // Must be read before the base handler runs, since that can move the focus to the clicked row.
    bool focusedBefore = row >= 0 && GetItemState(row, tn::ui::LVIS_FOCUSED);
    if (isDouble)
        ListCtrl::mouseDoubleClickEvent(event);
    else
        ListCtrl::mousePressEvent(event);
    if (row < 0 || column < 0) return;
    if (!focusedBefore) {
        SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                     tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        return;
    }
    cellText = GetItemText(row, column);
    if (EditLabels() && ColumnEditor(column) != 0) OpenEditor(row, column);
}

void CTnListCtrl::mousePressEvent(QMouseEvent* event) {
    if (!editOnDoubleClick && event->button() == Qt::LeftButton) return OnCellClick(event, false);
    ListCtrl::mousePressEvent(event);
}

void CTnListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (editOnDoubleClick && event->button() == Qt::LeftButton) return OnCellClick(event, true);
    ListCtrl::mouseDoubleClickEvent(event);
}

QMenu* CTnListCtrl::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const std::pair<const char*, int> items[] = {{"&Add", ID_LIST_ADD},
                                                 {"&Edit", ID_LIST_EDIT},
                                                 {"&Delete", ID_LIST_DELETE},
                                                 {"Delete &All", ID_LIST_DELETE_ALL}};
    for (auto [text, id] : items) {
        QAction* a = menu->addAction(text);
        a->setData(id);
        // The init-capture makes a plain copy of `id`, because a structured binding could not be
        // captured directly before C++20.
        connect(a, &QAction::triggered, this, [this, id = id] { OnMenuCommand(id); });
    }
    return menu;
}

void CTnListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (!contextMenu) return ListCtrl::contextMenuEvent(event);
    // Kept for the Edit command, which needs the column under the right click; by then the mouse
    // has moved on to the menu entry.
    menuPoint = viewport()->mapFromGlobal(event->globalPos());
    QMenu* menu = CreateContextMenu();
    menu->exec(event->globalPos());
    // The list is the menu's parent, so without this each right click would leave a menu behind
    // until the list is destroyed.
    delete menu;
}

void CTnListCtrl::OnMenuCommand(int id) {
    using tn::ui::LVIS_FOCUSED;
    using tn::ui::LVIS_SELECTED;
    switch (id) {
    case ID_LIST_ADD: {
        // Set before the row is inserted and selected, so the selection handler stays quiet; the
        // owner gets one message at the end instead.
        editing = 1;
        int n = GetItemCount();
        // A last row with its first two columns empty is used again, so repeated Add commands do
        // not pile up blank rows.
        int row = (n > 0 && GetItemText(n - 1, 0).isEmpty() && GetItemText(n - 1, 1).isEmpty())
                      ? n - 1
                      : InsertItem(n, "");
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (ColumnEditor(0) == 1) {
            OpenEditor(row, 0);
        } else {
            RenumberRows();
            OpenEditor(row, 1);
        }
        NotifyOwner(MSG_LIST_SELECTION_CHANGED);
        break;
    }
    case ID_LIST_EDIT: {
        int row = GetSelectedRow();
        // The row comes from the selection and the column from menuPoint. This opens a line edit
        // whatever columnEditors says.
        if (row >= 0) EditSubItem(row, header()->logicalIndexAt(menuPoint.x()));
        NotifyOwner(MSG_LIST_SELECTION_CHANGED);
        break;
    }
    case ID_LIST_DELETE:
        DeleteSelectedRow();
        NotifyOwner(MSG_LIST_SELECTION_CHANGED);
        break;
    case ID_LIST_DELETE_ALL:
        DeleteAllItems();
        NotifyOwner(MSG_LIST_VALUES_CHANGED);
        break;
    }
}

void CTnListCtrl::wheelEvent(QWheelEvent* event) {
    ListCtrl::wheelEvent(event);
    if (focusOnScroll) {
        setFocus(Qt::MouseFocusReason);
        viewport()->update();
    }
}

// ---------------------------------------------------------------- CColorListCtrl

namespace {

// Paints a small colour box in the list's colorColumn for rows whose item data is not 0, and black
// text in the other cells. It reads the list at each paint, so a changed colour shows at the next
// repaint.
class SwatchDelegate : public QStyledItemDelegate {
public:
    explicit SwatchDelegate(CColorListCtrl* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        intptr_t data = list_->GetItemData(index.row());
        if (index.column() != list_->colorColumn || data == 0) {
            QStyleOptionViewItem o = option;
            o.palette.setColor(QPalette::Text, Qt::black);
            return QStyledItemDelegate::paint(p, o, index);
        }
        QRect cell = option.rect;
        p->fillRect(cell, Qt::white);
        // The box is inset by 6 pixels on both sides, so 13 is the narrowest cell that leaves a
        // pixel for it; narrower ones stay white. A 40 pixel cell leaves 28, which is cut to 12.
        if (cell.width() < 13) return;
        QRect swatch = cell.adjusted(6, 3, -6, -3);
        if (swatch.width() > 12) swatch.setWidth(12);
        p->save();
        p->setPen(Qt::black);
        p->setBrush(list_->GetItemColor(index.row()));
        p->drawRect(swatch);
        p->restore();
    }

private:
    CColorListCtrl* list_;
};

} // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent) : ListCtrl(parent) {
    // The view does not take ownership of a delegate; it is freed as a child of the list.
    setItemDelegate(new SwatchDelegate(this));
}

// Black stands in when no colorOf is set or the row has no data, so colorOf is never called with
// 0.
QColor CColorListCtrl::GetItemColor(int row) const {
    const intptr_t data = GetItemData(row);
    return colorOf && data ? colorOf(data) : QColor(Qt::black);
}

int InsertListColumn(int column, int width, int kind, const QString& title, tn::ui::ListCtrl* list,
                     const QList<QIcon>& headerImages) {
    int index = list->InsertColumn(column, title, width, Qt::AlignLeft);
    // Kind 0 takes image 0, kind 1 image 3 and other kinds none. A shorter image list simply
    // leaves the header without an icon, so kind 1 needs at least four images.
    int image = kind == 0 ? 0 : kind == 1 ? 3 : -1;
    if (image >= 0 && image < headerImages.size()) list->headerItem()->setIcon(index, headerImages[image]);
    return index;
}
