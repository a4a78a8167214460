// The entity preset dialogs of cyclic casting.
//
// CEntityPresetDlg "Entity Preset" (125): check box 1847 "Enable" and tree 2094 of the working
// copy of the presets (the opener assigns the set-up's presets into working() and takes them
// back after IDOK). Nodes, their image (= kind) and what their data points at:
//   | 0 root "Cyclic Casting" | 1 cycle (CEntityPresetCycle) | 2 entity preset (CEntityPreset)
//   | 3 fixed initial temperature (the preset's initTemp)     | 4 HTC (CPropHTC)
//   | 5 dynamic initial temperature (CPropInitTempDyn)
// The context menu (154) on a node offers what its kind allows, its states computed before it
// opens; "&Edit" (and a double click) runs the edit page of the node and copies its results
// into the node's object. OK refuses the first failed check (codes 1 to 5, CheckPresets).
// CDlgPresetCycleClone "Clone Cycle" (419): the source cycle of a clone.
// CDlgDispTempDyn "Total Initial Temperature Dynamic" (424): the dynamic initial temperatures
// of one preset on a chart, one red series each, data labels switched by check box 1847.
#pragma once

#include "common/controls/graphctrl.h"
#include "setup/dialogs/entitypreseteditdlg.h"
#include "setup/dialogs/prpsheet.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CEntityPresetCondition;
class CEntityPresetCycle;
class CEntityPreset;
class CEntityProperty;
class CPropInitTempDyn;
class CPrepData;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
struct tagRUN_MODE;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// The nodes' kinds and data: PresetNodeKind, SetPresetNode, PresetNodeObject
// (setup/dialogs/entitypreseteditdlg.h).

// The texts of the checks of OK, by code (1 to 5).
QString PresetCheckMessage(int code);
// 0 when the presets pass, else the code of the first failure: per cycle 1 (number < 0), then
// per preset in order 2 (entity < 0), 4 (a table initial temperature without points),
// 5 (an HTC without neighbour), 3 (dynamic initial temperatures missing, empty or overlapping).
int CheckPresets(const CEntityPresetCondition& presets);

// "Flow", "Solidification", "Intermediate" joined by "/" (flags compared with 1).
QString GetRunModeText(const tagRUN_MODE& mode);

// One more than the index of the first selected row; 0 when no row is selected.
int GetSelectedItemNumber(const tn::ui::ListCtrl& list);

// Modal runs of the preset dialogs' children (tests replace them): the edit page, the clone
// and chart dialogs. DoModal when empty.
struct EntityPresetDialogHooks {
    std::function<int(tn::ui::Dialog&)> runChild;
};
EntityPresetDialogHooks& EntityPresetDialogs();

class CEntityPresetDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 125;
    enum { IDC_ENABLE = 1847, IDC_TREE = 2094 };
    // Menu 154, "_ENTITY_PRESET_".
    enum {
        ID_PRESET_ADD = 32914,
        ID_PRESET_ADD_INIT_TEMP = 32917,
        ID_PRESET_ADD_INIT_TEMP_DYN = 61674,
        ID_PRESET_SHOW_DYN = 61684,
        ID_PRESET_ADD_HTC = 32925,
        ID_PRESET_EDIT = 32915,
        ID_PRESET_DELETE = 32912,
        ID_PRESET_CLONE = 61666,
    };
    explicit CEntityPresetDlg(QWidget* parent = nullptr);
    ~CEntityPresetDlg() override;

    CEntityPresetCondition& working() { return *working_; }
    QTreeWidget* tree() const { return tree_; }
    QMenu* contextMenu() const { return menu_; }

    // Whether command `id` of menu 154 applies to the selected node.
    bool OnUpdatePresetCommand(int id) const;
    // Runs command `id` on the selected node (nothing when it does not apply).
    void OnPresetCommand(int id);
    // The context menu at a point of the tree's viewport: the node there is selected and the
    // menu shown; nothing when no node is hit.
    void OnContextMenu(const QPoint& viewportPos);
    void BuildTree();
    // The six node images (bitmap 408, 16 pixels each, grey 128 as the mask colour).
    static QImage ImageStrip();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onEnable();
    void addNode();
    void addInitTemp(QTreeWidgetItem* presetItem);
    void addInitTempDyn(QTreeWidgetItem* presetItem);
    void addHtc(QTreeWidgetItem* presetItem);
    void editNode(QTreeWidgetItem* item);
    void deleteNode(QTreeWidgetItem* item);
    void cloneCycle(QTreeWidgetItem* item);
    void showDynamic(QTreeWidgetItem* item);

    QTreeWidgetItem* InsertCycleItem(CEntityPresetCycle* cycle, bool whole);
    QTreeWidgetItem* InsertPresetItem(QTreeWidgetItem* cycleItem, CEntityPreset* preset, bool whole);
    QTreeWidgetItem* InsertPropertyItem(QTreeWidgetItem* presetItem, int kind, CEntityProperty* prop, bool whole);
    void RebuildCycleItems(QTreeWidgetItem* cycleItem, bool whole);
    void UpdateCycleLabel(QTreeWidgetItem* item);
    void UpdatePresetLabel(QTreeWidgetItem* item);
    void UpdatePropertyLabel(QTreeWidgetItem* item, bool whole);
    void ExpandAll();
    QTreeWidgetItem* root() const;
    QTreeWidgetItem* selected() const;
    QTreeWidgetItem* makeItem(int kind, void* data);

    std::unique_ptr<CEntityPresetCondition> working_;
    QTreeWidget* tree_;
    std::vector<QIcon> icons_;
    QMenu* menu_ = nullptr;
    int enableCheck_ = 0;
};

class CDlgPresetCycleClone : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 419;
    enum { IDC_LIST = 1563 };
    // Offers the cycle nodes of `tree` other than `target`.
    CDlgPresetCycleClone(QTreeWidget* tree, QTreeWidgetItem* target, QWidget* parent = nullptr);
    tn::ui::ListCtrl* list() const { return list_; }
    int sourceCycle = -1; // the chosen source's cycle number after IDOK

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QTreeWidget* tree_;
    QTreeWidgetItem* target_;
    tn::ui::ListCtrl* list_;
};

// The chart of CDlgDispTempDyn: the graph control with optional data labels, each "(x, y)" in
// a frame above its marker with a drop line to it.
class CPresetTempChart : public CGraphCtrl {
    Q_OBJECT
public:
    using CGraphCtrl::CGraphCtrl;
    bool showDataLabels = true;

protected:
    void Render(QPainter& p) override;
};

class CDlgDispTempDyn : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 424;
    enum { IDC_FRAME = 1836, IDC_CHART = 1835, IDC_LABELS = 1847 };
    CDlgDispTempDyn(std::vector<const CPropInitTempDyn*> temps, QWidget* parent = nullptr);
    ~CDlgDispTempDyn() override;
    CPresetTempChart* chart() const { return chart_; }

protected:
    bool OnInitDialog() override;

private:
    void onLabels();
    std::vector<const CPropInitTempDyn*> temps_;
    std::vector<std::unique_ptr<CDataPointArray>> series_;
    CPresetTempChart* chart_;
};

} // namespace tn::setup
