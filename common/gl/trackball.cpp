#include "common/gl/trackball.h"

#include <algorithm>
#include <cmath>

Float3 CTrackBall::lift(TrackPoint p) const {
    const float w = float(width), h = float(height);
    // A view not yet sized has no sphere: every point lifts to the centre, so drags do nothing.
    if (w <= 0.0f || h <= 0.0f) return Float3(0, 0, 1);
    Float3 v((2.0f * float(p.x) - w) / w, (h - 2.0f * float(p.y)) / h, 0.0f);
    const float d = std::sqrt(v.x * v.x + v.y * v.y);
    v.z = std::cos(std::min(d, 1.0f) * 1.5707964f);
    return VecNormalize(v);
}

void CTrackBall::append(float degrees, Float3 about) {
    rotation = MatMultiply(rotation, MakeRotationMatrix(degrees, about));
}

void CTrackBall::Reset() {
    rotation.LoadIdentity();
    append(45.0f, Float3(1, 0, 0));
    append(-45.0f, Float3(0, 1, 0));
}

void CTrackBall::rotateByDrag(TrackPoint current, TrackPoint previous) {
    const Float3 p = lift(previous), c = lift(current);
    angle = VecLength(VecSub(c, p)) * 90.0f * 2.0f;
    axis = VecCross(p, c);
    append(angle, axis);
}

void CTrackBall::rollByDrag(TrackPoint current, TrackPoint previous) {
    const Float3 p = lift(previous), c = lift(current);
    const Float3 n = VecCross(p, c);
    const float a = VecLength(VecSub(c, p)) * 90.0f * 2.0f;
    axis = Float3(0, 0, 1);
    append(n.z > 0.0f ? a : -a, axis);
}

void CTrackBall::spinStep() {
    append(angle, axis);
}

void CTrackBall::rotateAboutAxis(float a, const Float3& v) {
    axis = v;
    append(-a, v);
}

void CTrackBall::rotateAboutXAxis(float a) {
    axis = Float3(1, 0, 0);
    Float3 x(1, 0, 0);
    rotation = MatMultiply(MakeRotationMatrix(-a, x), rotation);
}

void CTrackBall::applyPending() {
    if (savedValid) rotation = saved;
    savedValid = 0;
}
