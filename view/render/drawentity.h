// The cell drawer of the result view: draws the model of the open result project straight
// from its orthogonal mesh, every cell a box between its node coordinates.
//
// Faces: 0 +x, 1 +y, 2 +z, 3 -x, 4 -y, 5 -z; the neighbour across face f lies at the offset of
// the same direction and the face takes its unit normal. Corners of a cell, in node steps:
//   c0 (0,0,0) c1 (1,0,0) c2 (1,1,0) c3 (0,1,0) c4 (0,0,1) c5 (1,0,1) c6 (1,1,1) c7 (0,1,1)
// and of each face, counter-clockwise seen from outside (culling keeps the outside):
//   +x c1 c2 c6 c5   +y c3 c7 c6 c2   +z c4 c5 c6 c7   -x c0 c4 c7 c3   -y c0 c1 c5 c4   -z c0 c3 c2 c1
// A shown face is coloured through the legend's 1-D texture: each corner takes the mean of
// the values of the cell and of those of its three in-layer neighbours at that corner that
// belong to the same shown volume, and the texture coordinate
//   s(v) = (v - minimum) x texture span / range + texture lower
// with the value mapping the view sets before every frame.
//
// Passes (the view brackets each with its polygon offset):
//   DrawCells           exposed faces of the shown cells of the cast entities (and, for progress
//                       results and final type 42, the boundary faces of the other entities)
//   DrawOutlines        the entities' feature edges in "Edge"
//   DrawMeshLines       cell edges on the entities' boundary faces in "Mesh"
//   DrawTransparent     the entities' boundary faces as a shell in "Edge", alpha Opacity x 255 / 15
//   DrawSectionMesh     cell edges on the section planes (with the subdivision of cut cells)
//   DrawSectionPlanes   the contour on the axis section planes with iso lines and entity edges
//   DrawVectors         velocity arrows in the cavity cells or on the section planes
//   DrawStreamlines     the traced streamlines, growing over 3-second cycles when animated
//   DrawParticles       particle trails and spheres at the current time
//
// Speed: the geometry of the surface, outline, mesh-line, shell and section passes is built
// once per result, threshold, section and visibility and kept as GL vertex arrays that give
// the pixels of immediate-mode drawing; texture coordinates are redone only when the value
// mapping changes. The work buffers keep their capacity, so a frame allocates nothing once
// its geometry was built. Invalidate drops the geometry (the view calls it on every document
// hint).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/results/gridarrays.h"

class CMesh;
class CParticleHandler;
class GLUquadric;

namespace tn::view {

class CPostDocCore;
struct CShowState;

// What the drawer reads of its view: the last frame's matrices and viewport, and the display
// switches (all owned by the view, which outlives its drawer).
struct DrawViewRef {
    const double* modelview = nullptr;  // 16
    const double* projection = nullptr; // 16
    const int* viewport = nullptr;      // 4
    const CShowState* show = nullptr;
};

// One batch of GL_QUADS or GL_LINES: positions, optional normals, optional corner values
// with their texture coordinates, optional colours.
struct DrawBatch {
    std::vector<float> vertices; // x, y, z
    std::vector<float> normals;  // per vertex
    std::vector<float> values;   // corner value per vertex
    std::vector<float> tex;      // s(value) per vertex
    std::vector<uint8_t> colors; // r, g, b, a per vertex
    void Clear() {
        vertices.clear();
        normals.clear();
        values.clear();
        tex.clear();
        colors.clear();
    }
    size_t Count() const { return vertices.size() / 3; }
};

class CDrawEntity {
public:
    // The "no value" mark of the corner work area.
    static constexpr float kNoValue = -1e-10f;

    CDrawEntity(CPostDocCore* document, const DrawViewRef& view, const CMesh* mesh);
    virtual ~CDrawEntity();
    CDrawEntity(const CDrawEntity&) = delete;
    CDrawEntity& operator=(const CDrawEntity&) = delete;

    // The legend's range and texture bounds for this frame (range and the texture values as
    // the view computes them).
    void SetValueMapping(float maximum, float minimum, float range, float texUpper, float texLower,
                         float texSpan);
    float TexCoord(float v) const { return (v - m_fMinimum) * m_fTexSpan / m_fRange + m_fTexLower; }
    // Drops every cached geometry.
    void Invalidate() { ++m_nGeneration; }

    // ---- cell and entity drawing ----------------------------------------------------------
    void DrawCells();
    void DrawCellFaces(int mode, float threshold, int invert);
    void DrawEntitySurfaces();
    // Prepares one face in the corner work area; 1 when it can be drawn. `plane` (not null)
    // replaces the face's coordinate on its axis and is taken only for faces 0 to 2.
    int CornerValues(GridArray display, GridArray value, int i, int j, int k, int face, float threshold,
                     int invert, const float* plane);
    void NeighbourValue(int i, int j, int k, int slot);
    // Appends the prepared face (four corners with their averaged values) to `batch`.
    void EmitFace(DrawBatch& batch);
    void DrawOutlines();
    void DrawMeshLines();
    void DrawTransparent();
    void DrawSectionMesh(int singlePlane, int subdivide);
    // The four edges p0-p1 .. p3-p0 and, when subdivided, n - 1 lines across each way.
    static void DrawCellOutline(std::vector<float>& lines, const float corners[4][3], int subdivided,
                                int count);

