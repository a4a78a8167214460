// The surface of one RealShape entity as an indexed triangle mesh: shared vertices, facets
// with unit normals, feature edges (creases sharper than 40 degrees) and a bounding box.
// Built from a triangle soup: vertices within 1e-5 merged, degenerate facets dropped.
//
// Patch record (inside the entity record of the RealShape file, little-endian):
// | field      | type                     |
// |------------|--------------------------|
// | nVertices  | int32, then float32[3] each |
// | nFacets    | int32, then 24-byte facets: int32 a, b, c; float32 nx, ny, nz |
// | nEdges     | int32, then 8-byte edges: int32 a, b |
// | min, max   | float32[6]               |
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "view/render/realshape/vxio.h"

struct tagVXPatchFacet {
    int32_t a, b, c;
    float nx, ny, nz;
};
struct tagVXPatchEdge {
    int32_t a, b;
};
static_assert(sizeof(tagVXPatchFacet) == 24 && sizeof(tagVXPatchEdge) == 8);

// Growable point array in which triangle soups are collected; grows by `growth` points.
struct tagVXPointBuf {
    std::vector<std::array<float, 3>> points; // size() is the capacity
    int32_t capacity = 0;
    int32_t count = 0;
    int32_t growth = 83333;
    std::vector<uint8_t> flags;
    int32_t flagMode = 0; // 0 none, 1 a byte per point, 2 a bit per point

    // 0 when n is below the count; else makes room for n points (plus the growth step when
    // it has to grow), keeping points and byte flags.
    int Reserve(int32_t n);
    // 0 when n is below the count; else drops the points and makes room for n + growth.
    int Allocate(int32_t n);
    // Keeps the points whose mark is not 1, in order; shrinks storage left far too large.
    void RemoveFlagged(const uint8_t* marks);
    void Free();
    void Append(float x, float y, float z);
    // Appends (x, y, bit i of flags) for the three corners: planar triangles with per-corner
    // flags, as the cap triangulation hands them out.
    void AppendTriangle(const double corners[3][2], unsigned flags);
};

class CVXTriPatch {
public:
    CVXTriPatch() = default;
    virtual ~CVXTriPatch() = default;

    // Replaces the patch by the soup (count points, three per facet). Returns 1.
    int Build(const float (*points)[3], int32_t count);
    void ComputeBounds();
    void MergeVertices();
    void RemoveDegenerateFacets();
    void ComputeNormals();
    void FindFeatureEdges();
    // Adds another, non-empty patch behind this one; its indices shift by the old vertex count.
    void Append(const CVXTriPatch& other);
    void Clear();

    // GL immediate mode, defined with the RealShape display (vxdraw.cpp): one GL_TRIANGLES
    // block of every facet's corners, each facet preceded by its normal when `normals` is
    // not 0; one GL_LINES block of the feature edges.
    void Draw(int normals) const;
    void DrawEdges() const;

    // Writes the patch record; false when a write failed.
    bool Save(tn::realshape::VXWriter& out) const;
    // Reads a patch record. Counts are checked against the bytes left and every facet and
    // edge index against the vertex count; on false the patch is left empty.
    bool Load(tn::realshape::VXReader& in);

    std::vector<std::array<float, 3>> m_vertices;
    std::vector<tagVXPatchFacet> m_facets;
    std::vector<tagVXPatchEdge> m_edges;
    int32_t m_nVertices = 0;
    int32_t m_nFacets = 0;
    int32_t m_nEdges = 0;
    float m_min[3] = {0, 0, 0};
    float m_max[3] = {0, 0, 0};
    float m_size[3] = {0, 0, 0};
};
