// The main frame following a result folder while a writer adds frames as the solver does,
// the "Auto Refreshing" switch, the merging of reports, closing the project with its last
// window, and "&Convert" both ways with the recent-file list.
#include "view/app/apptest.h"

#include "platform/base/text.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/recentfiles.h"
#include "view/app/postdoc.h"
#include "view/app/resultbars.h"
#include "view/results/convert.h"
#include "view/results/eventdetector.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>

#include <algorithm>
#include <fstream>
#include <thread>

namespace tn::view::test {
namespace {

// Runs the event loop until `done` holds or `ms` pass; whether it held.
template <class F> bool WaitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Handles the reports the watcher's thread queued (as queued calls) before it ended.
void HandleQueuedReports() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct FollowTest : AppFixture {
    std::string project;
    fs::path res;

    void Open() {
        ASSERT_TRUE(Start());
        project = CopyProject(dir);
        res = fs::path(project).parent_path();
        ASSERT_NE(app->OpenDocumentFile(project), nullptr);
        ASSERT_NE(theResultProject, nullptr);
    }
    // The writer adds frames `first` .. `first + count - 1` of cycle 1 (packed, renamed into place).
    QProcess* Writer(int first, int count, double pause) {
        auto* p = new QProcess;
        p->start(TN_PYTHON, {TN_PROGRESS_WRITER, QString::fromStdString((res / "cast0001_001.tqrx").string()),
                             QString::fromStdString(res.string()), "cast", QString::number(first),
                             QString::number(count), QString::number(pause)});
        return p;
    }
    int SliderMax() { return qobject_cast<QSlider*>(Frame().ToolbarControl(32787))->maximum(); }
    int WatcherState() { return Frame().FolderWatcher().GetState(); }
    // A writer that ended while the test waited in its event loop is finished already, and
    // waitForFinished says false for a process that is no longer running.
    static bool Ended(QProcess& w) { return w.state() == QProcess::NotRunning || w.waitForFinished(30000); }
};

TEST_F(FollowTest, AWriterInTheOpenFolderGrowsTheListAndReloadsTheShownResult) {
    Open();
    CMainFrame& f = Frame();
    CResultProject& p = *theResultProject;
    EXPECT_EQ(WatcherState(), 3);
    EXPECT_EQ(*f.QueryCommand(32962).check_, 1);
    p.SetCurrentCycle(1);
    ASSERT_EQ(f.SelectResult(1, 0, 0, -1), 1); // a progress temperature of cycle 1
    const std::size_t frames = p.progressFrames.size(), cycle = p.cycleFrames.size();
    EXPECT_EQ(SliderMax(), int(cycle) - 1);
    const int refreshes = f.RefreshCount();

    std::unique_ptr<QProcess> writer(Writer(5, 3, 0.15));
    ASSERT_TRUE(WaitFor(
        [&] { return p.progressFrames.size() == frames + 3 && SliderMax() == int(cycle) + 2; }, 15000))
        << p.progressFrames.size() << " frames, slider " << SliderMax();
    ASSERT_TRUE(Ended(*writer));
    EXPECT_EQ(writer->exitCode(), 0);
    // The shown result was read again and is still the progress temperature.
    CTQPostDoc* doc = f.ActivePostDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nMainType, 1);
    EXPECT_EQ(doc->m_nResultType, 0);
    EXPECT_GT(f.RefreshCount(), refreshes);
    // Each frame is two name changes (the temporary file, the rename): never one refresh each.
    EXPECT_LE(f.RefreshCount() - refreshes, 6);
    EXPECT_EQ(f.ProgressResultBar()->List()->GetItemCount() >= int(cycle) + 3, true);

