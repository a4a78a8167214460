#include "view/document/state.h"

#include "platform/base/pathhelp.h"

namespace tn::view {

namespace {

// The sub-records of a state in their reading and writing order (the curve comes between
// contour and vectors on writing, and is read apart because it is optional).
struct Parts {
    CWinState* win;
    CResState* res;
    CDocState* doc;
    CTransform* camera;
    CShowState* show;
    CLegendState* legend;
    CSectionState* section;
    CPrefState* pref;
    CAniState* ani;
    CEntityState* entity;
    CContourState* contour;
    CContourCurveState* curve;
    CVectorState* vector;
};

Parts PartsOf(CState& s) {
    return {&s.m_winState,     &s.m_resState,          &s.m_docState,   &s.m_transform, &s.m_showState,
            &s.m_legendState,  &s.m_sectionState,      &s.m_prefState,  &s.m_aniState,  &s.m_entityState,
            &s.m_contourState, &s.m_contourCurveState, &s.m_vectorState};
}

// A media path as read: a relative one joined to the folder (kept as read when it cannot be).
std::string Absolute(const std::string& path, const std::string& folder) {
    if (IsRelativePath(path) != 1 || folder.empty()) return path;
    std::string abs = MakeAbsolutePath(path, folder + "x");
    return abs.empty() ? path : abs;
}

// A media path as written: relative to the folder when it is absolute and can be made so.
std::string Relative(const std::string& path, const std::string& folder) {
    if (IsRelativePath(path) != 0) return path;
    std::string rel = MakeRelativePath(path, folder);
    return rel.empty() ? path : rel;
}

} // namespace

void CState::SetFilePath(const std::string& path) {
    m_folder = path.empty() ? std::string() : FolderOf(path);
}

int CState::SetMediaPath(const std::string& path, int kind) {
    if (path.empty()) return 0;
    std::string stored = path;
    if (IsRelativePath(path) == 1) {
        std::string abs = m_folder.empty() ? std::string() : MakeAbsolutePath(path, m_folder + "x");
        if (!abs.empty()) stored = abs;
    }
    (kind == 1 ? m_imagePath : m_videoPath) = stored;
    return 1;
}

int CState::LoadFile(const std::string& path) {
    const std::string remembered = m_folder;
    SetFilePath(path);
    int ok = CStore::LoadFile(path);
    if (!ok) m_folder = remembered;
    return ok;
}

int CState::SaveFile(const std::string& path) {
    const std::string remembered = m_folder;
    SetFilePath(path);
    int ok = CStore::SaveFile(path);
    if (!ok) m_folder = remembered;
    return ok;
}

void CState::Init() {
    m_preState = 0;
    m_folder.clear();
    m_imagePath.clear();
    m_videoPath.clear();
    m_winState.Init();
    m_resState.Init();
    m_showState.Init();
    m_legendState.Init();
    m_prefState.Init();
    m_aniState.Init();
    m_contourState.Init();
    m_contourCurveState.Init();
    m_vectorState.Init();
    m_sectionState.Init();
    m_transform.Init();
    m_entityState.Init();
    m_docState.Init();
}

void CState::Copy(const CState& o) {
    m_preState = o.m_preState;
    m_folder = o.m_folder;
    m_imagePath = o.m_imagePath;
    m_videoPath = o.m_videoPath;
    m_winState.Copy(o.m_winState);
    m_resState.Copy(o.m_resState);
    m_showState.Copy(o.m_showState);
    m_legendState.Copy(o.m_legendState);
    m_prefState.Copy(o.m_prefState);
    m_aniState.Copy(o.m_aniState);
    m_contourState.Copy(o.m_contourState);
    m_contourCurveState.Copy(o.m_contourCurveState);
    m_vectorState.Copy(o.m_vectorState);
    m_sectionState.Copy(o.m_sectionState);
    m_transform.Copy(o.m_transform);
    m_entityState.Copy(o.m_entityState);
    m_docState.Copy(o.m_docState);
}

bool CState::IsEqual(const CState& o) const {
    return m_preState == o.m_preState && m_imagePath == o.m_imagePath && m_videoPath == o.m_videoPath &&
           m_winState.IsEqual(o.m_winState) && m_resState.IsEqual(o.m_resState) &&
           m_showState.IsEqual(o.m_showState) && m_legendState.IsEqual(o.m_legendState) &&
           m_prefState.IsEqual(o.m_prefState) && m_aniState.IsEqual(o.m_aniState) &&
           m_contourState.IsEqual(o.m_contourState) && m_contourCurveState.IsEqual(o.m_contourCurveState) &&
           m_vectorState.IsEqual(o.m_vectorState) && m_sectionState.IsEqual(o.m_sectionState) &&
           m_transform.IsEqual(o.m_transform) && m_entityState.IsEqual(o.m_entityState) &&
           m_docState.IsEqual(o.m_docState);
}

int CState::Read(const CElem* element, const std::string& folder) {
    CState fresh; // every sub-record at its defaults
    Parts t = PartsOf(fresh);
    int32_t preState = m_preState;
    XmlGetBool(preState, "preState", element);
    std::string image, video;
    if (!preState) {
        XmlGetString(image, "imagePath", element);
        XmlGetString(video, "videoPath", element);
        image = Absolute(image, m_folder);
        video = Absolute(video, m_folder);
    }
    CStore* required[] = {t.win,     t.res,     preState ? nullptr : t.doc,
                          t.camera,  t.show,    t.legend,
                          t.section, t.pref,    t.ani,
                          t.entity,  t.contour, t.vector};
    for (CStore* part : required)
        if (part && part->ReadElement(element, folder) != 1) return 0;

    m_preState = preState;
    m_winState.Copy(*t.win);
    m_resState.Copy(*t.res);
    m_docState.Copy(*t.doc); // empty for a preset
    m_transform.Copy(*t.camera);
    m_showState.Copy(*t.show);
    m_legendState.Copy(*t.legend);
    m_sectionState.Copy(*t.section);
    m_prefState.Copy(*t.pref);
    m_aniState.Copy(*t.ani);
    m_entityState.Copy(*t.entity);
    m_contourState.Copy(*t.contour);
    m_vectorState.Copy(*t.vector);
    if (t.curve->ReadElement(element, folder) == 1) m_contourCurveState.Copy(*t.curve);
    m_imagePath = image;
    m_videoPath = video;
    return 1;
}

int CState::Write(CElem* element, const std::string& folder) {
    XmlPutBool(m_preState, "preState", element);
    if (!m_preState) {
        if (!m_imagePath.empty()) XmlPutString(Relative(m_imagePath, m_folder), "imagePath", element);
        if (!m_videoPath.empty()) XmlPutString(Relative(m_videoPath, m_folder), "videoPath", element);
    }
    Parts p = PartsOf(*this);
    CStore* order[] = {p.win,     p.res,     m_preState ? nullptr : p.doc,
                       p.camera,  p.show,    p.legend,
                       p.section, p.pref,    p.ani,
                       p.entity,  p.contour, p.curve,
                       p.vector};
    for (CStore* part : order)
        if (part && part->WriteElement(element, folder) != 1) return 0;
    return 1;
}

int CState::FillPropertyGrid(IPropGrid& grid, int readOnly) {
    AddGridItem(grid.CreateTextItem("imagePath", m_imagePath, ""), grid, readOnly);
    AddGridItem(grid.CreateTextItem("videoPath", m_videoPath, ""), grid, readOnly);
    int any = 0;
    Parts p = PartsOf(*this);
    CStore* order[] = {p.win,  p.res, p.doc,    p.camera,  p.show,  p.legend, p.section,
                       p.pref, p.ani, p.entity, p.contour, p.curve, p.vector};
    for (CStore* part : order)
        if (part->FillPropertyGrid(grid, readOnly)) any = 1;
    return any;
}

int CState::ReadGridItems(IPropGrid&, const std::vector<CPropGridEntry*>&) {
    return 1;
}

int CState::UpdateFromPropertyGrid(IPropGrid& grid) {
    int any = CStore::UpdateFromPropertyGrid(grid) ? 1 : 0;
    Parts p = PartsOf(*this);
    CStore* order[] = {p.win,  p.res, p.doc,    p.camera,  p.show,  p.legend, p.section,
                       p.pref, p.ani, p.entity, p.contour, p.curve, p.vector};
    for (CStore* part : order)
        if (part->UpdateFromPropertyGrid(grid)) any = 1;
    return any;
}

} // namespace tn::view
