#pragma once

namespace tn::setup {

class CMainFrame;
// The channel dialog's command on the main frame.
void RegisterChannelCommands(CMainFrame& frame);

} // namespace tn::setup
