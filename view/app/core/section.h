// The cross section of a result document, as far as the document, its panes and the section
// fields of the main frame need it: the cut axis, the cut position on each axis within the
// section's box, the kept side per axis, active, plane shown and free mode, and the plane's
// frame. Drawing the plane, its widget and the clip planes belong to the view.
//
// The box is the mesh box widened by 5 % of its extent on each side; cut positions start at
// the box minimum. Axis 0 cuts across x (the YZ section), 1 across y, 2 across z.
#pragma once

#include "view/app/core/staterecords.h"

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

} // namespace tn::view
