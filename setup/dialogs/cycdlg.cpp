/*
 * Runs the cyclic casting dialog, whose three tabs list the cycles, the events and the sensors of
 * the active project's CCycle. The lists are views: a handler changes the model, reports it
 * through modelChanged or leaves that to the child dialog, and refills the list from the model.
 * Event and sensor rows are tied to their objects by pointer tables that are rebuilt with each
 * fill, so a change to those collections must be followed by a refill. List edits take effect at
 * once, while the Enable box is stored by OnOK alone. Child dialogs are started through
 * replaceable hooks.
 */
#include "setup/dialogs/cycdlg.h"

#include "common/controls/menubutton.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/cycevtdlgs.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/sensorcontroldlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/sensor.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

const char* const kCycNoEvent = "There is no cyclic event.\nPlease add one or more event.";
const char* const kCycNoCycle = "There is no cycle.\nPlease add two or more cycle.";
const char* const kCycDieOpenMould = "Please select at least one mold for the die-open event.";
const char* const kCycSelectOne = "You must select at least one.";
const char* const kCycTooManyCycles = "A project holds at most 100 cycles.\nNo further cycle can be added.";
const char* const kCycDeleteAllCycles = "Do you really want to delete all cycles?";
const char* const kCycDeleteAllEvents = "Do you really want to delete all events?";
const char* const kCycResetEvents = "Do you really want to delete all events and add default events?";
const char* const kCycHidden = "Hide This Function";

QString CycOnlyOnceMessage(const QString& kindName) {
    return QString("'%1' event is available only once.").arg(kindName);
}

// One set of hooks for the whole program. A hook that is not set falls back to the real dialog in
// the Run functions below, so a caller can replace just one of them.
CyclicDialogHooks& CyclicDialogs() {
    static CyclicDialogHooks hooks;
    return hooks;
}

