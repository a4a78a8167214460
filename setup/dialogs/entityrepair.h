// Surface repair of an entity's shapes: orientation and cracks.
//
// Repair flags (the repair dialog builds them from its check boxes):
//   | flag | name                        | effect on each triangle surface                  |
//   | 1    | "Auto-Repair"               | winding made consistent across shared edges,     |
//   |      |                             | closed parts turned outward, normals recomputed  |
//   | 2    | "Reverse Normal"            | every stored normal negated                      |
//   | 4    | "Reverse Winding Direction" | every triangle's vertex order reversed           |
//   | 8    | "Crack Repair"              | vertices at the same position merged, so that    |
//   |      |                             | triangles meeting there share their edges        |
// Applied in the order 8, 1, 4, 2. Like the other transformations the change is undone by
// the entity's resetTransformation. Pipes have no surface to repair and stay as they are.
#pragma once

#include <cstdint>

class CEntity;
class CGeomEntityPool;
class CShape;

namespace entityrepair {

constexpr int32_t kRepairAuto = 1;
constexpr int32_t kRepairReverseNormal = 2;
constexpr int32_t kRepairReverseWinding = 4;
constexpr int32_t kRepairCrack = 8;

// Rebuilds one shape with the flags.
void ReverseShape(CShape& shape, int32_t flags);

// Rebuilds every shape of the entity with the flags, sets `modified` and recomputes the
// entity. Returns 0.
int reverseNormals(CEntity& entity, int32_t flags);

// The all-entities form of the document's "Reverse Normal" command: flag 2 on every shape of
// every entity, each entity marked modified.
void ReverseAllNormals(CGeomEntityPool& pool);

} // namespace entityrepair
