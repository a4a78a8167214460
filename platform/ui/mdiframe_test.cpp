/*
 * Drives a live main frame through its public calls and through simulated keys and clicks, and
 * checks the command route, menus, toolbars, panes, recent files and saved layouts. The fixture's
 * command targets append a word to one shared log, so its content and order show which target on
 * the route ran. Child windows come from a document template hosted by the frame, which builds
 * document, child frame and view from the fixture's factories. Closing and deletion finish in the
 * event loop, so tests pump events before they look at the result. The pane layout tests build
 * their own frames, because a layout has to travel from one frame to another.
 */
#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/recentfiles.h"

#include "platform/base/settings.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace tn::ui;

namespace {

// Four ids have one handler each, at a different stage of the route. ID_NOBODY has none, and
// ID_BOTH is handled by view and document alike, which shows who is asked first.
enum {
    ID_DOC_CMD = 100,
    ID_VIEW_CMD = 101,
    ID_FRAME_CMD = 102,
    ID_APP_CMD = 103,
    ID_NOBODY = 104,
    ID_BOTH = 105
};

struct Log {
    std::vector<std::string> calls;
};

// Logs the commands that reach the view and records each update notice. A test can thus tell a
// view that was skipped (no new entry) from one that was told.
class TestView : public CView {
public:
    explicit TestView(Log* log) : log_(log) {
        OnCommand(ID_VIEW_CMD, [this] { log_->calls.push_back("view"); });
        OnCommand(ID_BOTH, [this] { log_->calls.push_back("view-both"); });
    }
    // The two vectors grow in step: senders[i] is the view that caused hints[i].
    void OnUpdate(CView* sender, uint32_t hint, void*) override {
        hints.push_back(hint);
        senders.push_back(sender);
    }
    std::vector<uint32_t> hints;
    std::vector<CView*> senders;

private:
    Log* log_;
};

// Its open result is fixed at construction, so a failing open needs no damaged file; the path is
// ignored.
class TestDoc : public CDocument {
public:
    explicit TestDoc(Log* log, bool openOk = true) : openOk_(openOk) {
        OnCommand(ID_DOC_CMD, [log] { log->calls.push_back("doc"); });
        // The view handles this id too, so "doc-both" may appear in the log only if the route
        // passes over the view.
        OnCommand(ID_BOTH, [log] { log->calls.push_back("doc-both"); });
    }
    bool OnOpenDocument(const std::string&) override { return openOk_; }

private:
    bool openOk_;
};

// The menu without a document. The greyed ID_FILE_MRU_FILE1 item marks the place where the recent
// files appear, between "&App" and "E&xit".
const MenuEntry kMenuNone[] = {
    {0, 0, "&File"},
    {1, ID_APP_CMD, "&App"},
    {1, ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED},
    {1, ID_APP_EXIT, "E&xit"},
};
// Two level 0 entries give two popups on the bar. "Sub" has id 0 and a text, so it is a nested
// popup, and the level 2 entry after it belongs to it. ID_NOBODY therefore sits two levels deep,
// where updates and searches have to reach it.
const MenuEntry kMenuDoc[] = {
    {0, 0, "&File"}, {1, ID_DOC_CMD, "&Doc"},
    {1, 0, nullptr}, {1, ID_FILE_MRU_FILE1, "Recent File", MF_GRAYED},
    {0, 0, "&View"}, {1, ID_VIEW_CMD, "&View\tCtrl+K"},
    {1, 0, "Sub"},   {2, ID_NOBODY, "Nobody", MF_CHECKED},
};
const int kButtons[] = {ID_DOC_CMD, 0, ID_VIEW_CMD, ID_NOBODY};
const int kButtons2[] = {ID_APP_CMD};
// Positions matter here: the entry at index 0 is the pane that reads "Ready", and 32956 is at
// index 1.
const int kIndicators[] = {ID_SEPARATOR, 32956, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

struct FrameFixture : testing::Test {
    // Members are destroyed in reverse order, so the log and the application target outlive the
    // frame and the handlers that point to them.
    Log log;
    CCmdTarget app;
    CMDIFrameWnd frame;
    std::unique_ptr<CDocTemplate> tmpl;
    // Read by the template's document factory at each creation, so a test can change it after
    // SetUp and before it opens a document.
    bool openOk = true;

    void SetUp() override {
        app.OnCommand(ID_APP_CMD, [this] { log.calls.push_back("app"); });
        frame.SetAppTarget(&app);
        frame.OnCommand(ID_FRAME_CMD, [this] { log.calls.push_back("frame"); });
        // Both menus must be defined before either is shown. Menu 1 is the default for no active
        // child; menu 2 is the one named by the template below.
        frame.DefineMenu(1, kMenuNone);
        frame.DefineMenu(2, kMenuDoc);
        frame.SetDefaultMenu(1);
        frame.ShowMenu(1);
        frame.AddToolBar(10, "Main", kButtons, Qt::TopToolBarArea, false);
        frame.AddToolBar(11, "Second", kButtons2, Qt::TopToolBarArea, false);
        frame.SetIndicators(kIndicators);
        tmpl = std::make_unique<CDocTemplate>(
            2, "\ntest\ntest", [this] { return new TestDoc(&log, openOk); }, [] { return new CMDIChildWnd; },
            [this] { return new TestView(&log); });
        // The template needs its host before the first document opens, since the host makes the
        // child frame.
        tmpl->SetHost(&frame);
        frame.resize(800, 600);
        frame.show();
    }
    // Runs while frame, template and log still exist, so views and documents go before the objects
    // they refer to.
    void TearDown() override { tmpl->CloseAllDocuments(); }
};

TEST_F(FrameFixture, CommandsTakeTheRouteViewDocumentFrameApplication) {
    // With no child open the route starts at the main frame, and neither it nor the application
    // handles the view's id.
    EXPECT_FALSE(frame.SendCommand(ID_VIEW_CMD)); // no view yet
    EXPECT_TRUE(frame.SendCommand(ID_APP_CMD));
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    for (int id : {ID_VIEW_CMD, ID_DOC_CMD, ID_FRAME_CMD, ID_APP_CMD, ID_BOTH})
        EXPECT_TRUE(frame.SendCommand(id)) << id;
    EXPECT_FALSE(frame.SendCommand(ID_NOBODY));
    // The two refused commands leave no entry. ID_BOTH adds only "view-both", since the route ends
    // at the first target that handles the id.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"app", "view", "doc", "frame", "app", "view-both"}));
}

TEST_F(FrameFixture, UpdateRulesDecideAndUnhandledCommandsAreGrey) {
    bool allowed = false;
    // The rule captures `allowed` by reference, so changing the variable changes the answer of the
    // next query without a new rule.
    frame.OnUpdate(ID_FRAME_CMD, [&](CCmdUI& ui) {
        ui.Enable(allowed);
        ui.SetCheck(allowed ? 1 : 0);
    });
    frame.UpdateCommandUI();
    QAction* doc = frame.CommandAction(ID_DOC_CMD);
    // Menu 2 is not on the bar at this point; its items can be found and updated all the same.
    QAction* nobody = frame.FindMenuItem(2, ID_NOBODY);
    ASSERT_TRUE(nobody);
    EXPECT_FALSE(doc->isEnabled()); // no document: nobody handles it
    // The frame does have a handler for this id, but sending asks the update rule first, and a
    // disabled command counts as not run.
    EXPECT_FALSE(frame.SendCommand(ID_FRAME_CMD));
    EXPECT_TRUE(log.calls.empty()); // a disabled command does not run
    allowed = true;
    EXPECT_TRUE(frame.SendCommand(ID_FRAME_CMD));
    tmpl->OpenDocumentFile(nullptr);
    // Opening a document changes who handles ID_DOC_CMD, but the test reads the action's state at
    // once, so it runs the update itself instead of waiting for idle time.
    frame.UpdateCommandUI();
    EXPECT_TRUE(doc->isEnabled());
    EXPECT_FALSE(nobody->isEnabled());
    CCmdUI state = frame.QueryCommand(ID_FRAME_CMD);
    // `check_` is optional: it holds a value here because the rule called SetCheck, and 1 because
    // `allowed` is now true.
    EXPECT_TRUE(state.check_ && *state.check_ == 1);
}

// A project opened before the frame is first shown (from the command line) is the current
// window once the frame is up: its view takes the commands.
TEST_F(FrameFixture, WindowMadeBeforeTheFrameIsShownTakesCommands) {
    // SetUp has already shown the frame, so it is hidden again to let the child open in an
    // invisible frame.
    frame.hide();
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QApplication::processEvents();
    ASSERT_NE(frame.MDIGetActive(), nullptr);
    EXPECT_TRUE(frame.SendCommand(ID_VIEW_CMD));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"view"}));
}

