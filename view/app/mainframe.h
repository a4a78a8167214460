// tnview's main window: a tabbed workspace of result windows with the menu bar, seven
// toolbars (with the animation and section fields), four docking panes (final results,
// progress results, entities, viewpoints), a status bar with the progress pane, and the
// logo the views draw. It restores and saves its layout, switches to full screen, owns the
// result-folder watcher, and handles the commands that concern the whole program.
//
// Layout in the settings store, section "Settings":
//   | value                 | holds                                                   |
//   | VersionUI             | the interface version text of the program that saved it |
//   | tnview CommandBar     | which toolbars are where and shown                      |
//   | tnview DockingPane    | the docking panes                                       |
//   | WindowPlacement       | the window's place and size                             |
// A layout saved by another interface version is ignored: the program starts with its
// built-in layout (the window placement is still restored).
#pragma once

#include "platform/ui/mdiframe.h"
#include "view/app/postdoc.h"
#include "view/results/messagetarget.h"
#include "view/results/postservices.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEventDetector;
class CTnEdit;
class CTnSpinButtonCtrl;
class QSlider;

namespace tn {
class CMLInterface;
class SettingsStore;
} // namespace tn

namespace tn::view {

class COutputBar;
class CRltABar;
class CRltBBar;
class CViewportBar;

class CMainFrame : public tn::ui::CMDIFrameWnd,
                   public IResultHost,
                   public IMessageTarget,
                   public IPostDocFrame {
    Q_OBJECT
public:
    enum : int {
        ID_PANE_FINAL = 32952,
        ID_PANE_PROGRESS = 32953,
        ID_PANE_ENTITY = 32954,
        ID_PANE_VIEWPOINT = 32955,
        ID_INDICATOR_PROGRESS = 32956,
        kFolderChanged = 1147,
    };
    // `settings`: the program's settings store (layout), owned by the caller.
    explicit CMainFrame(tn::SettingsStore* settings);
    ~CMainFrame() override;

    // Builds the window (status bar, command bars, panes, logo) and restores the saved layout.
    // False when a part could not be made.
    bool LoadFrame();

    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    // Set and cleared by the views while printing (the layout is then not saved).
    void SetPrintPreviewLayout(bool on) { printPreviewLayout_ = on; }
    bool InPrintPreviewLayout() const { return printPreviewLayout_; }

    CViewportBar* ViewportBar() const;
    QWidget* PaneWindow(int paneId) const;
    // The toolbar field of a control id (32838, 32844, 32869, 32831, 32893, 32832, 32894,
    // 32787), or null.
    QWidget* ToolbarControl(int id) const;

    int LogoWidth() const { return logoWidth_; }
    int LogoHeight() const { return logoHeight_; }
    const std::vector<uint8_t>& LogoPixels() const { return logo_; }

    // Opens a result project and loads the model project's viewpoints beside it (the
    // application's way of opening a file). Set by the application.
    std::function<bool(const std::string& path)> openProject;
    // The language chooser of the program (set by the application).
    tn::CMLInterface* languageChooser = nullptr;
    // The help file and the way documents are opened (tests replace the opener).
    static QString HelpFilePath(const QString& programFolder, const QString& languageName);
    static QString UserLanguageName();
    std::function<bool(const std::string& path)> openWithDesktop;

    // A notification of the documents (codes below 1024) or of the views and panes.
    void UpdateFromDocument(int code) override;

    // ---- result selection, tools, the animation and section fields (mainframe_results.cpp)
    // A document's notification (the document's codes 0 to 11 and the panes' own).
    void UpdateFromDocument(CTQPostDoc* doc, int code) override;
    int HasIsolatedVolumeTab() const override;
    void FillIsolatedVolumeList() override;
    // Selects a result in the active document: kind 0 final, 1 progress. The parameter step
    // of a derived result runs first; 1 when the document shows the result.
    int SelectResult(int kind, int type, int frame, int cycle);
    // 1 when the result may be loaded (a confirmed parameter step clears the shown result so
    // it is read again), 0 when its step was cancelled or is not in this build.
    int PrepareResultParameters(int type, int kind, CTQPostDoc* doc);
    // The continuous animation's step count + 1 (slider range, "TotalFrame").
    void SetAnimationSteps(int count);
    // The section to the centre of cell `index` (held to the mesh) on `axis`.
    void SelectSectionCell(int index, int axis);
    void RefreshSectionFields();
    // Both result panes for `doc` (null empties them).
    void RefreshResultPanes(CTQPostDoc* doc);
    CTQPostDoc* ActivePostDoc() const;
    // The rules of the animation and section fields (enabled, emptied); run when idle.
    void ApplyFieldStates();
    CRltABar* FinalResultBar() const;
    CRltBBar* ProgressResultBar() const;
    COutputBar* OutputBar() const;

    // IResultHost: the open sequence of a result project.
    void StopFolderWatcher() override;
    void StartFolderWatcher(const std::string& directory) override;
    void CloseDocumentWindows() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetApplicationTitle(const std::string& title) override;
    void AddToRecentFiles(const std::string& path) override;
    void NewResultDocument() override;
    void FillSensorList() override;
    void LoadViewState(const std::string& path) override;
    CEventDetector& FolderWatcher() { return *watcher_; }

    // IMessageTarget: the folder watcher posts from its own thread.
    bool IsWindow() const override { return alive_; }
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int FolderChangeCount() const { return folderChanges_; }

    // The application's recent-file list and new-document request (set by the application).
    std::function<void(const std::string& path)> addRecentFile;
    std::function<void()> newDocument;

protected:
    void OnEnable(bool enabled) override;
    QWidget* OnCreateControl(int toolbarId, int id) override;
    QMenu* OnCreateSplitMenu(int toolbarId, int id) override;
    void OnToolBarVisibilityChanged(QToolBar* bar, bool visible) override;
    QWidget* OnCreatePaneWindow(int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    bool CreateCommandBars();
    bool InstallDockingPanes();
    void LoadLogo();
    void RegisterCommands();
    void OnOpenProject();
    void OnPreference();
    void OnHelpContents();
    void OnBackgroundColor();
    void TogglePane(int paneId);
    void StopViews();
    void RegisterResultCommands();
    QWidget* CreateResultPane(int id);
    void OnAnimationOptions();
    void OnPercentMessage(int delta);
    void OnPositionMessage(int delta);
    void ApplyAnimationControls(CTQPostDoc* doc);

    tn::SettingsStore* settings_;
    std::unique_ptr<CEventDetector> watcher_;
    QPointer<CViewportBar> viewportBar_;
    std::map<int, QPointer<QWidget>> paneWindows_;
    std::map<int, QWidget*> controls_;
    std::map<int, QAction*> controlActions_;
    std::map<int, QMenu*> splitMenus_;
    std::vector<uint8_t> logo_;
    int logoWidth_ = 0, logoHeight_ = 0;
    bool fullScreen_ = false;
    bool printPreviewLayout_ = false;
    bool alive_ = true;
    int waitCursors_ = 0;
    int folderChanges_ = 0;

    // ---- result-folder follow-up, refresh, conversion, closing (mainframe_follow.cpp)
public:
    // With a folder: the watcher watches it (subtree, message 1147 to this frame) and starts
    // when it can and is not running; returns 0. With null or an empty folder: a running
    // watcher is stopped and waited for (at most about 500 ms), returning 1; else 0.
    int SetAutoRefresh(const char* folder);
    // The project's lists read again and the active document's result reloaded; reports that
    // arrive meanwhile make one more refresh after it, never a refresh inside it.
    void RefreshProject() override;
    // The last result window closed: panes emptied, the project deleted, the watcher stopped.
    void CloseProject();
    // Completed refreshes (each one a re-read of the folder).
    int RefreshCount() const { return refreshCount_; }
    // While held (a job reads the project on another thread), folder reports wait; the last
    // release makes the one refresh that came meanwhile.
    void HoldRefresh() { ++refreshHeld_; }
    void ReleaseRefresh() {
        if (--refreshHeld_ == 0 && refreshAgain_) RefreshProject();
    }

private:
    void RegisterFollowCommands();
    void OnFolderChanged();
    void OnAutoRefresh();
    void OnConvert();
    // The result set of `project` copied to `folder` and the copy converted and opened.
    void ConvertIntoCopy(const std::string& project, const std::string& folder, int toPacked);
    void CloseToolWindows();
    std::atomic<bool> folderReportQueued_{false};
    bool refreshing_ = false;
    bool refreshAgain_ = false;
    int refreshHeld_ = 0;
    int refreshCount_ = 0;

    // ---- parameter steps of final results 8, 15, 19 to 22 (mainframe_params.cpp)
public:
    // Each: false without an open project or when the dialog is left with Cancel/Exit
    // (nothing changed); true once the project holds the new parameters.
    bool EditQSPSettings();
    bool SetMechanicalParameters(int tab);     // tabs 0, 1, 2: results 19, 20, 21
    bool SetMicrostructureParameters(int tab); // tabs 0, 1: results 15, 22

private:
    void RegisterParameterCommands();
};

} // namespace tn::view
