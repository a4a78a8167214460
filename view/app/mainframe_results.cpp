// The main frame's part in showing results: the result panes and the entity pane, choosing a
// result for the active document (with the parameter step of a derived result first), the
// analysis tool commands, the animation options, and the toolbar fields that move the
// animation (slider, value, percent) and the cross section (position, cell index).
//
// The parameter steps of the derived results and their menu entries are in
// mainframe_params.cpp; the retained-cavity and surface-folding commands in cavitycmds.cpp.
#include "platform/base/pathhelp.h"
#include "view/app/cavitycmds.h"
#include "view/app/criteriadlgs.h"
#include "view/app/docexports.h"
#include "view/app/exportresultcmd.h"
#include "view/app/femwizard.h"
#include "view/app/flowtrackdlg.h"
#include "view/app/mainframe.h"
#include "view/app/postview.h"
#include "view/app/realshapecmds.h"
#include "view/app/sensordlg.h"

#include "common/controls/spinctrl.h"
#include "common/controls/tnedit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "view/app/outputbar.h"
#include "view/app/postdoc.h"
#include "view/app/resultbars.h"
#include "view/app/setupdlgs.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/document/anicon.h"
#include "view/document/preference.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QAbstractEventDispatcher>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

namespace tn::view {

using namespace tn::ui;

namespace {

double ReadNumber(const QString& text) {
    // The C library's reading: what is no number reads as 0.
    return std::strtod(text.trimmed().toStdString().c_str(), nullptr);
}

void SetTextIfChanged(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->text() != text) e->setText(text);
}

// Derived final results with a parameter step before they are loaded.
bool NeedsParameterStep(int type) {
    switch (type) {
    case FinalType::kCombinedDefect:
    case FinalType::kProbabilisticDefect:
    case FinalType::kMicrostructureLength:
    case FinalType::kVickersHardness:
    case FinalType::kTensileStrength:
    case FinalType::kElongation:
    case FinalType::kSdas:
    case FinalType::kSoldering:
    case FinalType::kLeak:
        return true;
    default:
        return false;
    }
}

} // namespace

QWidget* CMainFrame::CreateResultPane(int id) {
    if (id == ID_PANE_FINAL) return new CRltABar(this);
    if (id == ID_PANE_PROGRESS) return new CRltBBar(this);
    if (id == ID_PANE_ENTITY) return new COutputBar(this);
    return nullptr;
}

CRltABar* CMainFrame::FinalResultBar() const {
    return qobject_cast<CRltABar*>(PaneWindow(ID_PANE_FINAL));
}

CRltBBar* CMainFrame::ProgressResultBar() const {
    return qobject_cast<CRltBBar*>(PaneWindow(ID_PANE_PROGRESS));
}

COutputBar* CMainFrame::OutputBar() const {
    return qobject_cast<COutputBar*>(PaneWindow(ID_PANE_ENTITY));
}

CTQPostDoc* CMainFrame::ActivePostDoc() const {
    if (auto* doc = dynamic_cast<CTQPostDoc*>(GetActiveDocument())) return doc;
    return dynamic_cast<CTQPostDoc*>(GetActivePostDoc());
}

int CMainFrame::HasIsolatedVolumeTab() const {
    const COutputBar* bar = OutputBar();
    return bar ? bar->HasIsolatedVolumeTab() : 0;
}

void CMainFrame::FillIsolatedVolumeList() {
    if (COutputBar* bar = OutputBar()) bar->FillIsolatedVolumeList();
}

void CMainFrame::FillSensorList() {
    if (COutputBar* bar = OutputBar()) bar->FillLists();
}

// ---- notifications ---------------------------------------------------------------------------------

void CMainFrame::RefreshResultPanes(CTQPostDoc* doc) {
    if (CRltBBar* progress = ProgressResultBar()) {
        progress->m_bRefreshing = 1;
        progress->FillTypeCombo(doc);
        progress->ResetList(doc);
        progress->m_bRefreshing = 0;
        progress->update();
        progress->List()->viewport()->update();
    }
    if (CRltABar* final = FinalResultBar()) {
        final->FillCycleCombo(doc);
        final->FillResultFolders(doc);
    }
}

void CMainFrame::ApplyAnimationControls(CTQPostDoc* doc) {
    if (!doc || !doc->m_pAniController) return;
    CAniCon& c = *doc->m_pAniController;
    if (auto* slider = qobject_cast<QSlider*>(ToolbarControl(32787))) {
        const QSignalBlocker block(slider);
        const int top = std::max(0, c.GetCount() - 1);
        if (slider->minimum() != 0 || slider->maximum() != top) slider->setRange(0, top);
        if (slider->value() != c.GetCurrent()) slider->setValue(c.GetCurrent());
    }
    SetTextIfChanged(ToolbarControl(32838),
                     QString::fromStdString(tn::FormatC("%3.4f", double(c.GetValue()))));
    SetTextIfChanged(ToolbarControl(32844),
                     QString::fromStdString(tn::FormatC("%3.2f", double(c.GetPercent()))));
}

