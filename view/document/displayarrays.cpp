// The derived per-cell arrays the views draw (display value, display fraction, the selected
// region's fraction), isolated regions and the replay of sequence events.
//
// Display fraction: an iso field where 0.5 is the display threshold and 0 hides a cell.
//   progress results and final 29, 30, 32, 35, 36, 42, 44: the fill state (v = value)
//   other final results (g = value): h = 0.5 - 0.5 (x - c) / max(c - L, U - c), x = g held to
//       [L, U], so h is 0.5 at the critical value c and larger below it; c >= U (with
//       c - L > U - c) shows every cell (1), L >= c (otherwise) none (0); type 43 hides g <= 0
//   a trimmed value (below L with "trim below", above U with "trim above") or a cell outside
//   an active filter gets 0; the display value is the value itself.
// Each rebuild is one pass over the interior cells without allocation, parallel over x slabs.
#include "view/document/isovolumes.h"
#include "view/document/postdoccore.h"
#include "view/document/realshapeif.h"

#include "platform/base/debuglog.h"
#include "view/results/resultproject.h"

#include <algorithm>
#include <cmath>

namespace tn::view {

namespace {

bool IsFillResult(int mainType, int type) {
    if (mainType == MainType::kProgress) return true;
    return mainType == MainType::kFinal &&
           (type == FinalType::kFillingSequence || type == FinalType::kSolidificationSequence ||
            type == FinalType::kReserved32 || type == FinalType::kOxideInclusion ||
            type == FinalType::kAirEntrapmentSequence || type == FinalType::kSoldering ||
            type == FinalType::kLeak);
}

struct Cell {
    int i, j, k;
};

Cell Unpack(const tagEVENTITEM& e) {
    return {int(e.i), int(e.j), int(e.k)};
}

bool Inside(const Cell& c, int nx, int ny, int nz) {
    return c.i < nx && c.j < ny && c.k < nz;
}

} // namespace

void CPostDocCore::UpdateRealShape(int rebuild, int recompute) {
    CResultProject* p = theResultProject;
    if (rebuild == 1) m_pRealShapeData.reset();
    if ((rebuild == 1 || !m_pRealShapeData) && p && p->realShape.loaded && GetRealShapeFactory()) {
        m_pRealShapeData = GetRealShapeFactory()(p->realShape, m_section);
        if (m_pRealShapeData) {
            m_section.UpdatePlaneMatrix();
            m_section.SetFreeMode(0);
        }
    }
    if (recompute == 1) BuildDisplayArrays();
    if (!m_pRealShapeData || !p || !p->realShape.enabled || !(m_pVOF || m_pValue)) return;
    for (int e = 1; e <= m_nEntities; ++e)
        m_pRealShapeData->SetEntityVisible(e, m_pEntityVisible[size_t(e)]);
    m_pRealShapeData->UpdateColorRange(m_legend);
    int mode = -1;
    if (m_nMainType == MainType::kProgress)
        mode = (m_nResultType == ProgressType::kReserved3 || m_nResultType == ProgressType::kOxideInclusion)
                   ? 1
                   : 0;
    else if (m_nMainType == MainType::kFinal)
        mode = IsFillResult(MainType::kFinal, m_nResultType) && m_nResultType != FinalType::kLeak ? 2 : 1;
    const float threshold = mode == 0 ? m_fCriticalValue : 0.5f;
    const int inverse = m_nResultType == FinalType::kAirEntrapmentSequence ? !m_bInverse : m_bInverse;
    const int ok = m_pRealShapeData->Recolor(m_pDisplayValue, m_pDisplayFraction, threshold, mode, inverse);
    p->ShowRealShapeFailure(ok, [this] { m_pRealShapeData.reset(); });
}

void CPostDocCore::BuildDisplayArrays() {
    GridArray fraction = m_pDisplayFraction, display = m_pDisplayValue;
    GridArray vof = m_pVOF, value = m_pValue, mask = m_pFilterMask;
    const int nx = m_nx, ny = m_ny, nz = m_nz;
    const bool filter = m_bFilterActive != 0 && mask;
    const float L = m_legend.m_fMinimum, U = m_legend.m_fMaximum, c = m_fCriticalValue;
    const bool trimBelow = m_bTrimBelow != 0, trimAbove = m_bTrimAbove != 0;
    auto trimmed = [=](float v) { return (v < L && trimBelow) || (v > U && trimAbove); };
    const bool large = int64_t(nx) * ny * nz >= 65536;

    if (fraction && vof && value && IsFillResult(m_nMainType, m_nResultType)) {
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const float v = value[i][j][k].f;
                    float h = trimmed(v) ? 0.0f : vof[i][j][k].f;
                    if (filter && mask[i][j][k].i == 0) h = 0.0f;
                    fraction[i][j][k].f = h;
                    if (display) display[i][j][k].f = v;
                }
    } else if (fraction && vof && m_nMainType == MainType::kFinal) {
        const float d1 = c - L, d2 = U - c;
        // One slope on both sides of the critical value; a degenerate range shows all or none.
        const bool all = d1 > d2 && c >= U;
        const bool none = d1 <= d2 && L >= c;
        const float slope = 0.5f / (d1 > d2 ? d1 : d2);
        const bool positiveOnly = m_nResultType == FinalType::kShrinkageVolume;
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const float g = vof[i][j][k].f;
                    float h;
                    if (all) {
                        h = 1.0f;
                    } else if (none) {
                        h = 0.0f;
                    } else {
                        const float x = std::min(std::max(g, L), U);
                        h = 0.5f - (x - c) * slope;
                    }
                    if (positiveOnly && !(g > 0.0f)) h = 0.0f;
                    if (trimmed(g)) h = 0.0f;
                    if (filter && mask[i][j][k].i == 0) h = 0.0f;
                    fraction[i][j][k].f = h;
                    if (display) display[i][j][k].f = g;
                }
    }

    if (!HasLoadedData()) {
        ApplyRegionSelection();
        return;
    }
    if (HasIsolatedVolumeTab()) {
        ComputeIsolatedVolumes();
        FillIsolatedVolumeList();
    } else if (m_nResultType == FinalType::kShrinkageVolume) {
        ComputeIsolatedVolumes();
    }
    ApplyRegionSelection();
}

