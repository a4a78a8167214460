#include "setup/app/physcondcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/centrifugaldlg.h"
#include "setup/dialogs/coregaspages.h"
#include "setup/dialogs/switchpages.h"

#include <memory>

namespace tn::setup {

namespace {

bool HasSetup() {
    CGeomDocument* doc = ActiveGeomDocument();
    return doc && doc->Doc().model.prepData;
}

} // namespace

void RegisterPhysicsConditionCommands(tn::ui::CMDIFrameWnd& frame) {
    // The core-gas pages pick their core and vent entities with the centrifugal pages' lists.
    CoreGasEntityPick() = [&frame](int dialogId, std::vector<int>& entities) {
        std::unique_ptr<CEntityPickDlg> dlg;
        if (dialogId == CCGCoreEntityDlg::kDialogId)
            dlg = std::make_unique<CCGCoreEntityDlg>(&frame);
        else
            dlg = std::make_unique<CCGVentEntityDlg>(&frame);
        dlg->values = &entities;
        return dlg->DoModal();
    };
    struct Sheet {
        int command;
        std::unique_ptr<CPrpSheetBase> (*make)(QWidget*);
    };
    static const Sheet kSheets[] = {{33191, MakeGasEntrapmentSheet}, {33160, MakeParticleTracingSheet}};
    for (const Sheet& s : kSheets) {
        frame.OnCommand(s.command, [&frame, make = s.make] {
            if (!HasSetup()) return;
            make(&frame)->DoModal();
            if (CGeomDocument* doc = ActiveGeomDocument()) doc->UpdateAllViews(nullptr);
        });
        frame.OnUpdate(s.command, [](tn::ui::CCmdUI& ui) { ui.Enable(HasSetup()); });
    }
}

} // namespace tn::setup
