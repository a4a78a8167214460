// Value ranges per entity, the contour entry pushed into the legend, vector settings and the
// questions the views and panes ask about the shown result.
#include "view/document/postdoccore.h"

#include "view/document/preference.h"
#include "view/results/resultproject.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

namespace tn::view {

namespace {

constexpr float kLowest = -3.4028235e38f;
constexpr float kHighest = 3.4028235e38f;

bool IsSequence(int type) {
    return type == FinalType::kFillingSequence || type == FinalType::kSolidificationSequence ||
           type == FinalType::kReserved32 || type == FinalType::kOxideInclusion ||
           type == FinalType::kAirEntrapmentSequence;
}

tagCONTOURINFO* ProjectEntry(CResultProject* p, int mode, int type) {
    if (!p) return nullptr;
    if (mode == MainType::kFinal && type >= 0 && type < CIContour::kFinalEntries)
        return &p->contour.finalEntries[type];
    if (mode == MainType::kProgress && type >= 0 && type < CIContour::kProgressEntries)
        return &p->contour.progressEntries[type];
    return nullptr;
}

// Per-thread entity ranges merged after the pass: min and max are exact, so any thread count
// gives the same result. Each thread's four arrays (max, min, and the unreached cells' max and
// min) lie in one block of whole cache lines with a line between blocks, so no two threads
// write the same line.
constexpr size_t kLineFloats = 16;

size_t ScratchStride(size_t entities) {
    return (4 * entities + kLineFloats - 1) / kLineFloats * kLineFloats + kLineFloats;
}

} // namespace

void CPostDocCore::ZeroVOFData() {
    if (!m_pVOF) return;
    for (int i = 0; i < m_nx; ++i)
        for (int j = 0; j < m_ny; ++j)
            for (int k = 0; k < m_nz; ++k)
                m_pVOF[i][j][k].f = 0.0f;
}

int CPostDocCore::ComputeEntityRanges() {
    CResultProject* p = theResultProject;
    const size_t n = size_t(m_nEntities) + 1;
    auto setAll = [&](float mx, float mn) {
        std::fill(m_pEntityMax.begin(), m_pEntityMax.end(), mx);
        std::fill(m_pEntityMin.begin(), m_pEntityMin.end(), mn);
    };
    if (!particles.records.empty()) {
        setAll(particles.lastTime, 0.0f);
        return 1;
    }
    if (m_nMainType == MainType::kFinal && IsSequence(m_nResultType)) {
        float mx = 0.0f, mn = 0.0f;
        if (!events.empty()) {
            mx = kLowest;
            mn = kHighest;
            for (const tagEVENTITEM& e : events) {
                mx = std::max(mx, e.time);
                mn = std::min(mn, e.time);
            }
        }
        // The sequence is replayed from an empty fill by its events.
        ZeroVOFData();
        setAll(mx, mn);
        return 1;
    }
    if (m_nMainType == MainType::kFinal &&
        (m_nResultType == FinalType::kSoldering || m_nResultType == FinalType::kLeak)) {
        if (m_nResultType == FinalType::kSoldering) {
            if (const tagCONTOURINFO* e = ProjectEntry(p, 0, 42); e && e->vof != m_fCriticalValue)
                m_fCriticalValue = e->vof;
        }
        float mx = -1e20f, mn = 1e20f;
        if (m_pVOF && m_pValue)
            for (int i = 0; i < m_nx; ++i)
                for (int j = 0; j < m_ny; ++j)
                    for (int k = 0; k < m_nz; ++k)
                        if (m_pVOF[i][j][k].f > 0.5f) {
                            mx = std::max(mx, m_pValue[i][j][k].f);
                            mn = std::min(mn, m_pValue[i][j][k].f);
                        }
        setAll(mx, mn);
        return 1;
    }

    setAll(kLowest, kHighest);
    const CMesh* mesh = p ? p->mesh.get() : nullptr;
    if (!mesh || (m_nMainType != MainType::kFinal && m_nMainType != MainType::kProgress)) return 1;
    if (m_nMainType == MainType::kFinal && !m_pVOF) return 1;
    if (m_nMainType == MainType::kProgress && !m_pValue) return 1;
    std::vector<uint8_t> cast(n, 0);
    for (size_t e = 1; e < n; ++e)
        cast[e] = IsCast(int(e)) ? 1 : 0;

    const int threads = std::max(1, omp_get_max_threads());
    const size_t stride = ScratchStride(n);
    std::vector<float> scratch(size_t(threads) * stride);
    for (int t = 0; t < threads; ++t) {
        float* b = scratch.data() + size_t(t) * stride;
        std::fill(b, b + n, kLowest);
        std::fill(b + n, b + 2 * n, kHighest);
        std::fill(b + 2 * n, b + 3 * n, -1e20f);
        std::fill(b + 3 * n, b + 4 * n, 1e20f);
    }
    const int mainType = m_nMainType;
    const float critical = m_fCriticalValue;
    GridArray vof = m_pVOF, value = m_pValue;
    const int nx = m_nx, ny = m_ny, nz = m_nz;
    const int entities = m_nEntities;
    const uint8_t* isCast = cast.data();
    bool reached = false;
#pragma omp parallel num_threads(threads) reduction(|| : reached)
    {
        float* smax = scratch.data() + size_t(omp_get_thread_num()) * stride;
        float* smin = smax + n;
        float* tmax = smax + 2 * n;
        float* tmin = smax + 3 * n;
#pragma omp for schedule(static)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const GridCell* f = vof ? vof[i][j] : nullptr;
                const GridCell* v = value ? value[i][j] : nullptr;
                for (int k = 0; k < nz; ++k) {
                    const int e = mesh->EntityAt(i, j, k);
                    if (e < 0 || e > entities) continue;
                    const bool castCell = isCast[e] != 0;
                    if (mainType == MainType::kFinal) {
                        const float g = f[k].f;
                        if (castCell && g >= 0.0f) {
                            smax[e] = std::max(smax[e], g);
                            smin[e] = std::min(smin[e], g);
                        }
                        continue;
                    }
                    const float x = v[k].f;
                    if (!castCell || (f && f[k].f >= critical)) {
                        smax[e] = std::max(smax[e], x);
                        smin[e] = std::min(smin[e], x);
                        reached = reached || castCell;
                    } else {
                        tmax[e] = std::max(tmax[e], x);
                        tmin[e] = std::min(tmin[e], x);
                    }
                }
            }
    }
    std::vector<float> tmax(n, -1e20f), tmin(n, 1e20f);
    for (int t = 0; t < threads; ++t) {
        const float* b = scratch.data() + size_t(t) * stride;
        for (size_t e = 0; e < n; ++e) {
            m_pEntityMax[e] = std::max(m_pEntityMax[e], b[e]);
            m_pEntityMin[e] = std::min(m_pEntityMin[e], b[n + e]);
            tmax[e] = std::max(tmax[e], b[2 * n + e]);
            tmin[e] = std::min(tmin[e], b[3 * n + e]);
        }
    }
    // Before the melt reaches the display fraction anywhere, the ranges come from the cells
    // not yet reached.
    if (mainType == MainType::kProgress && !reached) {
        m_pEntityMax = tmax;
        m_pEntityMin = tmin;
    }
    return 1;
}

