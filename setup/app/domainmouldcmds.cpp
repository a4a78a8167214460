/*
 * Connects two menu commands of the main frame to modeless dialogs, passing each open call the
 * address of a file-wide slot. Enabling is worked out from the active project at each update.
 */
#include "setup/app/domainmouldcmds.h"

#include "setup/app/geomdoc.h"
#include "platform/ui/mdiframe.h"
#include "setup/dialogs/setmoulddlg.h"
#include "setup/grid/meshdata.h"
#include "setup/model/entity/entitypool.h"

namespace tn::setup {

namespace {

// The frame's one dialog of each kind; a dialog clears its slot when it goes.
tn::ui::IModelessDialog* g_mouldDialog = nullptr;
tn::ui::IModelessDialog* g_domainDialog = nullptr;

// False for no project, no pool or an empty pool, so callers may pass a null document.
bool HasEntities(const CGeomDocument* doc) {
    return doc && doc->Doc().model.entityPool && !doc->Doc().model.entityPool->entities.empty();
}

} // namespace

void RegisterDomainMouldCommands(tn::ui::CMDIFrameWnd& frame) {
    frame.OnCommand(32823, [] { OpenMouldDialog(&g_mouldDialog); });
    frame.OnUpdate(32823, [](tn::ui::CCmdUI& ui) { ui.Enable(HasEntities(ActiveGeomDocument())); });
    frame.OnCommand(32954, [] { OpenDomainDialog(&g_domainDialog); });
    frame.OnUpdate(32954, [](tn::ui::CCmdUI& ui) {
        CGeomDocument* doc = ActiveGeomDocument();
        // HasEntities must come first, as it guards the dereferences of `doc` after it.
        ui.Enable(HasEntities(doc) && doc->Doc().model.meshData && doc->Doc().model.meshData->moldDefined != 0);
    });
}

} // namespace tn::setup
