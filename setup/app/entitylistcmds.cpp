// The project document's commands that open the dialogs over its entities as a whole:
//   | id    | command              | enabled                          | after IDOK                     |
//   | 33111 | Dev "Entity"         | always                           | views redrawn                  |
//   | 33046 | "&Priority..."       | without a mesh                   | pool sorted and renumbered,    |
//   |       |                      |                                  | property bar refilled          |
//   | 32817 | "&Merge Entity..."   | two entities or more, no mesh    | modified, lists refilled,      |
//   |       |                      |                                  | redrawn                        |
//   | 33074 | "&Rotate..."         | without a mesh                   | the selected entities rotated, |
//   |       |                      |                                  | bounds, modified, mesh outdated|
//   |       |                      |                                  | re-centred, Undo available     |
#include "platform/ui/mdiframe.h"
#include "setup/app/displaycmds.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/mainframe.h"
#include "setup/dialogs/entitydlg.h"
#include "setup/dialogs/entitypriordlg.h"
#include "setup/dialogs/mergeentitydlg.h"
#include "setup/dialogs/rotatedlg.h"
#include "setup/model/entity/entitypool.h"
#include "setup/view/geomviewcore.h"

#include <QPointer>

namespace tn::setup {

namespace {

enum : int {
    ID_ENTITY_LIST = 33111,
    ID_ENTITY_PRIORITY = 33046,
    ID_MERGE_ENTITY = 32817,
    ID_ROTATE_ENTITY = 33074
};

// The dialogs reach the project each time they act, and find nothing once it has gone.
EntityProjectAccess AccessOf(CGeomDocument& doc) {
    QPointer<CGeomDocument> p(&doc);
    return [p] {
        if (!p) return EntityProject{};
        CGeomDocument* d = p.data();
        return EntityProject{&d->Doc(), d, [d] { ResetGeomViews(*d); }};
    };
}

void RotateSelected(CGeomDocument& doc) {
    RotateResult result;
    CRotateDlg dlg(result, tn::ui::MainWindow());
    DocumentDisplay& display = doc.display;
    display.transformDisplay = true;
    const int answer = dlg.DoModal();
    display.transformDisplay = false;
    if (answer != tn::ui::IDOK) {
        doc.UpdateAllViews(nullptr);
        return;
    }
    CGeomEntityPool& pool = doc.Doc().entityPool();
    const Float3 origin(result.origin[0], result.origin[1], result.origin[2]);
    for (CEntity* e : CEntitySelection::Instance().items())
        if (pool.contains(e)) e->rotate(dlg.rotationAxis, origin, dlg.rotationAngle);
    AfterEntityTransform(doc, true, true);
}

} // namespace

void RegisterEntityListCommands(CGeomDocument& doc) {
    CGeomDocument* d = &doc;
    auto noMesh = [d](tn::ui::CCmdUI& ui) { ui.Enable(d->Doc().mesh() == nullptr); };
    doc.OnCommand(ID_ENTITY_LIST, [d] {
        CEntityDlg dlg(AccessOf(*d), tn::ui::MainWindow());
        dlg.SetDocument(d);
        if (dlg.DoModal() == tn::ui::IDOK) d->UpdateAllViews(nullptr);
    });
    doc.OnCommand(ID_ENTITY_PRIORITY, [d] {
        CEntityPriorDlg dlg(AccessOf(*d), tn::ui::MainWindow());
        dlg.SetDocument(d);
        if (dlg.DoModal() != tn::ui::IDOK) return;
        d->Doc().entityPool().sortAndRenumber();
        d->Doc().updateAfterModelChange(0); // the property bar's entity list and the views
    });
    doc.OnUpdate(ID_ENTITY_PRIORITY, noMesh);
    doc.OnCommand(ID_MERGE_ENTITY, [d] {
        if (d->Doc().mesh()) return;
        CMergeEntityDlg dlg(AccessOf(*d), tn::ui::MainWindow());
        if (dlg.DoModal() != tn::ui::IDOK) return;
        d->SetModifiedFlag(true);
        RefreshSetEntityDialog();
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_MERGE_ENTITY, [d](tn::ui::CCmdUI& ui) {
        ui.Enable(d->Doc().entityPool().entities.size() >= 2 && d->Doc().mesh() == nullptr);
    });
    doc.OnCommand(ID_ROTATE_ENTITY, [d] {
        if (!d->Doc().mesh()) RotateSelected(*d);
    });
    doc.OnUpdate(ID_ROTATE_ENTITY, noMesh);
}

} // namespace tn::setup
