/*
 * Implements four property pages that edit the active project's task and solver settings, and the
 * two sheets that hold them. Each page moves data in two stages: exchange copies between the model
 * and the page's members, and DoDataExchange between those members and the controls. The target
 * and analysis pages store to the model straight from exchange, whereas the solver pages save into
 * their own copy and write the model in OnApply. The active CPrepData is looked up anew at each
 * use, and its absence is tolerated.
 */
#include "setup/dialogs/taskpages.h"

#include "platform/ui/ddx.h"
#include "platform/ui/listctrl.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QHeaderView>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const char* const kGroupNames[4] = {"Group1 ( Non-Metal Mold )", "Group2 ( Metal Mold )", "Group3 ( Pressurized )",
                                    "Group4 ( Special )"}; // 61497..61500
const char* const kResetHtc = "Do you want to reset HTC values to default settings?"; // 61633

struct Recommendation {
    int endType;
    const char* question;
};
// Per analysis type: the recommended ending (model end types 0 filling rate, 1 solid fraction)
// and its question.
const Recommendation kRecommended[4] = {
    {0, "For 'Mold Filling(No Heat)', Recommended Ending Condition is 'Filling Rate'.\n"
        "Do you want to change The Ending Condition to 'Filling Rate'?"}, // 59589
    {1, "For 'Heat/Solidification(No Fluid)', Recommended Ending Condition is 'Solid Fraction'.\n"
        "Do you want to change The Ending Condition to 'Solid Fraction'?"}, // 59588
    {0, "For 'Mold Filling and Heat During Filling', Recommended Ending Condition is 'Filling Rate'.\n"
        "Do you want to change The Ending Condition to 'Filling Rate'?"}, // 59587
    {1, "For 'Mold Filling and Heat/Solidification During and After Filling', Recommended Ending Condition is "
        "'Solid Fraction'.\nDo you want to change The Ending Condition to 'Solid Fraction'?"}, // 59586
};

const DlgItem kTargetItems[] = {
    {Ctl::Static, IDC_STATIC, "Casting Process Group", 7, 9, 90, 8},
    {Ctl::DropList, CTaskTargetTab::IDC_GROUP, "", 100, 7, 150, 80},
    {Ctl::Static, IDC_STATIC, "Casting Processes", 7, 27, 90, 8},
    {Ctl::Custom, CTaskTargetTab::IDC_PROCESSES, "", 7, 38, 243, 100},
};

const DlgItem kAnalysisItems[] = {
    {Ctl::Radio, CTaskAnalysisTab::IDC_FILL_ONLY, "Mold Filling Only (No Heat)", 14, 10, 230, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CTaskAnalysisTab::IDC_HEAT_ONLY, "Heat/Solidification Only (No Fluid)", 14, 26, 230, 10},
    {Ctl::Radio, CTaskAnalysisTab::IDC_FILL_HEAT, "Mold Filling and Heat 'During Filling'", 14, 42, 230, 10},
    {Ctl::Radio, CTaskAnalysisTab::IDC_FILL_SOLID, "Mold Filling and Heat/Solidification 'During and After Filling'",
     14, 58, 240, 10},
    {Ctl::Check, CTaskAnalysisTab::IDC_CONTINUE, "Continue to calculate the flow after being filled-up", 28, 74, 220,
     10},
};

