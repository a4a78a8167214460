// The keyboard's way through tab strips, the same in every window of every program:
//
//   Ctrl+Tab, Ctrl+PgDn         the next tab (after the last, the first)
//   Ctrl+Shift+Tab, Ctrl+PgUp   the one before (before the first, the last)
//
// wherever the focus is in the window, not only on the strip. Qt's tab widget takes Ctrl+Tab alone,
// and only while the focus is inside it; a bare tab strip (a QTabBar whose window shows each tab's
// controls itself, as many of our dialogs do) takes none of these keys. The strip chosen is the one
// nearest to the focus: from the focused control up to its window, the first widget that holds a
// shown strip with more than one tab, and in it the least nested strip. Disabled and hidden tabs
// are passed over; when the focused control goes with its page, the strip takes the focus, so that
// the next key turns it again. Nothing is done inside a multiple-document area (its own Ctrl+Tab
// goes through its windows) or for a main window's bars and panes outside the widget that has the
// focus, so a main window's accelerators keep these keys.
#pragma once

class QObject;
class QTabBar;
class QWidget;

namespace tn::ui {

// Installs the keys above for the whole application (once; later calls do nothing). The
// application object does it for every program.
void InstallTabStripKeys();

// The strip these keys would turn for a focus on `focus` (null: none), and the index they
// would choose going `forward` or back (-1: none to go to).
QTabBar* TabStripForKeys(QWidget* focus);
int NextTabIndex(const QTabBar* bar, bool forward);

} // namespace tn::ui
