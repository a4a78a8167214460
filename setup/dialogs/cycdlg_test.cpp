#include "setup/dialogs/cycdlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/document.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/sensorcontroldlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/sensor.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;
using tn::ui::IDCANCEL;
using tn::ui::IDNO;
using tn::ui::IDOK;
using tn::ui::IDYES;
using tn::ui::Notify;

CTQGeomDoc* g_doc = nullptr;
CTQGeomDoc* ActiveDoc() {
    return g_doc;
}

class CyclicDialogTest : public testing::Test {
protected:
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        g_doc = &doc_;
        SetActiveModelDocLookup(&ActiveDoc);
        ModelessDialogHooks().activeProject = [this] { return &doc_; };
    }
    void TearDown() override {
        CyclicDialogs() = {};
        ModelessDialogHooks() = {};
        SetActiveModelDocLookup(nullptr);
        g_doc = nullptr;
        SetDisplayUnit(nullptr);
    }
    CCycle& Model() { return *doc_.prepData().cycle; }
    void AddEvent(int kind, float time, float duration) {
        Model().events.push_back(std::make_unique<CCycEvt>(kind, time, duration));
    }
    // Child dialogs (cycle properties, sensor control) run through `child`, which may type and
    // press OK; IDCANCEL when the dialog stays open.
    void OnChild(std::function<void(tn::ui::Dialog&)> child) {
        CyclicDialogs().runChild = [child](tn::ui::Dialog& d) {
            d.Create();
            child(d);
            const int r = d.isVisible() ? IDCANCEL : d.result();
            d.close();
            return r;
        };
    }
    QStringList Messages() const {
        QStringList out;
        for (const auto& r : recorder_.records)
            out << r.text;
        return out;
    }
    static QStringList Row(tn::ui::ListCtrl* l, int row) {
        QStringList out;
        for (int c = 0; c < l->GetColumnCount(); ++c)
            out << l->GetItemText(row, c);
        return out;
    }
    static void Click(CCycDlg& dlg, int id) { dlg.SendNotify(id, Notify::Clicked); }
    static void Select(CCycDlg& dlg, int row) {
        dlg.list(dlg.currentTab())->SetItemState(row, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    }

    CUnit unit_;
    CTQGeomDoc doc_;
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// The event rows (Air Cooling left out, "-" where a kind has no value) and the cycle time:
// 20 with the Lead Time last, 15 once "Lead Time Last" puts it first; the gap after the
// spray is remade as an Air Cooling event every time the list is filled.
TEST_F(CyclicDialogTest, EventRowsAndCycleTime) {
    AddEvent(CYCEVT_DIE_OPEN, 10, 0);
    AddEvent(CYCEVT_SPRAY, 12, 3);
    AddEvent(CYCEVT_DIE_CLOSE, 18, 0);
    AddEvent(CYCEVT_LEAD_TIME, 1e10f, 5);
    Model().sortEvents();
    CCycDlg dlg;
    dlg.Create();
    dlg.showTab(CCycDlg::kTabEvent);
    tn::ui::ListCtrl* l = dlg.list(CCycDlg::kTabEvent);
    ASSERT_EQ(l->GetItemCount(), 4);
    EXPECT_EQ(Row(l, 0), (QStringList{"1", "Die Open", "10", "-", ""}));
    EXPECT_EQ(Row(l, 1), (QStringList{"2", "Spraying", "12", "3", ""}));
    EXPECT_EQ(Row(l, 3), (QStringList{"4", "Lead Time", "-", "5", ""}));
    EXPECT_EQ(dlg.GetDlgItemText(CCycDlg::IDC_CYCLE_TIME), "23");
    int cooling = 0;
    for (const auto& e : Model().events)
        cooling += e->kind == CYCEVT_COOLING;
    EXPECT_EQ(cooling, 1);
    // Without the Die Close the example's own figures: 20, and 15 with the Lead Time first.
    Select(dlg, 2);
    Click(dlg, CCycDlg::IDC_DELETE);
    ASSERT_EQ(l->GetItemCount(), 3);
    EXPECT_EQ(dlg.GetDlgItemText(CCycDlg::IDC_CYCLE_TIME), "20");
    EXPECT_EQ(l->GetItemState(0, tn::ui::LVIS_SELECTED), tn::ui::LVIS_SELECTED);
    Click(dlg, CCycDlg::IDC_LEAD_TIME_LAST);
    EXPECT_EQ(Model().leadTimeLast, 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CCycDlg::IDC_LEAD_TIME_LAST), 0);
    EXPECT_EQ(l->GetItemText(0, 1), "Lead Time");
    EXPECT_EQ(dlg.GetDlgItemText(CCycDlg::IDC_CYCLE_TIME), "15");
    EXPECT_FLOAT_EQ(dlg.cycleTime(), 15);
    dlg.close();
}

