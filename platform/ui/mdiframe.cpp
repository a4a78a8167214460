/*
 * Runs the main window around numbered commands. Menu items, toolbar buttons and shortcuts carry a
 * command id and end in RunCommand, which offers it to the active view, its document, the child
 * window, this frame and app_ in that order. Actions are also entered by id in allActions_, so
 * that one query can set the state of all that share a command; this happens when the event loop
 * is about to block and idleDirty_ is set. Activated keeps track of the active child, on which the
 * route, the title and the menu shown depend. ShowMenu needs a menu that DefineMenu has already
 * built.
 */
#include "platform/ui/mdiframe.h"

#include "platform/ui/recentfiles.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <set>

namespace tn::ui {

namespace {

// Dynamic properties set on actions. kManual keeps an action out of the idle update and of icon
// changes. kMruPlaceholder marks the menu item that stays as the anchor of the recent files,
// kMruEntry the items that are rebuilt around it at each opening.
constexpr const char* kCmdId = "tnCmdId";
constexpr const char* kManual = "tnManualUpdate";
constexpr const char* kMruPlaceholder = "tnMruPlaceholder";
constexpr const char* kMruEntry = "tnMruEntry";

// A menu text without its shortcut part and mnemonics: the tooltip of a toolbar button.
QString PlainText(const QString& menuText) {
    // A doubled ampersand is parked as \x01 while the single ones are removed, or it would be lost
    // with them: "Save && &Close\tCtrl+S" becomes "Save & Close".
    QString t = menuText.section('\t', 0, 0);
    t.replace("&&", "\x01");
    t.remove('&');
    t.replace("\x01", "&");
    return t;
}

// The shortcut a menu text shows after its tab ("&Save\tCtrl+S") when it is a key the window
// takes wherever the focus is: a chord with Ctrl or Alt, or a function key. A plain key ("&Fit
// to Window\tF") is typing anywhere but in the view that handles it itself. Key_unknown: none.
QKeyCombination ShownShortcut(const QString& menuText) {
    const int tab = menuText.indexOf('\t');
    if (tab < 0) return {};
    const QKeySequence seq = QKeySequence::fromString(menuText.mid(tab + 1).trimmed(), QKeySequence::PortableText);
    // A sequence of several strokes, such as "Ctrl+K, Ctrl+C", is not bound. A default
    // QKeyCombination holds Key_unknown, which callers read as no shortcut.
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) return {};
    QKeyCombination key = seq[0];
    // The main keyboard's Enter is Return.
    if (key.key() == Qt::Key_Enter) key = QKeyCombination(key.keyboardModifiers(), Qt::Key_Return);
    // Meta counts as a chord too, but Shift alone does not: "Shift+Del" is left out, while
    // "Shift+F5" is taken for its function key.
    const bool chord = key.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool function = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    return chord || function ? key : QKeyCombination();
}

} // namespace

// ---- CMDIChildWnd -------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent) {
    // Closing deletes the window, but not at once, so a closed child can still be in the
    // workspace's list for a while; IsOpenChild allows for that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window menu's Close answers Ctrl+F4 only: Ctrl+W is the programs' own (two shortcuts
    // of one key would leave both dead).
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // removeAll returns how many keys it took out, so only an action that had Ctrl+W is
            // changed, and it keeps its other keys.
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W))) a->setShortcuts(keys);
        }
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::SetView(CView* view) {
    view_ = view;
    // The link back to the frame is set before OnCreateClient runs, so code called from there can
    // already use it.
    if (view) view->frame_ = this;
    setWidget(OnCreateClient(view));
}

