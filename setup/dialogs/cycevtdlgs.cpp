/*
 * Shows one modal dialog per kind of cycle event and writes the user's input into the cyclic
 * model. RunEventDialog is the way in: it finds the active project, picks the dialog by kind and
 * runs it. A null event pointer means "add", any other means "edit in place". The constructors
 * copy the event into fields, DoDataExchange moves those to and from the controls, and OnOK checks
 * them before it touches the model, so Cancel or a refusal leaves the event as it was. The four
 * dialogs that pick entities share one base class and differ mainly in a Kind table; spraying, air
 * blowing and lead time stand alone.
 */
#include "setup/dialogs/cycevtdlgs.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/modeless.h"
#include "setup/dialogs/resettempdlg.h"
#include "setup/dialogs/surfacebrowsedlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <QComboBox>

#include <algorithm>
#include <memory>
#include <set>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

const char* const kCycSprayStartPositive = "Spraying Start Time must be greater than zero.";
const char* const kCycSprayTimePositive = "Spraying Time must be greater than zero.";
const char* const kCycSprayFluxPositive = "Volume Flux must be greater than zero.";
const char* const kCycSprayHtcPositive = "HTC must be greater than zero.";

// One set of hooks for the whole process, so a hook that is set stays in force until somebody
// clears it.
CycleEventDialogHooks& CycleEventDialogs() {
    static CycleEventDialogHooks hooks;
    return hooks;
}

