#include "setup/app/physcmds.h"

#include "platform/ui/mdiframe.h"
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
    } sheets[] = {
        {33029, MakeGravityForceSheet},
        {33030, MakeGravityTiltingSheet},
        {32922, MakeFluidFlowSheet},
        {33096, MakeDynamicViscositySheet},
        {33098, MakeBackPressureSheet},
        {32924, MakeMicrostructureSheet},
    };
    for (const auto& s : sheets) {
        frame.OnCommand(s.id, [&frame, make = s.make] { RunSheet(frame, make); });
        frame.OnUpdate(s.id, [](tn::ui::CCmdUI& ui) { ui.Enable(HasSetup()); });
    }
}

} // namespace tn::setup
