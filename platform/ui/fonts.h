// The suite's dialog fonts: "Tahoma" where it is installed, else the closest sans font.
//
// Sizes are given as the character height in pixels (the em height), as the dialogs were laid
// out; CellHeightFont gives a font whose line height is the given number of pixels.
#pragma once

#include <QFont>

namespace tn::ui {

inline constexpr const char* kDialogFontFamily = "Tahoma";

// True when the font family is installed (exact, case-blind name).
bool IsFontInstalled(const QString& family);
// "Tahoma" of the given character height and weight (400 normal, 700 bold) or its stand-in.
QFont DialogFont(int charHeight = 12, int weight = 400);
// The same family sized so that a line is `cellHeight` pixels high.
QFont CellHeightFont(int cellHeight, int weight = 400);

} // namespace tn::ui
