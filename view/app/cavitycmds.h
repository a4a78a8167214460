// "Calculate Retained Cavity Modules" (32855) and "Calculate Surface Folding" (32854) of the
// main frame: the threshold dialog, the replay of the project's fill-front file, and the side
// file written beside it, which the final results "Retained Cavity Volume", "Retained Surface
// Area", "Retained Cavity Modulus" (from ".rcm") and "Surface Folding" (".sfr") then show.
#pragma once

namespace tn::view {

class CMainFrame;

// Both commands with their update rules: retained cavities while a project is open, surface
// folding while the project holds the filling sequence (its fill-front file).
void RegisterCavityCommands(CMainFrame& frame);

// Each returns 1 when its file was written, else 0. Cancel writes nothing and says nothing; any
// other failure is told in a message box. On success the side files are scanned again, the
// result panes list the new results and documents showing them read them again.
int CalcRetainedCavityModules(CMainFrame& frame);
int CalcSurfaceFolding(CMainFrame& frame);

} // namespace tn::view
