#include "view/app/apptest.h"

#include "libs/viewpoint/viewpoint.h"
#include "platform/base/debuglog.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/document.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/viewportbar.h"
#include "view/document/helpers.h"

#include <QDockWidget>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <fstream>

namespace tn::view::test {
namespace {

using tn::ui::CCmdUI;

struct Rule {
    int id;
    int enabled; // 1 / 0
    int checked; // 1 / 0, -1: the rule sets no check
};

void ExpectRules(CMainFrame& frame, const std::vector<Rule>& rules, const char* state) {
    for (const Rule& r : rules) {
        CCmdUI ui = frame.QueryCommand(r.id);
        const int enabled = ui.enabled_ ? int(*ui.enabled_) : 1;
        EXPECT_EQ(enabled, r.enabled) << state << ": command " << r.id;
        if (r.checked >= 0) {
            ASSERT_TRUE(ui.check_.has_value()) << state << ": command " << r.id;
            EXPECT_EQ(*ui.check_ != 0, r.checked != 0) << state << ": command " << r.id;
        }
    }
}

using MainFrameTest = AppFixture;

TEST_F(MainFrameTest, UpdateRulesWithoutProjectWithProjectAndWithAResultWindow) {
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    // Rules that do not depend on the project.
    const std::vector<Rule> common = {
        {32771, 1, -1}, {32797, 1, -1}, {32915, 1, -1}, {32947, 1, 1},  {32948, 1, 1},
        {32946, 1, 1},  {32949, 1, 1},  {32867, 1, -1}, {32967, 1, -1}, {32930, 1, -1},
        {32931, 1, 1},  {32977, 1, -1}, // "Load State..."
        {32879, 0, -1}, // RealShape: nothing to switch before a build
    };
    ExpectRules(f, common, "no project");
    ExpectRules(f, {{57600, 0, -1}, {144, 0, -1}, {32806, 0, -1}, {57648, 0, -1}, {57664, 1, -1}, {32884, 0, -1}},
                "no project");
    EXPECT_EQ(f.CurrentMenu(), 128);

    const std::string project = CopyProject(dir);
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    const QString title = f.windowTitle();
    EXPECT_TRUE(title.contains(QString::fromStdString(theResultProject->GetName()))) << title.toStdString();
    ExpectRules(f, common, "result window");
    ExpectRules(f, {{57600, 1, -1}, {144, 1, -1}, {57648, 1, -1}, {32884, 1, -1}}, "result window");
    EXPECT_EQ(f.CurrentMenu(), 129);

    // New Result opens another window over the project.
    EXPECT_TRUE(f.SendCommand(57600));
    EXPECT_EQ(f.ChildFrames().size(), 2u);

    // Closing one window keeps the project; closing the last one closes it.
    f.ChildFrames().front()->close();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(theResultProject, nullptr);
    f.ChildFrames().front()->close();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theResultProject, nullptr);
    EXPECT_EQ(f.windowTitle(), "tnview") << "the title still names the closed project";
    ExpectRules(f, common, "project closed");
    ExpectRules(f, {{57600, 0, -1}, {144, 0, -1}, {32884, 0, -1}}, "project closed");
    EXPECT_EQ(f.CurrentMenu(), 128);
}

TEST_F(MainFrameTest, PaneTogglesAndFullScreen) {
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.show();
    EXPECT_TRUE(f.SendCommand(32949)); // close the viewpoint pane
    EXPECT_TRUE(f.IsPaneClosed(CMainFrame::ID_PANE_VIEWPOINT));
    EXPECT_EQ(*f.QueryCommand(32949).check_, 0);

    ASSERT_TRUE(f.SendCommand(32915));
    EXPECT_TRUE(f.IsFullScreen());
    for (QToolBar* bar : f.ToolBars())
        EXPECT_TRUE(bar->isHidden()) << bar->windowTitle().toStdString();
    EXPECT_FALSE(f.menuBar()->isHidden());
    EXPECT_TRUE(f.FindPane(CMainFrame::ID_PANE_FINAL)->isHidden());
    EXPECT_EQ(*f.QueryCommand(32947).check_, 1); // hidden for full screen, not closed
    // The command-bar layout was saved on the way in.
    std::vector<uint8_t> bars;
    EXPECT_TRUE(app->Settings().getBinary("Settings", "tnview CommandBar", bars));

    ASSERT_TRUE(f.SendCommand(32915));
    EXPECT_FALSE(f.IsFullScreen());
    for (QToolBar* bar : f.ToolBars())
        EXPECT_FALSE(bar->isHidden()) << bar->windowTitle().toStdString();
    EXPECT_FALSE(f.FindPane(CMainFrame::ID_PANE_FINAL)->isHidden());
    EXPECT_TRUE(f.IsPaneClosed(CMainFrame::ID_PANE_VIEWPOINT)); // came back closed
}

TEST_F(MainFrameTest, ClosingInFullScreenKeepsTheLayoutsOfNormalUse) {
    ASSERT_TRUE(Start());
    Frame().show();
    Frame().ClosePane(CMainFrame::ID_PANE_ENTITY);
    Frame().ToolBar(130)->hide();
    End(); // a normal exit saves everything
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().IsPaneClosed(CMainFrame::ID_PANE_ENTITY));
    EXPECT_TRUE(Frame().ToolBar(130)->isHidden());
    Frame().show();
    Frame().ShowPane(CMainFrame::ID_PANE_ENTITY);
    Frame().ToolBar(130)->show();
    Frame().SendCommand(32915); // full screen saves the command bars (130 shown)
    End();                      // closing in full screen saves only version and placement
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().IsPaneClosed(CMainFrame::ID_PANE_ENTITY)); // the panes of the last normal exit
    EXPECT_FALSE(Frame().ToolBar(130)->isHidden());                // the bars saved on entering
}