// "&Add >>": each menu command opens the event dialog of its kind; a refused (cancelled)
// dialog adds no row; a second Lead Time is refused by name without a dialog.
TEST_F(CyclicDialogTest, AddEventByMenu) {
    std::vector<int> asked;
    CyclicDialogs().addEvent = [&](int kind, QWidget*) {
        asked.push_back(kind);
        if (kind == CYCEVT_REMOVE) return IDCANCEL;
        Model().addEvent(
            std::make_unique<CCycEvt>(kind, kind == CYCEVT_LEAD_TIME ? 1e10f : 1.0f * kind, 0.0f));
        return IDOK;
    };
    tn::ui::CDocument uidoc;
    CCycDlg dlg;
    dlg.SetDocument(&uidoc);
    dlg.Create();
    dlg.showTab(CCycDlg::kTabEvent);
    for (int c = CCycDlg::ID_EVENT_DIE_OPEN; c <= CCycDlg::ID_EVENT_LEAD_TIME; ++c)
        dlg.onAddEventCommand(c);
    dlg.onAddEventCommand(0);
    EXPECT_EQ(asked, (std::vector<int>{2, 1, 3, 4, 6, 8}));
    EXPECT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemCount(), 5);
    EXPECT_TRUE(Messages().isEmpty());
    dlg.onAddEventCommand(CCycDlg::ID_EVENT_LEAD_TIME);
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(Messages(), QStringList{"'Lead Time' event is available only once."});
    EXPECT_EQ(CycOnlyOnceMessage("Lead Time"), "'Lead Time' event is available only once.");
    // Properties on an event: its dialog, then the list sorted and refilled.
    CCycEvt* edited = nullptr;
    CyclicDialogs().editEvent = [&](CCycEvt* e, QWidget*) {
        edited = e;
        e->time = 50;
        return IDOK;
    };
    Select(dlg, 0);
    Click(dlg, CCycDlg::IDC_PROPERTIES);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->kind, CYCEVT_DISASSEMBLE);
    EXPECT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemText(3, 1), "Disassemble");
    EXPECT_TRUE(uidoc.IsModified());
    dlg.close();
}

