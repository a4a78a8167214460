/*
 * Edits the shot's speed curve, either as a two-stage profile of low and high speed or as a list
 * of multi-step points, and has the model recalculate the shot. LoadFromModel() and StoreToModel()
 * move values between the model and the members, while UpdateData() moves them between members and
 * controls. Apply() chains these: controls to members, members to model, calculation, then back
 * again to show the outcome. The optimizing and multi-step handlers also store into the model, so
 * it can change before Apply() runs. Child dialogs go through RunChild(), which lets a replaceable
 * runner stand in for DoModal().
 */
#include "setup/dialogs/hpdcshottab.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/hpdcvolumedlg.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/dialogs/ramspeeddlg.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entity.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

namespace tn::setup {
namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using T = CHPDCShotTab;

// The high speed length is read-only because it is derived from the sleeve length, the low speed
// length and the biscuit length. The two "m/sec" labels are starting texts that SetUnitLabels()
// replaces with the preferred speed unit.
const DlgItem kItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Low Speed :", 8, 12, 68, 8},
    {Ctl::Edit, T::IDC_LOW_SPEED, "", 78, 10, 52, 12},
    {Ctl::Static, T::IDC_LOW_SPEED_UNIT, "m/sec", 133, 12, 26, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "High Speed :", 8, 30, 68, 8},
    {Ctl::Edit, T::IDC_HIGH_SPEED, "", 78, 28, 52, 12},
    {Ctl::Static, T::IDC_HIGH_SPEED_UNIT, "m/sec", 133, 30, 26, 8},
    {Ctl::Button, T::IDC_REFERENCE, "&Reference...", 160, 27, 54, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "Low Speed Length :", 8, 48, 68, 8},
    {Ctl::Edit, T::IDC_LOW_SPEED_LENGTH, "", 78, 46, 52, 12},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 133, 48, 26, 8},
    {Ctl::Button, T::IDC_OPTIMIZING, "&Optimizing...", 160, 45, 54, 14},
    {Ctl::Static, tn::ui::IDC_STATIC, "High Speed Length :", 8, 66, 68, 8},
    {Ctl::Edit, T::IDC_HIGH_SPEED_LENGTH, "", 78, 64, 52, 12, tn::ui::DS_READONLY},
    {Ctl::Static, tn::ui::IDC_STATIC, "mm", 133, 66, 26, 8},
    {Ctl::Static, tn::ui::IDC_STATIC, "Transition Factor :", 8, 84, 68, 8},
    {Ctl::Edit, T::IDC_TRANSITION_FACTOR, "", 78, 82, 52, 12},
    {Ctl::Check, T::IDC_MULTI_STEP, "Multi-Step Injection", 8, 106, 90, 10},
    {Ctl::Button, T::IDC_MULTI_STEP_SETTING, "Setting...", 106, 104, 54, 14},
};

// Texts of the string table (59561, 59562, 59563, 59433), spelled as there.
constexpr const char* kTextReferenceSpeed =
    "Reference speed is %gm/s\nDo you want to set this value as 'High Speed'?";
constexpr const char* kTextNeedTransitionEntities = "To optimize the transition position,\nCAVITY, OVERFLOW, "
                                                    "RUNNER, INGATE type Entity must exist more than two";
constexpr const char* kTextOptimizedTransition = "Optimized transition position in the shot-sleeve is %g "
                                                 "mm\nDo you want to set this value as 'Low Speed Length'?";
constexpr const char* kTextMultiStepInjection = "Multi-Step Injection";
// The curve editor's dependency kind of a plunger position.
constexpr int kPositionDependency = 7;

} // namespace

// Hands out a reference to one static object, so a run function set on it applies to every later
// child dialog of this page until it is replaced.
HPDCShotChildRunner& HPDCShotChildDialogs() {
    static HPDCShotChildRunner runner;
    return runner;
}