// The workspace forgets its current window while another window has the focus; the frame's
// route does not: the window opened or activated last takes the commands, and when it closes
// the one active before it.
TEST_F(FrameFixture, CommandsReachTheActiveWindowWhateverHasTheFocus) {
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* first = frame.MDIGetActive();
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* second = frame.MDIGetActive();
    ASSERT_NE(second, first);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The focus is in `other` by now, yet the child opened last still counts as active.
    EXPECT_EQ(frame.MDIGetActive(), second);
    EXPECT_TRUE(frame.SendCommand(ID_VIEW_CMD));
    // An unset `enabled_` is taken as disabled, so this passes only if the route set it to true.
    EXPECT_TRUE(frame.QueryCommand(ID_DOC_CMD).enabled_.value_or(false));
    // The child closes while `other` still has the focus, so no activation of the frame can choose
    // the successor; it has to come from the order in which the children were active.
    second->close();
    QApplication::processEvents();
    EXPECT_EQ(frame.MDIGetActive(), first);
    EXPECT_TRUE(frame.SendCommand(ID_DOC_CMD));
    // "view" came from the second window and "doc" from the first; both documents write to the
    // same log.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"view", "doc"}));
}

TEST_F(FrameFixture, MenuFollowsTheActiveChildAndAcceleratorsRunCommands) {
    EXPECT_EQ(frame.CurrentMenu(), 1);
    ASSERT_NE(tmpl->OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(frame.CurrentMenu(), 2);
    EXPECT_EQ(frame.menuBar()->actions().size(), 2);
    // Ctrl+W too, which the child window's own menu took for its Close (both were dead).
    const Accelerator acc[] = {{Qt::CTRL | Qt::Key_K, ID_VIEW_CMD}, {Qt::CTRL | Qt::Key_W, ID_APP_CMD}};
    frame.SetAccelerators(acc);
    // A disabled action ignores its shortcut, so the states must be current before the keys are
    // pressed.
    frame.UpdateCommandUI();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Sent to the native window rather than to a widget, so the key takes the way of real input
    // through the shortcut handling.
    QTest::keyClick(frame.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(frame.windowHandle(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"view", "app"}));
    // Ctrl+W ran the application's command and did not close the child as well.
    EXPECT_NE(frame.MDIGetActive(), nullptr);
    frame.MDIGetActive()->close();
    QApplication::processEvents();
    EXPECT_EQ(frame.MDIGetActive(), nullptr);
    // With the last child gone, the default menu returns.
    EXPECT_EQ(frame.CurrentMenu(), 1);
}

// Regression: a shortcut a menu showed ("&New\tCtrl+N") did nothing unless an accelerator
// table bound it too.
TEST_F(FrameFixture, ShortcutsTheMenuOnTheBarShowsRunTheirCommands) {
    // Each entry is one case for a shown shortcut: a Ctrl chord, a function key inside a nested
    // popup, a key the table binds elsewhere, a disabled command and a plain key.
    const MenuEntry shown[] = {
        {0, 0, "&Tools"},
        {1, ID_APP_CMD, "&App\tCtrl+J"},
        {1, 0, "More"},
        {2, ID_FRAME_CMD, "&Frame\tShift+F9"},
        {2, ID_BOTH, "&Both\tCtrl+L"},     // the table binds Ctrl+L to another command
        {2, ID_NOBODY, "&Nobody\tCtrl+U"}, // handled by nobody: disabled
        {1, ID_VIEW_CMD, "&Plain\tY"},     // a plain key is the focused view's
    };
    const MenuEntry other[] = {{0, 0, "&Other"}, {1, ID_FRAME_CMD, "&Frame\tCtrl+J"}};
    frame.DefineMenu(3, shown);
    frame.DefineMenu(4, other);
    // Ctrl+L is claimed twice, by this table for ID_APP_CMD and by menu 3 for ID_BOTH. The table
    // wins, so the expected entry is "app" and not "view-both" or "doc-both".
    const Accelerator acc[] = {{Qt::CTRL | Qt::Key_L, ID_APP_CMD}};
    frame.SetAccelerators(acc);
    frame.ShowMenu(3);
    frame.UpdateCommandUI();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> calls;
    };
    // No document is open, so only frame and application can answer. Ctrl+U and Y expect an empty
    // log: the first command is disabled, the second key is not bound at all.
    for (const Case& c : {Case{Qt::Key_J, Qt::ControlModifier, {"app"}}, Case{Qt::Key_F9, Qt::ShiftModifier, {"frame"}},
                          Case{Qt::Key_L, Qt::ControlModifier, {"app"}}, Case{Qt::Key_U, Qt::ControlModifier, {}},
                          Case{Qt::Key_Y, Qt::NoModifier, {}}}) {
        log.calls.clear();
        QTest::keyClick(frame.windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(log.calls, c.calls) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    // Alt+T, which is also the mnemonic of "&Tools": the accelerator goes first, once, and the
    // menu stays closed (the toolkit left both dead).
    const Accelerator alt[] = {{Qt::ALT | Qt::Key_T, ID_FRAME_CMD}};
    frame.SetAccelerators(alt);
    frame.UpdateCommandUI();
    log.calls.clear();
    QTest::keyClick(frame.windowHandle(), Qt::Key_T, Qt::AltModifier);
    // A menu opened by the mnemonic could appear with a delay, so pending events run before the
    // check for an open popup.
    QApplication::processEvents();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"frame"}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Another menu on the bar: its shortcuts, not those of the menu before.
    frame.ShowMenu(4);
    frame.UpdateCommandUI();
    log.calls.clear();
    QTest::keyClick(frame.windowHandle(), Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(frame.windowHandle(), Qt::Key_F9, Qt::ShiftModifier);
    // Ctrl+J now means ID_FRAME_CMD and gives the one "frame". Shift+F9 belonged to menu 3 and ran
    // the same command, so a leftover binding would show as a second "frame".
    EXPECT_EQ(log.calls, (std::vector<std::string>{"frame"}));
}

TEST_F(FrameFixture, DocumentsLiveAsLongAsTheirViewsAndHintsSkipTheSender) {
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_TRUE(doc);
    // Opens a second child frame with its own view on the same document, not a second document.
    frame.SendCommand(ID_WINDOW_NEW);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(frame.ChildFrames().size(), 2u);
    auto* first = static_cast<TestView*>(doc->GetViews()[0]);
    auto* second = static_cast<TestView*>(doc->GetViews()[1]);
    // Opening the views may already have sent them notices; both lists start empty so that only
    // the next update is counted.
    first->hints.clear();
    second->hints.clear();
    // The first view is the sender and gets nothing. The second gets one hint, from which code 9
    // and argument 3 are unpacked again.
    doc->UpdateAllViews(first, MakeHint(9, 3));
    EXPECT_TRUE(first->hints.empty());
    ASSERT_EQ(second->hints.size(), 1u);
    EXPECT_EQ(HintCode(second->hints[0]), 9);
    EXPECT_EQ(HintArg(second->hints[0]), 3);
    // Becomes null by itself when the document is deleted, so it can be tested afterwards where
    // `doc` would dangle.
    QPointer<CDocument> watch(doc);
    first->GetParentFrame()->close();
    QApplication::processEvents();
    EXPECT_TRUE(watch); // one view is left
    second->GetParentFrame()->close();
    // Outside a running event loop, processEvents leaves deferred deletions pending, so they are
    // delivered explicitly. One deletion may post another, hence up to three rounds.
    for (int i = 0; i < 3 && watch; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
    EXPECT_TRUE(tmpl->GetDocuments().empty());
}

// After Save As the tab kept "Untitled" and the main window never named the project.
TEST_F(FrameFixture, ANewTitleReachesEveryWindowOfTheDocumentAndTheMainTitle) {
    frame.SetTitleWithDocument("prog");
    EXPECT_EQ(frame.windowTitle(), "prog");
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_TRUE(doc);
    // Two windows on one document, so the new title has to reach both child frames and the main
    // title.
    frame.SendCommand(ID_WINDOW_NEW);
    EXPECT_EQ(frame.windowTitle(), "prog - test");
    doc->SetTitle("cast.gscx");
    for (CView* v : doc->GetViews())
        EXPECT_EQ(v->GetParentFrame()->windowTitle(), "cast.gscx");
    EXPECT_EQ(frame.windowTitle(), "prog - cast.gscx");
    tmpl->CloseAllDocuments();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // No active document is left, so the title falls back to the program's name without the dash.
    EXPECT_EQ(frame.windowTitle(), "prog");
}

TEST_F(FrameFixture, FailedOpenLeavesNothingBehind) {
    openOk = false;
    // The document object is made first and then refuses to open, so what is checked is that it
    // and any child frame are gone again.
    EXPECT_EQ(tmpl->OpenDocumentFile("/nowhere/x.rltx"), nullptr);
    EXPECT_TRUE(tmpl->GetDocuments().empty());
    EXPECT_TRUE(frame.ChildFrames().empty());
}

TEST_F(FrameFixture, RecentEntriesShowInTheMenuAndAFailedOneIsRemoved) {
    CRecentFileList recent(4);
    recent.Add("/a/one.rltx");
    recent.Add("/a/two.rltx");
    frame.SetRecentFileList(&recent);
    std::vector<std::string> opened;
    frame.openDocument = [&](const std::string& path) {
        opened.push_back(path);
        return path == "/a/two.rltx";
    };
    QMenu* file = frame.PopupMenu(1, 0);
    // The signal is emitted by hand: it makes the frame fill in the recent entries without a popup
    // on the screen.
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* a : file->actions())
        if (a->isVisible()) texts << a->text();
    // The entries are numbered from the newest, "two" having been added last. The grey placeholder
    // stays in the menu but is hidden, which is why only visible items are collected.
    EXPECT_EQ(texts, (QStringList{"&App", "&1 /a/two.rltx", "&2 /a/one.rltx", "E&xit"}));
    // The offset from ID_FILE_MRU_FILE1 is the list index, so + 1 means entry 1, "/a/one.rltx".
    // The command counts as handled although the file does not open, and the failed entry leaves
    // the list.
    EXPECT_TRUE(frame.SendCommand(ID_FILE_MRU_FILE1 + 1)); // "/a/one.rltx" fails
    EXPECT_EQ(recent.GetCount(), 1);
    EXPECT_EQ(recent[0], "/a/two.rltx");
    EXPECT_TRUE(frame.OpenRecentFile(0));
    EXPECT_EQ(opened, (std::vector<std::string>{"/a/one.rltx", "/a/two.rltx"}));
    // Fills the menu with the one remaining entry first, so that the next refresh has to take it
    // out and bring the grey placeholder back.
    emit file->aboutToShow();
    recent.Remove(0);
    emit file->aboutToShow();
    QAction* placeholder = frame.FindMenuItem(1, ID_FILE_MRU_FILE1);
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(placeholder->isEnabled());
}

TEST(RecentFiles, NewestFirstWithoutDuplicatesInTheStore) {
    // The process id keeps test runs going on at the same time from sharing a file.
    auto file = std::filesystem::temp_directory_path() / ("tn_mru_" + std::to_string(::getpid()) + ".xml");
    tn::SettingsStore store(file);
    CRecentFileList list(4);
    // Five adds to a list of four leave 5, 4, 3, 2 and drop 1. Adding 3 again moves it to the
    // front instead of repeating it: 3, 5, 4, 2.
    for (const char* p : {"/r/1", "/r/2", "/r/3", "/r/4", "/r/5", "/r/3"})
        list.Add(p);
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list[0], "/r/3");
    EXPECT_EQ(list[3], "/r/2");
    list.WriteList(store);
    CRecentFileList back(4);
    back.ReadList(store);
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back[1], "/r/5");
    back.Remove(0);
    back.WriteList(store);
    std::string v;
    // Three entries are left, so writing them must also delete the fourth value of the earlier,
    // longer list; otherwise it would come back at the next read.
    EXPECT_FALSE(store.getString("Recent File List", "File4", v));
}

