// The "RealShape" menu of the main frame: switching the real-surface display on and off for
// the open result, and building it from the model project's entities.
#pragma once

namespace tn::view {

class CMainFrame;

// "&Enable RealShape" (32879) and "&Build RealShape" (32884) with their update rules.
void RegisterRealShapeCommands(CMainFrame& frame);
// 32879: inverts the project's switch; every open document rebuilds or drops its display.
void EnableRealShape(CMainFrame& frame);
// 32884: the entity dialog, the model project read (refused while the set-up program holds it
// open), the geometry compiled and written beside the result, then shown.
void BuildRealShapeFromModel(CMainFrame& frame);

} // namespace tn::view