const DlgItem kFluidItems[] = {
    {Ctl::Group, IDC_STATIC, "Set Solution Method", 7, 4, 246, 190},
    {Ctl::Static, IDC_STATIC, "Solution Target", 14, 18, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_TARGET, "", 130, 16, 110, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Solver Type", 14, 32, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_SOLVER, "", 130, 30, 110, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Iteration Target", 14, 46, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_ITER_TARGET, "", 130, 44, 110, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Iteration Method", 14, 60, 100, 8},
    {Ctl::DropList, CSolveFluidTab::IDC_METHOD, "", 130, 58, 110, 40},
    {Ctl::Static, IDC_STATIC, "Relaxation Factor (0.0 - 2.0)", 14, 74, 110, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_RELAX, "", 130, 72, 110, 12},
    {Ctl::Static, IDC_STATIC, "Convergence Criterion", 14, 88, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_CONVERGENCE, "", 130, 86, 110, 12},
    {Ctl::Static, IDC_STATIC, "Maximum Iteration", 14, 102, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_ITERATIONS, "", 130, 100, 110, 12},
    {Ctl::Static, IDC_STATIC, "Convection Scheme", 14, 116, 100, 8},
    {Ctl::DropList, CSolveFluidTab::IDC_CONVECTION, "", 130, 114, 70, 50},
    {Ctl::Edit, CSolveFluidTab::IDC_HYBRID, "", 204, 114, 36, 12},
    {Ctl::Static, IDC_STATIC, "Ratio of Time Step (VOF)", 14, 130, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_VOF, "", 130, 128, 110, 12},
    {Ctl::Static, IDC_STATIC, "Slip Factor", 14, 144, 100, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_SLIP, "", 130, 142, 110, 12},
    {Ctl::Static, IDC_STATIC, "Filling End Criterion (0.97 - 0.995)", 14, 158, 114, 8},
    {Ctl::Edit, CSolveFluidTab::IDC_FILL_END, "", 130, 156, 110, 12},
    {Ctl::Check, CSolveFluidTab::IDC_OBSTACLE, "Treat the Solidified Cell as Obstacle", 14, 174, 200, 10},
};

const DlgItem kHeatItems[] = {
    {Ctl::Group, IDC_STATIC, "Set Solution Method", 7, 4, 246, 150},
    {Ctl::Static, IDC_STATIC, "Solution Target", 14, 18, 100, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_TARGET, "", 130, 16, 110, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Solver Type", 14, 32, 100, 8},
    {Ctl::DropList, CSolveHeatTab::IDC_SOLVER, "", 130, 30, 110, 50, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Iteration Target", 14, 46, 100, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_ITER_TARGET, "", 130, 44, 110, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Iteration Method", 14, 60, 100, 8},
    {Ctl::DropList, CSolveHeatTab::IDC_METHOD, "", 130, 58, 110, 40, tn::ui::DS_DISABLED},
    {Ctl::Static, IDC_STATIC, "Relaxation Factor (0.0 - 2.0)", 14, 74, 110, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_RELAX, "", 130, 72, 110, 12},
    {Ctl::Static, IDC_STATIC, "Convergence Criterion", 14, 88, 100, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_CONVERGENCE, "", 130, 86, 110, 12},
    {Ctl::Static, IDC_STATIC, "Maximum Iteration", 14, 102, 100, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_ITERATIONS, "", 130, 100, 110, 12},
    {Ctl::Static, IDC_STATIC, "Weighting for Time Step", 14, 116, 100, 8},
    {Ctl::Edit, CSolveHeatTab::IDC_WEIGHT, "", 130, 114, 110, 12},
    {Ctl::Check, CSolveHeatTab::IDC_LIMIT, "Limit Time Step", 14, 132, 100, 10},
    {Ctl::Edit, CSolveHeatTab::IDC_MAX_STEP, "", 130, 130, 80, 12},
    {Ctl::Static, IDC_STATIC, "sec.", 214, 132, 26, 8},
};

bool Ask(const char* text) {
    return tn::ui::AfxMessageBox(text, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) == tn::ui::IDYES;
}

} // namespace

// ---- target process --------------------------------------------------------------------------------

int CTaskTargetTab::FirstType(int group) {
    // Sums the sizes of the groups before this one, since types are numbered consecutively across
    // groups: sizes 2, 2, 5, 2 make the groups start at 0, 2, 4 and 9. The g < 4 bound keeps the
    // index inside the array, so a group past the end gives 11; a negative one gives 0.
    int first = 0;
    for (int g = 0; g < group && g < 4; ++g)
        first += kGroupSizes[g];
    return first;
}

int CTaskTargetTab::GroupOf(int type) {
    // Searching from the last group down, the first start that is not above the type decides: type
    // 5 is below 9 but not below 4, so it is in group 2. A negative type falls through to group 0,
    // and a type past 10 counts as group 3.
    for (int g = 3; g >= 0; --g)
        if (type >= FirstType(g)) return g;
    return 0;
}

CTaskTargetTab::CTaskTargetTab() : CPrpPageBase("Target Process", 257, 145, kTargetItems) {
    auto* l = new tn::ui::ListCtrl();
    l->setRootIsDecorated(false);
    l->header()->hide();
    UseControl(IDC_PROCESSES, l);
    On(tn::ui::Notify::SelChange, IDC_GROUP, [this] { onGroupChanged(); });
}

tn::ui::ListCtrl* CTaskTargetTab::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(IDC_PROCESSES);
}

int CTaskTargetTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    // With no project or task there is nothing to load or store; the result is still 1, the same
    // as for a completed exchange.
    if (!prep || !prep->task) return 1;
    CTask& task = *prep->task;
    if (!save) {
        processType = task.processType;
        return 1;
    }
    // The old type has to be saved before it is overwritten, because the comparison below uses it
    // to keep an unchanged apply from asking. Type and group are written together so that they
    // agree.
    const int stored = task.processType;
    task.processType = processType;
    task.group = GroupOf(processType);
    if (processType != stored && Ask(kResetHtc) && prep->contactPool) prep->contactPool->setDefaultHtcs(processType);
    return 1;
}

void CTaskTargetTab::fillList(int group, int row) {
    tn::ui::ListCtrl* l = list();
    // Clearing and selecting rows can raise itemSelectionChanged. While busy_ is set, onRowChanged
    // ignores it, so a refill neither reads a half-built list nor marks the page modified.
    busy_ = true;
    l->DeleteAllItems();
    l->setEnabled(true);
    for (int i = 0; i < kGroupSizes[group]; ++i) {
        // Row i holds type FirstType(group) + i, so row 1 of group 2 is type 5. DoDataExchange
        // gets the type back by the same sum, not from the item data, so the rows must stay in
        // type order.
        const int type = FirstType(group) + i;
        l->InsertItem(i, CTask::ProcessTypeName(type));
        l->SetItemData(i, type);
    }
    // A row outside the group leaves the list without a selection.
    if (row >= 0 && row < l->GetItemCount())
        l->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    busy_ = false;
    l->setFocus();
}

void CTaskTargetTab::DoDataExchange(tn::ui::DataExchange& dx) {
    auto* groups = GetDlgItemAs<QComboBox>(IDC_GROUP);
    if (dx.m_bSaveAndValidate) {
        const int group = groups->currentIndex();
        const int row = list()->GetSelectedRow();
        // Without a selected row the stored type stays (rather than the type before the group).
        if (group >= 0 && row >= 0) processType = FirstType(group) + row;
        return;
    }
    // Loading splits the type into group and row: type 7 gives group 2 and row 7 - 4 = 3. If that
    // group is already shown, its rows are in place and only the selection moves.
    const int group = GroupOf(processType);
    const int row = processType - FirstType(group);
    if (groups->currentIndex() == group) {
        busy_ = true;
        list()->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                             tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        busy_ = false;
        list()->setFocus();
    } else {
        // Should this raise the group's change notification, onGroupChanged finds the index equal
        // to GroupOf(processType) and returns, leaving the refill to the next line.
        groups->setCurrentIndex(group);
        fillList(group, row);
    }
}

int CTaskTargetTab::updateControls(int save) {
    return UpdateData(save != 0) ? 1 : 0;
}

bool CTaskTargetTab::OnInitDialog() {
    auto* groups = GetDlgItemAs<QComboBox>(IDC_GROUP);
    for (const char* g : kGroupNames)
        groups->addItem(g);
    // QComboBox selects the first item added to an empty list. Clearing the index makes the first
    // load see a different group, so the process list is filled even when the type belongs to
    // group 0.
    groups->setCurrentIndex(-1);
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "", std::max(10, l->width() - 4));
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { onRowChanged(); });
    return CPrpPageBase::OnInitDialog();
}