    // "Auto Refreshing" off returns promptly (within the watcher's half-second wait, with room
    // for a loaded machine to schedule it) and no later frame is picked up.
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(f.SendCommand(32962));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(WatcherState(), 1);
    EXPECT_EQ(*f.QueryCommand(32962).check_, 0);
    EXPECT_TRUE(*f.QueryCommand(32962).enabled_);
    std::unique_ptr<QProcess> late(Writer(8, 1, 0));
    ASSERT_TRUE(Ended(*late));
    // The watcher's thread has ended (the state says stopped): every report it made is queued.
    HandleQueuedReports();
    EXPECT_EQ(p.progressFrames.size(), frames + 3);
    // "Refresh Project" reads it; "Auto Refreshing" on again watches.
    ASSERT_TRUE(f.SendCommand(32866));
    EXPECT_EQ(p.progressFrames.size(), frames + 4);
    ASSERT_TRUE(f.SendCommand(32962));
    EXPECT_EQ(WatcherState(), 3);
}

TEST_F(FollowTest, ReportsNotYetHandledMakeOneRefresh) {
    Open();
    CMainFrame& f = Frame();
    f.SetAutoRefresh(nullptr);
    QCoreApplication::processEvents();
    const int before = f.RefreshCount(), reports = f.FolderChangeCount();
    std::thread watcher([&] {
        for (int i = 0; i < 50; ++i)
            f.PostMessage(CMainFrame::kFolderChanged, 0, 0);
    });
    watcher.join();
    HandleQueuedReports();
    EXPECT_EQ(f.RefreshCount(), before + 1);
    EXPECT_EQ(f.FolderChangeCount(), reports + 1);
}

TEST_F(FollowTest, ClosingTheLastWindowClosesTheProjectAndStopsTheWatcher) {
    Open();
    CMainFrame& f = Frame();
    ASSERT_GT(f.ProgressResultBar()->List()->GetItemCount(), 0);
    for (tn::ui::CMDIChildWnd* c : f.ChildFrames())
        c->close();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theResultProject, nullptr);
    EXPECT_FALSE(f.FolderWatcher().IsRunning());
    EXPECT_EQ(f.ProgressResultBar()->List()->GetItemCount(), 0);
    EXPECT_FALSE(*f.QueryCommand(32962).enabled_);
    EXPECT_FALSE(*f.QueryCommand(61585).enabled_);
}

TEST_F(FollowTest, ConvertBothWaysKeepsTheListsAndRenamesTheRecentEntry) {
    Open();
    CMainFrame& f = Frame();
    tn::ui::CRecentFileList& recent = app->RecentFiles();
    const std::size_t frames = theResultProject->progressFrames.size();
    std::string upper = project;
    std::transform(upper.end() - 10, upper.end(), upper.end() - 10, ::toupper); // "CAST.RLTX"
    recent.Add(upper);
    recent.Add(project);

    // Packed to plain: asked with 61584; a "No" changes nothing. (The copy that a second "No"
    // converts into is tested by the process test.)
    messages.Script({tn::ui::IDNO});
    ASSERT_TRUE(f.SendCommand(61585));
    EXPECT_EQ(messages.records.back().text.toStdString(),
              "Do you want to change the format of this file to old format?");
    EXPECT_EQ(tn::ui::DefaultAnswer(messages.records.back().type), tn::ui::IDNO) << "Enter rewrites nothing";
    EXPECT_TRUE(theResultProject->IsPacked());
    messages.Script({tn::ui::IDYES, tn::ui::IDYES}); // converted, and in place (not into a copy)
    ASSERT_TRUE(f.SendCommand(61585));
    const std::string plain = ReplaceExtension(project, "rlt");
    ASSERT_EQ(theResultProject->GetPath(), plain);
    EXPECT_FALSE(theResultProject->IsPacked());
    EXPECT_TRUE(fs::exists(res / "cast0001_001.tqr"));
    EXPECT_FALSE(fs::exists(res / "cast0001_001.tqrx"));
    EXPECT_EQ(theResultProject->progressFrames.size(), frames); // read again in the new form
    int olds = 0, news = 0;
    for (int i = 0; i < recent.GetCount(); ++i) {
        olds += tn::EqualsNoCase(recent[i], project);
        news += recent[i] == plain;
    }
    EXPECT_EQ(olds, 0);
    EXPECT_EQ(news, 1);
    EXPECT_EQ(WatcherState(), 3); // watching again

    // Back to packed fails on a stray target: nothing changes and the failure is said.
    std::ofstream(res / "cast.tqfx") << "stray";
    std::ofstream(res / "cast.tqf") << "old final frame";
    const int count = recent.GetCount();
    messages.Script({tn::ui::IDYES, tn::ui::IDYES}); // converted, and in place (not into a copy)
    ASSERT_TRUE(f.SendCommand(61585));
    EXPECT_EQ(theResultProject->GetPath(), plain);
    EXPECT_TRUE(fs::exists(res / "cast0001_001.tqr"));
    EXPECT_NE(messages.records.back().text.toStdString().find("cast.tqf: the target exists"),
              std::string::npos)
        << messages.records.back().text.toStdString();
    EXPECT_EQ(recent.GetCount(), count);
    EXPECT_EQ(recent[0], plain);

    // Without the stray file it goes through.
    fs::remove(res / "cast.tqfx");
    messages.Script({tn::ui::IDYES, tn::ui::IDYES}); // converted, and in place (not into a copy)
    ASSERT_TRUE(f.SendCommand(61585));
    EXPECT_EQ(theResultProject->GetPath(), project);
    EXPECT_TRUE(theResultProject->IsPacked());
    EXPECT_EQ(theResultProject->progressFrames.size(), frames);
}

} // namespace
} // namespace tn::view::test
