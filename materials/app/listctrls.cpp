#include "materials/app/listctrls.h"

#include "materials/app/resource.h"
#include "materials/core/clipblock.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ownermsg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <charconv>
#include <cmath>

namespace tnmat {

double TypedNumber(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const char* first = s.data() + (!s.empty() && s[0] == '+');
    double v = 0;
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), v);
    return error == std::errc() && end != first ? v : std::nan("");
}

namespace {

QAction* AddCommand(QMenu* menu, const char* text, int id) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setData(id);
    return a;
}

} // namespace

// ---- in-place editors --------------------------------------------------------------------

CInPlaceEdit::CInPlaceEdit(CTnListCtrl* list, int row, int column, const QString& text)
    : QLineEdit(list->viewport()), list_(list), row_(row), column_(column), initial_(text) {
    setObjectName(QString::number(IDC_INPLACE));
    setFont(list->font());
    setAlignment(list->GetColumnAlignment(column) | Qt::AlignVCenter);
    setText(text);
    selectAll();
    // Every character is taken: the same editor serves names and numbers, and a list that
    // wants numbers rewrites the text itself.
    connect(this, &QLineEdit::textEdited, this, &CInPlaceEdit::Widen);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelled_ = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (list_) list_->setFocus();
        End(); // also when the list had the focus already
        return;
    }
    QLineEdit::keyPressEvent(event);
    event->accept(); // the dialog around the list never takes a key typed here
}

void CInPlaceEdit::Widen() {
    if (!list_) return;
    const int wanted = fontMetrics().horizontalAdvance(text()) + 5;
    if (width() >= wanted) return;
    const int room = list_->viewport()->width() - x();
    resize(std::min(wanted, std::max(room, width())), height());
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    End();
}

void CInPlaceEdit::End() {
    if (ended_) return;
    ended_ = true;
    const QString t = text();
    hide();
    deleteLater();
    if (list_) list_->OnEndLabelEdit(row_, column_, cancelled_ ? nullptr : &t);
}

CInPlaceCombo::CInPlaceCombo(CTnListCtrl* list, int row, int column, const QStringList& choices)
    : QComboBox(list->viewport()), list_(list), row_(row), column_(column) {
    setObjectName(QString::number(IDC_INPLACE));
    setFont(list->font());
    addItems(choices);
    setMaxVisibleItems(6);
    setCurrentIndex(choices.isEmpty() ? -1 : 0);
    connect(this, &QComboBox::activated, this, [this] { End(false); });
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return End(true);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return End(false);
    QComboBox::keyPressEvent(event);
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) End(false);
}

void CInPlaceCombo::End(bool cancelled) {
    if (ended_) return;
    ended_ = true;
    const QString t = currentText();
    hide();
    deleteLater();
    if (list_) list_->OnEndLabelEdit(row_, column_, cancelled ? nullptr : &t);
}

// ---- CJSListCtrl ---------------------------------------------------------------------------

CJSListCtrl::CJSListCtrl(QWidget* parent) : tn::ui::ListCtrl(parent) {
    connect(header(), &QHeaderView::sectionClicked, this, &CJSListCtrl::SortByColumn);
}

void CJSListCtrl::SetReportStyles() {
    setAllColumnsShowFocus(true);
    grid_ = true;
}

void CJSListCtrl::SortByColumn(int column) {
    // The header keeps one direction and flips it with every click.
    sortItems(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    ascending_ = !ascending_;
}

void CJSListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    tn::ui::ListCtrl::drawRow(painter, option, index);
    if (!grid_) return;
    painter->save();
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < columnCount(); ++c) {
        const int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

// ---- drag --------------------------------------------------------------------------------

void SendDragOver(const QPoint& globalPos) {
    if (QWidget* under = QApplication::widgetAt(globalPos))
        tn::ui::SendOwnerMessage(tn::ui::OwnerOf(under), WM_DRAG_OVER, 0, 0);
}

void SendDrop(const QPoint& globalPos, CClipboardForTQDBASE& record) {
    if (QWidget* under = QApplication::widgetAt(globalPos))
        if (QWidget* target = tn::ui::OwnerOf(under))
            tn::ui::SendOwnerMessage(target, WM_DROP_RECORD, reinterpret_cast<intptr_t>(&record), 0);
}

CDragListCtrl::CDragListCtrl(QWidget* parent) : CJSListCtrl(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void DragTracker::Press(QMouseEvent* event, bool onItem) {
    pressed_ = event->position().toPoint();
    pressedOnItem_ = onItem && event->button() == Qt::LeftButton;
}

bool DragTracker::Move(QWidget* viewport, QMouseEvent* event, bool canStart) {
    const QPoint global = event->globalPosition().toPoint();
    if (!dragging_) {
        if (!(event->buttons() & Qt::LeftButton) || !pressedOnItem_ || QWidget::mouseGrabber() || !canStart ||
            (event->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
            return false;
        dragging_ = true;
        viewport->grabMouse(Qt::DragMoveCursor);
    }
    SendDragOver(global);
    return true;
}

bool DragTracker::Release(QWidget* viewport, QMouseEvent* event,
                          const std::function<int(CClipboardForTQDBASE&)>& fill) {
    pressedOnItem_ = false;
    if (!dragging_ || event->button() != Qt::LeftButton) return false;
    dragging_ = false;
    viewport->releaseMouse();
    CClipboardForTQDBASE record;
    if (fill && fill(record) == 1) SendDrop(event->globalPosition().toPoint(), record);
    return true;
}

void CDragListCtrl::mousePressEvent(QMouseEvent* event) {
    drag_.Press(event, itemAt(event->position().toPoint()) != nullptr);
    CJSListCtrl::mousePressEvent(event);
}

void CDragListCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_.Move(viewport(), event, !selectedItems().isEmpty())) CJSListCtrl::mouseMoveEvent(event);
}

void CDragListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    drag_.Release(viewport(), event, fillRecord);
    CJSListCtrl::mouseReleaseEvent(event);
}

// ---- CTnListCtrl --------------------------------------------------------------------------

CTnListCtrl::CTnListCtrl(QWidget* parent) : CJSListCtrl(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTnListCtrl::SelectionChanged);
}

