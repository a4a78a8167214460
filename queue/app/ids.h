// Command, control and resource numbers of tnqueue's windows.
#pragma once

namespace tn::queue {

enum : int {
    // Menus, toolbar, dialogs.
    IDR_MAINFRAME = 128,
    IDR_VIEW_MENU = 130,
    IDD_OPTION = 131,
    IDD_SYSTEM = 132,
    IDR_LOG_MENU = 136,
    // Panes and their windows.
    ID_PANE_DETAIL = 1002,
    ID_PANE_LOG = 1004,
    IDC_INPLACE_COMBO = 1015,
    // The document's and the view's commands.
    ID_ACTION_ADD = 32771,
    ID_ACTION_START = 32772,
    ID_SELECT_COMPLETED = 32773,
    ID_ACTION_PAUSE = 32774,
    ID_ACTION_RESUME = 32775,
    ID_ACTION_SAVE = 32776,
    ID_ACTION_STOP = 32777,
    ID_TOOL_OPTION = 32778,
    ID_EDIT_TOP = 32779,
    ID_EDIT_UP = 32780,
    ID_EDIT_DOWN = 32781,
    ID_EDIT_BOTTOM = 32782,
    ID_EDIT_DELETE = 32783,
    ID_KEEP_RUNNING = 32784,
    ID_SYSTEM_INFO = 32785,
    ID_LOG_AUTOSCROLL = 32787,
    ID_LOG_COPY = 32788,
    ID_LOG_CLEAR = 32789,
    ID_LOG_HIDE = 32790,
    ID_HELP_LANGUAGE = 32791,
    ID_EDIT_DELETE_ALL = 32792,
    ID_STOP_ALL = 32793,
    ID_HELP_CONTENTS = 32795,
    ID_RUN_TNVIEW = 32796,
    ID_OPEN_FOLDER = 32797,
    // Framework commands beyond platform/ui's.
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_EDIT_SELECT_ALL = 57642,
    // The option dialog.
    IDC_RESTART = 1001,
    IDC_AUTOSTART = 1003,
    IDC_SINGLE_SOLVER = 1005,
    IDC_SOLVER_PATH = 1013,
    IDC_BROWSE = 1014,
    IDC_LIMIT_CORE = 1016,
    IDC_RETRIAL = 1017,
    IDC_CORE_COUNT = 1018,
    // The system information dialog.
    IDC_SYSTEM_LIST = 1006,
    IDC_SYSTEM_TREE = 1007,
    // The scheduler's timer.
    ID_SCHEDULER_TIMER = 1234,
};

} // namespace tn::queue