// Gives 0 for a null action and for one without an id, such as a separator or submenu. Callers
// treat 0 as no command.
int CmdIdOf(const QAction* a) {
    QVariant v = a ? a->property(kCmdId) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

void SetCmdIdOf(QAction* a, int id) {
    if (a) a->setProperty(kCmdId, id);
}

// ---- CMDIFrameWnd: route and update -------------------------------------------------------

namespace {
// The first frame constructed is kept here until it is destroyed; a later frame does not replace
// it.
CMDIFrameWnd* g_mainFrame = nullptr;
} // namespace

CMDIFrameWnd* CMDIFrameWnd::MainFrame() {
    return g_mainFrame;
}

CDocument* ActiveDocument() {
    return g_mainFrame ? g_mainFrame->GetActiveDocument() : nullptr;
}

CMDIFrameWnd::CMDIFrameWnd(QWidget* parent) : QMainWindow(parent) {
    if (!g_mainFrame) g_mainFrame = this;
    // The workspace sits in a stack so that a preview can take its place without reparenting
    // the document windows (their GL surfaces would be made anew).
    centre_ = new QStackedWidget(this);
    mdi_ = new QMdiArea(centre_);
    centre_->addWidget(mdi_);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    setCentralWidget(centre_);
    setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::Activated);

    // Update rules run when the event loop falls idle after something happened.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!idleDirty_) return;
            // Cleared before the update, so that a change made by an update rule can set it again
            // and get its own pass at the next idle.
            idleDirty_ = false;
            UpdateCommandUI();
        });
    // Installed on the application, the filter sees the events of every widget. The idle flag, the
    // locked tab strip and the mnemonic accelerators all depend on that.
    qApp->installEventFilter(this);

    // The framework's own commands.
    OnCommand(ID_WINDOW_NEW, [this] {
        if (CDocument* doc = GetActiveDocument(); doc && doc->GetDocTemplate())
            doc->GetDocTemplate()->CreateNewFrame(doc);
    });
    // The frame comes fourth in the route, so a view, document or child that answers one of these
    // ids is asked before the rules set here.
    OnUpdate(ID_WINDOW_NEW,
             [this](CCmdUI& ui) { ui.Enable(GetActiveDocument() && GetActiveDocument()->GetDocTemplate()); });
    OnCommand(ID_WINDOW_CASCADE, [this] {
        mdi_->setViewMode(QMdiArea::SubWindowView);
        mdi_->cascadeSubWindows();
    });
    auto tile = [this](bool horizontal) {
        mdi_->setViewMode(QMdiArea::SubWindowView);
        std::vector<CMDIChildWnd*> frames = ChildFrames();
        if (frames.empty()) return;
        const QRect area = mdi_->viewport()->rect();
        const int n = int(frames.size());
        for (int i = 0; i < n; ++i) {
            // A maximized child is restored first so that it can take the tile's geometry.
            // Positions are multiplied before they are divided: a height of 100 for three windows
            // gives tops at 0, 33 and 66, each 33 high, with one pixel left over at the bottom.
            frames[size_t(i)]->showNormal();
            // Horizontal tiling stacks full-width windows; vertical tiling puts them side by side.
            QRect r = horizontal ? QRect(0, area.height() * i / n, area.width(), area.height() / n)
                                 : QRect(area.width() * i / n, 0, area.width() / n, area.height());
            frames[size_t(i)]->setGeometry(r);
        }
    };
    OnCommand(ID_WINDOW_TILE_HORZ, [tile] { tile(true); });
    OnCommand(ID_WINDOW_TILE_VERT, [tile] { tile(false); });
    // Arranging puts the windows back into the tabbed workspace.
    OnCommand(ID_WINDOW_ARRANGE, [this] {
        mdi_->setViewMode(QMdiArea::TabbedView);
        if (CMDIChildWnd* c = MDIGetActive()) c->showMaximized();
        // The strip shows only in tabbed mode, so the stored wish is applied again once the mode
        // is back.
        SetTabsVisible(tabsVisible_);
    });
    auto anyChild = [this](CCmdUI& ui) { ui.Enable(!ChildFrames().empty()); };
    OnUpdate(ID_WINDOW_CASCADE, anyChild);
    OnUpdate(ID_WINDOW_TILE_HORZ, anyChild);
    OnUpdate(ID_WINDOW_TILE_VERT, anyChild);
    OnUpdate(ID_WINDOW_ARRANGE, anyChild);
    OnCommand(ID_NEXT_PANE, [this] { mdi_->activateNextSubWindow(); });
    OnCommand(ID_PREV_PANE, [this] { mdi_->activatePreviousSubWindow(); });
    OnCommand(ID_VIEW_TOOLBAR, [this] {
        // Only the toolbar added first is switched. isHidden tells whether the bar itself was
        // hidden; isVisible would also be false while the whole window is not shown.
        if (!toolbarOrder_.empty()) toolbarOrder_.front()->setVisible(toolbarOrder_.front()->isHidden());
    });
    OnUpdate(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) {
        ui.Enable(!toolbarOrder_.empty());
        ui.SetCheck(!toolbarOrder_.empty() && !toolbarOrder_.front()->isHidden());
    });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    OnUpdate(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(!statusBar()->isHidden()); });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    // Sixteen ids in a row stand for positions in the recent list: ID_FILE_MRU_FILE1 + 2 opens
    // index 2, the third entry. The matching update rule enables an id only while its index is
    // below the count, so with three entries + 2 is enabled and + 3 is not.
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15,
                   [this](int id) { OpenRecentFile(id - ID_FILE_MRU_FILE1); });
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, [this](CCmdUI& ui) {
        ui.Enable(recent_ && ui.m_nID - ID_FILE_MRU_FILE1 < recent_->GetCount());
    });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // Only the registered frame clears the pointer, so destroying another frame leaves MainFrame
    // as it was.
    if (g_mainFrame == this) g_mainFrame = nullptr;
    qApp->removeEventFilter(this);
}

