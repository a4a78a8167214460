// The document's shot-sleeve commands: 33069 "&Shot-Sleeve..." runs the shot-sleeve dialog on
// the active project's set-up, enabled with a mesh and SETUP_COMPLETE (the rule of the
// condition dialogs); 33021 runs the work condition list, always enabled.
#include "setup/app/hpdccmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/hpdcdlg.h"
#include "setup/document/tqgeomdoc.h"

namespace tn::setup {

void RegisterHpdcCommands(tn::ui::CMDIFrameWnd& frame) {
    frame.OnCommand(33069, [&frame] {
        CGeomDocument* doc = ActiveGeomDocument();
        // The shot's Apply may change the inlet the views draw.
        if (doc && RunShotSleeveDialog(&frame) == tn::ui::IDOK) doc->UpdateAllViews(nullptr);
    });
    frame.OnUpdate(33069, [](tn::ui::CCmdUI& ui) {
        auto* doc = ActiveGeomDocument();
        ui.Enable(doc && doc->Doc().mesh() && (doc->Doc().model.setupFlags & SETUP_COMPLETE) != 0);
    });
    frame.OnCommand(33021, [&frame] { RunHpdcListDialog(&frame); });
}

} // namespace tn::setup
