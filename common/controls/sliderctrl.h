// CTnSliderCtrl: a slider that reports its position to its owner while the user drags it with
// the left button and when the button is released: message `notifyMessage` with the position
// as first parameter (0: no messages).
#pragma once

#include <QSlider>

class CTnSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CTnSliderCtrl(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}
    unsigned notifyMessage = 0;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
