#include "setup/app/progressdlg.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/uithread.h"
#include "setup/model/entity/shapeloader.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

namespace tn::setup {

namespace {
std::atomic<int> g_workerJobs{0};
} // namespace

bool WorkerJobsRunning() {
    return g_workerJobs.load(std::memory_order_acquire) > 0;
}

void CountWorkerJob(bool starts) {
    g_workerJobs.fetch_add(starts ? 1 : -1, std::memory_order_acq_rel);
}

namespace {

const tn::ui::DlgItem kItems[] = {
    {tn::ui::Ctl::Static, CProgressDlg::IDC_MESSAGE, "Processing data... Please wait.", 7, 6, 165, 8},
    {tn::ui::Ctl::Custom, CProgressDlg::IDC_PROGRESS, "", 7, 17, 138, 10},
    {tn::ui::Ctl::Static, CProgressDlg::IDC_PERCENT, " 0 %", 150, 18, 22, 8},
    {tn::ui::Ctl::DefButton, tn::ui::IDCANCEL, "Cancel", 64, 31, 50, 14},
};

} // namespace

CProgressDlg::CProgressDlg(Worker worker, void* argument, QWidget* parent)
    : tn::ui::Dialog("On Progress", 179, 48, kItems, parent), worker_(std::move(worker)), argument_(argument) {
    bar_ = new QProgressBar;
    bar_->setTextVisible(false);
    UseControl(IDC_PROGRESS, bar_);
    SetCurrentProgress(static_cast<IProgressDlg*>(this));
    SetCurrentProgress(&shape_);
}

CProgressDlg::~CProgressDlg() {
    WaitForWorker();
    if (GetCurrentProgress() == this) SetCurrentProgress(static_cast<IProgressDlg*>(nullptr));
    if (CurrentProgress() == &shape_) SetCurrentProgress(static_cast<IShapeProgress*>(nullptr));
}

void CProgressDlg::Shape::SetPos(long long pos) {
    dlg_->SetPos(int(std::clamp<long long>(pos, INT_MIN, INT_MAX)));
}

int CProgressDlg::DoModal() {
    const int result = tn::ui::Dialog::DoModal();
    closed_ = true;
    WaitForWorker();
    return result;
}

bool CProgressDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    if (!cancellable_) {
        QWidget* cancel = GetDlgItem(tn::ui::IDCANCEL);
        const int h = cancel->height();
        cancel->hide();
        cancel->setEnabled(false);
        setFixedHeight(height() - h);
    }
    bar_->setRange(lower_, upper_);
    bar_->setValue(lower_);
    if (!title_.isEmpty()) setWindowTitle(title_);
    windowUp_ = true;
    QTimer::singleShot(kStartDelayMs, this, [this] { StartWorker(); });
    return true;
}

void CProgressDlg::StartWorker() {
    if (thread_.joinable()) return;
    workerRunning_ = true;
    CountWorkerJob(true);
    thread_ = std::thread([this] {
        // A cancel request made before the start is forgotten.
        finished_ = false;
        cancel_ = false;
        const unsigned result = worker_(argument_);
        CountWorkerJob(false);
        result_ = result;
        finished_ = true;
        workerRunning_ = false;
    });
}

void CProgressDlg::WaitForWorker() {
    if (!thread_.joinable()) return;
    // The worker may be waiting for this thread to show a report: keep handling them.
    while (workerRunning_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

void CProgressDlg::OnUiThread(const std::function<void()>& f) {
    tn::ui::CallAndWait(this, f);
}

void CProgressDlg::ShowPercent(int pos) {
    const int upper = upper_;
    int percent = 100;
    if (upper > lower_) percent = std::min(100, int(float(pos - lower_) * 100.0f / float(upper - lower_)));
    const QString text = QString::asprintf("%d%c", percent, '%');
    if (GetDlgItemText(IDC_PERCENT) != text) SetDlgItemText(IDC_PERCENT, text);
}

int CProgressDlg::GetUpper() {
    return upper_;
}

bool CProgressDlg::StepIt() {
    OnUiThread([this] {
        const int pos = bar_->value();
        const int upper = upper_;
        const int shown = pos + step_ > upper ? upper : pos + step_;
        bar_->setValue(shown);
        ShowPercent(shown);
    });
    return true;
}

bool CProgressDlg::SetStep(int step) {
    OnUiThread([this, step] { step_ = step; });
    return true;
}

bool CProgressDlg::SetRange(int lower, int upper) {
    OnUiThread([this, lower, upper] {
        lower_ = lower;
        upper_ = upper;
        lastPos_ = lower;
        minIncrement_ = int(float(upper - lower) * 0.01f);
        bar_->setRange(lower, upper);
        bar_->setValue(lower);
    });
    return true;
}

bool CProgressDlg::SetTitle(const std::string& title) {
    OnUiThread([this, text = QString::fromStdString(title)] {
        title_ = text;
        if (windowUp_) setWindowTitle(text);
    });
    return cancel_;
}

bool CProgressDlg::SetMessage(unsigned stringId) {
    if (stringId == 0) return cancel_;
    QString text;
    if (const char* known = ProgressMessageText(stringId)) text = QString::fromUtf8(known);
    if (text.isEmpty()) text = tn::ui::LoadString(stringId);
    if (!text.isEmpty()) OnUiThread([this, text] { SetDlgItemText(IDC_MESSAGE, text); });
    return cancel_;
}

bool CProgressDlg::SetMessage(const std::string& text) {
    OnUiThread([this, t = QString::fromStdString(text)] { SetDlgItemText(IDC_MESSAGE, t); });
    return cancel_;
}

bool CProgressDlg::SetPos(int pos) {
    OnUiThread([this, pos] {
        // Going back, or forward by no more than one per cent, shows nothing new.
        if (pos - lastPos_ <= minIncrement_) return;
        bar_->setValue(pos);
        ShowPercent(pos);
        lastPos_ = pos;
    });
    return cancel_;
}

int CProgressDlg::Finish(bool success, bool wait) {
    finished_ = true;
    const int command = success ? tn::ui::IDOK : tn::ui::IDCANCEL;
    auto end = [this, command] {
        if (command == tn::ui::IDOK)
            OnOK();
        else
            OnCancel();
    };
    if (wait) {
        OnUiThread(end);
        return 1;
    }
    return QMetaObject::invokeMethod(this, end, Qt::QueuedConnection) ? 1 : 0;
}

void CProgressDlg::OnOK() {
    if (finished_)
        EndDialog(tn::ui::IDOK);
    else
        cancel_ = true;
}

void CProgressDlg::OnCancel() {
    if (finished_)
        EndDialog(tn::ui::IDCANCEL);
    else if (cancellable_)
        cancel_ = true;
}

} // namespace tn::setup
