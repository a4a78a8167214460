// The result view's display, playback, viewpoint and entity commands, the porosity list
// export and the window-size presets' sizing (the axis views, their cycle, the presets'
// commands and the context menu are the navigation's, postview_nav.cpp and
// postview_events.cpp).
//
// Commands (id: effect; update rule):
//   32793 Show Vector        streamlines off, vectors toggle; enabled for progress result 2
//   32795 Show Streamline    vectors off, streamlines toggle (the streamline animation
//                            stops); as 32793
//   32794 Section Contour Only  toggle; enabled with the section active, except for result 2
//                            with a free section (then forced off)
//   32805 Legend, 61642 isolated-volume numbers (final 43 only), 61648 Rotation Tool
//   32804 Add User Viewpoint, 32806 Play, 32810/32811/32807/32808 first/last/next/previous
//   entity types 1..6        show, hide, toggle (three ids each, and 274..279 toggle)
//   1120                     porosity list export
#include "view/app/postview.h"

#include "view/app/displaydlgs.h"
#include "view/document/state.h"

#include "libs/viewpoint/viewpoint.h"
#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "view/app/mainframe.h"
#include "view/app/statecmds.h"
#include "view/app/viewcommands.h"
#include "view/app/viewportbar.h"
#include "view/document/anicon.h"
#include "view/results/entityset.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <locale.h>
#include <time.h>

