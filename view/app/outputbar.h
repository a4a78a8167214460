// The "Entities" pane: report lists behind a strip of tabs for the entities of the result
// model, the sensors, the eject pins and, while the view's isolated-volume analysis is on,
// the isolated volumes. Check boxes switch the visibility of entities, sensors and pins in
// the active document; selecting an isolated volume highlights it in every result window;
// right clicks open the lists' command menus, whose commands go to the main frame; a header
// click sorts by text or by number.
#pragma once

#include "common/controls/listctrl.h"
#include "platform/ui/listctrl.h"

#include <QWidget>

#include <map>
#include <vector>

class QMenu;
class QStackedWidget;
class QTabBar;

namespace tn::view {

class CMainFrame;
class CTQPostDoc;

class COutputBar : public QWidget {
    Q_OBJECT
public:
    enum : int {
        ID_PANE = 32954,
        ID_TABS = 1002,
        ID_ENTITIES = 1003,
        ID_SENSORS = 1004,
        ID_PINS = 1274,
        ID_ISOLATED = 1207,
    };
    // Sort kind of a column, and the header states of a sorted column: 0 text unsorted, 1 text
    // descending, 2 text ascending, 3 number unsorted, 4 number descending, 5 number ascending.
    enum SortKind { kNoSort, kTextSort, kNumberSort };

    explicit COutputBar(CMainFrame* frame, QWidget* parent = nullptr);

    // The entity and sensor lists from the open project, then the eject-pin list; 0 when a
    // list does not exist.
    int FillLists();
    int FillEjectPinList();
    // Check boxes from a visibility array indexed by entity id (the row's ID column), or by
    // sensor row.
    void SetEntityChecks(const std::vector<int32_t>& visible);
    void SetSensorChecks(const std::vector<int32_t>& shown);
    int ClearLists();

    void ShowIsolatedVolumeTab();
    void RemoveIsolatedVolumeTab();
    int HasIsolatedVolumeTab() const;
    // Columns for the active document's result type and one row per isolated volume.
    void FillIsolatedVolumeList();

    // Sorts a list by a column as a header click does (the state advances).
    void OnColumnClick(tn::ui::ListCtrl* list, int column);
    int HeaderImage(tn::ui::ListCtrl* list, int column) const;
    // The list's command menu for a right click at a viewport point; null on the first column
    // of a row. The caller owns it.
    QMenu* MakeContextMenu(tn::ui::ListCtrl* list, const QPoint& point);

    QTabBar* Tabs() const { return tabs_; }
    CColorListCtrl* Entities() const { return entities_; }
    tn::ui::ListCtrl* Sensors() const { return sensors_; }
    tn::ui::ListCtrl* Pins() const { return pins_; }
    tn::ui::ListCtrl* IsolatedVolumes() const { return isolated_; }
    // The list the selected tab shows.
    tn::ui::ListCtrl* ShownList() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTabChanged(int tab);
    void OnEntityChanged(int row);
    void OnSensorChanged(int row);
    void OnPinChanged(int row);
    void OnIsolatedSelected(int row);
    void SelectRegion(int label);
    void AddColumns(tn::ui::ListCtrl* list, const std::vector<std::tuple<QString, int, SortKind>>& columns);
    int TabOf(tn::ui::ListCtrl* list) const;

    CMainFrame* frame_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    CColorListCtrl* entities_ = nullptr;
    tn::ui::ListCtrl* sensors_ = nullptr;
    tn::ui::ListCtrl* pins_ = nullptr;
    tn::ui::ListCtrl* isolated_ = nullptr;
    std::map<const tn::ui::ListCtrl*, std::vector<int>> headerImages_;
    int fillingPins_ = 0;
    bool filling_ = false;
};

} // namespace tn::view