CTnListCtrl::~CTnListCtrl() = default;

int CTnListCtrl::ColumnKind(int column) const {
    return column >= 0 && column < int(columnKinds.size()) ? columnKinds[size_t(column)] : 0;
}

int CTnListCtrl::HitTestSubItem(const QPoint& at, int* column) const {
    if (column) *column = -1;
    const int row = HitTest(at);
    if (row < 0) return -1;
    if (column) {
        const int c = header()->logicalIndexAt(at.x());
        *column = c;
    }
    return row;
}

QRect CTnListCtrl::CellEditorRect(int row, int column, int minWidth) {
    if (column < 0 || column >= columnCount() || !topLevelItem(row)) return {};
    EnsureVisible(row);
    if (columnWidth(column) < minWidth) return {};
    int left = header()->sectionViewportPosition(column);
    if (left < 0 || left > viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left);
        left = header()->sectionViewportPosition(column);
    }
    const QRect rowRect = visualItemRect(topLevelItem(row));
    const int x = left + 4;
    const int right = std::min(viewport()->width(), x + columnWidth(column) - 3);
    return QRect(QPoint(x, rowRect.top()), QPoint(right, rowRect.bottom()));
}

CInPlaceEdit* CTnListCtrl::EditSubItem(int row, int column) {
    if (columnCount() == 0 || column < 0 || column >= columnCount() || ColumnKind(column) != 1)
        return nullptr;
    return OpenEditor(row, column);
}

CInPlaceEdit* CTnListCtrl::OpenEditor(int row, int column) {
    const QRect r = CellEditorRect(row, column, 5);
    if (r.isEmpty()) return nullptr;
    editing = 1;
    auto* editor = new CInPlaceEdit(this, row, column, GetItemText(row, column));
    editor->setGeometry(r);
    editor->show();
    editor->setFocus();
    return editor;
}

void CTnListCtrl::EditRow(int row) {
    if (row >= 0) currentRow = row;
    QTreeWidgetItem* item = topLevelItem(currentRow);
    if (!item) return;
    const QRect r = visualItemRect(item);
    point = QPoint(header()->sectionViewportPosition(0) + 2, r.center().y());
}

QString CTnListCtrl::FormatNumber(const QString& text) const {
    static const char* const kFormats[] = {nullptr, "%e", "%f", "%g"};
    if (numberFormat < 1 || numberFormat > 3) return text;
    // A text with no number stays as typed, for the owner to refuse (it is no 0).
    const double v = TypedNumber(text);
    if (std::isnan(v)) return text;
    return QString::fromStdString(tn::FormatC(kFormats[numberFormat], v));
}

void CTnListCtrl::OnEndLabelEdit(int row, int column, const QString* text) {
    if (!text) {
        editing = 0;
        return;
    }
    SetItemText(row, column, FormatNumber(*text));
    tn::ui::SendToOwner(this, MSG_CELL_EDITED, row, column);
    editing = 0;
}

void CTnListCtrl::RenumberRows() {
    for (int r = 0; r < GetItemCount(); ++r)
        SetItemText(r, 0, QString::number(r + 1));
}

void CTnListCtrl::AddRow() {
    const int row = InsertItem(GetItemCount(), QString());
    SetItemData(row, 0);
    if (ColumnKind(0) == 1) {
        EditSubItem(row, 0);
    } else {
        EditSubItem(row, 1);
        RenumberRows();
    }
}

void CTnListCtrl::DeleteRows(bool all) {
    std::vector<QTreeWidgetItem*> rows;
    for (int r = 0; r < GetItemCount(); ++r)
        if (all || topLevelItem(r)->isSelected()) rows.push_back(topLevelItem(r));
    for (QTreeWidgetItem* item : rows) {
        const int row = indexOfTopLevelItem(item);
        tn::ui::SendToOwner(this, MSG_ROW_DELETING, GetItemData(row), 0);
        DeleteItem(indexOfTopLevelItem(item)); // the owner may have moved it meanwhile
    }
    currentRow = -1;
    if (!all && ColumnKind(0) != 1) RenumberRows();
}