// The cycle list: "&Add" appends {1, 0, 0} and selects it, a 101st cycle is refused (the
// project record holds 100 and more would reload as none); the properties dialog refuses
// neither analysis flag and shortened output alone, and replaces the run mode on OK.
TEST_F(CyclicDialogTest, CyclesAddAndProperties) {
    CCycDlg dlg;
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list(CCycDlg::kTabCycle);
    Click(dlg, CCycDlg::IDC_ADD);
    Click(dlg, CCycDlg::IDC_ADD);
    ASSERT_EQ(l->GetItemCount(), 2);
    EXPECT_EQ(Row(l, 1), (QStringList{"2", "Yes", "No", "No"}));
    EXPECT_EQ(l->GetSelectedRow(), 1);
    struct Case {
        const char* name;
        int solid, flow, shortened;
        bool accepted;
    };
    const Case cases[] = {
        {"neither", 0, 0, 0, false},
        {"shortened output alone", 0, 0, 1, false},
        {"flow with shortened output", 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.records.clear();
        QString caption;
        OnChild([&](tn::ui::Dialog& d) {
            caption = d.windowTitle();
            d.CheckDlgButton(CCycPropertyDlg::IDC_SOLIDIFICATION, c.solid);
            d.CheckDlgButton(CCycPropertyDlg::IDC_FLOW, c.flow);
            d.CheckDlgButton(CCycPropertyDlg::IDC_SHORTENED, c.shortened);
            d.SendNotify(IDOK, Notify::Clicked);
        });
        Click(dlg, CCycDlg::IDC_PROPERTIES);
        EXPECT_EQ(caption, "No 2 Cycle");
        EXPECT_EQ(Messages(), c.accepted ? QStringList{} : QStringList{kCycSelectOne});
        EXPECT_EQ(Model().runModes[1],
                  (tagRUN_MODE{c.accepted ? 0 : 1, c.accepted ? 1 : 0, c.accepted ? 1 : 0}));
    }
    EXPECT_EQ(Row(l, 1), (QStringList{"2", "No", "Yes", "Yes"}));
    EXPECT_EQ(l->GetSelectedRow(), 1);
    Model().runModes.resize(CCycle::kMaxCycles);
    dlg.fillCycles();
    recorder_.records.clear();
    Click(dlg, CCycDlg::IDC_ADD);
    EXPECT_EQ(Model().cycleCount(), CCycle::kMaxCycles);
    EXPECT_EQ(Messages(), QStringList{kCycTooManyCycles});
    dlg.close();
}

// "Delete All" and "Add De&fault": an empty list asks nothing, "No" keeps the rows, "Yes"
// acts; the sensor tab's Delete buttons only say "Hide This Function".
TEST_F(CyclicDialogTest, DeleteAllAndDefaults) {
    CCycDlg dlg;
    dlg.Create();
    dlg.showTab(CCycDlg::kTabEvent);
    Click(dlg, CCycDlg::IDC_DELETE_ALL);
    Click(dlg, CCycDlg::IDC_ADD_DEFAULT);
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemCount(), 5);
    EXPECT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemText(4, 1), "Lead Time");
    recorder_.Script({IDNO, IDYES});
    Click(dlg, CCycDlg::IDC_DELETE_ALL);
    EXPECT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemCount(), 5);
    Click(dlg, CCycDlg::IDC_DELETE_ALL);
    EXPECT_EQ(dlg.list(CCycDlg::kTabEvent)->GetItemCount(), 0);
    EXPECT_TRUE(Model().events.empty());
    EXPECT_EQ(Messages(), (QStringList{kCycDeleteAllEvents, kCycDeleteAllEvents}));
    dlg.showTab(CCycDlg::kTabCycle);
    Click(dlg, CCycDlg::IDC_ADD);
    recorder_.records.clear();
    recorder_.Script({IDYES});
    Click(dlg, CCycDlg::IDC_DELETE_ALL);
    EXPECT_EQ(Messages(), QStringList{kCycDeleteAllCycles});
    EXPECT_TRUE(Model().runModes.empty());
    dlg.showTab(CCycDlg::kTabSensor);
    recorder_.records.clear();
    dlg.onDelete();
    dlg.onDeleteAll();
    EXPECT_EQ(Messages(), (QStringList{kCycHidden, kCycHidden}));
    dlg.close();
}