namespace {

int RunChild(tn::ui::Dialog& dlg) {
    return CyclicDialogs().runChild ? CyclicDialogs().runChild(dlg) : dlg.DoModal();
}

int RunEditEvent(CCycEvt* event, QWidget* parent) {
    return CyclicDialogs().editEvent ? CyclicDialogs().editEvent(event, parent)
                                     : EditCycleEvent(event, parent);
}

int RunAddEvent(int kind, QWidget* parent) {
    return CyclicDialogs().addEvent ? CyclicDialogs().addEvent(kind, parent) : AddCycleEvent(kind, parent);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString YesNo(int32_t flag) {
    return flag != 0 ? "Yes" : "No";
}

// clang-format off
const DlgItem kPropItems[] = {
    {Ctl::Check, CCycPropertyDlg::IDC_SOLIDIFICATION, "Heat/Solidification", 14, 10, 100, 10},
    {Ctl::Check, CCycPropertyDlg::IDC_FLOW, "Fluid Flow", 14, 26, 100, 10},
    {Ctl::Check, CCycPropertyDlg::IDC_SHORTENED, "Shortened Output", 14, 42, 100, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 26, 62, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 80, 62, 50, 14},
};
// The three lists share one rectangle, and so do the Add button and the Add menu button; showTab
// decides which of them is visible. A control added here also needs a line in resizeEvent if it is
// to follow the window's size.
const DlgItem kCycItems[] = {
    {Ctl::Custom, CCycDlg::IDC_TAB, "", 7, 7, 250, 14},
    {Ctl::Custom, CCycDlg::IDC_CYCLES, "", 7, 21, 250, 130},
    {Ctl::Custom, CCycDlg::IDC_EVENTS, "", 7, 21, 250, 130},
    {Ctl::Custom, CCycDlg::IDC_SENSORS, "", 7, 21, 250, 130},
    {Ctl::Button, CCycDlg::IDC_ADD, "&Add", 263, 21, 60, 14},
    {Ctl::Custom, CCycDlg::IDC_ADD_MENU, "", 263, 21, 60, 14},
    {Ctl::Button, CCycDlg::IDC_ADD_DEFAULT, "Add De&fault", 263, 39, 60, 14},
    {Ctl::Button, CCycDlg::IDC_PROPERTIES, "&Properties", 263, 57, 60, 14},
    {Ctl::Button, CCycDlg::IDC_DELETE, "&Delete", 263, 75, 60, 14},
    {Ctl::Button, CCycDlg::IDC_DELETE_ALL, "Delete All", 263, 93, 60, 14},
    {Ctl::Check, CCycDlg::IDC_ENABLE, "Enable", 263, 115, 60, 10},
    {Ctl::Check, CCycDlg::IDC_LEAD_TIME_LAST, "Lead Time Last", 263, 129, 64, 10},
    {Ctl::Static, CCycDlg::IDC_SEPARATOR, "", 7, 157, 316, 1},
    {Ctl::Static, CCycDlg::IDC_CYCLE_TIME_LABEL, "Cycle Time", 7, 167, 44, 9},
    {Ctl::Edit, CCycDlg::IDC_CYCLE_TIME, "", 52, 165, 60, 13, tn::ui::DS_READONLY},
    {Ctl::Static, CCycDlg::IDC_CYCLE_TIME_UNIT, "sec.", 116, 167, 30, 9},
    {Ctl::DefButton, tn::ui::IDOK, "&Close", 273, 164, 50, 14},
};
const tn::ui::MenuEntry kEventMenu[] = {
    {0, 0, "Cyclic Casting Event"},
    {1, CCycDlg::ID_EVENT_DIE_OPEN, "&1  Die-Open"},
    {1, CCycDlg::ID_EVENT_DISASSEMBLE, "&2  Disassemble"},
    {1, CCycDlg::ID_EVENT_REMOVE, "&3  Remove"},
    {1, CCycDlg::ID_EVENT_SPRAYING, "&4  Spraying"},
    {1, CCycDlg::ID_EVENT_DIE_CLOSE, "&5  Die-Close"},
    {1, CCycDlg::ID_EVENT_LEAD_TIME, "&6  Lead Time"},
};
// clang-format on

// The event kind of a command of menu 294; 0 for none.
int KindOfCommand(int command) {
    switch (command) {
    case CCycDlg::ID_EVENT_DIE_OPEN:
        return CYCEVT_DIE_OPEN;
    case CCycDlg::ID_EVENT_DISASSEMBLE:
        return CYCEVT_DISASSEMBLE;
    case CCycDlg::ID_EVENT_REMOVE:
        return CYCEVT_REMOVE;
    case CCycDlg::ID_EVENT_SPRAYING:
        return CYCEVT_SPRAY;
    case CCycDlg::ID_EVENT_DIE_CLOSE:
        return CYCEVT_DIE_CLOSE;
    case CCycDlg::ID_EVENT_LEAD_TIME:
        return CYCEVT_LEAD_TIME;
    default:
        return 0;
    }
}

tn::ui::ListCtrl* MakeList() {
    auto* list = new tn::ui::ListCtrl;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSortingEnabled(false);
    list->setRootIsDecorated(false);
    return list;
}

// The columns; the last takes what the others and a vertical scroll bar leave of the header.
void AddColumns(tn::ui::ListCtrl* list, std::initializer_list<std::pair<const char*, int>> columns) {
    // With a list 400 wide, a frame of 1 and a scroll bar of 16, the cycle list's fixed columns
    // use 230, so its last column gets 400 - 2 - 230 - 16 = 152. It never gets less than 20, and
    // the width given for a last column is ignored, which is why callers pass 0.
    int used = 0, column = 0;
    for (const auto& [title, width] : columns) {
        const bool last = column + 1 == int(columns.size());
        const int scroll = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const int w = last ? std::max(20, list->width() - 2 * list->frameWidth() - used - scroll) : width;
        list->InsertColumn(column++, title, w);
        used += w;
    }
}

// A sensor is matched by its cell, not by name or pointer, so two sensors in one cell would both
// count as the controlling one.
bool SameCell(const tagSENSOR_CONTROL& c, const CSensor& s) {
    return c.sensorI == s.cell[0] && c.sensorJ == s.cell[1] && c.sensorK == s.cell[2];
}

} // namespace

// ---- cycle properties ----

CCycPropertyDlg::CCycPropertyDlg(CCycle& model, int index, QWidget* parent)
    : CBaseDlgEx(QString("No %1 Cycle").arg(index + 1), 156, 82, kPropItems, parent), model_(model),
      index_(index) {
    // An index outside the list leaves the members at their initial values; OnOK repeats the test
    // before it writes.
    if (index >= 0 && size_t(index) < model.runModes.size()) {
        const tagRUN_MODE& m = model.runModes[size_t(index)];
        flow = m.flow;
        solidification = m.solidification;
        shortened = m.intermediate;
    }
}

bool CCycPropertyDlg::OnInitDialog() {
    return CBaseDlgEx::OnInitDialog();
}

void CCycPropertyDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_FLOW, flow);
    tn::ui::DDX_Check(dx, IDC_SOLIDIFICATION, solidification);
    tn::ui::DDX_Check(dx, IDC_SHORTENED, shortened);
}

