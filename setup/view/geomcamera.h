// The camera of the pre-processor's 3-D view: projection, fitting the model, zoom and pan
// steps, the zoom window, the six standard viewpoints with their animated switch, the
// one-level previous view and the fixed rotations.
//
// Zoom half-size z is half the visible extent along the shorter client side. With aspect
// a = h / w: h < w gives half-height z and half-width z / a, else half-width z and half-height
// z x a; the view volume is pan +- those halves, glOrtho orthographic, glFrustum with a third of
// them in perspective. Fit: d = the model box diagonal (1 when 0), near d, far 7 d, pan 0,
// z = 0.8 d, so the centre sits 3 d from the eye. Model-view: translate (0, 0, -(far - near)
// / 2), the trackball matrix, translate by minus the rotation centre.
//
// Fixed rotations compose as R x current (about the eye axes). Matrices are column-major.
#pragma once

#include "common/gl/trackball.h"

namespace tn::setup {

struct ViewVolume {
    float left = 0, right = 0, bottom = 0, top = 0;
};

class CGeomCamera {
public:
    CGeomCamera();

    // Stores the client size (width at least 1) and aspect.
    void SetClientSize(int w, int h);
    ViewVolume ComputeVolume() const;
    // Loads the projection into the current context and resets the model-view; with `store`
    // the projection matrix and viewport are read back for picking.
    void SetupProjection(bool store = true);
    // The model-view of one frame (into the current matrix); stores it for picking.
    void ApplyModelView(bool store = true);

    void FitToModel(const float boxMin[3], const float boxMax[3]);
    void UpdateCenter(const float boxMin[3], const float boxMax[3]);
    void ZoomBy(int notches);
    // Mouse drags, window pixels with y downwards, from the last point.
    void Pan(int x, int y);
    void ZoomDrag(int x, int y);
    // The zoom window (client rectangle): false, nothing changed, when it is not more than
    // 2 pixels wide and high.
    bool ZoomWindow(int left, int top, int right, int bottom);

    void SavePreviousView();
    // False when no previous view is saved; consumes it.
    bool RestorePreviousView();

    // The six standard viewpoints by command 32808-32813 (North, West, South, East, Forward,
    // Backward). Without animation the matrix replaces the current one and the projection
    // becomes orthographic; with it an animation starts unless one runs (false: ignored).
    bool StandardViewpoint(int command, bool animate);
    // The toolbar's "Viewpoint": the next view of West, East, South, North, Backward, Forward.
    bool NextViewpoint(bool animate);
    // One frame of the animation (timer 1028); true when it ended with this frame.
    bool AnimationStep();
    // One tick of the tilting preview (timer 1029, 100 ms) between the tilting condition's
    // start and end angles about the model's x axis through its rotation centre: frame 1 turns
    // by the start angle, frames 2-9 by a tenth of the sweep each, frame 10 puts the saved view
    // back. A sweep of at most 10 degrees ends at once. False when the preview has ended (the
    // rotation centre back at the model box's centre).
    bool TiltStep(float startAngle, float endAngle, const float rotationCentre[3], const float boxMin[3],
                  const float boxMax[3]);
    // current := R(degrees about axis) x current.
    void RotateFixed(float degrees, float ax, float ay, float az);

    // ---- state ------------------------------------------------------------------------------
    int projection = 0; // 0 perspective, 1 orthographic
    float panX = 0, panY = 0;
    float zoom = 1.0f;
    float halfWidth = 0, halfHeight = 0;
    float nearPlane = 0.1f, farPlane = 1.0f;
    float spare = 3.0f;
    float centre[3] = {0, 0, 0};
    int width = 1, height = 0;
    float aspect = 0;
    TrackPoint lastPoint;
    double modelView[16];
    double projectionMatrix[16];
    int viewport[4] = {0, 0, 1, 1};
    CTrackBall trackball;
    float savedPanX = 0, savedPanY = 0, savedZoom = 1.0f;
    bool previousValid = false;
    float rotationAxis[3] = {0, 0, 1};
    float animStart[16];
    float animTarget[16];
    bool animating = false;
    int animFrame = 1;
    int cycleIndex = -1;
    int tiltFrame = 1;
    bool tiltStarted = false;
};

} // namespace tn::setup
