// A property grid: captioned values under categories, edited in place.
//
// Items are text (an edit), check (a check box, value "True"/"False"), drop-down (a choice
// from a list) or button items (a read-only edit with a "..." button that asks the owner for a
// value, buttonClicked; the owner sets it with EditValue). Read-only items show their value
// greyed and take no edits. Every edit that changes a value emits valueChanged; with
// highlighting on, changed values are shown bold. Each item carries a description, shown as
// its tool tip and in the grid's help line.
#pragma once

#include <QStringList>
#include <QTreeWidget>

class QLabel;

namespace tn::ui {

enum class PropKind { Category, Text, Check, DropDown, Button };

class CPropertyGridItem : public QTreeWidgetItem {
public:
    CPropertyGridItem(PropKind kind, const QString& caption, const QString& value = {},
                      const QString& description = {});

    PropKind Kind() const { return kind_; }
    bool IsCategory() const { return kind_ == PropKind::Category; }
    QString GetCaption() const { return text(0); }
    QString GetValue() const { return value_; }
    // Sets the value without telling anybody (a program's own change).
    void SetValue(const QString& value);
    QString GetDescription() const { return description_; }
    void SetDescription(const QString& description);
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The choices of a drop-down item.
    void SetConstraints(const QStringList& choices) { choices_ = choices; }
    const QStringList& GetConstraints() const { return choices_; }
    bool GetBool() const { return value_.compare("True", Qt::CaseInsensitive) == 0; }
    // True once the user changed the value.
    bool IsValueChanged() const { return changed_; }

    CPropertyGridItem* AddChildItem(CPropertyGridItem* child);
    std::vector<CPropertyGridItem*> ChildItems() const;

private:
    friend class CPropertyGrid;
    void Refresh();
    PropKind kind_;
    QString value_, description_;
    QStringList choices_;
    bool readOnly_ = false;
    bool changed_ = false;
};

class CPropertyGrid : public QTreeWidget {
    Q_OBJECT
public:
    explicit CPropertyGrid(QWidget* parent = nullptr);

    CPropertyGridItem* AddCategory(const QString& caption);
    // The first item with this caption at any depth; null when none.
    CPropertyGridItem* FindItem(const QString& caption) const;
    std::vector<CPropertyGridItem*> Categories() const;
    void ResetContent() { clear(); }
    // Changed values are shown bold.
    void HighlightChangedItems(bool on) { highlight_ = on; }
    bool HighlightChanged() const { return highlight_; }

    // The user's edit of an item (what the in-place editors call).
    void EditValue(CPropertyGridItem* item, const QString& value);
    // The description of the current item (the help line's text).
    QString HelpText() const;

signals:
    void valueChanged(CPropertyGridItem* item);
    void buttonClicked(CPropertyGridItem* item);

private:
    bool highlight_ = false;
};

} // namespace tn::ui
