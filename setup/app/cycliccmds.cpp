// The document's "&Cyclic Casting..." command (33055): always enabled; runs the cyclic-casting
// dialog on the active project (nothing without one) and does nothing with its result.
#include "setup/app/cycliccmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/dialogs/cycdlg.h"

namespace tn::setup {

void RegisterCyclicCommands(tn::ui::CMDIFrameWnd& frame) {
    frame.OnCommand(33055, [&frame] { OpenCyclicDialog(&frame); });
    frame.OnUpdate(33055, [](tn::ui::CCmdUI& ui) { ui.Enable(true); });
}

} // namespace tn::setup
