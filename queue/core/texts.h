// The texts tnqueue shows, addressed by number as the program's string table keeps them.
//
// One table serves the whole program: the scheduler's log lines, the task states, the detail
// pane's labels, the list's headers, the dialogs and the messages. LoadResourceText gives the
// text of a number, or an empty text for a number the table does not hold.
#pragma once

namespace tn::queue {

enum : unsigned {
    // Task states: IDS_STATE_BASE + state (2 Standby ... 12 Pause).
    IDS_STATE_BASE = 200,
    // The detail pane.
    IDS_ITERATION = 300,
    IDS_CONV_ITERATION,
    IDS_TIME,
    IDS_TIME_STEP,
    IDS_FLOW_IN,
    IDS_CYCLE,
    IDS_ROTATE,
    IDS_PLUNGER,
    IDS_POURING_CUP,
    IDS_MAX_TEMPERATURE,
    IDS_FILLING_RATE,
    IDS_SOLIDIFICATION_RATE,
    IDS_ELAPSED_TIME,
    IDS_DISK_NEEDED,
    IDS_MEMORY_NEEDED,
    IDS_PATH,
    IDS_ENDING_CONDITION,
    IDS_NO_SELECTION,
    IDS_MULTIPLE_SELECTION,
    IDS_SECOND,
    IDS_UNKNOWN,
    IDS_DETAIL_TITLE, // the detail pane window's title
    // The scheduler and the tasks.
    IDS_NOT_ENOUGH_MEMORY = 400,
    IDS_NOT_ENOUGH_DISK,
    IDS_LOADING_JOB_TITLE,
    // List columns: IDS_COLUMN_BASE + column (0 "No" ... 11 "Description").
    IDS_COLUMN_BASE = 500,
    // Frame, panes and messages.
    IDS_MENU_BAR = 600,
    IDS_TOOLBAR,
    IDS_PANE_DETAIL,
    IDS_PANE_LOG,
    IDS_ALREADY_RUNNING,
    IDS_ABNORMAL_END,
    IDS_SOLVERS_RUNNING,
    IDS_NO_SOLVER,
    IDS_DELETE_SELECTED,
    IDS_DELETE_ALL,
    IDS_NO_PDF_READER,
    IDS_NO_HELP_FILE,
    IDS_SAVE_CHANGES,
    IDS_RECOVERY_DESCRIPTION,
    IDS_FILE_FILTER,
    IDS_ADD_FILTER,
    IDS_SOLVER_FILTER,
    IDS_READY,
    // The system information dialog.
    IDS_SYS_CPU = 700,
    IDS_SYS_DISKSPACE,
    IDS_SYS_MEMORY,
    IDS_SYS_ELEMENT,
    IDS_SYS_VALUE,
};

// The text of `id`; "" when the table has none.
const char* LoadResourceText(unsigned id);
// The text of a task state; "" for a value that is no state.
const char* StateText(int state);

} // namespace tn::queue