namespace {

// Quantity numbers for the unit system. A field's label and its DDX_UnitFloat call must use the
// same number, or the unit shown would not fit the value converted.
constexpr int kQtyHtc = 11;
constexpr int kQtyVolume = 15;
constexpr int kQtyTemperature = 25;

// Event dialogs and the two dialogs they open in turn both run through here, so one hook can
// answer either. The hook gets a constructed dialog that has not been opened yet.
int RunModal(tn::ui::Dialog& dlg) {
    return CycleEventDialogs().runModal ? CycleEventDialogs().runModal(dlg) : dlg.DoModal();
}

QString UnitLabel(int quantity) {
    return QString::fromStdString(DisplayUnit().getUnitLabel(quantity));
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A new event takes the model's next id; the list is kept sorted.
void AppendEvent(CCycle& cycle, std::unique_ptr<CCycEvt> event) {
    // The id is drawn here, on the way into the model, so a cancelled dialog uses none up. It has
    // to be set before the next line gives the pointer away.
    event->id = cycle.takeFreshId();
    cycle.addEvent(std::move(event));
}

// clang-format off
#define TN_ENTITY_LIST_ITEMS(TimeId, TimeLabel) \
    {Ctl::Static, IDC_STATIC, TimeLabel, 7, 9, 62, 9}, \
    {Ctl::Edit, TimeId, "", 72, 7, 60, 13}, \
    {Ctl::Static, IDC_STATIC, "sec.", 136, 9, 30, 9}, \
    {Ctl::Custom, CCycEvtEntityDlg::IDC_LIST, "", 7, 26, 180, 96}, \
    {Ctl::Check, CCycEvtEntityDlg::IDC_ALL, "Select &All", 7, 126, 80, 10}

// The dialog size is passed separately by the constructor and must follow the lowest right button
// plus a margin of 7. Here Cancel ends at 137 + 50 = 187 across and 142 + 14 = 156 down, which
// gives the 194 by 163 of CCycEvtDisassembleDlg. Move the buttons and that size must change too.
const DlgItem kDisassembleItems[] = {
    TN_ENTITY_LIST_ITEMS(CCycEvtDisassembleDlg::IDC_TIME, "Disassembled at"),
    {Ctl::DefButton, tn::ui::IDOK, "OK", 83, 142, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 137, 142, 50, 14},
};
// The force row takes the place where the other entity dialogs have their buttons, so OK and
// Cancel sit 18 units lower (160 instead of 142) and the dialog is 181 high instead of 163.
const DlgItem kDieOpenItems[] = {
    TN_ENTITY_LIST_ITEMS(CCycEvtDieOpenDlg::IDC_TIME, "Die-Open at"),
    {Ctl::Check, CCycEvtDieOpenDlg::IDC_FORCE, "Force Die-Open at Solidification", 7, 142, 124, 10},
    {Ctl::Edit, CCycEvtDieOpenDlg::IDC_PERCENT, "", 134, 140, 36, 13},
    {Ctl::Static, IDC_STATIC, "%", 174, 142, 12, 9},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 83, 160, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 137, 160, 50, 14},
};
const DlgItem kEjectItems[] = {
    TN_ENTITY_LIST_ITEMS(CCycEvtEjectDlg::IDC_TIME, "Remove at"),
    {Ctl::DefButton, tn::ui::IDOK, "OK", 83, 142, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 137, 142, 50, 14},
};
const DlgItem kDieCloseItems[] = {
    TN_ENTITY_LIST_ITEMS(CCycEvtDieCloseDlg::IDC_TIME, "Die-Close at"),
    {Ctl::Button, CCycEvtDieCloseDlg::IDC_RESET_TEMP, "Reset Temperature", 107, 124, 80, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 83, 142, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 137, 142, 50, 14},
};
#undef TN_ENTITY_LIST_ITEMS

// The flux and HTC rows lie on the same spot on purpose; showModel shows one and hides the other.
// The medium list is disabled because it has a single entry.
const DlgItem kSprayItems[] = {
    {Ctl::Static, IDC_STATIC, "Spraying Start Time", 7, 9, 80, 9},
    {Ctl::Edit, CCycEvtSprayDlg::IDC_START, "", 90, 7, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 154, 9, 40, 9},
    {Ctl::Static, IDC_STATIC, "Spraying Time", 7, 25, 80, 9},
    {Ctl::Edit, CCycEvtSprayDlg::IDC_DURATION, "", 90, 23, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 154, 25, 40, 9},
    {Ctl::Static, IDC_STATIC, "Model", 7, 43, 80, 9},
    {Ctl::DropList, CCycEvtSprayDlg::IDC_MODEL, "", 90, 41, 80, 60},
    {Ctl::Static, CCycEvtSprayDlg::IDC_MEDIUM_LABEL, "Media", 7, 59, 80, 9},
    {Ctl::DropList, CCycEvtSprayDlg::IDC_MEDIUM, "", 90, 57, 80, 60, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Temperature", 7, 75, 80, 9},
    {Ctl::Edit, CCycEvtSprayDlg::IDC_TEMPERATURE, "", 90, 73, 60, 13},
    {Ctl::Static, CCycEvtSprayDlg::IDC_TEMPERATURE_UNIT, "", 154, 75, 50, 9},
    {Ctl::Static, CCycEvtSprayDlg::IDC_FLUX_LABEL, "Volume Flux", 7, 91, 80, 9},
    {Ctl::Edit, CCycEvtSprayDlg::IDC_FLUX, "", 90, 89, 60, 13},
    {Ctl::Static, CCycEvtSprayDlg::IDC_FLUX_UNIT, "", 154, 91, 50, 9},
    {Ctl::Static, CCycEvtSprayDlg::IDC_HTC_LABEL, "HTC", 7, 91, 80, 9},
    {Ctl::Edit, CCycEvtSprayDlg::IDC_HTC, "", 90, 89, 60, 13},
    {Ctl::Static, CCycEvtSprayDlg::IDC_HTC_UNIT, "", 154, 91, 50, 9},
    {Ctl::Check, CCycEvtSprayDlg::IDC_AUTO, "Auto", 7, 110, 60, 10},
    {Ctl::Button, CCycEvtSprayDlg::IDC_BROWSE, "Browse Surface", 90, 108, 80, 14},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 100, 130, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 154, 130, 50, 14},
};
const DlgItem kBlowItems[] = {
    {Ctl::Static, IDC_STATIC, "Blowing Start Time", 7, 9, 84, 9},
    {Ctl::Edit, CCycEvtBlowDlg::IDC_START, "", 94, 7, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 158, 9, 50, 9},
    {Ctl::Static, IDC_STATIC, "Blowing Time", 7, 25, 84, 9},
    {Ctl::Edit, CCycEvtBlowDlg::IDC_DURATION, "", 94, 23, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 158, 25, 50, 9},
    {Ctl::Static, IDC_STATIC, "Heat Transfer Coeff.", 7, 41, 84, 9},
    {Ctl::Edit, CCycEvtBlowDlg::IDC_HTC, "", 94, 39, 60, 13},
    {Ctl::Static, CCycEvtBlowDlg::IDC_HTC_UNIT, "", 158, 41, 50, 9},
    {Ctl::Static, IDC_STATIC, "Air Temperature", 7, 57, 84, 9},
    {Ctl::Edit, CCycEvtBlowDlg::IDC_TEMPERATURE, "", 94, 55, 60, 13},
    {Ctl::Static, CCycEvtBlowDlg::IDC_TEMPERATURE_UNIT, "", 158, 57, 50, 9},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 104, 76, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 158, 76, 50, 14},
};
const DlgItem kLeadTimeItems[] = {
    {Ctl::Static, IDC_STATIC, "Lead Time", 7, 9, 50, 9},
    {Ctl::Edit, CCycEvtLeadTimeDlg::IDC_DURATION, "", 60, 7, 60, 13},
    {Ctl::Static, IDC_STATIC, "sec.", 124, 9, 30, 9},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 50, 28, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 104, 28, 50, 14},
};
// clang-format on

