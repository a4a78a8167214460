#include "common/controls/sliderctrl.h"

#include "platform/ui/ownermsg.h"

#include <QMouseEvent>

void CTnSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    QSlider::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton) tn::ui::SendToOwner(this, notifyMessage, value(), 0);
}

void CTnSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) tn::ui::SendToOwner(this, notifyMessage, value(), 0);
}