void CCycPropertyDlg::OnOK() {
    if (!UpdateData(true)) return;
    // A cycle that computes neither heat nor flow is refused and the dialog stays open. The cast
    // to void lets the message and the return stand in one statement.
    if (flow == 0 && solidification == 0) return void(tn::ui::AfxMessageBox(kCycSelectOne));
    if (index_ < 0 || size_t(index_) >= model_.runModes.size()) return;
    // The whole record is replaced, not patched: a field added to tagRUN_MODE is lost here unless
    // it is copied as well.
    tagRUN_MODE m;
    m.solidification = solidification;
    m.flow = flow;
    m.intermediate = shortened;
    model_.runModes[size_t(index_)] = m;
    EndOK();
}

// ---- cyclic casting ----

CCycDlg::CCycDlg(QWidget* parent)
    : CBaseDlgEx("Cyclic Casting", 330, 185, kCycItems, parent),
      tabs_(new QTabBar), lists_{MakeList(), MakeList(), MakeList()} {
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    tabs_->addTab("Cycle");
    tabs_->addTab("Event");
    tabs_->addTab("Control By Sensor");
    UseControl(IDC_TAB, tabs_);
    UseControl(IDC_CYCLES, lists_[kTabCycle]);
    UseControl(IDC_EVENTS, lists_[kTabEvent]);
    UseControl(IDC_SENSORS, lists_[kTabSensor]);
    auto* menu = new CMenuButton("&Add >>");
    UseControl(IDC_ADD_MENU, menu);
    // The menu's result goes straight to onAddEventCommand, which ignores a command that
    // KindOfCommand maps to 0.
    connect(menu, &QPushButton::clicked, this,
            [this, menu] { onAddEventCommand(TrackPopupMenuFromResource(menu, kEventMenu, -1)); });
    // Clicking a tab and calling showTab meet here: showTab sets the tab bar, whose signal calls
    // showTab again.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { showTab(index); });
    for (tn::ui::ListCtrl* l : lists_)
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this] { onProperties(); });
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAdd(); });
    On(tn::ui::Notify::Clicked, IDC_PROPERTIES, [this] { onProperties(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE_ALL, [this] { onDeleteAll(); });
    On(tn::ui::Notify::Clicked, IDC_ADD_DEFAULT, [this] { onAddDefault(); });
    On(tn::ui::Notify::Clicked, IDC_LEAD_TIME_LAST, [this] { onLeadTimeLast(); });
}

// Looked up afresh on each call, not kept, and null when there is no active project or it has no
// cycle data. Each handler therefore tests it.
CCycle* CCycDlg::model() const {
    CPrepData* prep = GetActivePrepData();
    return prep ? prep->cycle.get() : nullptr;
}

void CCycDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Check(dx, IDC_LEAD_TIME_LAST, leadTimeLast);
}

bool CCycDlg::OnInitDialog() {
    AddColumns(lists_[kTabCycle],
               {{"No", 30}, {"Heat/Solidification", 100}, {"Fluid Flow", 100}, {"Shortened Output", 0}});
    AddColumns(lists_[kTabEvent], {{"No", 30}, {"Event", 105}, {"Time", 60}, {"Duration", 60}, {"State", 0}});
    AddColumns(lists_[kTabSensor], {{"No", 30}, {"Sensor", 75}, {"State", 105}, {"Temp.", 50}, {"Type", 0}});
    // Remembers each entity's highlight as it was on opening, so that restoreHighlights can undo
    // what is highlighted while the dialog is up. The entity pointers serve as keys only.
    if (CTQGeomDoc* doc = GetActiveModelDoc(); doc && doc->model.entityPool)
        for (const auto& e : doc->model.entityPool->entities)
            if (e) openedHighlights_[e.get()] = e->highlighted;
    fillCycles();
    fillEvents();
    fillSensors();
    // The members must be set before the base call below, since nothing after it sends them to the
    // check boxes.
    if (CCycle* m = model()) {
        enable = m->enable;
        leadTimeLast = m->leadTimeLast;
    }
    CBaseDlgEx::OnInitDialog();
    setMinimumSize(size());
    setMaximumSize(1280, 1024);
    // Until this is set lastSize_ is invalid and resizeEvent moves nothing. From here on it holds
    // the size to which the present layout belongs.
    lastSize_ = size();
    showTab(kTabCycle);
    return true;
}

