// The cyclic-casting dialogs.
//
// CCycDlg "Cyclic Casting" (292) edits the active set-up's cyclic model in place: each list edit
// reaches the model at once (and marks the document modified, so closing the project never
// drops it); only the Enable box waits for "&Close". Three tabs on one spot (tab 1429):
//   | tab               | list                                   | buttons                          |
//   | Cycle             | 1875 run modes                         | 1099 &Add, 1455, 1889            |
//   | Event             | 1876 events (no No Event, Air Cooling) | 1165 &Add >> (menu 294), 1347    |
//   |                   |                                        | Add De&fault, 1455, 1889, 1847   |
//   | Control By Sensor | 1180 sensors                           | none                             |
// 1857 "&Properties" and 1 "&Close" always; 1990 "Enable"; 1651 the cycle time (read only).
// "&Add" refuses a 101st cycle (the project record holds 100). Close refuses cycles without
// events, events without cycles and a first Die Open without moulds. Whether it ends with Close
// or Escape, the entities' highlight marks are put back as they were when it opened, so none
// that an event dialog marked stays highlighted.
// CCycPropertyDlg "No %d Cycle" (293): the three flags of one run mode; OK needs fluid flow or
// heat/solidification (shortened output alone is refused) and replaces the run mode.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CCycEvt;
class CEntity;
class CCycle;
class CSensor;
class QTabBar;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// Message texts shared with the tests.
extern const char* const kCycNoEvent;
extern const char* const kCycNoCycle;
extern const char* const kCycDieOpenMould;
extern const char* const kCycSelectOne;
extern const char* const kCycTooManyCycles;
extern const char* const kCycDeleteAllCycles;
extern const char* const kCycDeleteAllEvents;
extern const char* const kCycResetEvents;
extern const char* const kCycHidden;
// "'%s' event is available only once."
QString CycOnlyOnceMessage(const QString& kindName);

// The dialogs the cyclic dialog opens (tests answer them); empty: the real ones.
struct CyclicDialogHooks {
    std::function<int(tn::ui::Dialog&)> runChild;           // cycle properties, sensor control
    std::function<int(CCycEvt* event, QWidget*)> editEvent; // EditCycleEvent
    std::function<int(int kind, QWidget*)> addEvent;        // AddCycleEvent
};
CyclicDialogHooks& CyclicDialogs();

class CCycPropertyDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 293;
    enum { IDC_FLOW = 1878, IDC_SOLIDIFICATION = 1877, IDC_SHORTENED = 1847 };
    CCycPropertyDlg(CCycle& model, int index, QWidget* parent = nullptr);

    int flow = 0, solidification = 0, shortened = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    CCycle& model_;
    int index_;
};

class CCycDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 292;
    enum {
        IDC_TAB = 1429,
        IDC_CYCLES = 1875,
        IDC_EVENTS = 1876,
        IDC_SENSORS = 1180,
        IDC_ADD = 1099,
        IDC_PROPERTIES = 1857,
        IDC_DELETE = 1455,
        IDC_DELETE_ALL = 1889,
        IDC_ADD_DEFAULT = 1347,
        IDC_ADD_MENU = 1165,
        IDC_ENABLE = 1990,
        IDC_LEAD_TIME_LAST = 1847,
        IDC_CYCLE_TIME = 1651,
        IDC_CYCLE_TIME_LABEL = 1652,
        IDC_CYCLE_TIME_UNIT = 1653,
        IDC_SEPARATOR = 1118,
    };
    // The commands of the "Cyclic Casting Event" menu (294), in its order.
    enum {
        ID_EVENT_DIE_OPEN = 33221,
        ID_EVENT_DISASSEMBLE,
        ID_EVENT_REMOVE,
        ID_EVENT_SPRAYING,
        ID_EVENT_DIE_CLOSE,
        ID_EVENT_LEAD_TIME,
    };
    enum Tab { kTabCycle = 0, kTabEvent = 1, kTabSensor = 2 };

    explicit CCycDlg(QWidget* parent = nullptr);
    tn::ui::ListCtrl* list(int tab) const { return lists_[tab]; }
    int currentTab() const { return tab_; }
    void showTab(int tab);
    float cycleTime() const { return cycleTime_; }

    void fillCycles();
    void fillEvents();
    void fillSensors();
    void onAdd();
    // A command of menu 294; 0 (menu dismissed) does nothing.
    void onAddEventCommand(int command);
    void onProperties();
    void onDelete();
    void onDeleteAll();
    void onAddDefault();
    void onLeadTimeLast();

    int enable = 0;
    int leadTimeLast = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CCycle* model() const;
    void select(int tab, int row);
    void modelChanged();
    void sensorControl(const CSensor& sensor);
    void restoreHighlights();

    QTabBar* tabs_;
    tn::ui::ListCtrl* lists_[3];
    std::vector<CCycEvt*> eventRows_;
    std::vector<const CSensor*> sensorRows_;
    std::map<const CEntity*, int32_t> openedHighlights_; // marks when the dialog opened
    int tab_ = kTabCycle;
    float cycleTime_ = 0;
    QSize lastSize_;
};

// The document's "&Cyclic Casting..." command: the dialog on the active project's cyclic
// model (nothing without one); the dialog's result, IDCANCEL when none ran.
int OpenCyclicDialog(QWidget* parent);

} // namespace tn::setup
