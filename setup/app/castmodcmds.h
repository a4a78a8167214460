// The Simulation-menu commands of the optional casting modules that open their sheets and
// dialogs on the active project:
//   33082 "&Oxide/Inclusion Model..."        the "Oxide/Inclusion Model" sheet
//   32909 "&Shrinkage Model..."              the "Shrinkage Model" sheet
//   33103 "&Large Casting..."                the "Large Casting" sheet
//   32911 "&Directional Solidification..."   the directional solidification dialog
// each enabled while a project with set-up data is active.
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterCastingModuleCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
