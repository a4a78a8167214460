#include "view/document/postdoccore.h"

#include "platform/base/debuglog.h"
#include "platform/base/usermsg.h"
#include "view/document/preference.h"
#include "view/document/realshapeif.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"
#include "view/results/viewstrings.h"

#include <algorithm>

namespace tn::view {

namespace {

constexpr unsigned kMbIconError = 0x10;
constexpr unsigned kMbIconWarning = 0x30;

// The active document for the field loader while one document loads: the loader writes the
// velocities, events and particles into the active document, which must be the one loading.
class ActiveForLoad {
public:
    explicit ActiveForLoad(CResultDocData* doc) : previous_(GetActivePostDoc()) { SetActivePostDoc(doc); }
    ~ActiveForLoad() { SetActivePostDoc(previous_); }
    ActiveForLoad(const ActiveForLoad&) = delete;
    ActiveForLoad& operator=(const ActiveForLoad&) = delete;

private:
    CResultDocData* previous_;
};

class WaitCursor {
public:
    WaitCursor() { ResultHost().BeginWaitCursor(); }
    ~WaitCursor() { ResultHost().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

std::string DocString(unsigned id) {
    std::string text = LoadViewString(id);
    if (!text.empty()) return text;
    switch (id) {
    case IDS_DATA_LOADING_FAILED:
        return "Data loading is failed.";
    default:
        return {};
    }
}

CPostDocCore::CPostDocCore() {
    CResultProject* p = theResultProject;
    if (p && p->entitySet) m_nEntities = std::max(0, int(p->entitySet->GetCount()));
    if (p && p->mesh) {
        m_nx = p->mesh->nx;
        m_ny = p->mesh->ny;
        m_nz = p->mesh->nz;
    }
    m_pSensorShown.assign(p ? p->sensors.size() : 0, 0);
    const size_t n = size_t(m_nEntities) + 1;
    m_pEntityMax.assign(n, 0.0f);
    m_pEntityMin.assign(n, 0.0f);
    m_pEntityVisible.assign(n, 0);
    m_pEntityDisplay.assign(n, 0);
    for (int e = 1; e <= m_nEntities; ++e)
        m_pEntityVisible[size_t(e)] = IsCast(e) ? 1 : 0;
    m_section.SetActive(0);
    m_section.m_state.clipDir = 0;
    m_section.SetPlaneVisible(1);
    if (p && p->mesh) m_section.SetBox(p->mesh->bounds.lower, p->mesh->bounds.upper);
    m_pFilterMask = Alloc3DInt(m_nx, m_ny, m_nz);
    Zero3DInt(m_pFilterMask, m_nx, m_ny, m_nz);
}

CPostDocCore::~CPostDocCore() {
    m_pAniController.reset();
    FreeFieldArrays();
    m_bFilterActive = 0;
    Release3DInt(m_pFilterMask, m_nx, m_ny);
    ReleaseDerivedArrays();
    m_pRealShapeData.reset();
}

bool CPostDocCore::IsCast(int entity) const {
    const CResultProject* p = theResultProject;
    return p && p->entitySet && p->entitySet->TypeOf(entity) == 1;
}

bool CPostDocCore::ShownBox(float lower[3], float upper[3]) const {
    const CResultProject* p = theResultProject;
    if (!p || !p->mesh) return false;
    const CMesh& m = *p->mesh;
    int lo[3] = {m.nx, m.ny, m.nz}, hi[3] = {-1, -1, -1};
    for (size_t e = 1; e < m_pEntityVisible.size() && e < m.entityCells.size(); ++e) {
        if (!m_pEntityVisible[e]) continue;
        for (const MeshCellRecord& c : m.entityCells[e]) {
            const int v[3] = {c.x, c.y, c.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        if (hi[a] < lo[a]) {
            // Nothing shown: the whole mesh.
            std::copy(m.bounds.lower, m.bounds.lower + 3, lower);
            std::copy(m.bounds.upper, m.bounds.upper + 3, upper);
            return true;
        }
    }
    for (int a = 0; a < 3; ++a) {
        lower[a] = m.NodeArray(a)[lo[a]];
        upper[a] = m.NodeArray(a)[hi[a] + 1];
    }
    return true;
}

float CPostDocCore::SectionMiddle(int axis) const {
    const CResultProject* p = theResultProject;
    float lower[3], upper[3];
    if (axis < 0 || axis > 2) return 0.0f;
    if (!p || !p->mesh || !ShownBox(lower, upper)) return m_section.m_state.box.lower[axis];
    const CMesh& m = *p->mesh;
    const int n = m.Count(axis);
    if (n <= 0) return m_section.m_state.box.lower[axis];
    const int cell = std::clamp(m.FindCellIndex(0.5f * (lower[axis] + upper[axis]), axis), 0, n - 1);
    return m.GetCellCenter(cell, axis);
}

void CPostDocCore::CentreSectionCut(int axis, bool always) {
    float lower[3], upper[3];
    if (axis < 0 || axis > 2 || !ShownBox(lower, upper)) return;
    const float cut = m_section.Cut(axis);
    if (!always && cut > lower[axis] && cut < upper[axis]) return;
    m_section.SetCut(axis, SectionMiddle(axis));
}

void CPostDocCore::FreeFieldArrays() {
    Free3DIntParallel(m_pVOF, m_nx, m_ny);
    Free3DIntParallel(m_pValue, m_nx, m_ny);
}

void CPostDocCore::ReleaseDerivedArrays() {
    Free3DIntParallel(m_pDisplayValue, m_nx, m_ny);
    Free3DIntParallel(m_pDisplayFraction, m_nx, m_ny);
    Free3DIntParallel(m_pRegionFraction, m_nx, m_ny);
    Free3DCellLinks(m_pRegionLabels, m_nx, m_ny);
}

void CPostDocCore::Notify(unsigned code, int arg) {
    if (code < 1024) {
        UpdateAllViews((uint32_t(arg) << 16) | (code & 0xFFFF));
    } else if (code < 2048) {
        if (code - 1024 <= 11) NotifyMainFrame(int(code - 1024));
    }
}

void CPostDocCore::NotifyMainFrame(int code) {
    ResultHost().UpdateFromDocument(code);
}

void CPostDocCore::SetResultKind(int mainType, int resultType) {
    if (mainType == MainType::kNone) {
        m_nMainType = MainType::kNone;
        m_nResultType = resultType;
        m_pAniController.reset();
        return;
    }
    if (mainType == m_nMainType && resultType == m_nResultType) return;
    m_nMainType = mainType;
    m_nResultType = resultType;
    m_pAniController.reset();
    if (mainType == MainType::kFinal)
        m_pAniController = std::make_unique<CContCon>(this);
    else if (mainType == MainType::kProgress)
        m_pAniController = std::make_unique<CDiscCon>(this);
    if (m_pAniController) {
        m_pAniController->Init();
        UpdateAllViews(3);
        NotifyMainFrame(5);
    }
}

void CPostDocCore::ClearResult() {
    m_nMainType = MainType::kNone;
    m_nResultType = -1;
    m_pAniController.reset();
    m_nFrame = -1;
}

int CPostDocCore::SetCurrentResult(int resultType, int mainType, int frame, int cycle) {
    CResultProject* p = theResultProject;
    if (!p || !p->IsResultAvailable(resultType, mainType, frame)) return 0;
    // A final result is one field: the same one is not read again. A progress frame is.
    if (m_nResultType == resultType && m_nMainType == mainType && m_nCycle == cycle && m_nFrame == frame &&
        mainType == MainType::kFinal)
        return 1;
    // Failures while a controller drives the display (playback, stepping) only change the
    // title; a fresh choice that fails is told in a box.
    const bool hadController = m_pAniController != nullptr;
    WaitCursor wait;
    m_nFrame = frame;
    m_nCycle = cycle;
    SetResultKind(mainType, resultType);
    m_bBusy = 1;
    bool ok = false;
    try {
        ok = LoadAndApply();
    } catch (const std::bad_alloc&) {
        // A field too large for the memory left: what this load made goes, the document
        // keeps no half-built arrays.
        FreeFieldArrays();
        ReleaseDerivedArrays();
        ok = false;
    }
    if (ok) {
        m_bBusy = 0;
        return 1;
    }
    // A result without its constants or coefficient set says why it shows nothing.
    const std::string why =
        mainType == MainType::kFinal ? p->FinalUnavailableReason(resultType) : std::string();
    const std::string text = why.empty() ? DocString(IDS_DATA_LOADING_FAILED) : why;
    SetResultKind(MainType::kNone, -1);
    SetDocTitle(text);
    m_bBusy = 0;
    if (!hadController)
        tn::ShowUserMessage(why.empty() ? unsigned(IDS_DATA_LOADING_FAILED) : 0u, text,
                            why.empty() ? kMbIconError : kMbIconWarning);
    return 0;
}

bool CPostDocCore::LoadAndApply() {
    CResultProject* p = theResultProject;
    FreeFieldArrays();
    m_streamLengths.clear();
    m_streamPoints.clear();
    m_streamValues.clear();
    velocityU.clear();
    velocityV.clear();
    velocityW.clear();
    events.clear();
    m_nEventCur = 0;
    if (m_pRealShapeData) m_pRealShapeData->ReleaseColorBuffers();
    particles.Clear();

    GridArray vof = nullptr, value = nullptr;
    {
        ActiveForLoad active(this);
        if (!p->LoadField(m_nMainType, m_nResultType, m_nFrame, &vof, &value)) return false;
    }
    // The loader resets the event playback with every load.
    m_nEventCur = 0;
    m_nEventPos = 0;
    m_isolatedVolumes.clear();
    tn::DebugOut(vof != m_pVOF ? "SetVOFData()\n" : "SetVOFData() - ignored\n");
    m_pVOF = vof;
    tn::DebugOut(value != m_pValue ? "SetValData()\n" : "SetValData() - ignored\n");
    m_pValue = value;

    auto make = [&](GridArray& a) {
        if (!a) a = Alloc3DIntParallel(m_nx, m_ny, m_nz);
        if (!a) throw std::bad_alloc();
        Fill3DFloat(a, 0.0f, m_nx, m_ny, m_nz);
    };
    make(m_pDisplayFraction);
    make(m_pRegionFraction);
    make(m_pDisplayValue);
    if (!m_pRegionLabels) m_pRegionLabels = Alloc3DCellLinks(m_nx, m_ny, m_nz);

    const CResultTypeHelper& types = CResultTypeHelper::GetInstance();
    SetDocTitle(GetAppName() + " - " +
                (m_nMainType == MainType::kFinal ? types.GetFinalResultName(m_nResultType)
                                                 : types.GetProgressResultName(m_nResultType)));

    // Id 0 of either group (filling time, temperature) and soldering colour every entity.
    const bool everyEntity =
        m_nResultType == FinalType::kFillingTime || m_nResultType == FinalType::kSoldering;
    for (int e = 1; e <= m_nEntities; ++e)
        m_pEntityDisplay[size_t(e)] = everyEntity || IsCast(e) ? 2 : 1;
    Notify(1024 + 6);

    tagCONTOURINFO entry{};
    ExchangeContourEntry(0, &entry);
    ComputeEntityRanges();
    ExchangeContourEntry(1, &entry);

    const int t = m_nResultType;
    const bool entryValue = m_nMainType == MainType::kProgress ||
                            (m_nMainType == MainType::kFinal &&
                             (t == FinalType::kFillingSequence || t == FinalType::kSolidificationSequence ||
                              t == FinalType::kReserved32 || t == FinalType::kOxideInclusion ||
                              t == FinalType::kAirEntrapmentSequence || t == FinalType::kSoldering));
    const float critical = entryValue ? entry.vof : m_legend.m_fMaximum;
    if (critical != m_fCriticalValue) m_fCriticalValue = critical;

    ExchangeContourEntry(0, &entry);
    if (t == FinalType::kSoldering) {
        entry.minValType = 2;
        entry.minUser = p->solderingArgs.solderingTemperature;
    } else if (t == FinalType::kLeak) {
        entry.spectrumType = 1;
        entry.maxUser = 0.1f;
        entry.minUser = 0.0f;
        entry.maxValType = entry.minValType = 2;
    } else if (t == ProgressType::kFlowTracking) {
        float mx = -1e20f, mn = 1e20f;
        for (int e = 1; e <= m_nEntities; ++e) {
            const bool counts = m_pEntityVisible[size_t(e)] == 1 && m_pEntityDisplay[size_t(e)] == 2 &&
                                (m_nMainType == MainType::kProgress || IsCast(e));
            if (!counts) continue;
            mx = std::max(mx, m_pEntityMax[size_t(e)]);
            mn = std::min(mn, m_pEntityMin[size_t(e)]);
        }
        entry.maxUser = mx + 0.5f;
        entry.minUser = mn - 0.5f;
        entry.maxValType = entry.minValType = 2;
    }
    ExchangeContourEntry(1, &entry);

    if (m_nMainType == MainType::kProgress && t == ProgressType::kVelocity) {
        CIVector vector = p->vectorInfo;
        ExchangeVectorSetting(1, &vector);
        BuildCellVectors();
        RecomputeStreamlines(*this);
    } else if (m_nMainType == MainType::kFinal && t == FinalType::kCombinedDefect) {
        // The combined-defect record carries no correcting factors yet: the full range.
        ApplyRangeFractions(1.0f, 0.0f);
    } else if (m_nMainType == MainType::kFinal && t == FinalType::kMicrostructureLength) {
        ApplyRangeFractions(p->microstructure.maxFactor, p->microstructure.minFactor);
    }
    UpdateRealShape(0, 1);
    if (m_pAniController && m_nMainType == MainType::kFinal) m_pAniController->Last();
    ComputePhaseRatio(m_nMainType, m_nResultType);
    Notify(5);
    Notify(1024 + 8);
    return true;
}

void CPostDocCore::BuildCellVectors() {
    // One velocity per grid cell (x fastest) for the streamline tracing; zero outside the cast.
    const CResultProject* p = theResultProject;
    m_cellVectors.assign(size_t(m_nx) * size_t(m_ny) * size_t(m_nz) * 3, 0.0f);
    if (!p || !p->mesh) return;
    const auto& cells = p->mesh->castCells;
    const size_t n = std::min({cells.size(), velocityU.size(), velocityV.size(), velocityW.size()});
    for (size_t c = 0; c < n; ++c) {
        const size_t at =
            (size_t(cells[c].x) + size_t(m_nx) * (size_t(cells[c].y) + size_t(m_ny) * cells[c].z)) * 3;
        m_cellVectors[at] = velocityU[c];
        m_cellVectors[at + 1] = velocityV[c];
        m_cellVectors[at + 2] = velocityW[c];
    }
}

int CPostDocCore::ReloadResult() {
    CResultProject* p = theResultProject;
    if (p && m_nMainType >= 0 && p->IsResultAvailable(m_nResultType, m_nMainType, m_nFrame)) {
        SetCurrentResult(m_nResultType, m_nMainType, m_nFrame, -1);
        return 1;
    }
    ClearResult();
    return 0;
}

int CPostDocCore::ReloadIfLoaded() {
    if (!HasLoadedData()) return 1;
    const int cycle = m_nCycle, type = m_nResultType, main = m_nMainType, frame = m_nFrame;
    SetResultKind(MainType::kNone, -1);
    m_nFrame = -1;
    const int ok = SetCurrentResult(type, main, frame, cycle);
    if (ok && !events.empty()) ChangeEventPos(m_fCriticalValue, m_pRealShapeData.get());
    return ok;
}

void CPostDocCore::SetCycle(int cycle) {
    CResultProject* p = theResultProject;
    if (!p) return;
    if (p->VersionNumber() > 10001 && cycle != p->currentCycle) p->SetCurrentCycle(cycle);
    UpdateAllViews(5);
    NotifyMainFrame(5);
}

void CPostDocCore::AnimationRange(float& minimum, float& maximum) const {
    minimum = m_legend.m_fMinimum;
    maximum = m_legend.m_fMaximum;
}

void CPostDocCore::ShowAnimationValue(float value) {
    m_fCriticalValue = value;
    m_bBusy = 1;
    if (!events.empty())
        ChangeEventPos(value, m_pRealShapeData.get());
    else if (particles.records.empty())
        UpdateRealShape(0, 1);
    m_bBusy = 0;
}

int CPostDocCore::ShowAnimationFrame(int frame) {
    m_bBusy = 1;
    const int loaded = SetCurrentResult(m_nResultType, m_nMainType, frame, -1);
    m_bBusy = 0;
    return loaded;
}

tagCONTOURINFO CPostDocCore::DialogContourEntry() {
    tagCONTOURINFO entry{};
    ExchangeContourEntry(0, &entry);
    entry.style = m_bSegmented ? (entry.style | 4) : (entry.style & ~4);
    return entry;
}

void CPostDocCore::ApplyContourSettings(const tagCONTOURINFO& edited, int setAsDefault) {
    tagCONTOURINFO entry = edited;
    ExchangeContourEntry(1, &entry);
    if (m_nMainType != MainType::kProgress) ReapplyAnimationPercent();
    if (setAsDefault) {
        if (CResultProject* p = theResultProject) {
            for (tagCONTOURINFO& e : p->contour.finalEntries) {
                e.countContour = entry.countContour;
                e.spectrumType = entry.spectrumType;
            }
            for (tagCONTOURINFO& e : p->contour.progressEntries) {
                e.countContour = entry.countContour;
                e.spectrumType = entry.spectrumType;
            }
        }
        CPreference& pref = CPreference::Instance();
        pref.m_nDivisionNumber = entry.countContour;
        pref.m_nColorMap = entry.spectrumType;
        CIContour::SetPreferredDefaults(entry.countContour, entry.spectrumType);
    }
    if (m_pRealShapeData) m_pRealShapeData->UpdateColorRange(m_legend);
    UpdateRealShape(0, 1);
    UpdateAllViews(0);
}

void CPostDocCore::ApplyContourCurve(CFormula* formula, int type, float param) {
    m_legend.SetFormula(formula);
    m_legend.m_nCurveType = type;
    m_legend.m_fCurveParam = param;
    UpdateRealShape(0, 1);
    UpdateAllViews(0);
}

// ---- RealShape factory ---------------------------------------------------------------------

namespace {
RealShapeFactory& Factory() {
    static RealShapeFactory factory;
    return factory;
}
} // namespace

void SetRealShapeFactory(RealShapeFactory factory) {
    Factory() = std::move(factory);
}

const RealShapeFactory& GetRealShapeFactory() {
    return Factory();
}

} // namespace tn::view