namespace {

// The runner's return value is treated just like DoModal()'s: callers go on when it equals IDOK
// and otherwise leave their own data as it was.
int RunChild(tn::ui::Dialog& dlg) {
    const auto& run = HPDCShotChildDialogs().run;
    return run ? run(dlg) : dlg.DoModal();
}

// What the user left in the high speed dialog, for its next use in this run of the program.
struct RamSpeedInputs {
    float averageThickness = 0.0f;
    float ingateArea = 0.0f;
    float productWeight = 0.0f;
};
// Shared by all instances of the page, so the inputs outlast the page that collected them.
RamSpeedInputs g_ramSpeedInputs;

} // namespace

void CHPDCShotTab::OnReference() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->hpdc) return;
    // The delivered materials database names element systems ("Al-Si-Mg"), the speed table
    // alloy families: the family of the system, so that its materials get a proposal.
    CRamSpeedDlg dlg(prep->hpdc->sleeve->area(), RamSpeedAlloyFamily(prep->getCastAlloySystemName()), this);
    dlg.alloyName = prep->getCastMaterialName();
    dlg.averageThickness = g_ramSpeedInputs.averageThickness;
    dlg.ingateArea = g_ramSpeedInputs.ingateArea;
    dlg.productWeight = g_ramSpeedInputs.productWeight;
    // With no remembered weight, the melt weight of the shot times 1000 is offered instead: 2.5 in
    // the model becomes 2500 in the dialog.
    if (dlg.productWeight < kHpdcSmall) dlg.productWeight = prep->hpdc->shot->meltWeight * 1000.0f;
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // Remembered as soon as the dialog is accepted, even if the user then declines the proposed
    // speed.
    g_ramSpeedInputs = {dlg.averageThickness, dlg.ingateArea, dlg.productWeight};
    // Written as a negated comparison so that a NaN speed is turned away along with zero and
    // negative ones.
    if (!(dlg.highSpeed > kHpdcSmall)) return;
    const QString text = QString::fromStdString(tn::FormatC(kTextReferenceSpeed, double(dlg.highSpeed)));
    if (tn::ui::AfxMessageBox(text, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES) return;
    // The question quotes the speed in m/s, but the edit field works in the display unit, hence
    // the conversion. Just the control is set here; highSpeed follows at the next
    // UpdateData(true).
    SetDlgItemText(IDC_HIGH_SPEED, FormatG(DisplayUnit().fromSI(kHpdcVelocityQuantity, dlg.highSpeed)));
}

void CHPDCShotTab::OnOptimizing() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->hpdc) return;
    // Counts the entities that IsLowSpeedEntity() accepts, each adding 0 or 1. Without an entity
    // pool the count stays 0 and the user gets the message.
    int eligible = 0;
    if (prep->simEntityPool)
        for (const auto& s : prep->simEntityPool->entities)
            eligible += s && IsLowSpeedEntity(s->kind, s->part);
    if (eligible < 2) {
        tn::ui::AfxMessageBox(kTextNeedTransitionEntities, tn::ui::MB_OK);
        return;
    }
    // The typed values go into the model first, because the transition position is computed from
    // the model and not from the page. They stay stored even if the volume dialog is then
    // cancelled.
    if (!UpdateData(true)) return;
    StoreToModel();
    CHPDCVolumeDlg dlg(volumeEntities, volumeRatios, this);
    if (RunChild(dlg) != tn::ui::IDOK) return;
    // The selection is kept for the next opening, whether or not the user accepts the position
    // found from it.
    volumeEntities = dlg.selectedEntities;
    volumeRatios = dlg.selectedRatios;
    const CHPDC& h = *prep->hpdc;
    const float p = h.optimalTransitionPosition(dlg.volume);
    const QString text = QString::fromStdString(tn::FormatC(kTextOptimizedTransition, double(p)));
    if (tn::ui::AfxMessageBox(text, tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) != tn::ui::IDOK) return;
    lowSpeedLength = p;
    // What remains of the sleeve after the slow stroke and the biscuit, in mm: a length of 600
    // with a transition at 350 and a biscuit of 50 leaves 200. Members and controls change here;
    // the model gets the values at the next StoreToModel().
    highSpeedLength = h.sleeve->length - p - h.sleeve->biscuitLength;
    UpdateData(false);
}

