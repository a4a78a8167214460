// The document command of the material setting dialog:
//   32882 "&Material Setting..."  the modal material setting dialog, run and deleted (its
//                                 property module goes with it); enabled when the active
//                                 project has a mesh. After OK the property bar's material
//                                 column and contact list are refilled.
#pragma once

#include <functional>

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

class CPropertyBar;

// `bar`: the main frame's property bar (null while it has none).
void RegisterMaterialCommands(tn::ui::CMDIFrameWnd& frame, std::function<CPropertyBar*()> bar);

} // namespace tn::setup
