// The result document's commands: the cross section (on/off, axis, plane, flip, reset, free
// mode), inversion, segmentation, trims, clearing the filter, the eject pins (machine data,
// deleting, properties, contact area), and the entries whose work comes with later layers
// (left without a handler, so they stay disabled: the quantitative defect and the
// saved-result filter of the document's exports, the eject-pin import).
//
// Main frame codes sent here: 1 section activated, 2 section fields, 3 section axis,
// 4 section reset, 11 eject pins. View hints: 0 redraw, 1 section plane, 2 section about to
// go, 4 section reset, 10 section off.
#include "view/app/postdoc.h"

#include "platform/ui/messagebox.h"
#include "view/analysis/ejectpins/ejectpins.h"
#include "view/app/displaydlgs.h"
#include "view/app/pindlgs.h"
#include "view/app/viewcommands.h"
#include "view/render/postviewcore.h"
#include "view/results/gridarrays.h"
#include "view/results/resultproject.h"

namespace tn::view {

using tn::ui::CCmdUI;

namespace {

enum : uint32_t { kRedraw = 0, kPlane = 1, kLeaving = 2, kReset = 4, kOff = 10 };

int32_t* FlipOf(CSectionState& s, int axis) {
    return axis == 0 ? &s.flipClipX : axis == 1 ? &s.flipClipY : &s.flipClipZ;
}

} // namespace

void CTQPostDoc::RegisterCommands() {
    const auto active = [this](CCmdUI& ui) { ui.Enable(m_section.IsActive() != 0); };

    OnCommand(ID_SECTION_ACTIVE, [this] { OnSectionActive(); });
    OnUpdate(ID_SECTION_ACTIVE, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_section.IsActive() ? 1 : 0);
    });
    for (int axis = 0; axis < 3; ++axis) {
        OnCommand(ID_CROSS_SECTION_YZ + axis, [this, axis] { OnSectionAxis(axis); });
        OnUpdate(ID_CROSS_SECTION_YZ + axis, [this, axis](CCmdUI& ui) {
            ui.Enable(m_section.IsActive() != 0);
            ui.SetCheck(m_section.Axis() == axis ? 1 : 0);
        });
    }
    OnCommand(ID_SECTION_PLANE, [this] {
        m_section.SetPlaneVisible(m_section.IsPlaneVisible() ? 0 : 1);
        UpdateAllViews(kRedraw);
    });
    OnUpdate(ID_SECTION_PLANE, [this](CCmdUI& ui) {
        ui.Enable(m_section.IsActive() != 0);
        ui.SetCheck(m_section.IsPlaneVisible() ? 1 : 0);
    });
    OnCommand(ID_SECTION_FLIP, [this] { OnSectionFlip(); });
    OnUpdate(ID_SECTION_FLIP, active);
    OnCommand(ID_SECTION_RESET, [this] { OnSectionReset(); });
    OnUpdate(ID_SECTION_RESET, active);
    OnCommand(ID_SECTION_FREE_MODE, [this] { OnSectionFreeMode(); });
    OnUpdate(ID_SECTION_FREE_MODE, [this](CCmdUI& ui) {
        auto* frame = dynamic_cast<tn::ui::CMDIFrameWnd*>(tn::ui::MainWindow());
        auto* view =
            frame && frame->MDIGetActive() ? dynamic_cast<CPostViewCore*>(frame->GetActiveView()) : nullptr;
        if (!view) return;
        const CResultProject* p = theResultProject;
        // Free mode needs the model's real surface to cut; a section showing only the cut
        // of the filling state (type 2) has no free plane.
        if (m_nResultType == ProgressType::kVelocity && view->m_showState.showClipOnly) {
            m_section.SetFreeMode(0);
            ui.Enable(false);
        } else {
            ui.Enable(m_section.IsActive() && p && p->realShape.loaded);
        }
        ui.SetCheck(m_section.IsFreeMode() ? 1 : 0);
    });

    // The vector and particle settings: the views stop, the dialog edits a copy, OK applies it.
    OnCommand(ID_VECTOR_SETTING, [this] {
        UpdateAllPostDocuments(kHintStopTimers);
        CResultProject* p = theResultProject;
        if (!p) return;
        CIVector record = p->vectorInfo;
        CVectorDlg dlg(tn::ui::MainWindow());
        dlg.m_fVof = record.vof;
        dlg.m_nColorMode = record.colorType;
        dlg.m_crColor = record.vecColor;
        dlg.m_nLengthMode = record.lengthType;
        dlg.m_fPixelLength = record.fixedLength;
        dlg.m_nValueMode = record.scaleType;
        dlg.m_fFactor = record.scaleFactor;
        dlg.m_nSkipX = record.skipX;
        dlg.m_nSkipY = record.skipY;
        dlg.m_nSkipZ = record.skipZ;
        dlg.m_nArrowType = record.arrowType;
        dlg.m_fArrowRatio = record.arrowRatio;
        dlg.m_nThickness = record.lineWidth;
        if (dlg.DoModal() != tn::ui::IDOK) return;
        record.vof = dlg.m_fVof;
        record.colorType = dlg.m_nColorMode;
        record.vecColor = dlg.m_crColor;
        record.lengthType = dlg.m_nLengthMode;
        record.fixedLength = dlg.m_fPixelLength;
        record.scaleType = dlg.m_nValueMode;
        record.scaleFactor = dlg.m_fFactor;
        record.skipX = dlg.m_nSkipX;
        record.skipY = dlg.m_nSkipY;
        record.skipZ = dlg.m_nSkipZ;
        record.arrowType = dlg.m_nArrowType;
        record.arrowRatio = dlg.m_fArrowRatio;
        record.lineWidth = dlg.m_nThickness;
        p->vectorInfo = record;
        ExchangeVectorSetting(1, &record);
        UpdateAllViews(0u);
    });
    OnUpdate(ID_VECTOR_SETTING, [this](CCmdUI& ui) { ui.Enable(m_nResultType != -1); });
    OnCommand(ID_PARTICLE_SETTING, [this] {
        UpdateAllPostDocuments(kHintStopTimers);
        CParticleSheet sheet(tn::ui::MainWindow());
        if (sheet.DoModal() == tn::ui::IDOK) UpdateAllViews(0u);
    });
    OnUpdate(ID_PARTICLE_SETTING, [](CCmdUI& ui) {
        const CResultProject* p = theResultProject;
        ui.Enable(p && (p->sideFileFlags[kSidePtc] == 1 || p->sideFileFlags[kSideClp] == 1));
    });

    OnCommand(ID_INVERSE_CONTOUR, [this] { OnInverseContour(); });
    OnUpdate(ID_INVERSE_CONTOUR, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bInverse ? 1 : 0); // the stored flag, also for type 36 where drawing inverts it
    });
    OnCommand(ID_CONTOUR_SEGMENTATION, [this] {
        m_bSegmented = m_bSegmented ? 0 : 1;
        m_legend.m_bBanded = m_bSegmented;
        m_legend.BuildColorTexture();
        UpdateAllViews(kRedraw);
        UpdateRealShape(0, 1);
    });
    OnUpdate(ID_CONTOUR_SEGMENTATION, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_bSegmented ? 1 : 0);
    });
    for (auto [id, flag] :
         {std::pair{ID_TRIM_ABOVE_RANGE, &m_bTrimAbove}, std::pair{ID_TRIM_BELOW_RANGE, &m_bTrimBelow}}) {
        int* f = flag;
        OnCommand(id, [this, f] {
            *f = *f ? 0 : 1;
            UpdateRealShape(0, 1);
            UpdateAllViews(kRedraw);
        });
        OnUpdate(id, [this, f](CCmdUI& ui) {
            ui.Enable(m_nResultType >= 0);
            ui.SetCheck(*f ? 1 : 0);
        });
    }
    OnCommand(ID_CLEAR_FILTER, [this] {
        m_bFilterActive = 0;
        if (m_pFilterMask) Zero3DInt(m_pFilterMask, m_nx, m_ny, m_nz);
        UpdateRealShape(0, 1);
        UpdateAllViews(kRedraw);
    });
    OnUpdate(ID_CLEAR_FILTER, [this](CCmdUI& ui) { ui.Enable(m_bFilterActive == 1); });
    OnCommand(ID_PROJECT_UNUSED, [] {});
    // "Refresh Project" itself is the main frame's; its rule is the document's.
    for (int id : {ID_PROJECT_UNUSED, ID_REFRESH_PROJECT})
        OnUpdate(id, [](CCmdUI& ui) { ui.Enable(theResultProject != nullptr); });

    // Eject pins (the import comes with the eject-pin layer: no handler, so disabled).
    // Import: a CSV file's pins replace the set only when the whole file reads.
    OnCommand(ID_EJECT_PIN_IMPORT, [this] {
        UpdateAllPostDocuments(kHintStopTimers);
        if (ImportEjectPins(theResultProject, tn::ui::MainWindow())) RefreshEjectPins();
    });
    OnUpdate(ID_EJECT_PIN_IMPORT, [this](CCmdUI& ui) {
        ui.Enable(m_nMainType == MainType::kFinal && m_nResultType == FinalType::kEjectPinSafety);
    });
    OnCommandRange(ID_DIE_CASTING_MACHINE, ID_CONTACT_AREA, [this](int id) { OnEjectPinCommand(id); });
    OnUpdateRange(ID_DIE_CASTING_MACHINE, ID_EJECT_PIN_UNUSED, [this](CCmdUI& ui) {
        const CResultProject* p = theResultProject;
        const CEjectPinSet* pins = p ? p->ejectPins.get() : nullptr;
        bool selected = false;
        if (pins)
            for (const auto& pin : pins->Pins())
                selected = selected || pin->m_selected;
        switch (ui.m_nID) {
        case ID_DIE_CASTING_MACHINE:
            ui.Enable(m_nMainType == MainType::kFinal && m_nResultType == FinalType::kEjectPinSafety);
            break;
        case ID_EJECT_PIN_DELETE:
        case ID_EJECT_PIN_PROPERTIES:
            ui.Enable(selected);
            break;
        case ID_EJECT_PIN_DELETE_ALL:
            ui.Enable(pins && !pins->Pins().empty());
            break;
        case ID_CONTACT_AREA:
            ui.Enable(m_nMainType == MainType::kProgress && m_nResultType == ProgressType::kTemperature);
            break;
        default:
            ui.Enable(false);
            break;
        }
    });
}

