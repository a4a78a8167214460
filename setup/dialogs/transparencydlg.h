// CTransparencyDlg: the caption-less pop-up (202) with one slider (1638, 0 to 100) that sets
// the transparency of the selected entities while the user moves it, and closes as soon as
// another window becomes active. A free-standing member of the modeless family: it neither
// closes the current exclusive dialog nor is closed by it.
//
// Only the user's moves of the slider write the entities (a drag, a click on the groove, a
// key); loading its starting position and repainting it write nothing, so opening the pop-up
// over two selected entities leaves both as they were.
#pragma once

#include "setup/dialogs/modeless.h"

class QSlider;

namespace tn::setup {

class CTransparencyDlg : public CModelessDialog {
    Q_OBJECT
public:
    enum : int { IDD = 202, kSlider = 1638 };

    CTransparencyDlg();
    QSlider* slider();

    // 1 while the pop-up closes when it stops being the active window.
    int closeOnDeactivate = 1;

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;

private:
    void onUserMove(int position);
    bool loading_ = true;
};

// Shows the pop-up (made on first use, kept in `*slot`) with its top-left corner at `at`
// (global coordinates), keeping its size.
void ShowTransparencyDlg(tn::ui::IModelessDialog** slot, const QPoint& at);

} // namespace tn::setup