// Which list and buttons each tab shows.
TEST_F(CyclicDialogTest, TabsShowTheirControls) {
    CCycDlg dlg;
    dlg.Create();
    struct Case {
        int tab;
        bool add, menu, defaults, remove, lead;
    };
    const Case cases[] = {{CCycDlg::kTabCycle, true, false, false, true, false},
                          {CCycDlg::kTabEvent, false, true, true, true, true},
                          {CCycDlg::kTabSensor, false, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        dlg.findChild<QTabBar*>()->setCurrentIndex(c.tab);
        EXPECT_EQ(dlg.currentTab(), c.tab);
        auto shown = [&](int id) { return !dlg.GetDlgItem(id)->isHidden(); };
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(!dlg.list(t)->isHidden(), t == c.tab);
        EXPECT_EQ(shown(CCycDlg::IDC_ADD), c.add);
        EXPECT_EQ(shown(CCycDlg::IDC_ADD_MENU), c.menu);
        EXPECT_EQ(shown(CCycDlg::IDC_ADD_DEFAULT), c.defaults);
        EXPECT_EQ(shown(CCycDlg::IDC_DELETE), c.remove);
        EXPECT_EQ(shown(CCycDlg::IDC_DELETE_ALL), c.remove);
        EXPECT_EQ(shown(CCycDlg::IDC_LEAD_TIME_LAST), c.lead);
        EXPECT_TRUE(shown(CCycDlg::IDC_PROPERTIES));
        EXPECT_TRUE(shown(IDOK));
    }
    // Growing by (40, 30): buttons go right, lists grow, the cycle-time row goes down, Close
    // both ways; never below the opening size.
    const QRect list = dlg.GetDlgItem(CCycDlg::IDC_EVENTS)->geometry();
    const QRect add = dlg.GetDlgItem(CCycDlg::IDC_ADD_MENU)->geometry();
    const QRect time = dlg.GetDlgItem(CCycDlg::IDC_CYCLE_TIME)->geometry();
    const QRect close = dlg.GetDlgItem(IDOK)->geometry();
    const QSize opened = dlg.size();
    dlg.resize(dlg.size() + QSize(40, 30));
    EXPECT_EQ(dlg.GetDlgItem(CCycDlg::IDC_EVENTS)->geometry(), list.adjusted(0, 0, 40, 30));
    EXPECT_EQ(dlg.GetDlgItem(CCycDlg::IDC_ADD_MENU)->geometry(), add.translated(40, 0));
    EXPECT_EQ(dlg.GetDlgItem(CCycDlg::IDC_CYCLE_TIME)->geometry(), time.translated(0, 30));
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->geometry(), close.translated(40, 30));
    EXPECT_EQ(dlg.minimumSize(), opened);
    dlg.close();
}

