#include "queue/core/texts.h"

#include <algorithm>
#include <iterator>

namespace tn::queue {
namespace {

struct Entry {
    unsigned id;
    const char* text;
};

// Sorted by number.
constexpr Entry kTexts[] = {
    {IDS_STATE_BASE + 2, "Standby"},
    {IDS_STATE_BASE + 3, "Initializing"},
    {IDS_STATE_BASE + 4, "Loading"},
    {IDS_STATE_BASE + 5, "Resume"},
    {IDS_STATE_BASE + 6, "Running"},
    {IDS_STATE_BASE + 7, "Finished"},
    {IDS_STATE_BASE + 8, "Stopped"},
    {IDS_STATE_BASE + 9, "Error"},
    {IDS_STATE_BASE + 10, "Save"},
    {IDS_STATE_BASE + 11, "Exit"},
    {IDS_STATE_BASE + 12, "Pause"},
    {IDS_ITERATION, "Iteration"},
    {IDS_CONV_ITERATION, "Conv. Iteration"},
    {IDS_TIME, "Time"},
    {IDS_TIME_STEP, "Time Step"},
    {IDS_FLOW_IN, "Flow In"},
    {IDS_CYCLE, "Cycle"},
    {IDS_ROTATE, "Rotate"},
    {IDS_PLUNGER, "Plunger"},
    {IDS_POURING_CUP, "Pouring Cup"},
    {IDS_MAX_TEMPERATURE, "Max. Temperature"},
    {IDS_FILLING_RATE, "Filling Rate"},
    {IDS_SOLIDIFICATION_RATE, "Solidification Rate"},
    {IDS_ELAPSED_TIME, "Elapsed Time"},
    {IDS_DISK_NEEDED, "Diskspace Needed"},
    {IDS_MEMORY_NEEDED, "Memory Needed"},
    {IDS_PATH, "Path"},
    {IDS_ENDING_CONDITION, "Ending Condition"},
    {IDS_NO_SELECTION, "No Solver Process is selected."},
    {IDS_MULTIPLE_SELECTION, "Multiple Solver Processes are selected."},
    {IDS_SECOND, "second"},
    {IDS_UNKNOWN, "Unknown"},
    {IDS_DETAIL_TITLE, "Entity"},
    {IDS_NOT_ENOUGH_MEMORY, "Not enough memory for %s."},
    {IDS_NOT_ENOUGH_DISK, "Not enough diskspace for %s."},
    {IDS_LOADING_JOB_TITLE, "Loading Solver File(s)..."},
    {IDS_COLUMN_BASE + 0, "No"},
    {IDS_COLUMN_BASE + 1, "Project"},
    {IDS_COLUMN_BASE + 2, "Core"},
    {IDS_COLUMN_BASE + 3, "Using Core"},
    {IDS_COLUMN_BASE + 4, "Elapsed Time"},
    {IDS_COLUMN_BASE + 5, "Filling(%)"},
    {IDS_COLUMN_BASE + 6, "Solidification(%)"},
    {IDS_COLUMN_BASE + 7, "Status"},
    {IDS_COLUMN_BASE + 8, "Memory"},
    {IDS_COLUMN_BASE + 9, "Diskspace"},
    {IDS_COLUMN_BASE + 10, "Path"},
    {IDS_COLUMN_BASE + 11, "Description"},
    {IDS_MENU_BAR, "Menu Bar"},
    {IDS_TOOLBAR, "ToolBar"},
    {IDS_PANE_DETAIL, "Detail"},
    {IDS_PANE_LOG, "Log"},
    {IDS_ALREADY_RUNNING, "tnqueue is running already."},
    {IDS_ABNORMAL_END, "Abnormal Termination was occured. Do you want to open the last batch work?"},
    {IDS_SOLVERS_RUNNING, "tnqueue is running one or more solver processes. Stop all the solver processes."},
    {IDS_NO_SOLVER, "No solver exe file is avalable. Please select a solver exe file in the Tool > Option."},
    {IDS_DELETE_SELECTED, "Do you really want to delete this project(s)?"},
    {IDS_DELETE_ALL, "Do you really want to delete all projects?"},
    {IDS_NO_PDF_READER, "No PDF reader was found. Install PDF reader."},
    {IDS_NO_HELP_FILE, "No help file was found. Install Tarnovalis again."},
    {IDS_SAVE_CHANGES, "Save changes to %1?"},
    {IDS_RECOVERY_DESCRIPTION, "Emergency Recovery for tnqueue"},
    {IDS_FILE_FILTER, "tnqueue data file(*.qrd)"},
    {IDS_ADD_FILTER, "tncompute Files(*.prpx, *.prp)"},
    {IDS_SOLVER_FILTER, "Solver File(*)"},
    {IDS_READY, "Ready"},
    {IDS_SYS_CPU, "CPU"},
    {IDS_SYS_DISKSPACE, "Diskspace"},
    {IDS_SYS_MEMORY, "Memory"},
    {IDS_SYS_ELEMENT, "System Element"},
    {IDS_SYS_VALUE, "Value"},
};

static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

const char* LoadResourceText(unsigned id) {
    auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                               [](const Entry& e, unsigned key) { return e.id < key; });
    return it != std::end(kTexts) && it->id == id ? it->text : "";
}

const char* StateText(int state) {
    if (state < 2 || state > 12) return "";
    return LoadResourceText(IDS_STATE_BASE + unsigned(state));
}

} // namespace tn::queue
