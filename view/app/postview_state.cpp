// The result view's post state: captured from the view, its document and the open result
// project (GetState) and applied back to them (ApplyState), and the stack of keys S and D.
//
// | part            | captured from                                  | applied to            |
// | WinState        | frame maximised/minimised, the client size     | the child frame size  |
// | ResState        | main type, result type, cycle, frame (0 final) | the shown result      |
// | ShowState       | m_showState, realShape from the project        | the same              |
// | LegendState     | the legend's state, segmented and inverse      | the same              |
// | PrefState       | background colour and gradient                 | the preferences       |
// | AniState        | frame, playback rate, count, range (-1: whole) | controller and range  |
// | ContourState    | the shown result's contour entry               | the same, via the doc |
// | ContourCurve    | the legend's curve type and parameter          | a new curve formula   |
// | VectorState     | the project's vector setting                   | the same, via the doc |
// | SectionState    | the document's section                         | the section           |
// | Transform       | m_transform                                    | the camera            |
// | EntityState     | m_pEntityVisible (N + 1)                       | with keepCamera only  |
// | DocState        | project path, result name, project name        | not applied           |
#include "view/app/mainframe.h"
#include "view/app/postview.h"
#include "view/app/viewcommands.h"
#include "view/document/anicon.h"
#include "view/document/formula.h"
#include "view/document/preference.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QMdiArea>

#include <algorithm>
#include <filesystem>

