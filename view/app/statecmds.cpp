#include "view/app/statecmds.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/imagefile.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/report/reportdoc.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/reportdlg.h"
#include "view/app/strings.h"
#include "view/app/viewcommands.h"
#include "view/document/anicon.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"

#include <QImage>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace tn::view {

using namespace tn::ui;

namespace {

// The record the state dialog opens with: every frame of the animation at the project's rate.
StateAnimation DefaultAnimation(const CTQPostView& view) {
    const CTQPostDoc* doc = view.GetDocument();
    const int count = doc && doc->m_pAniController ? doc->m_pAniController->GetCount() : 0;
    const int fps = std::max(1, theResultProject ? int(theResultProject->animationStep) : 1);
    return {count, fps, 1, count};
}

// Runs the state dialog; false for Cancel.
bool EditAnimation(CTQPostView& view, StateAnimation& animation) {
    CStateInitDlg dlg(&view);
    dlg.m_nFrames = animation.frameTotal;
    dlg.m_nFps = animation.framePerSecond;
    dlg.m_nFirst = animation.frameBegin;
    dlg.m_nLast = animation.frameEnd;
    const CTQPostDoc* doc = view.GetDocument();
    dlg.m_bDivideReadOnly = doc && doc->m_nMainType == MainType::kProgress ? 1 : 0;
    if (dlg.DoModal() != IDOK) return false;
    animation = StateAnimation{dlg.m_nFrames, dlg.m_nFps, dlg.m_nFirst, dlg.m_nLast};
    return true;
}

// A failed snapshot is told as the capture tells it; the state is still saved.
void WriteSnapshot(CTQPostView& view, const std::string& snapshot) {
    view.PaintFrame();
    const QImage picture = view.Picture();
    if (!tn::ui::SaveImageFile(picture, snapshot, "JPG"))
        AfxMessageBox(QStringLiteral("The picture of the view could not be saved to %1.")
                          .arg(QString::fromStdString(snapshot)));
}

} // namespace

// ---- the commands ------------------------------------------------------------------------------

bool CanSaveState(const CTQPostView& view) {
    const CTQPostDoc* doc = view.GetDocument();
    return doc && (doc->m_nMainType != MainType::kNone || doc->m_pAniController);
}

void SaveStateDialog(CTQPostView& view) {
    const CTQPostDoc* doc = view.GetDocument();
    if (!doc || doc->m_nMainType == MainType::kNone || !doc->m_pAniController) return;
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    StateAnimation animation = DefaultAnimation(view);
    if (!EditAnimation(view, animation)) return;
    const QString path = GetSaveFileName(&view, "*.sta", "State File (*.sta)|*.sta||", OFN_OVERWRITEPROMPT);
    if (path.isEmpty()) return;
    QString error;
    // A state that cannot be written leaves any earlier file as it was; only the picture's
    // failure is told (as a capture tells it).
    SaveStateWithImage(view, path.toStdString(), &animation, &error);
    if (!error.isEmpty() && error.contains("picture")) AfxMessageBox(error);
}

bool SavePresetState(CTQPostView& view, const std::string& path, const StateAnimation& animation) {
    const std::string snapshot = StateSnapshotPath(path);
    WriteSnapshot(view, snapshot);
    CState state;
    state.Init();
    view.GetState(state);
    state.SetFilePath(path);
    state.SetMediaPath(snapshot, 1);
    state.m_aniState.frameTotal = animation.frameTotal;
    state.m_aniState.framePerSecond = animation.framePerSecond;
    state.m_aniState.frameBegin = animation.frameBegin;
    state.m_aniState.frameEnd = animation.frameEnd;
    // A preset applies to any result: its record carries no media paths.
    state.m_preState = 1;
    return state.SaveFile(path) == 1;
}

