// The command bars of tnview's main frame as tables: menus 128 (no result window) and 129
// (a result window is active), the seven toolbars, the accelerators and the status bar.
#pragma once

#include "platform/ui/mdiframe.h"

#include <span>

namespace tn::view {

std::span<const tn::ui::MenuEntry> Menu128();
std::span<const tn::ui::MenuEntry> Menu129();
// The result view's context menu.
std::span<const tn::ui::MenuEntry> Menu183();
std::span<const tn::ui::Accelerator> Accelerators128();

struct ToolBarTable {
    int id;
    unsigned titleString;
    std::span<const int> buttons;
    bool newRow; // starts a new row of the top dock
};
// In the order the frame creates and docks them.
std::span<const ToolBarTable> ToolBarTables();
std::span<const int> StatusIndicators();

} // namespace tn::view