// Serves two purposes: with a null `ui` a target runs the command, and with a `ui` it only fills
// in the state. The first target that answers ends the walk, so a view can override its document
// and the document the frame. Null targets are skipped, which lets the frame and app_ work with no
// child open.
bool CMDIFrameWnd::RouteThroughTargets(int id, CCmdUI* ui) {
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    CCmdTarget* route[] = {view, doc, child, this, app_};
    for (CCmdTarget* t : route)
        if (t && t->OnCmdMsg(id, ui)) return true;
    return false;
}

CCmdUI CMDIFrameWnd::QueryCommand(int id) {
    CCmdUI ui(id);
    // An answer from a rule is returned as it stands, even when the rule set only a check mark or
    // a text and left enabled_ unset.
    if (RouteThroughTargets(id, &ui)) return ui;
    // No rule: enabled exactly when somebody handles the command.
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    CDocument* doc = view ? view->GetDocument() : nullptr;
    const CCmdTarget* route[] = {view, doc, child, this, app_};
    bool handled = false;
    for (const CCmdTarget* t : route)
        if (t && t->HandlesCommand(id)) handled = true;
    ui.Enable(handled);
    return ui;
}

// False means either that the command is disabled or that no target took it. An enabled_ that no
// rule has set counts as enabled, and the command is then simply offered to the route. The idle
// flag is set in each case.
bool CMDIFrameWnd::SendCommand(int id) {
    idleDirty_ = true;
    // A disabled command does nothing, whichever way it arrives (menu, button, key).
    CCmdUI ui = QueryCommand(id);
    if (ui.enabled_ && !*ui.enabled_) return false;
    return RouteThroughTargets(id, nullptr);
}

void CMDIFrameWnd::RunCommand(int id) {
    SendCommand(id);
}

// Parts of the state that the rule left unset keep what the action has. Comparing before writing
// avoids needless change signals, and since a checkable action toggles itself when clicked, it
// also brings the mark back to what the rule says.
void CMDIFrameWnd::ApplyState(QAction* a, const CCmdUI& ui) {
    if (ui.enabled_ && a->isEnabled() != *ui.enabled_) a->setEnabled(*ui.enabled_);
    if (ui.check_) {
        // Must come before setChecked, since only a checkable action can show a check mark. Any
        // check value other than 0 is shown as checked.
        if (!a->isCheckable()) a->setCheckable(true);
        if (a->isChecked() != (*ui.check_ != 0)) a->setChecked(*ui.check_ != 0);
    }
    if (ui.text_ && a->text() != *ui.text_) a->setText(*ui.text_);
}

void CMDIFrameWnd::UpdateCommandUI() {
    // Ids are collected in a set first, so a command with a menu item, a button and a shortcut is
    // queried once and the answer applied to all three. The rules thus run outside the walk over
    // allActions_.
    std::set<int> ids;
    for (const auto& [id, a] : allActions_)
        if (a && !a->property(kManual).toBool()) ids.insert(id);
    for (int id : ids) {
        CCmdUI ui = QueryCommand(id);
        auto range = allActions_.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second && !it->second->property(kManual).toBool()) ApplyState(it->second, ui);
    }
}

// Connected to aboutToShow, so a menu is right when it opens, without waiting for the idle pass.
// The recent files are rebuilt first because the new items need their state set by the loop below.
void CMDIFrameWnd::UpdateMenu(QMenu* menu) {
    RefreshRecentItems(menu);
    for (QAction* a : menu->actions()) {
        int id = CmdIdOf(a);
        if (id) ApplyState(a, QueryCommand(id));
    }
}

