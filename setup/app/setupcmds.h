// The main frame's own set-up commands of the "Mesh" and "Simulation" menus, and their update
// rules over the active project (no project: every command below is disabled):
//   | id             | text                      | action                          | enabled when       |
//   | 32897          | "&Gate Condition..."      | gate editing on, gate dialog    | mesh settings, mesh|
//   | 33099          | "&Vacuum/Air-Vent..."     | vacuum/air-vent dialog          | mesh settings, mesh|
//   | 32893, 32894   | "Filter...", (none)       | update only                     | mesh settings, mesh|
//   | 32947          | "Set Die-Casting Parameters" | nothing                      | always             |
//   | 33100 .. 33102 | "Switch Tab1" .. "Tab3"   | nothing                         | always             |
// The modeless dialogs are made on first use; each clears the frame's pointer to it when it goes.
// The rest of the menus' set-up commands sit with their dialogs: Set Entity and Transparency in
// modelesscmds.cpp, Set Mold and Set Domain in domainmouldcmds.h, Build Uniform and Variable
// Mesh in meshcommands.h (the project window's), Sensor, Task Design, Solution Method and
// End/Output Condition in condcmds.h; setupcmds_process_test.py checks the whole update table.
//
// Build Uniform Mesh (32953, the project window's command) ends here once its dialog said OK:
// the mesh is generated under the progress dialog from the project's uniform-mesh settings;
// a generation that does not end with OK shows 61599 "Failed to generate mesh."; one that does
// runs, when the preferences' showMeshReport is on, the mesh-volume check and then "Mesh
// Information".
#pragma once

#include <functional>

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

class CGeomDocument;

void RegisterSetupCommands(tn::ui::CMDIFrameWnd& frame);
// The generation under the progress dialog (doc, grid mode, three-direction voting, advanced
// mesh, threshold ratio, subdivision): IDOK when a mesh was built.
using GenerateUnderProgress = std::function<int(CGeomDocument&, int, int, int, float, int)>;
// The uniform mesh of `doc` after its dialog's OK; IDOK when a mesh was built.
int BuildUniformMesh(CGeomDocument& doc, const GenerateUnderProgress& generate);

} // namespace tn::setup