namespace tn::view {

using tn::ui::CCmdUI;

namespace {

// Show, hide and toggle of each entity type, and the toolbar's toggle.
struct EntityCommands {
    int type, show, hide, toggle, button;
};
constexpr EntityCommands kEntityCommands[] = {
    {1, ID_CAST_SHOW, ID_CAST_HIDE, ID_CAST_TOGGLE, 274},
    {2, ID_MOLD_SHOW, ID_MOLD_HIDE, ID_MOLD_TOGGLE, 279},
    {3, ID_INSERTED_SHOW, ID_INSERTED_HIDE, ID_INSERTED_TOGGLE, 278},
    {4, ID_ATTACHED_SHOW, ID_ATTACHED_HIDE, ID_ATTACHED_TOGGLE, 275},
    {5, ID_CHANNEL_SHOW, ID_CHANNEL_HIDE, ID_CHANNEL_TOGGLE, 276},
    {6, ID_EXOTHERMIC_SHOW, ID_EXOTHERMIC_HIDE, ID_EXOTHERMIC_TOGGLE, 277},
};

// The view's right-click menu: render modes, view points, the cross section with its steps,
// the camera and the background.

CMainFrame* MainFrame() {
    return dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
}

} // namespace

// ---- the command table ---------------------------------------------------------------------

void CTQPostView::RegisterDisplayCommands() {
    // Keys S and D keep and restore the view's state; the rotation tool's step is edited in
    // its own dialog.
    pushStateKey = [this] {
        CState state;
        PushState(GetState(state));
    };
    popStateKey = [this] { PopState(); };
    if (!EditNavAngleDialog())
        EditNavAngleDialog() = [](QWidget* parent, float& step) {
            CEditNavAngleDlg dlg(parent);
            dlg.m_nAngle = int(step + 0.5f);
            if (dlg.DoModal() != tn::ui::IDOK) return false;
            step = float(dlg.m_nAngle);
            return true;
        };

    using tn::ui::CCmdTarget;
    auto invalidate = [this] { Invalidate(false); };

    OnCommand(ID_SHOW_VECTOR, [this, invalidate] {
        m_showState.showStreamline = 0;
        m_showState.showVector = !m_showState.showVector;
        invalidate();
    });
    auto velocityShown = [this] {
        const CTQPostDoc* doc = GetDocument();
        return doc && doc->m_nMainType == MainType::kProgress &&
               doc->m_nResultType == ProgressType::kVelocity;
    };
    CCmdTarget::OnUpdate(ID_SHOW_VECTOR, [this, velocityShown](CCmdUI& ui) {
        ui.Enable(velocityShown());
        ui.SetCheck(m_showState.showVector ? 1 : 0);
    });
    OnCommand(ID_SHOW_STREAMLINE, [this, invalidate] {
        m_showState.showVector = 0;
        m_showState.showStreamline = !m_showState.showStreamline;
        if (m_nTimerFlags & kTimerStream) {
            m_nStreamPhase = 0;
            m_nTimerFlags &= ~kTimerStream;
            KillTimer(kTimerStream);
        }
        invalidate();
    });
    CCmdTarget::OnUpdate(ID_SHOW_STREAMLINE, [this, velocityShown](CCmdUI& ui) {
        ui.Enable(velocityShown());
        ui.SetCheck(m_showState.showStreamline ? 1 : 0);
    });
    OnCommand(ID_SECTION_CONTOUR_ONLY, [this, invalidate] {
        m_showState.showClipOnly = !m_showState.showClipOnly;
        invalidate();
    });
    CCmdTarget::OnUpdate(ID_SECTION_CONTOUR_ONLY, [this](CCmdUI& ui) {
        const CTQPostDoc* doc = GetDocument();
        const bool active = doc && doc->m_section.IsActive();
        // A free section of the velocity result cannot show its cut alone.
        if (active && doc->m_nResultType == ProgressType::kVelocity && doc->m_section.IsFreeMode()) {
            m_showState.showClipOnly = 0;
            ui.Enable(false);
        } else {
            ui.Enable(active);
        }
        ui.SetCheck(m_showState.showClipOnly ? 1 : 0);
    });
    OnCommand(ID_SHOW_LEGEND, [this, invalidate] {
        m_showState.showLegend = !m_showState.showLegend;
        invalidate();
    });
    CCmdTarget::OnUpdate(ID_SHOW_LEGEND, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_showState.showLegend ? 1 : 0);
    });
    OnCommand(ID_SHRINKAGE_VOLUME_TEXT, [this, invalidate] {
        m_showState.showShrinkageVolumeText = !m_showState.showShrinkageVolumeText;
        invalidate();
    });
    CCmdTarget::OnUpdate(ID_SHRINKAGE_VOLUME_TEXT, [this](CCmdUI& ui) {
        const CTQPostDoc* doc = GetDocument();
        ui.Enable(doc && doc->m_nResultType == FinalType::kShrinkageVolume);
        ui.SetCheck(m_showState.showShrinkageVolumeText ? 1 : 0);
    });
    OnCommand(ID_ROTATION_TOOL, [this, invalidate] {
        m_showState.showRotationTool = !m_showState.showRotationTool;
        invalidate();
    });
    CCmdTarget::OnUpdate(ID_ROTATION_TOOL, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_showState.showRotationTool ? 1 : 0);
    });

    // Viewpoints.
    OnCommand(ID_ADD_USER_VIEWPOINT, [this] { AddUserViewpoint(); });

    // Playback through the document's animation controller.
    OnCommand(ID_PLAY, [this] { Play(); });
    auto step = [this](int (CAniCon::*move)()) {
        CTQPostDoc* doc = GetDocument();
        if (doc && doc->m_pAniController) (doc->m_pAniController.get()->*move)();
    };
    OnCommand(ID_REWIND, [step] { step(&CAniCon::First); });
    OnCommand(ID_FORWARD, [step] { step(&CAniCon::Last); });
    OnCommand(ID_NEXT_STEP, [step] { step(&CAniCon::Next); });
    OnCommand(ID_PREVIOUS_STEP, [step] { step(&CAniCon::Prev); });

    // Entities by type.
    for (const EntityCommands& c : kEntityCommands) {
        const int type = c.type;
        OnCommand(c.show, [this, type] { SetEntityTypeVisible(type, 1); });
        OnCommand(c.hide, [this, type] { SetEntityTypeVisible(type, 0); });
        OnCommand(c.toggle, [this, type] { ToggleEntityType(type); });
        OnCommand(c.button, [this, type] { ToggleEntityType(type); });
    }

    OnCommand(ID_EXPORT_POROSITY_LIST, [this] { ExportPorosityList(); });
    RegisterStateCommands(*this);
}

// ---- playback ------------------------------------------------------------------------------

void CTQPostView::Play() {
    if (m_nTimerFlags & kTimerStream) {
        m_nStreamPhase = 0;
        m_nTimerFlags &= ~kTimerStream;
        KillTimer(kTimerStream);
    }
    if (m_nTimerFlags & kTimerPlay) {
        m_nTimerFlags &= ~kTimerPlay;
        KillTimer(kTimerPlay);
    }
    CTQPostDoc* doc = GetDocument();
    if (doc && doc->m_pAniController) {
        CAniCon& c = *doc->m_pAniController;
        const int i = c.GetCurrent(), n = c.GetCount();
        const CResultProject* p = theResultProject;
        // Continue from here while the next frame is there; else start again from the first.
        if (i < n - 1 && p && p->IsResultAvailable(doc->m_nResultType, doc->m_nMainType, i + 1) == 1) {
            StartTimers(kTimerPlay);
            return;
        }
        c.First();
    }
    StartTimers(kTimerPlay);
}