TEST_F(MainFrameTest, ANewInterfaceVersionDropsTheSavedLayout) {
    ASSERT_TRUE(Start());
    Frame().show();
    Frame().ClosePane(CMainFrame::ID_PANE_FINAL);
    Frame().ToolBar(177)->hide();
    End();
    {
        tn::SettingsStore s = Store();
        s.setString("Settings", "VersionUI", "0.0.9.9");
        s.save();
    }
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().IsPaneClosed(CMainFrame::ID_PANE_FINAL));
    EXPECT_FALSE(Frame().ToolBar(177)->isHidden());
    End();
    std::string version;
    EXPECT_TRUE(Store().getString("Settings", "VersionUI", version));
    EXPECT_EQ(version, GetUIVersionString());
}

TEST_F(MainFrameTest, SectionFieldsFollowTheirToolbar) {
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.resize(1900, 900); // wide enough that no toolbar moves buttons into its overflow
    f.show();
    QCoreApplication::processEvents();
    for (int id : {32831, 32832, 32894, 32838, 32844, 32869, 32787})
        EXPECT_TRUE(f.ToolbarControl(id)->isVisible()) << id;
    EXPECT_FALSE(f.ToolbarControl(32893)->isVisible()); // in no toolbar
    f.ToolBar(135)->hide();
    for (int id : {32831, 32832, 32894})
        EXPECT_FALSE(f.ToolbarControl(id)->isVisible()) << id;
    f.ToolBar(135)->show();
    QCoreApplication::processEvents();
    for (int id : {32831, 32832, 32894})
        EXPECT_TRUE(f.ToolbarControl(id)->isVisible()) << id;
}

TEST_F(MainFrameTest, RecentEntriesOpenAndAFailedOneIsRemoved) {
    const std::string project = CopyProject(dir);
    ASSERT_TRUE(Start());
    app->RecentFiles().Add((dir / "gone" / "missing.rltx").string());
    app->RecentFiles().Add(project);
    EXPECT_TRUE(Frame().SendCommand(tn::ui::ID_FILE_MRU_FILE1)); // the project
    ASSERT_NE(theResultProject, nullptr);
    EXPECT_EQ(Frame().ChildFrames().size(), 1u);
    EXPECT_TRUE(Frame().SendCommand(tn::ui::ID_FILE_MRU_FILE1 + 1));
    ASSERT_EQ(app->RecentFiles().GetCount(), 1);
    EXPECT_EQ(app->RecentFiles()[0], project);
    EXPECT_FALSE(messages.records.empty()); // the reader said why
    End();
    std::string file2;
    EXPECT_FALSE(Store().getString("Recent File List", "File2", file2));
}

TEST_F(MainFrameTest, OpenProjectLoadsTheModelViewpointsOnlyAfterSuccess) {
    const std::string project = CopyProject(dir);
    // A user viewpoint in the model project's file above the result folder.
    ASSERT_TRUE(Start());
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Viewpoint_Add(u"Gate side", m, 0, 0, 1);
    ASSERT_EQ(
        Viewpoint_SaveFile(ModelViewpointPath(QString::fromStdString(project)).toStdU16String().c_str()), 1);
    Viewpoint_Clear();
    Viewpoint_Add(u"Kept", m, 0, 0, 1);
    Frame().ViewportBar()->FillTree();

    dialogs.ScriptFile(QString::fromStdString((dir / "model" / "nothing.rltx").string()));
    EXPECT_TRUE(Frame().SendCommand(32771));
    EXPECT_EQ(Frame().ViewportBar()->HasUserViewpoint("Kept"), 1); // a failed open changes nothing
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter,
              "Tarnovalis Result Files(*.rltx, *.rlt)|*.rltx;*.rlt|All Files(*.*)|*.*||");

    dialogs.ScriptFile(QString::fromStdString(project));
    EXPECT_TRUE(Frame().SendCommand(32771));
    EXPECT_EQ(Frame().ViewportBar()->HasUserViewpoint("Kept"), 0);
    EXPECT_EQ(Frame().ViewportBar()->HasUserViewpoint("Gate side"), 1);
    EXPECT_EQ(Frame().ViewportBar()->GeneralGroup()->childCount(), 6);
}

