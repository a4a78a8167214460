/*
 * Connects property pages with optional blocks of the active set-up data. The page members stand
 * in the middle: exchange(false) copies a block into them and, once a window exists,
 * UpdateData(false) carries them on to the controls through DoDataExchange. exchange(true) copies
 * only members into the block, so the controls must have been read by UpdateData(true) before it.
 * If the block is missing, exchange returns 1 and changes nothing. The functions at the end wrap
 * one new page each in a sheet and return it without showing it.
 */
#include "setup/dialogs/switchpages.h"

#include "common/controls/ddxunits.h"
#include "common/controls/spinctrl.h"
#include "platform/ui/ddx.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/devices/particletrace.h"
#include "setup/persist/prepdata.h"

#include <QLineEdit>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// DS_GROUP on "By Time" starts the radio group and on "Write Skip Number" starts the next one, so
// the order of these rows matters as well as their positions.
const DlgItem kParticleItems[] = {
    {Ctl::Check, CParticleTab::IDC_ENABLE, "Enable", 10, 7, 80, 10},
    {Ctl::Static, IDC_STATIC, "Particle Source Number", 14, 25, 100, 8},
    {Ctl::Edit, CParticleTab::IDC_SOURCE, "", 120, 23, 40, 12, tn::ui::DS_NUMBER},
    {Ctl::Custom, CParticleTab::IDC_SOURCE_SPIN, "", 160, 23, 10, 12},
    {Ctl::Static, IDC_STATIC, "at Gate", 174, 25, 40, 8},
    {Ctl::Static, IDC_STATIC, "Total Generation Step", 14, 41, 100, 8},
    {Ctl::Edit, CParticleTab::IDC_TOTAL_STEP, "", 120, 39, 50, 12},
    {Ctl::Group, IDC_STATIC, "On/Off Control", 7, 56, 240, 60},
    {Ctl::Radio, CParticleTab::IDC_BY_TIME, "By Time", 14, 70, 90, 10, tn::ui::DS_GROUP},
    {Ctl::Edit, CParticleTab::IDC_TIME_RANGE, "", 120, 68, 80, 12},
    {Ctl::Static, IDC_STATIC, "sec", 204, 70, 30, 8},
    {Ctl::Radio, CParticleTab::IDC_BY_FILL, "By Filling Rate", 14, 86, 90, 10},
    {Ctl::Edit, CParticleTab::IDC_FILL_RANGE, "", 120, 84, 80, 12},
    {Ctl::Static, IDC_STATIC, "%", 204, 86, 30, 8},
    {Ctl::Static, IDC_STATIC, "*Please input the range using hypoon(-).\n  ex) 10-20", 14, 99, 220, 16},
    {Ctl::Static, IDC_STATIC, "Write Skip Number", 14, 124, 100, 8, tn::ui::DS_GROUP},
    {Ctl::Edit, CParticleTab::IDC_WRITE_SKIP, "", 120, 122, 50, 12},
};

// The check ids in these two tables are plain numbers that must match IDC_ENABLE of the pages
// using them, because CSwitchPage exchanges and listens by the id it is given.
const DlgItem kEnable1990[] = {
    {Ctl::Group, IDC_STATIC, "General", 7, 7, 240, 30},
    {Ctl::Check, 1990, "Enable", 14, 19, 100, 10},
};
const DlgItem kEnable1847[] = {
    {Ctl::Check, 1847, "Enable", 14, 10, 100, 10},
};

const DlgItem kGasItems[] = {
    {Ctl::Check, CPrpPageGasEntrapment::IDC_ENABLE, "Enable", 14, 10, 100, 10},
    {Ctl::Static, IDC_STATIC, "Coefficient C0", 14, 28, 100, 8},
    {Ctl::Edit, CPrpPageGasEntrapment::IDC_C0, "", 120, 26, 80, 12},
    {Ctl::Static, IDC_STATIC, "Critical Pressure", 14, 44, 100, 8},
    {Ctl::Edit, CPrpPageGasEntrapment::IDC_PRESSURE, "", 120, 42, 80, 12},
};

} // namespace

// ---- particle tracing ------------------------------------------------------------------------------

CParticleTab::CParticleTab() : CPrpPageBase("Particle", 254, 142, kParticleItems) {
    // Puts a real control into the Custom slot of the table; later code finds it again by the same
    // id through GetDlgItemAs.
    UseControl(IDC_SOURCE_SPIN, new CTnSpinButtonCtrl());
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(); });
    On(tn::ui::Notify::Clicked, IDC_BY_TIME, [this] { onRadio(); });
    On(tn::ui::Notify::Clicked, IDC_BY_FILL, [this] { onRadio(); });
    for (int id : {IDC_WRITE_SKIP, IDC_TIME_RANGE, IDC_FILL_RANGE, IDC_SOURCE, IDC_TOTAL_STEP})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

