#include "setup/view/geomcamera.h"

#include "common/gl/navmath.h"
#include "platform/gl/glapi.h"

#include <cmath>
#include <cstring>

namespace tn::setup {

namespace {

// Command order 32808.. (North, West, South, East, Forward, Backward) to the axis views.
constexpr int kCommandView[6] = {2, 1, 3, 0, 4, 5};
// The toolbar cycle: West, East, South, North, Backward, Forward (as commands).
constexpr int kCycle[6] = {32809, 32811, 32810, 32808, 32813, 32812};

} // namespace

CGeomCamera::CGeomCamera() {
    for (int i = 0; i < 16; ++i)
        modelView[i] = projectionMatrix[i] = animStart[i] = animTarget[i] = i % 5 == 0 ? 1.0 : 0.0;
}

void CGeomCamera::SetClientSize(int w, int h) {
    width = w < 1 ? 1 : w;
    height = h;
    aspect = float(h) / float(width);
    trackball.width = uint32_t(width);
    trackball.height = uint32_t(h < 0 ? 0 : h);
}

ViewVolume CGeomCamera::ComputeVolume() const {
    ViewVolume v;
    float hw, hh;
    if (height < width) {
        hh = zoom;
        hw = aspect > 0 ? zoom / aspect : zoom;
    } else {
        hw = zoom;
        hh = zoom * aspect;
    }
    v.left = panX - hw;
    v.right = panX + hw;
    v.bottom = panY - hh;
    v.top = panY + hh;
    return v;
}

void CGeomCamera::SetupProjection(bool store) {
    const ViewVolume v = ComputeVolume();
    halfWidth = (v.right - v.left) / 2;
    halfHeight = (v.top - v.bottom) / 2;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection == 1)
        glOrtho(v.left, v.right, v.bottom, v.top, nearPlane, farPlane);
    else
        glFrustum(v.left / 3, v.right / 3, v.bottom / 3, v.top / 3, nearPlane, farPlane);
    if (store) {
        glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CGeomCamera::ApplyModelView(bool store) {
    glTranslatef(0, 0, -(farPlane - nearPlane) / 2);
    glMultMatrixf(trackball.rotation.m);
    glTranslatef(-centre[0], -centre[1], -centre[2]);
    if (store) glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
}

void CGeomCamera::FitToModel(const float mn[3], const float mx[3]) {
    const float dx = mx[0] - mn[0], dy = mx[1] - mn[1], dz = mx[2] - mn[2];
    float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(d > 0.0f)) d = 1.0f;
    nearPlane = d;
    farPlane = 7 * d;
    panX = panY = 0;
    zoom = 0.8f * d;
    spare = 2.4f * d;
    const ViewVolume v = ComputeVolume();
    halfWidth = (v.right - v.left) / 2;
    halfHeight = (v.top - v.bottom) / 2;
}

void CGeomCamera::UpdateCenter(const float mn[3], const float mx[3]) {
    for (int i = 0; i < 3; ++i)
        centre[i] = (mn[i] + mx[i]) / 2;
}

void CGeomCamera::ZoomBy(int n) {
    if (n < 0)
        zoom *= 1.0f / (0.05f * float(-n) + 1.0f);
    else
        zoom *= 0.05f * float(n) + 1.0f;
}

void CGeomCamera::Pan(int x, int y) {
    panX += float(lastPoint.x - x) * halfWidth * 2 / float(width);
    if (height > 0) panY -= float(lastPoint.y - y) * halfHeight * 2 / float(height);
    lastPoint = {x, y};
}

void CGeomCamera::ZoomDrag(int x, int y) {
    const float h = height > 0 ? float(height) : 1.0f;
    zoom *= (float(lastPoint.y - y) / h + float(lastPoint.x - x) / float(width)) * 0.5f + 1.0f;
    lastPoint = {x, y};
}

bool CGeomCamera::ZoomWindow(int left, int top, int right, int bottom) {
    if (right - left <= 2 || bottom - top <= 2 || height <= 0) return false;
    panX += float((right + left) / 2 - width / 2) * halfWidth * 2 / float(width);
    panY -= float((bottom + top) / 2 - height / 2) * halfHeight * 2 / float(height);
    zoom *= float(bottom - top) / float(height);
    return true;
}

void CGeomCamera::SavePreviousView() {
    savedPanX = panX;
    savedPanY = panY;
    savedZoom = zoom;
    trackball.saved = trackball.rotation;
    trackball.savedValid = 1;
    previousValid = true;
}

bool CGeomCamera::RestorePreviousView() {
    if (!previousValid) return false;
    panX = savedPanX;
    panY = savedPanY;
    zoom = savedZoom;
    trackball.applyPending();
    previousValid = false;
    return true;
}

bool CGeomCamera::StandardViewpoint(int command, bool animate) {
    if (command < 32808 || command > 32813) return false;
    float m[16];
    tn::gl::AxisViewMatrix(kCommandView[command - 32808], m);
    if (!animate) {
        trackball.rotation.SetArray(m);
        projection = 1;
        return true;
    }
    if (animating) return false;
    animating = true;
    trackball.rotation.GetArray(animStart);
    std::memcpy(animTarget, m, sizeof(m));
    return true;
}

bool CGeomCamera::NextViewpoint(bool animate) {
    const int next = cycleIndex >= 5 ? 0 : cycleIndex + 1;
    if (animate && animating) return false;
    cycleIndex = next;
    return StandardViewpoint(kCycle[next], animate);
}

bool CGeomCamera::AnimationStep() {
    const tn::gl::Quaternion q0 = tn::gl::MatrixToQuaternion(animStart);
    const tn::gl::Quaternion q1 = tn::gl::MatrixToQuaternion(animTarget);
    float m[16];
    tn::gl::QuaternionToMatrix(tn::gl::QuaternionSlerp(q0, q1, float(animFrame) / 10.0f), m);
    trackball.rotation.SetArray(m);
    if (animFrame >= 10) {
        animFrame = 1;
        animating = false;
        projection = 1;
        return true;
    }
    ++animFrame;
    return false;
}

bool CGeomCamera::TiltStep(float a0, float a1, const float rc[3], const float mn[3], const float mx[3]) {
    if (!tiltStarted) {
        trackball.saved = trackball.rotation;
        tiltStarted = true;
    }
    auto finish = [&] {
        tiltFrame = 1;
        tiltStarted = false;
        UpdateCenter(mn, mx);
        return false;
    };
    const float step = (a1 - a0) / 10.0f;
    if (std::abs(step) <= 1.0f) return finish();
    if (tiltFrame == 1) {
        for (int i = 0; i < 3; ++i)
            centre[i] = rc[i];
        panX = panY = savedPanX = savedPanY = 0;
        trackball.rotateAboutXAxis(a0);
    } else if (tiltFrame < 10) {
        trackball.rotateAboutXAxis(step);
    } else {
        trackball.rotation = trackball.saved;
        return finish();
    }
    ++tiltFrame;
    return true;
}

void CGeomCamera::RotateFixed(float degrees, float ax, float ay, float az) {
    rotationAxis[0] = ax;
    rotationAxis[1] = ay;
    rotationAxis[2] = az;
    Float3 axis(ax, ay, az);
    // MatMultiply(A, B) is B x A: R x current.
    trackball.rotation = MatMultiply(trackball.rotation, MakeRotationMatrix(degrees, axis));
}

} // namespace tn::setup
