#include "platform/ui/propgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace tn::ui {

namespace {

// An edit with a "..." button beside it.
class ButtonEdit : public QWidget {
public:
    explicit ButtonEdit(QWidget* parent) : QWidget(parent) {
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        edit = new QLineEdit(this);
        button = new QToolButton(this);
        button->setText("...");
        lay->addWidget(edit, 1);
        lay->addWidget(button);
        setFocusProxy(edit);
    }
    QLineEdit* edit;
    QToolButton* button;
};

// The in-place editors of the value column.
class ValueDelegate : public QStyledItemDelegate {
public:
    explicit ValueDelegate(CPropertyGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    CPropertyGridItem* Item(const QModelIndex& index) const {
        return static_cast<CPropertyGridItem*>(grid_->itemFromIndex(index));
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        CPropertyGridItem* item = Item(index);
        if (!item || index.column() != 1 || item->IsReadOnly()) return nullptr;
        switch (item->Kind()) {
        case PropKind::Text:
            return new QLineEdit(parent);
        case PropKind::DropDown: {
            auto* combo = new QComboBox(parent);
            combo->addItems(item->GetConstraints());
            return combo;
        }
        case PropKind::Button: {
            auto* w = new ButtonEdit(parent);
            // The value comes only from the button's owner; the edit just shows it.
            w->edit->setReadOnly(true);
            QObject::connect(w->button, &QToolButton::clicked, grid_,
                             [g = grid_, item] { emit g->buttonClicked(item); });
            return w;
        }
        default:
            return nullptr; // check items toggle by their box; categories take no value
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        CPropertyGridItem* item = Item(index);
        if (auto* e = qobject_cast<QLineEdit*>(editor)) e->setText(item->GetValue());
        if (auto* c = qobject_cast<QComboBox*>(editor)) c->setCurrentIndex(c->findText(item->GetValue()));
        if (auto* b = dynamic_cast<ButtonEdit*>(editor)) b->edit->setText(item->GetValue());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        CPropertyGridItem* item = Item(index);
        if (auto* e = qobject_cast<QLineEdit*>(editor)) grid_->EditValue(item, e->text());
        if (auto* c = qobject_cast<QComboBox*>(editor)) grid_->EditValue(item, c->currentText());
        if (auto* b = dynamic_cast<ButtonEdit*>(editor)) grid_->EditValue(item, b->edit->text());
    }

private:
    CPropertyGrid* grid_;
};

} // namespace

// ---- items --------------------------------------------------------------------------------

CPropertyGridItem::CPropertyGridItem(PropKind kind, const QString& caption, const QString& value,
                                     const QString& description)
    : kind_(kind), value_(value), description_(description) {
    setText(0, caption);
    if (kind == PropKind::Category) {
        QFont f = font(0);
        f.setBold(true);
        setFont(0, f);
        setFirstColumnSpanned(true);
        setFlags(Qt::ItemIsEnabled);
    } else {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    SetDescription(description);
    Refresh();
}

void CPropertyGridItem::SetValue(const QString& value) {
    value_ = value;
    Refresh();
}

void CPropertyGridItem::SetDescription(const QString& description) {
    description_ = description;
    setToolTip(0, description);
    setToolTip(1, description);
}

void CPropertyGridItem::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Refresh();
}

void CPropertyGridItem::Refresh() {
    if (kind_ == PropKind::Category) return;
    if (kind_ == PropKind::Check) {
        setData(1, Qt::CheckStateRole, GetBool() ? Qt::Checked : Qt::Unchecked);
        setText(1, GetBool() ? "True" : "False");
    } else {
        setText(1, value_);
    }
    setForeground(1, readOnly_ ? QBrush(Qt::gray) : QBrush());
    auto* grid = qobject_cast<CPropertyGrid*>(treeWidget());
    QFont f = font(1);
    f.setBold(changed_ && grid && grid->HighlightChanged());
    setFont(1, f);
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!readOnly_ && kind_ != PropKind::Check) fl |= Qt::ItemIsEditable;
    if (!readOnly_ && kind_ == PropKind::Check) fl |= Qt::ItemIsUserCheckable;
    setFlags(fl);
}

CPropertyGridItem* CPropertyGridItem::AddChildItem(CPropertyGridItem* child) {
    if (child) {
        addChild(child);
        child->Refresh();
    }
    return child;
}

std::vector<CPropertyGridItem*> CPropertyGridItem::ChildItems() const {
    std::vector<CPropertyGridItem*> out;
    for (int i = 0; i < childCount(); ++i)
        out.push_back(static_cast<CPropertyGridItem*>(child(i)));
    return out;
}

// ---- grid ---------------------------------------------------------------------------------

CPropertyGrid::CPropertyGrid(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 160);
    setItemDelegateForColumn(1, new ValueDelegate(this));
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* raw, int column) {
        auto* item = static_cast<CPropertyGridItem*>(raw);
        if (column != 1 || item->Kind() != PropKind::Check || item->IsReadOnly()) return;
        const bool checked = item->checkState(1) == Qt::Checked;
        if (checked != item->GetBool()) EditValue(item, checked ? "True" : "False");
    });
}

CPropertyGridItem* CPropertyGrid::AddCategory(const QString& caption) {
    auto* item = new CPropertyGridItem(PropKind::Category, caption);
    addTopLevelItem(item);
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    return item;
}

CPropertyGridItem* CPropertyGrid::FindItem(const QString& caption) const {
    QList<QTreeWidgetItem*> pending;
    for (int i = 0; i < topLevelItemCount(); ++i)
        pending.push_back(topLevelItem(i));
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeFirst();
        if (item->text(0) == caption) return static_cast<CPropertyGridItem*>(item);
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
    return nullptr;
}

std::vector<CPropertyGridItem*> CPropertyGrid::Categories() const {
    std::vector<CPropertyGridItem*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.push_back(static_cast<CPropertyGridItem*>(topLevelItem(i)));
    return out;
}

void CPropertyGrid::EditValue(CPropertyGridItem* item, const QString& value) {
    if (!item || item->IsReadOnly() || item->IsCategory() || value == item->GetValue()) return;
    item->changed_ = true;
    item->SetValue(value);
    emit valueChanged(item);
}

QString CPropertyGrid::HelpText() const {
    auto* item = static_cast<CPropertyGridItem*>(currentItem());
    return item ? item->GetDescription() : QString();
}

} // namespace tn::ui
