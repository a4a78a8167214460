#pragma once

#include <functional>

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

// The channel dialog's command on the main frame; `entitiesChanged` refills the property
// bar's entity list after OK.
void RegisterChannelCommands(tn::ui::CMDIFrameWnd& frame, std::function<void()> entitiesChanged);

} // namespace tn::setup
