// The view's display commands over the project's flags and the core's switches: the logo
// (32944), the auxiliary axis (32906), the scale bar (33184), the axis triad's type
// (33155-33157), the repair-face dialog (33134) and the cyclic-event preview (33081, timer 2),
// and the view's keyboard accelerators (the keys its menu items name).
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/geomviewpaint.h"
#include "setup/dialogs/entitypropdlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"
#include "setup/view/geomviewcore.h"

#include <QKeyEvent>
#include <QTimer>

#include <filesystem>

namespace tn::setup {

using tn::ui::CCmdUI;

namespace {

// Timer 2 of the view: it owns the event list the core reads while the preview plays.
class CyclicPlayer : public QTimer {
public:
    explicit CyclicPlayer(QObject* parent) : QTimer(parent) {
        setObjectName("cyclicPreview");
        setInterval(CTQGeomViewCore::TimerInterval(2));
    }
    std::vector<const CCycEvt*> events;
};

// The keys the view's menu items name ("&Fit to Window\tF"): the plain letters act only while
// the view has the focus (typing into an edit of a pane never moves the camera).
struct ViewKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;
};
const ViewKey kViewKeys[] = {
    {Qt::Key_P, Qt::AltModifier, 32801},     {Qt::Key_I, Qt::AltModifier, 32802},
    {Qt::Key_L, Qt::AltModifier, 32990},     {Qt::Key_R, Qt::AltModifier, 32989},
    {Qt::Key_U, Qt::AltModifier, 32980},     {Qt::Key_G, Qt::ShiftModifier, 32822},
    {Qt::Key_M, Qt::ShiftModifier, 32800},   {Qt::Key_PageDown, Qt::NoModifier, 33187},
    {Qt::Key_PageUp, Qt::NoModifier, 33188}, {Qt::Key_C, Qt::NoModifier, 32806},
    {Qt::Key_F, Qt::NoModifier, 32814},      {Qt::Key_V, Qt::NoModifier, 32815},
    {Qt::Key_R, Qt::NoModifier, 32816},      {Qt::Key_W, Qt::NoModifier, 33158},
    {Qt::Key_C, Qt::ControlModifier, 32819}, {Qt::Key_P, Qt::ControlModifier, 57607},
    {Qt::Key_Q, Qt::NoModifier, 33161},
};

} // namespace

void CTQGeomView::ApplyDisplayFlags(CTQGeomViewCore& core, bool fresh) {
    CGeomDocument* doc = GetDocument();
    if (!doc) return;
    core.showAuxAxis = doc->showAuxAxis;
    core.showLogo = doc->showLogo;
    core.showScale = doc->showScale;
    // The painter hands the core the document's model afresh: the playing preview's events again.
    auto* player = findChild<CyclicPlayer*>("cyclicPreview", Qt::FindDirectChildrenOnly);
    if (player && player->isActive() && core.Model().cycleEvents != &player->events) {
        GeomViewModel model = core.Model();
        model.cycleEvents = &player->events;
        core.SetModel(model);
    }
    if (fresh) {
        // The logo lies beside the program (drawn at build time); none when it is missing.
        std::error_code ec;
        const auto res = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "setupres";
        if (!ec) core.LoadLogo(res / "logo374.tga");
    }
}

void CTQGeomView::RegisterDisplayCommands() {
    struct Flag {
        int id;
        bool CGeomDocument::*flag;
    };
    static const Flag kFlags[] = {{32944, &CGeomDocument::showLogo},
                                  {32906, &CGeomDocument::showAuxAxis},
                                  {33184, &CGeomDocument::showScale}};
    for (const Flag& f : kFlags) {
        OnCommand(f.id, [this, f] {
            if (CGeomDocument* d = GetDocument()) d->*f.flag = !(d->*f.flag);
            Redraw();
        });
        OnUpdate(f.id, [this, f](CCmdUI& ui) {
            CGeomDocument* d = GetDocument();
            if (f.id == 32906) ui.Enable(d && !d->Doc().entityPool().entities.empty());
            if (f.id == 33184) {
                CTQGeomViewCore* c = painter_ ? painter_->Core() : nullptr;
                ui.Enable(c && c->camera.projection == 1);
            }
            ui.SetCheck(d && d->*f.flag);
        });
    }
    for (int type = 0; type < 3; ++type) {
        OnCommand(33155 + type, [this, type] {
            if (CTQGeomViewCore* c = Core()) c->axis.SetStyle(type);
            Redraw();
        });
        OnUpdate(33155 + type, [this, type](CCmdUI& ui) {
            CTQGeomViewCore* c = painter_ ? painter_->Core() : nullptr;
            ui.Enable(c != nullptr);
            ui.SetCheck(c && c->axis.style == type);
        });
    }
    OnCommand(33134, [this] {
        const auto& sel = CEntitySelection::Instance().items();
        CGeomDocument* doc = GetDocument();
        if (!doc || sel.size() != 1 || !sel.front()) return;
        if (openRepairDialog(*sel.front(), this) != 1) return;
        // The repaired surface is part of the project: saved like any other change.
        doc->SetModifiedFlag(true);
        AfterEntityChange(false);
    });
    OnUpdate(33134, [](CCmdUI& ui) { ui.Enable(CEntitySelection::Instance().items().size() == 1); });

    auto* player = new CyclicPlayer(this);
    connect(player, &QTimer::timeout, this, [this, player] {
        CTQGeomViewCore* c = Core();
        if (!c || !c->OnTimer(2)) {
            player->stop();
            if (CGeomDocument* d = GetDocument()) d->UpdateAllViews(nullptr);
        }
        Redraw();
    });
    OnCommand(33081, [this, player] {
        CTQGeomViewCore* c = Core();
        CGeomDocument* doc = GetDocument();
        CPrepData* prep = doc ? doc->Doc().model.prepData.get() : nullptr;
        if (!c || !prep || !prep->cycle || !c->Model().pool) return;
        StopCyclicPreview();
        player->events.clear();
        for (const auto& e : prep->cycle->events)
            if (e) player->events.push_back(e.get());
        GeomViewModel model = c->Model();
        model.cycleEvents = &player->events;
        c->SetModel(model);
        c->cyclicPreview.Start(*model.pool);
        player->start();
    });
}

void CTQGeomView::StopCyclicPreview() {
    auto* player = findChild<CyclicPlayer*>("cyclicPreview", Qt::FindDirectChildrenOnly);
    if (!player || !player->isActive()) return;
    player->stop();
    CTQGeomViewCore* c = painter_ ? painter_->Core() : nullptr;
    if (c && c->Model().pool && c->cyclicPreview.Running()) c->cyclicPreview.Stop(*c->Model().pool);
    Redraw();
}

bool CTQGeomView::RunViewKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    for (const ViewKey& k : kViewKeys)
        if (k.key == event.key() && k.modifiers == mods) {
            if (ViewHooks().sendCommand) ViewHooks().sendCommand(k.command);
            return true;
        }
    return false;
}

} // namespace tn::setup
