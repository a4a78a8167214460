#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

// The cyclic-casting dialog's command on the main frame.
void RegisterCyclicCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
