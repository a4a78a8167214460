// Point picking on an entity: the 3-D view renders every pickable point under its own
// selection name (GL_SELECT), reads back the name hit and asks the entities which point it is.
//
// Name layout of one entity, in the order drawPointsForPicking hands them out:
//   [firstCornerName, lastCornerName]  the 8 box corners (empty without corners)
//   per shape [firstName, lastName]    the shape's vertices (empty for a pipe)
//   lastPointName                      the last name used by the entity
// An empty range has its last name one below its first.
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>

class CEntity;

namespace entitypick {

// A picked point: position and its fourth value (the corner number 0-7 for a box corner,
// the vertex's tag for a shape vertex).
struct PickedPoint {
    Float3 p;
    int32_t value = 0;
};

// Emits every box corner and then every vertex of every shape as a single point, each under
// its own selection name from `nameCounter`, which advances by one per point, and records
// the ranges above. The caller has set GL_SELECT mode and pushed one name on the stack.
void drawPointsForPicking(CEntity& entity, int32_t& nameCounter);

// Emits the box corners and every shape's vertices with glVertex when the entity is
// visible; the caller has opened the point batch (glBegin(GL_POINTS)).
void drawPoints(const CEntity& entity);

// The point named `name` by the last drawPointsForPicking. False (point unchanged) when the
// entity is hidden or no range of it holds the name.
bool getPickedPoint(const CEntity& entity, int32_t name, PickedPoint& point);

} // namespace entitypick
