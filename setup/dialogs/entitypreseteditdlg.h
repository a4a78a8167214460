// The edit page of one node of the entity preset tree, "Entity Preset Detail" (dialog 128).
//
// One page serves the five node kinds; it shows the controls of the node's kind and moves the
// value row into place:
//   | kind | node                         | first row        | second row           | value row   |
//   | 1    | cycle                        | 1118 / 1560      | 2109 / 1564 HT type  | -           |
//   | 2    | entity preset                | 1119 / 1561      | 2107 / 2108 type     | -           |
//   | 3    | fixed initial temperature    | value row        | -                    | first row   |
//   | 4    | heat-transfer coefficient    | 1119 / 1561      | 2107 / 2108 type     | third row   |
//   | 5    | dynamic initial temperature  | value row        | -                    | first row   |
// The value row is 1120 label, 1562 value type, then 1052 edit with 1121 unit (constant) or
// the "..." button 2101 (table). Values are shown in the display unit system (DisplayUnit)
// and kept in the result fields in SI; the page never writes the node's object: the tree
// dialog copies the result fields into it after IDOK.
//
// The tree: a QTreeWidget whose items carry, in column 0, the node kind (the tree image,
// kPresetKindRole, int) and the edited object (kPresetObjectRole, a pointer as quintptr):
// CEntityPresetCycle, CEntityPreset, the preset's CPropInitTemp, a CPropHTC or a
// CPropInitTempDyn. The cycle nodes are the children of the root (the tree's first top-level
// item). SetPresetNode and the accessors below keep both sides to that form.
//
// Dependency codes: the result field `dependency` is the preset's own (1 time, 2 temperature);
// the table editor gets the property nodes' codes (0 time, 3 temperature).
#pragma once

#include "common/math/vecmath.h"
#include "setup/dialogs/prpsheet.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class CEntityPresetCycle;
class CEntityPreset;
class CEntityProperty;
class CPrepData;
struct tagRUN_MODE;

namespace tn::setup {

// The kinds of the preset tree's nodes (their image index).
enum PresetNodeKind : int {
    kPresetNodeRoot = 0,
    kPresetNodeCycle = 1,
    kPresetNodePreset = 2,
    kPresetNodeInitTemp = 3,
    kPresetNodeHtc = 4,
    kPresetNodeInitTempDyn = 5,
};

// Item data roles of the preset tree's nodes (column 0).
inline constexpr int kPresetKindRole = 0x0100 + 40;   // Qt::UserRole + 40: the kind (int)
inline constexpr int kPresetObjectRole = 0x0100 + 41; // Qt::UserRole + 41: the object (quintptr)

void SetPresetNode(QTreeWidgetItem* item, int kind, void* object);
// The node's kind; -1 for a null item or one without a kind.
int PresetNodeKind(const QTreeWidgetItem* item);
void* PresetNodeObject(const QTreeWidgetItem* item);

// The entity type text of the preset dialogs: "Air" for 0, "CAST" to "EXOTHERMIC" for 1 to 6
// (empty for others), with " - as Air" appended to CAST when the run mode computes filling.
QString GetEntityTypeLabel(int type, const tagRUN_MODE& runMode);

// The entity ids across the set-up data's contacts from `entityId`, in contact order (a
// contact whose entities cannot be resolved is skipped).
void GetContactNeighbourIds(const CPrepData& data, int32_t entityId, std::vector<int32_t>& out);

// Modal runs of the page's table editor (tests replace it); DoModal when empty.
std::function<int(tn::ui::Dialog&)>& PresetEditChildRunner();

class CEntityPresetEditDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 128;
    enum {
        IDC_CYCLE_LABEL = 1118,
        IDC_CYCLE = 1560,
        IDC_ENTITY_LABEL = 1119,
        IDC_ENTITY = 1561,
        IDC_HTTYPE_LABEL = 2109,
        IDC_HTTYPE = 1564,
        IDC_TYPE_LABEL = 2107,
        IDC_TYPE_VALUE = 2108,
        IDC_VALUE_LABEL = 1120,
        IDC_VALUE_TYPE = 1562,
        IDC_VALUE = 1052,
        IDC_TABLE = 2101,
        IDC_UNIT = 1121,
    };
    // Value-type codes of list 1562 (its item data).
    enum { kValueConstant = 0, kValueTime = 1, kValueTemperature = 2 };

    // The page of `item`, a node of `tree` (kinds 1 to 5).
    CEntityPresetEditDlg(QTreeWidgetItem* item, QTreeWidget* tree, QWidget* parent = nullptr);
    ~CEntityPresetEditDlg() override;

    // Results, read by the tree dialog after IDOK (values and tables in SI).
    int32_t cycleNo = 0;
    int32_t entityId = 0;
    int32_t dependency = 1; // 1 time, 2 temperature
    int32_t htType = 0;
    int32_t constant = 1;   // 1: "Constant" chosen
    float value = 0.0f;
    std::vector<Float2> table;
    QTreeWidget* tree;
    QTreeWidgetItem* treeItem;

    // The node's kind (1 to 5; -1 when the item carries none).
    int kind() const { return kind_; }

    // Handlers (the lists' selection changes and the "..." button).
    void OnCycleChange();
    void OnEntityChange();
    void OnValueTypeChange();
    void OnHtTypeChange();
    void OnEditTable();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetupControls();
    void SetupValueRow(const CEntityProperty& property, int quantity);
    void ShowValueControls(int c);
    // False when the typed value is no number (the page stays open).
    bool ReadValue();
    bool IsCycleNoUsed(int n) const;
    bool IsEntityUsed(int32_t id) const;
    // The cycle node above the page's node (itself, parent or grandparent by kind), or null.
    const CEntityPresetCycle* OwnerCycle() const;
    // The run mode of `cycle` when its number is within the cyclic model's cycle count.
    bool RunModeOf(const CEntityPresetCycle* cycle, tagRUN_MODE& mode) const;
    void ShowTypeLabel();
    int Quantity() const;
    int SelectedData(int listId) const;

    int kind_ = -1;
    QString loadedText_;
    float loadedValue_ = 0.0f;
};

} // namespace tn::setup
