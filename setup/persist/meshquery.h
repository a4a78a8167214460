// Volumes and faces measured on the orthogonal mesh, as the set-up data's upkeep needs them:
// per-entity meshed volumes from the cells, and the faces two entities share.
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>
#include <vector>

class COrthoMesh;

// The meshed volume (mm^3) of one entity number: the summed volumes of its cells; 0 when the
// mesh holds none.
float MeshEntityVolume(const COrthoMesh& mesh, int32_t number);
// The summed meshed volume (mm^3) of the given entity numbers, in one pass over the cells.
float MeshVolumeOf(const COrthoMesh& mesh, const std::vector<int32_t>& numbers);
// The cell faces between the cells of entity a and those of entity b: `vector` gets the
// per-axis sums of their areas, `area` their sum weighted by the direction d (each axis by
// |d.axis| / |d|; unweighted for a zero direction). Both 0 when a equals b.
void MeshContactFaces(const COrthoMesh& mesh, int32_t a, int32_t b, const Float3& d, float& area, Float3& vector);
