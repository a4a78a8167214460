// Where RealShape meets the result project, the document and the view: the file reader and
// writer of the project's RealShape record, the document's display data (IRealShapeData), the
// "Build RealShape" compile and the view's model drawing with RealShape on.
//
// InstallRealShape() is called once at start-up; until then no file is read and no document
// makes display data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/document/realshapeif.h"
#include "view/render/realshape/vxdata.h"
#include "view/results/resultsfwd.h"

class CVXManager;
class CMesh;
class IEntityPool;

namespace tn::realshape {

void InstallRealShape();

// The display data of one document over the project's geometry.
class CRealShapeData : public tn::view::IRealShapeData {
public:
    // Keeps the geometry alive: a rebuild may replace the project's while a document shows it.
    CRealShapeData(std::shared_ptr<const CVXManager> geometry, tn::view::CVXSection& section);

    void ReleaseColorBuffers() override { m_data.Invalidate(); }
    int Recolor(GridArray displayValue, GridArray displayFraction, float threshold, int mode,
                int inverse) override;
    void ClearChangeBuffer() override;
    uint8_t* ChangeBuffer(int& stride1, int& stride2) override;
    void SetEntityVisible(int entity, int visible) override { m_data.SetEntityVisible(entity, visible); }
    void UpdateColorRange(const tn::view::CLegend& legend) override;

    // The display's section: active and plane as given.
    void SyncSection(int active, const double plane[4]);

    CVXData& Data() { return m_data; }
    VXSectionPlane& Section() { return m_plane; }
    int Inverse() const { return m_inverse; }

private:
    std::shared_ptr<const CVXManager> m_geometry;
    tn::view::CVXSection& m_section;
    VXSectionPlane m_plane;
    CVXData m_data;
    std::vector<uint8_t> m_changes;
    int m_strideY = 0, m_strideZ = 0;
    int m_inverse = 0;
};

// What the view's RealShape model drawing takes from its settings.
struct RealShapeDrawOptions {
    int layered = 0;      // translucent layers instead of the capped fill
    float opacity = 0.6f; // of the layers
    float split = 0.5f;
    int singleColor = 0;
    uint32_t fillColor = 0xc0c0c0;
    int outline = 1; // front lines
    uint32_t outlineColor = 0;
    float outlineWidth = 1;
    int smooth = 0;
    int meshLines = 1;
    uint32_t meshColor = 0x404040;
    int transparency = 3; // 0 to 10; 0 draws no translucent model
    uint32_t modelColor = 0xc0c0c0;
    int sectionFaces = 1;
    int sectionLines = 1;
    uint32_t sectionLineColor = 0;
    uint32_t sectionFaceColor = 0xffffff;
    uint32_t outlineSectionColor = 0; // the section outline
};

// One model drawing with RealShape on, in the view's order: frustum corners, the section's
// clip plane (`plane`, in model coordinates, which the view takes from its section; the
// section geometry is rebuilt when `sectionChanged` is set, which is then cleared), the
// fill, front lines, feature edges, the translucent model, the section faces and outline.
// The legend texture is bound by the caller; GL state as the passes leave it, polygon
// offsets restored.
void DrawRealShapeModel(CRealShapeData& data, int sectionActive, const double plane[4],
                        int32_t& sectionChanged, const RealShapeDrawOptions& options);

// "Build RealShape": a new geometry from the chosen entities (their numbers, from 1 in pool
// order, as the result's entity set and the entity dialog number them), compiled over
// the result mesh and written to `path` through a temporary name. On 1 the project's record
// holds the new geometry (loaded, switched on by the caller); on 0 it keeps what it had and no
// file is replaced. An empty choice gives a geometry without entities.
int BuildRealShape(::CVXManager& record, const IEntityPool& pool, const std::vector<int>& chosen,
                   const CMesh* mesh, const CEntitySet* entities, const std::string& path, int packed,
                   const std::function<void(int done, int total)>& progress = {});

} // namespace tn::realshape
