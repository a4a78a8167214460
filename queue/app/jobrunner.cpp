#include "queue/app/jobrunner.h"

#include "platform/tnjoblog/joblog.h"

#include <QApplication>
#include <QProgressDialog>
#include <QWidget>

namespace tn::queue {
namespace {

QWidget* ShownWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) return w;
    return nullptr;
}

int RunOnThisThread(CJob** jobs, int count, int modal) {
    QWidget* parent = modal ? ShownWindow() : nullptr;
    if (!parent) return TNJOBLOG_RunJobs(jobs, count);
    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::applicationName());
    dialog.setRange(0, count);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setWindowModality(Qt::ApplicationModal);
    QObject::connect(&dialog, &QProgressDialog::canceled, [] { theLog.RequestCancel(); });
    dialog.show();
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        dialog.setValue(i);
        QCoreApplication::processEvents();
        if (theLog.CancelRequested()) break;
        CJob* one = jobs ? jobs[i] : nullptr;
        ok += TNJOBLOG_RunJobs(&one, 1);
        dialog.setLabelText(QString::fromStdString(theLog.GetProgressString()));
    }
    dialog.setValue(count);
    dialog.hide();
    return ok;
}

} // namespace

void InstallQueueJobDialog() {
    TNJOBLOG_SetDialogRunner(&RunOnThisThread);
}

} // namespace tn::queue