TEST_F(MainFrameTest, AcceleratorsAndDroppedFilesReachTheirCommands) {
    const std::string project = CopyProject(dir);
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(f.windowHandle(), Qt::Key_O, Qt::ControlModifier); // "&Open Project\tCtrl+O"
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);                        // its dialog, cancelled
    EXPECT_EQ(theResultProject, nullptr);
    QTest::keyClick(f.windowHandle(), Qt::Key_Return, Qt::AltModifier); // Fullscreen
    EXPECT_TRUE(f.IsFullScreen());

    EXPECT_TRUE(f.acceptDrops());
    f.OpenDroppedFiles(
        {QUrl("https://example.org/x.rltx"), QUrl::fromLocalFile(QString::fromStdString(project))});
    ASSERT_NE(theResultProject, nullptr);
    EXPECT_EQ(f.ChildFrames().size(), 1u);
    EXPECT_EQ(app->RecentFiles()[0], project);
}

TEST_F(MainFrameTest, HelpFileIsLookedForByLanguage) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(CMainFrame::HelpFilePath("/opt/t/bin/", "Korean"), "/opt/t/bin/../help/kor/tnview.pdf");
    EXPECT_EQ(CMainFrame::HelpFilePath("/opt/t/bin", "korean"), "/opt/t/bin/../help/kor/tnview.pdf");
    EXPECT_EQ(CMainFrame::HelpFilePath("/opt/t/bin/", "English"), "/opt/t/bin/../help/eng/tnview.pdf");
    std::vector<std::string> opened;
    bool readerThere = false;
    Frame().openWithDesktop = [&](const std::string& p) {
        opened.push_back(p);
        return readerThere;
    };
    EXPECT_TRUE(Frame().SendCommand(32867));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "No help file was found. Install Tarnovalis again.");
    EXPECT_TRUE(opened.empty());
    const QString help = CMainFrame::HelpFilePath(QString::fromStdString((dir / "bin").string() + "/"),
                                                  CMainFrame::UserLanguageName());
    fs::create_directories(fs::path(help.toStdString()).parent_path());
    std::ofstream(help.toStdString()) << "%PDF-1.4\n";
    EXPECT_TRUE(Frame().SendCommand(32867));
    ASSERT_EQ(messages.records.size(), 2u);
    EXPECT_EQ(messages.records[1].text, "No PDF reader was found. Install PDF reader.");
    readerThere = true;
    EXPECT_TRUE(Frame().SendCommand(32867));
    EXPECT_EQ(messages.records.size(), 2u);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], help.toStdString());
}

TEST_F(MainFrameTest, BackgroundAndGradientCommandsChangeThePreferences) {
    ASSERT_TRUE(Start());
    dialogs.ScriptColor(0xC0C0C0);
    EXPECT_TRUE(Frame().SendCommand(32930));
    EXPECT_EQ(dialogs.colorRequests, (std::vector<uint32_t>{0x996666}));
    EXPECT_EQ(CPreference::Instance().m_colBackground, 0xC0C0C0u);
    EXPECT_EQ(CPreference::Instance().m_colText, 0u); // light background: black text
    const bool gradient = CPreference::Instance().m_bGradient;
    EXPECT_TRUE(Frame().SendCommand(32931));
    EXPECT_NE(CPreference::Instance().m_bGradient, gradient);
    EXPECT_EQ(*Frame().QueryCommand(32931).check_, gradient ? 0 : 1);
}

TEST_F(MainFrameTest, AModalDialogStopsTheViews) {
    const std::string project = CopyProject(dir);
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    Frame().show();
    auto* view = static_cast<CTQPostView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    const int before = view->StopCount();
    tn::DebugCapture trace;
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    QMessageBox box(QMessageBox::Information, "t", "modal", QMessageBox::Ok, &Frame());
    box.exec();
    QCoreApplication::processEvents();
    EXPECT_GT(view->StopCount(), before);
    EXPECT_NE(trace.text().find("CMainFrame Disabled!\n"), std::string::npos);
    EXPECT_NE(trace.text().find("CMainFrame Enabled!\n"), std::string::npos);
}

// The colour of a pixel as 0xRRGGBB.
uint32_t Pixel(const QImage& image, QPoint p) {
    return image.pixel(p) & 0xFFFFFF;
}