// Each command has one shared action, made on first use and kept, and toolbars show that same
// action. Its text is taken from the menus only at that moment, so define the menus before the
// toolbars: with no menu item found, command 1234 is labelled "1234".
QAction* CMDIFrameWnd::CommandAction(int id) {
    auto it = commandActions_.find(id);
    if (it != commandActions_.end()) return it->second;
    auto* a = new QAction(this);
    a->setProperty(kCmdId, id);
    // The tooltip is the command's menu text.
    for (const auto& [mid, set] : menus_) {
        if (QAction* item = FindMenuItem(mid, id)) {
            a->setText(PlainText(item->text()));
            break;
        }
    }
    if (a->text().isEmpty()) a->setText(QString::number(id));
    connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
    commandActions_[id] = a;
    allActions_.emplace(id, a);
    return a;
}

std::vector<QAction*> CMDIFrameWnd::ActionsOf(int id) const {
    std::vector<QAction*> out;
    auto range = allActions_.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second) out.push_back(it->second);
    return out;
}

void CMDIFrameWnd::SetCommandIcon(int id, const QIcon& icon) {
    for (QAction* a : ActionsOf(id))
        if (!a->property(kManual).toBool()) a->setIcon(icon);
    // This also creates the shared action when there is none yet. DefineMenu copies the icon from
    // it, so a menu defined after this call still gets its icon.
    CommandAction(id)->setIcon(icon);
}

void CMDIFrameWnd::SetCommandIcons(std::span<const CommandIcon> table) {
    for (const CommandIcon& c : table)
        SetCommandIcon(c.id, CommandBarIcon(c.name));
}

// ---- tabbed workspace ---------------------------------------------------------------------

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    // The frame keeps the active child itself: the workspace forgets its current window
    // whenever the main window is not the active one (a window made before the frame was
    // shown, another program or a message box holding the focus), and commands must still
    // reach the document a user sees.
    if (active_ && IsOpenChild(active_)) return active_;
    // Walks from the most recently activated child back: with A, B, C in the history and C closed,
    // B becomes the active one.
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (*it && IsOpenChild(*it)) return *it;
    return nullptr;
}

bool CMDIFrameWnd::IsOpenChild(CMDIChildWnd* child) const {
    // A closed child is hidden at once; the workspace lists it until it is deleted.
    return !child->isHidden() && mdi_->subWindowList().contains(child);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::ChildFrames() const {
    std::vector<CMDIChildWnd*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* c = qobject_cast<CMDIChildWnd*>(w)) out.push_back(c);
    return out;
}

