// The document's "&Channel..." command (33051): enabled with a mesh and a CHANNEL entity; on
// OK the property bar's entity list is refilled.
#include "setup/app/channelcmds.h"

#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/dialogs/chldlg.h"
#include "setup/document/tqgeomdoc.h"

namespace tn::setup {

void RegisterChannelCommands(tn::ui::CMDIFrameWnd& frame, std::function<void()> entitiesChanged) {
    frame.OnCommand(33051, [&frame, entitiesChanged] {
        if (OpenChannelDialog(&frame) == tn::ui::IDOK && entitiesChanged) entitiesChanged();
    });
    frame.OnUpdate(33051, [](tn::ui::CCmdUI& ui) {
        auto* doc = ActiveGeomDocument();
        ui.Enable(doc && doc->Doc().model.meshData && doc->Doc().mesh() &&
                  (doc->Doc().model.modelFlags & MODEL_HAS_CHANNEL) != 0);
    });
}

} // namespace tn::setup
