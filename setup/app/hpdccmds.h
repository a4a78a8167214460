#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

// The shot-sleeve commands of the main frame: 33069 "&Shot-Sleeve..." (with a mesh and a
// complete set-up) and 33021, the work condition list (always).
void RegisterHpdcCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
