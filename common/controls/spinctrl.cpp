#include "common/controls/spinctrl.h"

#include "platform/ui/ownermsg.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>

CTnSpinButtonCtrl::CTnSpinButtonCtrl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void CTnSpinButtonCtrl::SetRange(int lower, int upper) {
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
    SetPos(pos_);
}

void CTnSpinButtonCtrl::SetPos(int pos) {
    pos_ = std::clamp(pos, lower_, upper_);
    if (buddy_) buddy_->setText(QString::number(pos_));
    update();
}

void CTnSpinButtonCtrl::SetBuddy(QLineEdit* buddy) {
    buddy_ = buddy;
    SetPos(pos_);
}

void CTnSpinButtonCtrl::Step(int delta) {
    if (delta == 0) return;
    tn::ui::SendOwnerMessage(tn::ui::MainWindow(), notifyMessage, delta, 0);
    int old = pos_;
    SetPos(pos_ + delta);
    if (pos_ != old) emit positionChanged(pos_);
}

void CTnSpinButtonCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    QRect up(0, 0, width(), height() / 2), down(0, height() / 2, width(), height() - height() / 2);
    for (auto [r, arrow] :
         {std::pair{up, QStyle::PE_IndicatorArrowUp}, std::pair{down, QStyle::PE_IndicatorArrowDown}}) {
        opt.rect = r;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
        style()->drawPrimitive(arrow, &opt, &p, this);
    }
}

void CTnSpinButtonCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    Step(event->position().y() < height() / 2.0 ? +1 : -1);
}

void CTnSpinButtonCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) return Step(+1);
    if (event->key() == Qt::Key_Down) return Step(-1);
    QWidget::keyPressEvent(event);
}

void CTnSpinButtonCtrl::wheelEvent(QWheelEvent* event) {
    int steps = event->angleDelta().y() / 120;
    if (steps) Step(steps > 0 ? +1 : -1);
    event->accept();
}
