// Eject pins of a die-casting result: the share of the machine's force each pin carries
// (rigid plate on axial springs), the pins' safety factors against yield and buckling, the
// type-41 cell marks, the ".ejp" XML file and the CSV import: the members of CEjectPinSet
// (declared with the result project's records) that need more than the set itself.
//
// Units: mm, kg (kilogram-force), kg/mm^2.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/analysis/grid.h"
#include "view/results/gridarrays.h"
#include "view/results/postrecords.h" // CEjectPin, CEjectPinSet

// Direction codes: 0 -X, 1 +X, 2 -Y, 3 +Y, 4 -Z, 5 +Z.
const char* EjectDirectionText(int32_t code);

// Inverts a row-major 3x3 matrix in place; false (unchanged) for a zero determinant.
bool Invert3x3(float* m);

// The area (mm^2) of the faces where cells of entity1 hotter than `temperature` touch cells of
// entity2. Faces on the mesh boundary never count.
float ComputeContactArea(const AnalysisGrid& grid, GridArray values, float temperature, int32_t entity1,
                         int32_t entity2);