TEST_F(FrameFixture, StatusPanesByIdAndPreviewModes) {
    EXPECT_EQ(frame.CommandToIndex(32956), 1);
    EXPECT_EQ(frame.CommandToIndex(12345), -1);
    frame.SetPaneWidth(1, 150);
    QApplication::processEvents();
    EXPECT_EQ(frame.GetItemRect(1).width(), 150);
    EXPECT_EQ(frame.GetPaneText(0), "Ready");

    QDockWidget* left = frame.CreatePane(1, "Left", Qt::LeftDockWidgetArea, QSize(150, 150));
    // An empty size is enough here, since the pane goes below `left` in the same area.
    frame.CreatePane(2, "Below", Qt::LeftDockWidgetArea, QSize(), left);
    // Closed before the preview starts, so leaving the preview must bring back pane 1 but not this
    // one.
    frame.ClosePane(2);
    EXPECT_FALSE(frame.IsPaneClosed(1));
    EXPECT_TRUE(frame.IsPaneClosed(2));
    frame.SetPanesPreviewMode(true);
    frame.SetCommandBarsPreviewMode(true);
    EXPECT_TRUE(left->isHidden());
    EXPECT_TRUE(frame.ToolBar(10)->isHidden());
    EXPECT_FALSE(frame.menuBar()->isHidden());
    EXPECT_FALSE(frame.IsPaneClosed(1)); // hidden for the preview, not closed
    frame.SetPanesPreviewMode(false);
    frame.SetCommandBarsPreviewMode(false);
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(frame.IsPaneClosed(2));
    EXPECT_FALSE(frame.ToolBar(10)->isHidden());
}