CView* CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const {
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::SetTitleWithDocument(const QString& appTitle) {
    appTitle_ = appTitle;
    UpdateFrameTitle();
}

void CMDIFrameWnd::UpdateFrameTitle() {
    // Until SetTitleWithDocument has given a program title, the window title is left alone.
    if (appTitle_.isEmpty()) return;
    CDocument* doc = GetActiveDocument();
    setWindowTitle(doc && !doc->GetTitle().isEmpty() ? appTitle_ + " - " + doc->GetTitle() : appTitle_);
}

// Builds the frame, then the view, links both with the document and only then shows the window.
// Returns null when the template or document is null, PreCreateWindow refuses, or the template
// makes no view.
CMDIChildWnd* CMDIFrameWnd::CreateChildFrame(CDocTemplate* tmpl, CDocument* doc) {
    if (!tmpl || !doc) return nullptr;
    CMDIChildWnd* frame = tmpl->MakeFrame();
    if (!frame) frame = new CMDIChildWnd;
    frame->SetTemplate(tmpl);
    if (!frame->PreCreateWindow()) {
        delete frame;
        return nullptr;
    }
    CView* view = tmpl->MakeView();
    if (!view) {
        // The frame has not been added to the workspace yet, so nobody else would delete it.
        delete frame;
        return nullptr;
    }
    doc->AddView(view);
    frame->SetView(view);
    frame->setWindowTitle(doc->GetTitle());
    // A document can get further windows through ID_WINDOW_NEW; the unique connection keeps a
    // title change from being handled once per window.
    connect(doc, &CDocument::titleChanged, this, &CMDIFrameWnd::UpdateFrameTitle, Qt::UniqueConnection);
    mdi_->addSubWindow(frame);
    // `destroyed` is emitted while the child is still being torn down. The queued call runs after
    // that, and Activated(nullptr) then falls back to the newest child still open.
    connect(
        frame, &QObject::destroyed, this, [this] { Activated(nullptr); }, Qt::QueuedConnection);
    frame->showMaximized();
    mdi_->setActiveSubWindow(frame);
    view->OnInitialUpdate();
    // The new window is the active one from now on, whether or not the workspace says so.
    Activated(frame);
    return frame;
}

void CMDIFrameWnd::Activated(QMdiSubWindow* window) {
    // A null window only says that the workspace lost its current one (the main window was
    // deactivated, or the active child closed): the active child stays while it is open.
    if (auto* c = qobject_cast<CMDIChildWnd*>(window); c && IsOpenChild(c)) {
        active_ = c;
        // Dead pointers and the earlier entry of this child go before it is appended, so the
        // history holds a child once, with the newest last.
        std::erase_if(history_, [c](const QPointer<CMDIChildWnd>& p) { return !p || p == c; });
        history_.push_back(c);
    }
    CMDIChildWnd* child = MDIGetActive();
    active_ = child;
    // Repeated reports of the same child stop here. CreateChildFrame relies on this: it calls
    // Activated itself although the workspace may already have signalled the same window.
    if (child == lastActive_) return;
    if (lastActive_ && lastActive_->GetActiveView()) lastActive_->GetActiveView()->OnActivateView(false);
    // The old view is told before this changes and the new one after, so a nested call for the
    // same child already returns at the check above.
    lastActive_ = child;
    // With no child, or a child without a template, the default menu is used. A negative id leaves
    // the bar as it is, and so does the id already shown, which saves refilling the bar.
    const int menu = child && child->GetTemplate() ? child->GetTemplate()->GetMenuId() : defaultMenu_;
    if (menu >= 0 && menu != currentMenu_) ShowMenu(menu);
    if (child && child->GetActiveView()) child->GetActiveView()->OnActivateView(true);
    SetTabsVisible(tabsVisible_);
    idleDirty_ = true;
    UpdateFrameTitle();
    OnActiveChildChanged(child);
    emit activeChildChanged(child);
}

void CMDIFrameWnd::SetTabsVisible(bool visible) {
    // The wish is stored even when the strip cannot show, as in tiled mode or with no windows.
    // Callers pass tabsVisible_ back in after such a change to apply it again.
    tabsVisible_ = visible;
    if (auto* bar = mdi_->findChild<QTabBar*>()) {
        bar->setExpanding(false);
        bar->setVisible(visible && mdi_->viewMode() == QMdiArea::TabbedView &&
                        !mdi_->subWindowList().isEmpty());
    }
}

void CMDIFrameWnd::SetWorkspaceReplacement(QWidget* widget) {
    // removeWidget only takes the old replacement out of the stack and does not delete it.
    if (replacement_ && replacement_ != widget) centre_->removeWidget(replacement_);
    // The hidden workspace loses its current window; it gets it back with the workspace.
    if (widget && !replacement_) activeBeforeReplacement_ = mdi_->currentSubWindow();
    replacement_ = widget;
    if (widget) {
        if (centre_->indexOf(widget) < 0) centre_->addWidget(widget);
        centre_->setCurrentWidget(widget);
    } else {
        centre_->setCurrentWidget(mdi_);
        if (activeBeforeReplacement_ && !mdi_->currentSubWindow())
            mdi_->setActiveSubWindow(activeBeforeReplacement_);
        activeBeforeReplacement_ = nullptr;
    }
}

// ---- menus --------------------------------------------------------------------------------

void CMDIFrameWnd::DefineMenu(int menuId, std::span<const MenuEntry> entries) {
    // Defining an id again replaces its menu, so the old popups are deleted first, and their items
    // go with them.
    MenuSet& set = menus_[menuId];
    for (QMenu* m : set.popups)
        delete m;
    set.popups.clear();
    std::vector<QMenu*> stack;
    for (const MenuEntry& e : entries) {
        const QString text = QString::fromUtf8(e.text ? e.text : "");
        if (e.level == 0) {
            auto* popup = new QMenu(text, this);
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { UpdateMenu(popup); });
            set.popups.push_back(popup);
            stack.assign(1, popup);
            continue;
        }
        if (e.level > int(stack.size()) || stack.empty()) continue; // a table fault: no parent
        // stack[i] is the open popup at level i, so cutting it to e.level entries leaves the
        // parent at the back. After a level 0 "File" and a level 1 submenu, an item at level 2
        // goes into the submenu, and the next one at level 1 cuts the stack to "File" again.
        stack.resize(size_t(e.level));
        QMenu* parent = stack.back();
        // An id of 0 with a text opens a submenu, and without a text it is a separator. Any other
        // id makes a command item.
        if (e.id == 0 && e.text) {
            QMenu* sub = parent->addMenu(text);
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
            stack.push_back(sub);
        } else if (e.id == 0) {
            parent->addSeparator();
        } else {
            QAction* a = parent->addAction(text);
            a->setProperty(kCmdId, e.id);
            if (e.id == ID_FILE_MRU_FILE1) a->setProperty(kMruPlaceholder, true);
            if (e.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            // The table's flags give only the starting state; UpdateMenu sets it from the rules
            // when the popup opens.
            a->setEnabled(!(e.flags & MF_GRAYED));
            const int id = e.id;
            connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
            allActions_.emplace(id, a);
            if (auto it = commandActions_.find(id); it != commandActions_.end())
                a->setIcon(it->second->icon());
        }
    }
    if (menuId == currentMenu_) BindShownShortcuts();
}

void CMDIFrameWnd::ShowMenu(int menuId) {
    auto it = menus_.find(menuId);
    if (it == menus_.end()) return;
    // The popups are children of the window, so clearing the bar only takes them off it and a
    // later ShowMenu can put them back. An unknown id has returned above and leaves the bar
    // untouched.
    menuBar()->clear();
    for (QMenu* m : it->second.popups)
        menuBar()->addMenu(m);
    currentMenu_ = menuId;
    BindShownShortcuts();
}

QAction* CMDIFrameWnd::FindMenuItem(int menuId, int id) const {
    auto it = menus_.find(menuId);
    if (it == menus_.end()) return nullptr;
    std::vector<QMenu*> pending(it->second.popups.begin(), it->second.popups.end());
    while (!pending.empty()) {
        QMenu* m = pending.front();
        pending.erase(pending.begin());
        for (QAction* a : m->actions()) {
            if (a->menu()) pending.push_back(a->menu());
            // The first recent entry has the same id as the placeholder, but it is thrown away at
            // the next opening, so only the lasting item is returned. The search goes level by
            // level, so an item in a popup is found before one in a submenu.
            if (CmdIdOf(a) == id && !a->property(kMruEntry).toBool()) return a;
        }
    }
    return nullptr;
}

std::vector<QMenu*> CMDIFrameWnd::MenuPopups(int menuId) const {
    auto it = menus_.find(menuId);
    return it == menus_.end() ? std::vector<QMenu*>() : it->second.popups;
}

QMenu* CMDIFrameWnd::PopupMenu(int menuId, int index) const {
    std::vector<QMenu*> popups = MenuPopups(menuId);
    return index >= 0 && index < int(popups.size()) ? popups[size_t(index)] : nullptr;
}

void CMDIFrameWnd::RefreshRecentItems(QMenu* menu) {
    QAction* placeholder = nullptr;
    // actions() returns a copy of the list, so items can be removed from the menu during the loop.
    for (QAction* a : menu->actions()) {
        if (a->property(kMruEntry).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        } else if (a->property(kMruPlaceholder).toBool()) {
            placeholder = a;
        }
    }
    if (!placeholder) return;
    const int count = recent_ ? recent_->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString((*recent_)[i])), menu);
        const int id = ID_FILE_MRU_FILE1 + i;
        a->setProperty(kCmdId, id);
        a->setProperty(kMruEntry, true);
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // Inserting each item just before the placeholder keeps the order of the list: "&1" is
        // index 0, "&2" index 1. The placeholder itself is hidden as soon as there is an entry,
        // but stays in the menu as the anchor for the next rebuild.
        menu->insertAction(placeholder, a);
        allActions_.emplace(id, a);
    }
    placeholder->setVisible(count == 0);
}

