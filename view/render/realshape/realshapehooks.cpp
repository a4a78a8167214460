#include "view/render/realshape/realshapehooks.h"

#include <algorithm>
#include <new>

#include "libs/tnshapes/tnshapes.h"
#include "platform/base/usermsg.h"
#include "platform/gl/glapi.h"
#include "view/document/legend.h"
#include "view/document/section.h"
#include "view/render/realshape/vxmanager.h"
#include "view/results/postrecords.h"

namespace tn::realshape {

namespace {

// The project's record keeps the geometry; reading replaces it only when the file is sound.
int LoadGeometry(::CVXManager& record, const std::string& path, const CMesh* mesh) {
    auto g = std::make_shared<CVXManager>();
    std::string message;
    const int ok = g->LoadFile(path, mesh, &message);
    if (ok) record.geometry = std::move(g);
    // A file that is missing says nothing; one that is not for this mesh asks for a rebuild.
    if (!message.empty()) tn::ShowUserMessage(0, message, 0);
    return ok;
}

int SaveGeometry(::CVXManager& record, const std::string& path, int packed) {
    return record.geometry ? record.geometry->SaveFile(path, packed) : 0;
}

} // namespace

void InstallRealShape() {
    ::CVXManager::SetFileHandlers(LoadGeometry, SaveGeometry);
    tn::view::SetRealShapeFactory(
        [](::CVXManager& record, tn::view::CVXSection& section) -> std::unique_ptr<tn::view::IRealShapeData> {
            if (!record.geometry) return nullptr;
            return std::make_unique<CRealShapeData>(record.geometry, section);
        });
}

CRealShapeData::CRealShapeData(std::shared_ptr<const CVXManager> geometry, tn::view::CVXSection& section)
    : m_geometry(std::move(geometry)), m_section(section), m_data(*m_geometry, &m_plane) {
    m_changes.assign(static_cast<std::size_t>(std::max(m_geometry->m_mesh.m_nCells, 0)), 0);
    m_strideY = m_geometry->m_mesh.m_nStrideY;
    m_strideZ = m_geometry->m_mesh.m_nStrideZ;
}

int CRealShapeData::Recolor(GridArray value, GridArray fill, float threshold, int mode, int inverse) {
    m_inverse = inverse;
    m_plane.active = m_section.IsActive();
    // Without a GL context the plane is the last one the view computed.
    for (int i = 0; i < 4; ++i)
        m_plane.plane[i] = m_section.m_state.equation[i];
    return m_data.Update(value, fill, threshold, mode, inverse);
}

void CRealShapeData::ClearChangeBuffer() {
    std::fill(m_changes.begin(), m_changes.end(), 0);
}

uint8_t* CRealShapeData::ChangeBuffer(int& stride1, int& stride2) {
    // Every recolouring evaluates the whole surface; the marks are kept for the caller only.
    stride1 = m_strideY;
    stride2 = m_strideZ;
    return m_changes.empty() ? nullptr : m_changes.data();
}

void CRealShapeData::UpdateColorRange(const tn::view::CLegend& legend) {
    m_data.UpdateColorRange(legend.m_fMaximum, legend.m_fMinimum, legend.m_fTexLower, legend.m_fTexUpper);
}

void CRealShapeData::SyncSection(int active, const double plane[4]) {
    m_plane.active = active;
    for (int i = 0; i < 4; ++i)
        m_plane.plane[i] = plane[i];
}

void DrawRealShapeModel(CRealShapeData& data, int sectionActive, const double plane[4],
                        int32_t& sectionChanged, const RealShapeDrawOptions& o) {
    CVXData& d = data.Data();
    d.ComputeFrustumCorners();
    data.SyncSection(sectionActive, plane);
    if (sectionActive) {
        if (sectionChanged) {
            d.RecomputeSection(data.Inverse());
            sectionChanged = 0;
        }
        // Loaded under the current model transform, so it clips in model coordinates.
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
    }
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 2);
    if (o.layered)
        d.DrawLayered(o.opacity, o.split, 0, o.fillColor);
    else
        d.DrawCapped(0, o.singleColor, o.fillColor);
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (o.outline)
        d.DrawFrontLines(o.outlineColor, o.outlineWidth > 1 ? o.outlineWidth - 1 : o.outlineWidth, o.smooth);
    if (o.meshLines) d.DrawMeshLines(o.meshColor);
    if (o.transparency > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(3, 3);
        d.DrawTranslucentModel(o.modelColor, o.transparency * 255 / 10);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (sectionActive) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2, 2);
        d.DrawSectionFaces(o.sectionFaces, o.sectionLines, o.sectionLineColor, o.outlineWidth, o.smooth,
                           o.singleColor, o.sectionFaceColor);
        glDisable(GL_POLYGON_OFFSET_FILL);
        d.DrawSectionOutline(o.outlineSectionColor);
    }
    glPolygonOffset(0, 0);
}

int BuildRealShape(::CVXManager& record, const IEntityPool& pool, const std::vector<int>& chosen,
                   const CMesh* mesh, const CEntitySet* entities, const std::string& path, int packed,
                   const std::function<void(int, int)>& progress) {
    try {
        auto g = std::make_shared<CVXManager>();
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (std::find(chosen.begin(), chosen.end(), static_cast<int>(i)) != chosen.end())
                g->AddEntity(*pool.getEntity(static_cast<unsigned>(i)));
        if (!g->Build(mesh, entities, progress)) return 0;
        if (!g->SaveFile(path, packed)) return 0;
        g->m_bEnabled = 1;
        record.geometry = std::move(g);
        record.loaded = 1;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace tn::realshape
