/*
 * Runs the shared life of the set-up dialogs and their links to the active project. Opening takes
 * on what the constructor arguments ask for: disabled frame bars, an editing mode, the auxiliary
 * axis. The closing callbacks give these back in two stages, before and after the window goes,
 * with member flags noting which bars and axis are still held. The free functions reach the
 * project through one shared hook table and look it up afresh per call, so an open dialog follows
 * a change of active document.
 */
#include "setup/dialogs/modeless.h"

#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QToolBar>

namespace tn::setup {

namespace {

bool g_setupMode = false;

// The gate and sensor modes of the active project follow whether their dialog is open (the
// document recomputes them, its property bar's tab counting too); the views show the change.
void SetEditingDialogOpen(EditingMode mode, bool open) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || (mode != EditingMode::Gate && mode != EditingMode::Sensor)) return;
    if (mode == EditingMode::Gate) {
        doc->gateDialogOpen = open;
        // The flag is stored first because the update works the mode out from it; the property
        // bar's tab can keep the mode on after the dialog has closed.
        doc->UpdateGateEditMode();
    } else {
        doc->sensorDialogOpen = open;
        doc->UpdateSensorEditMode();
    }
    RedrawActiveViews();
}

} // namespace

ModelessHooks& ModelessDialogHooks() {
    // Built on first use and handed out by reference, so the shell and the tests fill in or reset
    // the same table.
    static ModelessHooks hooks;
    return hooks;
}

CTQGeomDoc* ActiveProject() {
    const ModelessHooks& h = ModelessDialogHooks();
    // Calling an empty std::function throws, so an unset hook is turned into a null project here.
    return h.activeProject ? h.activeProject() : nullptr;
}

void RedrawActiveViews() {
    // A set hook replaces the framework's redraw; the two are not run together.
    if (const ModelessHooks& h = ModelessDialogHooks(); h.redrawViews)
        h.redrawViews();
    else if (tn::ui::CDocument* doc = tn::ui::ActiveDocument())
        doc->UpdateAllViews(nullptr);
}

void MarkActiveDocumentModified() {
    if (tn::ui::CDocument* doc = tn::ui::ActiveDocument()) doc->SetModifiedFlag(true);
    if (CTQGeomDoc* project = ActiveProject()) project->SetModifiedFlag(true);
    if (ModelessDialogHooks().modified) ModelessDialogHooks().modified();
}

void SetSetupMode(bool on) {
    // Stored before the frame is looked up, so InSetupMode answers correctly even when there is no
    // main frame to disable.
    g_setupMode = on;
    auto* frame = qobject_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    if (!frame) return;
    for (QToolBar* bar : frame->ToolBars())
        bar->setEnabled(!on);
    for (QDockWidget* pane : frame->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        pane->setEnabled(!on);
}

bool InSetupMode() {
    return g_setupMode;
}

void CloseExclusiveOnViewGone() {
    tn::ui::IModelessDialog* current = tn::ui::CurrentModelessDialog();
    if (current && current->Kind() == tn::ui::ModelessKind::Exclusive && current->GetDialogId() != 129)
        current->Close();
}

CModelessDialog::CModelessDialog(int dialogId, tn::ui::ModelessKind kind, const QString& caption, int cx,
                                 int cy, std::span<const tn::ui::DlgItem> items, SetupMode setupMode,
                                 EditingMode editing, bool auxiliaryAxis)
    : Dialog(caption, cx, cy, items, tn::ui::MainWindow()), IModelessDialog(kind), dialogId_(dialogId),
      setupMode_(setupMode), editing_(editing), auxiliaryAxis_(auxiliaryAxis) {
    setModal(false);
}

CModelessDialog::~CModelessDialog() {
    // A dialog destroyed with its parent window (program end) leaves no disabled bars behind.
    LeaveSetupMode();
}

QWidget* CModelessDialog::CreateWindow() {
    Create();
    return this;
}

bool CModelessDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    // Keys reach the member's rules before any control takes them.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The flag records that this dialog took the mode, so a repeated call does not take it twice
    // and LeaveSetupMode knows whether there is anything to give back.
    if (setupMode_ != SetupMode::None && !inSetupMode_) {
        inSetupMode_ = true;
        SetSetupMode(true);
    }
    SetEditingDialogOpen(editing_, true);
    if (auxiliaryAxis_ && !axisShown_) {
        axisShown_ = true;
        if (ModelessDialogHooks().auxiliaryAxis) ModelessDialogHooks().auxiliaryAxis(true);
    }
    return true;
}

void CModelessDialog::OnOK() {
    // Any result other than 1 counts as a refusal. Nothing follows Close, since closing can end in
    // the dialog's own deletion.
    if (apply() != 1) return;
    MarkActiveDocumentModified();
    Close();
}

void CModelessDialog::OnCancel() {
    Close();
}

void CModelessDialog::LeaveSetupMode() {
    if (!inSetupMode_) return;
    inSetupMode_ = false;
    SetSetupMode(false);
}

void CModelessDialog::OnClosing() {
    onBeforeDestroy();
    if (setupMode_ == SetupMode::UntilBeforeDestroy) LeaveSetupMode();
    if (axisShown_) {
        axisShown_ = false;
        if (ModelessDialogHooks().auxiliaryAxis) ModelessDialogHooks().auxiliaryAxis(false);
        RedrawActiveViews();
    }
    if (editing_ == EditingMode::Entity && ModelessDialogHooks().syncEntitySelection)
        ModelessDialogHooks().syncEntitySelection();
}

void CModelessDialog::OnDestroyed() {
    if (setupMode_ == SetupMode::UntilAfterDestroy) LeaveSetupMode();
    // The window is gone: the document recomputes the modes from what is still open.
    SetEditingDialogOpen(editing_, false);
    onAfterDestroy();
}

// An override can meet one press twice: first through the filter with the focused control as
// target, then, if that control ignores it, through keyPressEvent with the dialog itself.
bool CModelessDialog::preTranslateKey(QWidget*, QKeyEvent*) {
    return false;
}

bool CModelessDialog::activateMainOnSpace(QKeyEvent* event, bool refreshCursors) {
    if (event->key() != Qt::Key_Space) return false;
    if (QWidget* main = tn::ui::MainWindow()) main->activateWindow();
    if (refreshCursors && ModelessDialogHooks().refreshViewCursors) ModelessDialogHooks().refreshViewCursors();
    return true;
}

CMeshData* CModelessDialog::ActiveMeshData() {
    CTQGeomDoc* doc = ActiveProject();
    return doc && doc->model.meshData ? doc->model.meshData.get() : nullptr;
}

void CModelessDialog::SetDrawFlags(CMeshData& md, int clear, int set) {
    // Clearing comes first, so a bit in both masks ends up set. Flags 6 with clear 2 and set 8
    // give 12.
    md.displayFlags = (md.displayFlags & ~clear) | set;
}

bool CModelessDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        preTranslateKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
        return true;
    return Dialog::eventFilter(watched, event);
}

void CModelessDialog::keyPressEvent(QKeyEvent* event) {
    if (preTranslateKey(this, event)) return;
    Dialog::keyPressEvent(event);
}

} // namespace tn::setup