// ---- entities ------------------------------------------------------------------------------

void CTQPostView::SetEntityTypeVisible(int type, int value) {
    CTQPostDoc* doc = GetDocument();
    const CResultProject* p = theResultProject;
    if (!doc || !p || !p->entitySet) return;
    const int n = std::min<int>(p->entitySet->GetCount(), int(doc->m_pEntityVisible.size()) - 1);
    for (int e = 0; e <= n; ++e)
        if (p->entitySet->TypeOf(e) == type) doc->m_pEntityVisible[size_t(e)] = value;
    doc->NotifyMainFrame(6);
    doc->UpdateAllViews(tn::ui::MakeHint(kHintEntityVisibility));
    Invalidate(false);
}

void CTQPostView::ToggleEntityType(int type) {
    CTQPostDoc* doc = GetDocument();
    const CResultProject* p = theResultProject;
    if (!doc || !p || !p->entitySet) return;
    const int n = std::min<int>(p->entitySet->GetCount(), int(doc->m_pEntityVisible.size()) - 1);
    for (int e = 0; e <= n; ++e)
        if (p->entitySet->TypeOf(e) == type) {
            int32_t& v = doc->m_pEntityVisible[size_t(e)];
            v = v != 1 ? 1 : 0;
        }
    doc->NotifyMainFrame(6);
    doc->UpdateAllViews(tn::ui::MakeHint(kHintEntityVisibility));
    Invalidate(false);
}

void CTQPostView::ShowEntitiesOnly(const int* entities, int count) {
    CTQPostDoc* doc = GetDocument();
    if (!doc) return;
    m_nSelectionMode = 2;
    doc->m_bBusy = 1;
    std::fill(doc->m_pEntityVisible.begin(), doc->m_pEntityVisible.end(), 0);
    // Numbers outside the entity table are no entities: skipped, never written.
    for (int n = 0; n < count && entities; ++n)
        if (entities[n] >= 0 && size_t(entities[n]) < doc->m_pEntityVisible.size())
            doc->m_pEntityVisible[size_t(entities[n])] = 1;
    doc->NotifyMainFrame(6);
    doc->UpdateAllViews(tn::ui::MakeHint(kHintEntityVisibility));
    doc->m_bBusy = 0;
    doc->UpdateAllViews(tn::ui::MakeHint(kHintRedraw));
    Invalidate(true);
}

void CTQPostView::SelectVoxels(const int32_t* mask) {
    m_nSelectionMode = 3;
    const CResultProject* p = theResultProject;
    m_selectionMask.clear();
    if (p && p->mesh && mask) {
        const size_t cells =
            size_t(p->mesh->Count(0) + 2) * size_t(p->mesh->Count(1) + 2) * size_t(p->mesh->Count(2) + 2);
        m_selectionMask.resize(cells);
        for (size_t e = 0; e < cells; ++e)
            m_selectionMask[e] = mask[e] != 0 ? 1 : 0;
    }
    Invalidate(true);
}

// ---- user viewpoints -----------------------------------------------------------------------

void CTQPostView::AddUserViewpoint() {
    UpdateAllPostDocuments(tn::ui::MakeHint(kHintStopTimers));
    CSaveVPDlg dlg(this);
    dlg.m_strName.clear();
    if (dlg.DoModal() != tn::ui::IDOK) return;
    const QString name = dlg.m_strName;
    CMainFrame* frame = MainFrame();
    CViewportBar* pane = frame ? frame->ViewportBar() : nullptr;
    const std::u16string wide = name.toStdU16String();
    if (pane && pane->HasUserViewpoint(name)) {
        const QString ask =
            QString("User Viewpoint '%1' is aleady exist!\nDo you want to overwrite it?").arg(name);
        if (tn::ui::AfxMessageBox(ask, tn::ui::MB_YESNO) != tn::ui::IDYES) return;
        Viewpoint_Del(wide.c_str());
    }
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return;
    const CTransform& t = m_transform;
    Viewpoint_Add(wide.c_str(), t.m_trackBall.m_rotation.m, t.m_panOffsetX, t.m_panOffsetY, t.m_center.x,
                  t.m_center.y, t.m_center.z, t.m_scaleFactor, t.m_metricMode);
    if (pane) pane->AddUserViewpointItem(name);
}

// ---- window size ---------------------------------------------------------------------------