const CCycEvtEntityDlg::Kind kDisassemble{CYCEVT_DISASSEMBLE,
                                          CCycEvtDisassembleDlg::IDC_TIME,
                                          false,
                                          {ENTITY_INSERTED, ENTITY_ATTACHED},
                                          "Disassemble Time must be greater than zero.",
                                          "You must select at least one Entity to eject."};
// Only moulds can be picked. The force option is not part of this table, since it belongs to the
// cycle and not to the event.
const CCycEvtEntityDlg::Kind kDieOpen{CYCEVT_DIE_OPEN,
                                      CCycEvtDieOpenDlg::IDC_TIME,
                                      false,
                                      {ENTITY_MOLD},
                                      "Die-Open Time must be greater than zero.",
                                      "Moving-Die must exist at least one."};
// The one kind that offers the casting itself, next to inserted and attached entities.
const CCycEvtEntityDlg::Kind kEject{CYCEVT_REMOVE,
                                    CCycEvtEjectDlg::IDC_TIME,
                                    false,
                                    {ENTITY_CAST, ENTITY_INSERTED, ENTITY_ATTACHED},
                                    "Ejection Time must be greater than zero.",
                                    "You must select at least one Entity to eject."};
// The one kind with the zero check switched on: a time of 0 is refused here, while the other three
// accept it.
const CCycEvtEntityDlg::Kind kDieClose{CYCEVT_DIE_CLOSE,
                                       CCycEvtDieCloseDlg::IDC_TIME,
                                       true,
                                       {ENTITY_MOLD, ENTITY_INSERTED, ENTITY_ATTACHED},
                                       "Die-Close Time must be greater than zero.",
                                       "Moving-Die must exist at least one."};

} // namespace

// ---- entity dialogs ----

CCycEvtEntityDlg::CCycEvtEntityDlg(const Kind& kind, const QString& caption, int cx, int cy,
                                   std::span<const tn::ui::DlgItem> items, CPrepData& prep, CCycEvt* event,
                                   QWidget* parent)
    : CBaseDlgEx(caption, cx, cy, items, parent), prep_(prep), event_(event), kind_(kind),
      list_(new tn::ui::ListCtrl) {
    // Selecting a row has no effect on the result; OnOK looks at the check marks alone.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderHidden(true);
    UseControl(IDC_LIST, list_);
    // For a new event time_ keeps its initial value.
    if (event_) time_ = event_->time;
    // Copies the state of the box to every row, once per click. Ticking rows by hand does not
    // change the box, and OnOK does not read it, so the two may differ without harm.
    On(tn::ui::Notify::Clicked, IDC_ALL, [this] {
        const Qt::CheckState state = IsDlgButtonChecked(IDC_ALL) ? Qt::Checked : Qt::Unchecked;
        for (int r = 0; r < list_->GetItemCount(); ++r)
            list_->topLevelItem(r)->setCheckState(0, state);
    });
}

