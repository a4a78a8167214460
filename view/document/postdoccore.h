// The result document's data and rules, without the user interface: which result is shown
// (main type, result type, frame, cycle), the field arrays the field loader hands over, the
// per-entity visibility and value ranges, the derived display arrays, the legend, the
// animation controller, the cross section, filters, isolated regions and sequence events.
// The program's document (view/app/postdoc.h) derives from it and routes the notifications
// to its views and the main frame.
//
// Shown result:
//   none (main type -1) -(SetCurrentResult ok)-> final (0) or progress (1)
//   final/progress -(load fails | ClearResult | ReloadResult finds it gone)-> none
// Invariants:
//   1. m_nMainType, m_nResultType and m_pAniController change together (SetResultKind).
//   2. The display arrays exist from the first successful load until destruction and keep
//      their size; every rebuild refills them in place without allocating.
//   3. m_bBusy is 1 while arrays are rebuilt; views draw nothing then.
//   4. A failed load leaves no field array: the old ones are released before the new read.
//
// Notifications (Notify): a code below 1024 goes to the views as the hint
// arg << 16 | code (0 redraw, 1 section plane, 2 section about to go, 3 result kind, 4 section
// reset, 5 result loaded, 6 preferences, 7 stop playback, 8 stop streamlines, 9 stop timers,
// 10 section off, 11 entity visibility); codes 1024 to 1035 go to the main frame as code - 1024
// (0 document made, 1 section activated, 2 section state, 3 section axis, 4 section reset,
// 5 result kind or cycle, 6 result selected, 8 result loaded, 10 document closed, 11 pins).
//
// Per-entity arrays have N + 1 elements for the entities 1 to N (element 0 unused). Cell
// arrays are haloed [i][j][k], every index -1 .. n.
#pragma once

#include "view/document/anicon.h"
#include "view/document/legend.h"
#include "view/document/section.h"
#include "view/results/gridarrays.h"
#include "view/results/postrecords.h"
#include "view/results/postservices.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

class CResultProject;

namespace tn::view {

class IRealShapeData;

// The value at a point of the model.
struct tagDATAPOINT {
    float x = 0, y = 0, z = 0;
    int32_t i = -1, j = -1, k = -1;
    float value = 0;
    float fill = 0;
};

// One isolated region: cell count, volume, value range, centre, radius of the sphere of equal
// volume, label.
struct IsolatedVolume {
    int32_t cellCount = 0;
    float volume = 0.0f;
    float minValue = 3.4028235e38f;
    float maxValue = -3.4028235e38f;
    float centroid[3] = {0, 0, 0};
    float radius = 0.0f;
    int32_t label = -1;
};
static_assert(sizeof(IsolatedVolume) == 36);

struct ProcessOutputPath {
    int id;
    std::string path;
};

// The strings the document shows (the program's table may override them).
std::string DocString(unsigned id);
enum : unsigned { IDS_DATA_LOADING_FAILED = 59395 };

class CPostDocCore : public CResultDocData, public IAnimationTarget {
public:
    // Sizes its arrays from the current result project (none: no entities, no mesh). The
    // program's document tells the main frame (code 0) once it is made.
    CPostDocCore();
    ~CPostDocCore() override;
    CPostDocCore(const CPostDocCore&) = delete;
    CPostDocCore& operator=(const CPostDocCore&) = delete;

    // ---- current result ------------------------------------------------------------------
    // 1 when shown (or already shown: a final result with the same type, frame and cycle is
    // not read again), 0 when the project lacks it (nothing changes) or loading fails (the
    // kind is reset, the title says "Data loading is failed.", a box only when no animation
    // controller existed).
    int SetCurrentResult(int resultType, int mainType, int frame, int cycle);
    void SetResultKind(int mainType, int resultType);
    void ClearResult();
    // Shows the current result again when the project still has it (1); else clears it (0).
    int ReloadResult();
    // Reads the shown result again (events replayed to the critical value); 1 when nothing
    // is loaded.
    int ReloadIfLoaded();
    void FreeFieldArrays();
    // The cycle chooser: the project moves to `cycle` (versions after 010001); the shown
    // result is not reloaded.
    void SetCycle(int cycle);
    void Notify(unsigned code, int arg = 0);

    // ---- ranges and queries --------------------------------------------------------------
    int ComputeEntityRanges();
    // Largest maximum and smallest minimum over the entities of `source` (0 visible, 1 all,
    // 2 none: the start values -1e20 and 1e20 come back).
    int GetEntityValueRange(int source, float* max, float* min) const;
    // Direction 0 copies the shown result's entry out; 1 stores `entry` and applies it to the
    // legend (and, for a progress result, a changed display fraction to the shown cells).
    int ExchangeContourEntry(int direction, tagCONTOURINFO* entry);
    void ApplyRangeFractions(float upper, float lower);
    int ExchangeVectorSetting(int direction, CIVector* record);
    void ComputePhaseRatio(int mainType, int resultType);
    void GetDataPoint(const float point[3], tagDATAPOINT* out) const;
    int IsResultDrawable() const;
    // The box of the cells of the shown entities (the casting until another entity is shown),
    // else the mesh box; false without a mesh.
    bool ShownBox(float lower[3], float upper[3]) const;
    // The centre of the cell that holds the shown box's middle on the axis (the mesh box's
    // lower end without a mesh).
    float SectionMiddle(int axis) const;
    // The cut of the axis to SectionMiddle when it lies outside the shown box (or always), so
    // that a section switched on cuts what is shown.
    void CentreSectionCut(int axis, bool always);
    int HasLoadedData() const;
    int HasDirectionSeries() const;
    int HasCentrifugalSeries() const;
    std::string GetProcessOutputPath(int id) const;
    void SetProcessOutputPath(int id, const std::string& path);

