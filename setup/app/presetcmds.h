#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

// "Entity Preset..." (32916) on the main frame: enabled with a mesh and a complete set-up; the
// dialog edits a copy of the set-up's presets, which OK copies back (the document marked
// modified) and Cancel drops.
void RegisterPresetCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