void CCycDlg::showTab(int tab) {
    if (tab < kTabCycle || tab > kTabSensor) return;
    // tab_ is set before the tab bar, because setCurrentIndex emits currentChanged and enters this
    // method again. The inner call finds the index already equal and does not recurse further.
    tab_ = tab;
    if (tabs_->currentIndex() != tab) tabs_->setCurrentIndex(tab);
    for (int t = kTabCycle; t <= kTabSensor; ++t)
        lists_[t]->setVisible(t == tab);
    ShowDlgItem(IDC_ADD, tab == kTabCycle);
    ShowDlgItem(IDC_ADD_MENU, tab == kTabEvent);
    ShowDlgItem(IDC_ADD_DEFAULT, tab == kTabEvent);
    ShowDlgItem(IDC_LEAD_TIME_LAST, tab == kTabEvent);
    ShowDlgItem(IDC_DELETE, tab != kTabSensor);
    ShowDlgItem(IDC_DELETE_ALL, tab != kTabSensor);
}

void CCycDlg::resizeEvent(QResizeEvent* event) {
    CBaseDlgEx::resizeEvent(event);
    // Controls are shifted by the change since the last event, not laid out anew. Growing from 600
    // x 400 to 640 x 430 gives dx 40 and dy 30: the lists grow by both, the right-hand buttons
    // move 40 to the right, the cycle time moves 30 down and Close moves by both. Hidden lists are
    // resized too, so they fit when their tab is shown.
    if (!lastSize_.isValid()) return;
    const int dx = width() - lastSize_.width(), dy = height() - lastSize_.height();
    lastSize_ = size();
    auto move = [this](int id, int mx, int my, int gx, int gy) {
        if (QWidget* w = GetDlgItem(id))
            w->setGeometry(w->x() + mx, w->y() + my, w->width() + gx, w->height() + gy);
    };
    for (int id : {IDC_ADD, IDC_ADD_MENU, IDC_PROPERTIES, IDC_DELETE, IDC_DELETE_ALL, IDC_ADD_DEFAULT,
                   IDC_ENABLE, IDC_LEAD_TIME_LAST})
        move(id, dx, 0, 0, 0);
    move(IDC_TAB, 0, 0, dx, 0);
    for (int id : {IDC_CYCLES, IDC_EVENTS, IDC_SENSORS})
        move(id, 0, 0, dx, dy);
    for (int id : {IDC_CYCLE_TIME, IDC_CYCLE_TIME_LABEL, IDC_CYCLE_TIME_UNIT})
        move(id, 0, dy, 0, 0);
    move(tn::ui::IDOK, dx, dy, 0, 0);
    move(IDC_SEPARATOR, 0, dy, dx, 0);
}

// Every run mode gets a row, so a row number is also the index into runModes; onProperties and
// onDelete rely on that.
void CCycDlg::fillCycles() {
    tn::ui::ListCtrl* l = lists_[kTabCycle];
    l->DeleteAllItems();
    CCycle* m = model();
    if (!m) return;
    for (size_t i = 0; i < m->runModes.size(); ++i) {
        const tagRUN_MODE& r = m->runModes[i];
        const int row = l->InsertItem(int(i), QString::number(i + 1));
        l->SetItemText(row, 1, YesNo(r.solidification));
        l->SetItemText(row, 2, YesNo(r.flow));
        l->SetItemText(row, 3, YesNo(r.intermediate));
    }
}

