/*
 * Runs a tabbed dialog in which each page edits its own working copy and writes it to the active
 * set-up in Apply. On opening, a page copies the set-up's values into working and fills its
 * controls. A nonzero result of Apply means refusal, and the host then brings that page to the
 * front. In the output page readLists rebuilds working from the list rows after an edit, while
 * onDelete goes the other way, changing working and redrawing the rows. The host stores the
 * current page on Apply and the pages in turn on OK, then marks the document modified.
 */
#include "setup/dialogs/endoutputdlg.h"

#include "common/controls/ddxunits.h"
#include "common/controls/listctrl.h"
#include "common/controls/menubutton.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/taskpages.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// The radios stand in the order of the model's end types, because DDX_Radio turns the position in
// the group into kind. Moving one needs the same change in kKindEdits and in the arrays of
// OnInitDialog and Apply.
const DlgItem kEndItems[] = {
    {Ctl::Radio, CEOEndTab::IDC_KIND_FILL, "Filling Rate", 14, 12, 80, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CEOEndTab::IDC_KIND_SOLID, "Solid Fraction", 14, 30, 80, 10},
    {Ctl::Radio, CEOEndTab::IDC_KIND_TIME, "Time", 14, 48, 80, 10},
    {Ctl::Radio, CEOEndTab::IDC_KIND_TEMPERATURE, "Max. Temperature", 14, 66, 80, 10},
    {Ctl::Edit, CEOEndTab::IDC_FILL, "", 100, 10, 60, 12},
    {Ctl::Static, IDC_STATIC, "%", 164, 12, 30, 8},
    {Ctl::Edit, CEOEndTab::IDC_SOLID, "", 100, 28, 60, 12},
    {Ctl::Static, IDC_STATIC, "%", 164, 30, 30, 8},
    {Ctl::Edit, CEOEndTab::IDC_TIME, "", 100, 46, 60, 12},
    {Ctl::Static, IDC_STATIC, "sec", 164, 48, 30, 8},
    {Ctl::Edit, CEOEndTab::IDC_TEMPERATURE, "", 100, 64, 60, 12},
    {Ctl::Static, CEOEndTab::IDC_UNIT, "", 164, 66, 30, 8},
};

// The three lists share one rectangle; selectTab shows one of them and hides the other two.
const DlgItem kOutputItems[] = {
    {Ctl::Custom, CEOOutputTab::IDC_TABS, "", 7, 4, 190, 14},
    {Ctl::Custom, CEOOutputTab::IDC_LIST_FILL, "", 7, 20, 190, 110},
    {Ctl::Custom, CEOOutputTab::IDC_LIST_SOLID, "", 7, 20, 190, 110},
    {Ctl::Custom, CEOOutputTab::IDC_LIST_TIME, "", 7, 20, 190, 110},
    {Ctl::Custom, CEOOutputTab::IDC_ADD, "", 204, 20, 50, 14},
    {Ctl::Button, CEOOutputTab::IDC_DELETE, "&Delete", 204, 38, 50, 14},
    {Ctl::Button, CEOOutputTab::IDC_EDIT, "&Edit", 204, 56, 50, 14},
    {Ctl::Button, CEOOutputTab::IDC_DELETE_ALL, "D&elete All", 204, 74, 50, 14},
};

const DlgItem kAddItems[] = {
    {Ctl::Static, IDC_STATIC, "Start", 7, 9, 40, 8},
    {Ctl::Edit, CEOOutputAddDlg::IDC_START, "", 50, 7, 60, 12},
    {Ctl::Static, IDC_STATIC, "End", 7, 25, 40, 8},
    {Ctl::Edit, CEOOutputAddDlg::IDC_END, "", 50, 23, 60, 12},
    {Ctl::Static, IDC_STATIC, "Interval", 7, 41, 40, 8},
    {Ctl::Edit, CEOOutputAddDlg::IDC_INTERVAL, "", 50, 39, 60, 12},
    {Ctl::Check, CEOOutputAddDlg::IDC_APPEND, "Append", 7, 57, 60, 10},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 118, 7, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 118, 25, 50, 14},
};