void CMainFrame::UpdateFromDocument(CTQPostDoc* doc, int code) {
    COutputBar* output = OutputBar();
    CResultProject* p = theResultProject;
    auto sectionSpinRange = [&] {
        if (!doc || !p || !p->mesh) return;
        const int axis = doc->m_section.Axis();
        if (axis < 0 || axis > 2) return;
        if (auto* spin = qobject_cast<CTnSpinButtonCtrl*>(ToolbarControl(32894)))
            spin->SetRange(0, p->mesh->Count(axis) + 1);
    };
    switch (code) {
    case 0:
        if (output && doc) {
            output->SetEntityChecks(doc->m_pEntityVisible);
            output->SetSensorChecks(doc->m_pSensorShown);
        }
        break;
    case 1:
        sectionSpinRange();
        break;
    case 2:
        RefreshSectionFields();
        break;
    case 3:
        if (doc && p && doc->m_section.Axis() >= 0 && doc->m_section.Axis() <= 2) {
            sectionSpinRange();
            SetTextIfChanged(
                ToolbarControl(32831),
                QString::fromStdString(tn::FormatC("%f", double(doc->m_section.Cut(doc->m_section.Axis())))));
            SendOwnerMessage(this, 32859, 0, 0);
        }
        break;
    case 4:
        SendOwnerMessage(this, 32859, 0, 0);
        break;
    case 5:
    case 8:
        ApplyAnimationControls(doc);
        RefreshResultPanes(doc);
        RefreshFlowTrackingDialog();
        break;
    case 6:
        if (output && doc) output->SetEntityChecks(doc->m_pEntityVisible);
        break;
    case 7:
        if (output && doc) output->SetSensorChecks(doc->m_pSensorShown);
        break;
    case 9:
        // The continuous animation takes the preference's step count in a newly read project.
        if (p) p->animationStep = std::max(1, CPreference::Instance().m_nTotalFrame);
        RefreshResultPanes(doc);
        SetPaneText(0, LoadString(IDS_READY_TEXT));
        break;
    case 10:
        CloseToolWindows();
        break;
    default:
        if (output) output->FillEjectPinList();
        break;
    }
    ApplyFieldStates();
}

// ---- result selection ---------------------------------------------------------------------------

int CMainFrame::PrepareResultParameters(int type, int kind, CTQPostDoc* doc) {
    if (kind == MainType::kProgress) return type >= 0 ? 1 : 0;
    if (!NeedsParameterStep(type)) return 1;
    StopViews();
    bool confirmed = false;
    switch (type) {
    case FinalType::kCombinedDefect: {
        std::string description;
        confirmed = EditCombinedDefectArgs(theResultProject, settings_, tn::GetProgramFolder(), &description, this);
        if (confirmed && doc) doc->SetProcessOutputPath(FinalType::kCombinedDefect, description);
        break;
    }
    case FinalType::kProbabilisticDefect:
        confirmed = EditQSPSettings();
        break;
    case FinalType::kMicrostructureLength:
    case FinalType::kSdas:
        confirmed = SetMicrostructureParameters(type == FinalType::kMicrostructureLength ? 0 : 1);
        break;
    case FinalType::kVickersHardness:
    case FinalType::kTensileStrength:
    case FinalType::kElongation:
        confirmed = SetMechanicalParameters(type - FinalType::kVickersHardness);
        break;
    case FinalType::kSoldering:
        confirmed = EditSolderingArgs(theResultProject, this);
        break;
    case FinalType::kLeak:
        confirmed = EditLeakArgs(theResultProject, this);
        break;
    default:
        break;
    }
    if (!confirmed) return 0;
    // The same final result is not read twice: the document forgets it so that the new
    // parameters take effect.
    if (doc) doc->ClearResult();
    return 1;
}

int CMainFrame::SelectResult(int kind, int type, int frame, int cycle) {
    CTQPostDoc* doc = ActivePostDoc();
    if (!doc) return 0;
    if (!PrepareResultParameters(type, kind, doc)) return 0;
    doc->UpdateAllViews(nullptr, MakeHint(kHintStopPlayback));
    if (!doc->SetCurrentResult(type, kind, frame, cycle)) return 0;
    SetPaneText(0, LoadString(IDS_READY_TEXT));
    return 1;
}

// ---- animation -------------------------------------------------------------------------------

