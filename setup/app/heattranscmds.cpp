#include "setup/app/heattranscmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/condrules.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/contacttabs.h"
#include "setup/dialogs/heattransdlg.h"
#include "setup/dialogs/initplanedlg.h"
#include "setup/model/entity/entitypool.h"

namespace tn::setup {

void RegisterHeatTransferCommands(tn::ui::CMDIFrameWnd& frame) {
    // The contact properties dialog builds its tabs by kind.
    RegisterContactTabs();
    // Both need a mesh and every simulation entity's material.
    auto setupComplete = [](tn::ui::CCmdUI& ui) { EnableByRule(ui, CondRule::C); };
    frame.OnCommand(32927, [] { OpenHeatTransferDialog(); });
    frame.OnUpdate(32927, setupComplete);
    frame.OnCommand(32926, [&frame] {
        CInitPlaneDlg dlg(&frame);
        dlg.DoModal();
    });
    frame.OnUpdate(32926, setupComplete);
}

} // namespace tn::setup
