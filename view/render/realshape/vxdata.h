// The RealShape state of one result document: per entity the vertex values of its compiled
// surface and what one evaluation against the current fill and value fields produces (the
// fill iso-surface at 0.5 in the cast's cells, the surface split by the fill threshold with
// its front lines, the section faces and lines), appended to five buffers shared by all
// entities of the document; and the passes that draw them with OpenGL.
//
// Fields: 3-D float arrays [i][j][k] over the result cells with one halo cell on every side
// (GridArray). The fill field decides which part of the cast counts as filled, the value
// field colours it. Node values are averages of the eight cells around a node, kept only at
// the nodes the RealShape file flags.
//
// Modes: 0, 1, 2 or -1 by the kind of result; the surface is split at the given threshold in
// mode 1 and at 0.5 in every other mode; section faces are rebuilt after a section change
// in modes 0 to 2 only.
//
// Bad input: cell and shell indices are held to the open mesh (a padding cell is clamped or
// skipped), a zero legend range maps to texture coordinate 0.5, and the buffers grow as
// needed and keep their capacity from one update to the next.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/results/gridarrays.h"

class CVXEntity;
class CVXMesh;

namespace tn::realshape {

class CVXManager;

struct tagVXTmpFacet {
    float position[3][3];
    float normal[3][3];
    float value[3];
};
struct tagVXTmpEdge {
    float a[3], b[3];
};

// Records appended at m_nCount; emptying keeps the storage.
template <class T> class CVXDynBuf {
public:
    virtual ~CVXDynBuf() = default;
    T& Append() {
        if (m_nCount == static_cast<int32_t>(m_store.size()))
            m_store.resize(std::max<std::size_t>(4096, 2 * m_store.size()));
        return m_store[static_cast<std::size_t>(m_nCount++)];
    }
    void Clear() { m_nCount = 0; }
    void Free() {
        m_store.clear();
        m_store.shrink_to_fit();
        m_nCount = 0;
    }
    const T* Data() const { return m_store.data(); }
    const T& operator[](int32_t i) const { return m_store[static_cast<std::size_t>(i)]; }
    int32_t Capacity() const { return static_cast<int32_t>(m_store.size()); }

    int32_t m_nCount = 0;

private:
    std::vector<T> m_store;
};

// The section as the display needs it: whether it cuts, its plane a x + b y + c z + d (the
// kept side where the value is not positive is the view's business), and the flag telling
// that the section geometry must be rebuilt. The document's owner keeps it current.
struct VXSectionPlane {
    int32_t active = 0;
    double plane[4] = {0, 0, 1, 0};
    int32_t changed = 1;
};

struct VXRange {
    int32_t start = -1;
    int32_t count = 0;
};
// v -> (v - min) * tcRange / range + tcLow; a zero range gives 0.5.
struct VXColorMap {
    float min = 0, range = 0, tcLow = 0, tcRange = 0;
    float TexCoord(float v) const { return range != 0.0f ? (v - min) * tcRange / range + tcLow : 0.5f; }
};

struct VXBuffers {
    CVXDynBuf<tagVXTmpFacet> iso;         // iso-surface facets and clipped surface pieces
    CVXDynBuf<tagVXTmpEdge> front;        // fill-front lines on the surface
    CVXDynBuf<tagVXTmpFacet> section;     // section faces
    CVXDynBuf<tagVXTmpEdge> cut;          // where the section plane cuts the surface
    CVXDynBuf<tagVXTmpEdge> sectionFront; // fill-front lines inside the section faces
};

class CVXEntityData {
public:
    CVXEntityData(const CVXEntity* entity, const CVXMesh* mesh, const VXSectionPlane* section,
                  VXBuffers* buffers);
    virtual ~CVXEntityData() = default;

    // Legend maximum and minimum, its texture's lower and upper coordinates.
    void UpdateColorRange(float maximum, float minimum, float texLow, float texHigh);
    // 0 when both fields are null or memory runs out; else 1 (entities of other types than
    // the cast stay unevaluated).
    int Evaluate(GridArray value, GridArray fill, float threshold, int mode, const float* fillNodes,
                 const float* valueNodes, int inverse);
    void ExtendThroughShells(GridArray field) const;
    void CutSurfaceByPlane(const double plane[4]);
    int UpdateSection(const float* fillNodes, const float* valueNodes, int inverse);
    bool IsEvaluated() const { return m_bEvaluated; }
    void ReleaseVertexArrays();
    const CVXEntity* Entity() const { return m_pEntity; }

