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

// ---- CTextProgressCtrl --------------------------------------------------------------------

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {
    const QPalette pal = palette();
    bar_ = pal.color(QPalette::Highlight);
    background_ = pal.color(QPalette::Base);
    textOverBackground_ = pal.color(QPalette::Highlight);
    textOverBar_ = pal.color(QPalette::Base);
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    lastWidth_ = -1;
    update();
}

int CTextProgressCtrl::FilledWidth() const {
    if (lower_ >= upper_) return -1;
    const double f = double(pos_ - lower_) / double(upper_ - lower_);
    return int(std::clamp(f, 0.0, 1.0) * width());
}

int CTextProgressCtrl::SetPos(int pos) {
    const int old = pos_;
    pos_ = pos;
    const int filled = FilledWidth();
    if (filled != lastWidth_) {
        lastWidth_ = filled;
        ++repaints_;
        repaint();
    }
    return old;
}

int CTextProgressCtrl::SetStep(int step) {
    const int old = step_;
    step_ = step;
    return old;
}

int CTextProgressCtrl::StepIt() {
    return SetPos(pos_ + step_);
}

void CTextProgressCtrl::SetShowText(bool show) {
    showText_ = show;
    update();
}

void CTextProgressCtrl::SetWindowText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

int CTextProgressCtrl::GetWindowText(QString& out, int max) const {
    const int n = std::min(max, int(text_.size()));
    out = text_.left(std::max(n, 0));
    return std::max(n, 0);
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
    lastWidth_ = -1;
    QWidget::resizeEvent(event);
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
    if (lower_ >= upper_) return;
    const double f = std::clamp(double(pos_ - lower_) / double(upper_ - lower_), 0.0, 1.0);
    const QRect all = rect();
    const QRect filled(0, 0, int(f * width()), height());
    const QRect rest(filled.right() + 1, 0, width() - filled.width(), height());
    // Drawn into an image first, so the bar never flickers.
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(filled, bar_);
    p.fillRect(rest, background_);
    if (showText_) {
        const QString text = text_.isEmpty() ? QString("%1%").arg(int(f * 100)) : text_;
        p.setFont(font());
        p.setClipRect(filled);
        p.setPen(textOverBar_);
        p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, text);
        p.setClipRect(rest);
        p.setPen(textOverBackground_);
        p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    p.end();
    QPainter(this).drawImage(0, 0, image);
}

// ---- CProgressBar -------------------------------------------------------------------------

CProgressBar::CProgressBar() = default;

CProgressBar::CProgressBar(const QString& label, int total, int widthPercent) {
    Create(label, total, widthPercent);
}

CProgressBar::~CProgressBar() {
    hide();
    if (frame_) {
        frame_->statusBar()->removeEventFilter(this);
        frame_->SetPaneWidth(frame_->CommandToIndex(kStatusPane), 0);
        frame_->SetPaneText(0, "Ready");
    }
}

bool CProgressBar::Create(const QString& label, int total, int widthPercent) {
    auto* frame = qobject_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
    if (!frame) return false;
    frame_ = frame;
    QStatusBar* bar = frame->statusBar();
    setParent(bar);
    setObjectName("1");
    SetRange(0, total);
    frame->SetPaneWidth(frame->CommandToIndex(kStatusPane), 150);
    label_ = label;
    percent_ = widthPercent;
    bar->installEventFilter(this);
    show();
    Place();
    return true;
}

void CProgressBar::Place() {
    if (!frame_ || !isVisible()) return;
    QStatusBar* bar = frame_->statusBar();
    frame_->SetPaneText(0, label_);
    const QFontMetrics fm(bar->font());
    const int w = fm.horizontalAdvance(label_);
    const int b = fm.horizontalAdvance(' ');
    const QRect pane = frame_->GetItemRect(0);
    const int left = pane.left() + w + 4 * b;
    int right = left + (pane.right() - left) * percent_ / 100;
    right = std::clamp(right, left, left + 250);
    const int inset = pane.height() / 10;
    const QRect r(QPoint(left, pane.top() + inset), QPoint(right, pane.bottom() - inset));
    if (r != placed_) {
        placed_ = r;
        setGeometry(r);
    }
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) Place();
    return CTextProgressCtrl::eventFilter(watched, event);
}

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