void CTnListCtrl::OnListCommand(int id) {
    switch (id) {
    case ID_LIST_ADD:
        AddRow();
        clearSelection();
        break;
    case ID_LIST_EDIT: {
        int column = 0;
        HitTestSubItem(point, &column);
        EditSubItem(currentRow, column < 0 ? 0 : column);
        break;
    }
    case ID_LIST_DELETE:
        DeleteRows(false);
        break;
    case ID_LIST_DELETE_ALL:
        DeleteRows(true);
        break;
    }
}

QMenu* CTnListCtrl::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(IDR_LIST_MENU));
    AddCommand(menu, "&Add", ID_LIST_ADD);
    AddCommand(menu, "&Edit", ID_LIST_EDIT);
    AddCommand(menu, "&Delete", ID_LIST_DELETE);
    AddCommand(menu, "Delete &All", ID_LIST_DELETE_ALL);
    return menu;
}

void CTnListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    if (!userDatabase || !userDatabase()) return;
    point = viewport()->mapFromGlobal(event->globalPos());
    currentRow = HitTest(point);
    QMenu* menu = MakeContextMenu();
    if (QAction* chosen = menu->exec(event->globalPos())) OnListCommand(chosen->data().toInt());
    menu->deleteLater();
}

void CTnListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    int column = -1;
    const int row = HitTestSubItem(at, &column);
    if (row >= 0) {
        if (GetItemState(row, tn::ui::LVIS_FOCUSED)) {
            point = at;
            currentRow = row;
            EditCell(row, column);
        } else {
            SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                         tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        }
    }
    CJSListCtrl::mouseDoubleClickEvent(event);
}

void CTnListCtrl::EditCell(int row, int column) {
    EditSubItem(row, column);
}

void CTnListCtrl::SelectionChanged(const QItemSelection& selected, const QItemSelection&) {
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() != 0) continue;
        currentRow = index.row();
        if (currentRow < 0 || editing) continue;
        ListNotify notify{currentRow, 0, tn::ui::LVIS_SELECTED, 0};
        tn::ui::SendToOwner(this, MSG_ROW_SELECTED, 0, reinterpret_cast<intptr_t>(&notify));
    }
}

void CTnListCtrl::scrollContentsBy(int dx, int dy) {
    // Scrolling closes an open editor first: the focus leaves it.
    if (dx || dy) setFocus();
    CJSListCtrl::scrollContentsBy(dx, dy);
}

void CTnListCtrl::wheelEvent(QWheelEvent* event) {
    CJSListCtrl::wheelEvent(event);
    setFocus();
    viewport()->update();
}

// ---- CTnNameList --------------------------------------------------------------------------

CTnNameList::CTnNameList(QWidget* parent) : CTnListCtrl(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CInPlaceEdit* CTnNameList::EditSubItem(int row, int column) {
    if (!userDatabase || !userDatabase()) return nullptr;
    return OpenEditor(row, column);
}

CInPlaceCombo* CTnNameList::ComboSubItem(int row, int column, const QStringList& list) {
    QRect r = CellEditorRect(row, column, 10);
    if (r.isEmpty()) return nullptr;
    editing = 1;
    auto* combo = new CInPlaceCombo(this, row, column, list);
    combo->setGeometry(r);
    combo->show();
    combo->setFocus();
    return combo;
}

void CTnNameList::OnEndLabelEdit(int row, int column, const QString* text) {
    if (!text) {
        editing = 0;
        return;
    }
    SetItemText(row, column, FormatNumber(*text));
    editing = 0;
    if (!GetItemText(row, 1).isEmpty()) {
        tn::ui::SendToOwner(this, MSG_CELL_EDITED, row, column);
        return;
    }
    // A row never keeps an empty name.
    EditSubItem(row, 1);
}

void CTnNameList::OnListCommand(int id) {
    switch (id) {
    case ID_LIST_ADD:
        AddRow();
        clearSelection();
        SetItemState(GetItemCount() - 1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        break;
    case ID_LIST_EDIT:
        EditSubItem(currentRow, 1);
        break;
    case ID_LIST_DELETE:
        for (QTreeWidgetItem* item : selectedItems())
            delete item;
        currentRow = -1;
        if (ColumnKind(0) != 1) RenumberRows();
        break;
    case ID_LIST_DELETE_ALL:
        DeleteAllItems();
        currentRow = -1;
        tn::ui::SendToOwner(this, MSG_CELL_EDITED, 0, 0);
        break;
    }
}

QMenu* CTnNameList::MakeContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::number(IDR_NAME_LIST_MENU));
    AddCommand(menu, "&Edit", ID_LIST_EDIT);
    return menu;
}

void CTnNameList::EditCell(int row, int column) {
    if (ColumnKind(column) == 2)
        ComboSubItem(row, column, choices);
    else if (ColumnKind(column) == 1)
        EditSubItem(row, column);
}

} // namespace tnmat
