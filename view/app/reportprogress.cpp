#include "view/app/reportprogress.h"

#include "platform/tnjoblog/joblog.h"
#include "view/app/mainframe.h"
#include "view/app/postapp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdint>

namespace tn::view {

namespace {

class CFunctionJob : public CJob {
public:
    explicit CFunctionJob(const std::function<int()>& work) : work_(work) {}
    int Run() override {
        result = work_();
        return 0;
    }
    int result = -1;

private:
    const std::function<int()>& work_;
};

} // namespace

int RunProgressJob(const std::function<int()>& work) {
    CFunctionJob job(work);
    CJob* jobs[] = {&job};
    // The job reads the project on its own thread: no refresh may re-read it meanwhile.
    CTQPostApp* app = CTQPostApp::Instance();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (frame) frame->HoldRefresh();
    TNJOBLOG_OpenProgressDialog(jobs, 1, 1);
    if (frame) frame->ReleaseRefresh();
    return job.result;
}

bool ReportJobProgress(int done, int total, const std::string& step) {
    theLog.SetProgressString(step);
    theLog.SetProgress(total > 0 ? int(std::int64_t(done) * 100 / total) : 0);
    return !theLog.CancelRequested();
}

void CallOnUiThread(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(
        app, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

} // namespace tn::view
