#include "setup/app/presetcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/entitypresetdlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/prepdata.h"

namespace tn::setup {

namespace {
constexpr int kEntityPresetCommand = 32916;
}

void RegisterPresetCommands(tn::ui::CMDIFrameWnd& frame) {
    frame.OnCommand(kEntityPresetCommand, [&frame] {
        CGeomDocument* doc = ActiveGeomDocument();
        if (!doc) return;
        CPrepData& prep = doc->Doc().prepData();
        CEntityPresetDlg dlg(&frame);
        dlg.SetDocument(doc);
        dlg.working().assign(*prep.entityPresets);
        if (dlg.DoModal() != tn::ui::IDOK) return;
        // Looked up again: the dialog ran an event loop, and only the project it opened on
        // takes the copy back.
        if (ActiveGeomDocument() != doc) return;
        prep.entityPresets->assign(dlg.working());
        doc->SetModifiedFlag(true);
    });
    frame.OnUpdate(kEntityPresetCommand, [](tn::ui::CCmdUI& ui) {
        CGeomDocument* doc = ActiveGeomDocument();
        ui.Enable(doc && doc->Doc().mesh() != nullptr && (doc->Doc().model.setupFlags & SETUP_COMPLETE) != 0);
    });
}

} // namespace tn::setup
