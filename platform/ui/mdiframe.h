// The main window of a multiple-document program and its child frames: a tabbed workspace
// (QMdiArea in tab mode), command bars (menu bar, toolbars with custom controls and split
// buttons, accelerators) built from tables of command ids, a status bar with panes by id,
// docking panes by id, the saved layout, the recent-file list and dropped files.
//
// Command route: the active child frame's view, its document, the child frame, the main
// frame, the application's target. The active child is the one opened or activated last that
// is still open, from the moment it opens, whatever window has the focus. Update rules run when the program
// falls idle after an event, before a menu shows, and on UpdateCommandUI; a command nobody handles is
// disabled.
//
// Menus are tables of MenuEntry: level 0 entries are the menu bar's popups, an entry of
// level n + 1 belongs to the last entry of level n; id 0 with a text is a popup, id 0 without
// one a separator. Several menus may be defined (by menu id); ShowMenu puts one on the bar.
//
// Layout: the command bars (which toolbars, where, shown or not), the docking panes and the
// window placement are saved and restored as three separate byte blocks, so that one can be
// kept while another is replaced. With a layout store (SetLayoutStore) they are kept in the
// program's settings under "Settings" beside "VersionUI", the interface version of the
// program that saved them: a layout saved by another version is ignored, so a new version
// starts with its built-in arrangement and overwrites the old one at its first close.
#pragma once

#include "platform/ui/cmdtarget.h"
#include "platform/ui/commandicons.h"
#include "platform/ui/document.h"
#include "platform/ui/ownermsg.h"

#include <QDockWidget>
#include <QKeyCombination>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace tn {
class SettingsStore;
}

namespace tn::ui {

class CRecentFileList;

enum : unsigned { MF_CHECKED = 0x1, MF_GRAYED = 0x2 };

struct MenuEntry {
    int level;
    int id;           // 0: popup (with text) or separator (without)
    const char* text; // "&Open Project\tCtrl+O"; the part after '\t' is the shortcut shown
    unsigned flags = 0;
};

struct Accelerator {
    QKeyCombination key; // Qt::CTRL | Qt::Key_O
    int id;
};

// Framework command ids.
enum : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_MRU_FILE1 = 57616,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_SEPARATOR = 0,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
};

// The command id of a menu item or toolbar action made from a menu table; 0 for none.
int CmdIdOf(const QAction* action);
// Gives an action of a menu built by hand (a dialog's context menu) its command id.
void SetCmdIdOf(QAction* action, int id);

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    // The frame shows exactly this view; the view's document becomes the frame's.
    void SetView(CView* view);
    CView* GetActiveView() const { return view_; }
    CDocument* GetActiveDocument() const { return view_ ? view_->GetDocument() : nullptr; }
    // The view that takes the frame's commands (the active pane of a split frame); the
    // frame's client stays as it is.
    void SetActiveView(CView* view) {
        view_ = view;
        AttachView(view);
    }
    // `view` belongs to this frame (a further pane) without becoming the active one.
    void AttachView(CView* view) {
        if (view) view->frame_ = this;
    }
    CDocTemplate* GetTemplate() const { return template_; }
    void SetTemplate(CDocTemplate* tmpl) { template_ = tmpl; }
    // Called before the frame is shown; false ends its creation.
    virtual bool PreCreateWindow() { return true; }
    // The frame's client around its first view: the view itself, or a splitter holding it.
    virtual QWidget* OnCreateClient(CView* view) { return view; }

private:
    QPointer<CView> view_;
    CDocTemplate* template_ = nullptr;
};

