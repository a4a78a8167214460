// The points the user clicks on the active section plane for "Measure Distance" and "Scan
// Line Data", optionally snapped to the centres of the result mesh's cells and locked to the
// dominant axis from the previous point, and the rubber band from the last picked point to
// the mouse while the next one is sought.
//
// Band: at most one is on screen (m_bLineShown, from m_lineStart to m_lineEnd). Every update
// first erases the one on screen by drawing it again with XOR, then draws the new one; the
// release (finish) only erases. The band always runs from the last picked point to the
// adjusted mouse point. The lines go to a drawer the view supplies (its overlay pass over the
// finished frame), in window pixels with y from the top.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "view/document/postdoccore.h"
#include "view/render/xordraw.h"

namespace tn::view {

// A probe record: model position, result cell (all -1 outside the mesh), two field values.
using tagProbePoint = tagDATAPOINT;
static_assert(sizeof(tagProbePoint) == 32);

// Each coordinate to the centre of the current project's mesh cell that holds it on its axis,
// -1 outside the mesh on that axis; nothing without a project or mesh.
void SnapToCellCentre(float& x, float& y, float& z);
// The axis (0, 1, 2) of the largest absolute difference from the reference point (y wins only
// when strictly larger than x, z only when strictly larger than both); with `apply` the other
// two coordinates take the reference point's.
int ConstrainToAxis(float a, float b, float c, float& x, float& y, float& z, int apply);

class CVXPicker {
public:
    // Draws `count` window lines with XOR; `width` and `height` are the client size.
    using BandDrawer = std::function<void(const XorSegment* lines, int count, int width, int height)>;

    CVXPicker() = default;
    virtual ~CVXPicker() = default;

    // Snap when m_bSnap; then, with the axis lock and a picked point, lock to the dominant
    // axis from the last one.
    void AdjustPoint(float& x, float& y, float& z) const;
    // Adds the record (its position adjusted); a record outside the mesh (a cell index -1) is
    // ignored. 1 when added.
    int AddPoint(const tagProbePoint& record);
    // Updates the band to the mouse point (model coordinates): nothing with no picked point;
    // nothing when the band on screen is already the one asked for and `finish` is 0; else the
    // band on screen is erased and, unless `finish`, the new one drawn.
    void TrackRubberBand(float x, float y, float z, const double projection[16], const double modelview[16],
                         const int viewport[4], int width, int height, int finish, const BandDrawer& draw);
    // Empties the list (the band's record stays: the view repaints after clearing).
    void ClearPoints() { m_points.clear(); }

    std::vector<tagProbePoint> m_points;
    float m_lineStart[3] = {0, 0, 0};
    float m_lineEnd[3] = {0, 0, 0};
    bool m_bSnap = false;
    bool m_bAxisLock = false;
    bool m_bLineShown = false;
};

} // namespace tn::view