// Fills the list with the entities this event may target. An entity already targeted by another
// event of the same kind is left out, so two events of one kind cannot be given the same entity
// here. With Die Open events on moulds 1 and 2, editing the first lists 1 ticked, leaves out 2 and
// lists an unused mould 3 unticked. Events of other kinds do not count.
bool CCycEvtEntityDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    list_->InsertColumn(0, "", 200);
    std::set<int32_t> taken; // targets of the other events of this kind
    if (prep_.cycle)
        for (const auto& e : prep_.cycle->events)
            if (e.get() != event_ && e->kind == kind_.kind)
                taken.insert(e->targets.begin(), e->targets.end());
    const CSimEntityPool* pool = prep_.simEntityPool.get();
    // Without a pool the list stays empty, and OnOK then refuses because nothing is ticked.
    for (std::size_t i = 0; pool && i < pool->size(); ++i) {
        CPrepEntity* e = pool->at(i);
        if (std::find(kind_.types.begin(), kind_.types.end(), e->kind) == kind_.types.end()) continue;
        if (taken.count(e->number)) continue;
        const int row = list_->InsertItem(list_->GetItemCount(), QString::fromStdString(e->name));
        list_->SetItemData(row, reinterpret_cast<intptr_t>(e));
        const bool on = event_ && Contains(event_->targets, e->number);
        list_->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        // rows_ runs parallel to the list: row r shows rows_[r]. OnOK relies on this, so rows must
        // be appended in both at once and the list must not be sorted.
        rows_.push_back(e);
    }
    return true;
}

// Times are plain seconds whatever the display unit system is, so no unit conversion is applied.
void CCycEvtEntityDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, kind_.timeId, time_);
}

// Checks everything first and writes afterwards; a refusal returns without EndOK, so the dialog
// stays open with the input intact.
void CCycEvtEntityDlg::OnOK() {
    if (!UpdateData(true)) return;
    // The cast to void drops the message box's answer, so that one statement can show the message
    // and leave.
    if (time_ < 0 || (kind_.refuseZero && time_ == 0)) return void(tn::ui::AfxMessageBox(kind_.timeMessage));
    std::vector<int32_t> chosen;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (list_->topLevelItem(int(r))->checkState(0) == Qt::Checked) chosen.push_back(rows_[r]->number);
    if (chosen.empty()) return void(tn::ui::AfxMessageBox(kind_.emptyMessage));
    if (!prep_.cycle) return;
    // An edit keeps the event's id and its place in the list. A changed time can therefore leave
    // the events out of order until the caller sorts them.
    if (event_) {
        event_->time = time_;
        event_->targets = std::move(chosen);
    } else {
        auto event = std::make_unique<CCycEvt>(kind_.kind, time_, 0.0f, prep_.simEntityPool.get());
        event->targets = std::move(chosen);
        AppendEvent(*prep_.cycle, std::move(event));
    }
    // Lets a derived dialog store what it has held back. It comes after the last check, so nothing
    // held is written when the input is refused.
    onWritten();
    MarkActiveDocumentModified(); // the project's flag too, not only the framework's
    EndOK();
}

CCycEvtDisassembleDlg::CCycEvtDisassembleDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CCycEvtEntityDlg(kDisassemble, "Disassemble", 194, 163, kDisassembleItems, prep, event, parent) {}

CCycEvtDieOpenDlg::CCycEvtDieOpenDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CCycEvtEntityDlg(kDieOpen, "Die-Open", 194, 181, kDieOpenItems, prep, event, parent) {
    // Follows clicks on the box; OnInitDialog sets the state the dialog starts with.
    On(tn::ui::Notify::Clicked, IDC_FORCE,
       [this] { EnableDlgItem(IDC_PERCENT, IsDlgButtonChecked(IDC_FORCE) != 0); });
}