void CHPDCShotTab::OnMultiStep() {
    // Reads the whole page and not just the check box, so an invalid entry in another field also
    // stops the switch.
    if (!UpdateData(true)) {
        // The box keeps the state the page holds.
        CheckDlgButton(IDC_MULTI_STEP, multiStep == 1 ? 1 : 0);
        return;
    }
    StoreToModel();
    EnableMultiStep(multiStep);
}

void CHPDCShotTab::OnMultiStepSetting() {
    // A working copy in millimetres, since multiStepPoints holds positions in metres: 0.35 goes in
    // as 350 and comes back as 0.35. Speeds pass through unscaled. The editor receives the address
    // of this vector, so it must outlive the editor, and cancelling leaves multiStepPoints
    // untouched.
    std::vector<Float2> edited;
    edited.reserve(multiStepPoints.size());
    for (const auto& [position, speed] : multiStepPoints)
        edited.emplace_back(position * 1000.0f, speed);
    // Positions go in as millimetres whatever the preferences' length unit: the editor gets a
    // copy of the display unit with the millimetre label, so the preferences stay untouched.
    CUnit unit = DisplayUnit();
    unit.setMeasureUnit(0);
    CVarDataEditor editor(false, unit, this);
    editor.caption = kTextMultiStepInjection;
    editor.setData(kPositionDependency, kHpdcVelocityQuantity, &edited);
    if (RunChild(editor) != tn::ui::IDOK) return;
    multiStepPoints.clear();
    for (const Float2& p : edited)
        multiStepPoints.emplace_back(p.x * 0.001f, p.y);
}

CHPDCShotTab::CHPDCShotTab(QWidget* parent) : CBaseTntabs(kTemplateId, "Shot", 220, 125, kItems, parent) {
    On(tn::ui::Notify::Clicked, IDC_REFERENCE, [this] { OnReference(); });
    On(tn::ui::Notify::Clicked, IDC_OPTIMIZING, [this] { OnOptimizing(); });
    On(tn::ui::Notify::Clicked, IDC_MULTI_STEP, [this] { OnMultiStep(); });
    On(tn::ui::Notify::Clicked, IDC_MULTI_STEP_SETTING, [this] { OnMultiStepSetting(); });
}

bool CHPDCShotTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    SetUnitLabels();
    LoadFromModel();
    UpdateData(false);
    // From here on Apply() may exchange data with the controls; before this point it works on the
    // members alone.
    initialised_ = true;
    EnableMultiStep(multiStep);
    return true;
}

void CHPDCShotTab::DoDataExchange(tn::ui::DataExchange& dx) {
    // The two speeds are exchanged in the display unit, whereas the lengths below are plain
    // millimetre numbers with no conversion.
    DDX_UnitFloat(dx, IDC_LOW_SPEED, lowSpeed, kHpdcVelocityQuantity);
    DDX_UnitFloat(dx, IDC_HIGH_SPEED, highSpeed, kHpdcVelocityQuantity);
    tn::ui::DDX_Text(dx, IDC_LOW_SPEED_LENGTH, lowSpeedLength);
    tn::ui::DDX_Text(dx, IDC_HIGH_SPEED_LENGTH, highSpeedLength);
    tn::ui::DDX_Text(dx, IDC_TRANSITION_FACTOR, transitionFactor);
    tn::ui::DDX_Check(dx, IDC_MULTI_STEP, multiStep);
}

