// Small helpers of the plot and probe windows: numbers typed into edits, and the resizing
// rule of their forms (controls move or grow with the change of the window's size).
#pragma once

#include <QString>

#include <initializer_list>

namespace tn::ui {
class Dialog;
}

namespace tn::view {

// The number at the start of the text, as wcstod reads it (leading blanks skipped, the rest
// ignored), in the C locale; 0 when the text does not start with a number.
double ParseLeadingNumber(const QString& text);

// One control's share of a size change: move by (mx dw, my dh), grow by (gx dw, gy dh).
struct ResizeRule {
    int id;
    int mx, my, gx, gy;
};
// Applies the rules for a change (dw, dh); controls the form lacks are skipped.
void MoveControlsOnResize(tn::ui::Dialog* dlg, int dw, int dh, std::initializer_list<ResizeRule> rules);

} // namespace tn::view
