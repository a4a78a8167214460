#include "setup/app/domainmouldcmds.h"

#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "platform/ui/mdiframe.h"
#include "setup/dialogs/setmoulddlg.h"
#include "setup/grid/meshdata.h"
#include "setup/model/entity/entitypool.h"
#include "setup/view/geomviewcore.h"

#include <QToolBar>

namespace tn::setup {

namespace {

// The frame's one dialog of each kind; a dialog clears its slot when it goes.
tn::ui::IModelessDialog* g_mouldDialog = nullptr;
tn::ui::IModelessDialog* g_domainDialog = nullptr;

// The document of the main frame's active child frame, or null.
CGeomDocument* ActiveProject() {
    return dynamic_cast<CGeomDocument*>(tn::ui::ActiveDocument());
}

bool HasEntities(const CGeomDocument* doc) {
    return doc && doc->Doc().model.entityPool && !doc->Doc().model.entityPool->entities.empty();
}

void InstallHooks(tn::ui::CMDIFrameWnd& frame) {
    SetupDialogHooks& hooks = SetupDialogs();
    hooks.activeDoc = []() -> CTQGeomDoc* {
        CGeomDocument* doc = ActiveProject();
        return doc ? &doc->Doc() : nullptr;
    };
    hooks.updateAllViews = [] {
        if (CGeomDocument* doc = ActiveProject()) doc->UpdateAllViews(nullptr);
    };
    hooks.setModified = [] {
        if (CGeomDocument* doc = ActiveProject()) {
            doc->SetModifiedFlag(true);
            doc->Doc().SetModifiedFlag(true);
        }
    };
    // While a set-up dialog is open the toolbars cannot start another command on the model.
    hooks.setupMode = [&frame](bool on) {
        for (QToolBar* bar : frame.findChildren<QToolBar*>())
            bar->setEnabled(!on);
    };
    hooks.auxiliaryAxis = [](bool on) {
        CGeomDocument* doc = ActiveProject();
        if (!doc) return;
        for (tn::ui::CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CTQGeomView*>(v))
                if (CTQGeomViewCore* core = view->Core()) core->showAuxAxis = on;
    };
}

} // namespace

void RegisterDomainMouldCommands(tn::ui::CMDIFrameWnd& frame) {
    InstallHooks(frame);
    frame.OnCommand(32823, [] { OpenMouldDialog(&g_mouldDialog); });
    frame.OnUpdate(32823, [](tn::ui::CCmdUI& ui) { ui.Enable(HasEntities(ActiveProject())); });
    frame.OnCommand(32954, [] { OpenDomainDialog(&g_domainDialog); });
    frame.OnUpdate(32954, [](tn::ui::CCmdUI& ui) {
        CGeomDocument* doc = ActiveProject();
        ui.Enable(HasEntities(doc) && doc->Doc().model.meshData && doc->Doc().model.meshData->moldDefined != 0);
    });
}

} // namespace tn::setup