int CPostDocCore::GetEntityValueRange(int source, float* max, float* min) const {
    float mx = -1e20f, mn = 1e20f;
    if (source == 0 || source == 1) {
        for (int e = 1; e <= m_nEntities; ++e) {
            const size_t x = size_t(e);
            if (source == 0 && !(m_pEntityVisible[x] == 1 && m_pEntityDisplay[x] == 2)) continue;
            if (m_nMainType == MainType::kFinal && !IsCast(e)) continue;
            mx = std::max(mx, m_pEntityMax[x]);
            mn = std::min(mn, m_pEntityMin[x]);
        }
    }
    if (max) *max = mx;
    if (min) *min = mn;
    return 1;
}

int CPostDocCore::ExchangeContourEntry(int direction, tagCONTOURINFO* entry) {
    if (!entry) return 1;
    CResultProject* p = theResultProject;
    if (direction == 0) {
        const tagCONTOURINFO* e = ProjectEntry(p, m_nMainType, m_nResultType);
        *entry = e ? *e : tagCONTOURINFO{};
        return 1;
    }
    if (tagCONTOURINFO* stored = ProjectEntry(p, entry->mode, entry->type)) *stored = *entry;
    if (m_nMainType == MainType::kProgress && entry->vof != m_fCriticalValue) {
        m_fCriticalValue = entry->vof;
        ComputeEntityRanges();
        UpdateRealShape(0, 1);
    }
    float upper = entry->maxUser, lower = entry->minUser, unused = 0.0f;
    if (entry->maxValType != 2) GetEntityValueRange(entry->maxValType, &upper, &unused);
    if (entry->minValType != 2) GetEntityValueRange(entry->minValType, &unused, &lower);
    if (upper != m_legend.m_fMaximum || lower != m_legend.m_fMinimum) {
        m_legend.m_fMaximum = upper;
        m_legend.m_fMinimum = lower;
        m_legend.BuildColorTexture();
    }
    int divisions = entry->countContour;
    if (m_nMainType == MainType::kProgress && m_nResultType == ProgressType::kFlowTracking) {
        float mx = -1e20f, mn = 1e20f;
        for (int e = 1; e <= m_nEntities; ++e)
            if (m_pEntityVisible[size_t(e)] == 1 && m_pEntityDisplay[size_t(e)] == 2) {
                mx = std::max(mx, m_pEntityMax[size_t(e)]);
                mn = std::min(mn, m_pEntityMin[size_t(e)]);
            }
        // One division per whole value spanned; held to what the legend can draw, so an
        // empty or unbounded range cannot overflow the count.
        const double span = std::floor(double(mx) - double(mn) + 1.0);
        divisions = std::isfinite(span) ? int(std::clamp(span, 1.0, 1000.0)) : 1;
    }
    if (divisions != m_legend.m_nDivisions) {
        m_legend.m_nDivisions = divisions;
        m_legend.BuildColorTexture();
    }
    if (entry->spectrumType != m_legend.m_nColorMap) {
        m_legend.m_nColorMap = entry->spectrumType;
        m_legend.SetColorMap();
        m_legend.BuildColorTexture();
    }
    const COLORREF above = entry->defaultBoundaryColor == 1 ? 0xFFFFFF : entry->upperColor;
    const COLORREF below = entry->defaultBoundaryColor == 1 ? 0x646464 : entry->lowerColor;
    if (above != m_legend.m_colAbove || below != m_legend.m_colBelow) {
        m_legend.m_colAbove = above;
        m_legend.m_colBelow = below;
        m_legend.BuildColorTexture();
    }
    m_legend.m_bDecimalAuto = entry->decimalAuto;
    m_legend.m_nDecimalCount = entry->decimalCount;
    return 1;
}