// forceOpen must be set before the dialog runs, which RunEventDialog does. Set later, the percent
// field could start in the wrong state.
bool CCycEvtDieOpenDlg::OnInitDialog() {
    CCycEvtEntityDlg::OnInitDialog();
    EnableDlgItem(IDC_PERCENT, forceOpen != 0);
    return true;
}

void CCycEvtDieOpenDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    CCycEvtEntityDlg::DoDataExchange(dx);
    tn::ui::DDX_Check(dx, IDC_FORCE, forceOpen);
    // The percentage is exchanged even while its field is disabled, so turning the option off does
    // not lose the number.
    tn::ui::DDX_Text(dx, IDC_PERCENT, forcePercent);
}

CCycEvtEjectDlg::CCycEvtEjectDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CCycEvtEntityDlg(kEject, "Remove", 194, 163, kEjectItems, prep, event, parent) {}

CCycEvtDieCloseDlg::CCycEvtDieCloseDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CCycEvtEntityDlg(kDieClose, "Die Close", 194, 163, kDieCloseItems, prep, event, parent) {
    On(tn::ui::Notify::Clicked, IDC_RESET_TEMP, [this] { onResetTemperature(); });
}

// Offers the targets of all Remove events together in one dialog, then splits the choice up again
// by event. If one Remove event targets 1 and 2, another 3, and the user picks 2 and 3, the first
// is given {2} and the second {3}. An entity that both target would go to both.
void CCycEvtDieCloseDlg::onResetTemperature() {
    if (!prep_.cycle) return;
    std::vector<const CCycEvt*> removes;
    CResetTempDlg dlg(prep_.simEntityPool.get(), this);
    for (const auto& e : prep_.cycle->events) {
        if (e->kind != CYCEVT_REMOVE) continue;
        removes.push_back(e.get());
        dlg.candidateIds.insert(dlg.candidateIds.end(), e->targets.begin(), e->targets.end());
        // A choice made earlier in this same dialog wins over the one stored in the event, so
        // pressing the button again shows what was last picked.
        const auto held = pending_.find(e.get());
        const std::vector<int32_t>& current = held != pending_.end() ? held->second : e->resetTempTargets;
        dlg.targetIds.insert(dlg.targetIds.end(), current.begin(), current.end());
    }
    if (RunModal(dlg) != tn::ui::IDOK) return;
    // Held until this dialog's OK, so Cancel leaves every Remove event as it was.
    for (const CCycEvt* e : removes) {
        // An entry is made for each Remove event, even if nothing was picked for it. Otherwise
        // onWritten would skip that event, and clearing its last entity would have no effect.
        std::vector<int32_t>& chosen = pending_[e];
        chosen.clear();
        for (int32_t id : dlg.targetIds)
            if (Contains(e->targets, id) && !Contains(chosen, id)) chosen.push_back(id);
    }
}

// Walks the model's events and looks each one up by address. The keys of pending_ are only
// compared, not followed, and events without an entry keep their targets.
void CCycEvtDieCloseDlg::onWritten() {
    if (!prep_.cycle) return;
    for (auto& e : prep_.cycle->events)
        if (const auto held = pending_.find(e.get()); held != pending_.end())
            e->resetTempTargets = held->second;
}

// ---- spraying ----

CCycEvtSprayDlg::CCycEvtSprayDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CBaseDlgEx("Spraying", 211, 151, kSprayItems, parent), prep_(prep), event_(event) {
    // From here on the dialog works on copies; the event is not touched again before OnOK.
    if (event_) {
        start_ = event_->time;
        duration_ = event_->duration;
        htc_ = event_->sprayHtc;
        // An event can come without a spray record; temperature and flux then keep their initial
        // values.
        if (event_->spray) {
            temperature_ = event_->spray->temperature;
            flux_ = event_->spray->flux;
        }
        // A control type other than 1 counts as the media model and is saved as 0 on OK.
        model_ = event_->controlType == 1 ? 1 : 0;
        auto_ = event_->sprayGlobal != 0 ? 1 : 0;
        targets_ = event_->targets;
    }
    // Model, medium and Auto all call the same function, which works out the visible controls
    // afresh and so does not depend on the order of clicks.
    On(tn::ui::Notify::SelChange, IDC_MODEL, [this] { showModel(); });
    On(tn::ui::Notify::SelChange, IDC_MEDIUM, [this] { showModel(); });
    On(tn::ui::Notify::Clicked, IDC_AUTO, [this] { showModel(); });
    On(tn::ui::Notify::Clicked, IDC_BROWSE, [this] { onBrowse(); });
}

