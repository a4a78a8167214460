// The result view's camera: the view transform (pan, zoom, rotation centre, projection mode)
// and its track ball (the accumulated rotation), both view-state records.
//
// Matrices are TMatrix values in OpenGL's column-major storage. "A · B" below is the
// ordinary matrix product; a vertex v is drawn at M · v.
//
//   <Transform preset="false" panOffsetX="0" panOffsetY="0" scaleFactor="1" MetricMode="0">
//   	<vector3 varname="center" x="0" y="0" z="0"/>
//   	<TrackBall angle="0">
//   		<vector3 varname="axis" x="0" y="0" z="0"/>
//   		<matrix varname="matTransform"> m1..m4 </matrix>
//   	</TrackBall>
//   </Transform>
//   | attribute   | meaning                                         | default  |
//   | preset      | only rotation and MetricMode are saved/restored | false    |
//   | panOffsetX/Y| pan of the view (absent for a preset)           | 0, 0     |
//   | scaleFactor | zoom (absent for a preset)                      | 1        |
//   | MetricMode  | projection mode                                 | 0        |
//   | center      | rotation centre (absent for a preset)           | 0, 0, 0  |
//   | TrackBall   | angle and axis of the last step, the rotation   | 0, 0, identity |
// Both records read without resetting first: absent values keep the current ones.
#pragma once

#include "view/document/globalhelpers.h" // CPoint
#include "view/document/store.h"

namespace tn::view {

// R(angle°, axis): OpenGL's rotation matrix about the normalised axis (a zero axis stays 0);
// from a cosine and a sine it is MakeRotationMatrixCS (common/math/vecmath.h).
TMatrix RotationMatrix(float angleDegrees, Float3 axis);
// The ordinary product A · B.
TMatrix MatProduct(const matrix_t& A, const matrix_t& B);

class CTrackBall : public CStoreOf<CTrackBall> {
public:
    CTrackBall() = default;

    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "TrackBall"; }
    void Init() override;
    void Copy(const CTrackBall& other);
    bool IsEqual(const CTrackBall& other) const;

    // One rotation step from a drag between two window points (y downwards) in a viewport:
    // rotation ← R(|b − a| · 180°, a × b) · rotation with a, b the points lifted onto the
    // track-ball sphere. With holdGravity (and not centrifugal) the points' y is the
    // viewport's middle, so the model turns about the screen's vertical axis only. A viewport
    // of zero width or height changes nothing.
    void Drag(int holdGravity, int centrifugal, CPoint endPoint, CPoint startPoint, CSize viewport);
    // rotation ← R(−angle, unit axis x/y/z for axisIndex 0/1/2) · rotation; other indices
    // change nothing.
    void RotateAboutAxis(float angle, int axisIndex);
    // Without replace: rotation ← rotation · R(−A). With replace: rotation ← rotation ·
    // applied · R(−A) and applied ← R(+A), so that repeated calls keep one orientation.
    void SetRotation(float cosA, float sinA, Float3 axis, int replace);
    // rotation ← R(45°, x) · R(−45°, y).
    void SetIsometricRotation();
    // The sphere point of a window point (public for the view's cursor feedback).
    static Float3 Project(CPoint p, CSize viewport);

    float m_angle = 0.0f;
    Float3 m_axis;
    TMatrix m_rotation;
    CPoint m_ptEnd, m_ptStart;
    CSize m_viewport;
    TMatrix m_applied;
};

class CTransform : public CStoreOf<CTransform> {
public:
    CTransform() = default;

    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "Transform"; }
    // Resets everything but the track ball.
    void Init() override;
    void Copy(const CTransform& other);
    // Preset, MetricMode and track ball equal; for a non-preset also pan, zoom and centre.
    bool IsEqual(const CTransform& other) const;
    int FillPropertyGrid(IPropGrid& grid, int readOnly) override;

    int32_t m_preset = 0;
    float m_panOffsetX = 0.0f, m_panOffsetY = 0.0f;
    float m_scaleFactor = 1.0f;
    int32_t m_metricMode = 0;
    CTrackBall m_trackBall;
    Float3 m_center;
};

} // namespace tn::view
