#include "compute/app/dialog/textprogressctrl.h"

#include <QPainter>
#include <QPalette>

namespace tn::compute {

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {
    const QPalette& p = palette();
    bar_ = p.color(QPalette::Highlight);
    background_ = p.color(QPalette::Base);
    textOnBackground_ = p.color(QPalette::Highlight);
    textOnBar_ = p.color(QPalette::Base);
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    barWidth_ = -1;
    update();
}

int CTextProgressCtrl::FilledWidth() const {
    if (lower_ >= upper_) return 0;
    double fraction = double(pos_ - lower_) / double(upper_ - lower_);
    return static_cast<int>(fraction * width());
}

int CTextProgressCtrl::SetPos(int pos) {
    int previous = pos_;
    pos_ = pos;
    int w = FilledWidth();
    if (w != barWidth_) {
        barWidth_ = w;
        ++redraws;
        repaint();
    }
    return previous;
}

void CTextProgressCtrl::SetShowText(bool show) {
    showText_ = show;
    update();
}

void CTextProgressCtrl::SetWindowText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    ++redraws;
    repaint();
}

QString CTextProgressCtrl::DisplayText() const {
    if (!showText_ || lower_ >= upper_) return {};
    if (!text_.isEmpty()) return text_;
    double fraction = double(pos_ - lower_) / double(upper_ - lower_);
    return QString::number(static_cast<int>(fraction * 100.0)) + "%";
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
    if (lower_ >= upper_) return;
    QPainter painter(this);
    QRect all = rect();
    int filled = FilledWidth();
    QRect left(all.left(), all.top(), filled, all.height());
    QRect right(all.left() + filled, all.top(), all.width() - filled, all.height());
    painter.fillRect(left, bar_);
    painter.fillRect(right, background_);
    QString text = DisplayText();
    if (text.isEmpty()) return;
    painter.setClipRect(left);
    painter.setPen(textOnBar_);
    painter.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setClipRect(right);
    painter.setPen(textOnBackground_);
    painter.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    barWidth_ = -1;
}

} // namespace tn::compute
