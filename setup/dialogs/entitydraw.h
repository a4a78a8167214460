// Drawing of one entity in the pre-processor's 3-D view (immediate-mode OpenGL 1.1 into the
// current context). The view picks the order of the entities (CEntityPool::getDrawOrder) and
// calls draw once per entity and pass.
//
// What draw shows follows the entity's display flags:
//   | flag     | shown                                                                   |
//   | 0x1      | surfaces (lit; edges then black); opacity 1..99 translucent, 100 opaque |
//   | 0x2      | feature edges (sharp creases and open borders), unless 0x4 is set       |
//   | 0x4      | every triangle edge                                                     |
//   | 0x8      | every vertex as a point                                                 |
//   | 0x1000   | marked (picked) triangles in red, the outline of the marked region in   |
//   |          | magenta                                                                 |
//   | 0x4000   | orientation check: front faces light blue, back faces red               |
//   | 0x100000 | surfaces pushed back by polygon offset (as with 0x2 and 0x4)            |
// A selected or highlighted entity is drawn over everything drawn before it (the depth buffer
// is cleared) in its highlight colour.
//
// Every function here leaves the GL attributes and matrices as it found them; draw clears the
// depth buffer for a selected entity, which is its purpose.
#pragma once

#include "setup/dialogs/entitygeom.h"
#include <cstdint>

class CEntity;
class CShape;

namespace entitydraw {

// Display-state flags the 3-D view sets beside the display mode's flags.
constexpr int32_t kFlagSurfaces = 0x1;
constexpr int32_t kFlagFeatureEdges = 0x2;
constexpr int32_t kFlagAllEdges = 0x4;
constexpr int32_t kFlagVertices = 0x8;
constexpr int32_t kFlagMarked = 0x1000;
constexpr int32_t kFlagOrientation = 0x4000;
constexpr int32_t kFlagOffsetFill = 0x100000;

// Two faces meeting at a crease sharper than this (degrees between their normals) make a
// feature edge; the edge finder owns the value.
constexpr float kFeatureAngle = entitygeom::kFeatureAngle;

// Draws the entity. `edgesOnly`: only the feature edges in the entity's colour (fast redraw
// while the view moves). `twoSided` with `pass` 1: the second pass of a two-sided redraw, in
// which unselected entities draw nothing. `highlightRGB`: colour of a selected or highlighted
// entity, 0x00BBGGRR.
void draw(const CEntity& entity, bool edgesOnly, bool twoSided, int pass, uint32_t highlightRGB);

// Every shape's triangles with their normals, in the current colour and state; a coil draws
// its pipe under its transform.
void drawTriangles(const CEntity& entity);

// The bounding box as 12 lines in the current colour: a line strip through corners
// 0, 1, 2, 3, 0, 4, 5, 6, 7, 4 and the lines 1-5, 2-6, 3-7. Nothing without corners.
void drawBoundingBox(const CEntity& entity);

// One shape's triangles (a pipe as a tessellated tube under its matrix).
void drawShapeTriangles(const CShape& shape);

} // namespace entitydraw
