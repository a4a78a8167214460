// The project's display, measuring, transformation and statistics commands on the main frame
// (displaycmds.cpp); the state they keep per project is the document's `display` (geomdoc.h).
//
// | id            | command                          | enabled                               |
// | 32825, 32826  | "All Geometry", "Mesh Mode"      | always; with a mesh                   |
// | 32907, 32943  | display switch, filter positions | with a mesh; always (ticked)          |
// |               | (32943 is the views' pin-vent mode)|                                     |
// | 32952         | "&Entity Extent"                 | entities (ticked by bit 0x10)         |
// | 32959, 32960  | "&Mold Extent", "&Domain Extent" | mould applied (ticked by bits 1, 2)   |
// | 32876 ...     | the seven measuring modes        | entities (ticked while the mode is on)|
// | 32905         | "&Relative" (CTransDlg)          | a selection and no mesh               |
// | 32904         | "&Vector" (measuring mode 5)     | a selection and no mesh (ticked)      |
// | 33137         | "&Undo" (the last transformation)| after a transformation, no mesh      |
// | 32857, 32941, 32942 | triangles, area, volume    | always; entities; entities            |
// | 33004         | "Mesh Size(Min, Max)"            | with a mesh                           |
// | 32828         | "Ascii Mesh File"                | with a mesh                           |
// | 32919-32921   | (update only)                    | one entity selected and no mesh       |
#pragma once

#include <string>

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

class CGeomDocument;


// After the selected entities moved or turned (or went back): the pool's box again, the
// project modified and its mesh outdated, the lists refreshed, the views re-centred when asked
// and redrawn; Undo becomes available when `undoable`.
void AfterEntityTransform(CGeomDocument& doc, bool undoable, bool recentre);

void RegisterDocumentDisplayCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