void CHPDCShotTab::LoadFromModel() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->hpdc) return;
    const CHPDC& h = *prep->hpdc;
    h.shot->getTwoStageProfile(lowSpeed, highSpeed, lowSpeedLength, transitionFactor);
    h.getShotSpeedPoints(multiStep, multiStepPoints);
    // The high speed stage starts at the first point of the active profile, whose position in
    // metres is turned into millimetres. A first point at 0.35 with a sleeve of 600 and a biscuit
    // of 50 gives 200. If either profile has no points, the start counts as 0 and the length
    // becomes 550.
    const CInput& active = h.shot->activeProfile();
    const float first = h.shot->twoStageProfile.points.empty() || active.points.empty()
                            ? 0.0f
                            : active.points.front().x * 1000.0f;
    highSpeedLength = h.sleeve->length - first - h.sleeve->biscuitLength;
}

void CHPDCShotTab::StoreToModel() {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->hpdc) return;
    CHPDC& h = *prep->hpdc;
    h.shot->setTwoStageProfile(lowSpeed, highSpeed, lowSpeedLength, transitionFactor);
    // A copy is handed over, so the page's own list keeps its contents whatever the call does with
    // its argument.
    std::vector<std::pair<float, float>> points = multiStepPoints;
    h.setShotSpeedPoints(multiStep, points);
}

int CHPDCShotTab::Apply() {
    // A page whose window was never made holds the model's values already.
    if (initialised_ && !UpdateData(true)) return 1;
    StoreToModel();
    CTQGeomDoc* doc = GetActiveModelDoc();
    if (doc && doc->prepData().hpdc) {
        // Counts the planes whose flag is non-zero, so flags of 1, 0, 1, 0 give 2.
        int planes = 0;
        for (int32_t on : doc->meshData().liveDomain.planeSet)
            planes += on != 0;
        ShotCalcContext context;
        // Without a mesh the sliced volume keeps the default of a new context.
        if (doc->mesh()) context.slicedVolume = MeshSlicedVolume(*doc->mesh(), doc->entityPool());
        context.showMessage = [](int32_t, const std::string& text) {
            tn::ui::AfxMessageBox(QString::fromStdString(text));
        };
        // The calculation's log goes beside the project, not into whatever folder is current.
        const std::filesystem::path project = doc->GetPathName();
        context.logPath =
            (project.empty() ? std::filesystem::temp_directory_path() : project.parent_path()) / "hpdc.log";
        doc->prepData().hpdc->calculateShot(context, planes);
    }
    // The calculation may have changed the shot data, so the members are read back and, if the
    // window exists, shown again.
    LoadFromModel();
    if (initialised_) UpdateData(false);
    return 0;
}

// A flag of 1 greys the two-stage fields with their two buttons and frees "Setting..."; any other
// value does the reverse. Each control is looked up first, so one that doesn't exist is skipped.
void CHPDCShotTab::EnableMultiStep(int flag) {
    for (int id : {IDC_HIGH_SPEED, IDC_LOW_SPEED, IDC_TRANSITION_FACTOR, IDC_LOW_SPEED_LENGTH,
                   IDC_HIGH_SPEED_LENGTH, IDC_REFERENCE, IDC_OPTIMIZING})
        if (GetDlgItem(id)) EnableDlgItem(id, flag != 1);
    if (GetDlgItem(IDC_MULTI_STEP_SETTING)) EnableDlgItem(IDC_MULTI_STEP_SETTING, flag == 1);
}

// Covers the speeds alone, as the length labels are fixed at mm. The labels must name the same
// unit that DoDataExchange() uses for kHpdcVelocityQuantity, or the numbers shown would be
// misread.
void CHPDCShotTab::SetUnitLabels() {
    const QString label = QString::fromStdString(DisplayUnit().getUnitLabel(kHpdcVelocityQuantity));
    SetDlgItemText(IDC_LOW_SPEED_UNIT, label);
    SetDlgItemText(IDC_HIGH_SPEED_UNIT, label);
}

} // namespace tn::setup