    // ---- display arrays, regions, events -------------------------------------------------
    void UpdateRealShape(int rebuild, int recompute);
    void BuildDisplayArrays();
    void ApplyRegionSelection();
    void ComputeIsolatedVolumes();
    void ChangeEventPos(float time, IRealShapeData* data);
    void ApplyEventsToVOF(int rewind);
    void SetInverse(int value);
    void OnInverseContour();
    void ZeroVOFData();

    // ---- contour settings ------------------------------------------------------------------
    // The contour dialog's OK: the entry applied; for a final result the main frame re-applies
    // its percent field; "Set as Default" gives every entry its divisions and map and makes
    // them the preferences. The shown cells are rebuilt in every case.
    void ApplyContourSettings(const tagCONTOURINFO& entry, int setAsDefault);
    // The contour-curve dialog's OK: the legend takes `formula` (owned), type and parameter.
    void ApplyContourCurve(CFormula* formula, int type, float param);
    // The shown result's entry with bit 2 of "style" from m_bSegmented (what the dialogs edit).
    tagCONTOURINFO DialogContourEntry();

    // ---- what the animation controller drives ---------------------------------------------
    int AnimationKind() const override { return m_nMainType; }
    int AnimationFrame() const override { return m_nFrame; }
    float AnimationValue() const override { return m_fCriticalValue; }
    void AnimationRange(float& minimum, float& maximum) const override;
    void ShowAnimationValue(float value) override;
    int ShowAnimationFrame(int frame) override;

    // ---- notification sinks (the program's document routes them) -------------------------
    void UpdateAllViews(uint32_t hint) override { (void)hint; }
    void NotifyMainFrame(int code) override;
    virtual void SetDocTitle(const std::string& title) { m_title = title; }
    // The output pane's isolated-volume tab.
    virtual int HasIsolatedVolumeTab() const { return 0; }
    virtual void FillIsolatedVolumeList() {}
    // The main frame re-applies its percent field (message 32898).
    virtual void ReapplyAnimationPercent() {}

    const std::string& Title() const { return m_title; }
    int EntityCount() const { return m_nEntities; }
    int Nx() const { return m_nx; }
    int Ny() const { return m_ny; }
    int Nz() const { return m_nz; }
    // Event count, under the name the event-replay code uses.
    int EventCount() const { return int(events.size()); }

    // ---- members --------------------------------------------------------------------------
    int m_nMainType = -1;
    int m_nResultType = -1;
    int m_nFrame = -1;
    float m_fCriticalValue = 0.0f;
    std::vector<float> m_pEntityMax, m_pEntityMin;
    int m_bInverse = 0;
    GridArray m_pVOF = nullptr;
    GridArray m_pValue = nullptr;
    GridArray m_pDisplayValue = nullptr;
    GridArray m_pDisplayFraction = nullptr;
    GridArray m_pRegionFraction = nullptr;
    CellLinkArray m_pRegionLabels = nullptr;
    int m_nSelectedRegion = -1;
    int m_bFilterActive = 0;
    GridArray m_pFilterMask = nullptr;
    int m_bSegmented = 1;
    CVXSection m_section;
    std::vector<ProcessOutputPath> m_processOutputPaths;
    std::vector<IsolatedVolume> m_isolatedVolumes;
    std::vector<int32_t> m_pSensorShown;
    int m_bSensorRefresh = 0;
    std::vector<int32_t> m_pEntityVisible;
    std::vector<int32_t> m_pEntityDisplay;
    std::unique_ptr<CAniCon> m_pAniController;
    int m_bFastMoving = 1;
    int m_nVectorColorMode = 0;
    int m_bVectorConstLength = 0;
    float m_fVectorLength = 1.0f;
    int m_bVectorArrow = 1;
    float m_fArrowRatio = 0.3f;
    COLORREF m_crVectorColor = 0;
    int m_bBusy = 0;
    int m_nCycle = -1;
    float m_fPhaseRatio = 0.0f;
    int m_nEventCur = 0;
    int m_nEventPos = 0;
    std::unique_ptr<IRealShapeData> m_pRealShapeData;
    int m_bLoop = 0;
    CLegend m_legend;
    int m_bTrimAbove = 0;
    int m_bTrimBelow = 0;
    std::vector<int32_t> m_streamLengths;
    std::vector<float> m_streamPoints;
    std::vector<float> m_streamValues;
    struct StreamSeed {
        int32_t i, j, k;
    };
    std::vector<StreamSeed> m_streamSeeds;
    std::vector<float> m_cellVectors;

protected:
    // The body of SetCurrentResult from the load on; false when the loader failed. Throws
    // std::bad_alloc when memory runs out (the caller releases and reports).
    bool LoadAndApply();
    void ReleaseDerivedArrays();
    // Whether an entity counts for a value range or the shown cells.
    bool IsCast(int entity) const;
    void BuildCellVectors();

    std::string m_title;
    int m_nEntities = 0;
    int m_nx = 0, m_ny = 0, m_nz = 0;
};

// The streamlines of a progress velocity result (core/streamline.h traces them): traced again
// from the document's seeds over its cell vectors, or emptied.
void RecomputeStreamlines(CPostDocCore& doc);
void ClearStreamlines(CPostDocCore& doc);

} // namespace tn::view