TEST_F(FrameFixture, LayoutPartsAreSavedAndRestoredApart) {
    QDockWidget* pane = frame.CreatePane(1, "Left", Qt::LeftDockWidgetArea, QSize(150, 150));
    frame.ToolBar(11)->hide();
    const QByteArray bars = frame.SaveCommandBarLayout();
    frame.ClosePane(1);
    // Taken while toolbar 11 is hidden too. Toolbar and pane are then shown again, so loading this
    // block must hide the pane and leave the toolbar visible.
    const QByteArray docks = frame.SaveDockingLayout();
    frame.ToolBar(11)->show();
    frame.ShowPane(1);
    ASSERT_TRUE(frame.LoadDockingLayout(docks));
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(frame.ToolBar(11)->isHidden()); // the pane layout leaves the toolbars alone
    ASSERT_TRUE(frame.LoadCommandBarLayout(bars));
    EXPECT_TRUE(frame.ToolBar(11)->isHidden());
    EXPECT_FALSE(frame.ToolBar(10)->isHidden());
    EXPECT_FALSE(frame.LoadCommandBarLayout(QByteArray("garbage")));
    EXPECT_FALSE(frame.LoadDockingLayout(QByteArray()));
}

// The layout rule both programs share: the saved parts come back only for the same interface
// version text; another version keeps the built-in arrangement, and the next save writes the
// running version.
TEST_F(FrameFixture, ALayoutIsRestoredOnlyForTheVersionThatSavedIt) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tn_layout_" + std::to_string(::getpid()) + ".xml");
    tn::SettingsStore store(file);
    QDockWidget* pane = frame.CreatePane(1, "Left", Qt::LeftDockWidgetArea, QSize(150, 150));
    frame.SetLayoutStore(&store, "1.2.3.4", {"CommandBar", "DockingPane", "WindowPlacement"});
    // An empty store has no version to compare, so nothing is restored.
    EXPECT_FALSE(frame.LoadLayout(CMDIFrameWnd::kLayoutAll)); // nothing stored yet

    frame.ClosePane(1);
    frame.ToolBar(11)->hide();
    frame.SaveLayout(CMDIFrameWnd::kLayoutAll);
    std::string version;
    ASSERT_TRUE(store.getString("Settings", "VersionUI", version));
    EXPECT_EQ(version, "1.2.3.4");
    std::vector<uint8_t> blob;
    for (const char* name : {"CommandBar", "DockingPane", "WindowPlacement"})
        EXPECT_TRUE(store.getBinary("Settings", name, blob)) << name;

    struct Case {
        const char* stored;
        bool restored;
    };
    // The version is compared as exact text: a different last number, a trailing space and an
    // empty text are all refused.
    for (const Case& c :
         {Case{"1.2.3.4", true}, Case{"1.2.3.5", false}, Case{"1.2.3.4 ", false}, Case{"", false}}) {
        // Pane and toolbar are shown before each case, so being hidden afterwards can only come
        // from the layout just loaded.
        frame.ShowPane(1);
        frame.ToolBar(11)->show();
        store.setString("Settings", "VersionUI", c.stored);
        EXPECT_EQ(frame.LoadLayout(CMDIFrameWnd::kLayoutCommandBars | CMDIFrameWnd::kLayoutPanes), c.restored)
            << c.stored;
        EXPECT_EQ(pane->isHidden(), c.restored) << c.stored;
        EXPECT_EQ(frame.ToolBar(11)->isHidden(), c.restored) << c.stored;
    }
    // Only the parts asked for are written; the version always.
    store.setString("Settings", "VersionUI", "0.0.0.1");
    // Removed first, so that finding it after the save would prove that a part not asked for was
    // written.
    store.deleteValue("Settings", "DockingPane");
    frame.SaveLayout(CMDIFrameWnd::kLayoutCommandBars);
    EXPECT_FALSE(store.getBinary("Settings", "DockingPane", blob));
    ASSERT_TRUE(store.getString("Settings", "VersionUI", version));
    EXPECT_EQ(version, "1.2.3.4");
    std::filesystem::remove(file);
}

