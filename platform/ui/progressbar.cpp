#include "platform/ui/progressbar.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStatusBar>

#include <algorithm>

namespace tn::ui {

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
    auto* frame = qobject_cast<CMDIFrameWnd*>(MainWindow());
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

} // namespace tn::ui
