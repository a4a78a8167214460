// The result view's analysis toggles:
//   32935 "Isolated Volume"   the separate bodies of the shown cells, listed in the entity
//                             pane's isolated-volume tab while it is open; enabled while the
//                             document holds a field, velocities or particles; checked while
//                             the tab is open. The tab goes with any result view.
//   32865 "Toggle Leak Parts" the machined parts drawn with the leak paths; enabled only for
//                             the leak result (final type 44); checked while they are drawn.
#include "view/app/postview_analysis.h"

#include "view/app/postview.h"

#include "platform/ui/ownermsg.h"
#include "view/app/mainframe.h"
#include "view/app/outputbar.h"
#include "view/app/viewcommands.h"
#include "view/results/resulttypes.h"

#include <QPointer>

namespace tn::view {

namespace {

CMainFrame* Frame() {
    return dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
}

} // namespace

void ToggleIsolatedVolumes(CTQPostView& view) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    COutputBar* bar = frame->OutputBar();
    CTQPostDoc* doc = view.GetDocument();
    if (!doc || !doc->HasLoadedData()) {
        if (bar) bar->RemoveIsolatedVolumeTab();
        return;
    }
    if (!bar) return;
    if (bar->HasIsolatedVolumeTab()) {
        bar->RemoveIsolatedVolumeTab();
        return;
    }
    // The shrinkage-volume result is made of its regions: they are measured already.
    if (!(doc->m_nMainType == MainType::kFinal && doc->m_nResultType == FinalType::kShrinkageVolume))
        doc->ComputeIsolatedVolumes();
    bar->ShowIsolatedVolumeTab();
    view.Invalidate(true);
}

void RegisterAnalysisViewCommands(CTQPostView& view) {
    CTQPostView* v = &view;
    view.OnCommand(ID_ISOLATED_VOLUME, [v] { ToggleIsolatedVolumes(*v); });
    view.CCmdTarget::OnUpdate(ID_ISOLATED_VOLUME, [v](tn::ui::CCmdUI& ui) {
        const CTQPostDoc* doc = v->GetDocument();
        ui.Enable(doc && doc->HasLoadedData());
        const CMainFrame* frame = Frame();
        ui.SetCheck(frame && frame->HasIsolatedVolumeTab() ? 1 : 0);
    });
    if (CMainFrame* frame = Frame()) {
        QPointer<COutputBar> bar = frame->OutputBar();
        QObject::connect(&view, &QObject::destroyed, frame, [bar] {
            if (bar) bar->RemoveIsolatedVolumeTab();
        });
    }

    view.OnCommand(ID_TOGGLE_LEAK_PARTS, [v] {
        v->m_bShowLeakParts = v->m_bShowLeakParts != 1 ? 1 : 0;
        v->Invalidate(false);
    });
    view.CCmdTarget::OnUpdate(ID_TOGGLE_LEAK_PARTS, [v](tn::ui::CCmdUI& ui) {
        const CTQPostDoc* doc = v->GetDocument();
        ui.Enable(doc && doc->m_nMainType == MainType::kFinal && doc->m_nResultType == FinalType::kLeak);
        ui.SetCheck(v->m_bShowLeakParts);
    });
}

} // namespace tn::view