void CTQPostView::SetClientSize(int width, int height) {
    tn::ui::CMDIChildWnd* frame = GetParentFrame();
    if (!frame) return;
    // Restored inside the workspace: a tabbed workspace shows its windows maximised, so the
    // windows become free ones there.
    if (QMdiArea* area = frame->mdiArea(); area && area->viewMode() == QMdiArea::TabbedView)
        area->setViewMode(QMdiArea::SubWindowView);
    const QPoint topLeft = frame->pos();
    frame->showNormal();
    const QSize outer = frame->size();
    const QSize client = size();
    frame->setGeometry(QRect(
        topLeft, QSize(outer.width() - client.width() + width, outer.height() - client.height() + height)));
    frame->repaint();
}

// ---- porosity list -------------------------------------------------------------------------

std::string CTQPostView::FormatPorosityList(const std::vector<IsolatedVolume>& records, int finalType43) {
    std::string text;
    if (finalType43) {
        text = tn::FormatC("%4s, %12s, %12s, %12s, %12s, %12s,\n\n", "ID", "x", "y", "z", "Volume", "Radius");
        for (size_t n = 0; n < records.size(); ++n) {
            const IsolatedVolume& r = records[n];
            text +=
                tn::FormatC("%4d, %12g, %12g, %12g, %12g, %12g,\n", int(n + 1), double(r.centroid[0]),
                            double(r.centroid[1]), double(r.centroid[2]), double(r.volume), double(r.radius));
        }
    } else {
        text = tn::FormatC("%4s, %12s, %12s, %12s, %12s, %12s, %12s, %12s,\n\n", "ID", "x", "y", "z",
                           "Volume", "Max", "Min", "Radius");
        for (size_t n = 0; n < records.size(); ++n) {
            const IsolatedVolume& r = records[n];
            text += tn::FormatC("%4d, %12g, %12g, %12g, %12g, %12g, %12g, %12g,\n", int(n + 1),
                                double(r.centroid[0]), double(r.centroid[1]), double(r.centroid[2]),
                                double(r.volume), double(r.maxValue), double(r.minValue), double(r.radius));
        }
    }
    return text;
}

void CTQPostView::ExportPorosityList() {
    const CTQPostDoc* doc = GetDocument();
    if (!doc || doc->m_isolatedVolumes.empty()) return;
    const std::string text =
        FormatPorosityList(doc->m_isolatedVolumes, doc->m_nMainType == MainType::kFinal &&
                                                       doc->m_nResultType == FinalType::kShrinkageVolume);
    const QString path = tn::ui::GetSaveFileName(this, "*.csv", "CSV File(*.csv)|*.csv||", 0);
    if (path.isEmpty()) return;
    // Written beside the target and renamed over it, so a failed write keeps the old file;
    // a file that cannot be written is said, not passed over in silence.
    std::string error;
    if (!tn::WriteFileAtomic(std::filesystem::path(path.toStdString()), text.data(), text.size(), &error)) {
        tn::DebugOutF("Porosity export failed: %s\n", error.c_str());
        tn::ui::AfxMessageBox(QString("The file %1 could not be written.").arg(path),
                              tn::ui::MB_OK | tn::ui::MB_ICONERROR);
    }
}

// ---- small helpers -------------------------------------------------------------------------

int CTQPostView::IsFileLocked(const std::string& path) {
    std::FILE* f = tn::OpenInPlace(path, "ab");
    if (!f) return 1;
    std::fclose(f);
    return 0;
}

std::string CTQPostView::MakeRenamedPath(const std::string& path) {
    // Folder (with its separator), title and extension; a dot in a folder name is no
    // extension.
    const size_t slash = path.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    const size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    const std::string folder = path.substr(0, start);
    std::string title = path.substr(start, end - start);
    const std::string extension = path.substr(end);
    static const std::string kMark = "_rename_";
    const size_t at = title.find(kMark);
    if (at == std::string::npos) {
        title += "_rename_1";
    } else {
        const char* digits = title.c_str() + at + kMark.size();
        long number = 0;
        // Only the decimal digits right after the mark count; no digits count as 0.
        while (*digits >= '0' && *digits <= '9' && number < 100000000) {
            number = number * 10 + (*digits - '0');
            ++digits;
        }
        title = title.substr(0, at) + kMark + tn::FormatC("%d", int(number + 1));
    }
    return folder + title + extension;
}

std::string CTQPostView::FormatPrintTime(int64_t time) {
    const std::time_t t = std::time_t(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    // English day and month names whatever the user's locale (the print header's form).
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char text[128];
    const size_t n = c ? strftime_l(text, sizeof text, "%a, %b %d, %Y %H:%M:%S", &local, c) : 0;
    return n ? std::string(text, n) : std::string();
}

} // namespace tn::view
