// The die-event dialogs of cyclic casting, one per event kind, and the two functions the
// cyclic-casting dialog opens them through.
//
//   | kind | dialog                 | id  | caption       |
//   | 1    | CCycEvtDisassembleDlg  | 302 | "Disassemble" |
//   | 2    | CCycEvtDieOpenDlg      | 295 | "Die-Open"    |
//   | 3    | CCycEvtEjectDlg        | 299 | "Remove"      |
//   | 4    | CCycEvtSprayDlg        | 296 | "Spraying"    |
//   | 6    | CCycEvtDieCloseDlg     | 301 | "Die Close"   |
//   | 7    | CCycEvtBlowDlg         | 298 | "Air-Blowing" |
//   | 8    | CCycEvtLeadTimeDlg     | 300 | "Lead Time"   |
// Kinds 0 (No Event) and 5 (Air Cooling) have none. The dialogs reach the cyclic model and the
// entity pools through the active project (ActiveProject); on OK they write the event (a new
// one is appended with a fresh id and the events sorted) and mark the document modified;
// Cancel changes nothing.
#pragma once

#include <QWidget>

#include <functional>

class CCycEvt;

namespace tn::ui {
class Dialog;
}

namespace tn::setup {

// Runs the dialog of the event's kind on the event: the dialog's result (1 OK, 2 Cancel); 2,
// showing nothing, for no event or a kind without a dialog. Die Open presets and writes back
// the model's solidControl.
int EditCycleEvent(CCycEvt* event, QWidget* parent = nullptr);
// Runs the dialog of `kind` for a new event: its result; 2 for a kind without a dialog.
int AddCycleEvent(int kind, QWidget* parent = nullptr);

// Modal runs of the event dialogs and their pickers (tests answer them); DoModal when empty.
struct CycleEventDialogHooks {
    std::function<int(tn::ui::Dialog&)> runModal;
};
CycleEventDialogHooks& CycleEventDialogs();

} // namespace tn::setup