bool CCycEvtSprayDlg::OnInitDialog() {
    auto* model = GetDlgItemAs<QComboBox>(IDC_MODEL);
    auto* medium = GetDlgItemAs<QComboBox>(IDC_MEDIUM);
    // The entries go in before the base initialisation, so that the index exchange in
    // DoDataExchange has something to select. Their order matters: model_ is the index itself, 0
    // for media and 1 for HTC.
    model->addItem("Media Model", 0);
    model->addItem("HTC Model", 1);
    // Water is the only spray medium; an event naming another one opens (and is saved) with it.
    medium->addItem("Water", kWaterId);
    CBaseDlgEx::OnInitDialog();
    medium->setCurrentIndex(0);
    SetDlgItemText(IDC_TEMPERATURE_UNIT, UnitLabel(kQtyTemperature));
    // The flux is converted as a volume. Seconds are the same in every unit system here, so the
    // "/s" is only added to the label.
    SetDlgItemText(IDC_FLUX_UNIT, QString::fromStdString(
                                      tn::FormatC("%s/s", DisplayUnit().getUnitLabel(kQtyVolume).c_str())));
    SetDlgItemText(IDC_HTC_UNIT, UnitLabel(kQtyHtc));
    // Has to come last, because it reads the model list and the Auto box once they hold the
    // event's values.
    showModel();
    return true;
}

void CCycEvtSprayDlg::showModel() {
    // Anything but index 1 counts as media, including -1 for no selection.
    const bool media = GetDlgItemAs<QComboBox>(IDC_MODEL)->currentIndex() != 1;
    for (int id :
         {int(IDC_MEDIUM_LABEL), int(IDC_MEDIUM), int(IDC_FLUX_LABEL), int(IDC_FLUX), int(IDC_FLUX_UNIT)})
        ShowDlgItem(id, media);
    for (int id : {int(IDC_HTC_LABEL), int(IDC_HTC), int(IDC_HTC_UNIT)})
        ShowDlgItem(id, !media);
    // Auto only blocks browsing. Surfaces chosen before are kept in targets_ and saved with the
    // event.
    EnableDlgItem(IDC_BROWSE, IsDlgButtonChecked(IDC_AUTO) == 0);
}

// The hidden one of flux and HTC is exchanged as well, so switching models back and forth loses
// neither value.
void CCycEvtSprayDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_START, start_);
    tn::ui::DDX_Text(dx, IDC_DURATION, duration_);
    tn::ui::DDX_CBIndex(dx, IDC_MODEL, model_);
    DDX_UnitFloat(dx, IDC_TEMPERATURE, temperature_, kQtyTemperature);
    DDX_UnitFloat(dx, IDC_FLUX, flux_, kQtyVolume);
    DDX_UnitFloat(dx, IDC_HTC, htc_, kQtyHtc);
    tn::ui::DDX_Check(dx, IDC_AUTO, auto_);
}

// Gives the browser a copy of the surfaces. Its OK changes targets_ alone; the event gets them
// when this dialog is confirmed too.
void CCycEvtSprayDlg::onBrowse() {
    CSurfaceBrowseDlg dlg(prep_.simEntityPool.get(), prep_.contactPool.get(), this);
    dlg.surfacePairs = targets_;
    if (RunModal(dlg) == tn::ui::IDOK) targets_ = dlg.surfacePairs;
}