const DlgItem kHostItems[] = {
    {Ctl::Custom, CEndOutputDlg::IDC_TABS, "", 7, 7, 266, 150},
    {Ctl::Button, tn::ui::IDOK, "OK", 111, 162, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 167, 162, 50, 14},
    {Ctl::DefButton, CEndOutputDlg::IDC_APPLY, "&Apply", 223, 162, 50, 14},
};

const tn::ui::MenuEntry kAddMenu[] = {
    {0, 0, "Add to list"},
    {1, CEOOutputTab::ID_ADD_SINGLE, "&Single"},
    {1, CEOOutputTab::ID_ADD_SERIES, "Se&ries"},
};

// Edit fields of the end kinds by radio index; the radio index is the model's end type (the
// set-up file's writer maps it to the solver's numbering).
constexpr int kKindEdits[4] = {CEOEndTab::IDC_FILL, CEOEndTab::IDC_SOLID, CEOEndTab::IDC_TIME,
                               CEOEndTab::IDC_TEMPERATURE};

void SetModified() {
    if (ActiveProject()) MarkActiveDocumentModified();
}

// A row's value is read back from the text of column 1. Text that does not start with a number
// reads as 0, and anything after a leading number is ignored.
float ParseRow(CTnListCtrl* list, int row) {
    return float(std::strtod(list->GetItemText(row, 1).toLatin1().constData(), nullptr));
}

} // namespace

// ---- end condition --------------------------------------------------------------------------------

CEOEndTab::CEOEndTab(QWidget* parent) : CBaseTntabs(kDialogId, "End Condition", 260, 140, kEndItems, parent) {
    for (int id : {IDC_KIND_FILL, IDC_KIND_SOLID, IDC_KIND_TIME, IDC_KIND_TEMPERATURE})
        On(tn::ui::Notify::Clicked, id, [this] {
            // The transfer brings the newly clicked radio into kind, which enableByKind then
            // reads; the other order would enable the edit of the previous kind.
            UpdateData(true);
            enableByKind();
        });
}

bool CEOEndTab::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    // The address test skips the copy when the set-up's condition is the working object itself.
    // With no project or condition, working keeps what it had.
    if (CPrepData* prep = GetActivePrepData(); prep && prep->ending && prep->ending.get() != &working) {
        working.type = prep->ending->type;
        working.value = prep->ending->value;
    }
    // The model holds one value, so the fields of the other kinds show these defaults. Type 2 with
    // value 30 gives time 30 beside 100, 100 and 0. A type outside 0..3 leaves kind at its initial
    // -1, and enableByKind then disables all four edits.
    fillingRatio = 100, solidFraction = 100;
    time = 0, maxTemperature = 0;
    if (working.type >= 0 && working.type <= 3) {
        kind = working.type;
        float* fields[4] = {&fillingRatio, &solidFraction, &time, &maxTemperature};
        *fields[kind] = working.value;
    }
    UpdateData(false);
    enableByKind();
    SetDlgItemText(IDC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(25)));
    return true;
}

void CEOEndTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Radio(dx, IDC_KIND_FILL, kind);
    tn::ui::DDX_Text(dx, IDC_FILL, fillingRatio);
    tn::ui::DDX_Text(dx, IDC_SOLID, solidFraction);
    tn::ui::DDV_MinMaxFloat(dx, solidFraction, 0.0f, 100.0f);
    tn::ui::DDX_Text(dx, IDC_TIME, time);
    DDX_UnitFloat(dx, IDC_TEMPERATURE, maxTemperature, 3);
}

void CEOEndTab::enableByKind() {
    for (int k = 0; k < 4; ++k)
        EnableDlgItem(kKindEdits[k], k == kind);
}

// Returns 1 when the field transfer is refused, before working or the set-up is touched, and 0
// otherwise, even with no project to write to. With no radio chosen, working goes back as it was
// loaded.
int CEOEndTab::Apply() {
    if (!UpdateData(true)) return 1;
    if (kind >= 0 && kind <= 3) {
        const float values[4] = {fillingRatio, solidFraction, time, maxTemperature};
        working.type = kind;
        working.value = values[kind];
    }
    if (CPrepData* prep = GetActivePrepData(); prep && prep->ending && prep->ending.get() != &working) {
        prep->ending->type = working.type;
        prep->ending->value = working.value;
    }
    return 0;
}