    // Drawing (GL; type 0 positions, 1 with normals, 2 with normals and texture coordinates).
    void DrawInsideFacets(int type) const;
    void DrawPartialFacets(int type) const;
    void DrawFacetRange(int type, const VXColorMap& map, const VXRange& range) const;
    void DrawSectionFaces(int type) const;
    void DrawCutLines() const;
    void DrawSectionLines() const;
    void DrawPatchPositions() const;

    VXRange m_innerIso, m_surfaceIso, m_clipped, m_frontLines, m_sectionFaces, m_cutLines, m_sectionLines;
    std::vector<uint8_t> m_facetFlags;
    std::vector<float> m_vertexValues;
    std::vector<float> m_vertexFill;
    int32_t m_bVisible = 1;
    float m_fLegendMin = 0;
    VXColorMap m_surfaceMap, m_isoMap;
    int32_t m_nMode = 0;

private:
    bool m_bEvaluated = false; // vertex arrays made by the last evaluation (even for no vertices)
    void Interpolate(const float* nodes, std::vector<float>& out) const;
    VXRange Polygonise(const std::vector<int32_t>& cells, const float* fillNodes, const float* valueNodes,
                       int inverse);
    void ClipSurface(float threshold, int inverse);
    void BuildSectionFaces(const double plane[4], const float* fillNodes, const float* valueNodes,
                           int inverse);
    bool CellCorners(int32_t c, int cell[3]) const;

    const CVXEntity* m_pEntity;
    const CVXMesh* m_pMesh;
    const VXSectionPlane* m_pSection;
    VXBuffers* m_buf;
};

class CVXData {
public:
    CVXData(const CVXManager& manager, VXSectionPlane* section);
    virtual ~CVXData() = default;
    CVXData(const CVXData&) = delete;
    CVXData& operator=(const CVXData&) = delete;

    // Recomputes the node values (writing the shells and the extrapolation into the given
    // fields), empties the buffers and evaluates every visible entity. 1, or 0 when an
    // evaluation fails (no field at all, or memory runs out).
    int Update(GridArray value, GridArray fill, float threshold, int mode, int inverse);
    void Invalidate();
    int RecomputeSection(int inverse);
    // The view frustum's near and far quads from the current GL matrices and viewport.
    void ComputeFrustumCorners();
    // Every entity data whose entity has this index takes the flag.
    void SetEntityVisible(int entity, int visible);
    void UpdateColorRange(float maximum, float minimum, float texLow, float texHigh);

    // Passes (GL state as their steps leave it). Colours are RGB words, red in the low byte.
    void DrawCapped(int skip, int singleColor, uint32_t color);
    void DrawLayered(float opacity, float split, int skip, uint32_t color);
    void DrawTranslucentModel(uint32_t color, int alpha);
    void DrawFrontLines(uint32_t color, float width, int smooth);
    void DrawMeshLines(uint32_t color);
    void DrawSectionFaces(int faces, int lines, uint32_t lineColor, float lineWidth, int smooth,
                          int singleColor, uint32_t faceColor);
    void DrawSectionOutline(uint32_t color);
    // The two alphas of the layered pass for opacity a and split b: a b and
    // (a - a b) / (1 - a b).
    static void LayerAlphas(float a, float b, float& first, float& second);

    void ComputeNodeValues(GridArray field, std::vector<float>& target) const;
    void ExtrapolateIntoEmptyCells(GridArray value, GridArray fill, float level) const;

    std::vector<std::unique_ptr<CVXEntityData>> m_entityData;
    VXBuffers m_buffers;
    std::vector<float> m_fillNodes;  // empty: none
    std::vector<float> m_valueNodes; // empty: none
    float m_nearCorners[4][3] = {};
    float m_farCorners[4][3] = {};

private:
    bool AnyVisibleCast() const;
    template <class F> void ForDrawable(F&& f) const;

    const CVXManager* m_pManager;
    VXSectionPlane* m_pSection;
};

} // namespace tn::realshape
