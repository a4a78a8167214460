/*
 * Moves large-casting settings between the project and three property pages. On each page
 * exchange(false) loads the page's members, DoDataExchange carries them to and from the controls,
 * and exchange(true) stores them. The fast flow page converts between the percentages shown and
 * the fractions kept. The pouring page edits a copy of the pouring times, and the project sees the
 * changes only on a store. The exothermic page never touches the project: it works on a record
 * that its caller supplies. User edits call MarkModified to report that there is something to
 * store.
 */
#include "setup/dialogs/largecastpages.h"

#include "common/controls/ddxunits.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/physrun.h"
#include "setup/dialogs/pouringdlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/values/property.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const char* const kDeleteAllQuestion = "Do you really want to delete all values?"; // 59506

// DS_GROUP on the first radio starts the pair that DDX_Radio reads through IDC_BY_TIME, so the
// order of the two radio rows gives `radio` its values: 0 for time, 1 for filling rate.
const DlgItem kFastFlowItems[] = {
    {Ctl::Check, CFastFlowTab::IDC_ENABLE, "Enable", 14, 8, 80, 10},
    {Ctl::Static, IDC_STATIC, "Increasing Rate of Filling :", 14, 28, 100, 8},
    {Ctl::Edit, CFastFlowTab::IDC_RATE, "", 120, 26, 70, 12},
    {Ctl::Static, IDC_STATIC, "%", 194, 28, 20, 8},
    {Ctl::Group, IDC_STATIC, "On/Off Control", 7, 46, 240, 62},
    {Ctl::Radio, CFastFlowTab::IDC_BY_TIME, "By Time :", 14, 60, 90, 10, tn::ui::DS_GROUP},
    {Ctl::Edit, CFastFlowTab::IDC_TIME, "", 120, 58, 70, 12},
    {Ctl::Static, IDC_STATIC, "sec", 194, 60, 20, 8},
    {Ctl::Radio, CFastFlowTab::IDC_BY_FILL, "By Filling Rate :", 14, 76, 90, 10},
    {Ctl::Edit, CFastFlowTab::IDC_FILL, "", 120, 74, 70, 12},
    {Ctl::Static, IDC_STATIC, "%", 194, 76, 20, 8},
    {Ctl::Static, IDC_STATIC, "*Please input the range using hypoon(-).\n  ex) 10-20", 14, 90, 200, 16},
};

const DlgItem kAuxPourItems[] = {
    {Ctl::Check, CAuxPourTab::IDC_ENABLE, "Enable", 14, 8, 80, 10},
    {Ctl::Static, IDC_STATIC, "Input time to begin 'New Pouring'", 14, 24, 200, 8},
    {Ctl::Custom, CAuxPourTab::IDC_LIST, "", 14, 34, 170, 110},
    {Ctl::Button, CAuxPourTab::IDC_ADD, "&Add", 190, 34, 56, 14},
    {Ctl::Button, CAuxPourTab::IDC_EDIT, "&Edit", 190, 52, 56, 14},
    {Ctl::Button, CAuxPourTab::IDC_DELETE, "&Delete", 190, 70, 56, 14},
    {Ctl::Button, CAuxPourTab::IDC_DELETE_ALL, "D&elete All", 190, 88, 56, 14},
};

const DlgItem kExothermicItems[] = {
    {Ctl::Check, CExothermicTab::IDC_ENABLE, "Enable", 14, 8, 80, 10},
    {Ctl::Static, IDC_STATIC, "Start Time of Combustion : ", 14, 28, 100, 8},
    {Ctl::Edit, CExothermicTab::IDC_START, "", 120, 26, 70, 12},
    {Ctl::Static, IDC_STATIC, "sec.", 194, 28, 20, 8},
    {Ctl::Static, IDC_STATIC, "Combustion Type :", 14, 46, 100, 8},
    {Ctl::DropList, CExothermicTab::IDC_TYPE, "", 120, 44, 70, 50},
    {Ctl::Button, CExothermicTab::IDC_CURVE, "...", 194, 43, 20, 14},
};

struct CombustionType {
    const char* name;
    int data;
};
// The numbers are the values stored in the record's type, and other code depends on them: onCurve
// picks the heat flux curve for 0 and the temperature curve for 1, and the curve button is enabled
// only below 2.
const CombustionType kCombustionTypes[] = {
    {"Flux", 0}, {"Temperature", 1}, {"Adiabatic", 2}}; // 61628, 59713, 59726

} // namespace

