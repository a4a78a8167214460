#include "setup/app/menus.h"

namespace tn::setup {

using tn::ui::MenuEntry;

namespace {

#define TN_FILE_MENU(withDocument)                                                                               \
    {0, 0, "&File"}, {1, tn::ui::ID_FILE_NEW, "&New\tCtrl+N"}, {1, tn::ui::ID_FILE_OPEN, "&Open...\tCtrl+O"},     \
        {1, ID_FILE_CLOSE, "&Close"}, {1, ID_FILE_SAVE, "&Save\tCtrl+S"}, {1, ID_FILE_SAVE_AS, "Save &As..."},    \
        {1, ID_FILE_SAVE_ALL, "Save All"}, {1, 0, nullptr}, {1, ID_FILE_IMPORT, "&Import...\tCtrl+I"},            \
        {1, 0, nullptr}, {1, tn::ui::ID_FILE_MRU_FILE1, "Recent File", tn::ui::MF_GRAYED}, {1, 0, nullptr},       \
        {1, tn::ui::ID_APP_EXIT, "E&xit"}

#define TN_VIEW_MENU                                                                                             \
    {0, 0, "&View"}, {1, ID_PREFERENCE, "Pre&ference..."}, {1, 0, nullptr}, {1, ID_PANE_MODULES, "Module Window"}, \
        {1, ID_PANE_PROPERTY, "Property Window"}, {1, ID_PANE_VIEWPOINT, "Viewpoint Window"},                     \
        {1, ID_FULLSCREEN, "Fullscreen"}, {1, 0, "Background"}, {2, ID_BACKGROUND_COLOR, "&Color"},               \
        {2, ID_BACKGROUND_GRADIENT, "&Gradient"}, {1, ID_LANGUAGE, "La&nguage"}

#define TN_HELP_MENU                                                                                             \
    {0, 0, "&Help"}, {1, ID_HELP_CONTENTS, "&Help Contents"}, {1, tn::ui::ID_APP_ABOUT, "&About tnsetup..."}

const MenuEntry kMainMenu[] = {TN_FILE_MENU(false), TN_VIEW_MENU, TN_HELP_MENU};

// Pop-up 2 is "&Mesh" and pop-up 3 "&Simulation" with four sub-pop-ups: the switch bar builds
// its folders from them by position.
const MenuEntry kDocumentMenu[] = {
    TN_FILE_MENU(true),
    TN_VIEW_MENU,
    {0, 0, "&Mesh"},
    {1, 32820, "Set &Entity..."},
    {1, 32823, "Set &Mold..."},
    {1, 32954, "Set &Domain..."},
    {1, 0, nullptr},
    {1, 32953, "Build &Uniform Mesh..."},
    {1, 32849, "Build &Variable Mesh..."},
    {1, ID_IMPORT_MESH, "Import &Mesh"},
    {1, ID_UNDO_MESHING, "&Undo Meshing"},
    {1, 0, nullptr},
    {1, ID_MESH_INFORMATION, "Mesh Information"},
    {0, 0, "&Simulation"},
    {1, 0, "&Basic Procedure"},
    {2, 32918, "&Task Design..."},
    {2, 32882, "&Material Setting..."},
    {2, 32926, "&Initial and Domain BC..."},
    {2, 32927, "&Heat Transfer Model..."},
    {2, 32897, "&Gate Condition..."},
    {2, 33029, "&Gravity Force..."},
    {1, 0, "&Optional Modules"},
    {2, 32922, "&Fluid Flow Model..."},
    {2, 32909, "&Shrinkage Model..."},
    {2, 32924, "&Microstructure Model..."},
    {2, 33082, "&Oxide/Inclusion Model..."},
    {2, 33191, "Gas Entrapmen&t"},
    {2, 32911, "&Directional Solidification..."},
    {1, 0, "&Set Instruments"},
    {2, 32908, "&Sensor..."},
    {2, 33099, "&Vacuum/Air-Vent..."},
    {1, 0, "Launching Condition"},
    {2, 32888, "S&olution Method..."},
    {2, 32889, "&End/Output Condition..."},
    {2, ID_RUN, "&Run"},
    {0, 0, "&Window"},
    {1, tn::ui::ID_WINDOW_TILE_VERT, "Tile &Vertical"},
    {0, 0, "Dev"},
    {1, 0, "S&plit Window"},
    {2, ID_SPLIT_4, "4"},
    {2, ID_SPLIT_2, "2"},
    {2, ID_SPLIT_1, "1"},
    TN_HELP_MENU,
};

#undef TN_FILE_MENU
#undef TN_VIEW_MENU
#undef TN_HELP_MENU

const int kStandard[] = {tn::ui::ID_FILE_NEW, tn::ui::ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_ALL, 0,
                         ID_FILE_IMPORT, 0, ID_PANE_MODULES, ID_PANE_PROPERTY, ID_PANE_VIEWPOINT, ID_FULLSCREEN, 0,
                         tn::ui::ID_APP_ABOUT};
const int kBuild[] = {32820, 32823, 32954, 32953, 32849, ID_IMPORT_MESH, ID_UNDO_MESHING};

const ToolBarSpec kToolBars[] = {
    {121, 59720, kStandard, false},
    {126, 59721, kBuild, false},
};

} // namespace

std::span<const MenuEntry> MainMenu() {
    return kMainMenu;
}

std::span<const MenuEntry> DocumentMenu() {
    return kDocumentMenu;
}

std::span<const ToolBarSpec> ToolBars() {
    return kToolBars;
}

} // namespace tn::setup
