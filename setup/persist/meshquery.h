// The faces two entities share on the orthogonal mesh, as the set-up data's upkeep measures a
// gate entity's inlet: whole cell faces, per axis (the per-entity volumes are the mesh's own,
// COrthoGrid::getEntityVolume).
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <vector>

class COrthoGrid;

// The cell faces between the cells of entity a and those of entity b: `vector` gets their
// mean normal from a towards b (unit, snapped to an axis it nearly lies on; 0 without shared
// faces), `area` the sum of their areas weighted by the direction d (each axis by
// |d.axis| / |d|; unweighted for a zero direction). Both 0 when a equals b.
void MeshContactFaces(const COrthoGrid& mesh, int32_t a, int32_t b, const Float3& d, float& area, Float3& vector);