void CTaskTargetTab::onGroupChanged() {
    const int group = GetDlgItemAs<QComboBox>(IDC_GROUP)->currentIndex();
    // Choosing the current group again keeps the selected process instead of jumping back to the
    // group's first one.
    if (group < 0 || group == GroupOf(processType)) return;
    // A new group starts at its first process: index 2 sets type 4. The type must be set before
    // updateControls(0), whose load then finds the group already shown and merely selects row 0
    // again.
    processType = FirstType(group);
    fillList(group, 0);
    updateControls(0);
    MarkModified();
}

void CTaskTargetTab::onRowChanged() {
    // An empty selection is no choice of a process, so it leaves the type alone and doesn't mark
    // the page modified.
    if (busy_ || list()->GetSelectedRow() < 0) return;
    updateControls(1);
    MarkModified();
}

// ---- analysis type ---------------------------------------------------------------------------------

CTaskAnalysisTab::CTaskAnalysisTab() : CPrpPageBase("Analysis Type", 257, 145, kAnalysisItems) {
    // The loop relies on the four radio ids being consecutive, 1589 to 1592.
    for (int id = IDC_FILL_ONLY; id <= IDC_FILL_SOLID; ++id)
        On(tn::ui::Notify::Clicked, id, [this] { onRadio(); });
}

int CTaskAnalysisTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->task) return 1;
    CTask& task = *prep->task;
    if (!save) {
        analysisType = task.analysisType;
        // The check's state is kept in the task's transient field; the save below uses the same
        // pairing.
        continueFlow = task.transient;
        return 1;
    }
    // analysisType indexes kRecommended, which has four entries, so a value such as -1 must not
    // get past this point.
    if (analysisType < 0 || analysisType > 3) return 1;
    const Recommendation& r = kRecommended[analysisType];
    // The ending is settled before the task is written, so that answering No leaves both as they
    // were. For example, analysis 1 with an ending of type 0 asks; Yes sets type 1 and value 100.
    // An ending that already matches keeps its own value and nothing is asked.
    if (prep->ending && prep->ending->type != r.endType) {
        if (!Ask(r.question)) return 1;
        prep->ending->type = r.endType;
        prep->ending->value = 100.0f;
    }
    task.analysisType = analysisType;
    task.transient = continueFlow;
    return 1;
}

void CTaskAnalysisTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_CONTINUE, continueFlow);
    // The first radio's id stands for the whole group: the value is the position counted from
    // IDC_FILL_ONLY, so IDC_FILL_SOLID is 3. The order in kAnalysisItems must therefore match that
    // of kRecommended.
    tn::ui::DDX_Radio(dx, IDC_FILL_ONLY, analysisType);
}

int CTaskAnalysisTab::updateControls(int save) {
    // Done here for a load only, because on a save analysisType hasn't been read from the radios
    // yet; onRadio sets the state afterwards.
    if (!save) EnableDlgItem(IDC_CONTINUE, analysisType == 3);
    return UpdateData(save != 0) ? 1 : 0;
}

bool CTaskAnalysisTab::OnInitDialog() {
    CPrpPageBase::OnInitDialog();
    // Set after the base initialization, so that the check follows the analysis type as it stands
    // by then.
    EnableDlgItem(IDC_CONTINUE, analysisType == 3);
    return true;
}

void CTaskAnalysisTab::onRadio() {
    // updateControls(1) overwrites analysisType, so the earlier value is needed to tell a real
    // change from a click on the radio already chosen.
    const int before = analysisType;
    updateControls(1);
    if (analysisType != before) {
        EnableDlgItem(IDC_CONTINUE, analysisType == 3);
        MarkModified();
    }
}

// ---- solution method -------------------------------------------------------------------------------

CSolveFluidTab::CSolveFluidTab() : CPrpPageBase("Mold Filling", 260, 200, kFluidItems) {
    On(tn::ui::Notify::SelChange, IDC_CONVECTION, [this] { onConvection(); });
    On(tn::ui::Notify::SelChange, IDC_METHOD, [this] { onMethod(); });
}

