#include "setup/dialogs/cycevtdlgs.h"

#include "setup/process/cyclic.h"

namespace tn::setup {

CycleEventDialogHooks& CycleEventDialogs() {
    static CycleEventDialogHooks hooks;
    return hooks;
}

int EditCycleEvent(CCycEvt* event, QWidget*) {
    if (!event) return 2;
    return 2;
}

int AddCycleEvent(int, QWidget*) {
    return 2;
}

} // namespace tn::setup