// ---- toolbars and accelerators ------------------------------------------------------------

QToolBar* CMDIFrameWnd::AddToolBar(int id, const QString& title, std::span<const int> buttons,
                                   Qt::ToolBarArea area, bool newRow) {
    auto* bar = new QToolBar(title, this);
    // QMainWindow::saveState and restoreState recognize a toolbar by its object name, so the name
    // is built from the id and not from the title.
    bar->setObjectName(QString("toolbar%1").arg(id));
    bar->setIconSize(QSize(16, 16));
    // The first toolbar has no row before it to break from, so newRow has no effect there.
    if (newRow && !toolbarOrder_.empty()) addToolBarBreak(area);
    addToolBar(area, bar);
    toolbars_[id] = bar;
    toolbarOrder_.push_back(bar);
    // A 0 is a separator. For other ids a control from OnCreateControl comes first, then a button
    // with a menu from OnCreateSplitMenu, and the plain shared action is used when both return
    // null.
    for (int b : buttons) {
        if (b == 0) {
            bar->addSeparator();
        } else if (QWidget* control = OnCreateControl(id, b)) {
            QAction* a = bar->addWidget(control);
            a->setProperty(kCmdId, b);
            // The idle pass leaves this action alone, so no update rule enables, disables or
            // renames an embedded control through it.
            a->setProperty(kManual, true);
            allActions_.emplace(b, a);
        } else if (QMenu* menu = OnCreateSplitMenu(id, b)) {
            auto* button = new QToolButton(bar);
            // The default action gives the button its icon, text and enabled state, and a click on
            // the main part triggers it; only the arrow opens the menu.
            button->setDefaultAction(CommandAction(b));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            button->setIconSize(QSize(16, 16));
            bar->addWidget(button);
        } else {
            bar->addAction(CommandAction(b));
        }
    }
    connect(bar, &QToolBar::visibilityChanged, this,
            [this, bar](bool visible) { OnToolBarVisibilityChanged(bar, visible); });
    return bar;
}