// ---- add series -----------------------------------------------------------------------------------

CEOOutputAddDlg::CEOOutputAddDlg(QWidget* parent) : tn::ui::Dialog("Add Series", 175, 72, kAddItems, parent) {
    setFont(QFont("Tahoma", 9));
}

void CEOOutputAddDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_START, start);
    tn::ui::DDX_Text(dx, IDC_INTERVAL, interval);
    tn::ui::DDX_Text(dx, IDC_END, end);
    tn::ui::DDX_Check(dx, IDC_APPEND, append);
}

// The heading already carries the first dash, so add puts a separator in front from the second
// line on. Start 10, end 5 and interval 10 give two lines: the start is not below the end, and 10
// exceeds the span of -5.
QString CEOOutputAddDlg::validate() const {
    QString text = "Invalid Input Data :\n- "; // 59539
    bool refused = false;
    auto add = [&](const QString& line) {
        if (refused) text += "\n- ";
        text += line;
        refused = true;
    };
    if (!(start < end)) add("Start must be smaller than End");
    if (interval <= 0) add("Interval"); // 59541
    // An interval equal to the span passes and gives two steps. Both ends count towards the limit
    // below: 0 to 999 by 1 is 1000 steps and passes, 0 to 1000 by 1 is 1001 and does not.
    if (interval > end - start) add("Interval is too big"); // 59542
    // A step count above the limit is reported even alone (an interval of 0 counts no steps).
    if (interval > 0 && std::floor((end - start) / interval) + 1 > kMaxSteps)
        add(QString::asprintf("Too many steps. Number of steps must be 1 ~ %d.", kMaxSteps)); // 61602
    return refused ? text : QString();
}

