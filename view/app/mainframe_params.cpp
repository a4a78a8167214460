// The main frame's parameter steps of the probabilistic defect (final type 8), the
// microstructure results (15, 22) and the mechanical results (19, 20, 21), and the
// "Re&sult Analysis" entries that reach them and the combined defect (7):
//   32788 "&Combined Defect Parameter..."      type 7, while it is available
//   32789 "&Probabilistic Defect Parameter..." type 8, while it is available
//   32818 "&Microstructure Parameter..."       15 or 22 (the shown one again, else the first
//                                              the project has)
//   32819 "M&echanical Property Parameter..."  the first of 19, 20, 21 the project has,
//                                              unless one of them is shown
// Each entry needs an open project and an active result document.
#include "view/app/mainframe.h"

#include "platform/ui/messagebox.h"
#include "view/analysis/criteria/processaction.h"
#include "view/app/paramdlgs.h"
#include "view/app/setupdlgs.h"
#include "view/document/globalhelpers.h"
#include "view/results/resultproject.h"

namespace tn::view {

using namespace tn::ui;

bool CMainFrame::EditQSPSettings() {
    CResultProject* p = theResultProject;
    if (!p) return false;
    StopViews();
    ProbabilisticDefectParams& d = p->probabilisticDefect;
    // -1 stands for the material's value, which the project's properties hold.
    auto property = [p](const char* key) { return p->properties ? p->properties->FloatOr(key, 0.0f) : 0.0f; };
    CSetQSP dlg(this);
    dlg.m_nDefectParameter = d.defectParameter;
    dlg.m_fDefectPotential = d.defectPotential;
    dlg.m_nProportion = d.proportionMode;
    dlg.m_fCriticalFraction = d.criticalVolumeFraction;
    dlg.m_fVolumeShrinkage =
        d.volumeShrinkage == -1.0f ? property("SOLIDIFICATION_SHRINKAGE") : d.volumeShrinkage;
    dlg.m_fFeedingRatio =
        d.feedingRatio == -1.0f ? property("CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL") : d.feedingRatio;
    dlg.m_fSqueezingRatio = d.partialSqueezingRatio;
    dlg.m_bRemoveDuringFilling = d.removeDefectDuringFilling;
    dlg.m_bUseSavedResult = d.useSavedResult;
    if (dlg.DoModal() != IDOK) return false;
    d.defectParameter = dlg.m_nDefectParameter;
    d.defectPotential = dlg.m_fDefectPotential;
    d.proportionMode = dlg.m_nProportion;
    d.criticalVolumeFraction = dlg.m_fCriticalFraction;
    d.volumeShrinkage = dlg.m_fVolumeShrinkage;
    d.feedingRatio = dlg.m_fFeedingRatio;
    d.partialSqueezingRatio = dlg.m_fSqueezingRatio;
    d.removeDefectDuringFilling = dlg.m_bRemoveDuringFilling;
    d.useSavedResult = dlg.m_bUseSavedResult;
    if (dlg.m_bUseSavedResult == 1 && !dlg.m_strSavedPath.empty()) d.savedResultPath = dlg.m_strSavedPath;
    if (CTQPostDoc* doc = ActivePostDoc())
        doc->SetProcessOutputPath(
            8, DescribeDefectParameters(8, p->combinedDefectArgs, d.defectParameter, d.defectPotential));
    return true;
}

bool CMainFrame::SetMechanicalParameters(int tab) {
    CResultProject* p = theResultProject;
    if (!p) return false;
    StopViews();
    CMechanicalParamDlg dlg(settings_, this);
    dlg.initialTab = tab;
    dlg.stopViews = [this] { StopViews(); };
    if (dlg.DoModal() != IDOK) return false;
    ApplyMechanicalSets(*p, dlg, tab);
    return true;
}

bool CMainFrame::SetMicrostructureParameters(int tab) {
    CResultProject* p = theResultProject;
    if (!p) return false;
    StopViews();
    CMicrostructureParamDlg dlg(settings_, GetUserDataFolder(), this);
    dlg.initialTab = tab;
    dlg.stopViews = [this] { StopViews(); };
    if (dlg.DoModal() != IDOK) return false;
    ApplyMicrostructureSets(*p, dlg, tab);
    return true;
}

void CMainFrame::RegisterParameterCommands() {
    auto shown = [this](std::initializer_list<int> types) {
        const CTQPostDoc* doc = ActivePostDoc();
        if (!doc || doc->m_nMainType != MainType::kFinal) return false;
        for (int t : types)
            if (doc->m_nResultType == t) return true;
        return false;
    };
    auto has = [](int type) {
        return theResultProject && theResultProject->IsResultAvailable(type, 0, 0) == 1;
    };
    auto ready = [this] { return theResultProject && ActivePostDoc(); };
    auto select = [this](int type) { SelectResult(0, type, 0, theResultProject->currentCycle); };

    for (int type : {7, 8}) {
        const int id = type == FinalType::kCombinedDefect ? 32788 : 32789;
        OnCommand(id, [=] {
            if (ready()) select(type);
        });
        OnUpdate(id, [=](CCmdUI& ui) { ui.Enable(ready() && has(type)); });
    }

    // The stored microstructure results are the length scale's inputs (type 15 stands for them).
    OnCommand(32818, [=, this] {
        if (!ready()) return;
        const CTQPostDoc* doc = ActivePostDoc();
        if (shown({15, 22}))
            select(doc->m_nResultType);
        else if (has(15))
            select(15);
        else if (has(22))
            select(22);
    });
    OnUpdate(32818, [=](CCmdUI& ui) { ui.Enable(ready() && (has(15) || has(22))); });

    OnCommand(32819, [=] {
        if (!ready() || shown({19, 20, 21})) return;
        for (int type : {19, 20, 21})
            if (has(type)) {
                select(type);
                return;
            }
    });
    OnUpdate(32819, [=](CCmdUI& ui) { ui.Enable(ready() && (has(19) || has(20) || has(21))); });
}

} // namespace tn::view
