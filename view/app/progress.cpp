#include "view/app/progress.h"

#include "platform/ui/ddx.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownermsg.h"
#include "platform/ui/stringtable.h"
#include "view/app/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStatusBar>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace tn::view {

// ---- CStatusProgressSink ------------------------------------------------------------------

namespace {

bool OnWindowThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

int Scaled(int64_t value, int64_t total) {
    // The bar counts in ints; a longer count is shown in proportion.
    if (total <= INT_MAX) return int(value);
    return int(double(value) / double(total) * INT_MAX);
}

} // namespace

void CStatusProgressSink::Pump() {
    // The window repaints while the reader works (user input waits until it is done).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CStatusProgressSink::Begin(const std::string& text, int64_t total) {
    if (!OnWindowThread()) {
        QMetaObject::invokeMethod(
            qApp, [this, text, total] { Begin(text, total); }, Qt::BlockingQueuedConnection);
        return;
    }
    Bar b;
    b.total = std::max<int64_t>(total, 0);
    b.bar = std::make_unique<CProgressBar>(QString::fromStdString(text), Scaled(b.total, b.total));
    bars_.push_back(std::move(b));
    Pump();
}

void CStatusProgressSink::SetPos(int64_t pos) {
    if (!OnWindowThread()) {
        QMetaObject::invokeMethod(
            qApp, [this, pos] { SetPos(pos); }, Qt::QueuedConnection);
        return;
    }
    if (bars_.empty()) return;
    bars_.back().bar->SetPos(Scaled(pos, bars_.back().total));
    Pump();
}

void CStatusProgressSink::Step() {
    if (!OnWindowThread()) {
        QMetaObject::invokeMethod(
            qApp, [this] { Step(); }, Qt::QueuedConnection);
        return;
    }
    if (bars_.empty()) return;
    bars_.back().bar->StepIt();
    Pump();
}

void CStatusProgressSink::End() {
    if (!OnWindowThread()) {
        QMetaObject::invokeMethod(
            qApp, [this] { End(); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (!bars_.empty()) bars_.pop_back();
}

// ---- CProgressDlg -------------------------------------------------------------------------

namespace {

const tn::ui::DlgItem kProgressItems[] = {
    {tn::ui::Ctl::Static, CProgressDlg::IDC_LABEL, "Data Reading...", 7, 7, 172, 8},
    {tn::ui::Ctl::Custom, CProgressDlg::IDC_PROGRESS, "", 7, 19, 172, 12},
    {tn::ui::Ctl::Button, CProgressDlg::IDC_STOP, "Cancel", 69, 37, 50, 14},
};

} // namespace

CProgressDlg::CProgressDlg(IMovieCaptureView* view, QWidget* parent)
    : tn::ui::Dialog("Processing...", 186, 58, kProgressItems, parent), view_(view) {
    progress_ = new CTextProgressCtrl;
    UseControl(IDC_PROGRESS, progress_);
    On(tn::ui::Notify::Clicked, IDC_STOP, [this] { OnCancel(); });
}

void CProgressDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_LABEL, m_strLabel);
}

bool CProgressDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    if (view_) start_.start(1000, this);
    return true;
}

void CProgressDlg::Stop() {
    capture_.stop();
    start_.stop();
}

void CProgressDlg::OnCancel() {
    if (!view_) {
        // The parent stops its work and closes the dialog.
        tn::ui::SendOwnerMessage(parentWidget(), kStopWork, 0, 0);
        return;
    }
    if (!stop_) {
        stop_ = true; // asked at the next tick
        return;
    }
    Stop();
    EndDialog(tn::ui::IDCANCEL);
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnCancel();
}

void CProgressDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == start_.timerId()) {
        start_.stop();
        capture_.start(10, this);
        return;
    }
    if (event->timerId() != capture_.timerId()) return tn::ui::Dialog::timerEvent(event);
    if (!stop_) {
        if (!view_->CaptureNextFrame()) {
            // The view finished the movie.
            capture_.stop();
            stop_ = true;
            OnCancel();
        }
        return;
    }
    capture_.stop();
    const int answer = tn::ui::AfxMessageBox(IDS_CAPTURE_STOP_ASK, tn::ui::MB_YESNO, tn::ui::IDYES);
    if (answer == tn::ui::IDYES) {
        view_->FinishMovie();
        Stop();
        EndDialog(tn::ui::IDCANCEL);
    } else {
        stop_ = false;
        capture_.start(10, this);
    }
}

} // namespace tn::view