    // ---- sections, vectors, streamlines, particles ----------------------------------------
    void DrawSectionPlanes(int singlePlane);
    void DrawSectionContour(int singlePlane, float threshold, int final, int invert);
    // The colour of entity boundaries on sections.
    static uint32_t SectionEdgeColor();
    void DrawVectors(GridArray fill, GridArray value, const float* u, const float* v, const float* w);
    // Draws the document's streamline lists; nothing without the velocity arrays V and W.
    void DrawStreamlines(const float* v, const float* w, int animate);
    // The particles at `now`; returns the time of the last frame examined (now when none).
    float DrawParticles(CParticleHandler* data, GLUquadric* quadric, float size, float now);

    // The tick (milliseconds) at which the streamline animation started, and the clock the
    // animation reads (tests set it).
    uint32_t m_nAnimationStart = 0;
    static uint32_t (*TickSource)();

    // The corner work area of the face prepared last (public for the tests).
    float m_fCenterValue = 0.0f;
    float m_ring[8] = {};
    float m_corners[4][3] = {};
    int m_nFace = 0;
    // Counts of what the last passes drew (faces, lines, arrows, points), for the tests and
    // the benchmark.
    struct Counts {
        int64_t faces = 0, entityFaces = 0, outlineSegments = 0, meshSegments = 0, shellFaces = 0,
                sectionQuads = 0, isoSegments = 0, boundarySegments = 0, sectionMeshSegments = 0, vectors = 0,
                heads = 0, streamPoints = 0, headPoints = 0, trailSegments = 0, spheres = 0;
    } m_counts;
    // The batches of the last surface pass, for the tests.
    const DrawBatch& CellFaceBatch() const { return m_cellFaces; }
    const DrawBatch& EntityFaceBatch() const { return m_entityFaces; }
    const DrawBatch& VectorBatch() const { return m_vectors; }
    const DrawBatch& SectionQuads(int axis) const { return m_sectionQuads[axis]; }

    CPostDocCore* m_pDoc;
    DrawViewRef m_view;
    const CMesh* m_pMesh;
    float m_fMaximum = 0.0f, m_fMinimum = 0.0f, m_fRange = 1.0f;
    float m_fTexUpper = 1.0f, m_fTexLower = 0.0f, m_fTexSpan = 1.0f;
    GridArray m_pValueArray = nullptr;
    GridArray m_pDisplayArray = nullptr;

private:
    struct Key;
    bool Passes(float d, float threshold, int invert) const {
        return invert ? d < threshold : threshold <= d;
    }
    int TypeOfCell(int i, int j, int k) const;
    int EntityOfCell(int i, int j, int k) const;
    bool EntityShown(int e) const;
    int EntityDisplay(int e) const;
    void RefreshTypes();
    uint64_t DocumentKey(float threshold, int invert, int mode) const;
    void UpdateTex(DrawBatch& batch);
    static void DrawQuads(const DrawBatch& batch, bool textured, bool normals);
    static void DrawLines(const DrawBatch& batch, bool colours);
    void FaceCorners(int i, int j, int k, int face, const float* plane, float out[4][3]) const;

    uint64_t m_nGeneration = 1;
    std::vector<int8_t> m_entityType; // per entity number; -1 for none
    // Surface pass.
    DrawBatch m_cellFaces, m_entityFaces;
    uint64_t m_cellKey = 0, m_entityKey = 0;
    bool m_cellTextured = false;
    float m_texKey[4] = {0, 0, 0, 0};
    uint64_t m_cellTexGen = 0, m_entityTexGen = 0;
    // Geometry passes.
    DrawBatch m_outline, m_meshLines, m_shell;
    uint64_t m_outlineKey = 0, m_meshKey = 0, m_shellKey = 0;
    // Section passes: per axis the contour quads, iso lines and boundary lines.
    DrawBatch m_sectionQuads[3], m_isoLines[3], m_boundaryLines[3];
    bool m_sectionUsed[3] = {false, false, false};
    bool m_sectionTextured = false;
    uint64_t m_sectionKey = 0, m_sectionTexGen = 0;
    DrawBatch m_sectionMesh[3];
    bool m_sectionMeshUsed[3] = {false, false, false};
    uint64_t m_sectionMeshKey = 0;
    // Per-frame buffers.
    DrawBatch m_vectors;
    DrawBatch m_streams;
    uint64_t m_streamKey = 0;
    uint64_t m_texGeneration = 1; // grows with every change of the value mapping
};

} // namespace tn::view