class CMDIFrameWnd : public QMainWindow, public CCmdTarget, public MessageTarget, public IDocFrameHost {
    Q_OBJECT
public:
    explicit CMDIFrameWnd(QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;
    // The program's main frame: the first frame made that still exists (null when none).
    static CMDIFrameWnd* MainFrame();
    // The window title names the active document: "<appTitle> - <document title>", or the
    // program's title alone with none (empty: the title is the program's own business).
    void SetTitleWithDocument(const QString& appTitle);
    void UpdateFrameTitle();

    // ---- command route ----
    void SetAppTarget(CCmdTarget* app) { app_ = app; }
    // Routes and runs command `id`; false when no target handles it.
    bool SendCommand(int id);
    // Runs the update route for `id`: the state its controls get.
    CCmdUI QueryCommand(int id);
    // Runs every update rule and applies the states to the controls.
    void UpdateCommandUI();
    // The shared action of command `id` (toolbars, accelerators), made on first use.
    QAction* CommandAction(int id);
    // Every control action of command `id` (menus, toolbars, accelerators).
    std::vector<QAction*> ActionsOf(int id) const;
    void SetCommandIcon(int id, const QIcon& icon);
    // The pictures of a program's commands (platform/ui/commandicons.h); the buttons keep
    // their commands' texts as tooltips.
    void SetCommandIcons(std::span<const CommandIcon> table);

    // ---- tabbed workspace ----
    QMdiArea* MdiClient() const { return mdi_; }
    CMDIChildWnd* MDIGetActive() const;
    std::vector<CMDIChildWnd*> ChildFrames() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    CMDIChildWnd* CreateChildFrame(CDocTemplate* tmpl, CDocument* doc) override;
    void SetTabsVisible(bool visible);
    bool TabsVisible() const { return tabsVisible_; }
    // A widget shown in place of the workspace (the print preview); null gives the workspace
    // back. The widget becomes a child of the frame's centre; the workspace and its windows
    // are kept as they are meanwhile.
    void SetWorkspaceReplacement(QWidget* widget);
    QWidget* WorkspaceReplacement() const { return replacement_; }

    // ---- menus ----
    void DefineMenu(int menuId, std::span<const MenuEntry> entries);
    void ShowMenu(int menuId);
    // The menu shown while no child frame is active (a child frame shows its template's).
    void SetDefaultMenu(int menuId) { defaultMenu_ = menuId; }
    int CurrentMenu() const { return currentMenu_; }
    // The first item of command `id` in menu `menuId`; null when none.
    QAction* FindMenuItem(int menuId, int id) const;
    // The top-level popups of a menu, in order.
    std::vector<QMenu*> MenuPopups(int menuId) const;
    // The menu that a split button or a view shows for a menu resource (popup `index`).
    QMenu* PopupMenu(int menuId, int index = 0) const;

    // ---- toolbars ----
    // Buttons are command ids, 0 a separator. `newRow` starts a new row in the area.
    QToolBar* AddToolBar(int id, const QString& title, std::span<const int> buttons, Qt::ToolBarArea area,
                         bool newRow);
    QToolBar* ToolBar(int id) const;
    std::vector<QToolBar*> ToolBars() const { return toolbarOrder_; }
    // Hides every toolbar (the menu bar stays) and brings back those shown before.
    void SetCommandBarsPreviewMode(bool preview);
    bool CommandBarsPreviewMode() const { return barsPreview_; }

    // ---- accelerators ----
    // The table's keys run their commands wherever the focus is in the window. So does every
    // other shortcut the menu on the bar shows after a tab ("&Save\tCtrl+S") when it is a
    // chord with Ctrl or Alt or a function key; a plain key shown there is left to the view
    // that handles it.
    void SetAccelerators(std::span<const Accelerator> table);

    // ---- status bar ----
    void SetIndicators(std::span<const int> ids);
    int CommandToIndex(int id) const;
    void SetPaneWidth(int index, int width);
    QRect GetItemRect(int index) const;
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    QWidget* StatusPane(int index) const;

    // ---- docking panes ----
    // A pane docked in `area` (with `size` as its first size), or below `below` when given.
    QDockWidget* CreatePane(int id, const QString& caption, Qt::DockWidgetArea area, QSize size,
                            QDockWidget* below = nullptr);
    QDockWidget* FindPane(int id) const;
    void ShowPane(int id);
    void ClosePane(int id);
    bool IsPaneClosed(int id) const;
    void SetPanesPreviewMode(bool preview);
    bool PanesPreviewMode() const { return panesPreview_; }

    // ---- layout ----
    QByteArray SaveCommandBarLayout() const;
    bool LoadCommandBarLayout(const QByteArray& data);
    // The panes' layout, with the names of the panes it was made for. Loading applies it only
    // to the same panes (false, and a line on stderr, for another set or damaged data); the
    // toolbars keep their layout.
    QByteArray SaveDockingLayout() const;
    bool LoadDockingLayout(const QByteArray& data);
    QByteArray SaveWindowPlacement() const { return saveGeometry(); }
    bool LoadWindowPlacement(const QByteArray& data) { return !data.isEmpty() && restoreGeometry(data); }

    // ---- saved layout with its interface version ----
    enum : int { kLayoutCommandBars = 1, kLayoutPanes = 2, kLayoutPlacement = 4, kLayoutAll = 7 };
    struct LayoutNames {
        const char* commandBars; // binary values of section "Settings"
        const char* panes;
        const char* placement;
    };
    // `settings` (owned by the caller, may be null: nothing is kept) and the interface version
    // text the program was built with ("1.2.3.4").
    void SetLayoutStore(tn::SettingsStore* settings, std::string versionText, LayoutNames names);
    // Restores the parts of `flags`; nothing, and false, unless "Settings"/"VersionUI" equals
    // the version text exactly. False also when a part was missing or unreadable.
    bool LoadLayout(int flags);
    // Writes "VersionUI", then the parts of `flags`; the caller saves the store.
    void SaveLayout(int flags);

    // ---- tab lock ----
    // While locked, clicks on the workspace's tabs are refused (a set-up dialog is open over
    // the active project).
    void SetTabsLocked(bool locked) { tabsLocked_ = locked; }
    bool TabsLocked() const { return tabsLocked_; }

    // ---- recent files and drops ----
    // The application's way of opening a file (recent entry or drop): true when opened.
    std::function<bool(const std::string& path)> openDocument;
    // Shows `list` in place of the menu item ID_FILE_MRU_FILE1 of every menu.
    void SetRecentFileList(CRecentFileList* list) { recent_ = list; }
    CRecentFileList* GetRecentFileList() const { return recent_; }
    void DragAcceptFiles(bool accept) { setAcceptDrops(accept); }
    // What a drop of files does: each local file is opened in turn.
    void OpenDroppedFiles(const QList<QUrl>& urls);
    // Opens a recent entry; a failed one is removed from the list.
    bool OpenRecentFile(int index);

    // ---- owner messages (toolbar edits and spins) ----
    void OnMessage(unsigned message, OwnerMessageHandler handler) {
        messages_.On(message, std::move(handler));
    }
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

signals:
    // A child frame became active, or the last one went (null).
    void activeChildChanged(CMDIChildWnd* child);

protected:
    // The frame is disabled while a modal window owns the input and enabled afterwards.
    virtual void OnEnable(bool enabled) { (void)enabled; }
    // A custom control for command `id` on toolbar `toolbarId`; null: an ordinary button.
    virtual QWidget* OnCreateControl(int toolbarId, int id) {
        (void)toolbarId, (void)id;
        return nullptr;
    }
    // The drop-down of a split button for command `id`; null: an ordinary button.
    virtual QMenu* OnCreateSplitMenu(int toolbarId, int id) {
        (void)toolbarId, (void)id;
        return nullptr;
    }
    virtual void OnToolBarVisibilityChanged(QToolBar* bar, bool visible) { (void)bar, (void)visible; }
    // The window of pane `id`, asked for when the pane is about to show without one.
    virtual QWidget* OnCreatePaneWindow(int id) {
        (void)id;
        return nullptr;
    }
    // The active child changed (menus are switched before this is called).
    virtual void OnActiveChildChanged(CMDIChildWnd* child) { (void)child; }

    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString appTitle_;
    void Activated(QMdiSubWindow* window);
    bool IsOpenChild(CMDIChildWnd* child) const;
    void RunCommand(int id);
    void ApplyState(QAction* action, const CCmdUI& ui);
    void UpdateMenu(QMenu* menu);
    void RefreshRecentItems(QMenu* menu);
    bool RouteThroughTargets(int id, CCmdUI* ui);
    void EnsurePaneWindow(int id);
    QStringList PaneNames() const;
    void BindShownShortcuts();
    QAction* MnemonicAccelerator(QObject* watched, QEvent* e) const;

    QMdiArea* mdi_;
    QStackedWidget* centre_;
    QPointer<QWidget> replacement_;
    QPointer<QMdiSubWindow> activeBeforeReplacement_;
    CCmdTarget* app_ = nullptr;
    std::map<int, QAction*> commandActions_;
    std::multimap<int, QPointer<QAction>> allActions_;
    struct MenuSet {
        std::vector<QMenu*> popups;
    };
    std::map<int, MenuSet> menus_;
    int currentMenu_ = -1;
    int defaultMenu_ = -1;
    // The keys the accelerator table binds, and the window's actions of the other keys the
    // menu on the bar shows (key -> action).
    std::map<int, QAction*> accelerated_;
    std::map<int, QAction*> shownShortcuts_;
    // Of those, the keys of the bar's menus' mnemonics (key -> action).
    std::map<int, QPointer<QAction>> mnemonicAccelerators_;
    std::map<int, QToolBar*> toolbars_;
    std::vector<QToolBar*> toolbarOrder_;
    std::map<QToolBar*, bool> barsBeforePreview_;
    bool barsPreview_ = false;
    std::vector<int> indicators_;
    std::vector<QLabel*> statusPanes_;
    std::map<int, QDockWidget*> panes_;
    std::map<int, bool> panesBeforePreview_;
    bool panesPreview_ = false;
    bool tabsVisible_ = true;
    bool tabsLocked_ = false;
    tn::SettingsStore* layoutStore_ = nullptr;
    std::string layoutVersion_;
    LayoutNames layoutNames_{};
    CRecentFileList* recent_ = nullptr;
    MessageMap messages_;
    bool idleDirty_ = true;
    QPointer<CMDIChildWnd> lastActive_;
    // The child that takes the commands, and the order the children were active in (the
    // latest last): the next active one when it closes.
    QPointer<CMDIChildWnd> active_;
    std::vector<QPointer<CMDIChildWnd>> history_;
};

// The main frame's active document (main frame -> active child -> its document), or null.
CDocument* ActiveDocument();

} // namespace tn::ui