// ---- section ------------------------------------------------------------------------------

void CTQPostDoc::OnSectionActive() {
    if (m_section.IsActive()) {
        UpdateAllViews(kLeaving);
        m_section.SetActive(0);
        UpdateAllViews(kOff);
        return;
    }
    m_section.SetActive(1);
    // A cut left outside what is shown (a new section's cuts lie below the mesh) would show
    // nothing but the plane: it starts through the middle of the shown model.
    CentreSectionCut(m_section.Axis(), false);
    NotifyMainFrame(1);
    if (!m_section.IsFreeMode()) {
        m_section.UpdatePlaneMatrix();
        m_section.SetFreeMode(0);
    }
    UpdateAllViews(kRedraw);
    NotifyMainFrame(2);
}

void CTQPostDoc::OnSectionAxis(int axis) {
    // Every axis keeps its cut and all of them clip: the cut that switching on put through the
    // middle, still there, goes back below the mesh when another axis is chosen, so that the
    // new axis cuts alone; a cut the user moved stays.
    const int previous = m_section.Axis();
    if (previous != axis && previous >= 0 && previous <= 2 &&
        m_section.Cut(previous) == SectionMiddle(previous))
        m_section.SetCut(previous, m_section.m_state.box.lower[previous]);
    m_section.m_state.clipDir = axis;
    if (m_section.IsActive()) CentreSectionCut(axis, false);
    m_section.m_bChanged = 1;
    m_section.UpdatePlaneMatrix();
    m_section.SetFreeMode(0);
    NotifyMainFrame(3);
    NotifyMainFrame(2);
    UpdateAllViews(kPlane);
}