void CMainFrame::SetAnimationSteps(int count) {
    CResultProject* p = theResultProject;
    if (!p || count < 2 || count == p->animationStep + 1) return;
    CTQPostDoc* doc = ActivePostDoc();
    CAniCon* c = doc ? doc->m_pAniController.get() : nullptr;
    const float value = c ? c->GetValue() : 0.0f;
    p->animationStep = count - 1;
    CPreference::Instance().m_nTotalFrame = count - 1;
    if (auto* slider = qobject_cast<QSlider*>(ToolbarControl(32787))) {
        const QSignalBlocker block(slider);
        slider->setRange(0, count);
    }
    if (c) c->SetValue(value);
    SendOwnerMessage(this, 32899, 0, 0);
}

void CMainFrame::OnAnimationOptions() {
    StopViews();
    CTQPostDoc* doc = ActivePostDoc();
    CResultProject* p = theResultProject;
    CSetMovieDlg dlg(this);
    if (doc && doc->m_pAniController)
        dlg.m_nDivide = doc->m_pAniController->GetCount() - 1;
    else
        dlg.m_nDivide = p ? p->animationStep : CPreference::Instance().m_nTotalFrame;
    dlg.m_bDivideReadOnly = doc && doc->m_nMainType == MainType::kProgress ? 1 : 0;
    dlg.m_nFps = std::clamp(p ? int(p->playbackRate) : 10, 1, 50);
    if (dlg.DoModal() != IDOK) return;
    SetAnimationSteps(dlg.m_nDivide + 1);
    if (p) p->playbackRate = std::clamp(dlg.m_nFps, 1, 50);
}

void CMainFrame::OnPercentMessage(int delta) {
    CTQPostDoc* doc = ActivePostDoc();
    if (!doc || !doc->m_pAniController) return;
    CAniCon& c = *doc->m_pAniController;
    const float percent =
        float(ReadNumber(static_cast<QLineEdit*>(ToolbarControl(32844))->text())) - float(delta);
    // A spin press that does not reach another frame still moves one in its direction.
    if (c.SetPercent(percent) == 0) {
        if (-delta > 0)
            c.Next();
        else if (-delta < 0)
            c.Prev();
    }
}

// ---- section fields ----------------------------------------------------------------------------

void CMainFrame::SelectSectionCell(int index, int axis) {
    CTQPostDoc* doc = ActivePostDoc();
    CResultProject* p = theResultProject;
    if (!doc || !p || !p->mesh || axis < 0 || axis > 2) return;
    const int n = p->mesh->Count(axis);
    if (n <= 0) return;
    index = std::clamp(index, 0, n - 1);
    doc->m_section.SetCut(axis, p->mesh->GetCellCenter(index, axis));
    doc->m_section.UpdatePlaneMatrix();
    doc->m_section.SetFreeMode(0);
    RefreshSectionFields();
    doc->UpdateAllViews(nullptr, MakeHint(kHintRedraw));
}

void CMainFrame::RefreshSectionFields() {
    CTQPostDoc* doc = ActivePostDoc();
    CResultProject* p = theResultProject;
    if (!doc || !p || !p->mesh) return;
    const int axis = doc->m_section.Axis();
    if (axis < 0 || axis > 2) return;
    const CMesh& m = *p->mesh;
    const int n = m.Count(axis);
    const float x = doc->m_section.Cut(axis);
    const float* node = m.NodeArray(axis);
    int index;
    if (x <= node[0])
        index = 0;
    else if (x >= node[n])
        index = n - 1;
    else
        index = m.FindCellIndex(x, axis);
    SetTextIfChanged(ToolbarControl(32831), QString::fromStdString(tn::FormatC("%.4f", double(x))));
    SetTextIfChanged(ToolbarControl(32832), QString::number(index + 1));
}

void CMainFrame::OnPositionMessage(int) {
    CTQPostDoc* doc = ActivePostDoc();
    CResultProject* p = theResultProject;
    if (!doc || !p || !p->mesh) return;
    const int axis = doc->m_section.Axis();
    if (axis < 0 || axis > 2) return;
    const float x = float(ReadNumber(static_cast<QLineEdit*>(ToolbarControl(32831))->text()));
    const CMesh& m = *p->mesh;
    const int n = m.Count(axis);
    const float* node = m.NodeArray(axis);
    int cell;
    if (x < node[0])
        cell = -1;
    else if (x >= node[n])
        cell = n; // beyond the model: held to the last cell
    else
        cell = m.FindCellIndex(x, axis);
    SelectSectionCell(cell, axis);
}

// ---- commands ---------------------------------------------------------------------------------

