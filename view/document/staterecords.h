// The sub-records of a post state, one per kind of view setting, each with its own element.
// Every record but the section starts its Read from its defaults, so absent attributes read
// as defaults; the section keeps its current values. Flags are ints written "true"/"false";
// colours are "color" children found by varname, so child order does not matter.
//
//   <WinState maximized="true" width="0" height="0"/>
//   <ResState mainType="-1" resType="0" cycle="0" index="0"/>
//   <DocState path="./run.rltx" desc="" title=""/>         paths relative to the file's folder
//   <ShowState showAxis="true" ... fluidTransparency="0.5" fluidTransParam="0.75">
//   	<color varname="fluidColor" red="192" green="192" blue="192"/>
//   <LegendState contourSegmented="false" contourInversed="false" legendAutoscale="true">
//   	<rectangle varname="legendRect" left="20" right="45" top="60" bottom="350"/>
//   <PrefState gradBkgnd="true"> <color varname="colBkgnd" .../>
//   <AniState framePerSecond="5" fps="200" frameBegin="0" frameEnd="0" frameTotal="0" currFrame="0"/>
//   <EntityState entityCount="2" Entity0="true" Entity1="false"/>
//   <ContourState mode="-1" ...> colours lineColor, upperColor, lowerColor
//   <ContourCurveState type="0" param1="0" param2="0" param3="0"/>
//   <VectorState mode="0" ...> colour vecColor
//   <SectionState flipClipX="true" ... clipDir="0"> vector3 clipOffset, posPrev, boundMin,
//   	boundMax; vector4 equation; matrix matTransform
// Defaults are the member initialisers below.
#pragma once

#include "view/document/store.h"
#include "view/results/entityset.h"
#include "view/results/postrecords.h"

namespace tn::view {

class CWinState : public CStoreOf<CWinState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "WinState"; }
    void Init() override { *this = CWinState(); }
    void Copy(const CWinState& o) { *this = o; }
    bool IsEqual(const CWinState& o) const;

    int32_t maximized = 1;
    int32_t width = 0;
    int32_t height = 0;
};

class CResState : public CStoreOf<CResState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "ResState"; }
    void Init() override { *this = CResState(); }
    void Copy(const CResState& o) { *this = o; }
    bool IsEqual(const CResState& o) const;
    int FillPropertyGrid(IPropGrid&, int) override { return 1; }

    int32_t mainType = -1;
    int32_t resType = 0;
    int32_t cycle = 0;
    int32_t index = 0;
};

class CDocState : public CStoreOf<CDocState> {
public:
    // "path" relative to the folder when it can be made relative; read back absolute.
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "DocState"; }
    void Init() override { *this = CDocState(); }
    void Copy(const CDocState& o) { *this = o; }
    bool IsEqual(const CDocState& o) const;
    // "Result File Path", "Description" and "Title" under the category "DocState"; 1.
    int FillPropertyGrid(IPropGrid& grid, int readOnly) override;

    std::string path;
    std::string desc;
    std::string title;
};

class CShowState : public CStoreOf<CShowState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "ShowState"; }
    void Init() override { *this = CShowState(); }
    void Copy(const CShowState& o) { *this = o; }
    bool IsEqual(const CShowState& o) const;

    int32_t showAxis = 1;
    int32_t showTitle = 1;
    int32_t showLogo = 1;
    int32_t showRotationTool = 0;
    int32_t showLegend = 1;
    int32_t showVecCont = 0;
    int32_t showVector = 0;
    int32_t showStreamline = 0;
    int32_t showSectionMesh = 0;
    int32_t showClipOnly = 0;
    int32_t showFluidSurface = 0;
    float fluidTransparency = 0.5f;
    float fluidTransParam = 0.75f;
    COLORREF fluidColor = 0xC0C0C0;
    int32_t showRender = 1;
    int32_t showMesh = 0;
    int32_t showOutline = 0;
    int32_t showTrans = 1;
    int32_t spin = 0;
    int32_t holdGravity = 0;
    int32_t setCentrifugal = 0;
    int32_t realShape = 0;
    int32_t sectionDetail = 0;
    int32_t showScale = 1;
    int32_t showShrinkageVolumeText = 1;
};

class CLegendState : public CStoreOf<CLegendState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "LegendState"; }
    void Init() override { *this = CLegendState(); }
    void Copy(const CLegendState& o) { *this = o; }
    bool IsEqual(const CLegendState& o) const;

    int32_t contourSegmented = 0;
    int32_t contourInversed = 0;
    CRect legendRect{20, 60, 45, 350};
    int32_t legendAutoscale = 1;
};

