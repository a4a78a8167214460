// The document commands of the thermal set-up dialogs:
//   32927 "&Heat Transfer Model..."  a new heat-transfer dialog on every invocation, enabled
//                                    when the active project has an entity
//   32926 "&Initial and Domain BC..." the modal initial and domain boundary condition dialog,
//                                    enabled likewise
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterHeatTransferCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
