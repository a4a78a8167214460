// tngrid's numbers: commands, controls, panes, menus, strings and the owner message of the
// layer spin.
#pragma once

namespace tn::grid {

enum : int {
    // Menus and toolbars.
    IDR_MAINFRAME = 128,
    IDR_VIEWPORT_MENU = 132,
    IDR_ENTITY_MENU = 135,
    IDR_TOOLBAR_VIEW = 136,
    IDR_TOOLBAR_LAYER = 137,
    IDR_TOOLBAR_SELECT = 141,

    // Commands.
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_UNDO = 57643,
    ID_HELP_CONTENTS = 32794,
    ID_NEXT_DIRECTION = 132,
    ID_ZOOM_WINDOW = 32774,
    ID_PREVIOUS_VIEW = 32776,
    ID_FIT_WINDOW = 32777,
    ID_DIR_WEST = 32778, // .. 32783 Forward
    ID_DIR_FORWARD = 32783,
    ID_ENTITY_INVISIBLE = 32785,
    ID_ENTITY_COLOR = 32786,
    ID_ENTITY_SET_PAINT = 32787,
    ID_PREFERENCE = 32784,
    ID_VIEW_TEXT = 32792,
    ID_VIEW_CROSSHAIR = 32793,
    ID_VIEW_EDGE = 32795,
    ID_VIEW_FACE = 32796,
    ID_VIEW_EDGE_ALL = 32797,
    ID_ROTATE_RIGHT = 32799,
    ID_ROTATE_LEFT = 32800,
    ID_ENTITY_LOCK = 32801,
    ID_UNLOCK_ALL = 32802,
    ID_VIEW_OUTLINE = 32804,
    ID_FULLSCREEN = 32805,
    ID_VIEW_LOGO = 32806,
    ID_PANE_ENTITY = 32809,
    ID_PANE_PROPERTIES = 32810,
    ID_LANGUAGE = 32820,
    ID_VIEW_AXIS = 32821,
    ID_SELECT_RECT = 32826,
    ID_SELECT_ELLIPSE = 32827,
    ID_SELECT_POLYGON = 32828,
    ID_SELECT_POINT = 32829,
    ID_EXTRUDE = 32836,
    ID_CLIPBOARD = 32838,
    ID_TO_IMAGE = 32839,
    ID_ZOOM_IN = 32842,
    ID_ZOOM_OUT = 32843,
    ID_CONVERT_NEWER = 51472,
    ID_CONVERT_OLDER = 51473,

    // Controls.
    IDC_LAYER_EDIT = 1012,
    IDC_LAYER_SPIN = 1013,
    IDC_PAINT_COMBO = 102,
    IDC_ENTITY_TREE = 104,
    IDC_PROPERTY_GRID = 1000,
    IDC_STEP_COMBO = 32844,

    // Property items of the property bar.
    ID_PROP_ID = 32814,
    ID_PROP_MAIN_TYPE = 32815,
    ID_PROP_SUB_TYPE = 32816,
    ID_PROP_COLOR = 32817,
    ID_PROP_VISIBLE = 32818,
    ID_PROP_LOCK = 32819,
};

// The layer spin's message to the main window (the first private message + 2).
constexpr unsigned WM_LAYER_SPIN = 0x0400 + 2;

// Strings.
enum : unsigned {
    IDS_ENTITY = 51446,
    IDS_PROPERTIES = 51451,
    IDS_BAR_MAIN = 51452,
    IDS_BAR_VIEW = 51453,
    IDS_BAR_LAYER = 51454,
    IDS_BAR_SELECT = 51455,
    IDS_MENU_BAR = 51457,
    IDS_READING = 51458,
    IDS_SAVE_LATEST = 51461,
    IDS_VISIBLE = 51462,
    IDS_INVISIBLE = 51463,
    IDS_LOCK = 51464,
    IDS_UNLOCK = 51465,
    IDS_NO_HELP = 51466,
    IDS_NO_PDF_READER = 51467,
    IDS_ASK_NEWER = 51470,
    IDS_ASK_OLDER = 51471,
    IDS_OK = 51474,
    IDS_APPLY = 51475,
    IDS_CANCEL = 51476,
    IDS_PREFERENCE = 51477,
    IDS_READY = 57345,
    // Texts of our own: a mesh that cannot be used, a save that did not happen.
    IDS_MESH_REFUSED = 51480,
    IDS_SAVE_FAILED = 51481,
};

} // namespace tn::grid