void CMainFrame::ApplyFieldStates() {
    // The slider and the animation fields follow the active view's document's controller.
    CTQPostDoc* viewDoc = GetActiveView() ? ActivePostDoc() : nullptr;
    const bool animated = viewDoc && viewDoc->m_pAniController;
    for (int id : {32787, 32838, 32844, 32869}) {
        QWidget* w = ToolbarControl(id);
        if (!w) continue;
        if (w->isEnabled() != animated) w->setEnabled(animated);
        if (!GetActiveView()) {
            if (auto* s = qobject_cast<QSlider*>(w); s && s->value() != 0) {
                const QSignalBlocker block(s);
                s->setValue(0);
            }
            SetTextIfChanged(w, "");
        }
    }
    // The section fields while the active document's section is on and not free.
    CTQPostDoc* doc = ActivePostDoc();
    const bool section = theResultProject && doc && doc->m_section.IsActive() && !doc->m_section.IsFreeMode();
    for (int id : {32831, 32832}) {
        QWidget* w = ToolbarControl(id);
        if (!w) continue;
        if (w->isEnabled() != section) w->setEnabled(section);
        if (!doc) SetTextIfChanged(w, "");
    }
}

void CMainFrame::RegisterResultCommands() {
    // The probabilistic defect field with its parameters, while final result 8 is shown.
    OnCommand(32864, [this] {
        if (CTQPostDoc* doc = ActivePostDoc()) DumpProbabilisticDefect(*doc, this);
    });
    OnUpdate(32864, [this](CCmdUI& ui) {
        const CTQPostDoc* doc = ActivePostDoc();
        ui.Enable(doc && doc->m_nMainType == MainType::kFinal &&
                  doc->m_nResultType == FinalType::kProbabilisticDefect);
    });

    RegisterParameterCommands();
    OnCommand(32870, [this] { RunFemExport(*this); });
    RegisterRealShapeCommands(*this);
    RegisterCavityCommands(*this);
    // "Export Result..." of the active result view.
    OnCommand(61638, [this] {
        if (auto* v = dynamic_cast<CTQPostView*>(GetActiveView())) ExportResult(*v);
    });
    OnUpdate(61638, [this](CCmdUI& ui) { ui.Enable(CanExportResult(dynamic_cast<CTQPostView*>(GetActiveView()))); });

    OnCommand(32950, [this] {
        if (!theResultProject) return;
        StopViews();
        ShowFlowTrackingDialog(this);
    });
    OnUpdate(32950, [](CCmdUI& ui) { ui.Enable(theResultProject != nullptr); });

    OnCommand(32825, [this] { ShowSensorDialog(this); });
    OnUpdate(32825, [](CCmdUI& ui) { ui.Enable(theResultProject != nullptr); });

    OnCommand(32839, [this] { OnAnimationOptions(); });
    OnUpdate(32839, [this](CCmdUI& ui) { ui.Enable(GetActiveView() != nullptr); });

    // The slider and the animation fields follow the active document's controller.
    OnCommand(32787, [this] {
        CTQPostDoc* doc = ActivePostDoc();
        auto* slider = qobject_cast<QSlider*>(ToolbarControl(32787));
        if (doc && doc->m_pAniController && slider) doc->m_pAniController->SetCurrent(slider->value());
    });
    // The toolbar fields are controls of their own: their rules run when the program falls
    // idle and after every document notification.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ApplyFieldStates(); });

    OnMessage(32899, [this](intptr_t, intptr_t) -> intptr_t {
        CTQPostDoc* doc = ActivePostDoc();
        if (doc && doc->m_pAniController)
            doc->m_pAniController->SetValue(
                float(ReadNumber(static_cast<QLineEdit*>(ToolbarControl(32838))->text())));
        return 0;
    });
    OnMessage(32898, [this](intptr_t delta, intptr_t) -> intptr_t {
        OnPercentMessage(int(delta));
        return 0;
    });
    OnMessage(32859, [this](intptr_t delta, intptr_t) -> intptr_t {
        OnPositionMessage(int(delta));
        return 0;
    });
    OnMessage(32860, [this](intptr_t, intptr_t) -> intptr_t {
        if (CTQPostDoc* doc = ActivePostDoc())
            SelectSectionCell(int(ReadNumber(static_cast<QLineEdit*>(ToolbarControl(32832))->text())) - 1,
                              doc->m_section.Axis());
        return 0;
    });
    OnMessage(WM_SECTION_STEP, [this](intptr_t delta, intptr_t) -> intptr_t {
        if (CTQPostDoc* doc = ActivePostDoc())
            SelectSectionCell(int(ReadNumber(static_cast<QLineEdit*>(ToolbarControl(32832))->text())) +
                                  int(delta) - 1,
                              doc->m_section.Axis());
        return 0;
    });
    OnMessage(32863, [this](intptr_t, intptr_t) -> intptr_t {
        RefreshSectionFields();
        return 0;
    });
}

} // namespace tn::view
