// The result view's isolated-volume and leak-part toggles (32935, 32865).
#pragma once

namespace tn::view {

class CTQPostView;

// "Isolated Volume": opens the entity pane's isolated-volume tab with the shown result's
// bodies, or closes it; a view without loaded data only closes it.
void ToggleIsolatedVolumes(CTQPostView& view);
// Registers 32935 and 32865 with the view.
void RegisterAnalysisViewCommands(CTQPostView& view);

} // namespace tn::view
