// The faces two entities share on the orthogonal mesh, as the set-up data's upkeep measures a
// gate entity's inlet: whole cell faces, per axis (the per-entity volumes are the mesh's own,
// COrthoMesh::getEntityVolume).
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <vector>

class COrthoMesh;

// The cell faces between the cells of entity a and those of entity b: `vector` gets the
// per-axis sums of their areas, `area` their sum weighted by the direction d (each axis by
// |d.axis| / |d|; unweighted for a zero direction). Both 0 when a equals b.
void MeshContactFaces(const COrthoMesh& mesh, int32_t a, int32_t b, const Float3& d, float& area, Float3& vector);