// ---- fast flow -------------------------------------------------------------------------------------

CFastFlowTab::CFastFlowTab() : CPrpPageBase("Fast Flow", 254, 112, kFastFlowItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        // If the controls can't be read, they are refilled from the members, so unreadable text
        // gives way to the last value held.
        if (!UpdateData(true)) UpdateData(false);
        enableControls();
        MarkModified();
    });
    for (int id : {IDC_BY_TIME, IDC_BY_FILL})
        On(tn::ui::Notify::Clicked, id, [this] {
            if (!UpdateData(true)) UpdateData(false);
            // Read again from the buttons, because a refill may just have changed them;
            // enableControls then matches what is shown.
            radio = IsDlgButtonChecked(IDC_BY_FILL) ? 1 : 0;
            enableControls();
            MarkModified();
        });
    // Typing only marks the page. The text isn't parsed on each key, so a half-typed range such as
    // "10-" raises no complaint.
    for (int id : {IDC_RATE, IDC_TIME, IDC_FILL})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

// Percentages are divided by 100 on the way to the model and multiplied on the way back: a rate of
// 15 is stored as a step of 0.15. Times pass unscaled. Without a project or a large-casting record
// nothing is moved, and the result is still 1.
int CFastFlowTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->largeCasting) return 1;
    CLargeCasting& model = *prep->largeCasting;
    if (save) {
        model.fastFlowEnable = enable != 0;
        model.step = rate / 100.0f;
        // The model has a single range, and `dependency` tells whether it means time or filling
        // rate. Only the chosen pair is stored: 20 and 80 percent become setRange(0.2, 0.8).
        if (radio == 1) {
            model.flowControl.dependency = 1;
            model.setRange(fillRange[0] / 100.0f, fillRange[1] / 100.0f);
        } else {
            model.flowControl.dependency = 0;
            model.setRange(timeRange[0], timeRange[1]);
        }
        return 1;
    }
    enable = model.fastFlowEnable;
    rate = model.step * 100.0f;
    // Only the pair that matches the stored range type is loaded; the other keeps the value it had
    // in the page.
    if (model.rangeType() == 1) {
        radio = 1;
        fillRange[0] = model.rangeBegin() * 100.0f, fillRange[1] = model.rangeEnd() * 100.0f;
    } else {
        radio = 0;
        timeRange[0] = model.rangeBegin(), timeRange[1] = model.rangeEnd();
    }
    return 1;
}

void CFastFlowTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_RATE, rate);
    // Has to come before the two ranges: on a read, their conditions test the `radio` value set
    // here.
    tn::ui::DDX_Radio(dx, IDC_BY_TIME, radio);
    // Only the range of the chosen control is read: the other one may hold anything.
    if (!dx.m_bSaveAndValidate || radio == 0) DDX_FloatPair(dx, IDC_TIME, timeRange);
    if (!dx.m_bSaveAndValidate || radio == 1) DDX_FloatPair(dx, IDC_FILL, fillRange);
}

// Takes the tick from the check box but the choice of range from `radio`, so callers must bring
// `radio` up to date first. At most one of the two range edits is enabled.
void CFastFlowTab::enableControls() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_RATE, IDC_BY_TIME, IDC_BY_FILL})
        EnableDlgItem(id, on);
    EnableDlgItem(IDC_TIME, on && radio == 0);
    EnableDlgItem(IDC_FILL, on && radio == 1);
}

bool CFastFlowTab::OnInitDialog() {
    // The base goes first, since enableControls reads the state of the check box.
    CPrpPageBase::OnInitDialog();
    enableControls();
    return true;
}

// ---- additional pouring ----------------------------------------------------------------------------

CAuxPourTab::CAuxPourTab() : CPrpPageBase("Additional Pouring", 254, 150, kAuxPourItems) {
    auto* l = new tn::ui::ListCtrl();
    l->setRootIsDecorated(false);
    // One row at a time: edit and delete act on a single pouring.
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->header()->setSectionsClickable(false);
    UseControl(IDC_LIST, l);
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        enableControls();
        MarkModified();
    });
    On(tn::ui::Notify::Clicked, IDC_ADD, [this] { onAdd(); });
    On(tn::ui::Notify::Clicked, IDC_EDIT, [this] { onEdit(); });
    On(tn::ui::Notify::DblClick, IDC_LIST, [this] { onEdit(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE, [this] { onDelete(); });
    On(tn::ui::Notify::Clicked, IDC_DELETE_ALL, [this] { onDeleteAll(); });
}

tn::ui::ListCtrl* CAuxPourTab::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_LIST);
}