namespace tn::view {

namespace {

CMainFrame* MainFrame() {
    return dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
}

std::string ShownResultName(int mainType, int resultType) {
    if ((mainType != MainType::kFinal && mainType != MainType::kProgress) || resultType < 0)
        return "No Result";
    const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
    return mainType == MainType::kFinal ? names.GetFinalResultName(resultType)
                                        : names.GetProgressResultName(resultType);
}

} // namespace

CState& CTQPostView::GetState(CState& state) {
    CTQPostDoc* doc = GetDocument();
    const CResultProject* p = theResultProject;

    tn::ui::CMDIChildWnd* frame = GetParentFrame();
    state.m_winState.maximized = frame && (frame->isMaximized() || frame->isMinimized()) ? 1 : 0;
    state.m_winState.width = width();
    state.m_winState.height = height();

    const int mainType = doc ? doc->m_nMainType : -1;
    const int resultType = doc ? doc->m_nResultType : -1;
    state.m_resState.mainType = mainType;
    state.m_resState.resType = resultType;
    state.m_resState.cycle = p ? p->currentCycle : 0;
    state.m_resState.index = mainType == MainType::kFinal || !doc ? 0 : doc->m_nFrame;

    state.m_showState.Copy(m_showState);
    state.m_showState.realShape = p ? p->realShape.enabled : 0;

    if (doc) {
        state.m_legendState.Copy(doc->m_legend.m_state);
        state.m_legendState.contourSegmented = doc->m_bSegmented ? 1 : 0;
        state.m_legendState.contourInversed = doc->m_bInverse ? 1 : 0;
    }
    const CPreference& pref = CPreference::Instance();
    state.m_prefState.colBkgnd = pref.m_colBackground;
    state.m_prefState.gradBkgnd = pref.m_bGradient ? 1 : 0;

    const CAniCon* c = doc ? doc->m_pAniController.get() : nullptr;
    const int count = c ? c->GetCount() : 0;
    state.m_aniState.currFrame = c ? c->GetCurrent() : 0;
    state.m_aniState.framePerSecond = std::max(1, p ? p->playbackRate : 1);
    state.m_aniState.frameTotal = count;
    state.m_aniState.frameBegin = m_nPlayStart == -1 ? 1 : m_nPlayStart;
    state.m_aniState.frameEnd = m_nPlayEnd == -1 ? count : m_nPlayEnd;

    if (doc) {
        tagCONTOURINFO entry{};
        doc->ExchangeContourEntry(0, &entry);
        static_cast<tagCONTOURINFO&>(state.m_contourState) = entry;
        state.m_contourCurveState.type = doc->m_legend.m_nCurveType;
        state.m_contourCurveState.param1 = doc->m_legend.m_fCurveParam;
        CIVector v;
        doc->ExchangeVectorSetting(0, &v);
        CVectorState& s = state.m_vectorState;
        s.mode = v.mode;
        s.type = v.type;
        s.vof = v.vof;
        s.colorType = v.colorType;
        s.vecColor = v.vecColor;
        s.lengthType = v.lengthType;
        s.scaleType = v.scaleType;
        s.scaleFactor = v.scaleFactor;
        s.fixedLength = v.fixedLength;
        s.skipX = v.skipX;
        s.skipY = v.skipY;
        s.skipZ = v.skipZ;
        s.arrowType = v.arrowType;
        s.arrowRatio = v.arrowRatio;
        s.lineWidth = v.lineWidth;
        state.m_sectionState.Copy(doc->m_section.m_state);
        state.m_entityState.SetEntityFlags(doc->m_pEntityVisible.data(), int(doc->m_pEntityVisible.size()));
    }
    state.m_transform.Copy(m_transform);

    // Absolute: a project opened by a relative name would otherwise be looked for from wherever
    // the state is run later.
    std::error_code ec;
    const std::string path = p ? p->GetPath() : std::string();
    state.m_docState.path = path.empty() ? path : std::filesystem::absolute(path, ec).lexically_normal().string();
    state.m_docState.desc = ShownResultName(mainType, resultType);
    state.m_docState.title = p ? p->GetName() : std::string();
    return state;
}

bool CTQPostView::ApplyState(const CState& state, int applyRange, int keepCamera) {
    tn::ui::CMDIChildWnd* frame = GetParentFrame();
    CTQPostDoc* doc = GetDocument();
    CResultProject* p = theResultProject;
    if (!frame || !doc || !p) return false;

    // The result; a state of another project applies only what fits it.
    const int mainType = state.m_resState.mainType;
    if (mainType != MainType::kFinal && mainType != MainType::kProgress) return false;
    // A state without a cycle (made by hand or by an older writer) shows the current one.
    const int cycle = state.m_resState.cycle >= 1 ? state.m_resState.cycle : p->currentCycle;
    if (p->VersionNumber() > 10001 && cycle != p->currentCycle) p->SetCurrentCycle(cycle);
    const int progressFrames = int(p->cycleFrames.size());
    int frameIndex = 0;
    if (mainType == MainType::kProgress) {
        // A frame beyond those written shows the last one there is.
        frameIndex = std::clamp(state.m_resState.index, 0, std::max(0, progressFrames - 1));
    }
    if (!doc->SetCurrentResult(state.m_resState.resType, mainType, frameIndex, cycle)) return false;

    // Contour, vector and curve settings.
    tagCONTOURINFO entry = state.m_contourState;
    doc->ExchangeContourEntry(1, &entry);
    CIVector v;
    const CVectorState& s = state.m_vectorState;
    v.mode = s.mode;
    v.type = s.type;
    v.vof = s.vof;
    v.colorType = s.colorType;
    v.vecColor = s.vecColor;
    v.lengthType = s.lengthType;
    v.scaleType = s.scaleType;
    v.scaleFactor = s.scaleFactor;
    v.fixedLength = s.fixedLength;
    v.skipX = s.skipX;
    v.skipY = s.skipY;
    v.skipZ = s.skipZ;
    v.arrowType = s.arrowType;
    v.arrowRatio = s.arrowRatio;
    v.lineWidth = s.lineWidth;
    doc->ExchangeVectorSetting(1, &v);
    const CContourCurveState& curve = state.m_contourCurveState;
    doc->ApplyContourCurve(CreateFormula(curve.type, curve.param1), curve.type, curve.param1);

    if (keepCamera == 1) {
        const int n = std::min(state.m_entityState.GetCount(), int(doc->m_pEntityVisible.size()));
        std::copy_n(state.m_entityState.flags.begin(), n, doc->m_pEntityVisible.begin());
    }

    CPreference& pref = CPreference::Instance();
    pref.SetBackground(state.m_prefState.colBkgnd);
    pref.m_bGradient = state.m_prefState.gradBkgnd != 0;
    // The views clear to the new colour too (without the gradient the clear is the background).
    doc->UpdateAllViews(tn::ui::MakeHint(kHintPreferences));

    m_transform.Copy(state.m_transform);
    if (keepCamera == 1) {
        SetProjection();
    } else {
        CenterOnModel();
        FitToWindow();
    }

    // Playback: the rate, the range and the frame, held to the frames there are.
    const CAniState& a = state.m_aniState;
    p->playbackRate = std::clamp(a.framePerSecond, 1, 50);
    int moveTo = 0;
    if (mainType == MainType::kProgress) {
        const int last = progressFrames - 1;
        if (applyRange == 1) {
            // The range counts frames from 1 to their number, both ends recorded; a range past
            // either end is held to the frames there are.
            m_nPlayStart = std::clamp(a.frameBegin, 1, std::max(1, progressFrames));
            m_nPlayEnd = std::min(a.frameEnd, progressFrames);
        } else {
            m_nPlayStart = m_nPlayEnd = -1;
        }
        moveTo = std::clamp(a.currFrame, 0, std::max(0, last));
    } else {
        if (CMainFrame* main = MainFrame()) main->SetAnimationSteps(a.frameTotal);
        if (applyRange == 1) {
            m_nPlayStart = std::max(1, a.frameBegin);
            m_nPlayEnd = a.frameEnd;
        } else {
            m_nPlayStart = m_nPlayEnd = -1;
        }
        moveTo = std::clamp(a.currFrame, 0, std::max(0, a.frameTotal - 1));
    }
    if (doc->m_pAniController && doc->m_pAniController->GetCurrent() != moveTo)
        doc->m_pAniController->SetCurrent(moveTo);

    if (!doc->m_legend.m_state.IsEqual(state.m_legendState)) {
        doc->m_legend.m_state.Copy(state.m_legendState);
        doc->m_legend.BuildColorTexture();
    }
    const int inverse = state.m_legendState.contourInversed ? 1 : 0;
    doc->SetInverse(doc->m_nResultType == FinalType::kAirEntrapmentSequence ? !inverse : inverse);
    doc->m_bSegmented = state.m_legendState.contourSegmented ? 1 : 0;
    doc->m_legend.m_bBanded = doc->m_bSegmented;
    doc->m_legend.BuildColorTexture();
    doc->UpdateAllViews(tn::ui::MakeHint(kHintRedraw));

    m_showState.Copy(state.m_showState);
    if (p->realShape.enabled != state.m_showState.realShape)
        if (CMainFrame* main = MainFrame()) main->SendCommand(ID_ENABLE_REALSHAPE);

    if (state.m_winState.width < 10 || state.m_winState.height < 10) {
        frame->showMaximized();
    } else {
        SetClientSize(state.m_winState.width, state.m_winState.height);
    }

    if (!doc->m_section.m_state.IsEqual(state.m_sectionState)) {
        doc->m_section.Apply(state.m_sectionState, keepCamera == 0 ? 1 : 0);
        doc->m_section.m_bChanged = 1;
    }
    doc->NotifyMainFrame(2);
    doc->NotifyMainFrame(6);
    Invalidate(false);
    return true;
}

void CTQPostView::PushState(const CState& state) {
    if (!m_stateStack.empty() && m_stateStack.back()->IsEqual(state)) return;
    m_stateStack.push_back(std::make_unique<CState>(state));
}

void CTQPostView::PopState() {
    if (m_stateStack.empty()) return;
    const CState last = *m_stateStack.back();
    ApplyState(last, 0, 1);
    m_stateStack.pop_back();
}

} // namespace tn::view
