// CTnEdit: an edit that tells the application's main window when Enter is pressed, by the
// owner-chosen message `notifyMessage` with (0, 0), before the key goes on to the dialog.
#pragma once

#include <QLineEdit>

class CTnEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CTnEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    unsigned notifyMessage = 0; // 0: none

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
