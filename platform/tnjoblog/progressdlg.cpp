#include "platform/tnjoblog/progressdlg.h"

#include "platform/tnjoblog/joblog.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

namespace {

QWidget* ShownWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
}

int RunWithDialog(CJob** jobs, int count, int modal) {
    QWidget* parent = ShownWindow();
    if (!parent) return TNJOBLOG_RunJobs(jobs, count);

    std::atomic<int> current{0}, succeeded{0};
    std::atomic<bool> done{false};
    // The jobs run one at a time on the worker so the window keeps painting; the dialog
    // reads the log by polling and never touches a job.
    std::thread worker([&] {
        int ok = 0;
        for (int i = 0; i < count; ++i) {
            current.store(i);
            CJob* one = jobs ? jobs[i] : nullptr;
            if (theLog.CancelRequested()) break;
            ok += TNJOBLOG_RunJobs(&one, 1);
        }
        succeeded.store(ok);
        done.store(true);
    });

    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::applicationName());
    dialog.setRange(0, count * 100);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    QObject::connect(&dialog, &QProgressDialog::canceled, [] { theLog.RequestCancel(); });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        dialog.setLabelText(QString::fromStdString(theLog.GetProgressString()));
        dialog.setValue(current.load() * 100 + theLog.GetProgress());
        if (done.load()) loop.quit();
    });
    dialog.show();
    poll.start(30);
    if (!done.load()) loop.exec(QEventLoop::ExcludeSocketNotifiers);
    poll.stop();
    worker.join();
    dialog.hide();
    return succeeded.load();
}

} // namespace

void TNJOBLOG_InstallQtDialog() {
    TNJOBLOG_SetDialogRunner(&RunWithDialog);
}
