#include "setup/app/heattranscmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/contacttabs.h"
#include "setup/dialogs/heattransdlg.h"
#include "setup/dialogs/initplanedlg.h"
#include "setup/model/entity/entitypool.h"

namespace tn::setup {

void RegisterHeatTransferCommands(tn::ui::CMDIFrameWnd& frame) {
    // The contact properties dialog builds its tabs by kind.
    RegisterContactTabs();
    auto hasEntities = [](tn::ui::CCmdUI& ui) {
        auto* doc = ActiveGeomDocument();
        ui.Enable(doc && doc->Doc().model.entityPool && !doc->Doc().model.entityPool->entities.empty());
    };
    frame.OnCommand(32927, [] { OpenHeatTransferDialog(); });
    frame.OnUpdate(32927, hasEntities);
    frame.OnCommand(32926, [&frame] {
        CInitPlaneDlg dlg(&frame);
        dlg.DoModal();
    });
    frame.OnUpdate(32926, hasEntities);
}

} // namespace tn::setup