// Control by sensor: enabling it on B while A controls moves it to B (cell, temperature,
// type); disabling it on B keeps B's cell with the control off; a sensor that did not
// control and still does not changes nothing.
TEST_F(CyclicDialogTest, SensorControlMovesBetweenSensors) {
    for (int i = 0; i < 2; ++i) {
        auto s = std::make_unique<CSensor>();
        s->name = i == 0 ? "A" : "B";
        s->parentText = "MOULD";
        s->cell[0] = 1 + i;
        s->cell[1] = 2;
        s->cell[2] = 3;
        doc_.prepData().sensorList->addSensor(std::move(s), false);
    }
    tagSENSOR_CONTROL& c = Model().sensorControl;
    c = {1, 1, 2, 3, 300, 0};
    CCycDlg dlg;
    dlg.Create();
    dlg.showTab(CCycDlg::kTabSensor);
    tn::ui::ListCtrl* l = dlg.list(CCycDlg::kTabSensor);
    EXPECT_EQ(Row(l, 0), (QStringList{"1", "A", "MOULD", "300", "BELOW_THAN"}));
    EXPECT_EQ(Row(l, 1), (QStringList{"2", "B", "MOULD", "", ""}));
    struct Case {
        const char* name;
        int row;
        int enable;
        const char* temperature;
        int presetEnable;
        tagSENSOR_CONTROL after;
    };
    const Case cases[] = {
        {"left off on B", 1, 0, "999", 0, {1, 1, 2, 3, 300, 0}},
        {"enabled on B", 1, 1, "250", 0, {1, 2, 2, 3, 250, 0}},
        {"changed on B", 1, 1, "260", 1, {1, 2, 2, 3, 260, 0}},
        {"disabled on B", 1, 0, "270", 1, {0, 2, 2, 3, 270, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int preset = -1;
        OnChild([&](tn::ui::Dialog& d) {
            preset = d.IsDlgButtonChecked(CSensorControlDlg::IDC_ENABLE);
            d.CheckDlgButton(CSensorControlDlg::IDC_ENABLE, k.enable);
            d.SetDlgItemText(CSensorControlDlg::IDC_TEMPERATURE, k.temperature);
            d.SendNotify(IDOK, Notify::Clicked);
        });
        Select(dlg, k.row);
        Click(dlg, CCycDlg::IDC_PROPERTIES);
        EXPECT_EQ(preset, k.presetEnable);
        EXPECT_EQ(c, k.after);
    }
    EXPECT_EQ(Row(l, 1), (QStringList{"2", "B", "MOULD", "", ""}));
    dlg.close();
}

// "&Close" refuses, in order, cycles without events, events without cycles and a first Die
// Open without moulds; a model with neither closes and takes Enable. Escape keeps Enable.
// Either way an entity an event dialog highlighted is no longer, one highlighted before the
// dialog still is.
TEST_F(CyclicDialogTest, CloseChecksAndHighlights) {
    struct Case {
        const char* name;
        int cycles;
        std::vector<std::pair<int, std::vector<int32_t>>> events; // kind, targets
        QString message;
    };
    const Case cases[] = {
        {"cycles without events", 2, {}, kCycNoEvent},
        {"events without cycles", 0, {{CYCEVT_DIE_CLOSE, {1}}}, kCycNoCycle},
        {"die open without moulds", 2, {{CYCEVT_DIE_OPEN, {}}, {CYCEVT_DIE_OPEN, {1}}}, kCycDieOpenMould},
        {"only the first die open counts", 2, {{CYCEVT_DIE_OPEN, {1}}, {CYCEVT_DIE_OPEN, {}}}, ""},
        {"neither", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model().runModes.assign(size_t(c.cycles), tagRUN_MODE{1, 0, 0});
        Model().removeAllEvents();
        for (const auto& [kind, targets] : c.events) {
            AddEvent(kind, 1, 0);
            Model().events.back()->targets = targets;
        }
        Model().enable = 0;
        recorder_.records.clear();
        CCycDlg dlg;
        dlg.Create();
        dlg.CheckDlgButton(CCycDlg::IDC_ENABLE, 1);
        Click(dlg, IDOK);
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(dlg.isVisible(), !c.message.isEmpty());
        EXPECT_EQ(Model().enable, c.message.isEmpty() ? 1 : 0);
        dlg.close();
    }
    for (auto name : {"before", "marked"}) {
        auto e = std::make_unique<CEntity>();
        e->name = name;
        doc_.entityPool().addEntity(std::move(e));
    }
    CEntity* before = doc_.entityPool().entities[0].get();
    CEntity* marked = doc_.entityPool().entities[1].get();
    for (bool close : {true, false}) {
        SCOPED_TRACE(close);
        before->highlighted = 1;
        Model().enable = 0;
        Model().runModes.assign(2, tagRUN_MODE{1, 0, 0});
        AddEvent(CYCEVT_DIE_CLOSE, 1, 0);
        CyclicDialogs().editEvent = [&](CCycEvt*, QWidget*) {
            marked->highlighted = 1;
            return IDCANCEL;
        };
        CCycDlg dlg;
        dlg.Create();
        dlg.showTab(CCycDlg::kTabEvent);
        Select(dlg, 0);
        Click(dlg, CCycDlg::IDC_PROPERTIES);
        dlg.CheckDlgButton(CCycDlg::IDC_ENABLE, 1);
        Click(dlg, close ? IDOK : IDCANCEL);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Model().enable, close ? 1 : 0);
        EXPECT_EQ(marked->highlighted, 0);
        EXPECT_EQ(before->highlighted, 1);
        Model().removeAllEvents();
    }
}

} // namespace