// A failed transfer or a refused series leaves the dialog open. onSeries divides by the interval
// and sizes its loop from these values without testing them again.
void CEOOutputAddDlg::OnOK() {
    if (!UpdateData(true)) return;
    const QString message = validate();
    if (!message.isEmpty()) {
        tn::ui::AfxMessageBox(message, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(tn::ui::IDOK);
}

// ---- output lists ---------------------------------------------------------------------------------

std::function<int(CEOOutputAddDlg&)>& CEOOutputTab::RunAddSeries() {
    // Built on the first call and shared by the whole program, so a runner set through the
    // returned reference stays in force until it is replaced.
    static std::function<int(CEOOutputAddDlg&)> run;
    return run;
}

CEOOutputTab::CEOOutputTab(int m, QWidget* parent)
    : CBaseTntabs(kDialogId, m ? "Shortened Output Condition" : "Output Condition", 260, 140, kOutputItems, parent),
      mode(m), working(m) {
    tabs_ = new QTabBar();
    UseControl(IDC_TABS, tabs_);
    for (int id : kListIds)
        UseControl(id, new CTnListCtrl());
    UseControl(IDC_ADD, new CMenuButton("&Add >>"));
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAddMenu(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_EDIT, [this] { onEdit(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE_ALL, [this] { onDeleteAll(); });
    OnMessage(MSG_LIST_VALUES_CHANGED, [this](intptr_t, intptr_t) {
        readLists();
        return intptr_t(0);
    });
}

CTnListCtrl* CEOOutputTab::list(int index) {
    return GetDlgItemAs<CTnListCtrl>(kListIds[index]);
}

int CEOOutputTab::currentTab() const {
    return std::max(0, tabs_->currentIndex());
}

bool CEOOutputTab::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    if (CPrepData* prep = GetActivePrepData()) {
        // The pointer is borrowed from the set-up and kept for Apply, so the set-up's lists must
        // outlive the page's use of them. It stays null without a project, and Apply then writes
        // nothing.
        document = mode ? prep->outputXml.get() : prep->outputLists.get();
        if (document) working.assignLists(*document);
    }
    const char* const titles[3] = {"Filling Rate (%)", "Solid Fraction (%)", "Time (sec.)"}; // 33036, 33037, 33039
    for (int i = 0; i < 3; ++i) {
        CTnListCtrl* l = list(i);
        l->InsertColumn(0, "No", 30);
        l->InsertColumn(1, titles[i], 138);
        l->columnEditors = {0, 1};
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    for (const char* t : {" Filling Rate ", " Solid Fraction ", " Time "}) // 59545..59547
        tabs_->addTab(t);
    // Connected after the tabs are added, because a tab bar makes its first tab current, and
    // signals it, on the first addTab. The direct selectTab(0) then sets the visibility, which no
    // signal would do with tab 0 already current.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { selectTab(index); });
    selectTab(0);
    writeLists();
    return true;
}

// Serves both direct calls and the tab bar's signal. setCurrentIndex signals back into this
// method, where the index now matches, so the nesting ends after one level.
void CEOOutputTab::selectTab(int index) {
    if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
    for (int i = 0; i < 3; ++i)
        ShowDlgItem(kListIds[i], i == index);
}

// Rebuilds working from the rows but leaves the rows alone, so a value that working does not take
// stays visible and Apply can still find it.
void CEOOutputTab::readLists() {
    for (int i = 0; i < 3; ++i) {
        working.lists[i].clear();
        CTnListCtrl* l = list(i);
        for (int r = 0; r < l->GetItemCount(); ++r) {
            const float v = ParseRow(l, r);
            // Equal moments are one output.
            if (std::find(working.lists[i].begin(), working.lists[i].end(), v) == working.lists[i].end())
                working.addOutputPoint(i, v);
        }
    }
}

void CEOOutputTab::writeLists() {
    for (int i = 0; i < 3; ++i) {
        CTnListCtrl* l = list(i);
        l->DeleteAllItems();
        int row = 0;
        for (float v : working.lists[i]) {
            l->InsertItem(row, QString::asprintf("%d", row + 1));
            l->SetItemText(row, 1, FormatG(v));
            ++row;
        }
    }
}

void CEOOutputTab::onAddMenu() {
    const int id = TrackPopupMenuFromResource(GetDlgItem(IDC_ADD), kAddMenu, -1);
    if (id == ID_ADD_SINGLE) onSingle();
    if (id == ID_ADD_SERIES) onSeries();
}

void CEOOutputTab::onSingle() {
    UpdateData(true);
    list(currentTab())->OnMenuCommand(ID_LIST_ADD);
    readLists();
}

void CEOOutputTab::onSeries() {
    CEOOutputAddDlg dlg(this);
    dlg.start = 5, dlg.interval = 10, dlg.end = 100, dlg.append = 0;
    const int result = RunAddSeries() ? RunAddSeries()(dlg) : dlg.DoModal();
    if (result != tn::ui::IDOK) return;
    CTnListCtrl* l = list(currentTab());
    // Without Append the rows go first, so values starts empty; with it the old rows are merged
    // with the series.
    if (!dlg.append) l->DeleteAllItems();
    std::vector<float> values;
    for (int r = 0; r < l->GetItemCount(); ++r)
        values.push_back(ParseRow(l, r));
    // Counts the start itself, and the end only if a step lands on it: 5 to 100 by 10 gives
    // floor(9.5) + 1 = 10 values, 5 to 95.
    const int steps = int(std::floor(std::fabs(dlg.end - dlg.start) / dlg.interval)) + 1;
    for (int i = 0; i < steps; ++i) {
        // Computed from the start each time, so rounding errors do not add up from step to step.
        const float candidate = dlg.start + float(i) * dlg.interval;
        if (std::find(values.begin(), values.end(), candidate) == values.end()) values.push_back(candidate);
    }
    l->DeleteAllItems();
    std::sort(values.begin(), values.end());
    for (size_t i = 0; i < values.size(); ++i) {
        l->InsertItem(int(i), QString::asprintf("%d", int(i) + 1));
        l->SetItemText(int(i), 1, FormatG(values[i]));
    }
    readLists();
}

// Deletes by value from working and redraws afterwards, so row indexes stay valid during the loop.
// Because it starts from working, the other handlers must end with readLists, or this redraw would
// drop their edits.
void CEOOutputTab::onDelete() {
    const int tab = currentTab();
    CTnListCtrl* l = list(tab);
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->GetItemState(r, tn::ui::LVIS_SELECTED)) std::erase(working.lists[tab], ParseRow(l, r));
    writeLists();
}

void CEOOutputTab::onEdit() {
    CTnListCtrl* l = list(currentTab());
    if (const int row = l->GetSelectedRow(); row >= 0) l->EditSubItem(row, 1);
    readLists();
}

void CEOOutputTab::onDeleteAll() {
    // The tab titles carry a space at each end, which separates the words of the question, as in
    // "delete all Filling Rate steps?".
    const QString caption = tabs_->tabText(currentTab()).left(128);
    if (tn::ui::AfxMessageBox(QString("Do you want to delete all%1steps?").arg(caption), // 59548
                              tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) == tn::ui::IDOK)
        list(currentTab())->DeleteAllItems();
    readLists();
}

// Checks the rows themselves, not working. The bounds 0 and 100 pass, the time list has no range
// check here, and the first bad row ends the check with its list's number, 1 or 2.
int CEOOutputTab::Apply() {
    readLists();
    const char* const messages[2] = {"Filling Rate must be 0 ~ 100%", "Solid Fraction must be 0 ~ 100%"}; // 59543, 59544
    for (int i = 0; i < 2; ++i) {
        CTnListCtrl* l = list(i);
        for (int r = 0; r < l->GetItemCount(); ++r) {
            const float v = ParseRow(l, r);
            if (v < 0 || v > 100) {
                tn::ui::AfxMessageBox(messages[i], tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
                return i + 1;
            }
        }
    }
    if (document) document->assignLists(working);
    return 0;
}

// ---- the host -------------------------------------------------------------------------------------

CEndOutputDlg::CEndOutputDlg(QWidget* parent) : CBaseDlgEx("End/Output Condition", 280, 183, kHostItems, parent) {
    setFont(QFont("Tahoma", 9));
    UseControl(IDC_TABS, new tn::tntabs::CXTabCtrl());
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] { applyCurrent(); });
}

tn::tntabs::CXTabCtrl* CEndOutputDlg::tabs() {
    return GetDlgItemAs<tn::tntabs::CXTabCtrl>(IDC_TABS);
}

// The third page exists only when the cycle's enable is 1; otherwise shortenedTab stays null,
// which store and applyCurrent allow for. The order of the pages must match the array in
// applyCurrent, which is indexed by tab position.
bool CEndOutputDlg::OnInitDialog() {
    tn::tntabs::CXTabCtrl* t = tabs();
    endTab = new CEOEndTab();
    t->AddTab(endTab, " End Condition ");        // 32978
    outputTab = new CEOOutputTab(0);
    t->AddTab(outputTab, " Output Condition ");  // 32979
    CPrepData* prep = GetActivePrepData();
    if (prep && prep->cycle && prep->cycle->enable == 1) {
        shortenedTab = new CEOOutputTab(1);
        t->AddTab(shortenedTab, " Shortened Output Condition "); // 32986
    }
    t->InitPages();
    return CBaseDlgEx::OnInitDialog();
}

// A missing page counts as stored, so OnOK can pass shortenedTab without testing it.
bool CEndOutputDlg::store(tn::tntabs::CBaseTntabs* page) {
    if (!page) return true;
    if (page->Apply() == 0) return true;
    tabs()->setCurrentWidget(page);
    return false;
}

bool CEndOutputDlg::applyCurrent() {
    const int index = tabs()->currentIndex();
    tn::tntabs::CBaseTntabs* pages[3] = {endTab, outputTab, shortenedTab};
    if (index < 0 || index > 2 || !pages[index]) return false;
    if (!store(pages[index])) return false;
    SetModified();
    return true;
}

// The first refusal ends the loop, so later pages are not asked and the dialog stays open. The
// casts give the braced list the single element type it needs to compile.
void CEndOutputDlg::OnOK() {
    for (tn::tntabs::CBaseTntabs* page : {static_cast<tn::tntabs::CBaseTntabs*>(endTab),
                                          static_cast<tn::tntabs::CBaseTntabs*>(outputTab),
                                          static_cast<tn::tntabs::CBaseTntabs*>(shortenedTab)})
        if (!store(page)) return;
    SetModified();
    EndOK();
}

} // namespace tn::setup