// Loading copies the whole record into `working`, but storing writes back only the enable flag and
// the times, so the model's other members stay as they are.
int CAuxPourTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->additionalPouring) return 1;
    CAdvPouring& model = *prep->additionalPouring;
    if (save) {
        model.enable = enable;
        model.pouringTimes = working.pouringTimes;
        return 1;
    }
    working = model;
    enable = model.enable;
    return 1;
}

// The list isn't part of the exchange; fillList draws it from `working` after each change.
void CAuxPourTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
}

void CAuxPourTab::enableControls() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_LIST, IDC_ADD, IDC_EDIT, IDC_DELETE, IDC_DELETE_ALL})
        EnableDlgItem(id, on);
}

// Rebuilds the list so that row i shows pouringTimes[i]; onEdit and onDelete use the row as an
// index and depend on this.
void CAuxPourTab::fillList() {
    tn::ui::ListCtrl* l = list();
    // Read before the rows are deleted, which drops the selection. It is a row number, not a
    // particular pouring: after row 1 of 3 is deleted, the pouring that moved up to row 1 is
    // selected; after row 2 of 3, none is.
    const int keep = l->GetSelectedRow() >= 0 ? l->GetSelectedRow() : lastSelected_;
    l->DeleteAllItems();
    for (size_t i = 0; i < working.pouringTimes.size(); ++i) {
        const int row = l->InsertItem(int(i), QString::asprintf("%d", int(i) + 1));
        l->SetItemText(row, 1, FormatG(working.pouringTimes[i].time));
    }
    if (keep >= 0 && keep < l->GetItemCount())
        l->SetItemState(keep, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                        tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
}

bool CAuxPourTab::OnInitDialog() {
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "No", 30);         // 32992
    l->InsertColumn(1, "Time(sec)", 120); // 59661
    // Only real rows are remembered. A cleared selection leaves lastSelected_ alone, so the
    // buttons can still fall back on it.
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (const int row = list()->GetSelectedRow(); row >= 0) lastSelected_ = row;
    });
    CPrpPageBase::OnInitDialog();
    enableControls();
    fillList();
    return true;
}

// With kMaxRows rows present the button does nothing. The current row count is handed to the
// dialog as the index of the new pouring.
void CAuxPourTab::onAdd() {
    const int rows = list()->GetItemCount();
    if (rows >= kMaxRows) return;
    CAuxPourPropertyDlg dlg(rows, 0.0f, 0, this);
    if (RunPhysDialog(dlg) != tn::ui::IDOK) return;
    if (working.addPouringTime(dlg.time) == 0) {
        // The new entry is looked up by its time, since its place in the list isn't known here.
        if (auto it = working.findPouringTime(dlg.time); it != working.pouringTimes.end())
            it->soluteChange = dlg.solute;
    }
    fillList();
    // Marked only if the list has changed in length, so a time that wasn't taken in leaves the
    // page unmodified.
    if (list()->GetItemCount() != rows) MarkModified();
}