// The frames of a program's two starts: the toolbars and panes every start builds.
struct PanesFrame : CMDIFrameWnd {
    explicit PanesFrame(bool third = false) {
        AddToolBar(10, "Main", kButtons, Qt::TopToolBarArea, false);
        AddToolBar(11, "Second", kButtons2, Qt::TopToolBarArea, false);
        CreatePane(1, "Left", Qt::LeftDockWidgetArea, QSize(300, 150));
        CreatePane(2, "Bottom", Qt::BottomDockWidgetArea, QSize(300, 150));
        if (third) CreatePane(3, "Right", Qt::RightDockWidgetArea, QSize(200, 150));
    }
    // Made when a pane first shows, as the programs make their panes' windows.
    QWidget* OnCreatePaneWindow(int id) override { return new QLabel(QString::number(id)); }
};

// Regression: a window that opens maximized, restoring the panes of a larger window (a
// maximized first start on a large screen), went down at its first show.
TEST(FrameLayout, APaneLayoutRestoredIntoAWindowThatOpensMaximizedShowsIt) {
    // Kept outside the block so that it outlives the first frame, which is gone before the second
    // is built, as between two runs of a program.
    QByteArray layout;
    {
        PanesFrame first;
        first.resize(780, 700);
        first.show();
        first.ClosePane(2);
        QApplication::processEvents();
        layout = first.SaveDockingLayout();
    }
    PanesFrame second;
    // Much smaller than the saved window: the left pane alone asked for 300 of these 320 pixels.
    second.resize(320, 240);
    // Only noted while the window is hidden; the maximizing happens at show(), after the pane
    // layout has been loaded.
    second.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(second.LoadDockingLayout(layout));
    second.ToolBar(11)->hide(); // toolbars may still change before the window shows
    second.show();
    QApplication::processEvents();
    EXPECT_TRUE(second.isMaximized());
    EXPECT_FALSE(second.IsPaneClosed(1));
    EXPECT_TRUE(second.IsPaneClosed(2));
    // The size to return to from maximized is still 320 by 240, so the larger layout has not
    // stretched the window.
    EXPECT_TRUE(second.normalGeometry().size() == QSize(320, 240)) << second.normalGeometry().width();
}