QToolBar* CMDIFrameWnd::ToolBar(int id) const {
    auto it = toolbars_.find(id);
    return it == toolbars_.end() ? nullptr : it->second;
}

void CMDIFrameWnd::SetCommandBarsPreviewMode(bool preview) {
    // A second call with the same value must do nothing: on entering twice, all bars would be
    // noted as hidden and none would come back on leaving.
    if (preview == barsPreview_) return;
    barsPreview_ = preview;
    for (QToolBar* bar : toolbarOrder_) {
        if (preview) {
            barsBeforePreview_[bar] = !bar->isHidden();
            bar->hide();
        } else {
            bar->setVisible(barsBeforePreview_[bar]);
        }
    }
}

void CMDIFrameWnd::SetAccelerators(std::span<const Accelerator> table) {
    for (const Accelerator& acc : table) {
        auto* a = new QAction(this);
        accelerated_.emplace(acc.key.toCombined(), a);
        a->setShortcut(QKeySequence(acc.key));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setProperty(kCmdId, acc.id);
        const int id = acc.id;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        // The shortcut works only once the action belongs to a widget. Added to the window, it
        // answers wherever the focus is inside that window.
        addAction(a);
        allActions_.emplace(id, a);
    }
    // The table may have taken a key that a menu item had been given; rebinding removes that
    // second action so that the key is not bound twice.
    BindShownShortcuts();
}

// Every shortcut the menu on the bar shows runs its item's command, as an accelerator does:
// one action of the window per key that no accelerator of the table binds (two shortcuts of
// one key would both be dead), the first item showing it deciding the command.
void CMDIFrameWnd::BindShownShortcuts() {
    std::map<int, int> wanted; // key -> command
    std::vector<QMenu*> pending = MenuPopups(currentMenu_);
    while (!pending.empty()) {
        QMenu* menu = pending.front();
        pending.erase(pending.begin());
        for (QAction* a : menu->actions()) {
            if (a->menu()) pending.push_back(a->menu());
            const QKeyCombination key = ShownShortcut(a->text());
            // emplace keeps the first command found for a key. As the popups are searched level by
            // level, an item directly in a popup wins over one in a submenu.
            if (CmdIdOf(a) && key.key() != Qt::Key_unknown && !accelerated_.count(key.toCombined()))
                wanted.emplace(key.toCombined(), CmdIdOf(a));
        }
    }
    // Finds the entry through the id the action carries now, so it has to run before that id is
    // changed or the action is deleted.
    auto forget = [this](QAction* a) {
        auto range = allActions_.equal_range(CmdIdOf(a));
        for (auto it = range.first; it != range.second;)
            it = it->second == a ? allActions_.erase(it) : std::next(it);
    };
    for (auto it = shownShortcuts_.begin(); it != shownShortcuts_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        forget(it->second);
        delete it->second;
        it = shownShortcuts_.erase(it);
    }
    for (const auto& [key, id] : wanted) {
        QAction*& a = shownShortcuts_[key];
        // An action whose key and command are both unchanged is kept. If the menu now shows Ctrl+E
        // for command 20 instead of 10, the same action stays and only its id and its entry in
        // allActions_ change.
        if (a && CmdIdOf(a) == id) continue;
        if (a) {
            forget(a);
        } else {
            a = new QAction(this);
            a->setShortcut(QKeySequence(QKeyCombination::fromCombined(key)));
            a->setShortcutContext(Qt::WindowShortcut);
            // The id is read when the key is pressed and not captured here, so the connection
            // stays right after the action has been given another command.
            connect(a, &QAction::triggered, this, [this, a] { RunCommand(CmdIdOf(a)); });
            addAction(a);
        }
        a->setProperty(kCmdId, id);
        allActions_.emplace(id, a);
    }
    // An accelerator on the key of a menu's mnemonic (Alt+R, "&RealShape") goes first, as it
    // did where accelerators were translated before the menu bar saw a key; the toolkit would
    // leave both dead.
    mnemonicAccelerators_.clear();
    for (QMenu* popup : MenuPopups(currentMenu_)) {
        // For the title "&File" this is Alt+F. An accelerator from the table is preferred to a
        // shortcut shown in the menu.
        const int key = QKeySequence::mnemonic(popup->title())[0].toCombined();
        auto table = accelerated_.find(key);
        auto shown = shownShortcuts_.find(key);
        QAction* a = table != accelerated_.end() ? table->second : shown != shownShortcuts_.end() ? shown->second : nullptr;
        if (a) mnemonicAccelerators_[key] = a;
    }
}

