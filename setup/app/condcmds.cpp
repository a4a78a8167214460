#include "setup/app/condcmds.h"

#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "platform/ui/mdiframe.h"
#include "setup/dialogs/endoutputdlg.h"
#include "setup/dialogs/sensordlg.h"
#include "setup/dialogs/taskpages.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"
#include "setup/view/clipplane.h"
#include "setup/view/geomviewcore.h"

namespace tn::setup {

namespace {

tn::ui::IModelessDialog* g_sensorDialog = nullptr;
ConditionFrameHooks g_frame;

bool HasSetup(const CGeomDocument* doc) {
    return doc && doc->Doc().model.prepData;
}

bool HasMesh(const CGeomDocument* doc) {
    return HasSetup(doc) && doc->Doc().model.meshData && doc->Doc().mesh();
}

void ForEachCore(CGeomDocument* doc, const std::function<void(CTQGeomViewCore&)>& f) {
    for (tn::ui::CView* v : doc->GetViews())
        if (auto* view = dynamic_cast<CTQGeomView*>(v))
            if (CTQGeomViewCore* core = view->Core()) f(*core);
}

// Sensor editing on; the clip plane, when off, comes on along the entity box.
void StartSensorEditing(CGeomDocument* doc) {
    CTQGeomDoc& d = doc->Doc();
    d.sensorDialogOpen = true;
    if (d.m_bSensorEditing)
        d.UpdateSensorEditMode();
    else
        d.m_bSensorEditing = true;
    const CGeomEntityPool& pool = d.entityPool();
    const float mn[3] = {pool.boxMin.x, pool.boxMin.y, pool.boxMin.z};
    const float mx[3] = {pool.boxMax.x, pool.boxMax.y, pool.boxMax.z};
    ForEachCore(doc, [&](CTQGeomViewCore& core) {
        core.sensorMode = d.m_bSensorEditing;
        if (CClipPlane* clip = core.Model().clipPlane; clip && !clip->active && d.m_bSensorEditing) {
            clip->active = true;
            clip->Set(mn, mx);
        }
    });
    if (g_frame.refreshSection) g_frame.refreshSection();
    doc->UpdateAllViews(nullptr);
}

void StopSensorEditing() {
    CGeomDocument* doc = ActiveGeomDocument();
    if (!doc) return;
    CTQGeomDoc& d = doc->Doc();
    d.sensorDialogOpen = false;
    d.UpdateSensorEditMode();
    ForEachCore(doc, [&](CTQGeomViewCore& core) {
        core.sensorMode = d.m_bSensorEditing;
        core.pickMode = false;
        if (CClipPlane* clip = core.Model().clipPlane; clip && clip->active) clip->active = false;
    });
    doc->UpdateAllViews(nullptr);
}

// A modal condition sheet or dialog on the active project; its OK marks the project modified.
template <class Run> void RunModal(Run run) {
    CGeomDocument* doc = ActiveGeomDocument();
    if (!HasSetup(doc)) return;
    if (run() == tn::ui::IDOK) MarkActiveDocumentModified();
    doc->UpdateAllViews(nullptr);
}

} // namespace

void RegisterConditionCommands(tn::ui::CMDIFrameWnd& frame, ConditionFrameHooks hooks) {
    g_frame = std::move(hooks);
    SensorDialogHooks& sensorHooks = SensorDialogs();
    sensorHooks.sensorsChanged = [] {
        CGeomDocument* doc = ActiveGeomDocument();
        if (g_frame.sensorsChanged && HasSetup(doc)) g_frame.sensorsChanged(doc->Doc().prepData().sensorList.get());
    };
    sensorHooks.closed = [] { StopSensorEditing(); };

    frame.OnCommand(32908, [] {
        CGeomDocument* doc = ActiveGeomDocument();
        if (!HasMesh(doc)) return;
        StartSensorEditing(doc);
        OpenSensorDialog(&g_sensorDialog);
    });
    frame.OnUpdate(32908, [](tn::ui::CCmdUI& ui) {
        CGeomDocument* doc = ActiveGeomDocument();
        ui.Enable(HasMesh(doc));
        ui.SetCheck(doc && doc->Doc().m_bSensorEditing);
    });
    frame.OnCommand(32918, [&frame] { RunModal([&frame] { return MakeTaskDesignSheet(&frame)->DoModal(); }); });
    frame.OnCommand(32888, [&frame] { RunModal([&frame] { return MakeSolutionMethodSheet(&frame)->DoModal(); }); });
    frame.OnCommand(32889, [&frame] {
        RunModal([&frame] {
            CEndOutputDlg dlg(&frame);
            return dlg.DoModal();
        });
    });
    for (int id : {32918, 32888, 32889})
        frame.OnUpdate(id, [](tn::ui::CCmdUI& ui) { ui.Enable(HasSetup(ActiveGeomDocument())); });
}

} // namespace tn::setup