void CPostDocCore::ApplyRangeFractions(float upper, float lower) {
    float mx = -1e20f, mn = 1e20f;
    for (int e = 1; e <= m_nEntities; ++e) {
        if (m_nMainType == MainType::kFinal && !IsCast(e)) continue;
        mx = std::max(mx, m_pEntityMax[size_t(e)]);
        mn = std::min(mn, m_pEntityMin[size_t(e)]);
    }
    tagCONTOURINFO entry{};
    ExchangeContourEntry(0, &entry);
    if (upper != 1.0f) {
        entry.maxValType = 2;
        entry.maxUser = (mx - mn) * upper + mn;
    }
    if (lower != 0.0f) {
        entry.minValType = 2;
        entry.minUser = (mx - mn) * lower + mn;
    }
    ExchangeContourEntry(1, &entry);
    if (m_fCriticalValue != mx) m_fCriticalValue = mx;
}

int CPostDocCore::ExchangeVectorSetting(int direction, CIVector* record) {
    CResultProject* p = theResultProject;
    if (!record || !p) return 1;
    if (direction == 0) {
        *record = p->vectorInfo;
        return 1;
    }
    p->vectorInfo = *record;
    m_nVectorColorMode = record->colorType;
    m_bVectorConstLength = record->lengthType == 1 ? 1 : 0;
    m_fVectorLength = record->fixedLength;
    m_bVectorArrow = record->arrowType == 0 ? 1 : 0;
    m_fArrowRatio = record->arrowRatio;
    m_crVectorColor = record->vecColor;
    p->vectorSkip[0] = record->skipX;
    p->vectorSkip[1] = record->skipY;
    p->vectorSkip[2] = record->skipZ;
    p->vectorScale = record->scaleFactor;
    return 1;
}