class CPrefState : public CStoreOf<CPrefState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "PrefState"; }
    void Init() override { *this = CPrefState(); }
    void Copy(const CPrefState& o) { *this = o; }
    bool IsEqual(const CPrefState& o) const;

    COLORREF colBkgnd = 0xFFFFFF;
    int32_t gradBkgnd = 1;
};

class CAniState : public CStoreOf<CAniState> {
public:
    // "framePerSecond" wins; without it "fps" (the frame interval in ms) gives 1000 / fps,
    // and an "fps" of 0 leaves the default rate.
    int Read(const CElem* element, const std::string& folder) override;
    // Also writes "fps" = 1000 / framePerSecond (0 for a rate of 0).
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "AniState"; }
    void Init() override { *this = CAniState(); }
    void Copy(const CAniState& o) { *this = o; }
    bool IsEqual(const CAniState& o) const;

    int32_t currFrame = 0;
    int32_t framePerSecond = 5;
    int32_t frameTotal = 0;
    int32_t frameBegin = 0;
    int32_t frameEnd = 0;
};

class CEntityState : public CStoreOf<CEntityState> {
public:
    // Reads "entityCount" flags "Entity0".. (a missing flag reads 1, visible). The count is
    // held to 0 .. the element's attribute count, so a damaged count cannot ask for more
    // flags than the element could carry plus one.
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "EntityState"; }
    void Init() override { flags.clear(); }
    void Copy(const CEntityState& o) { flags = o.flags; }
    bool IsEqual(const CEntityState& o) const { return flags == o.flags; }
    void SetEntityFlags(const int32_t* values, int count);
    int GetCount() const { return int(flags.size()); }

    std::vector<int32_t> flags;
};

// The contour settings of the shown result; its values are those of the contour entry it
// derives from (mode, type, vof, countContour, maxValType, minValType, maxUser, minUser,
// spectrumType, lineColor, style, defaultBoundaryColor, upperColor, lowerColor, decimalAuto,
// decimalCount), so the contour code takes the record as an entry.
class CContourState : public CStoreOf<CContourState>, public tagCONTOURINFO {
public:
    CContourState() : tagCONTOURINFO() { Init(); }
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "ContourState"; }
    // mode -1, maxUser 5, defaultBoundaryColor 1, upperColor white, lowerColor
    // RGB(100, 100, 100), decimalAuto 1, decimalCount 4; everything else 0.
    void Init() override;
    void Copy(const CContourState& o) { static_cast<tagCONTOURINFO&>(*this) = o; }
    bool IsEqual(const CContourState& o) const;
};

class CContourCurveState : public CStoreOf<CContourCurveState> {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "ContourCurveState"; }
    void Init() override { *this = CContourCurveState(); }
    void Copy(const CContourCurveState& o) { *this = o; }
    bool IsEqual(const CContourCurveState& o) const;

    int32_t type = 0;
    float param1 = 0.0f, param2 = 0.0f, param3 = 0.0f;
};

// The vector settings; the contour entry it also derives from is not saved.
class CVectorState : public CStoreOf<CVectorState>, public tagCONTOURINFO {
public:
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "VectorState"; }
    void Init() override;
    void Copy(const CVectorState& o);
    bool IsEqual(const CVectorState& o) const;

    int32_t mode = 0;
    int32_t type = 0;
    float vof = 0.0f;
    int32_t colorType = 0;
    COLORREF vecColor = 0;
    int32_t lengthType = 0;
    int32_t scaleType = 0;
    float scaleFactor = 0.0f;
    float fixedLength = 0.0f;
    int32_t skipX = 0, skipY = 0, skipZ = 0;
    int32_t arrowType = 0;
    float arrowRatio = 0.0f;
    int32_t lineWidth = 0;
};

class CSectionState : public CStoreOf<CSectionState> {
public:
    CSectionState() { Init(); }
    // Keeps the current values of everything absent.
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "SectionState"; }
    void Init() override;
    void Copy(const CSectionState& o) { *this = o; }
    bool IsEqual(const CSectionState& o) const;
    // Moves the cut to the same relative place in new bounds; 0 (nothing changed) when the
    // bounds are the record's. An axis without extent in the old bounds keeps its offset.
    int RescaleToBox(const ::CBox& box);

    int32_t clipDir = 0;
    Float3 clipOffset;
    ::CBox box; // "boundMin" is its lower corner, "boundMax" its upper one
    int32_t flipClipX = 1, flipClipY = 1, flipClipZ = 1, flipClipFree = 1;
    int32_t enable = 0;
    int32_t show = 0;
    int32_t freeSection = 0;
    float equation[4] = {0, 0, 1, 0};
    Float3 posPrev;
    TMatrix matTransform;
};

} // namespace tn::view
