// CMeshData: the mesh settings of a project as the model's entity pool sees them.
//
// The entity pool hands over the model's bounding box after every change of the entities.
// Unless the mould box is fixed by the user, the mould box follows: it is the model box grown
// by the mould thickness on each face, and the applied mould box is the mould box that the
// mesher uses.
//
// | member        | meaning                                                   | default |
// | modelMin/Max  | the model box last received (millimetres)                 | 0       |
// | fixedBox      | 1: the user fixed the mould box; a new model box keeps it | 0       |
// | moldThickness | growth per face -X, +X, -Y, +Y, -Z, +Z (millimetres)      | 0       |
// | moldMin/Max   | the mould box                                             | 0       |
// | appliedMin/Max| the applied mould box                                     | 0       |
#pragma once

#include "common/math/vecmath.h"

#include <cstdint>

class CMeshData {
public:
    // Stores the model box and, unless the box is fixed, recomputes the mould box and the
    // applied mould box.
    void setModelBox(const Float3& min, const Float3& max);
    void computeMoldBox();
    void computeAppliedMoldBox();
    // True when the model box is a real box (an empty model hands over an inverted one).
    bool hasModel() const;

    Float3 modelMin;
    Float3 modelMax;
    int32_t fixedBox = 0;
    float moldThickness[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    Float3 moldMin;
    Float3 moldMax;
    Float3 appliedMin;
    Float3 appliedMax;
};
