// CPropertyBar: the docking pane "Property" (59435). It shows the model of the project
// attached to the panes in five lists behind a tab strip (id 113) at the bottom:
//   1 "Entity"  list 111, check boxes (visible), colour swatch in column 1
//   2 "Gate"    list 397
//   3 "Sensor"  list 119, check boxes (visible)
//   4 "Contact" list 120
//   5 "Vent"    list 376, check boxes (visible)
// Lengths, areas and volumes are shown in the measurement unit (mm or inch), other
// quantities in the unit system of the preferences. Every row keeps its model object as item
// data; the owner of a change refreshes the list concerned. While the bar refills a list its
// ready flag is off and the list's own notifications are ignored, so a refill never changes
// the selection managers.
//
// Selecting rows: entity rows (and a contact's two entities) become the entity selection; a
// sensor or vent row becomes the sensor or pin-vent selection (the vent marked selected).
// Leaving the entity or contact list clears the project's entity marks, leaving the vent list
// the vents' marks; a right click replaces the list's selection manager's selection by the
// selected rows. A double click opens the properties through the main window's commands:
// entity 33073 (beyond the second column; also Enter), sensor 33130 (its first column
// toggles the sensor's visibility instead), contact 33168, vent 33181; the object becomes
// the only one selected first.
//
// Sorting: a header click on a text column (2 to 4) or a number column (6 to 11) cycles its
// image 0/1 -> 2 (ascending) -> 1 (descending) -> 2 ... (numbers 3/4 -> 5 -> 4 ...) and
// resets every other column; texts compare code unit by code unit, numbers as numbers.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class CContactPool;
class CEntity;
class CGatePool;
class CPinVentPool;
class CSensorList;
class CColorListCtrl;
class QStackedWidget;
class QTabBar;
class QTreeWidgetItem;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CGeomDocument;

class CPropertyBar : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDC_TABS = 113,
        IDC_ENTITY_LIST = 111,
        IDC_GATE_LIST = 397,
        IDC_SENSOR_LIST = 119,
        IDC_CONTACT_LIST = 120,
        IDC_VENT_LIST = 376,
    };
    enum List : int { kEntity, kGate, kSensor, kContact, kVent, kListCount };
    // Sort images of a column.
    enum SortImage : int { kTextUnsorted, kTextDescending, kTextAscending, kNumUnsorted, kNumDescending, kNumAscending };

    explicit CPropertyBar(QWidget* parent = nullptr);
    ~CPropertyBar() override;

    // The project whose model the lists show (the panes' attached document), may be null.
    void SetDocument(CGeomDocument* doc) { doc_ = doc; }
    CGeomDocument* Document() const { return doc_; }

    // 0: refills the entity list and its titles; 1: rewrites the single selected entity's row;
    // 2: rewrites every row's name, type and number in place (a type change), refilling only
    // when the rows no longer name the pool's entities.
    void UpdateEntityList(int flag = 0);
    void UpdateEntityMaterials();
    void UpdateBoundaryList(const CGatePool* gates);
    void UpdateSensorList(const CSensorList* sensors);
    void UpdateHtcList(const CContactPool* contacts);
    void UpdatePinVentList(const CPinVentPool* vents);
    // All five lists from the attached document.
    void RefreshAll();
    // The lists that show quantities in units (entity, gate, contact, vent), after a change
    // of the unit preferences.
    void RefreshUnitLists();
    void SyncEntitySelection();
    void ClearLists();
    void UpdateColumnTitles();
    void ShowTab(int tab);

    tn::ui::ListCtrl* ListAt(List which) const { return lists_[size_t(which)]; }
    CColorListCtrl* EntityList() const;
    QTabBar* Tabs() const { return tabs_; }
    int SortImageOf(List which, int column) const;
    // What a header click does.
    void OnColumnClick(List which, int column);
    bool Ready(List which) const { return ready_[size_t(which)]; }
    // What a double click on a cell, a right click on the list, and leaving the list do.
    void OnDoubleClick(List which, int row, int column);
    // `onFirstColumn`: the click was on a row's first column (the check box), which shows no
    // menu.
    void OnRightClick(List which, bool onFirstColumn = false);
    void OnFocusLost(List which);

    enum : int { ID_ENTITY_PROPERTIES = 33073, ID_SENSOR_PROPERTIES = 33130, ID_CONTACT_PROPERTIES = 33168,
                 ID_VENT_PROPERTIES = 33181 };
    // Sends a command to the main window (set by the main frame).
    std::function<void(int id)> sendCommand;
    // Shows menu `menuId` at the cursor under `title` (set by the main frame).
    std::function<void(int menuId, const QString& title)> showMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateLists();
    void AddEntityRow(int row, ::CEntity* entity);
    void OnItemChanged(List which, QTreeWidgetItem* item, int column);
    void SelectFromList(bool contactMode);
    void OnRowSelected(List which);
    void Send(int id);
    template <class T> T* RowObject(List which, int row) const;

    CGeomDocument* doc_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<tn::ui::ListCtrl*, kListCount> lists_{};
    std::array<bool, kListCount> ready_{true, true, true, true, true};
    std::array<std::vector<int>, kListCount> sortImages_;
};

} // namespace tn::setup
