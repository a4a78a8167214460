#include "setup/app/setupcmds.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/propertybar.h"
#include "setup/dialogs/meshinfodlg.h"
#include "setup/dialogs/outletdlg.h"
#include "setup/dialogs/setgatedlg.h"
#include "setup/mesh/meshgen.h"
#include "setup/model/values/preference.h"
#include "setup/persist/prepdata.h"
#include "setup/view/geomviewcore.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace tn::setup {

namespace {

enum : int {
    ID_GATE_CONDITION = 32897,
    ID_VACUUM_AIR_VENT = 33099,
    ID_FILTER2 = 32894,
    ID_DIE_CASTING_PARAMETERS = 32947,
    ID_SWITCH_TAB1 = 33100,
    ID_SWITCH_TAB3 = 33102,
};

// The frame's one dialog of each kind; a dialog clears its slot when it goes.
tn::ui::IModelessDialog* g_gateDialog = nullptr;
tn::ui::IModelessDialog* g_outletDialog = nullptr;

bool HasMeshSettingsAndMesh(CGeomDocument* doc) {
    return doc && doc->Doc().model.meshData && doc->Doc().mesh();
}

// A pick in a view (the left button, handled on press) changes the openings' roles: once the
// view is done with the click, the open gate and outlet dialogs and the property bar list them
// afresh.
class GatePickWatcher : public QObject {
public:
    tn::ui::CMDIFrameWnd* frame = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { RefillOpeningLists(); });
        // Space in the view turns its pick mode over: the gate dialog says which it is now.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
            if (auto* view = dynamic_cast<CTQGeomView*>(watched))
                QTimer::singleShot(0, this, [view] {
                    auto* dlg = dynamic_cast<CSetGateDlg*>(g_gateDialog);
                    if (dlg && dlg->IsOpen() && view->Core()) dlg->setPicking(view->Core()->pickMode);
                });
        return QObject::eventFilter(watched, event);
    }

private:
    void RefillOpeningLists() {
        if (auto* dlg = dynamic_cast<CSetGateDlg*>(g_gateDialog); dlg && dlg->IsOpen()) dlg->updateList();
        if (auto* dlg = dynamic_cast<COutletDlg*>(g_outletDialog); dlg && dlg->IsOpen()) dlg->updateList();
        CGeomDocument* doc = ActiveGeomDocument();
        if (!frame || !doc || !doc->Doc().model.prepData) return;
        if (auto* bar = frame->findChild<CPropertyBar*>())
            bar->UpdateBoundaryList(doc->Doc().prepData().gatePool.get());
    }
};

GatePickWatcher& PickWatcher() {
    static GatePickWatcher watcher;
    return watcher;
}

// The views of the active project pick gates while the gate dialog is open, and outlets while
// the outlet dialog is. The openings are drawn on the cells only: the views show the mesh while
// a dialog picks, so that the candidates are there to be seen.
void SetOpeningPicking(bool CTQGeomViewCore::*mode, bool on) {
    CGeomDocument* doc = ActiveGeomDocument();
    if (!doc) return;
    for (tn::ui::CView* v : doc->GetViews())
        if (auto* view = dynamic_cast<CTQGeomView*>(v)) {
            CTQGeomViewCore* core = view->Core();
            if (core) {
                core->*mode = on;
                if (!on) core->pickMode = false;
                if (on && doc->Doc().mesh()) core->viewMode = 2;
            }
            if (on)
                view->installEventFilter(&PickWatcher());
            else if (!core || (!core->gateMode && !core->outletMode))
                view->removeEventFilter(&PickWatcher());
        }
    doc->UpdateAllViews(nullptr);
}

void InstallHooks(tn::ui::CMDIFrameWnd& frame) {
    OpeningDialogHooks& hooks = OpeningDialogs();
    hooks.boundaryListChanged = [&frame](const CGatePool* gates) {
        if (auto* bar = frame.findChild<CPropertyBar*>()) bar->UpdateBoundaryList(gates);
    };
    hooks.gateEditing = [](bool on) { SetOpeningPicking(&CTQGeomViewCore::gateMode, on); };
    // Space in the gate dialog: the active project's first view takes the focus, its pick
    // mode turns over and its cursor shows it.
    hooks.togglePicking = [&frame]() {
        CGeomDocument* doc = ActiveGeomDocument();
        if (!doc) return false;
        for (tn::ui::CView* v : doc->GetViews())
            if (auto* view = dynamic_cast<CTQGeomView*>(v); view && view->Core() && view->Core()->gateMode) {
                CTQGeomViewCore* core = view->Core();
                core->pickMode = !core->pickMode;
                frame.activateWindow();
                view->setFocus(Qt::OtherFocusReason);
                view->RefreshCursor();
                view->update();
                return core->pickMode;
            }
        frame.activateWindow();
        return false;
    };
    hooks.outletEditing = [](bool on) { SetOpeningPicking(&CTQGeomViewCore::outletMode, on); };
    PickWatcher().frame = &frame;
}

} // namespace

int BuildUniformMesh(CGeomDocument& doc, const GenerateUnderProgress& generate) {
    const MeshSchemeSettings& s = doc.Doc().scheme;
    const int result = generate(doc, 0, s.enableMdrt, s.advancedMesh, s.thresholdRatio, s.subdivision);
    if (result != tn::ui::IDOK) {
        tn::ui::AfxMessageBox(kMeshGenerationFailed, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return result;
    }
    if (CPreference::Instance().showMeshReport) {
        CTQGeomDoc& d = doc.Doc();
        d.CheckMeshSize();
        ShowMeshInformation(d.mesh(), d.entityPool(), tn::ui::MainWindow());
    }
    return result;
}

void RegisterSetupCommands(tn::ui::CMDIFrameWnd& frame) {
    InstallHooks(frame);
    auto needsMesh = [](tn::ui::CCmdUI& ui) { ui.Enable(HasMeshSettingsAndMesh(ActiveGeomDocument())); };
    frame.OnCommand(ID_GATE_CONDITION, [] { OpenGateDialog(&g_gateDialog); });
    frame.OnUpdate(ID_GATE_CONDITION, needsMesh);
    frame.OnCommand(ID_VACUUM_AIR_VENT, [] { OpenOutletDialog(&g_outletDialog); });
    frame.OnUpdate(ID_VACUUM_AIR_VENT, needsMesh);
    frame.OnUpdate(ID_FILTER2, needsMesh);
    for (int id = ID_SWITCH_TAB1; id <= ID_SWITCH_TAB3; ++id)
        frame.OnCommand(id, [] {});
    frame.OnCommand(ID_DIE_CASTING_PARAMETERS, [] {});
}

} // namespace tn::setup
