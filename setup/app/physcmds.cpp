#include "setup/app/physcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/condrules.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/fluidpages.h"
#include "setup/dialogs/gravitydlg.h"
#include "setup/dialogs/micropages.h"

#include <functional>
#include <memory>

namespace tn::setup {

namespace {

bool HasSetup() {
    const CGeomDocument* doc = ActiveGeomDocument();
    return doc && doc->Doc().model.prepData;
}

using SheetMaker = std::unique_ptr<CPrpSheetBase> (*)(QWidget*);

void RunSheet(tn::ui::CMDIFrameWnd& frame, SheetMaker make) {
    CGeomDocument* doc = ActiveGeomDocument();
    if (!HasSetup()) return;
    make(&frame)->DoModal();
    // The view shows the gravity direction and the tilting axis.
    doc->UpdateAllViews(nullptr);
}

} // namespace

void RegisterPhysicsCommands(tn::ui::CMDIFrameWnd& frame) {
    const struct {
        int id;
        SheetMaker make;
        CondRule rule;
    } sheets[] = {
        {33029, MakeGravityForceSheet, CondRule::Open},
        {33030, MakeGravityTiltingSheet, CondRule::Open},
        {32922, MakeFluidFlowSheet, CondRule::C},
        {33096, MakeDynamicViscositySheet, CondRule::C},
        {33098, MakeBackPressureSheet, CondRule::Open},
        {32924, MakeMicrostructureSheet, CondRule::Open},
    };
    for (const auto& s : sheets) {
        frame.OnCommand(s.id, [&frame, make = s.make] { RunSheet(frame, make); });
        frame.OnUpdate(s.id, [rule = s.rule](tn::ui::CCmdUI& ui) { EnableByRule(ui, rule); });
    }
}

} // namespace tn::setup
