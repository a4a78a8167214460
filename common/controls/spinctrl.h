// CTnSpinButtonCtrl: an up-down arrow pair. Each change the user asks for (a click on an
// arrow, the Up/Down keys, the wheel) is first sent to the application's main window as the
// owner-chosen message `notifyMessage` with the requested step (+1 up, -1 down) as first
// parameter; then the position changes within the range and a buddy edit, when set, shows it.
#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

class CTnSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTnSpinButtonCtrl(QWidget* parent = nullptr);
    unsigned notifyMessage = 0;

    void SetRange(int lower, int upper);
    int GetPos() const { return pos_; }
    void SetPos(int pos);
    void SetBuddy(QLineEdit* buddy);
    // Asks for a change by `delta` steps, as a click does.
    void Step(int delta);

signals:
    void positionChanged(int pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int lower_ = 0, upper_ = 100, pos_ = 0;
    QPointer<QLineEdit> buddy_;
};
