// The menus and toolbars of tnsetup (tables of command ids, menus.cpp).
#pragma once

#include "platform/ui/mdiframe.h"

#include <span>

namespace tn::setup {

enum : int {
    IDR_MAINFRAME = 121,  // the menu while no project is open
    IDR_TQGEOMTYPE = 122, // the project menu (both document templates)
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_SAVE_ALL = 32774,
    ID_FILE_IMPORT = 32818,
    ID_HELP_CONTENTS = 32983,
    ID_PREFERENCE = 32778,
    ID_PANE_MODULES = 59434,
    ID_PANE_PROPERTY = 59435,
    ID_PANE_VIEWPOINT = 59436,
    ID_BACKGROUND_COLOR = 33147,
    ID_BACKGROUND_GRADIENT = 33148,
    ID_FULLSCREEN = 33151,
    ID_LANGUAGE = 33141,
    ID_SPLIT_4 = 32846,
    ID_SPLIT_2 = 32847,
    ID_SPLIT_1 = 32848,
    ID_UNDO_MESHING = 32827,
    ID_IMPORT_MESH = 33048,
    ID_MESH_INFORMATION = 32985,
    ID_MESH_EDITOR = 33171,
    ID_RUN = 32934,
    ID_CONVERT = 32775,
    ID_FILE_VERSION = 33001,
    ID_EXPORT_ASCII_PRP = 32931,
    ID_CONDITION_TEMPLATE = 32988,
    ID_EXPORT_STL = 33090,
    ID_REPLACE_STL = 33049,
    IDR_SECTION_BAR = 140,
    IDR_VIEW_BAR = 186,
    IDR_VIEWPOINT_MENU = 136,  // split button and menu: the standard viewpoints
    IDR_PROJECTION_MENU = 138, // split button and menu: perspective or isometric
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EXPORT_IMAGE = 32982,
    ID_COPY_CLIPBOARD = 32819,
    ID_SHOW_TEXT = 33162,
    ID_SECTION_POSITION = 32872,
    ID_SECTION_POSITION_SPIN = 110,
    ID_SECTION_CELL = 32873,
    ID_SECTION_CELL_SPIN = 109,
    ID_SECTION_COUNT = 32879,
};

std::span<const tn::ui::MenuEntry> MainMenu();
std::span<const tn::ui::MenuEntry> DocumentMenu();
std::span<const tn::ui::MenuEntry> ViewContextMenu();   // menu 368
std::span<const tn::ui::MenuEntry> EntityContextMenu(); // menu 201
// The property bar's menus: 361 (several entities), 373 (no entity), 363 (sensors), 377
// (contacts), 394 (pin vents); each table's first popup is the menu.
struct MenuTable {
    int id;
    std::span<const tn::ui::MenuEntry> entries;
};
std::span<const MenuTable> PropertyBarMenus();

// Shows the items of `source` at `globalPos` below `title` (empty: none), a bold default item
// above a separator, enabled or not, and runs what is chosen.
void ExecTitledMenu(QMenu* source, const QString& title, bool titleEnabled, const QPoint& globalPos,
                    QWidget* parent);

struct ToolBarSpec {
    int id;         // toolbar resource
    unsigned title; // string id
    std::span<const int> buttons;
    bool newRow;
};
// The six toolbars in the order they are added: Standard, Build, Display, Measure, View (a new
// row) and Section.
std::span<const ToolBarSpec> ToolBars();
// The menus of the View bar's split buttons: 136 (viewpoints), 138 (projection) and 413-418 (the
// entity kinds' Show, Hide and Toggle); each table's first popup is the menu.
std::span<const MenuTable> ToolBarMenus();
struct ToolBarLabel {
    int id;
    const char* text;
};
std::span<const ToolBarLabel> ToolBarLabels();
// The buttons' pictures by command.
std::span<const tn::ui::CommandIcon> ToolBarIcons();

} // namespace tn::setup