void SavePresetStateDialog(CTQPostView& view) {
    const CTQPostDoc* doc = view.GetDocument();
    if (!doc || doc->m_nMainType == MainType::kNone || !doc->m_pAniController) return;
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    StateAnimation animation = DefaultAnimation(view);
    if (!EditAnimation(view, animation)) return;
    const QString path =
        GetSaveFileName(&view, "*.psta", "Preset State File (*.psta)|*.psta||", OFN_OVERWRITEPROMPT);
    if (path.isEmpty()) return;
    SavePresetState(view, path.toStdString(), animation);
}

bool LoadAndApplyState(CTQPostView& view, const std::string& path, int keepCamera) {
    CState state;
    state.Init();
    // CState::LoadFile sets the folder for its read and puts it back when the read fails.
    if (state.LoadFile(path) != 1) return false;
    view.ApplyState(state, 0, keepCamera);
    return true;
}

void LoadStateDialog(CTQPostView& view, int keepCamera) {
    const QString path =
        GetOpenFileName(&view, "*.psta", "Preset State File (*.psta)|*.psta|State File (*.sta)|*.sta|", 0);
    if (path.isEmpty()) return;
    LoadAndApplyState(view, path.toStdString(), keepCamera);
}

void RunAutoReportDialog(CTQPostView& view) {
    const std::string project = theResultProject ? theResultProject->GetPath() : std::string();
    const QString path =
        GetOpenFileName(&view, "*.arf", "Auto Report File (*.arf)|*.arf||", OFN_HIDEREADONLY);
    if (path.isEmpty()) return;
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    CReportDoc doc;
    if (doc.LoadFile(path.toStdString()) != 1) return;
    BuildOverviewReport(doc, 0, project, path.toStdString());
}

bool LoadStateIntoFrame(CMainFrame& frame, const std::string& path) {
    CState state;
    state.Init();
    if (state.LoadFile(path) != 1) return false;
    const std::string wanted = state.m_docState.path;
    if (theResultProject) {
        std::error_code e1, e2;
        const auto a = std::filesystem::weakly_canonical(wanted, e1);
        const auto b = std::filesystem::weakly_canonical(theResultProject->GetPath(), e2);
        if (wanted.empty() || e1 || e2 || a != b) {
            AfxMessageBox(IDS_RESULT_PATH_INVALID);
            return false;
        }
    } else if (wanted.empty() || !frame.openProject || !frame.openProject(wanted)) {
        AfxMessageBox(IDS_RESULT_PATH_INVALID);
        return false;
    }
    auto* view = dynamic_cast<CTQPostView*>(frame.GetActiveView());
    if (!view) return false;
    view->ApplyState(state, 1, 0);
    return true;
}

void LoadStateCommand(CMainFrame& frame) {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    const QString path = GetOpenFileName(&frame, "*.sta", "State File (*.sta)|*.sta||", OFN_OVERWRITEPROMPT);
    if (path.isEmpty()) return;
    LoadStateIntoFrame(frame, path.toStdString());
}

void RegisterStateCommands(CTQPostView& view) {
    CTQPostView* v = &view;
    view.OnCommand(ID_SAVE_STATE, [v] { SaveStateDialog(*v); });
    view.OnCommand(ID_SAVE_PRESET_STATE, [v] { SavePresetStateDialog(*v); });
    view.OnCommand(ID_LOAD_STATE_FILE, [v] { LoadStateDialog(*v, 0); });
    view.OnCommand(ID_LOAD_STATE_KEEP_CAMERA, [v] { LoadStateDialog(*v, 1); });
    view.OnCommand(ID_RUN_AUTO_REPORT_FILE, [v] { RunAutoReportDialog(*v); });
    const auto canSave = [v](CCmdUI& ui) { ui.Enable(CanSaveState(*v)); };
    view.CCmdTarget::OnUpdate(ID_SAVE_STATE, canSave);
    view.CCmdTarget::OnUpdate(ID_SAVE_PRESET_STATE, canSave);
    view.CCmdTarget::OnUpdate(ID_LOAD_STATE_KEEP_CAMERA, [](CCmdUI& ui) { ui.Enable(true); });
}

} // namespace tn::view
