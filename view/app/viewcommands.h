// The command ids of the result view and its document (CTQPostView's and CTQPostDoc's command
// tables), named after their menu texts in the menu and accelerator tables (menus.cpp); the
// numbers are those of the menus, tool bars and saved key maps.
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
    // The six axis views from East (+x), then West, North, South, Forward, Backward.
    ID_AXIS_VIEW_FIRST = 32798,
    ID_ADD_USER_VIEWPOINT = 32804,
    // Vectors, streamlines, the legend and the shown labels.
    ID_SHOW_VECTOR = 32793,
    ID_SECTION_CONTOUR_ONLY = 32794,
    ID_SHOW_STREAMLINE = 32795,
    ID_SHOW_LEGEND = 32805,
    ID_SHRINKAGE_VOLUME_TEXT = 61642, // no menu text: the numbers at the isolated volumes
    ID_ROTATION_TOOL = 61648,
    ID_EXPORT_POROSITY_LIST = 1120,
    // Show, hide and toggle of each entity type.
    ID_CAST_SHOW = 61653,
    ID_CAST_HIDE = 61654,
    ID_CAST_TOGGLE = 61666,
    ID_MOLD_SHOW = 61658,
    ID_MOLD_HIDE = 61659,
    ID_MOLD_TOGGLE = 61667,
    ID_INSERTED_SHOW = 61663,
    ID_INSERTED_HIDE = 61664,
    ID_INSERTED_TOGGLE = 61665,
    ID_ATTACHED_SHOW = 61668,
    ID_ATTACHED_HIDE = 61669,
    ID_ATTACHED_TOGGLE = 61670,
    ID_CHANNEL_SHOW = 61655,
    ID_CHANNEL_HIDE = 61656,
    ID_CHANNEL_TOGGLE = 61671,
    ID_EXOTHERMIC_SHOW = 61672,
    ID_EXOTHERMIC_HIDE = 61673,
    ID_EXOTHERMIC_TOGGLE = 61674,
    // Animation.
    ID_PLAY = 32806,
    ID_STOP = 32809,
    ID_NEXT_STEP = 32807,
    ID_PREVIOUS_STEP = 32808,
    ID_REWIND = 32810,
    ID_FORWARD = 32811,
    ID_RECORD = 32830,
    ID_LOOP = 32812,
    ID_FAST_MOVING = 32790,
    ID_SPINNING = 32813,
    ID_STREAMLINE_ANIMATION = 61582,
    ID_GRAVITY_DIRECTION = 32965,
    ID_CENTRIFUGAL = 32966,
    // Probes and analyses of the shown result.
    ID_MEASURE_DISTANCE = 32964,
    ID_DATA_TRACKING = 32848,
    ID_SCAN_LINE = 32963,
    ID_SCAN_LINE_DATA = 32814,
    ID_LINE_DATA_TO_TEXT = 32874,
    ID_LINE_DATA_TO_EXCEL = 32875,
    ID_QUANTITATIVE_DEFECT = 32991,
    ID_SAVE_RESULT_AS_FILTER = 32843,
    ID_ISOLATED_VOLUME = 32935,
    ID_TOGGLE_LEAK_PARTS = 32865,
    // The document: the section, contour and vector settings, trims, eject pins.
    ID_SECTION_PLANE = 32772,
    ID_CROSS_SECTION_YZ = 32773, // then XZ and XY
    ID_SECTION_ACTIVE = 32782,
    ID_SECTION_FLIP = 32791,
    ID_SECTION_RESET = 32792,
    ID_SECTION_FREE_MODE = 32877,
    ID_VECTOR_SETTING = 32796,
    ID_PARTICLE_SETTING = 32996,
    ID_INVERSE_CONTOUR = 32853,
    ID_CONTOUR_SEGMENTATION = 32922,
    ID_TRIM_ABOVE_RANGE = 32815,
    ID_TRIM_BELOW_RANGE = 32984,
    ID_PROJECT_UNUSED = 32786, // no menu text: nothing, enabled while a project is open
    ID_REFRESH_PROJECT = 32866,
    ID_EJECT_PIN_IMPORT = 33138,
    ID_DIE_CASTING_MACHINE = 33139,
    ID_EJECT_PIN_DELETE = 33140,
    ID_EJECT_PIN_DELETE_ALL = 33141,
    ID_EJECT_PIN_PROPERTIES = 33142,
    ID_CONTACT_AREA = 33143,
};

} // namespace tn::view