int CSolveFluidTab::exchange(bool save) {
    if (!save) {
        // Without a solver configuration the page keeps the values copy already has, so the
        // controls still get a complete set.
        if (CPrepData* prep = GetActivePrepData(); prep && prep->solverConfig) copy = *prep->solverConfig;
        edit_ = copy;
        // The configuration keeps one relaxation factor per method, slot 0 for Jacobi and slot 1
        // for any other value, but the page has a single field for it.
        relaxation = copy.fluidRelaxation[copy.fluidMethod == 0 ? 0 : 1];
        return 1;
    }
    // The shown factor has to return to its method's slot before the slots are copied below. With
    // SOR chosen and 1.5 typed, slot 1 becomes 1.5 and slot 0 stays as it was.
    edit_.fluidRelaxation[edit_.fluidMethod == 0 ? 0 : 1] = relaxation;
    // This list and the one in OnApply must be kept in step: a field added to just one of them
    // doesn't carry an edit through to the model. In maxIterations and convergence, index 0 is the
    // fluid solver's and index 1 the heat solver's.
    copy.obstacle = edit_.obstacle;
    copy.slipFactor = edit_.slipFactor;
    copy.fluidMethod = edit_.fluidMethod;
    copy.vofRatio = edit_.vofRatio;
    copy.maxIterations[0] = edit_.maxIterations[0];
    copy.fluidRelaxation[0] = edit_.fluidRelaxation[0];
    copy.fluidRelaxation[1] = edit_.fluidRelaxation[1];
    copy.convergence[0] = edit_.convergence[0];
    copy.convectionScheme = edit_.convectionScheme;
    copy.convectionHybridFactor = edit_.convectionHybridFactor;
    copy.fillingEndCriterion = edit_.fillingEndCriterion;
    return 1;
}

bool CSolveFluidTab::OnApply() {
    // The base goes first, so that when it refuses, this method leaves the model untouched.
    if (!CPrpPageBase::OnApply()) return false;
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->solverConfig) return true;
    // The fields are assigned one by one because the heat page writes to the same object.
    // Assigning the whole of copy would put back the heat settings as they were when this page
    // loaded them.
    CSolvCond& doc = *prep->solverConfig;
    doc.obstacle = copy.obstacle;
    doc.slipFactor = copy.slipFactor;
    doc.fluidMethod = copy.fluidMethod;
    doc.vofRatio = copy.vofRatio;
    doc.maxIterations[0] = copy.maxIterations[0];
    doc.fluidRelaxation[0] = copy.fluidRelaxation[0];
    doc.fluidRelaxation[1] = copy.fluidRelaxation[1];
    doc.convergence[0] = copy.convergence[0];
    doc.convectionScheme = copy.convectionScheme;
    doc.convectionHybridFactor = copy.convectionHybridFactor;
    doc.fillingEndCriterion = copy.fillingEndCriterion;
    return true;
}

void CSolveFluidTab::DoDataExchange(tn::ui::DataExchange& dx) {
    // The same code serves both directions: the locals start from edit_ so that a load shows the
    // present values, and are written back at the end so that a save keeps what was read.
    int method = edit_.fluidMethod, scheme = edit_.convectionScheme, obstacle = edit_.obstacle;
    tn::ui::DDX_CBIndex(dx, IDC_METHOD, method);
    tn::ui::DDX_Text(dx, IDC_RELAX, relaxation);
    // Each range check directly follows the DDX_Text of its field, as is usual in MFC-style
    // exchange, so that a failed check concerns the control just exchanged. A new field should
    // keep that pairing.
    tn::ui::DDV_MinMaxFloat(dx, relaxation, 0.0f, 2.0f);
    tn::ui::DDX_Text(dx, IDC_CONVERGENCE, edit_.convergence[0]);
    tn::ui::DDX_Text(dx, IDC_ITERATIONS, edit_.maxIterations[0]);
    tn::ui::DDX_CBIndex(dx, IDC_CONVECTION, scheme);
    tn::ui::DDX_Text(dx, IDC_HYBRID, edit_.convectionHybridFactor);
    tn::ui::DDV_MinMaxFloat(dx, edit_.convectionHybridFactor, 0.0f, 1.0f);
    tn::ui::DDX_Text(dx, IDC_VOF, edit_.vofRatio);
    tn::ui::DDV_MinMaxFloat(dx, edit_.vofRatio, 0.0f, 1.0f);
    tn::ui::DDX_Text(dx, IDC_SLIP, edit_.slipFactor);
    tn::ui::DDV_MinMaxFloat(dx, edit_.slipFactor, -1.0f, 1.0f);
    tn::ui::DDX_Text(dx, IDC_FILL_END, edit_.fillingEndCriterion);
    tn::ui::DDV_MinMaxFloat(dx, edit_.fillingEndCriterion, 0.97f, 0.995f);
    tn::ui::DDX_Check(dx, IDC_OBSTACLE, obstacle);
    edit_.fluidMethod = method, edit_.convectionScheme = scheme, edit_.obstacle = obstacle;
}