void CCycEvtSprayDlg::OnOK() {
    if (!UpdateData(true)) return;
    // Negative times, fluxes or coefficients would reach the solver as they are; the value
    // the chosen model hides is written back unchecked, as it was.
    const bool htcModel = model_ == 1;
    // The first failing check wins, so one message appears at a time. With the HTC model, a flux
    // of -1 and an HTC of 5 pass, since flux is checked for the media model only.
    const char* refused = start_ < 0               ? kCycSprayStartPositive
                          : duration_ < 0          ? kCycSprayTimePositive
                          : !htcModel && flux_ < 0 ? kCycSprayFluxPositive
                          : htcModel && htc_ < 0   ? kCycSprayHtcPositive
                                                   : nullptr;
    if (refused) return void(tn::ui::AfxMessageBox(refused));
    if (!prep_.cycle) return;
    const tagSPRAY_DATA record{kWaterId, temperature_, flux_};
    std::unique_ptr<CCycEvt> made;
    CCycEvt* e = event_;
    // Both cases go on through e: for a new event it points at the object made still owns, for an
    // edit at the model's own event. The common fields below are thus set in one place.
    if (!e) {
        made = std::make_unique<CCycEvt>(CYCEVT_SPRAY, start_, duration_, record);
        e = made.get();
    } else {
        e->time = start_;
        e->duration = duration_;
        if (!e->spray) e->spray = std::make_unique<tagSPRAY_DATA>();
        *e->spray = record;
    }
    e->sprayHtc = htc_;
    e->controlType = htcModel ? 1 : 0;
    e->sprayGlobal = auto_ ? 1 : 0;
    e->targets = targets_;
    // A new event joins the model once it is complete. When editing, made is empty and nothing is
    // added twice.
    if (made) AppendEvent(*prep_.cycle, std::move(made));
    MarkActiveDocumentModified(); // the project's flag too, not only the framework's
    EndOK();
}

// ---- air blowing ----

CCycEvtBlowDlg::CCycEvtBlowDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CBaseDlgEx("Air-Blowing", 215, 97, kBlowItems, parent), prep_(prep), event_(event) {
    if (event_) {
        start_ = event_->time;
        duration_ = event_->duration;
        // Without a blow record, coefficient and temperature keep their initial values.
        if (event_->blow) {
            htc_ = event_->blow->htc;
            temperature_ = event_->blow->temperature;
        }
    }
}

bool CCycEvtBlowDlg::OnInitDialog() {
    CBaseDlgEx::OnInitDialog();
    SetDlgItemText(IDC_HTC_UNIT, UnitLabel(kQtyHtc));
    SetDlgItemText(IDC_TEMPERATURE_UNIT, UnitLabel(kQtyTemperature));
    return true;
}

void CCycEvtBlowDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_START, start_);
    tn::ui::DDX_Text(dx, IDC_DURATION, duration_);
    DDX_UnitFloat(dx, IDC_HTC, htc_, kQtyHtc);
    DDX_UnitFloat(dx, IDC_TEMPERATURE, temperature_, kQtyTemperature);
}

void CCycEvtBlowDlg::OnOK() {
    if (!UpdateData(true)) return;
    // As with spraying, the first failing check decides the message, and zero passes.
    const char* refused = start_ < 0      ? "Blowing Start Time must be greater than zero."
                          : duration_ < 0 ? "Blowing Time must be greater than zero."
                          : htc_ < 0      ? "Heat Transfer Coeff. of Air-Others must be greater than zero."
                                          : nullptr;
    if (refused) return void(tn::ui::AfxMessageBox(refused));
    if (!prep_.cycle) return;
    if (event_) {
        event_->time = start_;
        event_->duration = duration_;
        // Changes two members of the record and keeps the others, unlike the spray dialog, which
        // replaces its record whole. A new event starts with zeros in those other members.
        if (!event_->blow) event_->blow = std::make_unique<tagBLOW_DATA>();
        event_->blow->htc = htc_;
        event_->blow->temperature = temperature_;
    } else {
        AppendEvent(*prep_.cycle, std::make_unique<CCycEvt>(CYCEVT_AIR_BLOW, start_, duration_,
                                                            tagBLOW_DATA{0, htc_, temperature_, 0.0f}));
    }
    MarkActiveDocumentModified(); // the project's flag too, not only the framework's
    EndOK();
}

// ---- lead time ----

