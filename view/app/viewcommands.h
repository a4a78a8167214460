// The command ids of the result view's window commands (CTQPostView::RegisterWindowCommands),
// named after their menu texts in the menu and accelerator tables (menus.cpp); the numbers
// are those of the menus, tool bars and saved key maps.
#pragma once

namespace tn::view {

enum ViewCommand : int {
    // Projection and camera.
    ID_VIEW_ISOMETRIC = 32816,
    ID_VIEW_PERSPECTIVE = 32817,
    ID_PROJECTION_BUTTON = 1225, // tool bar: toggles between the two
    ID_FIT_TO_WINDOW = 32961,
    ID_PREVIOUS_VIEW = 32959,
    ID_RESET_VIEW = 32960,
    ID_ZOOM_WINDOW = 32958,
    ID_AXIAL_ROTATE = 32842,
    ID_SELECT_ROTATION_CENTER = 32939,
    ID_RESET_ROTATION_CENTER = 32923,
    ID_ROTATE_LEFT = 32845,
    ID_ROTATE_RIGHT = 32846,
    ID_ZOOM_IN = 33149,
    ID_ZOOM_OUT = 33150,
    // Section steps (keys A, Z, Shift+A, Shift+Z) and the main frame's section-step message.
    ID_MOVE_BACKWARD = 33151,
    ID_MOVE_FORWARD = 33152,
    ID_MOVE_BACKWARD_FAST = 33153,
    ID_MOVE_FORWARD_FAST = 33154,
    WM_SECTION_STEP = 32858,
    // Render modes and display switches.
    ID_RENDER_RESULT = 32834,
    ID_RENDER_MESH = 32835,
    ID_RENDER_OUTLINE = 32836,
    ID_RENDER_GEOMETRY = 32851,
    ID_SECTION_MESH = 32837,
    ID_VECTOR_WITH_CONTOUR = 32824,
    ID_SHOW_LOGO = 32856,
    ID_SHOW_TITLE = 32857,
    ID_SHOW_AXIS = 32861,
    ID_SHOW_SCALE = 33137,
    ID_AXIS_CLASSIC = 32912,
    ID_AXIS_SIMPLE_ARROW = 32913,
    ID_AXIS_3D_ARROW = 32914,
    ID_SECTION_DETAIL = 32924,
    ID_LEGEND_AUTOSCALE = 32978,
    ID_SHOW_SUBDIVISION = 32975,
    // Filters, analyses and eject pins.
    ID_APPLY_RESULT_FILTER = 32783,
    ID_CLEAR_FILTER = 32980,
    ID_QUANTITATIVE_ANALYSIS = 33148,
    ID_SHOW_EJECT_PINS = 33145,
    ID_INSTALL_EJECT_PIN = 33146,
    ID_EJECT_PIN_UNUSED = 33147, // no command: always disabled
    // The sensor and entity list pop-ups.
    ID_SENSORS_SHOW_ALL = 32926,
    ID_SENSORS_HIDE_ALL = 32928,
    ID_SENSORS_INVERT = 32929,
    ID_ENTITIES_SHOW_ALL = 32932,
    ID_ENTITIES_HIDE_ALL = 32933,
    ID_ENTITIES_INVERT = 32934,
    // Window size presets.
    ID_WINDOW_PORTRAIT = 32979,
    ID_WINDOW_LANDSCAPE = 32990,
    ID_WINDOW_CUSTOM_SIZE = 32989,
};

} // namespace tn::view
