// The main frame's commands that open the modeless set-up dialogs it keeps, and what the
// family needs of the shell (the active project, the property bar's entity rows).
#pragma once

namespace tn::setup {

class CMainFrame;

// 32820 "Set &Entity..." (enabled while the active project has an entity) and 32973
// "&Transparency" (the pop-up at the mouse cursor).
void RegisterModelessCommands(CMainFrame& frame);

} // namespace tn::setup