CCycEvtLeadTimeDlg::CCycEvtLeadTimeDlg(CPrepData& prep, CCycEvt* event, QWidget* parent)
    : CBaseDlgEx("Lead Time", 161, 49, kLeadTimeItems, parent), prep_(prep), event_(event) {
    // Only the duration can be edited; the start time follows from where the sort puts the event.
    if (event_) duration_ = event_->duration;
}

void CCycEvtLeadTimeDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_DURATION, duration_);
}

void CCycEvtLeadTimeDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (duration_ < 0) return void(tn::ui::AfxMessageBox("Lead Time must be greater than zero."));
    if (!prep_.cycle) return;
    // An edit leaves the time alone, so the event keeps the place it has until the next sort.
    if (event_)
        event_->duration = duration_;
    else // unset until the sort gives the Lead Time its place and time
        AppendEvent(*prep_.cycle, std::make_unique<CCycEvt>(CYCEVT_LEAD_TIME, CCycle::kUnsetTime, duration_));
    MarkActiveDocumentModified(); // the project's flag too, not only the framework's
    EndOK();
}

// ---- opening ----

namespace {

// Returns null for a kind that has no dialog, such as CYCEVT_COOLING; RunEventDialog answers that
// with IDCANCEL.
std::unique_ptr<CBaseDlgEx> MakeEventDialog(int kind, CPrepData& prep, CCycEvt* event, QWidget* parent) {
    switch (kind) {
    case CYCEVT_DISASSEMBLE:
        return std::make_unique<CCycEvtDisassembleDlg>(prep, event, parent);
    case CYCEVT_DIE_OPEN:
        return std::make_unique<CCycEvtDieOpenDlg>(prep, event, parent);
    case CYCEVT_REMOVE:
        return std::make_unique<CCycEvtEjectDlg>(prep, event, parent);
    case CYCEVT_SPRAY:
        return std::make_unique<CCycEvtSprayDlg>(prep, event, parent);
    case CYCEVT_DIE_CLOSE:
        return std::make_unique<CCycEvtDieCloseDlg>(prep, event, parent);
    case CYCEVT_AIR_BLOW:
        return std::make_unique<CCycEvtBlowDlg>(prep, event, parent);
    case CYCEVT_LEAD_TIME:
        return std::make_unique<CCycEvtLeadTimeDlg>(prep, event, parent);
    default:
        return nullptr;
    }
}

// Runs the dialog for one event, null for a new one. Without a project, a cycle or a dialog for
// the kind it returns IDCANCEL, which callers can treat like a dismissed dialog.
int RunEventDialog(int kind, CCycEvt* event, QWidget* parent) {
    CTQGeomDoc* doc = ActiveProject();
    CPrepData* prep = doc ? doc->model.prepData.get() : nullptr;
    if (!prep || !prep->cycle) return tn::ui::IDCANCEL;
    std::unique_ptr<CBaseDlgEx> dlg = MakeEventDialog(kind, *prep, event, parent);
    if (!dlg) return tn::ui::IDCANCEL;
    // The force option is stored once per cycle, so all Die Open events share it and the last one
    // confirmed sets it. It is loaded before the dialog runs, because OnInitDialog needs it, and
    // written back after OK only.
    auto* dieOpen = dynamic_cast<CCycEvtDieOpenDlg*>(dlg.get());
    if (dieOpen) {
        dieOpen->forceOpen = prep->cycle->solidControl.enabled;
        dieOpen->forcePercent = prep->cycle->solidControl.targetValue;
    }
    const int result = RunModal(*dlg);
    if (dieOpen && result == tn::ui::IDOK) {
        prep->cycle->solidControl.enabled = dieOpen->forceOpen ? 1 : 0;
        prep->cycle->solidControl.targetValue = dieOpen->forcePercent;
    }
    return result;
}

} // namespace

int EditCycleEvent(CCycEvt* event, QWidget* parent) {
    return event ? RunEventDialog(event->kind, event, parent) : tn::ui::IDCANCEL;
}

// Does not check for a second Lead Time; CCycDlg::onAddEventCommand refuses that before it gets
// here.
int AddCycleEvent(int kind, QWidget* parent) {
    return RunEventDialog(kind, nullptr, parent);
}

} // namespace tn::setup
