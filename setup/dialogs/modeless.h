// The pre-processor's modeless set-up dialogs (entity, gate, outlet, sensor, domain, mould,
// variable mesh, heat transfer, transparency): what the family shares on top of the shell's
// registry (platform/ui/modeless.h).
//
// Life of a member, from the opening command to its end:
//   command: made on first use, owner slot set (setOwnerSlot) -> Show (window made, OnInitDialog,
//   shown, made current: a previous exclusive dialog closes after the new one exists)
//   -> OK: apply(); refused (0) keeps it open; done (1) marks the active document modified, Close
//   -> Cancel, Escape (unless the member consumes it), the close box: Close; what an Apply
//      button applied stays
//   -> Close: onBeforeDestroy (window still there) -> window gone -> onAfterDestroy -> the object
//      deletes itself; the owner's pointer and the current pointer become null.
//
// Invariants:
//   1. no member keeps a document: every operation finds the active one afresh (ActiveProject);
//   2. members write the model in place and redraw the views after each visible change;
//   3. while a member that asks for set-up mode is open the main frame's control bars are
//      disabled, and they are enabled again when it closes (at onBeforeDestroy or
//      onAfterDestroy, as the member says);
//   4. a member that writes the model marks the document modified (a write that closing the
//      project would otherwise lose silently), OK included.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"

#include <functional>

class CMeshData;
class CTQGeomDoc;
class QKeyEvent;

namespace tn::setup {

// What the family needs of the program around it, set by the shell (empty: nothing happens).
struct ModelessHooks {
    // The project of the main frame's active document, or null.
    std::function<CTQGeomDoc*()> activeProject;
    // The property bar re-marks its entity rows from the selection / refills its entity list.
    std::function<void()> syncEntitySelection;
    std::function<void()> updateEntityList;
    // Every view of the active document redraws; empty: the framework's active document's.
    std::function<void()> redrawViews;
    // The active document's auxiliary axis shown (true) or hidden in its views.
    std::function<void(bool on)> auxiliaryAxis;
    // The active document's views take their cursor afresh (the main window has just become
    // active again under the mouse).
    std::function<void()> refreshViewCursors;
    // Told after the active document has been marked modified.
    std::function<void()> modified;
};
ModelessHooks& ModelessDialogHooks();

// The active document's project (null without one) and the framework's document over it.
CTQGeomDoc* ActiveProject();
// Every view of the active document redraws; nothing without one.
void RedrawActiveViews();
// The active document's modified flag is set (the framework's document, and its project's).
void MarkActiveDocumentModified();

// Set-up mode of the main frame: while on, its tool bars and panes are disabled.
void SetSetupMode(bool on);
bool InSetupMode();

// A project window's view is going: the current exclusive dialog closes, unless it is the
// entity set-up dialog, which lists whatever project becomes active next.
void CloseExclusiveOnViewGone();

// Editing modes a member switches the document into while it is open.
enum class EditingMode { None, Gate, Sensor, Entity };

class CModelessDialog : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    // When the set-up mode a member asks for ends.
    enum class SetupMode { None, UntilBeforeDestroy, UntilAfterDestroy };

    // `auxiliaryAxis`: the active document shows its auxiliary axis while the member is open
    // (off again, and the views redrawn, once onBeforeDestroy has run).
    CModelessDialog(int dialogId, tn::ui::ModelessKind kind, const QString& caption, int cx, int cy,
                    std::span<const tn::ui::DlgItem> items, SetupMode setupMode = SetupMode::None,
                    EditingMode editing = EditingMode::None, bool auxiliaryAxis = false);
    ~CModelessDialog() override;

    int GetDialogId() const override { return dialogId_; }
    // The opener's pointer to this dialog, cleared when the dialog goes; the dialog then
    // deletes itself when closed.
    void setOwnerSlot(tn::ui::IModelessDialog** slot) { SetOwnerPointer(slot, true); }

    // Takes the dialog's values into the model: 1 done, 0 refused (the dialog stays open).
    virtual int apply() { return 1; }
    // While the window still exists / after it has gone.
    virtual void onBeforeDestroy() {}
    virtual void onAfterDestroy() {}

protected:
    QWidget* CreateWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // A key pressed anywhere in the dialog before the control or the dialog sees it; true
    // when the member consumed it.
    virtual bool preTranslateKey(QWidget* target, QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Space activates the main window (the user goes on in the view) and is consumed: the gate
    // dialog's rule; with `refreshCursors` (the variable-mesh dialog) the active document's
    // views also take their cursor afresh. True when `event` was that key.
    static bool activateMainOnSpace(QKeyEvent* event, bool refreshCursors = false);
    // The active document's mesh data, or null.
    static CMeshData* ActiveMeshData();
    // Clears the mesh data's drawing flags `clear`, then sets `set`.
    static void SetDrawFlags(CMeshData& md, int clear, int set);

private:
    void OnClosing() final;
    void OnDestroyed() final;
    void LeaveSetupMode();

    int dialogId_;
    SetupMode setupMode_;
    EditingMode editing_;
    bool auxiliaryAxis_;
    bool inSetupMode_ = false;
    bool axisShown_ = false;
};

} // namespace tn::setup