void CCycDlg::fillEvents() {
    tn::ui::ListCtrl* l = lists_[kTabEvent];
    l->DeleteAllItems();
    eventRows_.clear();
    CCycle* m = model();
    if (!m) return;
    for (const auto& ev : m->events) {
        CCycEvt* e = ev.get();
        // Empty, kindless and Air Cooling events get no row, so row numbers and model indices
        // differ. For Die-Open, Air Cooling, Remove the list has two rows, and row 1 is Remove
        // although events[1] is the cooling. Handlers must go through eventRows_.
        if (!e || e->kind == CYCEVT_NONE || e->kind == CYCEVT_COOLING) continue;
        const int row = l->InsertItem(int(eventRows_.size()), QString::number(eventRows_.size() + 1));
        const bool withDuration =
            e->kind == CYCEVT_SPRAY || e->kind == CYCEVT_AIR_BLOW || e->kind == CYCEVT_LEAD_TIME;
        l->SetItemText(row, 1, Q(e->getKindName()));
        // A lead time shows its duration but no start time; the kinds without a duration show a
        // dash in the other column.
        l->SetItemText(row, 2, e->kind == CYCEVT_LEAD_TIME ? "-" : FormatG(e->time));
        l->SetItemText(row, 3, withDuration ? FormatG(e->duration) : "-");
        l->SetItemText(row, 4, Q(e->getTargetNames()));
        eventRows_.push_back(e);
    }
    cycleTime_ = m->getCycleTime();
    SetDlgItemText(IDC_CYCLE_TIME, FormatG(cycleTime_));
    // The Air Cooling events follow the gaps of the events as they now stand.
    m->fillCoolingGaps();
}

void CCycDlg::fillSensors() {
    tn::ui::ListCtrl* l = lists_[kTabSensor];
    l->DeleteAllItems();
    // Cleared before the early return, so no pointer to an earlier project's sensor stays behind
    // when there is no sensor list.
    sensorRows_.clear();
    CPrepData* prep = GetActivePrepData();
    CCycle* m = model();
    if (!prep || !prep->sensorList) return;
    for (const auto& s : prep->sensorList->sensors()) {
        if (!s) continue;
        const int row = l->InsertItem(int(sensorRows_.size()), QString::number(sensorRows_.size() + 1));
        l->SetItemText(row, 1, Q(s->name));
        l->SetItemText(row, 2, Q(s->getParentEntity()));
        // Only the sensor that now controls the cycle shows a target; the rest leave both columns
        // blank. A comparison other than 0 or 1 also shows as blank.
        if (m && m->sensorControl.enabled != 0 && SameCell(m->sensorControl, *s)) {
            l->SetItemText(row, 3, FormatG(m->sensorControl.targetValue));
            const int c = m->sensorControl.targetControl;
            l->SetItemText(row, 4, c == 0 ? "BELOW_THAN" : c == 1 ? "ABOVE_THAN" : "");
        }
        sensorRows_.push_back(s.get());
    }
}

// A row outside the list is ignored, so callers may ask for row 0 of an empty list after a delete.
void CCycDlg::select(int tab, int row) {
    tn::ui::ListCtrl* l = lists_[tab];
    if (row < 0 || row >= l->GetItemCount()) return;
    l->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                    tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
}

void CCycDlg::modelChanged() {
    // The lists edit the model in place: Escape keeps the edits, so the document must know.
    MarkDocumentModified();
}

void CCycDlg::onAdd() {
    CCycle* m = model();
    if (!m || tab_ != kTabCycle) return;
    // The project record holds no more: a 101st cycle would reload as none.
    if (m->cycleCount() >= CCycle::kMaxCycles)
        return void(tn::ui::AfxMessageBox(kCycTooManyCycles, tn::ui::MB_ICONWARNING));
    tagRUN_MODE r;
    r.solidification = 1;
    m->runModes.push_back(r);
    modelChanged();
    fillCycles();
    select(kTabCycle, lists_[kTabCycle]->GetItemCount() - 1);
}

