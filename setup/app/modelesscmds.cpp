#include "setup/app/mainframe.h"

#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/propertybar.h"
#include "setup/dialogs/setentitydlg.h"
#include "setup/dialogs/transparencydlg.h"
#include "setup/model/entity/entitypool.h"
#include "setup/view/geomviewcore.h"

#include <QCursor>
#include <QTimer>

#include <vector>

namespace tn::setup {

namespace {

enum : int { ID_SET_ENTITY = 32820, ID_ENTITY_TRANSPARENCY = 32973 };

// The transparency pop-up of the one main frame (it clears this when it goes).
tn::ui::IModelessDialog* g_transparencyDlg = nullptr;

// The project views of the active document.
std::vector<CTQGeomView*> ActiveViews() {
    std::vector<CTQGeomView*> views;
    if (CGeomDocument* doc = GetActiveGeomDoc())
        for (tn::ui::CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CTQGeomView*>(v)) views.push_back(view);
    return views;
}

CPropertyBar* PropertyBar() {
    return g_pMainFrame ? g_pMainFrame->propertyBar : nullptr;
}

} // namespace

void RegisterModelessCommands(CMainFrame& frame) {
    ModelessHooks& hooks = ModelessDialogHooks();
    hooks.activeProject = []() -> CTQGeomDoc* {
        CGeomDocument* doc = GetActiveGeomDoc();
        return doc ? &doc->Doc() : nullptr;
    };
    hooks.syncEntitySelection = [] {
        if (CPropertyBar* bar = PropertyBar()) bar->SyncEntitySelection();
    };
    hooks.updateEntityList = [] {
        if (CPropertyBar* bar = PropertyBar()) bar->UpdateEntityList();
    };
    hooks.auxiliaryAxis = [](bool on) {
        for (CTQGeomView* view : ActiveViews())
            if (CTQGeomViewCore* core = view->Core()) core->showAuxAxis = on;
    };
    hooks.refreshViewCursors = [] {
        for (CTQGeomView* view : ActiveViews())
            view->RefreshCursor();
    };
    // Once a project has gone the entity dialog lists the project active then (or nothing).
    GeomDocHooks& docs = DocumentHooks();
    docs.going = [previous = docs.going](CGeomDocument* doc) {
        if (previous) previous(doc);
        QTimer::singleShot(0, [] { RefreshSetEntityDialog(); });
    };
    frame.OnCommand(ID_SET_ENTITY, [&frame] {
        if (!frame.setEntityDialog) {
            auto* dlg = new CSetEntityDialog;
            frame.setEntityDialog = dlg;
            dlg->setOwnerSlot(&frame.setEntityDialog);
        }
        frame.setEntityDialog->Show();
    });
    frame.OnUpdate(ID_SET_ENTITY, [](tn::ui::CCmdUI& ui) {
        CGeomDocument* doc = GetActiveGeomDoc();
        ui.Enable(doc && !doc->Doc().entityPool().entities.empty());
    });
    frame.OnCommand(ID_ENTITY_TRANSPARENCY, [] { ShowTransparencyDlg(&g_transparencyDlg, QCursor::pos()); });
}

} // namespace tn::setup
