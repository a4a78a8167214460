// The cross section of a result document, as far as the document, its panes and the section
// fields of the main frame need it: the cut axis, the cut position on each axis within the
// section's box, the kept side per axis, active, plane shown and free mode, and the plane's
// frame. Drawing the plane, its widget and the clip planes belong to the view.
//
// The box is the mesh box widened by 5 % of its extent on each side; cut positions start at
// the box minimum. Axis 0 cuts across x (the YZ section), 1 across y, 2 across z.
#pragma once

#include "view/document/staterecords.h"

namespace tn::view {

class CVXSection {
public:
    CVXSection() = default;
    virtual ~CVXSection() = default;

    // The box from the mesh box (widened by 5 %), cuts at its minimum, every side flag 1,
    // free mode off.
    void SetBox(const float minimum[3], const float maximum[3]);
    // The plane's frame for the cut axis, translated to the cut position on it.
    void UpdatePlaneMatrix();
    // Each applies only a change (then marks the section changed).
    void SetActive(int value);
    void SetPlaneVisible(int value);
    void SetFreeMode(int flag);
    // Cut position on the cut axis += delta, held to the box; the frame follows; free mode off.
    void MoveCut(float delta);
    // Holds the cut on the cut axis to the box; 1 when it moved.
    int ClampCut();
    // Sets the cut position of `axis` (0 to 2).
    void SetCut(int axis, float position);

    // ---- the view's side (view/render/sectionplane.cpp) -----------------------------------
    // Takes a copy of `state` fitted to this section's box; with `clamp` 1 the cut is held to
    // the box (the frame follows); a hidden plane ends any drag.
    void Apply(const CSectionState& state, int clamp);
    // Outside free mode: the cut follows the frame's translation, held to the box.
    void UpdateCutFromMatrix();
    // With a GL context current: multiplies the current matrix by the translation to the box
    // centre and the plane's frame.
    void ApplyPlaneTransform() const;
    // The clip plane in model coordinates (loaded as clip plane 0 under the plane's frame and
    // read back); marks the section changed when a coefficient moved by 1e-5 or more.
    void ComputeClipPlane(double out[4]);
    // Clip planes 0, 1, 2 at the cuts, each keeping its axis' side (flip 1: at or above).
    void SetCellClipPlanes() const;
    // While active: each plane whose cut can clip the mesh box [minimum, maximum].
    void EnableCellClipPlanes(const float minimum[3], const float maximum[3]) const;
    // The translucent square, its frame and centre cross, when active and shown.
    void DrawPlane() const;

    // ---- the plane widget (view/render/sectionwidget.cpp) ---------------------------------
    // Parts, by their pick names: 2 centre cross, 3 vertical edges, 4 horizontal edges, 5 face.
    // Half the side of the widget's square: half the box diagonal.
    float WidgetHalfSize() const;
    // The part under the mouse (x, y from the top of the client area) or 0; without GL
    // selection: mode 1 meets the face with the pixel's ray, other modes take the lines that
    // pass through the 10 x 10 pixel square around the point; of several parts the nearest
    // (smallest window depth) wins, the first in drawing order (3, 4, 2) on a tie. Nothing
    // unless active and shown (or forced). After a hit the clip plane is brought up to date;
    // with `store` the hit point's window position goes to posPrev and the part (0 included)
    // becomes the dragged part; `out` (may be null) gets the hit point on the plane. A ray
    // parallel to the plane leaves posPrev and `out` as they were.
    int Pick(int mode, int x, int y, int store, float out[3], const double projection[16],
             const double modelview[16], const int viewport[4], int force);
    // Hover (nothing dragged): the hovered part follows the mouse; 1 when it changed, and the
    // caller then draws DrawHover over the last frame. Dragging: one drag step; returns 0.
    int OnMouseMove(int x, int y, const double projection[16], const double modelview[16],
                    const int viewport[4]);
    // Moves the plane along its normal by the mouse's motion along it since posPrev.
    void DragTranslate(int x, int y, const double projection[16], const double modelview[16],
                       const int viewport[4]);
    // Free mode: tilts the plane about its local y (vertical edges) or x (horizontal edges).
    void DragRotate(int x, int y, const double projection[16], const double modelview[16],
                    const int viewport[4]);
    // The frame and cross with the hovered part highlighted, drawn with the given matrices
    // into the current draw buffer (over the finished frame, depth-tested against it).
    void DrawHover(const double projection[16], const double modelview[16]) const;
    // The clip plane from the frame, as ComputeClipPlane gives it, without a GL context; marks
    // the section changed as ComputeClipPlane does.
    void ComputeClipPlaneFromMatrix(double out[4]);

    int Axis() const { return m_state.clipDir; }
    float Cut(int axis) const;
    int IsActive() const { return m_state.enable; }
    int IsPlaneVisible() const { return m_state.show; }
    int IsFreeMode() const { return m_state.freeSection; }

    CSectionState m_state;
    int32_t m_bChanged = 1;
    int32_t m_nDragPart = 0;
    int32_t m_nHoverPart = 0;
};

// The point where the ray through the window point (x, y from the top) meets the plane
// a x + b y + c z + d = 0: 1, or 0 when the ray runs parallel to it (within 1e-5).
int IntersectPlane(double x, double y, const double plane[4], double out[3], const double projection[16],
                   const double modelview[16], const int viewport[4]);

} // namespace tn::view
