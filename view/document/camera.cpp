#include "view/document/camera.h"

#include <algorithm>
#include <cmath>

namespace tn::view {

namespace {

bool MatEqual(const matrix_t& a, const matrix_t& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

} // namespace

TMatrix RotationMatrix(float angleDegrees, Float3 axis) {
    // Degrees to radians rounded as the view's saved rotations were made.
    const float a = angleDegrees * 3.1415927f / 180.0f;
    return MakeRotationMatrixCS(std::cos(a), std::sin(a), axis);
}

TMatrix MatProduct(const matrix_t& A, const matrix_t& B) {
    // MatMultiply(X, Y) is Y · X in the ordinary reading.
    return MatMultiply(B, A);
}

// ---- CTrackBall ---------------------------------------------------------------------------

void CTrackBall::Init() {
    m_rotation.LoadIdentity();
    m_applied.LoadIdentity();
    m_angle = 0.0f;
    m_axis = Float3();
    m_ptEnd = m_ptStart = CPoint();
    m_viewport = CSize();
}

int CTrackBall::Read(const CElem* element, const std::string&) {
    XmlGetFloat(m_angle, "angle", element);
    XmlReadVector3Var(m_axis, "axis", element);
    XmlGetMatrix(m_rotation, element);
    return 1;
}

int CTrackBall::Write(CElem* element, const std::string&) {
    XmlPutFloat(m_angle, "angle", element);
    XmlPutVector3(m_axis, "axis", element);
    XmlPutMatrix(m_rotation, element);
    return 1;
}

void CTrackBall::Copy(const CTrackBall& o) {
    m_angle = o.m_angle;
    m_axis = o.m_axis;
    m_rotation = o.m_rotation;
    m_ptEnd = o.m_ptEnd;
    m_ptStart = o.m_ptStart;
    m_viewport = o.m_viewport;
}

bool CTrackBall::IsEqual(const CTrackBall& o) const {
    return m_angle == o.m_angle && VecEqual(m_axis, o.m_axis) && MatEqual(m_rotation, o.m_rotation);
}

Float3 CTrackBall::Project(CPoint p, CSize viewport) {
    const float w = float(viewport.cx), h = float(viewport.cy);
    Float3 v((2.0f * float(p.x) - w) / w, (h - 2.0f * float(p.y)) / h, 0.0f);
    const float d = std::sqrt(v.x * v.x + v.y * v.y);
    v.z = std::cos(std::min(d, 1.0f) * 1.5707964f);
    return VecNormalize(v);
}

void CTrackBall::Drag(int holdGravity, int centrifugal, CPoint endPoint, CPoint startPoint, CSize viewport) {
    m_ptEnd = endPoint;
    m_ptStart = startPoint;
    m_viewport = viewport;
    // A view that has no size yet has no sphere to project onto.
    if (viewport.cx == 0 || viewport.cy == 0) return;
    if (holdGravity && !centrifugal) m_ptEnd.y = m_ptStart.y = viewport.cy / 2;
    const Float3 a = Project(m_ptStart, viewport), b = Project(m_ptEnd, viewport);
    m_angle = float(double(VecLength(VecSub(b, a))) * 90.0 * 2.0);
    m_axis = VecCross(a, b);
    m_rotation = MatProduct(RotationMatrix(m_angle, m_axis), m_rotation);
}

void CTrackBall::RotateAboutAxis(float angle, int axisIndex) {
    if (axisIndex < 0 || axisIndex > 2) return;
    Float3 axis(axisIndex == 0 ? 1.0f : 0.0f, axisIndex == 1 ? 1.0f : 0.0f, axisIndex == 2 ? 1.0f : 0.0f);
    m_axis = axis;
    m_rotation = MatProduct(RotationMatrix(-angle, axis), m_rotation);
}

void CTrackBall::SetRotation(float cosA, float sinA, Float3 axis, int replace) {
    m_axis = axis;
    const TMatrix minus = MakeRotationMatrixCS(cosA, -sinA, axis);
    if (!replace) {
        m_rotation = MatProduct(m_rotation, minus);
        return;
    }
    m_rotation = MatProduct(MatProduct(m_rotation, m_applied), minus);
    m_applied = MakeRotationMatrixCS(cosA, sinA, axis);
}

void CTrackBall::SetIsometricRotation() {
    m_rotation.LoadIdentity();
    m_rotation = MatProduct(m_rotation, RotationMatrix(45.0f, Float3(1, 0, 0)));
    m_rotation = MatProduct(m_rotation, RotationMatrix(-45.0f, Float3(0, 1, 0)));
}

// ---- CTransform ---------------------------------------------------------------------------

void CTransform::Init() {
    m_preset = 0;
    m_panOffsetX = m_panOffsetY = 0.0f;
    m_scaleFactor = 1.0f;
    m_metricMode = 0;
    m_center = Float3();
}

int CTransform::Write(CElem* element, const std::string& folder) {
    XmlPutBool(m_preset, "preset", element);
    if (!m_preset) {
        XmlPutFloat(m_panOffsetX, "panOffsetX", element);
        XmlPutFloat(m_panOffsetY, "panOffsetY", element);
        XmlPutFloat(m_scaleFactor, "scaleFactor", element);
        XmlPutVector3(m_center, "center", element);
    }
    XmlPutInt(m_metricMode, "MetricMode", element);
    m_trackBall.WriteElement(element, folder);
    return 1;
}

int CTransform::Read(const CElem* element, const std::string& folder) {
    XmlGetBool(m_preset, "preset", element);
    if (!m_preset) {
        XmlGetFloat(m_panOffsetX, "panOffsetX", element);
        XmlGetFloat(m_panOffsetY, "panOffsetY", element);
        XmlGetFloat(m_scaleFactor, "scaleFactor", element);
        XmlReadVector3Var(m_center, "center", element);
    }
    XmlGetInt(m_metricMode, "MetricMode", element);
    m_trackBall.ReadElement(element, folder);
    return 1;
}

void CTransform::Copy(const CTransform& o) {
    m_preset = o.m_preset;
    m_panOffsetX = o.m_panOffsetX;
    m_panOffsetY = o.m_panOffsetY;
    m_scaleFactor = o.m_scaleFactor;
    m_metricMode = o.m_metricMode;
    m_trackBall.Copy(o.m_trackBall);
    m_center = o.m_center;
}

bool CTransform::IsEqual(const CTransform& o) const {
    if (m_preset != o.m_preset || m_metricMode != o.m_metricMode || !m_trackBall.IsEqual(o.m_trackBall))
        return false;
    if (m_preset == 1) return true;
    return m_panOffsetX == o.m_panOffsetX && m_panOffsetY == o.m_panOffsetY &&
           m_scaleFactor == o.m_scaleFactor && VecEqual(m_center, o.m_center);
}

int CTransform::FillPropertyGrid(IPropGrid& grid, int readOnly) {
    return m_trackBall.FillPropertyGrid(grid, readOnly);
}

} // namespace tn::view