void CPostDocCore::ApplyRegionSelection() {
    if (!m_pRegionLabels || m_nSelectedRegion == -1 || !m_pRegionFraction || !m_pDisplayFraction) return;
    const int selected = m_nSelectedRegion;
    CellLinkArray labels = m_pRegionLabels;
    GridArray region = m_pRegionFraction, fraction = m_pDisplayFraction;
    const int nx = m_nx, ny = m_ny, nz = m_nz;
#pragma omp parallel for schedule(static) if (int64_t(nx) * ny * nz >= 65536)
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k)
                region[i][j][k].f = labels[i][j][k].label == selected ? fraction[i][j][k].f : 0.0f;
}

void CPostDocCore::ComputeIsolatedVolumes() {
    const CResultProject* p = theResultProject;
    m_isolatedVolumes.clear();
    if (!m_pDisplayFraction) return;
    if (!m_pRegionLabels) m_pRegionLabels = Alloc3DCellLinks(m_nx, m_ny, m_nz);
    const CMesh* mesh = p ? p->mesh.get() : nullptr;
    for (int i = 0; i < m_nx; ++i)
        for (int j = 0; j < m_ny; ++j)
            for (int k = 0; k < m_nz; ++k) {
                const int e = mesh ? mesh->EntityAt(i, j, k) : 0;
                const int visible = e >= 1 && e <= m_nEntities ? m_pEntityVisible[size_t(e)] : 0;
                m_pRegionLabels[i][j][k] = CellLink{-1, 0, 0, visible};
            }
    int count = 0;
    if (m_nResultType == FinalType::kShrinkageVolume) {
        LabelIsolatedVolumes(m_pRegionLabels, count, m_pDisplayFraction, m_pVOF, m_pFilterMask,
                             m_bFilterActive, m_nx, m_ny, m_nz, 0.5f, m_bInverse);
        MeasureIsolatedVolumes(m_isolatedVolumes, m_pDisplayFraction, m_pVOF, m_pRegionLabels, count, mesh,
                               nullptr);
        // The shrinkage volume's regions carry their volume as the field's value.
        for (IsolatedVolume& r : m_isolatedVolumes) {
            const float v = r.maxValue;
            r.volume = v;
            r.radius = powf(float(double(3.0f * v) / 12.5663706), 0.33333334f);
        }
    } else {
        const int inverse = m_nResultType == FinalType::kAirEntrapmentSequence ? !m_bInverse : m_bInverse;
        GridArray values = m_pValue ? m_pValue : m_pVOF;
        LabelIsolatedVolumes(m_pRegionLabels, count, m_pDisplayFraction, values, m_pFilterMask,
                             m_bFilterActive, m_nx, m_ny, m_nz, 0.5f, inverse);
        MeasureIsolatedVolumes(m_isolatedVolumes, m_pDisplayFraction, values, m_pRegionLabels, count, mesh,
                               mesh ? mesh->auxStream.get() : nullptr);
    }
}

