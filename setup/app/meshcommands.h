// The project window's mesh-dialog commands of the "Mesh" menu and the "Build" toolbar:
//   | id            | text                      | action                                        |
//   | 32849 (32838) | "Build &Variable Mesh..." | opens the modeless CVarMeshDlg on the project |
//   | 32953         | "Build &Uniform Mesh..."  | runs the project's CSetSchemeDlg modally      |
// Both are enabled once the project has entities and its mould has been set.
//
// Generation runs under the progress dialog with the document's refreshes held back: the
// worker's changes reach the views and panes on the user-interface thread once it has ended.
#pragma once

namespace tn::setup {

class CGeomDocument;
class CVarMeshDlg;

// Registers the commands on the document (its constructor calls this).
void RegisterMeshDialogCommands(CGeomDocument& doc);
// The open variable-mesh dialog, or null (the view hands it two measured vertices).
CVarMeshDlg* OpenVarMeshDialog();
// The document's mesh generation in `gridMode` under the progress dialog: IDOK when a mesh
// was built.
int GenerateMeshUnderProgress(CGeomDocument& doc, int gridMode, int threeDirections, int advancedMesh,
                              float thresholdRatio, int subdivision);

} // namespace tn::setup
