// CTnEdit: an edit that tells a window when Enter is pressed, by the owner-chosen message
// `notifyMessage` with (0, 0), before the key goes on to the dialog. The window is `target`
// when one is set, else the application's main window.
#pragma once

#include <QLineEdit>
#include <QPointer>

class CTnEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CTnEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    unsigned notifyMessage = 0; // 0: none
    QPointer<QWidget> target;   // null: the main window

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