void CAuxPourTab::onEdit() {
    const int row = list()->GetSelectedRow() >= 0 ? list()->GetSelectedRow() : lastSelected_;
    // The remembered row may lie past the end after deletions, so it is checked against the list
    // before use.
    if (row < 0 || row >= int(working.pouringTimes.size())) return;
    CAdvPouring::PouringTime& p = working.pouringTimes[size_t(row)];
    CAuxPourPropertyDlg dlg(p.index, p.time, p.soluteChange, this);
    if (RunPhysDialog(dlg) != tn::ui::IDOK) return;
    // A time that another pouring already has would make two pourings of one: it stays.
    auto same = working.findPouringTime(dlg.time);
    // The match may be the edited row itself, which is allowed, so that the solute alone can be
    // changed. With times 10, 20, 30, changing row 0 to 20 finds row 1 and is dropped. Infinite
    // and NaN times are dropped too; NaN would also break the ordering that the sort needs.
    if (!std::isfinite(dlg.time) ||
        (same != working.pouringTimes.end() && same - working.pouringTimes.begin() != row))
        return;
    // Compared before the assignments below overwrite the old values; OK without a change doesn't
    // mark the page.
    if (dlg.time != p.time || dlg.solute != p.soluteChange) MarkModified();
    p.time = dlg.time;
    p.soluteChange = dlg.solute;
    // The list is kept in order of time and the indexes follow the order, so renumbering comes
    // after the sort. With 10, 20, 30, changing 10 to 25 gives 20, 25, 30. `p` refers to a slot in
    // the vector and must not be used for the edited pouring after this.
    std::stable_sort(working.pouringTimes.begin(), working.pouringTimes.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    working.renumberPouringTimes();
    fillList();
}

void CAuxPourTab::onDelete() {
    const int row = list()->GetSelectedRow() >= 0 ? list()->GetSelectedRow() : lastSelected_;
    if (row < 0 || row >= int(working.pouringTimes.size())) return;
    working.pouringTimes.erase(working.pouringTimes.begin() + row);
    // Closes the gap that the erased entry leaves in the indexes.
    working.renumberPouringTimes();
    fillList();
    MarkModified();
}

void CAuxPourTab::onDeleteAll() {
    // An empty list asks no question and doesn't mark the page.
    if (list()->GetItemCount() == 0) return;
    if (tn::ui::AfxMessageBox(kDeleteAllQuestion, tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) !=
        tn::ui::IDOK)
        return;
    working.clearPouringTimes();
    fillList();
    MarkModified();
}

// ---- exothermic powder -----------------------------------------------------------------------------

CExothermicTab::CExothermicTab() : CPrpPageBase("Exothermic", 254, 70, kExothermicItems) {
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        UpdateData(true);
        enableControls();
        MarkModified();
    });
    On(tn::ui::Notify::SelChange, IDC_TYPE, [this] { onType(); });
    On(tn::ui::Notify::Clicked, IDC_CURVE, [this] { onCurve(); });
    On(tn::ui::Notify::EditChange, IDC_START, [this] { MarkModified(); });
}

// Works on `working` alone. Loading leaves out `type`, because OnInitDialog sets it together with
// the combo entry.
int CExothermicTab::exchange(bool save) {
    if (save) {
        working.enable = enable != 0;
        working.startTime = startTime;
        working.type = type;
        return 1;
    }
    enable = working.enable;
    startTime = working.startTime;
    return 1;
}

void CExothermicTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_START, startTime);
}

void CExothermicTab::enableControls() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    // "Adiabatic" (2) has no curve to edit, so its button stays disabled even when the page is
    // enabled.
    EnableDlgItem(IDC_CURVE, on && type < 2);
    EnableDlgItem(IDC_START, on);
    EnableDlgItem(IDC_TYPE, on);
}

// The combo is filled before the base call and the entry is found by its data, not its position. A
// type that isn't in the table, say 7, gives index -1, falls back to entry 0, and `type` becomes 0
// to agree with what is shown.
bool CExothermicTab::OnInitDialog() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_TYPE);
    for (const CombustionType& t : kCombustionTypes)
        combo->addItem(t.name, t.data);
    type = working.type;
    int index = combo->findData(type);
    if (index < 0) index = 0;
    combo->setCurrentIndex(index);
    type = combo->itemData(index).toInt();
    CPrpPageBase::OnInitDialog();
    enableControls();
    return true;
}

void CExothermicTab::onType() {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_TYPE);
    const int data = combo->currentData().toInt();
    // Choosing the current entry again changes nothing.
    if (data == type) return;
    type = data;
    working.type = type;
    EnableDlgItem(IDC_CURVE, IsDlgButtonChecked(IDC_ENABLE) != 0 && type < 2);
}

void CExothermicTab::onCurve() {
    // Points at the owning pointer inside `working` for the current type. It is null for
    // "Adiabatic", and the pointer it leads to may be empty when the record has no such curve;
    // either way no editor opens.
    std::unique_ptr<CProperty>* curve = type == 0   ? &working.heatFlux
                                        : type == 1 ? &working.temperature
                                                    : nullptr;
    if (curve == nullptr || !*curve) return;
    CVarDataEditor editor(**curve, DisplayUnit(), this);
    // Only an accepted and changed edit is taken over, and only its values: the property object
    // stays in place with its other members.
    if (RunPhysDialog(editor) != tn::ui::IDOK || !editor.isModified()) return;
    (*curve)->values = editor.getProperty().second.values;
    MarkModified();
}

// ---- the sheet -------------------------------------------------------------------------------------

std::unique_ptr<CPrpSheetBase> MakeLargeCastingSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Large Casting", true, parent); // 59814
    // Pages appear in the order they are added. The exothermic page isn't among them, as it needs
    // a caller to fill its record first.
    sheet->AddPage(new CFastFlowTab());
    sheet->AddPage(new CAuxPourTab());
    return sheet;
}

} // namespace tn::setup
