#include "setup/app/physcondcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/switchpages.h"

namespace tn::setup {

namespace {

CGeomDocument* ActiveProject() {
    return dynamic_cast<CGeomDocument*>(tn::ui::ActiveDocument());
}

bool HasSetup() {
    CGeomDocument* doc = ActiveProject();
    return doc && doc->Doc().model.prepData;
}

} // namespace

void RegisterPhysicsConditionCommands(tn::ui::CMDIFrameWnd& frame) {
    struct Sheet {
        int command;
        std::unique_ptr<CPrpSheetBase> (*make)(QWidget*);
    };
    static const Sheet kSheets[] = {{33191, MakeGasEntrapmentSheet}, {33160, MakeParticleTracingSheet}};
    for (const Sheet& s : kSheets) {
        frame.OnCommand(s.command, [&frame, make = s.make] {
            if (!HasSetup()) return;
            make(&frame)->DoModal();
            if (CGeomDocument* doc = ActiveProject()) doc->UpdateAllViews(nullptr);
        });
        frame.OnUpdate(s.command, [](tn::ui::CCmdUI& ui) { ui.Enable(HasSetup()); });
    }
}

} // namespace tn::setup