// The accelerator that takes `e` before the menu bar's mnemonic of the same key, for a key
// pressed in this window; null for any other.
QAction* CMDIFrameWnd::MnemonicAccelerator(QObject* watched, QEvent* e) const {
    // Testing the event type first is what makes the cast to QKeyEvent below valid.
    if (mnemonicAccelerators_.empty() || (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress))
        return nullptr;
    auto* w = qobject_cast<QWidget*>(watched);
    // Keys pressed in a dialog or another top-level window are left to that window.
    if (!w || w->window() != this) return nullptr;
    const auto* key = static_cast<QKeyEvent*>(e);
    auto it = mnemonicAccelerators_.find(key->keyCombination().toCombined());
    return it == mnemonicAccelerators_.end() ? nullptr : it->second.data();
}

// ---- owner messages, events ---------------------------------------------------------------

intptr_t CMDIFrameWnd::OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    // The answer is 0 unless Dispatch stores another one.
    intptr_t result = 0;
    messages_.Dispatch(message, wParam, lParam, result);
    return result;
}

bool CMDIFrameWnd::event(QEvent* e) {
    // Qt sends these two events when a modal dialog starts and stops blocking the window, and
    // OnEnable passes that on.
    if (e->type() == QEvent::WindowBlocked) OnEnable(false);
    if (e->type() == QEvent::WindowUnblocked) OnEnable(true);
    return QMainWindow::event(e);
}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* e) {
    if (QAction* a = MnemonicAccelerator(watched, e)) {
        // Taken from the shortcuts, the key comes as a key press: the accelerator runs then.
        e->accept();
        // Only the key press triggers, not the ShortcutOverride before it, so the command runs
        // once. A disabled accelerator still takes the key, and the menu with that mnemonic does
        // not open in its place.
        if (e->type() == QEvent::KeyPress && a->isEnabled()) a->trigger();
        return true;
    }
    // The before-click answer of a locked tab strip: the click does not reach the tabs.
    if (tabsLocked_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
                        e->type() == QEvent::Wheel)) {
        // The parent test limits the lock to the workspace's own strip; other tab bars, such as
        // those of tabbed docks, keep working.
        if (auto* bar = qobject_cast<QTabBar*>(watched); bar && bar->parent() == mdi_) return true;
    }
    // These events come often or follow from an update itself. If they set the flag, a pass that
    // repaints a button would ask for the next pass, and the window would never settle.
    switch (e->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        break;
    default:
        idleDirty_ = true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void CMDIFrameWnd::dragEnterEvent(QDragEnterEvent* e) {
    // One local file among the URLs is enough to accept the drag; OpenDroppedFiles skips the
    // others.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) {
            e->acceptProposedAction();
            return;
        }
}

void CMDIFrameWnd::dropEvent(QDropEvent* e) {
    activateWindow();
    OpenDroppedFiles(e->mimeData()->urls());
    e->acceptProposedAction();
}

void CMDIFrameWnd::OpenDroppedFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile() && openDocument) openDocument(url.toLocalFile().toStdString());
}

bool CMDIFrameWnd::OpenRecentFile(int index) {
    if (!recent_ || index < 0 || index >= recent_->GetCount()) return false;
    // Copied before the call, because opening a document can reorder the list and `index` may then
    // mean another file.
    const std::string path = (*recent_)[index];
    const bool ok = openDocument && openDocument(path);
    // A recent entry that no longer opens leaves the list (an opened one was moved to the top).
    if (!ok) {
        // Searched by path for the same reason: the entry may no longer be at `index`.
        for (int i = 0; i < recent_->GetCount(); ++i)
            if ((*recent_)[i] == path) {
                recent_->Remove(i);
                break;
            }
    }
    return ok;
}

} // namespace tn::ui
