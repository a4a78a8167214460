// CExtrudeDlg, "Extrude" (dialog 146): the first (1015, spin 1017) and last layer (1014, spin
// 1016) of an extrusion along the section normal, 1-based, both starting at the current
// layer; the normal's name (1018) and the number of layers (1019).
//
// OK corrects one value at a time and stays open until none needs correcting, in this order:
// a start beyond the total becomes the total, an end beyond it the total, a start below 1
// becomes 1, an end before the start the start. Enter applies all four at once and stays
// open; Escape does nothing; Cancel closes without a result. So OK never returns a range
// outside 1 .. total or one that ends before it starts.
#pragma once

#include "platform/ui/dialog.h"

namespace tn::grid {

class CExtrudeDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    // `total` layers along the normal named `axis`; `current` the number in the layer box.
    CExtrudeDlg(int total, const QString& axis, int current, QWidget* parent = nullptr);
    int startLayer = 1;
    int endLayer = 1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Reads both edits; applies the first correction (all of them with `all`); true when none
    // was needed.
    bool Correct(bool all);
    int total_;
    QString axis_;
};

} // namespace tn::grid