void CTQPostDoc::OnSectionFlip() {
    if (!m_section.IsActive()) return;
    CSectionState& s = m_section.m_state;
    if (m_section.IsFreeMode()) {
        s.flipClipFree = s.flipClipFree ? 0 : 1;
    } else {
        int32_t* f = FlipOf(s, m_section.Axis());
        *f = *f ? 0 : 1;
        m_section.UpdatePlaneMatrix();
    }
    m_section.m_bChanged = 1;
    UpdateAllViews(kPlane);
}

void CTQPostDoc::OnSectionReset() {
    // Sides, free mode and cuts as a new section has them (below the mesh), but the cut axis'
    // through the middle of the shown model, where switching the section on puts it; on and
    // shown stay.
    CSectionState& s = m_section.m_state;
    s.flipClipX = s.flipClipY = s.flipClipZ = s.flipClipFree = 1;
    m_section.SetFreeMode(0);
    for (int axis = 0; axis < 3; ++axis)
        m_section.SetCut(axis, s.box.lower[axis]);
    CentreSectionCut(m_section.Axis(), true);
    m_section.UpdatePlaneMatrix();
    UpdateAllViews(kReset);
    NotifyMainFrame(1);
    NotifyMainFrame(2);
    NotifyMainFrame(4);
}

void CTQPostDoc::OnSectionFreeMode() {
    if (!m_section.IsActive()) return;
    if (!m_section.IsFreeMode()) {
        m_section.SetFreeMode(1);
    } else {
        m_section.UpdatePlaneMatrix();
        m_section.SetFreeMode(0);
    }
    Notify(0);
}

