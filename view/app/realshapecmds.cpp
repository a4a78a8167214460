#include "view/app/realshapecmds.h"

#include "libs/tnshapes/tnshapes.h"
#include "platform/base/projectlock.h"
#include "platform/ui/messagebox.h"
#include "view/app/displaydlgs.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/viewcommands.h"
#include "view/render/realshape/realshapehooks.h"
#include "view/results/resultproject.h"

#include <QCoreApplication>

namespace tn::view {

using namespace tn::ui;

namespace {

// The main frame's wait cursor for the life of the object.
class WaitCursor {
public:
    explicit WaitCursor(CMainFrame& frame) : frame_(frame) { frame_.BeginWaitCursor(); }
    ~WaitCursor() { frame_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CMainFrame& frame_;
};

} // namespace

void EnableRealShape(CMainFrame&) {
    CResultProject* p = theResultProject;
    if (!p) return;
    p->realShape.enabled = p->realShape.enabled ? 0 : 1;
    for (CTQPostDoc* doc : OpenPostDocuments()) {
        doc->m_bBusy = 1;
        if (p->realShape.enabled) {
            doc->UpdateRealShape(1, 0);
        } else {
            // A free section has no meaning without the real surface: back to its axis plane.
            if (doc->m_section.IsActive() && doc->m_section.IsFreeMode()) {
                doc->m_section.SetFreeMode(0);
                doc->m_section.UpdatePlaneMatrix();
                doc->Notify(0);
            }
            doc->m_pRealShapeData.reset();
        }
        doc->m_bBusy = 0;
        doc->UpdateAllViews(0u);
    }
}

void BuildRealShapeFromModel(CMainFrame& frame) {
    CResultProject* p = theResultProject;
    if (!p) return;
    CSetVXEntityDlg dlg(&frame);
    dlg.m_strPath.clear();
    if (dlg.DoModal() != IDOK || dlg.m_strPath.isEmpty()) return;
    if (p->realShape.enabled) {
        EnableRealShape(frame);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    WaitCursor wait(frame);
    const std::filesystem::path model = dlg.m_strPath.toStdString();
    // The set-up program holds its open project locked: a half-saved model must not be read.
    if (IsProjectFileLockedElsewhere(model)) {
        AfxMessageBox("'.gscx' file is already open in tnsetup. \nFirst, please close the tnsetup.",
                      MB_OK | MB_ICONWARNING);
        return;
    }
    CEntityPool pool;
    if (pool.loadEntities(model.wstring()) != 0) {
        AfxMessageBox("The model project " + dlg.m_strPath + " could not be read.", MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<int> chosen;
    for (const auto& [number, shown] : dlg.m_entities)
        if (shown) chosen.push_back(number);
    const std::string path = p->RealShapePath();
    frame.SetPaneText(0, "RealShape...");
    const int ok = tn::realshape::BuildRealShape(p->realShape, pool, chosen, p->mesh.get(), p->entitySet.get(), path,
                                                 p->IsPacked(), [](int, int) {
                                                     QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                                 });
    frame.SetPaneText(0, "Ready");
    if (!ok) {
        AfxMessageBox("RealShape Processing Failure", MB_OK | MB_ICONERROR);
        return;
    }
    AfxMessageBox("The pre-compiled data of RealShape is prepared successfully.", MB_OK);
    if (p->realShape.geometry)
        for (CTQPostDoc* doc : OpenPostDocuments()) {
            doc->m_bBusy = 1;
            doc->UpdateRealShape(1, 0);
            doc->m_bBusy = 0;
        }
    if (!p->realShape.enabled) EnableRealShape(frame);
}

void RegisterRealShapeCommands(CMainFrame& frame) {
    frame.OnCommand(ID_ENABLE_REALSHAPE, [&frame] { EnableRealShape(frame); });
    frame.OnUpdate(ID_ENABLE_REALSHAPE, [&frame](CCmdUI& ui) {
        const CResultProject* p = theResultProject;
        ui.Enable(p && p->realShape.geometry && frame.GetActiveView());
        ui.SetCheck(p && p->realShape.enabled ? 1 : 0);
    });
    frame.OnCommand(ID_BUILD_REALSHAPE, [&frame] { BuildRealShapeFromModel(frame); });
    frame.OnUpdate(ID_BUILD_REALSHAPE,
                   [&frame](CCmdUI& ui) { ui.Enable(theResultProject && frame.GetActiveView()); });
}

} // namespace tn::view
