#include "materials/app/captionbar.h"

#include <QPainter>

namespace tnmat {

CCaptionBar::CCaptionBar(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), borderColor_(palette().color(QPalette::Button)),
      face_(palette().color(QPalette::Button)), textColor_(palette().color(QPalette::ButtonText)) {}

void CCaptionBar::SetCaptionColors(const QColor& border, const QColor& face, const QColor& text) {
    borderColor_ = border;
    face_ = face;
    textColor_ = text;
    update();
}

void CCaptionBar::SetCaptionText(const QString& text) {
    text_ = text;
    update();
}

void CCaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), borderColor_);
    const QRect inner = rect().adjusted(border_, border_, -border_, -border_);
    p.fillRect(inner, face_);
    QRect textRect = inner.adjusted(4, 0, -4, 0);
    if (!icon_.isNull()) {
        const int side = std::max(0, std::min(16, inner.height() - 2));
        icon_.paint(&p, QRect(inner.left() + 2, inner.center().y() - side / 2, side, side));
        textRect.setLeft(inner.left() + side + 6);
    }
    p.setPen(textColor_);
    p.setFont(font());
    p.drawText(textRect, int(alignment | Qt::AlignVCenter), text_);
}

} // namespace tnmat
