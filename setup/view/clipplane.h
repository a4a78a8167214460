// The section plane of the pre-processor's 3-D view.
//
// Axis mode: three axis-aligned planes inside the model box, one of them current; for axis i
// the plane lies at p_i = box minimum_i + offset_i and keeps the points where
// s_i * (p_i - coordinate_i) >= 0 (s_i the axis sign, -1 keeps the part above). Its equation
// is a_i = -s_i, d = s_i * p_i. With the default sign -1 and offset 0 nothing is cut away.
// Free mode: one plane, z = 0 of the frame "translate to the box centre, then the matrix"
// (z <= 0 kept when flipped), moved along its normal and turned about its in-plane axes.
//
// The view applies the GL clip planes (Apply) and enables them, draws the handle, picks it
// (names: 1 axis outline, 2 crosshair, 3 free-plane sides along local y, 4 along local x) and
// drags it; the document's section commands change the rest. Everything GL runs in the
// caller's current context. Matrices are 16 floats (or doubles) column-major.
#pragma once

#include <cstdint>

class CClipPlane {
public:
    CClipPlane();
    virtual ~CClipPlane() = default;

    // Stores the box: centre = minimum + (maximum - minimum) / 2, size = 1.4 x the largest
    // extent. Returns the size.
    float Set(const float boxMin[3], const float boxMax[3]);
    // Axis mode: GL clip planes 0, 1, 2 to the x, y, z planes, the current axis's equation
    // kept; free mode (when active): clip plane 0 to the free plane. Enabling is the view's.
    void Apply();
    // When active, the free plane's equation in model coordinates; result 1 either way.
    int GetFreePlaneEquation(double eq[4]) const;
    // The equation of axis i's plane (the axis-mode rule above).
    void GetAxisPlaneEquation(int axis, double eq[4]) const;
    // The handle, only when shown and active (see the file comment for the names).
    void DrawHandle(bool skip, bool highlight, bool noFill) const;
    // Selection pass 10 x 10 pixels around the window point (y downwards): the number of
    // hits; sets the picked part (0 with no hit) and the last pointer.
    int Pick(const double projection[16], const double modelView[16], const int viewport[4], int x, int y);
    void MoveByDrag(const double projection[16], const double modelView[16], const int viewport[4], int x,
                    int y);
    void RotateByDrag(const double projection[16], const double modelView[16], const int viewport[4], int x,
                      int y);
    // Offset of the current axis += distance, clamped to 0 .. the box extent.
    void Step(float distance);
    bool HasOffset(int axis) const { return axis >= 0 && axis < 3 && offsets[axis] > 0.0f; }
    void reset();
    void setMode(int newMode);
    void setAxis(int axis);
    // The absolute plane position of axis i (box minimum + offset).
    float Position(int axis) const { return boxMin[axis] + offsets[axis]; }

    // The document's section commands (32863-32871); false for other ids.
    bool OnSectionCommand(int id, const float poolMin[3], const float poolMax[3]);

    bool gridShown = true;
    bool active = false;
    float boxMin[3] = {0, 0, 0};
    float boxMax[3] = {0, 0, 0};
    int32_t signs[3] = {-1, -1, -1};
    bool handleShown = true;
    int32_t currentAxis = 0;
    float offsets[3] = {0, 0, 0};
    double currentEquation[4] = {0, 0, 0, 0};
    int32_t mode = 0;
    int32_t pickedPart = 0;
    float centre[3] = {0, 0, 0};
    float lastPointer[3] = {0, 0, 0};
    float size = 0.0f;
    int32_t lastMouse[2] = {0, 0};
    float matrix[16];
    bool flipped = false;

private:
    void DrawPickNames() const;
    // The axis-mode handle's two middle lines as GL_LINES vertices.
    void AxisCrosshair() const;
    // Window point (x, y up, depth) to the free plane's local frame.
    bool ToLocal(const double projection[16], const double modelView[16], const int viewport[4], double wx,
                 double wy, double depth, double out[3]) const;
};
