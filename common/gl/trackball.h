// The rotation of a 3-D view, driven by mouse drags with the virtual-sphere method: a
// window point is lifted onto a unit hemisphere in front of the screen and the rotation
// between two lifted points turns the model. The view multiplies GetMatrix() onto its
// model-view matrix (glMultMatrixf) before it draws the model and the axis triad.
//
// To append a rotation R is rotation = MatMultiply(rotation, R): the model turns about an
// axis fixed to the screen. To prepend is rotation = MatMultiply(R, rotation): about an
// axis fixed to the model.
#pragma once

#include <cstdint>

#include "common/math/vecmath.h"

// A window point: x to the right, y downwards, in pixels.
struct TrackPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class CTrackBall {
public:
    CTrackBall() = default;
    virtual ~CTrackBall() = default;

    // The default view: identity, then 45 degrees about x and -45 degrees about y appended.
    void Reset();
    // Free drag from `previous` to `current`: stores angle and axis, appends the rotation.
    void rotateByDrag(TrackPoint current, TrackPoint previous);
    // Roll about the line of sight; sets axis to (0, 0, 1), leaves angle alone.
    void rollByDrag(TrackPoint current, TrackPoint previous);
    // Appends the last rotation (angle about axis) again: the view's spin timer.
    void spinStep();
    // Sets axis to v and appends the rotation of -a degrees about it.
    void rotateAboutAxis(float a, const Float3& v);
    // Sets axis to (1, 0, 0) and prepends -a degrees about it: the model turns about its own x.
    void rotateAboutXAxis(float a);
    // Copies `saved` into `rotation` when savedValid is set; clears savedValid in every case.
    void applyPending();
    TMatrix GetMatrix() const { return rotation; }

    float angle = 0.0f; // degrees, of the last free drag
    Float3 axis;        // of the last rotation, not necessarily unit length
    TMatrix rotation;   // the view rotation
    TMatrix saved;      // written by the view when a view change begins
    uint32_t width = 0; // the view's client size, set on every size change
    uint32_t height = 0;
    int32_t savedValid = 0;

private:
    Float3 lift(TrackPoint p) const;
    void append(float degrees, Float3 about);
};