bool HasColorIn(const QImage& image, const QRect& rect, QRgb color, int tolerance = 3) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - qRed(color)) <= tolerance &&
                std::abs(c.green() - qGreen(color)) <= tolerance &&
                std::abs(c.blue() - qBlue(color)) <= tolerance)
                return true;
        }
    return false;
}

TEST_F(MainFrameTest, OffscreenPictureOfTheMainWindowWithoutAndWithAProject) {
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.resize(1000, 700);
    f.show();
    f.UpdateCommandUI();
    QCoreApplication::processEvents();
    const QImage empty = f.grab().toImage();
    ASSERT_EQ(empty.size(), QSize(1000, 700));
    // Menu row: the menu bar's own background across its width.
    const QRect menu = f.menuBar()->geometry();
    EXPECT_EQ(Pixel(empty, QPoint(menu.right() - 5, menu.center().y())),
              f.menuBar()->palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    // Toolbar row: the "Open Project" button shows its picture (a yellow folder, a green arrow:
    // scripts/toolbar_pictures.py).
    QToolBar* standard = f.ToolBar(128);
    QWidget* open = standard->widgetForAction(f.CommandAction(32771));
    ASSERT_NE(open, nullptr);
    const QRect button(standard->mapTo(&f, open->geometry().topLeft()), open->size());
    EXPECT_TRUE(HasColorIn(empty, button, qRgb(240, 195, 40))) << "no button picture";
    EXPECT_TRUE(HasColorIn(empty, button, qRgb(40, 150, 60)));
    // A disabled command ("Refresh Project" without a project) is shown grey.
    QWidget* refresh = standard->widgetForAction(f.CommandAction(32866));
    ASSERT_NE(refresh, nullptr);
    const QRect grey(standard->mapTo(&f, refresh->geometry().topLeft()), refresh->size());
    EXPECT_FALSE(HasColorIn(empty, grey, qRgb(40, 150, 60), 10));
    // Pane captions: the text of "Viewpoint" darkens its caption row.
    QDockWidget* vp = f.FindPane(CMainFrame::ID_PANE_VIEWPOINT);
    const QRect caption(vp->mapTo(&f, QPoint(0, 0)), QSize(vp->width(), 14));
    const QColor captionBack = empty.pixelColor(caption.right() - 3, caption.top() + 7);
    bool text = false;
    for (int x = caption.left(); x < caption.left() + 60 && !text; ++x)
        for (int y = caption.top(); y < caption.bottom() && !text; ++y)
            text = empty.pixelColor(x, y).lightness() + 60 < captionBack.lightness();
    EXPECT_TRUE(text) << "no caption text";
    // Status bar: at the bottom, its pane shows "Ready".
    const QRect status = f.statusBar()->geometry();
    EXPECT_GE(status.bottom(), 690);
    EXPECT_EQ(f.GetPaneText(0), "Ready");
    // The empty workspace holds no result window.
    const QRect work(f.MdiClient()->mapTo(&f, QPoint(0, 0)), f.MdiClient()->size());
    const QColor back = tn::ui::ColorFromRef(CPreference::Instance().m_colBackground);
    EXPECT_FALSE(HasColorIn(empty, work.adjusted(10, 10, -10, -10), back.rgb(), 2));

    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    f.UpdateCommandUI();
    QCoreApplication::processEvents();
    const QImage withProject = f.grab().toImage();
    // The Window menu's "New Result" button is lit now.
    QWidget* newResult = standard->widgetForAction(f.CommandAction(57600));
    const QRect lit(standard->mapTo(&f, newResult->geometry().topLeft()), newResult->size());
    EXPECT_FALSE(HasColorIn(empty, lit, qRgb(40, 150, 60), 10));
    EXPECT_TRUE(HasColorIn(withProject, lit, qRgb(40, 150, 60)));
    // The result window fills the workspace with the gradient of the preferences: the
    // background colour at the top, dark grey (26, 26, 26) at the bottom.
    CTQPostView* view = static_cast<CTQPostView*>(f.GetActiveView());
    ASSERT_NE(view, nullptr);
    const QColor top = withProject.pixelColor(view->mapTo(&f, QPoint(view->width() - 5, 0)));
    const QColor bottom = withProject.pixelColor(view->mapTo(&f, QPoint(view->width() - 5, view->height() - 1)));
    EXPECT_NEAR(top.red(), back.red(), 6);
    EXPECT_NEAR(top.green(), back.green(), 6);
    EXPECT_NEAR(top.blue(), back.blue(), 6);
    for (int c : {bottom.red(), bottom.green(), bottom.blue()})
        EXPECT_NEAR(c, 26, 6);
    // The title names the project.
    EXPECT_TRUE(f.windowTitle().contains("tnview"));
}

} // namespace
} // namespace tn::view::test
