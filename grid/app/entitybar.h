// The two docking panes over the document's entity table:
//
//   Entity (32809): CBDEntityBar, the paint combo box (102, a drop-down list of every entity,
//   air included, its item data the number) above the tree of entities (104, CEntityTreeCtrl,
//   air left out). Choosing in the combo box makes the entity the active view's paint
//   material and shows it bold in the tree; choosing in the tree shows the entity's
//   properties.
//
//   Properties (32810): CBDEntityPropertyBar, a property grid (1000) of one entity:
//   | item  | caption     | value                  | editable |
//   |-------|-------------|------------------------|----------|
//   | 32814 | "ID"        | number                 | no       |
//   | 32815 | "Main Type" | main-type name         | no       |
//   | 32816 | "Sub Type"  | sub-type name          | no       |
//   | 32817 | "Color"     | colour, "R, G, B"      | yes ("...": the colour dialog) |
//   | 32818 | "Visible"   | True / False           | yes      |
//   | 32819 | "Lock"      | True / False           | yes      |
//   An edit applies to every entity of the document's selected-entity list (those picked in
//   the view), not to the one shown when it was chosen in the tree. A colour edit is written
//   to the file, so it marks the document modified.
#pragma once

#include "grid/core/entity.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace tn::ui {
class CPropertyGrid;
class CPropertyGridItem;
} // namespace tn::ui

namespace tn::grid {

class CEntityTreeCtrl;

class CBDEntityBar : public QWidget {
    Q_OBJECT
public:
    explicit CBDEntityBar(QWidget* parent = nullptr);

    void FillEntities(const std::vector<MeshEntityRecord>& table);
    void OnPaintEntityChanged();
    void OnTreeSelChanged();
    // The document's selected entities become {index}; the tree shows it selected and, for an
    // entity other than air, the property bar its properties.
    void SelectEntity(int32_t index);
    // Chooses the combo item of an entity number (Set as Paint); false when it has none.
    bool ChoosePaint(int32_t number);

    QComboBox* Combo() const { return combo_; }
    QTreeWidget* Tree() const;

private:
    CEntityTreeCtrl* tree_;
    QComboBox* combo_;
};

class CBDEntityPropertyBar : public QWidget {
    Q_OBJECT
public:
    explicit CBDEntityPropertyBar(QWidget* parent = nullptr);

    // 1 (an empty grid) without a record, else 0 with the record's six items shown.
    int ShowEntity(const MeshEntityRecord* record);
    void OnGridNotify(tn::ui::CPropertyGridItem* item);
    tn::ui::CPropertyGrid* Grid() const { return grid_; }
    // The item of an id, null when not shown.
    tn::ui::CPropertyGridItem* Item(int id) const;

private:
    tn::ui::CPropertyGrid* grid_;
};

// "R, G, B" of a colour value and back; false when the text is no such triple.
QString ColourText(uint32_t colour);
bool ParseColourText(const QString& text, uint32_t& colour);

} // namespace tn::grid
