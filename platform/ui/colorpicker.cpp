#include "platform/ui/colorpicker.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/dialog.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace tn::ui {

QColor ColorFromRef(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t RefFromColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

CColorPicker::CColorPicker(QWidget* parent) : QToolButton(parent) {
    setMinimumSize(24, 18);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] { Pick(); });
}

void CColorPicker::SetColor(uint32_t color) {
    color_ = color & 0xFFFFFF;
    update();
}

bool CColorPicker::Pick() {
    uint32_t c = color_;
    if (!ChooseColorDialog(this, c)) return false;
    Take(c);
    return true;
}

bool CColorPicker::PickDefault() {
    if (!hasDefault_) return false;
    Take(defaultColor_);
    return true;
}

void CColorPicker::Take(uint32_t color) {
    SetColor(color);
    emit colorChanged(color_);
    // Inside a numbered dialog the pick is the control's notification.
    NotifyDialog(this, Notify::SelChange);
}

void CColorPicker::contextMenuEvent(QContextMenuEvent* event) {
    if (!hasDefault_ || !isEnabled()) return QToolButton::contextMenuEvent(event);
    QMenu menu(this);
    QAction* byDefault = menu.addAction("Default");
    if (menu.exec(event->globalPos()) == byDefault) PickDefault();
}

void CColorPicker::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    QRect swatch = rect().adjusted(4, 4, -4, -4);
    p.fillRect(swatch,
               isEnabled() ? ColorFromRef(color_) : palette().color(QPalette::Disabled, QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace tn::ui