// The record holds one range and its type, while the page keeps a separate array for each type.
// Saving stores only the array of the chosen radio; loading fills only the matching array and
// leaves the other as it was. Filling rates change unit on the way: 20-80 on the page is stored as
// 0.2 and 0.8 and multiplied by 100 again on loading.
int CParticleTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->particleTracing) return 1;
    CParticleTrace& p = *prep->particleTracing;
    if (save) {
        p.enable = enable ? 1 : 0;
        p.sourceDensity = sourceNumber;
        p.totalGenerationStep = totalStep;
        if (radio == 1)
            p.setRange(1, fillRange[0] / 100.0f, fillRange[1] / 100.0f);
        else
            p.setRange(0, timeRange[0], timeRange[1]);
        p.writePeriod = writeSkip;
        return 1;
    }
    enable = p.enable ? 1 : 0;
    sourceNumber = p.sourceDensity;
    // A stored 3 becomes 6, the lowest number DoDataExchange accepts. The page is marked modified
    // because it now differs from the record.
    if (sourceNumber < 6) {
        sourceNumber = 6;
        MarkModified();
    }
    totalStep = p.totalGenerationStep;
    if (p.rangeType() == 1) {
        radio = 1;
        fillRange[0] = p.rangeBegin() * 100.0f;
        fillRange[1] = p.rangeEnd() * 100.0f;
    } else {
        radio = 0;
        timeRange[0] = p.rangeBegin();
        timeRange[1] = p.rangeEnd();
    }
    writeSkip = p.writePeriod;
    // exchange can run before the page has a window; the members then simply wait for a later
    // UpdateData(false).
    if (HasWindow()) UpdateData(false);
    return 1;
}

void CParticleTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_SOURCE, sourceNumber);
    // The limits match the spin range set in OnInitDialog; change both together, along with the
    // minimum in exchange.
    if (dx.Validating()) tn::ui::DDV_MinMaxUInt(dx, unsigned(sourceNumber), 6, 100);
    tn::ui::DDX_Text(dx, IDC_TOTAL_STEP, totalStep);
    // radio is 0 for "By Time" and 1 for "By Filling Rate", the same numbers setRange and
    // rangeType use. Both range edits are exchanged whichever is chosen, so switching the radio
    // does not discard the other text.
    tn::ui::DDX_Radio(dx, IDC_BY_TIME, radio);
    DDX_FloatPair(dx, IDC_TIME_RANGE, timeRange);
    DDX_FloatPair(dx, IDC_FILL_RANGE, fillRange);
    // The ends as typed: truncating them first would let 100.5 through and store 1.005.
    for (float end : fillRange)
        tn::ui::DDV_MinMaxFloat(dx, end, 0.0f, 100.0f);
    tn::ui::DDX_Text(dx, IDC_WRITE_SKIP, writeSkip);
    // Runs last and only when loading: applyEnabling reads the check and radio controls, not the
    // members, so these must already show the new values.
    if (!dx.m_bSaveAndValidate) {
        if (auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_SOURCE_SPIN)) spin->SetPos(sourceNumber);
        applyEnabling();
    }
}

// Range and buddy are set before the base call, so that a load started from there would find the
// spin ready for SetPos.
bool CParticleTab::OnInitDialog() {
    auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_SOURCE_SPIN);
    spin->SetRange(6, 100);
    spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_SOURCE));
    return CPrpPageBase::OnInitDialog();
}

// Works from the controls, so it is right even while the members lag behind a click. With "Enable"
// and "By Filling Rate" on, the percent edit is open and the time edit is closed; with "Enable"
// off, both are closed.
void CParticleTab::applyEnabling() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    for (int id : {IDC_TOTAL_STEP, IDC_WRITE_SKIP, IDC_BY_TIME, IDC_BY_FILL, IDC_SOURCE, IDC_SOURCE_SPIN})
        EnableDlgItem(id, on);
    // Anything but "By Filling Rate" counts as time, including no radio checked.
    const int r = GetCheckedRadioButton(IDC_BY_TIME, IDC_BY_FILL) == IDC_BY_FILL ? 1 : 0;
    EnableDlgItem(IDC_TIME_RANGE, on && r == 0);
    EnableDlgItem(IDC_FILL_RANGE, on && r == 1);
}

// When some field is refused, the members are written back over the controls. The check is the
// first field in DoDataExchange, so its new state is taken before a later field can be refused.
// applyEnabling follows to match what the controls finally show.
void CParticleTab::onEnable() {
    if (!UpdateData(true)) UpdateData(false);
    applyEnabling();
    MarkModified();
}

void CParticleTab::onRadio() {
    // Must be taken before UpdateData(true), which overwrites radio.
    const int before = radio;
    if (!UpdateData(true)) UpdateData(false);
    // Read from the controls after a possible write-back, so a choice that was put back does not
    // count as a change. Clicking the radio already chosen does not mark the page either.
    const int now = GetCheckedRadioButton(IDC_BY_TIME, IDC_BY_FILL) == IDC_BY_FILL ? 1 : 0;
    radio = now;
    if (now != before) MarkModified();
    applyEnabling();
}

// ---- one-check pages -------------------------------------------------------------------------------

