// The triangle geometry behind an entity's drawing, picking and export: a triangle surface
// as it is, a pipe tessellated into a closed tube, and the edge lists drawn over surfaces.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/entity/trimesh.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CEntity;

namespace entitygeom {

// Two faces meeting at a crease sharper than this (degrees between their normals) make a
// feature edge.
constexpr float kFeatureAngle = 30.0f;

// Vertices and triangles of one piece of geometry (not owned).
struct MeshView {
    const std::vector<TriVertex>* vertices = nullptr;
    const std::vector<TriFace>* faces = nullptr;
    // Own indices of the marked triangles (the faces on the owner's box); none for a pipe.
    const std::vector<uint32_t>* marked = nullptr;
    std::vector<char> markedFlags() const;
};

// Segments around a pipe's circumference.
constexpr int kPipeSegments = 32;

// A pipe of inner radius r, outer radius R and length L as a closed tube along +z from 0 to L
// (outer wall, inner wall when r > 0, two end rings), wound outward.
void TessellatePipe(float innerRadius, float outerRadius, float length, std::vector<TriVertex>& verts,
                    std::vector<TriFace>& faces);

using MeshFn = std::function<void(const MeshView&, const matrix_t*)>;
// One shape's geometry: a triangle surface with no matrix (its vertices are already placed),
// a pipe tessellated under its own matrix.
void ForEachShapeMesh(const CShape& shape, const MeshFn& fn);
// Every piece of the entity: its shapes, or a coil's pipe under the coil's transform.
void ForEachMesh(const CEntity& entity, const MeshFn& fn);

enum class EdgeKind {
    All,           // every triangle edge once
    Feature,       // open borders, non-manifold edges and creases sharper than the feature angle
    MarkedOutline, // edges between a marked (picked) triangle and an unmarked one or none
};
// Vertex index pairs of the wanted edges, each edge once.
std::vector<std::pair<int32_t, int32_t>> CollectEdges(const MeshView& m, EdgeKind kind);

} // namespace entitygeom