void CPostDocCore::ChangeEventPos(float time, IRealShapeData* data) {
    tn::DebugOutF("ChangeEventPos(%g) - FDATA and CDATA will be changed\n", double(time));
    const int count = int(events.size());
    if (count == 0) return;
    m_bBusy = 1;
    int s1 = 0, s2 = 0;
    if (data) data->ClearChangeBuffer();
    uint8_t* changes = data ? data->ChangeBuffer(s1, s2) : nullptr;
    auto mark = [&](const Cell& c) {
        if (changes)
            changes[size_t(c.i + 2) + size_t(c.j + 2) * size_t(s1) + size_t(c.k + 2) * size_t(s2)] = 1;
    };
    const int p = std::clamp(m_nEventPos, 0, count - 1);
    if (m_pVOF) {
        if (events[size_t(p)].time > time) {
            // Backward: undo the events after the new time, newest first.
            for (int i = p; i >= 0 && events[size_t(i)].time > time; --i) {
                const Cell c = Unpack(events[size_t(i)]);
                m_nEventCur = i - 1;
                if (!Inside(c, m_nx, m_ny, m_nz)) continue;
                m_pVOF[c.i][c.j][c.k].f = events[size_t(i)].filled ? 0.0f : 1.0f;
                mark(c);
            }
        } else if (time > events[size_t(p)].time) {
            for (int i = p; i < count && time >= events[size_t(i)].time; ++i) {
                const Cell c = Unpack(events[size_t(i)]);
                m_nEventCur = i;
                if (!Inside(c, m_nx, m_ny, m_nz)) continue;
                m_pVOF[c.i][c.j][c.k].f = events[size_t(i)].filled ? 1.0f : 0.0f;
                mark(c);
            }
        }
    }
    UpdateRealShape(0, 1);
    m_nEventPos = m_nEventCur;
    m_bBusy = 0;
}

void CPostDocCore::ApplyEventsToVOF(int rewind) {
    const int count = int(events.size());
    if (count == 0 || !m_pVOF) return;
    if (rewind == 1) {
        for (int i = std::min(m_nEventPos, count - 1); i >= 0; --i) {
            const Cell c = Unpack(events[size_t(i)]);
            if (Inside(c, m_nx, m_ny, m_nz)) m_pVOF[c.i][c.j][c.k].f = events[size_t(i)].filled ? 0.0f : 1.0f;
        }
        return;
    }
    for (int i = 0; i < count && m_fCriticalValue >= events[size_t(i)].time; ++i) {
        const Cell c = Unpack(events[size_t(i)]);
        if (Inside(c, m_nx, m_ny, m_nz)) m_pVOF[c.i][c.j][c.k].f = events[size_t(i)].filled ? 1.0f : 0.0f;
    }
}

void CPostDocCore::SetInverse(int value) {
    const int effective = m_nResultType == FinalType::kAirEntrapmentSequence ? !m_bInverse : m_bInverse;
    if ((value != 0) == (effective != 0)) return;
    m_bInverse = !m_bInverse;
    if (m_pRealShapeData) m_section.m_bChanged = 1;
    m_bBusy = 1;
    UpdateRealShape(0, 1);
    UpdateAllViews(0);
    m_bBusy = 0;
}

void CPostDocCore::OnInverseContour() {
    m_bInverse = !m_bInverse;
    if (m_pRealShapeData) m_section.m_bChanged = 1;
    m_bBusy = 1;
    UpdateRealShape(0, 1);
    UpdateAllViews(0);
    m_bBusy = 0;
}

} // namespace tn::view