CSwitchPage::CSwitchPage(const QString& title, int checkId, Flag flag)
    : CPrpPageBase(title, 254, checkId == 1990 ? 44 : 28, checkId == 1990 ? std::span<const DlgItem>(kEnable1990)
                                                                           : std::span<const DlgItem>(kEnable1847)),
      checkId_(checkId), flag_(flag) {
    // The click only marks the page; enable gets its new value when UpdateData(true) runs.
    On(tn::ui::Notify::Clicked, checkId, [this] { MarkModified(); });
}

// flag_ is asked on each call and its pointer is not kept, so the page follows the set-up data
// active at that moment. Null stands for no active data or no such block, and enable then keeps
// its value.
int CSwitchPage::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    bool* flag = prep ? flag_(*prep) : nullptr;
    if (!flag) return 1;
    if (save) {
        *flag = enable != 0;
    } else {
        enable = *flag ? 1 : 0;
        if (HasWindow()) UpdateData(false);
    }
    return 1;
}

void CSwitchPage::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, checkId_, enable);
    // Brings any nonzero check state down to 1, so enable is 0 or 1 after reading.
    if (dx.m_bSaveAndValidate) enable = enable ? 1 : 0;
}

// The lambda captures nothing, so it converts to the plain function pointer Flag. It must test the
// block before taking the address of its member; the null it returns otherwise is what exchange
// checks for.
CFlowIdTab::CFlowIdTab()
    : CSwitchPage("Settings", IDC_ENABLE,
                  [](CPrepData& p) { return p.flowTracing ? &p.flowTracing->enable : nullptr; }) {}

CMoldErosionTab::CMoldErosionTab()
    : CSwitchPage("Settings", IDC_ENABLE,
                  [](CPrepData& p) { return p.moldErosion ? &p.moldErosion->enable : nullptr; }) {}

// Id 1847 selects the lower layout without the "General" frame, 28 high instead of 44.
CPrpPageMisrun::CPrpPageMisrun()
    : CSwitchPage("Setting", IDC_ENABLE, [](CPrepData& p) { return p.misrun ? &p.misrun->enable : nullptr; }) {}

// ---- gas entrapment --------------------------------------------------------------------------------

CPrpPageGasEntrapment::CPrpPageGasEntrapment() : CPrpPageBase("Setting", 254, 62, kGasItems) {
    // No UpdateData is needed here, as applyEnabling reads the check control directly.
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] {
        MarkModified();
        applyEnabling();
    });
    for (int id : {IDC_C0, IDC_PRESSURE})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

int CPrpPageGasEntrapment::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->gasEntrapment) return 1;
    CGasEntrapment& g = *prep->gasEntrapment;
    if (save) {
        g.enable = enable ? 1 : 0;
        // Both numbers are stored even with the check off, so turning the model on again brings
        // them back.
        g.c0 = c0;
        g.criticalPressure = criticalPressure;
        return 1;
    }
    enable = g.enable ? 1 : 0;
    c0 = g.c0;
    criticalPressure = g.criticalPressure;
    if (HasWindow()) UpdateData(false);
    return 1;
}

void CPrpPageGasEntrapment::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_C0, c0);
    tn::ui::DDX_Text(dx, IDC_PRESSURE, criticalPressure);
    // Has to follow DDX_Check, which puts the check state into the control that applyEnabling
    // reads.
    if (!dx.m_bSaveAndValidate) applyEnabling();
}

void CPrpPageGasEntrapment::applyEnabling() {
    const bool on = IsDlgButtonChecked(IDC_ENABLE) != 0;
    EnableDlgItem(IDC_C0, on);
    EnableDlgItem(IDC_PRESSURE, on);
}

// ---- sheets ----------------------------------------------------------------------------------------

namespace {
// The caller owns the returned sheet and decides when to show it. Every call gets its own new
// page, so two sheets never share page members.
std::unique_ptr<CPrpSheetBase> OnePageSheet(const QString& title, CPrpPageBase* page, QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>(title, true, parent);
    sheet->AddPage(page);
    return sheet;
}
} // namespace

std::unique_ptr<CPrpSheetBase> MakeParticleTracingSheet(QWidget* parent) {
    return OnePageSheet("Particle Tracing", new CParticleTab(), parent); // 59860
}
std::unique_ptr<CPrpSheetBase> MakeFlowTrackingSheet(QWidget* parent) {
    return OnePageSheet("Flow Tracking", new CFlowIdTab(), parent); // 61479
}
std::unique_ptr<CPrpSheetBase> MakeMoldErosionSheet(QWidget* parent) {
    return OnePageSheet("Mold Erosion", new CMoldErosionTab(), parent); // 59861
}
// Until exchange(false) finds a gasEntrapment block, the page holds its defaults, C0 0.6 and
// critical pressure 40000.
std::unique_ptr<CPrpSheetBase> MakeGasEntrapmentSheet(QWidget* parent) {
    return OnePageSheet("Gas Entrapment", new CPrpPageGasEntrapment(), parent);
}
std::unique_ptr<CPrpSheetBase> MakeMisrunSheet(QWidget* parent) {
    return OnePageSheet("Misrun", new CPrpPageMisrun(), parent); // 61679
}

} // namespace tn::setup
