// The camera of the section view: which part of the section plane the window shows, turned
// and mirrored for the view direction, and the conversions between window pixels and section
// coordinates (node coordinates less the section state's centre offset, so (0, 0) is the
// grid's centre point).
//
// Projection: orthographic over -w/2 .. w/2 by -h/2 .. h/2, w = right - left, h = top - bottom.
// Model view: a turn of 90 degrees times the rotation step about z; for East and Backward also
// 180 degrees about y (a horizontal mirror), for North 180 degrees about x (a vertical one);
// then the translation by minus the visible window's centre. Window pixels count y downwards
// from the top of the client area.
//
// Pan table: for direction d and rotation step r, (a, b, c, e) turn a window displacement
// (sx, sy) into a section displacement dh = a sx + b sy, dv = c sx + e sy.
#pragma once

#include "grid/core/selection.h"

#include <array>

namespace tn::grid {

class COrtho;

class CSectionCamera {
public:
    int direction = 0;
    int rotation = 0; // 0..3, steps of 90 degrees
    int width = 1, height = 1;
    float aspect = 1; // height / width
    float halfSize = 0.5f;
    float halfWidth = 0.5f, halfHeight = 0.5f;
    float centreH = 0, centreV = 0;
    float left = -0.5f, right = 0.5f, bottom = -0.5f, top = 0.5f;
    bool previousView = false;
    float savedCentreH = 0, savedCentreV = 0, savedHalfSize = 0.5f;

    // The client size (0 taken as 1); the frustum follows.
    void Resize(int w, int h);
    void UpdateFrustum();
    // The whole grid: half the length of its extent vector (0.5 for none or a zero extent),
    // centred.
    void FitToWindow(const COrtho* grid);
    // x < 0 zooms in by 1 + 0.05 |x|, x >= 0 out by 1 + 0.05 x.
    void ZoomBy(int x);
    // A wheel delta (one notch +120 widens the window by 6 per cent).
    void Wheel(int delta);
    static std::array<float, 4> PanEntry(int direction, int rotation);
    // Adds the window displacement (in section units, before the table) to the centre.
    void PanBy(float sx, float sy);
    // Panning by a mouse move from `last` to `now` (pixels).
    void PanMouse(WindowPoint last, WindowPoint now);
    void SavePreviousView();
    // Restores the saved view once; false when none is saved.
    bool RestorePreviousView();
    // The zoom window's band from `a` to `b`: false (nothing changes) unless it is more than
    // 2 pixels wide and high.
    bool ZoomWindow(WindowPoint a, WindowPoint b);
    void RotateLeft() { rotation = (rotation + 1) % 4; }
    void RotateRight() { rotation = (rotation + 3) % 4; }

    // Column-major matrices as GL takes them.
    void Matrices(double projection[16], double modelView[16]) const;
    // Section point to window pixel (truncated) and back.
    WindowPoint SectionToWindow(float h, float v) const;
    // SectionToWindow for many points: the mapping of the camera as it stands now.
    struct WindowMap {
        double a[6];
        int height;
        WindowPoint operator()(float h, float v) const {
            return {int(a[0] * h + a[1] * v + a[2]), int(height - (a[3] * h + a[4] * v + a[5]))};
        }
    };
    WindowMap Map() const;
    void WindowToSection(float x, float y, float& h, float& v) const;

private:
    // Window (x, y up) = m[0] h + m[1] v + m[2], m[3] h + m[4] v + m[5].
    void Affine(double m[6]) const;
};

} // namespace tn::grid