void CPostDocCore::ComputePhaseRatio(int mainType, int resultType) {
    if (mainType != MainType::kFinal || resultType < FinalType::kGraphite ||
        resultType > FinalType::kPearlite)
        return;
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return;
    float volume = 0.0f, weighted = 0.0f;
    for (int e = 1; e <= m_nEntities; ++e) {
        if (m_pEntityVisible[size_t(e)] != 1 || !IsCast(e)) continue;
        float sum = 0.0f;
        volume += p->mesh->GetEntityVolumeSum(e, 1, &sum, m_pVOF);
        weighted += sum;
    }
    m_fPhaseRatio = volume > 0.0f ? weighted / volume : 0.0f;
}

void CPostDocCore::GetDataPoint(const float point[3], tagDATAPOINT* out) const {
    const CResultProject* p = theResultProject;
    if (!out || !p || !p->mesh) return;
    int index[3];
    for (int a = 0; a < 3; ++a)
        index[a] = p->mesh->FindCellIndex(point[a], a);
    if (index[0] == -1 || index[1] == -1 || index[2] == -1) {
        *out = tagDATAPOINT{0, 0, 0, -1, -1, -1, 0, 0};
        return;
    }
    out->x = point[0];
    out->y = point[1];
    out->z = point[2];
    out->i = index[0];
    out->j = index[1];
    out->k = index[2];
    if (m_pValue) {
        out->value = m_pValue[index[0]][index[1]][index[2]].f;
        out->fill = m_pVOF ? m_pVOF[index[0]][index[1]][index[2]].f : 0.0f;
    } else if (m_pVOF) {
        out->value = m_pVOF[index[0]][index[1]][index[2]].f;
        out->fill = 0.0f;
    } else {
        out->value = out->fill = 0.0f;
    }
}

int CPostDocCore::IsResultDrawable() const {
    if (CPreference::Instance().m_bSequenceSingleColor || m_nMainType == MainType::kNone) return 0;
    if (m_nMainType == MainType::kProgress) return 1;
    const CResultProject* p = theResultProject;
    // The sequences are coloured by the filling (29, 36) or solidification time (30), which
    // the final file must hold.
    auto holds = [&](int timeType) {
        if (!p || !p->finalFrame) return 0;
        for (int s = 0; s < 100; ++s)
            if (p->finalAvailability[timeType][s] &&
                (s >= p->finalFrame->slotCount || p->finalFrame->slotFlags[s] == 0))
                return 0;
        return 1;
    };
    switch (m_nResultType) {
    case FinalType::kSolidificationSequence:
        return holds(FinalType::kSolidificationTime);
    case FinalType::kFillingSequence:
    case FinalType::kAirEntrapmentSequence:
        return holds(FinalType::kFillingTime);
    case FinalType::kReserved32:
    case FinalType::kOxideInclusion:
        return 0;
    case FinalType::kParticleTracing:
    case FinalType::kColdFlake:
        return particles.records.empty() ? 0 : 1;
    default:
        return 1;
    }
}

int CPostDocCore::HasLoadedData() const {
    return (m_pValue || m_pVOF || !velocityU.empty() || !velocityV.empty() || !velocityW.empty() ||
            !particles.records.empty())
               ? 1
               : 0;
}

namespace {

int SeriesApplies(const CDirection& series, int mainType, int type) {
    if (series.records.empty()) return 0;
    if (mainType == MainType::kProgress) return 1;
    return IsFinalTimeType(type) ? 1 : 0;
}

} // namespace

int CPostDocCore::HasDirectionSeries() const {
    return SeriesApplies(CDirectionOfProject(), m_nMainType, m_nResultType);
}

int CPostDocCore::HasCentrifugalSeries() const {
    return SeriesApplies(CDirectionCentrifugalOfProject(), m_nMainType, m_nResultType);
}

std::string CPostDocCore::GetProcessOutputPath(int id) const {
    for (const ProcessOutputPath& e : m_processOutputPaths)
        if (e.id == id) return e.path;
    return {};
}

void CPostDocCore::SetProcessOutputPath(int id, const std::string& path) {
    bool found = false;
    for (ProcessOutputPath& e : m_processOutputPaths)
        if (e.id == id) {
            e.path = path;
            found = true;
        }
    if (!found) m_processOutputPaths.push_back({id, path});
}

} // namespace tn::view
