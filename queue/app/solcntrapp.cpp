#include "queue/app/solcntrapp.h"

#include "libs/tnchrome/tnchrome.h"
#include "platform/base/process.h"
#include "platform/base/projectlock.h"
#include "platform/base/settings.h"
#include "platform/base/sysinfo.h"
#include "platform/base/updater.h"
#include "platform/tnjoblog/joblog.h"
#include "platform/ui/document.h"
#include "platform/ui/messagebox.h"
#include "queue/app/global.h"
#include "queue/app/ids.h"
#include "queue/app/jobrunner.h"
#include "queue/app/mainframe.h"
#include "queue/app/solcntrdoc.h"
#include "queue/app/solcntrview.h"
#include "queue/app/testdriver.h"
#include "queue/core/options.h"
#include "queue/core/recovery.h"
#include "queue/core/texts.h"
#include "platform/base/fileio.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tn::queue {

using namespace tn::ui;

namespace {

namespace fs = std::filesystem;

// Events pass the splash window's check first.
class PreTranslateFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* receiver, QEvent* event) override {
        return TNCHROME_PreTranslateAppMessage(receiver, event) != 0;
    }
};

// The program's pictures, drawn: the splash and the about box show the program's name.
QPixmap Picture(int width, int height, const QString& text) {
    QPixmap picture(width, height);
    QPainter p(&picture);
    QLinearGradient ground(0, 0, 0, height);
    ground.setColorAt(0, QColor(130, 170, 255));
    ground.setColorAt(1, QColor(40, 70, 150));
    p.fillRect(picture.rect(), ground);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(height / 5);
    font.setBold(true);
    p.setFont(font);
    p.drawText(picture.rect(), Qt::AlignCenter, text);
    return picture;
}

bool WithoutDisplay() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

} // namespace

