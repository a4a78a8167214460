/*
 * Ties the material dialog to the frame's command table and sets the shared callback that
 * refreshes the property bar after the dialog applies. Bar and document are looked up when the
 * callback runs, so neither has to exist at registration.
 */
#include "setup/app/materialcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/app/propertybar.h"
#include "setup/dialogs/setmaterialdlg.h"
#include "setup/persist/prepdata.h"

namespace tn::setup {

void RegisterMaterialCommands(tn::ui::CMDIFrameWnd& frame, std::function<CPropertyBar*()> propertyBar) {
    CSetMaterialDlg::AfterApply() = [propertyBar = std::move(propertyBar)] {
        CPropertyBar* bar = propertyBar ? propertyBar() : nullptr;
        auto* doc = ActiveGeomDocument();
        // Tests prepData first because the contact pool below is reached through it.
        if (!bar || !doc || !doc->Doc().model.prepData) return;
        bar->UpdateEntityMaterials();
        bar->UpdateHtcList(doc->Doc().prepData().contactPool.get());
    };
    frame.OnCommand(32882, [&frame] {
        // The dialog and the module it holds live for this one run.
        auto dlg = std::make_unique<CSetMaterialDlg>(&frame);
        dlg->DoModal();
    });
    frame.OnUpdate(32882, [](tn::ui::CCmdUI& ui) {
        auto* doc = ActiveGeomDocument();
        ui.Enable(doc && doc->Doc().model.prepData && doc->Doc().model.meshData && doc->Doc().mesh());
    });
}

} // namespace tn::setup
