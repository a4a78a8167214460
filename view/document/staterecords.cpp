#include "view/document/staterecords.h"

#include "platform/base/numfmt.h"
#include "platform/base/pathhelp.h"

#include <algorithm>

namespace tn::view {

namespace {

bool MatEqual(const matrix_t& a, const matrix_t& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

bool SameBox(const ::CBox& a, const ::CBox& b) {
    for (int i = 0; i < 3; ++i)
        if (a.lower[i] != b.lower[i] || a.upper[i] != b.upper[i]) return false;
    return true;
}

} // namespace

// ---- CWinState ----------------------------------------------------------------------------

int CWinState::Read(const CElem* e, const std::string&) {
    Init();
    XmlGetBool(maximized, "maximized", e);
    XmlGetInt(width, "width", e);
    XmlGetInt(height, "height", e);
    return 1;
}

int CWinState::Write(CElem* e, const std::string&) {
    XmlPutBool(maximized, "maximized", e);
    XmlPutInt(width, "width", e);
    XmlPutInt(height, "height", e);
    return 1;
}

bool CWinState::IsEqual(const CWinState& o) const {
    return maximized == o.maximized && width == o.width && height == o.height;
}

// ---- CResState ----------------------------------------------------------------------------

int CResState::Read(const CElem* e, const std::string&) {
    Init();
    XmlGetInt(mainType, "mainType", e);
    XmlGetInt(resType, "resType", e);
    XmlGetInt(cycle, "cycle", e);
    XmlGetInt(index, "index", e);
    return 1;
}

int CResState::Write(CElem* e, const std::string&) {
    XmlPutInt(mainType, "mainType", e);
    XmlPutInt(resType, "resType", e);
    XmlPutInt(cycle, "cycle", e);
    XmlPutInt(index, "index", e);
    return 1;
}

bool CResState::IsEqual(const CResState& o) const {
    return mainType == o.mainType && resType == o.resType && cycle == o.cycle && index == o.index;
}

// ---- CDocState ----------------------------------------------------------------------------

int CDocState::Read(const CElem* e, const std::string& folder) {
    Init();
    XmlGetString(path, "path", e);
    XmlGetString(desc, "desc", e);
    XmlGetString(title, "title", e);
    if (IsRelativePath(path) == 1) {
        // Joined to the folder of the file being read (any file name stands for it).
        std::string abs = MakeAbsolutePath(path, folder + "x");
        if (!abs.empty()) path = abs;
    }
    return 1;
}

int CDocState::Write(CElem* e, const std::string& folder) {
    std::string written = path;
    if (IsRelativePath(path) == 0) {
        std::string rel = MakeRelativePath(path, folder);
        if (!rel.empty()) written = rel;
    }
    XmlPutString(written, "path", e);
    XmlPutString(desc, "desc", e);
    XmlPutString(title, "title", e);
    return 1;
}

bool CDocState::IsEqual(const CDocState& o) const {
    return path == o.path && desc == o.desc && title == o.title;
}

int CDocState::FillPropertyGrid(IPropGrid& grid, int readOnly) {
    AddGridItem(grid.CreateTextItem("Result File Path", path, "This is Result File Path."), grid, readOnly);
    AddGridItem(grid.CreateTextItem("Description", desc, "This is Description."), grid, readOnly);
    AddGridItem(grid.CreateTextItem("Title", title, "This is Title."), grid, readOnly);
    return 1;
}

// ---- CShowState ---------------------------------------------------------------------------

namespace {

// The flags of the display switches in their writing order.
struct ShowFlag {
    const char* name;
    int32_t CShowState::*member;
};
const ShowFlag kShowFlags[] = {
    {"showAxis", &CShowState::showAxis},
    {"showTitle", &CShowState::showTitle},
    {"showLogo", &CShowState::showLogo},
    {"showRotationTool", &CShowState::showRotationTool},
    {"showLegend", &CShowState::showLegend},
    {"showVecCont", &CShowState::showVecCont},
    {"showVector", &CShowState::showVector},
    {"showStreamline", &CShowState::showStreamline},
    {"showSectionMesh", &CShowState::showSectionMesh},
    {"showClipOnly", &CShowState::showClipOnly},
    {"showRender", &CShowState::showRender},
    {"showMesh", &CShowState::showMesh},
    {"showOutline", &CShowState::showOutline},
    {"showTrans", &CShowState::showTrans},
    {"spin", &CShowState::spin},
    {"holdGravity", &CShowState::holdGravity},
    {"setCentrifugal", &CShowState::setCentrifugal},
    {"realShape", &CShowState::realShape},
    {"sectionDetail", &CShowState::sectionDetail},
    {"showScale", &CShowState::showScale},
    {"showShrinkageVolumeText", &CShowState::showShrinkageVolumeText},
    {"showFluidSurface", &CShowState::showFluidSurface},
};

} // namespace

int CShowState::Read(const CElem* e, const std::string&) {
    Init();
    for (const ShowFlag& f : kShowFlags)
        XmlGetBool(this->*f.member, f.name, e);
    XmlGetFloat(fluidTransparency, "fluidTransparency", e);
    XmlGetFloat(fluidTransParam, "fluidTransParam", e);
    XmlReadColorVar(fluidColor, "fluidColor", e);
    return 1;
}

int CShowState::Write(CElem* e, const std::string&) {
    for (const ShowFlag& f : kShowFlags)
        XmlPutBool(this->*f.member, f.name, e);
    XmlPutFloat(fluidTransparency, "fluidTransparency", e);
    XmlPutFloat(fluidTransParam, "fluidTransParam", e);
    XmlPutColor(fluidColor, "fluidColor", e);
    return 1;
}

bool CShowState::IsEqual(const CShowState& o) const {
    for (const ShowFlag& f : kShowFlags)
        if (this->*f.member != o.*f.member) return false;
    return fluidTransparency == o.fluidTransparency && fluidTransParam == o.fluidTransParam &&
           fluidColor == o.fluidColor;
}

// ---- CLegendState -------------------------------------------------------------------------

int CLegendState::Read(const CElem* e, const std::string&) {
    Init();
    if (const CElem* r = XmlFindVarElement("rectangle", "legendRect", e)) XmlGetRect(legendRect, r);
    XmlGetBool(contourSegmented, "contourSegmented", e);
    XmlGetBool(contourInversed, "contourInversed", e);
    XmlGetBool(legendAutoscale, "legendAutoscale", e);
    return 1;
}

int CLegendState::Write(CElem* e, const std::string&) {
    XmlPutRect(legendRect, e);
    XmlPutBool(contourSegmented, "contourSegmented", e);
    XmlPutBool(contourInversed, "contourInversed", e);
    XmlPutBool(legendAutoscale, "legendAutoscale", e);
    return 1;
}

bool CLegendState::IsEqual(const CLegendState& o) const {
    return contourSegmented == o.contourSegmented && contourInversed == o.contourInversed &&
           legendRect == o.legendRect && legendAutoscale == o.legendAutoscale;
}

// ---- CPrefState ---------------------------------------------------------------------------

int CPrefState::Read(const CElem* e, const std::string&) {
    Init();
    XmlReadColorVar(colBkgnd, "colBkgnd", e);
    XmlGetBool(gradBkgnd, "gradBkgnd", e);
    return 1;
}

int CPrefState::Write(CElem* e, const std::string&) {
    XmlPutColor(colBkgnd, "colBkgnd", e);
    XmlPutBool(gradBkgnd, "gradBkgnd", e);
    return 1;
}

bool CPrefState::IsEqual(const CPrefState& o) const {
    return colBkgnd == o.colBkgnd && gradBkgnd == o.gradBkgnd;
}

// ---- CAniState ----------------------------------------------------------------------------

namespace {

// 1000 / value in single precision, truncated toward zero; 0 for 0.
int32_t ThousandOver(int32_t value) {
    if (value == 0) return 0;
    return int32_t(1000.0f / float(value));
}

} // namespace

int CAniState::Read(const CElem* e, const std::string&) {
    Init();
    int32_t interval = 0;
    if (!XmlGetInt(framePerSecond, "framePerSecond", e) && XmlGetInt(interval, "fps", e) && interval != 0)
        framePerSecond = ThousandOver(interval);
    XmlGetInt(frameBegin, "frameBegin", e);
    XmlGetInt(frameEnd, "frameEnd", e);
    XmlGetInt(frameTotal, "frameTotal", e);
    XmlGetInt(currFrame, "currFrame", e);
    return 1;
}

int CAniState::Write(CElem* e, const std::string&) {
    XmlPutInt(framePerSecond, "framePerSecond", e);
    XmlPutInt(ThousandOver(framePerSecond), "fps", e);
    XmlPutInt(frameBegin, "frameBegin", e);
    XmlPutInt(frameEnd, "frameEnd", e);
    XmlPutInt(frameTotal, "frameTotal", e);
    XmlPutInt(currFrame, "currFrame", e);
    return 1;
}

bool CAniState::IsEqual(const CAniState& o) const {
    return currFrame == o.currFrame && framePerSecond == o.framePerSecond && frameTotal == o.frameTotal &&
           frameBegin == o.frameBegin && frameEnd == o.frameEnd;
}

// ---- CEntityState -------------------------------------------------------------------------

int CEntityState::Read(const CElem* e, const std::string&) {
    Init();
    int32_t count = 0;
    XmlGetInt(count, "entityCount", e);
    const int32_t limit = e ? int32_t(e->GetAttributes().size()) : 0;
    count = std::clamp(count, int32_t(0), limit);
    flags.assign(size_t(count), 1);
    for (int32_t i = 0; i < count; ++i)
        XmlGetBool(flags[size_t(i)], tn::FormatC("Entity%d", i), e);
    return 1;
}

int CEntityState::Write(CElem* e, const std::string&) {
    XmlPutInt(int32_t(flags.size()), "entityCount", e);
    for (size_t i = 0; i < flags.size(); ++i)
        XmlPutBool(flags[i], tn::FormatC("Entity%d", int(i)), e);
    return 1;
}

void CEntityState::SetEntityFlags(const int32_t* values, int count) {
    flags.assign(values, values + std::max(count, 0));
}

// ---- CContourState ------------------------------------------------------------------------

void CContourState::Init() {
    static_cast<tagCONTOURINFO&>(*this) = tagCONTOURINFO();
    mode = -1;
    maxUser = 5.0f;
    defaultBoundaryColor = 1;
    upperColor = 0xFFFFFF;
    lowerColor = 0x646464;
    decimalAuto = 1;
    decimalCount = 4;
}

int CContourState::Read(const CElem* e, const std::string&) {
    Init();
    XmlGetInt(mode, "mode", e);
    XmlGetInt(type, "type", e);
    XmlGetInt(countContour, "countContour", e);
    XmlGetInt(maxValType, "maxValType", e);
    XmlGetInt(minValType, "minValType", e);
    XmlGetInt(spectrumType, "spectrumType", e);
    XmlGetFloat(vof, "vof", e);
    XmlGetFloat(maxUser, "maxUser", e);
    XmlGetFloat(minUser, "minUser", e);
    XmlGetInt(style, "style", e);
    XmlReadColorVar(lineColor, "lineColor", e);
    XmlGetBool(defaultBoundaryColor, "defaultBoundaryColor", e);
    XmlReadColorVar(upperColor, "upperColor", e);
    XmlReadColorVar(lowerColor, "lowerColor", e);
    XmlGetBool(decimalAuto, "decimalAuto", e);
    XmlGetInt(decimalCount, "decimalCount", e);
    return 1;
}

int CContourState::Write(CElem* e, const std::string&) {
    XmlPutInt(mode, "mode", e);
    XmlPutInt(type, "type", e);
    XmlPutInt(countContour, "countContour", e);
    XmlPutInt(maxValType, "maxValType", e);
    XmlPutInt(minValType, "minValType", e);
    XmlPutInt(spectrumType, "spectrumType", e);
    XmlPutFloat(vof, "vof", e);
    XmlPutFloat(maxUser, "maxUser", e);
    XmlPutFloat(minUser, "minUser", e);
    XmlPutInt(style, "style", e);
    XmlPutColor(lineColor, "lineColor", e);
    XmlPutBool(defaultBoundaryColor, "defaultBoundaryColor", e);
    XmlPutColor(upperColor, "upperColor", e);
    XmlPutColor(lowerColor, "lowerColor", e);
    XmlPutBool(decimalAuto, "decimalAuto", e);
    XmlPutInt(decimalCount, "decimalCount", e);
    return 1;
}

bool CContourState::IsEqual(const CContourState& o) const {
    return mode == o.mode && type == o.type && vof == o.vof && countContour == o.countContour &&
           maxValType == o.maxValType && minValType == o.minValType && maxUser == o.maxUser &&
           minUser == o.minUser && spectrumType == o.spectrumType && lineColor == o.lineColor &&
           style == o.style && defaultBoundaryColor == o.defaultBoundaryColor && upperColor == o.upperColor &&
           lowerColor == o.lowerColor && decimalAuto == o.decimalAuto && decimalCount == o.decimalCount;
}

// ---- CContourCurveState -------------------------------------------------------------------

int CContourCurveState::Read(const CElem* e, const std::string&) {
    Init();
    XmlGetInt(type, "type", e);
    XmlGetFloat(param1, "param1", e);
    XmlGetFloat(param2, "param2", e);
    XmlGetFloat(param3, "param3", e);
    return 1;
}

int CContourCurveState::Write(CElem* e, const std::string&) {
    XmlPutInt(type, "type", e);
    XmlPutFloat(param1, "param1", e);
    XmlPutFloat(param2, "param2", e);
    XmlPutFloat(param3, "param3", e);
    return 1;
}

bool CContourCurveState::IsEqual(const CContourCurveState& o) const {
    return type == o.type && param1 == o.param1 && param2 == o.param2 && param3 == o.param3;
}

// ---- CVectorState -------------------------------------------------------------------------

void CVectorState::Init() {
    mode = type = colorType = lengthType = scaleType = skipX = skipY = skipZ = arrowType = lineWidth = 0;
    vof = scaleFactor = fixedLength = arrowRatio = 0.0f;
    vecColor = 0;
}

void CVectorState::Copy(const CVectorState& o) {
    mode = o.mode, type = o.type, vof = o.vof, colorType = o.colorType, vecColor = o.vecColor;
    lengthType = o.lengthType, scaleType = o.scaleType, scaleFactor = o.scaleFactor,
    fixedLength = o.fixedLength;
    skipX = o.skipX, skipY = o.skipY, skipZ = o.skipZ, arrowType = o.arrowType, arrowRatio = o.arrowRatio;
    lineWidth = o.lineWidth;
}

int CVectorState::Read(const CElem* e, const std::string&) {
    Init();
    XmlGetInt(mode, "mode", e);
    XmlGetInt(type, "type", e);
    XmlGetFloat(vof, "vof", e);
    XmlGetInt(colorType, "colorType", e);
    XmlReadColorVar(vecColor, "vecColor", e);
    XmlGetInt(lengthType, "lengthType", e);
    XmlGetInt(scaleType, "scaleType", e);
    XmlGetFloat(scaleFactor, "scaleFactor", e);
    XmlGetFloat(fixedLength, "fixedLength", e);
    XmlGetInt(skipX, "skipX", e);
    XmlGetInt(skipY, "skipY", e);
    XmlGetInt(skipZ, "skipZ", e);
    XmlGetInt(arrowType, "arrowType", e);
    XmlGetFloat(arrowRatio, "arrowRatio", e);
    XmlGetInt(lineWidth, "lineWidth", e);
    return 1;
}

int CVectorState::Write(CElem* e, const std::string&) {
    XmlPutInt(mode, "mode", e);
    XmlPutInt(type, "type", e);
    XmlPutFloat(vof, "vof", e);
    XmlPutInt(colorType, "colorType", e);
    XmlPutColor(vecColor, "vecColor", e);
    XmlPutInt(lengthType, "lengthType", e);
    XmlPutInt(scaleType, "scaleType", e);
    XmlPutFloat(scaleFactor, "scaleFactor", e);
    XmlPutFloat(fixedLength, "fixedLength", e);
    XmlPutInt(skipX, "skipX", e);
    XmlPutInt(skipY, "skipY", e);
    XmlPutInt(skipZ, "skipZ", e);
    XmlPutInt(arrowType, "arrowType", e);
    XmlPutFloat(arrowRatio, "arrowRatio", e);
    XmlPutInt(lineWidth, "lineWidth", e);
    return 1;
}

bool CVectorState::IsEqual(const CVectorState& o) const {
    return mode == o.mode && type == o.type && vof == o.vof && colorType == o.colorType &&
           vecColor == o.vecColor && lengthType == o.lengthType && scaleType == o.scaleType &&
           scaleFactor == o.scaleFactor && fixedLength == o.fixedLength && skipX == o.skipX &&
           skipY == o.skipY && skipZ == o.skipZ && arrowType == o.arrowType && arrowRatio == o.arrowRatio &&
           lineWidth == o.lineWidth;
}

// ---- CSectionState ------------------------------------------------------------------------

void CSectionState::Init() {
    clipDir = 0;
    clipOffset = Float3();
    box = ::CBox();
    flipClipX = flipClipY = flipClipZ = flipClipFree = 1;
    enable = show = freeSection = 0;
    equation[0] = 0, equation[1] = 0, equation[2] = 1, equation[3] = 0;
    posPrev = Float3();
    matTransform.LoadIdentity();
}

int CSectionState::Read(const CElem* e, const std::string&) {
    XmlReadVector3Var(clipOffset, "clipOffset", e);
    XmlReadVector3Var(posPrev, "posPrev", e);
    Float3 lo(box.lower[0], box.lower[1], box.lower[2]), hi(box.upper[0], box.upper[1], box.upper[2]);
    if (XmlReadVector3Var(lo, "boundMin", e)) box.lower[0] = lo.x, box.lower[1] = lo.y, box.lower[2] = lo.z;
    if (XmlReadVector3Var(hi, "boundMax", e)) box.upper[0] = hi.x, box.upper[1] = hi.y, box.upper[2] = hi.z;
    XmlGetBool(flipClipX, "flipClipX", e);
    XmlGetBool(flipClipY, "flipClipY", e);
    XmlGetBool(flipClipZ, "flipClipZ", e);
    XmlGetBool(flipClipFree, "flipClipFree", e);
    XmlGetBool(enable, "enable", e);
    XmlGetBool(show, "show", e);
    XmlGetBool(freeSection, "freeSection", e);
    XmlGetInt(clipDir, "clipDir", e);
    if (const CElem* q = XmlFindVarElement("vector4", "equation", e)) XmlGetVector4(equation, q);
    XmlGetMatrix(matTransform, e);
    return 1;
}

int CSectionState::Write(CElem* e, const std::string&) {
    XmlPutVector3(clipOffset, "clipOffset", e);
    XmlPutVector3(posPrev, "posPrev", e);
    XmlPutVector3(Float3(box.lower[0], box.lower[1], box.lower[2]), "boundMin", e);
    XmlPutVector3(Float3(box.upper[0], box.upper[1], box.upper[2]), "boundMax", e);
    XmlPutBool(flipClipX, "flipClipX", e);
    XmlPutBool(flipClipY, "flipClipY", e);
    XmlPutBool(flipClipZ, "flipClipZ", e);
    XmlPutBool(flipClipFree, "flipClipFree", e);
    XmlPutBool(enable, "enable", e);
    XmlPutBool(show, "show", e);
    XmlPutBool(freeSection, "freeSection", e);
    XmlPutInt(clipDir, "clipDir", e);
    XmlPutVector4(equation, "equation", e);
    XmlPutMatrix(matTransform, e);
    return 1;
}

bool CSectionState::IsEqual(const CSectionState& o) const {
    return clipDir == o.clipDir && VecEqual(clipOffset, o.clipOffset) && SameBox(box, o.box) &&
           flipClipX == o.flipClipX && flipClipY == o.flipClipY && flipClipZ == o.flipClipZ &&
           flipClipFree == o.flipClipFree && enable == o.enable && show == o.show &&
           freeSection == o.freeSection && std::equal(equation, equation + 4, o.equation) &&
           VecEqual(posPrev, o.posPrev) && MatEqual(matTransform, o.matTransform);
}

int CSectionState::RescaleToBox(const ::CBox& b) {
    if (SameBox(b, box)) return 0;
    float* offset[3] = {&clipOffset.x, &clipOffset.y, &clipOffset.z};
    for (int a = 0; a < 3; ++a) {
        const float extent = box.upper[a] - box.lower[a];
        // Without an old extent there is no relative place to keep.
        if (extent == 0.0f) continue;
        *offset[a] = b.lower[a] + (b.upper[a] - b.lower[a]) * (*offset[a] - box.lower[a]) / extent;
    }
    box = b;
    return 1;
}

} // namespace tn::view