bool CSolveFluidTab::OnInitDialog() {
    auto* method = GetDlgItemAs<QComboBox>(IDC_METHOD);
    // The item order is the stored value: Jacobi is fluidMethod 0 and SOR is 1, just as Hybrid is
    // convectionScheme 2 in the next list. Reordering the texts would change what existing
    // settings mean.
    method->addItems({"Jacobi", "SOR"});
    GetDlgItemAs<QComboBox>(IDC_CONVECTION)->addItems({"Central", "Fully Upwind", "Hybrid"});
    SetDlgItemText(IDC_TARGET, "Mold Filling");
    SetDlgItemText(IDC_SOLVER, "Hybrid");
    SetDlgItemText(IDC_ITER_TARGET, "Pressure");
    // The lists have to be filled before this call so that a load has items to select. The hybrid
    // field's visibility comes after it, taken from the scheme then in edit_.
    CPrpPageBase::OnInitDialog();
    ShowDlgItem(IDC_HYBRID, edit_.convectionScheme == 2);
    return true;
}

void CSolveFluidTab::onConvection() {
    const int scheme = GetDlgItemAs<QComboBox>(IDC_CONVECTION)->currentIndex();
    ShowDlgItem(IDC_HYBRID, scheme == 2);
    // Only the scheme is taken here, without a full save, so that choosing from the list doesn't
    // validate a number half typed in another field.
    edit_.convectionScheme = scheme;
    MarkModified();
}

void CSolveFluidTab::onMethod() {
    const int method = GetDlgItemAs<QComboBox>(IDC_METHOD)->currentIndex();
    // The index is -1 when nothing is selected, and that must not reach the two-element relaxation
    // array.
    if (method < 0) return;
    // A factor typed for the previous method and not applied is dropped.
    edit_.fluidMethod = method;
    // The factor comes from copy, not edit_: if copy holds 1.0 and 1.8, switching to SOR shows
    // 1.8.
    relaxation = copy.fluidRelaxation[method];
    // Writing this one control, instead of reloading the page, keeps text typed in the other
    // fields and not yet saved.
    SetDlgItemText(IDC_RELAX, FormatG(relaxation));
    MarkModified();
}

CSolveHeatTab::CSolveHeatTab() : CPrpPageBase("Heat/Solidification", 260, 160, kHeatItems) {
    On(tn::ui::Notify::Clicked, IDC_LIMIT, [this] { onLimit(); });
}

int CSolveHeatTab::exchange(bool save) {
    if (!save) {
        if (CPrepData* prep = GetActivePrepData(); prep && prep->solverConfig) copy = *prep->solverConfig;
        edit_ = copy;
        return 1;
    }
    // These six values are the ones with live controls on the page. The relaxation factor uses
    // slot 1, which matches the position of the fixed SOR entry in the method list.
    copy.maxTimeStepEnabled = edit_.maxTimeStepEnabled;
    copy.maxTimeStep = edit_.maxTimeStep;
    copy.heatRelaxation[1] = edit_.heatRelaxation[1];
    copy.convergence[1] = edit_.convergence[1];
    copy.maxIterations[1] = edit_.maxIterations[1];
    copy.timeWeighting[2] = edit_.timeWeighting[2];
    return 1;
}

