// "Export Result..." over the demo's result in the running program: the archive read back by
// unzip, the snapshot decoded by Qt's JPEG reader, the state file read back; Cancel in the
// file dialog writes nothing.
#include "view/app/apptest.h"

#include "platform/tnjoblog/joblog.h"
#include "platform/tnjoblog/progressdlg.h"
#include "platform/ui/commondlg.h"
#include "view/analysis/export/exportresult.h"
#include "view/app/exportresultcmd.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/document/state.h"
#include "view/results/resultproject.h"

#include <QProcess>

#include <atomic>
#include <thread>

namespace tn::view::test {
namespace {

QByteArray Unzip(const QStringList& args, int* code = nullptr) {
    QProcess p;
    p.start("unzip", args);
    p.waitForFinished(30000);
    if (code) *code = p.exitCode();
    return p.readAllStandardOutput();
}

class ExportDemo : public AppFixture {
protected:
    CTQPostView* OpenDemo() {
        const fs::path to = dir / "demo";
        fs::create_directories(to);
        fs::copy(fs::path(TN_DEMO_RUN), to,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::string project;
        for (const char* e : {".rltx", ".rlt"})
            if (fs::exists(to / "demo_Res" / ("demo" + std::string(e))))
                project = (to / "demo_Res" / ("demo" + std::string(e))).string();
        if (project.empty() || !Start()) return nullptr;
        Frame().resize(900, 700);
        Frame().show();
        if (!app->OpenDocumentFile(project)) return nullptr;
        QCoreApplication::processEvents();
        if (!Frame().ActivePostDoc()) return nullptr;
        const int last = int(theResultProject->cycleFrames.size()) - 1;
        if (Frame().SelectResult(1, 0, last, -1) != 1) return nullptr;
        QCoreApplication::processEvents();
        return static_cast<CTQPostView*>(Frame().GetActiveView());
    }
};

// A progress runner that presses Cancel once the export names `g_stopAt`: the job runs on a
// thread of its own while this thread serves the calls it hands to the windows, as the
// progress dialog does. The step is looked at as each call is delivered, while the job waits
// for it with the step's name already set; a look between calls could miss a quick step.
std::string g_stopAt;
class CancelAtStepFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent*) override {
        if (theLog.GetProgressString() == g_stopAt) theLog.RequestCancel();
        return false;
    }
};
int CancelAtStep(CJob** jobs, int count, int) {
    std::atomic<bool> done{false};
    int ok = 0;
    CancelAtStepFilter filter;
    qApp->installEventFilter(&filter);
    std::thread worker([&] {
        ok = TNJOBLOG_RunJobs(jobs, count);
        done = true;
    });
    while (!done) {
        if (theLog.GetProgressString() == g_stopAt) theLog.RequestCancel();
        QCoreApplication::processEvents();
    }
    worker.join();
    qApp->removeEventFilter(&filter);
    return ok;
}

TEST_F(ExportDemo, CancelDuringTheExportSaysSoAndLeavesNoFile) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr) << "no demo result under " << TN_DEMO_RUN;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService scope(&dialogs);
    const QString archive = QString::fromStdString((out / "demo.tqres").string());

    // While the state is written in the window: the steps after it never run.
    g_stopAt = "Exporting tarnovalis.sta";
    TNJOBLOG_SetDialogRunner(&CancelAtStep);
    messages.records.clear();
    dialogs.ScriptFile(archive);
    ExportResult(*view);
    TNJOBLOG_InstallQtDialog();
    EXPECT_TRUE(fs::is_empty(out)) << "a cancelled export left a file";
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records.back().text, "The export was cancelled: no archive was written.");

    // Run through, the same export is complete.
    dialogs.ScriptFile(archive);
    ExportResult(*view);
    int code = -1;
    Unzip({"-t", archive}, &code);
    EXPECT_EQ(code, 0);
}

TEST_F(ExportDemo, ArchiveOfTheShownResultOpensInOutsideTools) {
    CTQPostView* view = OpenDemo();
    ASSERT_NE(view, nullptr) << "no demo result under " << TN_DEMO_RUN;
    ASSERT_TRUE(CanExportResult(view));
    const fs::path out = dir / "out";
    fs::create_directories(out);

    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService scope(&dialogs);
    // Cancel in the file dialog: nothing.
    ExportResult(*view);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_FALSE(dialogs.fileRequests[0].open);
    EXPECT_TRUE(fs::is_empty(out));

    const QString archive = QString::fromStdString((out / "demo export.tqres").string());
    dialogs.ScriptFile(archive);
    ExportResult(*view);
    ASSERT_TRUE(fs::exists(archive.toStdString()));
    int code = -1;
    Unzip({"-t", archive}, &code);
    EXPECT_EQ(code, 0);
    const QStringList names = QString::fromUtf8(Unzip({"-Z1", archive})).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {"tarnovalis.jpg", "tarnovalis.xml",  "tarnovalis.rltx",
                                  "tarnovalis.sta", "tarnovalis.mshx", "tarnovalis.res"};
    for (const QString& n : expected)
        EXPECT_TRUE(names.contains(n)) << n.toStdString() << " in " << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains("tarnovalis.tvf")) << "a progress result carries no events";

    const QImage snapshot = QImage::fromData(Unzip({"-p", archive, "tarnovalis.jpg"}), "JPG");
    EXPECT_EQ(snapshot.size(), view->Picture().size());
    const QByteArray xml = Unzip({"-p", archive, "tarnovalis.xml"});
    EXPECT_TRUE(xml.contains("main=\"progress\" sub=\"single\" result_type=\"Temperature\""))
        << xml.toStdString();

    // The state member reads back, naming its snapshot beside it.
    Unzip({"-o", "-q", archive, "tarnovalis.sta", "-d", QString::fromStdString((out / "x").string())});
    CState state;
    ASSERT_EQ(state.LoadFile((out / "x" / "tarnovalis.sta").string()), 1);
    EXPECT_EQ(state.m_resState.mainType, 1);
    EXPECT_EQ(fs::path(state.GetMediaPath(1)).filename(), "tarnovalis.jpg");

    // Only the archive (and what the test unpacked) is left in the folder.
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_TRUE(e.path().filename() == "demo export.tqres" || e.path().filename() == "x") << e.path();
}

} // namespace
} // namespace tn::view::test