CSolCntrApp::CSolCntrApp(int& argc, char** argv) : Application(argc, argv, "tnqueue") {
    OnCommand(ID_APP_ABOUT, [this] {
        TNCHROME_OpenAboutDlg(about_, u"tnqueue", u"tnqueue", nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

CSolCntrApp::~CSolCntrApp() {
    driver_.reset();
    frame_.reset();
    template_.reset();
    if (lockFd_ >= 0) UnlockProjectFile(lockFd_);
}

bool CSolCntrApp::OpenDocumentFile(const std::string& path) {
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    if (!doc) return false;
    if (!doc->OpenQueueFile(path)) return false;
    if (recovering) {
        doc->ResetToUntitled();
        doc->SetModifiedFlag(true);
    } else {
        recent_.Add(path);
    }
    return true;
}

bool CSolCntrApp::InitInstance() {
    // 1. Fonts.
    if (!Global().Init()) return false;
    // 2, 3. The command line; the updater goes first unless told otherwise.
    const fs::path self = ProgramDir() / "tnqueue";
    std::string updaterRefused;
    if (!CommandLine().ignoreUpdate && LaunchUpdater(self, &updaterRefused) == 1) {
        updaterStarted_ = true;
        return false;
    }
    SetInteractive(!WithoutDisplay());
    EndOnTerminationSignals();
    // An updater that others could have changed is not run; the user (or the script that
    // started a batch) hears why, and the program runs.
    if (!updaterRefused.empty()) {
        std::fprintf(stderr, "tnqueue: %s\n", updaterRefused.c_str());
        AfxMessageBox(QString::fromStdString(updaterRefused), MB_OK | MB_ICONWARNING);
    }
    // The one-instance lock, the recovery entry, the queue left by a crash and the settings
    // all live in the user's home folder: without one the program does not start rather than
    // keep them in a folder others share.
    if (HomeFolder().empty()) {
        const std::string text = NoHomeFolderMessage("tnqueue");
        std::fprintf(stderr, "%s\n", text.c_str());
        AfxMessageBox(QString::fromStdString(text), MB_OK | MB_ICONSTOP);
        exitCode_ = 1;
        return false;
    }
    // 8. One instance per user: checked before anything of the running one is touched (its
    // recovery entry above all).
    const std::string folder = GetAppDataFolder();
    if (!folder.empty()) {
        // A lock of the user's own in a folder nobody else may enter: another user who could
        // read the lock file could otherwise hold a lock on it and keep tnqueue from starting.
        lockFd_ = LockInstanceFile(folder + "tnqueue.lock");
        if (lockFd_ < 0) {
            std::fprintf(stderr, "tnqueue: %s\n", LoadResourceText(IDS_ALREADY_RUNNING));
            AfxMessageBox(QString::fromUtf8(LoadResourceText(IDS_ALREADY_RUNNING)), MB_OK);
            exitCode_ = 1;
            return false;
        }
    }
    // 5. A shortcut left from an earlier run goes.
    SetRecoveryShortcut(false);
    // 6. Settings.
    settings_ = std::make_unique<SettingsStore>(SettingsStore::DefaultPath("tnqueue"));
    settings_->load();
    // 7. Language.
    language_.Init("Tarnovalis", "tnqueue", self);
    language_.ShareStore(settings_.get());
    // 9. Processors.
    CSystemInfo::Instance().Refresh();
    theQueueGlobals().processorCount = CSystemInfo::Instance().ProcessorCount();
    // 10. Pictures, recent files.
    about_ = Picture(205, 90, QStringLiteral("tnqueue"));
    splash_ = Picture(420, 260, QStringLiteral("tnqueue"));
    recent_.ReadList(*settings_);
    // 11. Options, written again whenever the dialog changes them.
    theOption().LoadOptions(*settings_, theQueueGlobals().processorCount);
    CSolCntrDoc::optionsChanged = [this] { SaveOptions(); };
    // 12, 13. The queue left by an abnormal end.
    const std::string last = LoadLastDocPath();
    SaveLastDocPath({});
    std::string toOpen = CommandLine().fileName;
    std::error_code ec;
    if (!last.empty() && fs::is_regular_file(last, ec)) {
        const bool unattended = CommandLine().autostart;
        if (unattended ||
            AfxMessageBox(QString::fromUtf8(LoadResourceText(IDS_ABNORMAL_END)), MB_OKCANCEL, IDCANCEL) == IDOK) {
            toOpen = last;
            recovering = true;
        }
    }
    theQueueGlobals().unattended = CommandLine().autostart && (recovering || !toOpen.empty());
    // 14. The per-task maximum.
    maxCoresPerTask = std::min(theQueueGlobals().processorCount, 128);
    theQueueGlobals().maxCoresPerTask = maxCoresPerTask;
    // 15. Splash window (not for a run without a user).
    if (Interactive()) {
        TNCHROME_OpenSplashWnd(nullptr, splash_);
        TNCHROME_CloseSplashWnd(2000);
        Qt().installEventFilter(new PreTranslateFilter(&Qt()));
    }
    InstallQueueJobDialog();
    // 16. Frame, document and view.
    frame_ = std::make_unique<CMainFrame>(settings_.get());
    frame_->SetAppTarget(this);
    frame_->SetRecentFileList(&recent_);
    frame_->languageChooser = &language_;
    frame_->openDocument = [this](const std::string& path) {
        CSolCntrDoc* doc = CSolCntrDoc::Active();
        if (!doc || !(doc->running.empty() || doc->tasks.empty()) || !doc->SaveModified()) return false;
        return OpenDocumentFile(path);
    };
    if (!frame_->LoadFrame()) return false;
    // Shown before its one list is made, so that the list becomes its active window.
    frame_->show();
    template_ = std::make_unique<CDocTemplate>(
        IDR_MAINFRAME, "\ntnqueue\ntnqueue\ntnqueue data file(*.qrd)\n.qrd\ntnqueue.Document\ntnqueue Document",
        [] { return new CSolCntrDoc; }, [] { return new CMDIChildWnd; }, [] { return new CSolCntrView; });
    template_->SetHost(frame_.get());
    if (!template_->OpenDocumentFile(nullptr)) return false;
    CSolCntrDoc::Active()->UpdateTitle();
    // 17. The queue to open.
    if (!toOpen.empty() && !OpenDocumentFile(toOpen)) {
        exitCode_ = 1;
        return false;
    }
    // 18. A recovered or given batch started with "-autostart" runs at once.
    recovering = false;
    if (theQueueGlobals().unattended) {
        endsWithBatch_ = WithoutDisplay();
        QTimer::singleShot(0, frame_.get(), [this] {
            frame_->SendCommand(ID_ACTION_START);
            theQueueGlobals().unattended = false;
            batchSeen_ = CSolCntrDoc::Active() && CSolCntrDoc::Active()->IsTimerRunning();
            // Nothing could start (no solver, an empty queue): a run without a user ends here.
            if (endsWithBatch_ && !batchSeen_) OnBatchTick();
        });
        frame_->afterTick = [this] { OnBatchTick(); };
    } else if (CommandLine().autostart && WithoutDisplay()) {
        // Nothing to recover and nothing given: nothing to do.
        QTimer::singleShot(0, frame_.get(), [] { QCoreApplication::quit(); });
    }
    // 19. The window, where it was, taking dropped files.
    frame_->DragAcceptFiles(true);
    // Tests drive the program once it is up.
    if (const char* socket = std::getenv("TNQUEUE_TEST_DRIVER"); socket && *socket) {
        driver_ = std::make_unique<CTestDriver>(frame_.get());
        driver_->Listen(socket);
    }
    return true;
}

void CSolCntrApp::OnBatchTick() {
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    if (!endsWithBatch_ || terminating_ || !doc || doc->IsTimerRunning()) return;
    bool allFinished = !doc->tasks.empty();
    for (const auto& t : doc->tasks) allFinished = allFinished && t->state == TASK_FINISHED;
    // A set-up file or queue entry that could not even be added is work not done.
    exitCode_ = allFinished && doc->addFailures == 0 ? 0 : 1;
    endsWithBatch_ = false;
    // The queue file given stays as it was: nobody is asked to save it.
    doc->SetModifiedFlag(false);
    frame_->close();
    QCoreApplication::exit(exitCode_);
}

void CSolCntrApp::SaveOptions() {
    if (!settings_) return;
    theOption().SaveOptions(*settings_, theQueueGlobals().processorCount);
    settings_->save();
}

bool CSolCntrApp::OnTerminationRequest() {
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    if (terminating_) return true;
    if (!doc || (!doc->IsTimerRunning() && doc->running.empty())) return false;
    terminating_ = true;
    exitCode_ = 2;
    terminationStart_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    doc->StopForTermination();
    doc->Refresh();
    auto* watch = new QTimer(frame_.get());
    QObject::connect(watch, &QTimer::timeout, frame_.get(), [this] { OnTerminationWatch(); });
    watch->start(200);
    return true;
}

void CSolCntrApp::OnTerminationWatch() {
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    if (!doc) return;
    doc->ReapProcesses();
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (doc->OwnSolversRunning() > 0) {
        // A solver that does not stop in time is asked by signal, then ended.
        for (const auto& t : doc->tasks) {
            if (!doc->IsRunningTask(t.get()) || t->processInfo.adopted) continue;
            if (now - terminationStart_ > 60000 && t->processInfo.process) t->processInfo.process->kill();
            else if (now - terminationStart_ > 30000 && !solversAskedToEnd_) t->Terminate();
        }
        if (now - terminationStart_ > 30000) solversAskedToEnd_ = true;
        return;
    }
    doc->SetSchedulerTimer(0);
    theLog << "\nBatch work was stopped by a termination request.\n";
    theLog.TimeStamp() << "\n";
    doc->Refresh();
    // Nobody is asked to save: the recovery copy keeps the queue for the next start.
    doc->SetModifiedFlag(false);
    frame_->close();
    QCoreApplication::exit(exitCode_);
}

int CSolCntrApp::ExitInstance(int loopResult) {
    if (updaterStarted_) return 0;
    CSolCntrDoc* doc = CSolCntrDoc::Active();
    // A program that ends while solvers still run (the session's end, a signal) leaves the
    // batch unfinished: its recovery copy stays for the next start.
    if (doc && doc->running.empty() && !doc->terminating) doc->OnCloseDocument();
    if (settings_) {
        theOption().SaveOptions(*settings_, theQueueGlobals().processorCount);
        recent_.WriteList(*settings_);
        settings_->save();
    }
    language_.Release();
    TNJOBLOG_SetDialogRunner(nullptr);
    const int code = exitCode_ ? exitCode_ : loopResult;
    return Application::ExitInstance(code);
}

} // namespace tn::queue