// ---- eject pins ---------------------------------------------------------------------------

void CTQPostDoc::OnEjectPinCommand(int id) {
    UpdateAllPostDocuments(kHintStopTimers);
    CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return;
    CEjectPinSet& pins = *p->ejectPins;
    CEjectPin* first = nullptr;
    for (const auto& pin : pins.Pins())
        if (pin->m_selected && !first) first = pin.get();
    QWidget* parent = tn::ui::MainWindow();
    switch (id) {
    case ID_DIE_CASTING_MACHINE:
        if (EditEjectingConfig(p, parent)) RefreshEjectPins();
        return;
    case ID_EJECT_PIN_DELETE: {
        if (tn::ui::AfxMessageBox("Do you want to delete all selected eject-pins?", tn::ui::MB_OKCANCEL) !=
            tn::ui::IDOK)
            return;
        std::vector<CEjectPin*> chosen;
        for (const auto& pin : pins.Pins())
            if (pin->m_selected) chosen.push_back(pin.get());
        for (CEjectPin* pin : chosen)
            pins.RemovePin(pin);
        if (!chosen.empty()) RefreshEjectPins();
        return;
    }
    case ID_EJECT_PIN_DELETE_ALL:
        if (pins.Pins().empty()) return;
        if (tn::ui::AfxMessageBox("Do you want to delete all eject-pins?", tn::ui::MB_OKCANCEL) !=
            tn::ui::IDOK)
            return;
        pins.Clear();
        RefreshEjectPins();
        return;
    case ID_EJECT_PIN_PROPERTIES:
        if (first && EditSelectedPinProperties(p, nullptr, parent)) RefreshEjectPins();
        return;
    case ID_CONTACT_AREA:
        ShowContactArea(m_pValue, parent);
        return;
    default:
        return;
    }
}

void CTQPostDoc::RefreshEjectPins() {
    CResultProject* p = theResultProject;
    if (!p || !p->ejectPins) return;
    p->ejectPins->DistributeForce();
    ReloadIfLoaded();
    UpdateAllViews(kRedraw);
    NotifyMainFrame(11);
}

} // namespace tn::view