void CCycDlg::onAddEventCommand(int command) {
    CCycle* m = model();
    const int kind = KindOfCommand(command);
    if (!m || kind == 0) return;
    // The test runs before the add dialog opens, so the user does not fill in a second lead time
    // in vain. The temporary event is made just to get the kind's display name.
    if (kind == CYCEVT_LEAD_TIME)
        for (const auto& e : m->events)
            if (e && e->kind == CYCEVT_LEAD_TIME) {
                const CCycEvt lead(CYCEVT_LEAD_TIME);
                return void(
                    tn::ui::AfxMessageBox(CycOnlyOnceMessage(Q(lead.getKindName())), tn::ui::MB_ICONWARNING));
            }
    // The add dialog is given only the kind and the parent, so this method inserts nothing itself
    // and merely refreshes after IDOK.
    if (RunAddEvent(kind, this) != tn::ui::IDOK) return;
    modelChanged();
    fillEvents();
}

void CCycDlg::onProperties() {
    CCycle* m = model();
    if (!m) return;
    // No selected row gives a negative number. The size tests below guard the tables against a row
    // they do not hold.
    const int row = lists_[tab_]->GetSelectedRow();
    if (row < 0) return;
    if (tab_ == kTabCycle) {
        if (size_t(row) >= m->runModes.size()) return;
        CCycPropertyDlg dlg(*m, row, this);
        if (RunChild(dlg) != tn::ui::IDOK) return;
        fillCycles();
    } else if (tab_ == kTabEvent) {
        if (size_t(row) >= eventRows_.size()) return;
        if (RunEditEvent(eventRows_[size_t(row)], this) != tn::ui::IDOK) return;
        // Editing can change an event's time, so the order is restored before the list is filled
        // from it.
        m->sortEvents();
        modelChanged();
        fillEvents();
    } else {
        if (size_t(row) >= sensorRows_.size()) return;
        sensorControl(*sensorRows_[size_t(row)]);
    }
    select(tab_, row);
}

void CCycDlg::sensorControl(const CSensor& sensor) {
    CCycle* m = model();
    if (!m) return;
    tagSENSOR_CONTROL& c = m->sensorControl;
    // Whether this sensor is the controlling one, as 0 or 1 so that it compares directly with the
    // dialog's check. The temperature and comparison shown are the cycle's single shared setting,
    // even for a sensor that does not control.
    const int before = c.enabled != 0 && SameCell(c, sensor) ? 1 : 0;
    CSensorControlDlg dlg(this);
    dlg.enable = before;
    dlg.temperature = c.targetValue;
    dlg.comparison = c.targetControl;
    if (RunChild(dlg) != tn::ui::IDOK) return;
    const int after = dlg.enable;
    // A sensor that did not control and still does not must leave the shared setting alone. If A
    // controls and B is opened, given another temperature but left disabled, A's target stays.
    // Enabling B instead gives before 0 and after 1, and the control moves to B's cell.
    if (before == after && before == 0) return;
    if (before != after) {
        // At most one sensor controls the die closing: enabling another one moves it there.
        c.sensorI = sensor.cell[0];
        c.sensorJ = sensor.cell[1];
        c.sensorK = sensor.cell[2];
        c.enabled = after == 1 ? 1 : 0;
    }
    c.targetValue = dlg.temperature;
    c.targetControl = dlg.comparison;
    modelChanged();
    fillSensors();
}

void CCycDlg::onDelete() {
    CCycle* m = model();
    if (!m) return;
    // showTab hides the delete buttons on this tab, but the test is still needed: the else branch
    // below takes any tab other than the cycles for the event list.
    if (tab_ == kTabSensor) return void(tn::ui::AfxMessageBox(kCycHidden));
    const int row = lists_[tab_]->GetSelectedRow();
    if (row < 0) return;
    if (tab_ == kTabCycle) {
        if (size_t(row) >= m->runModes.size()) return;
        m->runModes.erase(m->runModes.begin() + row);
        modelChanged();
        fillCycles();
    } else {
        // A return other than 1 from removeEvent means nothing is marked or refilled. After a
        // removal fillEvents must run, because eventRows_ still holds the removed event's pointer.
        if (size_t(row) >= eventRows_.size() || m->removeEvent(eventRows_[size_t(row)]) != 1) return;
        modelChanged();
        fillEvents();
    }
    select(tab_, 0);
}

