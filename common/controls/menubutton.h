// CMenuButton: a push button that dialogs use as the anchor of a pop-up menu, and
// TrackPopupMenuFromResource, which shows the first pop-up of a menu table beside a window
// and returns the command chosen.
#pragma once

#include "platform/ui/mdiframe.h"

#include <QPushButton>

#include <span>

class CMenuButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// The menu's first pop-up (its level-1 items and their sub-pop-ups), the item at position
// `checkIndex` checked (none for -1), shown at `window`'s top-right corner when the window
// has a text, else at its bottom-left corner. The chosen command id; 0 when the menu was
// dismissed or has no pop-up.
int TrackPopupMenuFromResource(QWidget* window, std::span<const tn::ui::MenuEntry> menu, int checkIndex);
