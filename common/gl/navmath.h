// The arithmetic of the 3-D views' camera moves, kept free of the window so it is tested
// on its own: quaternions for the animated turns, the six axis views, the playback period,
// the angle of an axial-rotation drag and the general 4 x 4 inverse.
//
// Matrices are 16 floats in OpenGL's column-major order (row r, column c at m[4c + r]);
// quaternions are (x, y, z, w).
#pragma once

namespace tn::gl {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// The unit quaternion of the rotation part of `m`.
Quaternion MatrixToQuaternion(const float m[16]);
// Spherical interpolation from q0 (t = 0) to q1 (t = 1) along the shorter arc; nearly equal
// quaternions (1 - cos below 1e-4) are blended linearly.
Quaternion QuaternionSlerp(const Quaternion& q0, const Quaternion& q1, float t);
// The rotation matrix of q (translation 0, m[15] = 1).
void QuaternionToMatrix(const Quaternion& q, float out[16]);

// The fixed rotation of an axis view: 0 East (+x faces the viewer), 1 West, 2 North, 3 South,
// 4 Forward (+z), 5 Backward. False for other indices (out unchanged).
bool AxisViewMatrix(int view, float out[16]);

// The playback timer's period for a rate in frames per second: the integer part of the
// single-precision 1000 / rate; a rate of 0 or less counts as 1.
int PlaybackPeriodMs(int rate);

// The signed turn in degrees of a drag from `last` to `now` about the window point `centre`
// (window pixels, y down): 0 when the angle between the two arms is over 90 degrees or an arm
// has no length.
float AxialDragAngle(float centreX, float centreY, int lastX, int lastY, int nowX, int nowY);

// The inverse by Gauss-Jordan elimination with partial pivoting; a singular matrix gives the
// identity.
void InvertMatrix(const float m[16], float out[16]);

} // namespace tn::gl