void CCycDlg::onDeleteAll() {
    CCycle* m = model();
    if (!m) return;
    if (tab_ == kTabSensor) return void(tn::ui::AfxMessageBox(kCycHidden));
    // The question depends on visible rows, the clearing does not: with nothing but Air Cooling
    // events the list looks empty, and they are removed without asking.
    const bool rows = lists_[tab_]->GetItemCount() > 0;
    const char* question = tab_ == kTabCycle ? kCycDeleteAllCycles : kCycDeleteAllEvents;
    if (rows && tn::ui::AfxMessageBox(question, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES)
        return;
    if (tab_ == kTabCycle) {
        // The test has to come before the clear, which would make it always false. An already
        // empty list does not mark the document as modified.
        if (!m->runModes.empty()) modelChanged();
        m->runModes.clear();
        fillCycles();
    } else {
        if (!m->events.empty()) modelChanged();
        m->removeAllEvents();
        fillEvents();
    }
}

void CCycDlg::onAddDefault() {
    CCycle* m = model();
    CPrepData* prep = GetActivePrepData();
    if (!m || tab_ != kTabEvent) return;
    // Asks only when events are listed, since the reset replaces them. The pool passed on is null
    // when there is no active project.
    if (lists_[kTabEvent]->GetItemCount() > 0 &&
        tn::ui::AfxMessageBox(kCycResetEvents, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES)
        return;
    m->resetDefaultEvents(prep ? prep->simEntityPool.get() : nullptr);
    modelChanged();
    fillEvents();
}

void CCycDlg::onLeadTimeLast() {
    CCycle* m = model();
    if (!m) return;
    // The model's flag is flipped and the box is then set from it, so the model decides and not
    // the control. The flag is stored at once and OnOK need not write it; the events are sorted
    // again because their order may depend on it.
    m->leadTimeLast = m->leadTimeLast != 0 ? 0 : 1;
    leadTimeLast = m->leadTimeLast;
    CheckDlgButton(IDC_LEAD_TIME_LAST, leadTimeLast);
    m->sortEvents();
    modelChanged();
    fillEvents();
}

void CCycDlg::restoreHighlights() {
    CTQGeomDoc* doc = GetActiveModelDoc();
    if (!doc || !doc->model.entityPool) return;
    bool changed = false;
    for (const auto& e : doc->model.entityPool->entities) {
        if (!e) continue;
        const auto found = openedHighlights_.find(e.get());
        // An entity that was not in the pool on opening has no stored mark and ends up
        // unhighlighted.
        const int32_t mark = found == openedHighlights_.end() ? 0 : found->second;
        // Compared before the mark is overwritten; the views are redrawn once at the end, and only
        // if some entity really differed.
        changed = changed || e->highlighted != mark;
        e->highlighted = mark;
    }
    if (changed) RedrawActiveViews();
}

void CCycDlg::OnOK() {
    CCycle* m = model();
    if (m) {
        // Cycles and events are accepted together or not at all: either one without the other is
        // refused, while both empty is valid and closes the dialog.
        if (!m->runModes.empty() && m->events.empty())
            return void(tn::ui::AfxMessageBox(kCycNoEvent, tn::ui::MB_ICONWARNING));
        if (!m->events.empty() && m->runModes.empty())
            return void(tn::ui::AfxMessageBox(kCycNoCycle, tn::ui::MB_ICONWARNING));
        for (const auto& e : m->events)
            if (e && e->kind == CYCEVT_DIE_OPEN) {
                if (e->targets.empty())
                    return void(tn::ui::AfxMessageBox(kCycDieOpenMould, tn::ui::MB_ICONERROR));
                break;
            }
    }
    // Everything that can refuse comes first, so a refused OK neither stores Enable nor touches
    // the highlights. Without a model the dialog still closes and just stores nothing.
    if (!UpdateData(true)) return;
    if (m) m->enable = enable;
    restoreHighlights();
    EndOK();
}

void CCycDlg::OnCancel() {
    // Escape keeps the list edits and the old Enable, but no entity stays highlighted.
    restoreHighlights();
    CBaseDlgEx::OnCancel();
}

int OpenCyclicDialog(QWidget* parent) {
    CPrepData* prep = GetActivePrepData();
    // Without cycle data there is nothing to edit, so the caller gets the same result as for a
    // cancelled dialog and no window appears.
    if (!prep || !prep->cycle) return tn::ui::IDCANCEL;
    CCycDlg dlg(parent);
    return dlg.DoModal();
}

} // namespace tn::setup