// A pane layout made for other panes, or not ours, is not applied: the panes stay as built and
// stderr says why.
TEST(FrameLayout, ALayoutOfOtherPanesIsIgnoredWithAMessage) {
    QByteArray ours, otherPanes, toolkitOnly;
    {
        PanesFrame frame;
        frame.show();
        frame.ClosePane(1);
        ours = frame.SaveDockingLayout();
        // The toolkit's own state without the pane names, so there is nothing to match against the
        // frame's panes.
        toolkitOnly = frame.saveState(1); // as an earlier version kept it
        PanesFrame three(true);
        three.show();
        three.ClosePane(1);
        otherPanes = three.SaveDockingLayout();
    }
    struct Case {
        const char* what;
        QByteArray data;
    };
    // Every case starts with a new frame, so a layout applied by mistake cannot affect the next
    // one.
    for (const Case& c : {Case{"other panes", otherPanes}, Case{"the toolkit's state alone", toolkitOnly},
                          Case{"cut short", ours.left(ours.size() - 9)}, Case{"longer", ours + "x"},
                          Case{"garbage", QByteArray("TNDP\0\0\0\x02garbage")}}) {
        PanesFrame frame;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(frame.LoadDockingLayout(c.data)) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        frame.show();
        QApplication::processEvents();
        // The layouts saved above all had pane 1 closed, so finding it open shows that no part of
        // them was applied.
        EXPECT_FALSE(frame.IsPaneClosed(1)) << c.what;
        EXPECT_NE(said.find("does not fit this version's panes"), std::string::npos) << c.what << ": " << said;
    }
    PanesFrame frame;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(frame.LoadDockingLayout(ours));
    // Empty data is the normal state of a first start: it returns false like a bad layout but
    // writes no message.
    EXPECT_FALSE(frame.LoadDockingLayout(QByteArray())); // nothing saved yet: nothing said
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    frame.show();
    EXPECT_TRUE(frame.IsPaneClosed(1));
}

TEST_F(FrameFixture, ALockedTabStripRefusesClicks) {
    // The tab bar looked up below exists only in tabbed view.
    frame.MdiClient()->setViewMode(QMdiArea::TabbedView);
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    QApplication::processEvents();
    auto* bar = frame.MdiClient()->findChild<QTabBar*>();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->count(), 2);
    const std::vector<CMDIChildWnd*> children = frame.ChildFrames();
    CMDIChildWnd* active = frame.MDIGetActive();
    // Picks the tab that is not current, since a click on the current one would change nothing,
    // locked or not.
    const int other = bar->currentIndex() == 0 ? 1 : 0;
    frame.SetTabsLocked(true);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
    QApplication::processEvents();
    EXPECT_EQ(frame.MDIGetActive(), active);
    frame.SetTabsLocked(false);
    // The same click now switches windows, which shows that the lock refused the first one and
    // that it had not simply missed the tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(other).center());
    QApplication::processEvents();
    EXPECT_NE(frame.MDIGetActive(), active);
}

} // namespace
