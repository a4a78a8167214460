// The main frame's Mesh-menu commands that open the mould and domain dialogs:
//   32823 "Set &Mold..."    enabled when the active project has an entity
//   32954 "Set &Domain..."  enabled when it has an entity and its mould has been set
// and the hooks through which those dialogs reach the active project, its views and the
// frame's control bars.
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterDomainMouldCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