bool CSolveHeatTab::OnApply() {
    if (!CPrpPageBase::OnApply()) return false;
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->solverConfig) return true;
    CSolvCond& doc = *prep->solverConfig;
    doc.maxTimeStepEnabled = copy.maxTimeStepEnabled;
    doc.maxTimeStep = copy.maxTimeStep;
    // More is written than the page edits: the first two weights, the two method fields and
    // heatRelaxation[0] go back as copy holds them.
    for (int i = 0; i < 3; ++i)
        doc.timeWeighting[i] = copy.timeWeighting[i];
    doc.heatSolutionMethod = copy.heatSolutionMethod;
    doc.heatIterationMethod = copy.heatIterationMethod;
    doc.heatRelaxation[0] = copy.heatRelaxation[0];
    doc.heatRelaxation[1] = copy.heatRelaxation[1];
    doc.convergence[1] = copy.convergence[1];
    doc.maxIterations[1] = copy.maxIterations[1];
    return true;
}

void CSolveHeatTab::DoDataExchange(tn::ui::DataExchange& dx) {
    int limit = edit_.maxTimeStepEnabled;
    tn::ui::DDX_Text(dx, IDC_RELAX, edit_.heatRelaxation[1]);
    tn::ui::DDX_Text(dx, IDC_CONVERGENCE, edit_.convergence[1]);
    tn::ui::DDX_Text(dx, IDC_ITERATIONS, edit_.maxIterations[1]);
    tn::ui::DDX_Text(dx, IDC_WEIGHT, edit_.timeWeighting[2]);
    tn::ui::DDX_Check(dx, IDC_LIMIT, limit);
    // The limit is exchanged whether or not the box is ticked, so clearing the box doesn't discard
    // the number.
    tn::ui::DDX_Text(dx, IDC_MAX_STEP, edit_.maxTimeStep);
    edit_.maxTimeStepEnabled = limit;
    // Needed on a load only; while the page is in use, onLimit switches the field at the click.
    if (!dx.m_bSaveAndValidate) EnableDlgItem(IDC_MAX_STEP, limit != 0);
}

bool CSolveHeatTab::OnInitDialog() {
    auto* solver = GetDlgItemAs<QComboBox>(IDC_SOLVER);
    solver->addItems({"Explicit", "Fully Implicit", "Hybrid"});
    // Both lists are disabled and take no part in DoDataExchange, so the indexes set here, 2 for
    // Hybrid and 1 for SOR, are display only and don't come from the configuration.
    solver->setCurrentIndex(2);
    auto* method = GetDlgItemAs<QComboBox>(IDC_METHOD);
    method->addItems({"Jacobi", "SOR"});
    method->setCurrentIndex(1);
    SetDlgItemText(IDC_TARGET, "Heat and Solidification");
    SetDlgItemText(IDC_ITER_TARGET, "Temperature");
    return CPrpPageBase::OnInitDialog();
}

void CSolveHeatTab::onLimit() {
    // The state is read from the check box itself, because the flag in edit_ changes only at the
    // next save.
    EnableDlgItem(IDC_MAX_STEP, IsDlgButtonChecked(IDC_LIMIT) != 0);
    MarkModified();
}

// Each call creates new pages, so two sheets share no page state and see each other's changes only
// through the model.
std::unique_ptr<CPrpSheetBase> MakeTaskDesignSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Task Design", true, parent);
    sheet->AddPage(new CTaskTargetTab());
    sheet->AddPage(new CTaskAnalysisTab());
    return sheet;
}

std::unique_ptr<CPrpSheetBase> MakeSolutionMethodSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Solution Method", true, parent); // 61632
    sheet->AddPage(new CSolveFluidTab());
    sheet->AddPage(new CSolveHeatTab());
    return sheet;
}

} // namespace tn::setup
