// CMainFrame: tnsetup's one top-level window, the tabbed workspace of the project windows
// with its menus, toolbars, status bar and three docking panes:
//   59435 "Property"  (CPropertyBar)  docked at the bottom, 150 x 150
//   59434 "Modules"   (CSwitchBar)    docked at the left,   225 x 100
//   59436 "Viewpoint" (CViewportBar)  docked at the right,  200 x 120
// The layout (command bars, panes, window placement) is kept in "Settings" under the
// interface version's rule of the MDI frame; a close in full-screen mode or while printing
// keeps only the placement.
//
// Pane integrity: the panes show the attached document, the project of the active window
// (AttachActiveDocument when a window becomes active, DetachActiveDocument when its document
// goes); the last project window to close empties the lists.
//
// Files dropped on the window: when every file is an STL file they are imported, in drop
// order, into the active project (none: a new one), but only while it has no mesh;
// otherwise every ".gsc"/".gscx" file is opened and the others are ignored.
#pragma once

#include "platform/ui/mdiframe.h"
#include "platform/ui/modeless.h"

#include <functional>
#include <string>
#include <vector>

class CPinVentPool;
class QLineEdit;

namespace tn {
class CMLInterface;
class SettingsStore;
}

namespace tn::setup {

class CChildFrame;
class CGeomDocument;
class CPropertyBar;
class CSwitchBar;
class CViewportBar;

class CMainFrame : public tn::ui::CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(tn::SettingsStore* settings);
    ~CMainFrame() override;

    // Status bar, command bars, panes and the saved layout; false when a part failed.
    bool LoadFrame();

    // ---- pane integrity ----
    void AttachActiveDocument(CGeomDocument* doc);
    void DetachActiveDocument(CGeomDocument* doc);
    CGeomDocument* AttachedDocument() const { return attachedDoc; }
    // The model of `doc` changed: its lists are refilled when it is the attached one.
    void RefreshPanes(CGeomDocument* doc);
    // `doc` is going away.
    void DocumentGoing(CGeomDocument* doc);
    void LastProjectWindowClosed();

    // What a drop of these paths does (the window's drop event calls it).
    void OnDropFiles(const std::vector<std::string>& paths);

    // The cross-section position controls of the "Section" toolbar: messages 1126 (step by
    // `w`, 0 refreshes: StepSectionPosition), 1127 (cell step by `w`), 1128 (the typed
    // position), 1129 (the typed cell) on the active project window's section.
    void OnSectionMessage(int message, int w);
    void StepSectionPosition(int step) { OnSectionMessage(1126, step); }
    QLineEdit* positionEdit = nullptr; // 32872
    QLineEdit* cellEdit = nullptr;     // 32873
    QLineEdit* countEdit = nullptr;    // 32879

    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen; }

    // The application's ways of opening a project and making a new one.
    std::function<CGeomDocument*(const std::string& path)> openProject;
    std::function<CGeomDocument*()> newProject;

    // Called before the preference sheet opens on `doc`: the 3-D view stops its spin here.
    std::function<void(CGeomDocument* doc)> beforeModalSheet;

    // The entity-setting dialog ("Set Entity", made by its command on first use); its
    // Refresh refills its entity list.
    tn::ui::IModelessDialog* setEntityDialog = nullptr;

    // The application's language chooser (command 33141).
    tn::CMLInterface* languageChooser = nullptr;
    CPropertyBar* propertyBar = nullptr;
    CSwitchBar* switchBar = nullptr;
    CViewportBar* viewportBar = nullptr;
    std::vector<CChildFrame*> childFrames;
    CGeomDocument* attachedDoc = nullptr;
    bool fullScreen = false;
    bool printing = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QWidget* OnCreatePaneWindow(int id) override;
    QWidget* OnCreateControl(int toolbarId, int id) override;
    QMenu* OnCreateSplitMenu(int toolbarId, int id) override;
    void OnActiveChildChanged(tn::ui::CMDIChildWnd* child) override;

private:
    void RegisterCommands();
    void TogglePane(int id);
    void OnPreference();
    tn::SettingsStore* settings_;
};

// The one main frame (null before it is made and after it is gone).
extern CMainFrame* g_pMainFrame;

// The document of the main frame's active child frame, or null.
CGeomDocument* GetActiveGeomDoc();

// Pane integrity beside the main frame (both false without one): the entity-setting dialog
// refills its list (false when it does not exist), the property bar refills its vent list.
bool RefreshSetEntityDialog();
bool RefreshPinVentList(const CPinVentPool* vents);

// The frame's commands that open the modeless set-up dialogs it keeps (modelesscmds.cpp):
// 32820 "Set &Entity..." (enabled while the active project has an entity) and 32973
// "&Transparency" (the pop-up at the mouse cursor); and what that family needs of the shell.
void RegisterModelessCommands(CMainFrame& frame);

} // namespace tn::setup
